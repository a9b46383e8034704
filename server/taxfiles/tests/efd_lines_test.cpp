// The text of an EFD line as the writer gives it: each field trimmed of blanks, a "|" or a line
// break inside a value written as a blank, the lines counted in block 9.
#include <gtest/gtest.h>

#include <string>

#include "efd_lines.h"

namespace {

using qv::server::taxfiles::EfdLines;

// Block 9 after one line of "0000"'s code; the line itself is what is checked.
std::string firstLineOf(const std::string& field)
{
    EfdLines f;
    f.line({"0000", field});
    const std::string text = f.finish();
    return text.substr(0, text.find("\r\n"));
}

TEST(LinhasEfd, CampoSemBrancosNemSeparadores)
{
    const struct {
        const char* field;
        const char* line;
    } cases[] = {
        {"abc", "|0000|abc|"},
        {"  abc\t ", "|0000|abc|"},
        {"a|b", "|0000|a b|"},
        {"|a|", "|0000|a|"},
        {"a\r\nb", "|0000|a  b|"},
        {"\r\n a \n", "|0000|a|"},
        {" | ", "|0000||"},
        {"", "|0000||"},
        {"Conceição", "|0000|Conceição|"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(firstLineOf(c.field), c.line) << "field \"" << c.field << "\"";
}

TEST(LinhasEfd, Bloco9ContaAsLinhasDeCadaRegistro)
{
    EfdLines f;
    f.line({"0000", "x"});
    f.open("0", true);
    f.close("0");
    const std::string text = f.finish();
    EXPECT_EQ(text,
              "|0000|x|\r\n|0001|0|\r\n|0990|3|\r\n|9001|0|\r\n|9900|0000|1|\r\n|9900|0001|1|\r\n|9900|0990|1|\r\n"
              "|9900|9001|1|\r\n|9900|9900|7|\r\n|9900|9990|1|\r\n|9900|9999|1|\r\n|9990|10|\r\n|9999|13|\r\n");
}

} // namespace

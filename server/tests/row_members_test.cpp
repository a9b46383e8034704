// The members a read takes from a stored row's text without building its document: found as
// memberNoCase finds them in the document, for the texts a row can hold.
#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "json_member.h"

namespace qv::server {
namespace {

using Json = nlohmann::json;

TEST(RowMembers, FindsWhatTheDocumentLookUpFinds)
{
    const char* const texts[] = {
        R"({"status":"Ativo","valorTotal":12.5,"referencia":7})",
        R"({"Status":"Cancelado","STATUS":"Excluido","valorTotal":"3,10"})",   // the first in sorted order
        R"({"STATUS":"Excluido","status":"Ativo","Status":"Cancelado"})",      // the exact name first
        R"({"status":"Ativo","status":"Cancelado"})",                          // given twice: the last
        R"({"status":{"status":"Ativo"},"valorTotal":[1,2],"referencia":null})",
        R"({"descricao":"\"status\":\"Ativo\"","sub":{"status":"Ativo","referencia":9}})",   // not at the top
        R"({"Referencia":5,"valortotal":true})",
        R"({})",
        // names of 64 letters and more
        R"({"nomeDeUmMembroMuitoLongoQueOcupaMaisDeSessentaEQuatroLetrasNoTextoDaLinha":1,"status":"Ativo"})",
        R"({"NOMEDEUMMEMBROMUITOLONGOQUEOCUPAMAISDESESSENTAEQUATROLETRASNOTEXTODALINHA":2})",
        R"({"nomeDeUmMembroMuitoLongoQueOcupaMaisDeSessentaEQuatroLetrasNoTextoDaLinhaX":3})",
    };
    const std::vector<std::string> names{"status", "valorTotal", "referencia",
                                         "nomeDeUmMembroMuitoLongoQueOcupaMaisDeSessentaEQuatroLetrasNoTextoDaLinha"};
    RowMembers row(names);
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const Json doc = Json::parse(text);
        ASSERT_TRUE(row.read(text));
        for (std::size_t i = 0; i < names.size(); ++i) {
            const Json* whole = memberNoCase(doc, names[i]);
            const Json* taken = row.get(i);
            ASSERT_EQ(taken != nullptr, whole != nullptr) << names[i];
            if (whole && whole->is_structured()) {
                EXPECT_TRUE(taken->is_array()) << names[i];
            } else if (whole) {
                EXPECT_EQ(*taken, *whole) << names[i];
            }
            const auto exact = doc.find(names[i]);
            ASSERT_EQ(row.exact(i) != nullptr, exact != doc.end()) << names[i];
            if (exact != doc.end() && !exact->is_structured()) {
                EXPECT_EQ(*row.exact(i), *exact) << names[i];
            }
        }
    }
}

TEST(RowMembers, RefusesWhatIsNoObject)
{
    RowMembers row({"status"});
    for (const char* text : {"", "[]", R"("status")", R"({"status":"Ativo")", R"({"status":"Ativo"} x)", "nul"})
        EXPECT_FALSE(row.read(text)) << text;
    // A good row read after a bad one finds only its own members.
    ASSERT_TRUE(row.read(R"({"outro":1})"));
    EXPECT_EQ(row.get(0), nullptr);
}

// A number set in a row's text is written as the document would write it, for the values where
// writing it straight and through the library could part (minus zero, fifteen digits and more,
// fractions, what is no number).
TEST(RowText, NumbersAreWrittenAsTheDocumentWritesThem)
{
    const double values[] = {0.0, -0.0, 1.0, -1.0, 10.0, 0.5, -2.25, 0.1, 1.0 / 3, 5e-7, 123456789012345.0,
                             -123456789012345.0, 999999999999999.0, 1e15, -1e15, 1e16, 9007199254740993.0,
                             1e300, -1e-300, std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::denorm_min()};
    for (double v : values) {
        std::string out = "[1,";
        appendJsonNumber(out, v);
        EXPECT_EQ(out, "[1," + Json(v).dump()) << v;
    }
}

// Rows set in one answer one after the other: each comes out after what the answer holds, as
// with() writes it alone, whatever its writing and whether its members are there.
TEST(RowText, AppendsEachRowAfterTheAnswerSoFar)
{
    const std::string texts[] = {
        R"({"estoque":3,"referencia":1})",
        R"( { "referencia" : 2 , "estoque" : 1.50 , "total" : 9 } )",
        R"({"descricao":"sem os membros"})",
        R"({})",
        R"({"total":[1,{"total":2}],"zeta":"\"total\":1"})",
    };
    const std::vector<std::pair<std::size_t, std::string>> set{{0, "7.0"}, {1, "\"ok\""}};
    RowText row({"total", "marca", "estoque"});
    std::string answer = "[";
    std::string expected = "[";
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(row.read(text));
        const std::optional<std::string> alone = row.with(set);
        ASSERT_TRUE(alone);
        const Json written = Json::parse(*alone);
        EXPECT_EQ(written.at("total"), 7.0);
        EXPECT_EQ(written.at("marca"), "ok");
        ASSERT_TRUE(row.appendWith(set, answer));
        expected += *alone;
        EXPECT_EQ(answer, expected);
        answer += ',';
        expected += ',';
    }
}

// The walk over a text's top-level members takes what the parser takes as an object (within the
// store's nesting limit) and refuses the rest, and gives each member's name and value as the
// parser reads them, in the order written.
TEST(TopMembers, TakeWhatTheParserTakes)
{
    const std::string deep = std::string(63, '[') + std::string(63, ']');
    const std::string tooDeep = std::string(64, '[') + std::string(64, ']');
    const std::string texts[] = {
        R"({})", " \t\r\n{ } \n", R"({"a":1})", R"({"a":-0,"b":0.5,"c":-12e+3,"d":1E-2,"e":18446744073709551615,"f":18446744073709551616})",
        R"({"a":-9223372036854775808,"b":123456789012345678901234567890,"c":1e-400,"d":-1.7976931348623157e308})",
        "{\"a\":" + std::string(308, '9') + "}", "{\"a\":" + std::string(309, '9') + ".5}", R"({"a":1e309})", R"({"a":-2E+308})",
        R"({"texto":"aspas \" barra \\ \/ \b\f\n\r\t \u00e7\u00C7 \ud83d\ude00","vazio":""})",
        "{\"utf8\":\"a\xC3\xA7\xE2\x82\xAC\xF0\x9F\x98\x80\"}", "\xEF\xBB\xBF{\"bom\":1}",
        R"({"a":[1,{"b":[]},"}"],"c":{"d":{"e":null}},"f":true,"g":false})", R"({"n\u00e3o":1,"a\"b":2})",
        "{\"fundo\":" + deep + "}", "{\"fundo\":" + tooDeep + "}",
        // refused
        "", " ", "[]", "1", R"("a")", "null", "{", "}", R"({"a"})", R"({"a":})", R"({"a":1,})", R"({,"a":1})", R"({"a":1 "b":2})",
        R"({"a":1}})", R"({"a":1} x)", R"({"a":01})", R"({"a":1.})", R"({"a":.5})", R"({"a":-})", R"({"a":1e})", R"({"a":+1})",
        R"({"a":tru})", R"({"a":True})", R"({"a":nul})", R"({'a':1})", R"({a:1})", R"({"a":"x)", R"({"a":"\x"})",
        R"({"a":"\u12"})", R"({"a":"\ud83d"})", R"({"a":"\ude00"})", R"({"a":"\ud83d\u0041"})", "{\"a\":\"\x01\"}",
        "{\"a\":\"\xC3\"}", "{\"a\":\"\xC0\xAF\"}", "{\"a\":\"\xED\xA0\x80\"}", "{\"a\":\"\xF4\x90\x80\x80\"}", "{\"a\":\"\xFF\"}",
        R"({"a":[1,]})", R"({"a":[1 2]})", R"({"a":{"b"}})", R"({"a":{"b":1,}})", std::string("{\"a\":1}\0", 8),
        std::string("{\"a\":\"\0\"}", 8),
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        const nlohmann::ordered_json doc = nlohmann::ordered_json::parse(text, nullptr, false);
        const bool object = doc.is_object() && text.find(tooDeep) == std::string::npos;
        std::vector<std::pair<std::string, Json>> walked;
        std::size_t close = 0;
        const bool taken = walkTopMembers(
            text, [&](const TopMember& m) { walked.emplace_back(std::string(m.key), topMemberValue(text, m)); }, close);
        ASSERT_EQ(taken, object);
        if (!taken)
            continue;
        EXPECT_EQ(text[close], '}');
        ASSERT_EQ(walked.size(), doc.size());
        const Json byName = Json::parse(text);
        std::size_t i = 0;
        for (auto it = doc.begin(); it != doc.end(); ++it, ++i) {
            EXPECT_EQ(walked[i].first, it.key());
            const Json& value = byName.at(it.key());
            if (value.is_structured()) {
                EXPECT_EQ(walked[i].second, Json::array());
            } else {
                EXPECT_EQ(walked[i].second, value);
                EXPECT_EQ(walked[i].second.type(), value.type()) << it.key();
            }
        }
    }
}

// Long texts, with what the walk must look at (an escape, a control character, a longer UTF-8
// character, a byte that is none, the closing quote) at every place of the text: the walk takes
// and reads them as the parser does.
TEST(TopMembers, LongTextsAreReadAsTheParserReadsThem)
{
    const std::string marks[] = {"\\\"", "\\n", "\x01", "\x1f", "\xC3\xA7", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xC3", "\xFF",
                                 "\x7f", " ", "\"", "\\"};
    for (const std::string& mark : marks)
        for (std::size_t before = 0; before < 20; ++before) {
            const std::string text = "{\"texto\":\"" + std::string(before, 'a') + mark + std::string(19 - before, 'b') + "\",\"n\":1}";
            SCOPED_TRACE(text);
            const Json doc = Json::parse(text, nullptr, false);
            std::vector<Json> values;
            std::size_t close = 0;
            const bool taken = walkTopMembers(text, [&](const TopMember& m) { values.push_back(topMemberValue(text, m)); }, close);
            ASSERT_EQ(taken, doc.is_object());
            if (taken) {
                ASSERT_EQ(values.size(), 2u);
                EXPECT_EQ(values[0], doc.at("texto"));
            }
        }
}

} // namespace
} // namespace qv::server

// The members a read takes from a stored row's text without building its document: found as
// memberNoCase finds them in the document, for the texts a row can hold.
#include <gtest/gtest.h>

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
    };
    const std::vector<std::string> names{"status", "valorTotal", "referencia"};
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

} // namespace
} // namespace qv::server

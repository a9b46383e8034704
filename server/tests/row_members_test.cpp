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

} // namespace
} // namespace qv::server

// A page completed from its rows' stored texts answers what completing each row's document
// answers, for every text a row can hold.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "page_completion.h"

namespace qv::server {
namespace {

using Json = nlohmann::json;

// Stored rows of every shape: the store's own (members in name order, compact), written by hand
// (blanks, another order, numbers with trailing zeros), a member under a name that differs in
// letter case or given twice, a structured member, members missing, and texts that are no object.
const std::vector<std::string> kRows = {
    Json{{"banco_Ref", 2}, {"nome", "antigo"}, {"referencia", 1}, {"valor", 10.5}}.dump(),
    Json{{"referencia", 2}, {"valor", 3}}.dump(),
    Json{{"banco_Ref", 1}, {"flag", true}, {"nome", "Banco Um"}, {"referencia", 3}}.dump(),
    R"({ "referencia" : 4 , "banco_Ref" : 1 , "valor" : 51.00 })",
    R"({"zeta":"\"banco_Ref\":9","banco_Ref":2,"alfa":{"banco_Ref":7},"lista":[1,{"nome":"x"}]})",
    R"({"Banco_Ref":1,"referencia":6})",
    R"({"banco_Ref":1,"banco_Ref":2,"referencia":7})",
    R"({"banco_Ref":{"codigo":1},"referencia":8})",
    R"({"nome":null,"banco_Ref":null})",
    R"({"descricao":"Ação \u00e7 \/ fim","banco_Ref":2})",
    "{}",
    "[1,2]",
    "não é JSON",
    R"({"banco_Ref":1)",
};

std::vector<std::string> completed(std::vector<std::string> rows, const std::optional<PageMembers>& members,
                                   const std::function<void(std::vector<Json>&)>& complete)
{
    completeRowTexts(rows, members, complete);
    return rows;
}

// Each row's answer against the document's: the same JSON value, a text that is no object kept as
// it was.
void expectSameAnswers(const std::vector<std::string>& byText, const std::vector<std::string>& byDocument)
{
    ASSERT_EQ(byText.size(), kRows.size());
    ASSERT_EQ(byDocument.size(), kRows.size());
    for (std::size_t i = 0; i < kRows.size(); ++i) {
        SCOPED_TRACE(kRows[i]);
        const Json doc = Json::parse(byDocument[i], nullptr, false);
        if (!Json::parse(kRows[i], nullptr, false).is_object()) {
            EXPECT_EQ(byText[i], kRows[i]);
            EXPECT_EQ(byDocument[i], kRows[i]);
            continue;
        }
        EXPECT_EQ(Json::parse(byText[i]), doc);
    }
}

TEST(PageCompletion, SetMembersAnswerAsTheDocumentsDo)
{
    // As a names completer: the name of the account each row points to, and a flag every row gets.
    const auto complete = [](std::vector<Json>& page) {
        for (Json& row : page) {
            auto bank = row.find("banco_Ref");
            if (bank != row.end() && bank->is_number_integer())
                row["nome"] = bank->get<int>() == 1 ? "Banco Um" : "Banco \"Dois\" ç";
            row["flag"] = bank != row.end() && *bank == 1;
        }
    };
    const PageMembers members{{"banco_Ref"}, {"nome", "flag"}};
    const auto byText = completed(kRows, members, complete);
    const auto byDocument = completed(kRows, std::nullopt, complete);
    expectSameAnswers(byText, byDocument);
    // A row in the store's own form comes out as its document would be written; a row the
    // completer left as it was, as stored; a hand-written one keeps its own writing around what
    // was set.
    EXPECT_EQ(byText[0], byDocument[0]);
    EXPECT_EQ(byText[2], kRows[2]);
    EXPECT_EQ(byText[3], R"({"flag":true,"nome":"Banco Um", "referencia" : 4 , "banco_Ref" : 1 , "valor" : 51.00 })");
}

TEST(PageCompletion, ChangesBeyondWhatWasSaidGoThroughTheDocument)
{
    // A read member taken away, one not named set, one named set to what it held: each row still
    // answers as its document does.
    const auto complete = [](std::vector<Json>& page) {
        for (Json& row : page) {
            if (row.contains("nome"))
                row.erase("nome");
            if (row.value("referencia", 0) == 2)
                row["outro"] = 1;
            row["banco_Ref"] = row.value("banco_Ref", Json());
        }
    };
    const PageMembers members{{"banco_Ref", "nome", "referencia"}, {"banco_Ref"}};
    expectSameAnswers(completed(kRows, members, complete), completed(kRows, std::nullopt, complete));
}

TEST(PageCompletion, APlainRowIsGivenTheNamedMembersOnly)
{
    std::vector<Json> seen;
    const auto complete = [&seen](std::vector<Json>& page) { seen = page; };
    const std::vector<std::string> rows = {
        Json{{"banco_Ref", 2}, {"nome", "a"}, {"referencia", 1}}.dump(),
        R"({"Banco_Ref":1,"referencia":6})",
        "[]",
    };
    EXPECT_EQ(completed(rows, PageMembers{{"banco_Ref"}, {"flag"}}, complete), rows);
    ASSERT_EQ(seen.size(), 2u);   // the list is no row
    EXPECT_EQ(seen[0], (Json{{"banco_Ref", 2}}));
    // A name that differs in letter case leaves a doubt the text cannot settle: the whole row.
    EXPECT_EQ(seen[1], Json::parse(rows[1]));
}

} // namespace
} // namespace qv::server

// The taxation rule routes: reads for a state and the copy of a rule with its state rows.
#include "server_fixture.h"

#include "fiscal_registry_routes.h"
#include "text.h"

#include <set>
#include <tuple>

namespace qv::server::testing {
namespace {

class FiscalRegistryRoutes : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        registerFiscalRegistryRoutes(*server_);
    }
    std::string company() const { return std::to_string(demo_.companyRef); }

    // A goods rule with rows for MG (the basic row) and SP, SP written twice (the later wins).
    std::int64_t rule()
    {
        const std::int64_t r = insert("Tributacao", {{"descricao", "Revenda"}, {"tipoTributacao", "Produto"},
                                                    {"cst_Ipi", "50"}, {"status", "Ativo"}});
        insert("Tributacao_Item", {{"tributacao_Ref", r}, {"estado", "MG"}, {"cst_Icms", "000"}, {"icms", 18.0},
                                   {"status", "Inativo"}});
        insert("Tributacao_Item", {{"tributacao_Ref", r}, {"estado", "SP"}, {"cst_Icms", "010"}, {"icms", 12.0},
                                   {"mva", 40.0}, {"status", "Ativo"}});
        insert("Tributacao_Item", {{"tributacao_Ref", r}, {"estado", "SP"}, {"cst_Icms", "060"}, {"icms", 7.0},
                                   {"status", "Excluido"}});
        return r;
    }
};

const nlohmann::json* byRef(const nlohmann::json& rows, std::int64_t ref)
{
    for (const auto& row : rows)
        if (row.value("referencia", std::int64_t{0}) == ref) return &row;
    return nullptr;
}

TEST_F(FiscalRegistryRoutes, AStateReadCarriesThatStatesTreatment)
{
    const std::int64_t r = rule();
    for (const auto& [uf, cst, icms, mva] : {std::tuple{"SP", "010", 12.0, 40.0}, std::tuple{"mg", "000", 18.0, 0.0}}) {
        Answer a = get("Tributacao/excluido=false&uf=" + std::string(uf) + "&");
        ASSERT_EQ(a.status, 200) << a.body;
        const nlohmann::json rows = a.json();
        const nlohmann::json* row = byRef(rows, r);
        ASSERT_NE(row, nullptr) << a.body;
        EXPECT_EQ(row->value("estado", ""), qv::toUpperAscii(uf));
        EXPECT_EQ(row->value("cst_Icms", ""), cst);
        EXPECT_DOUBLE_EQ(row->value("icms", -1.0), icms);
        EXPECT_DOUBLE_EQ(row->value("mva", 0.0), mva);
        EXPECT_EQ(row->value("cst_Ipi", ""), "50");
    }
    // Without a state the rule is answered as stored.
    Answer plain = get("Tributacao/excluido=false&");
    ASSERT_EQ(plain.status, 200);
    const nlohmann::json rows = plain.json();
    ASSERT_NE(byRef(rows, r), nullptr);
    EXPECT_EQ(byRef(rows, r)->value("estado", ""), "");
}

TEST_F(FiscalRegistryRoutes, CopyingARuleCopiesItsLiveStateRows)
{
    const std::int64_t r = rule();
    Answer a = get("CopiarTributacao/" + std::to_string(r) + "/" + company() + "/1");
    ASSERT_EQ(a.status, 200) << a.body;
    const std::string t = a.text();
    const std::int64_t copy = std::stoll(t.substr(t.find(':') + 1));
    EXPECT_NE(copy, r);
    Answer items = get("Tributacao_Item/excluido=false&tributacao_ref=" + std::to_string(copy) + "&");
    ASSERT_EQ(items.status, 200) << items.body;
    std::set<std::string> states;
    for (const auto& i : items.json()) states.insert(i.value("estado", "") + "/" + i.value("cst_Icms", ""));
    EXPECT_EQ(states, (std::set<std::string>{"MG/000", "SP/010"}));
    const nlohmann::json copied = get("Tributacao/excluido=false&uf=SP&").json();
    ASSERT_NE(byRef(copied, copy), nullptr);
    EXPECT_EQ(byRef(copied, copy)->value("descricao", ""), "Revenda");
    EXPECT_DOUBLE_EQ(byRef(copied, copy)->value("icms", 0.0), 12.0);

    EXPECT_EQ(get("CopiarTributacao/999/" + company() + "/1").status, 400);
    EXPECT_EQ(get("CopiarTributacao/abc/" + company() + "/1").status, 400);
    EXPECT_EQ(get("CopiarTributacao/" + std::to_string(r) + "/" + std::to_string(demo_.companyRef + 1) + "/1").status, 400);
}

} // namespace
} // namespace qv::server::testing

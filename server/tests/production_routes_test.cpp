// The comanda, break-down and recipe routes: open items and their closing, heads written whole
// with their items, the recipe cost in whole hundredths.
#include "server_fixture.h"

#include "production_routes.h"
#include "product_routes.h"

namespace qv::server::testing {
namespace {

// Both route groups are needed: the tests write through the production routes and read a product
// back through "Produto/" to see what was stored.
class ProductionRoutes : public ServerTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the registrations below dereference server_.
        ServerTest::SetUp();
        registerProductRoutes(*server_);
        registerProductionRoutes(*server_);
    }
    std::string company() const { return std::to_string(demo_.companyRef); }
    // An answer that is not an array, such as the text "Sem registros!", becomes an empty array. A
    // JSON string has size() 1, so returned as it came it would be counted as one row.
    nlohmann::json rows(const std::string& path)
    {
        Answer a = get(path);
        EXPECT_EQ(a.status, 200) << path << " " << a.body;
        nlohmann::json j = a.json();
        return j.is_array() ? j : nlohmann::json::array();
    }
};

TEST_F(ProductionRoutes, ComandaOpenItemsAndTheirClosing)
{
    // Comanda 5 gets two open items and a closed one, comanda 6 one open item, which gives the
    // counts 2, 1 and 1 below.
    for (auto [n, aberto] : {std::pair{5, true}, std::pair{5, true}, std::pair{5, false}, std::pair{6, true}})
        insert("Comanda", {{"numero_Comanda", n}, {"produto_Ref", 1}, {"quantidade", 1}, {"status_Item", aberto}, {"status", "Ativo"}});
    EXPECT_EQ(rows("Comanda/status=true&status=1&numero_comanda=5").size(), 2u);
    EXPECT_EQ(rows("Comanda/status=true&numero_comanda=6").size(), 1u);
    EXPECT_EQ(rows("Comanda/status=false&numero_comanda=5").size(), 1u);
    EXPECT_EQ(get("Comanda/status=talvez").status, 400);

    // Neither refused call may close anything. Had one done so, the valid call below would find
    // nothing open and answer 400 instead of 200.
    EXPECT_EQ(post("RetirarItensComanda/5/" + std::to_string(demo_.companyRef + 1), nlohmann::json::object()).status, 403);
    EXPECT_EQ(post("RetirarItensComanda/abc/" + company(), nlohmann::json::object()).status, 400);
    ASSERT_EQ(post("RetirarItensComanda/5/" + company(), nlohmann::json::object()).status, 200);
    EXPECT_EQ(get("Comanda/status=true&numero_comanda=5").json(), "Sem registros!");
    EXPECT_EQ(rows("Comanda/status=true&numero_comanda=6").size(), 1u);   // another comanda untouched
    EXPECT_EQ(post("RetirarItensComanda/5/" + company(), nlohmann::json::object()).status, 400);   // nothing open
}

TEST_F(ProductionRoutes, HeadAndItemsWholeWithTheProductsFigures)
{
    // The cost 10 and the base 50 are given only on the product. The head sent below carries
    // neither, so finding them on the stored head shows that they were copied from it.
    const auto boi = insert("Produto", {{"descricao", "BOI"}, {"custo", 10}, {"bC_ST_Ret", 50}, {"status", "Ativo"}});
    const auto corte = insert("Produto", {{"descricao", "CORTE"}, {"custo", 7}, {"venda", 20}, {"status", "Ativo"}});
    // Reference 0 asks for a new head, any other number names a stored one.
    auto agregado = [&](std::int64_t ref, nlohmann::json itens) {
        return nlohmann::json{{"listaDesmembramento", {{{"referencia", ref}, {"descricao", "Boi"}, {"produto_Ref", boi}}}},
                              {"listaDesmembramentoItem", std::move(itens)}};
    };
    Answer a = put("DesmembramentoCompleto", agregado(0, {{{"produto_Ref", corte}, {"percentual", 60}},
                                                           {{"produto_Ref", corte}, {"percentual", 40}},
                                                           {{"produto_Ref", 0}, {"percentual", 0}}}));
    ASSERT_EQ(a.status, 200) << a.body;
    const auto head = rows("Desmembramento/");
    ASSERT_EQ(head.size(), 1u);
    EXPECT_DOUBLE_EQ(head[0]["produto_Custo"].get<double>(), 10);
    EXPECT_DOUBLE_EQ(head[0]["bC_ST_Ret"].get<double>(), 50);
    const std::int64_t ref = head[0]["referencia"];
    auto itens = rows("DesmembramentoItem/excluido=false&coddesmembramento=" + std::to_string(ref));
    ASSERT_EQ(itens.size(), 2u);   // the line naming no product is not stored
    for (const auto& i : itens) {
        // The lines were sent without a head key, so this link was set while storing.
        EXPECT_EQ(i["desmembramento_Ref"], ref);
        EXPECT_DOUBLE_EQ(i["custo"].get<double>(), 7);
        EXPECT_DOUBLE_EQ(i["venda"].get<double>(), 20);
    }

    // An update of a head that is not stored is refused whole: none of its items is written.
    EXPECT_EQ(post("DesmembramentoCompleto", agregado(999, {{{"produto_Ref", corte}, {"percentual", 100}}})).status, 400);
    // Read without a filter, so an item written under any other head would be counted too.
    EXPECT_EQ(rows("DesmembramentoItem/").size(), 2u);
    // A head without a description or product is refused.
    nlohmann::json semDescricao = agregado(0, nlohmann::json::array());
    // A single space counts as no description.
    semDescricao["listaDesmembramento"][0]["descricao"] = " ";
    EXPECT_EQ(put("DesmembramentoCompleto", semDescricao).status, 400);

    // A stored item deleted on its own.
    ASSERT_EQ(del("DesmembramentoItem/" + itens[0]["referencia"].dump() + "/" + company()).status, 200);
    EXPECT_EQ(rows("DesmembramentoItem/excluido=false&coddesmembramento=" + std::to_string(ref)).size(), 1u);
}

TEST_F(ProductionRoutes, RecipeCostTravelsAsWholeHundredths)
{
    const auto bolo = insert("Produto", {{"descricao", "BOLO"}, {"custo", 1}, {"status", "Ativo"}});
    const std::string p = std::to_string(bolo) + "/" + company() + "/";
    // A lenient number parser would stop early and take "3.75" as 3, "1e3" as 1 and "375x" as 375.
    // Each must be refused, not stored as a wrong cost.
    for (const char* ruim : {"3.75", "3,75", "-1", "1e3", "375x"})
        EXPECT_EQ(get("ReceitaAtualizarCusto/" + p + ruim).status, 400) << ruim;
    EXPECT_EQ(get("ReceitaAtualizarCusto/999999/" + company() + "/100").status, 400);
    EXPECT_EQ(get("ReceitaAtualizarCusto/" + std::to_string(bolo) + "/" + std::to_string(demo_.companyRef + 1) + "/100").status, 403);
    ASSERT_EQ(get("ReceitaAtualizarCusto/" + p + "375").status, 200);
    // 375 hundredths are stored as 3.75, replacing the starting cost of 1.
    EXPECT_DOUBLE_EQ(rows("Produto/id=" + std::to_string(bolo))[0]["custo"].get<double>(), 3.75);
}

} // namespace
} // namespace qv::server::testing

// The DRE model save of the finance routes: lists in either form the client writes, and a list
// member of another shape refused before anything is stored.
#include "server_fixture.h"

#include "finance_routes.h"

namespace qv::server::testing {
namespace {

class FinanceRoutes : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        registerFinanceRoutes(*server_);
    }
    std::string rota() const { return "DREConfiguracao/" + std::to_string(demo_.companyRef); }
    std::size_t linhas() { return server_->records().read(demo_.companyRef, *findTable("dre_linha"), ReadQuery{}).size(); }
};

TEST_F(FinanceRoutes, ListaDeOutraFormaEhRecusadaSemGravarNada)
{
    const nlohmann::json linha = {{"referencia", -1}, {"ordem", 1}, {"descricao", "Receita"}};
    nlohmann::json vinculosRuins = linha;
    vinculosRuins["listaVinculos"] = "x";
    const nlohmann::json ruins[] = {
        {{"descricao", "DRE"}, {"listaLinhas", 5}},
        {{"descricao", "DRE"}, {"listaLinhas", {{"listHelper", "x"}}}},
        {{"descricao", "DRE"}, {"listaLinhas", nlohmann::json::array({vinculosRuins})}},
    };
    for (const auto& corpo : ruins) {
        const Answer a = put(rota(), corpo);
        EXPECT_EQ(a.status, 400) << corpo.dump();
        EXPECT_NE(a.body.find("Lista inválida"), std::string::npos) << a.body;
        EXPECT_EQ(linhas(), 0u) << corpo.dump();
    }
    // The same line in the client's wrapped form is stored.
    const Answer ok = put(rota(), {{"descricao", "DRE"}, {"listaLinhas", {{"ownsObjects", true}, {"listHelper", {linha}}}}});
    EXPECT_EQ(ok.status, 200) << ok.body;
    EXPECT_EQ(linhas(), 1u);
}

} // namespace
} // namespace qv::server::testing

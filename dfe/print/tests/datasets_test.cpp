/*
 * Checks the in-memory tables that feed the report: their names and field counts, the cutting of
 * texts to field size, and the lookup, emptying and binding of a table.
 */
#include "FscNFeDatasets.h"

#include <gtest/gtest.h>

using namespace nfe;

TEST(DatasetsDANFE, EighteenSetsWithTheirFieldsAndTextsCutToSize)
{
    TDatasetsDANFE d;
    ASSERT_EQ(NomesDatasets().size(), 18u);
    struct Caso {
        const char* conjunto;
        int campos;
    } casos[] = {{"Identificacao", 25}, {"DadosProdutos", 62}, {"Parametros", 38}, {"CalculoImposto", 45},
                 {"Pagamento", 6},      {"Eventos", 0},        {"Inutilizacao", 0}};
    // Eventos and Inutilizacao start with no fields, because their filling methods define them
    // later.
    for (const auto& c : casos) EXPECT_EQ(d.Tabela(c.conjunto).fieldCount(), c.campos) << c.conjunto;
    qv::MemTable& p = d.Tabela("dadosprodutos");  // names ignore letter case
    p.append();
    GravarTexto(p, "xprod", std::string(150, 'x'));
    GravarTexto(p, "DescricaoProduto", std::string(9000, 'y'));
    GravarTexto(p, "Ucom", "ÇÇÇÇÇÇÇÇÇÇ");  // cut by characters, not bytes
    p.post();
    EXPECT_EQ(p.field("XProd").asString().size(), 120u);
    EXPECT_EQ(p.field("DescricaoProduto").asString().size(), 9000u);
    EXPECT_EQ(p.field("UCom").asString(), "ÇÇÇÇÇÇ");
    // A field never written in a posted row stays null, not zero.
    EXPECT_TRUE(p.field("VTribFed").isNull());
    d.Recriar("DadosProdutos");
    EXPECT_EQ(d.Tabela("DadosProdutos").recordCount(), 0);
    EXPECT_THROW(d.Tabela("Outro"), std::out_of_range);

    qv::print::Report r;
    d.Vincular(r);
    // The report receives the table itself, not a copy, so the tables must outlive its use.
    EXPECT_EQ(r.dataset("Emitente"), &d.Tabela("Emitente"));
}

// The quote and purchase-order classes travel under the names the server stores them by.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "classOrcamentoCompleto.h"
#include "classOrdemCompraCompleto.h"
#include "uJsonRegistro.h"

namespace {

// Takes the lists as pointers to members, so one body fills either document class although their
// list members are named differently. The JSON text is parsed again so that the test can look
// members up by the names actually written.
template <class Completo, class Parcela, class Item>
nlohmann::json Exemplo(std::unique_ptr<TListaObjetos<Parcela>> Completo::*parcelas,
                       std::unique_ptr<TListaObjetos<Item>> Completo::*itens, Completo& d)
{
    Parcela& p = (d.*parcelas)->Add();
    p.ValorTotal = Currency::parse("10.5");
    p.Vencimento = 46000;
    Item& i = (d.*itens)->Add();
    // The fourth decimal is deliberate: rounding to cents anywhere on the way would turn 2.0001
    // into 2 and fail the comparisons.
    i.Quantidade = Currency::parse("2.0001");
    return nlohmann::json::parse(qv::registro::ParaJson(d, false));
}

} // namespace

TEST(DocumentoComercial, QuotesAndOrdersUseTheirOwnMemberNames)
{
    TClassOrcamentoCompleto o;
    nlohmann::json jo = Exemplo(&TClassOrcamentoCompleto::ListaClassOrcamento, &TClassOrcamentoCompleto::ListaClassOrcamentoItem, o);
    // jo is not const, so a wrong list name inserts a null here instead of failing; it then shows
    // up as a false contains below.
    const nlohmann::json& po = jo["listaClassOrcamento"]["listHelper"][0];
    EXPECT_TRUE(po.contains("tipoOrcamento"));
    EXPECT_TRUE(po.contains("modeloOrcamento"));
    EXPECT_TRUE(po.contains("tipoOrcamento_Desc"));
    EXPECT_DOUBLE_EQ(po["valorTotal"].get<double>(), 10.5);
    const nlohmann::json& io = jo["listaClassOrcamentoItem"]["listHelper"][0];
    EXPECT_TRUE(io.contains("orcamento_Ref"));
    EXPECT_DOUBLE_EQ(io["quantidade"].get<double>(), 2.0001);

    TClassOrdemCompraCompleto c;
    nlohmann::json jc = Exemplo(&TClassOrdemCompraCompleto::ListaClassOrdemCompra,
                                &TClassOrdemCompraCompleto::ListaClassOrdemCompraItem, c);
    const nlohmann::json& pc = jc["listaClassOrdemCompra"]["listHelper"][0];
    EXPECT_TRUE(pc.contains("tipoOrdemCompra"));
    EXPECT_TRUE(pc.contains("modeloOrdemCompra"));
    // Both classes come from the same macros, so this checks that the quote's names do not reach
    // the order.
    EXPECT_FALSE(pc.contains("tipoOrcamento"));
    EXPECT_TRUE(jc["listaClassOrdemCompraItem"]["listHelper"][0].contains("ordemCompra_Ref"));

    // Read back whole.
    TClassOrdemCompraCompleto lida;
    qv::registro::LerJson(jc.dump(), lida);
    // ASSERT stops the test on a wrong count, because the next lines index element 0.
    ASSERT_EQ(lida.ListaClassOrdemCompra->Count(), 1u);
    EXPECT_EQ((*lida.ListaClassOrdemCompra)[0]->ValorTotal, Currency::parse("10.5"));
    EXPECT_EQ((*lida.ListaClassOrdemCompraItem)[0]->Quantidade, Currency::parse("2.0001"));
}

/*
 * Exercises the DRE grid from a JSON document to the model that is saved. A small three-line
 * document built by the helpers is loaded with Carregar, its cells are edited directly or through
 * AplicarLinha, and MontarModelo either fills a model or throws the text the user sees. The tests
 * turn on the difference between a line's reference (10, 11, 12) and its order (1, 2, 3), which
 * the grid swaps on loading and swaps back on building.
 */
#include "uGradeDRE.h"

#include <gtest/gtest.h>

#include "uJsonRegistro.h"

using Json = nlohmann::json;

namespace {

// Builds one line with each field that Carregar requires. The base is given as a reference, as in
// the server document, not as an order.
Json linha(int ref, int ordem, const char* tipo, const char* origem, int base = 0)
{
    return Json{{"referencia", ref}, {"ordem", ordem}, {"nivel", 1}, {"tipoLinha", tipo},
                {"descricao", std::string("Linha ") + std::to_string(ordem)}, {"origem", origem},
                {"natureza", "Receita"}, {"modoProduto", "Todos"}, {"exibirDetalhes", "Nao"},
                {"destaque", "Nao"}, {"linhaBasePercentual_Ref", base}};
}

Json documento()
{
    return Json{{"modelo", Json::array({Json{{"referencia", 7}, {"descricao", "DRE Loja"}, {"ativo", "Sim"}}})},
                {"linhas", Json::array({linha(10, 1, "Detalhe", "PlanoContas", 10), linha(11, 2, "Detalhe", "Produto", 10),
                                        linha(12, 3, "Subtotal", "Composicao", 10)})},
                {"vinculos", Json::array({Json{{"dreLinha_Ref", 10}, {"valorRef", 501}},
                                          Json{{"dreLinha_Ref", 10}, {"valorRef", 502}}})},
                {"composicoes", Json::array({Json{{"dreLinha_Ref", 12}, {"linhaComponente_Ref", 10}, {"operacao", "+"}},
                                             Json{{"dreLinha_Ref", 12}, {"linhaComponente_Ref", 11}, {"operacao", "-"}}})}};
}

// Returns the message of the save check that failed, or an empty string when the model was built.
// Only std::runtime_error is caught, so another kind of exception fails the test instead of
// passing for a message.
std::string erroAoMontar(const TGradeDRE& g)
{
    TClassDREModelo m;
    try {
        g.MontarModelo(m);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

} // namespace

TEST(GradeDRE, LoadsTheDocumentShowingOrdersInPlaceOfReferences)
{
    TGradeDRE g;
    g.Carregar(documento());
    EXPECT_EQ(g.ModeloRef, 7);
    EXPECT_EQ(g.NomeModelo, "DRE Loja");
    ASSERT_EQ(g.Linhas.size(), 3u);
    EXPECT_EQ(g.Linhas[0][TGradeDRE::cVinculos], "501,502");
    EXPECT_EQ(g.Linhas[0][TGradeDRE::cBase], "1");   // reference 10 is the line of order 1
    // The document names components 10 and 11; their lines have orders 1 and 2.
    EXPECT_EQ(g.Linhas[2][TGradeDRE::cComposicao], "1:+,2:-");
    EXPECT_EQ(g.ProximaOrdem(), 4);

    // Nested under "retorno", and the empty answers.
    TGradeDRE aninhado;
    aninhado.Carregar(Json{{"retorno", documento()}});
    EXPECT_EQ(aninhado.Linhas, g.Linhas);
    TGradeDRE vazio;
    vazio.Carregar(TGradeDRE::DocumentoVazio());
    EXPECT_EQ(vazio.ModeloRef, 0);
    EXPECT_TRUE(vazio.Linhas.empty());
    // With no rows, both the row count plus one and the highest order plus one give 1.
    EXPECT_EQ(vazio.LinhaPadrao()[TGradeDRE::cOrdem], "1");

    // Answers that are not a model.
    try {
        // There is no "modelo" and no wrapper object, so the text under "erro" becomes the detail
        // of the message.
        vazio.Carregar(Json{{"erro", "sem permissão"}});
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Resposta invalida ao consultar a configuracao da DRE: sem permissão");
    }
    Json torto = documento();
    // A string where an integer is read is a type error and a missing key an out-of-range error;
    // both derive from the library's json::exception, not from the runtime_error used for a wrong
    // envelope.
    torto["linhas"][1]["ordem"] = "2";
    EXPECT_THROW(vazio.Carregar(torto), nlohmann::json::exception);
    torto = documento();
    torto["composicoes"][0].erase("operacao");
    EXPECT_THROW(vazio.Carregar(torto), nlohmann::json::exception);
}

TEST(GradeDRE, BuildsTheModelWithTemporaryReferences)
{
    TGradeDRE g;
    g.Carregar(documento());
    g.NomeModelo = "  DRE Loja 2 ";
    const std::size_t nova = g.NovaLinha();   // reference -1, order 4
    // This reference into the vector holds only while no row is added or removed.
    auto& l = g.Linhas[nova];
    l[TGradeDRE::cDescricao] = "Resultado";
    l[TGradeDRE::cTipo] = "Total";
    // The panel is a copy of the row with a composition typed in. Its type "Total" makes
    // AplicarLinha set the origin to "Composicao". The text is not validated here: "4:-" names the
    // row itself, which only MontarModelo would refuse, hence the new value set below.
    TGradeDRE::AplicarLinha([&] { auto p = l; p[TGradeDRE::cComposicao] = "3:+,4:-"; return p; }(), l);
    EXPECT_EQ(l[TGradeDRE::cOrigem], "Composicao");
    // Orders 3 and 1 must come out as references 12 and 10, in the typed order.
    l[TGradeDRE::cComposicao] = "3:+,1:-";

    TClassDREModelo m;
    g.MontarModelo(m);
    EXPECT_EQ(m.Referencia, 7);
    EXPECT_EQ(m.Descricao, "DRE Loja 2");
    ASSERT_EQ(m.ListaLinhas->Count(), 4u);
    const TClassDRELinha& total = *(*m.ListaLinhas)[3];
    EXPECT_EQ(total.Referencia, -1);
    EXPECT_EQ(total.Origem, "Composicao");
    ASSERT_EQ(total.ListaComposicoes->Count(), 2u);
    EXPECT_EQ((*total.ListaComposicoes)[0]->LinhaComponente_Ref, 12);
    EXPECT_EQ((*total.ListaComposicoes)[1]->LinhaComponente_Ref, 10);
    EXPECT_EQ((*total.ListaComposicoes)[1]->Operacao, "-");
    const TClassDRELinha& primeira = *(*m.ListaLinhas)[0];
    ASSERT_EQ(primeira.ListaVinculos->Count(), 2u);
    EXPECT_EQ((*primeira.ListaVinculos)[1]->ValorRef, 502);
    EXPECT_EQ((*primeira.ListaVinculos)[1]->TipoVinculo, "PlanoContas");
    EXPECT_EQ(primeira.LinhaBasePercentual_Ref, 10);
    EXPECT_EQ(primeira.Status, "Ativo");
    // The temporary reference travels in the JSON for the server to resolve.
    const Json enviado = Json::parse(qv::registro::ParaJson(m, false));
    EXPECT_EQ(enviado.at("listaLinhas").at("listHelper").at(3).at("referencia"), -1);

    // RefDaOrdem: order, existing reference, position, anything else.
    EXPECT_EQ(g.RefDaOrdem(0), 0);
    // The new row has order 4 and temporary reference -1. No order is 11, but a row has that
    // reference, so it is returned as it is; 99 matches nothing and also comes back unchanged.
    EXPECT_EQ(g.RefDaOrdem(4), -1);
    EXPECT_EQ(g.RefDaOrdem(11), 11);
    EXPECT_EQ(g.RefDaOrdem(99), 99);
}

TEST(GradeDRE, EachSaveCheckNamesItsLine)
{
    // One cell to spoil, by zero-based row, and the exact message expected; the messages count
    // rows from 1.
    struct Caso {
        std::size_t linha;
        TGradeDRE::Coluna coluna;
        std::string valor;
        const char* mensagem;
    } casos[] = {
        {1, TGradeDRE::cDescricao, "  ", "Informe a descricao da linha 2 da DRE."},
        {0, TGradeDRE::cOrdem, "x", "Informe uma ordem maior que zero na linha 1 da DRE."},
        {2, TGradeDRE::cOrdem, "1", "A ordem 1 esta repetida nas linhas 1 e 3 da DRE."},
        {0, TGradeDRE::cOrigem, "Estoque", "Origem invalida na linha 1. Use Produto, PlanoContas ou Composicao."},
        {1, TGradeDRE::cModoProduto, "Selecionados", "Informe os produtos vinculados na linha 2."},
        {2, TGradeDRE::cComposicao, "", "Informe as linhas que compoem a linha 3."},
        {2, TGradeDRE::cComposicao, "1:+,9:-",
         "A linha componente 9 nao foi localizada na linha 3. Informe a ordem de uma linha existente."},
        {2, TGradeDRE::cComposicao, "3:+", "A linha 3 nao pode compor a si mesma."},
        {2, TGradeDRE::cComposicao, "1:*", "Operacao invalida na composicao da linha 3. Use + ou -."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensagem);
        TGradeDRE g;
        g.Carregar(documento());
        // The untouched document must build, so the message that follows can only come from the
        // one cell changed.
        EXPECT_EQ(erroAoMontar(g), "");
        g.Linhas[c.linha][c.coluna] = c.valor;
        EXPECT_EQ(erroAoMontar(g), c.mensagem);
    }
}

TEST(GradeDRE, PanelEnablingAndApplying)
{
    TGradeDRE g;
    TGradeDRE::TLinha l = g.LinhaPadrao();
    auto h = TGradeDRE::AtualizarCamposLinha(l, true);
    EXPECT_TRUE(h.Origem && h.Natureza && h.Detalhes && h.Vinculos);
    // The default row is a "PlanoContas" detail, which takes links but has no product mode and no
    // composition.
    EXPECT_FALSE(h.ModoProduto || h.Composicao);
    // Lower case on purpose: cell values are compared without regard to case.
    l[TGradeDRE::cTipo] = "total";
    h = TGradeDRE::AtualizarCamposLinha(l, false);
    EXPECT_EQ(l[TGradeDRE::cOrigem], "PlanoContas");   // only the user's change forces the origin
    h = TGradeDRE::AtualizarCamposLinha(l, true);
    EXPECT_EQ(l[TGradeDRE::cOrigem], "Composicao");
    EXPECT_FALSE(h.Origem || h.Natureza || h.Vinculos);
    EXPECT_TRUE(h.Composicao);

    // A "Produto"/"Todos" line drops its links when applied.
    TGradeDRE::TLinha painel = g.LinhaPadrao(), linha = g.LinhaPadrao();
    painel[TGradeDRE::cOrigem] = "Produto";
    painel[TGradeDRE::cVinculos] = "5,6";
    // AplicarLinha normalises its own copy of the panel, so the panel still holds "5,6" for the
    // second call, where "Selecionados" lets the links through.
    TGradeDRE::AplicarLinha(painel, linha);
    EXPECT_EQ(linha[TGradeDRE::cVinculos], "");
    painel[TGradeDRE::cModoProduto] = "Selecionados";
    TGradeDRE::AplicarLinha(painel, linha);
    EXPECT_EQ(linha[TGradeDRE::cVinculos], "5,6");
}

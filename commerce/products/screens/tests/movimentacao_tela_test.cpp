// The product movement view against the stand-in: empty pages, cards and totals, rows without a
// reference counted but not shown, a failing read ending the chain, a second product clearing.
#include "fixture_produtos.h"

#include <QTest>

#include "uFrmMovimentacaoProduto.h"
#include "limite_espera.h"

namespace {

class MovimentacaoTest : public ProdutosTest {
protected:
    // A sale (kind C, model IT) of `quantidade` units of the product.
    void Venda(std::int64_t produto, double quantidade, std::int64_t registro)
    {
        ProdutosTest::Inserir("registro", {{"parcela_Ref", registro}, {"tipoRegistro", "C"}, {"modeloRegistro", "IT"},
                                           {"empresa_Razao", "Cliente"}, {"status", "Ativo"}});
        ProdutosTest::Inserir("registro_item", {{"registro_Ref", registro}, {"produto_Ref", produto}, {"quantidade", quantidade},
                                                {"valorUnitario", 2.5}, {"valorTotal", 2.5 * quantidade}});
    }
    void Abrir(TfrmMovimentacaoProduto& f, std::int64_t produto)
    {
        f.Open(std::to_string(produto), false);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !f.Lendo(); }, qv::teste::kLimiteEsperaMs));
    }
};

} // namespace

TEST_F(MovimentacaoTest, CartoesTotaisEFimDaCadeia)
{
    const auto cafe = Produto("CAFE", 10), cha = Produto("CHA", 5);
    Venda(cafe, 2, 901);
    Venda(cafe, 3, 902);
    ProdutosTest::Inserir("AjusteEstoque", {{"produto_Ref", cafe}, {"estoqueAjuste", -1.5}, {"estoque", 4}, {"estoqueNovo", 2.5},
                                            {"descricaoAjuste", "Contagem"}});
    TfrmMovimentacaoProduto f;
    Abrir(f, cafe);
    EXPECT_EQ(f.Listas[TfrmMovimentacaoProduto::Vendas]->count(), 2);
    EXPECT_EQ(f.Totais[TfrmMovimentacaoProduto::Vendas]->text(), "5");
    EXPECT_EQ(f.Listas[TfrmMovimentacaoProduto::Compras]->count(), 0);
    EXPECT_EQ(f.Totais[TfrmMovimentacaoProduto::Compras]->text(), "0");
    EXPECT_EQ(f.Listas[TfrmMovimentacaoProduto::AjusteEstoque]->count(), 1);
    EXPECT_EQ(f.Totais[TfrmMovimentacaoProduto::AjusteEstoque]->text(), "-1.5");

    // A second product without movements clears every card.
    Abrir(f, cha);
    for (QListWidget* l : f.Listas) EXPECT_EQ(l->count(), 0);

    // Rows without a reference count in the total without a card.
    Responder("ProdutoUltimasVendas", R"([{"referencia":0,"quantidade":4},{"referencia":7,"quantidade":1}])");
    Abrir(f, cafe);
    EXPECT_EQ(f.Listas[TfrmMovimentacaoProduto::Vendas]->count(), 1);
    EXPECT_EQ(f.Totais[TfrmMovimentacaoProduto::Vendas]->text(), "5");

    // A failing purchases read ends the chain: the pages after it stay empty.
    qv::server::Fault falha;
    falha.kind = qv::server::Fault::Kind::Status500;
    falha.method = "GET";
    falha.pathContains = "ProdutoUltimasCompras";
    servidor_->injectFault(falha);
    Abrir(f, cafe);
    EXPECT_EQ(f.Listas[TfrmMovimentacaoProduto::Vendas]->count(), 2);
    EXPECT_EQ(f.Listas[TfrmMovimentacaoProduto::AjusteEstoque]->count(), 0);
    EXPECT_TRUE(f.lblAguarde->isHidden());
    EXPECT_EQ(f.tbcMovimentacao->graphicsEffect(), nullptr);
}

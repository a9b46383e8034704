// The day's product gets its opening stock: "Produtos" → the product picked → "Ajuste de Estoque"
// (the adjustments' history, its own window) → "Inserir" (the adjustment screen, its own window) →
// the counted stock typed on the product's row → "Ok".
#include "uDiaDaLoja.h"

#include "uFrmProdutoAjusteEstoque.h"
#include "uFrmProdutoAjusteEstoqueHistorico.h"

namespace {

// What the list shows under the heading `cabecalho` on the row whose values hold `texto`: the
// heading stands over its column's values (the same left edge, on the same line of the row).
QString ValorNaColuna(TfrmGridPadrao* tela, const QString& texto, const QString& cabecalho)
{
    TListViewPadrao* l = tela->lvwListagem;
    const int margem = l->frameWidth() + 2;
    const TObjetoItem* coluna = nullptr;
    for (QLabel* c : tela->pnlGridCabecalho->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (c->isHidden() || c->text() != cabecalho) continue;
        for (const TObjetoItem& ob : l->Aparencia())
            if (ob.Visivel && ob.X + margem == c->x() && (ob.Y > 0) == (c->y() >= 28)) coluna = &ob;
    }
    if (!coluna) return QStringLiteral("(sem a coluna)");
    for (int i = 0; i < l->count(); ++i) {
        QString todos = l->item(i)->text();
        for (const QVariant& v : l->item(i)->data(TListViewPadrao::PapelValores).toMap()) todos += v.toString() + u' ';
        if (todos.contains(texto, Qt::CaseInsensitive)) return TListViewPadrao::ValorItem(l->item(i), coluna->Nome);
    }
    return QStringLiteral("(sem a linha)");
}

} // namespace

// The shop's opening stock of the day's product: 100 units in its main location.
void DiaDaLoja::EstoqueDoProduto()
{
    SCOPED_TRACE("Ajuste de Estoque");
    auto* produto = AbrirMenu<TfrmProduto>("btnMenuProdutos");
    ASSERT_NE(produto, nullptr);
    ASSERT_TRUE(EsperarAte([&] { return produto->btnBuscar->isEnabled() && !TLoading::Mostrado(); }, kLimite));
    Clicar(produto->lblBtnBuscar);
    ASSERT_TRUE(EsperarAte([&] { return produto->btnBuscar->isEnabled() && !TLoading::Mostrado(); }, kLimite));
    ASSERT_NO_FATAL_FAILURE(ClicarLinha(produto->lvwListagem, QStringLiteral("CAFE TORRADO 500G")));
    const auto produtos = Linhas("produto");
    ASSERT_EQ(produtos.size(), 1u);
    const std::int64_t ref = produtos[0].at("referencia").get<std::int64_t>();

    ASSERT_TRUE(NaJanelaLista<TfrmAjusteEstoqueHistorico>(
        [&] { Clicar(produto->BotoesLaterais.at("btnAjusteEstoque").lbl); },
        [&](TfrmAjusteEstoqueHistorico* historico) {
            ASSERT_TRUE(NaJanelaLista<TfrmProdutoAjusteEstoque>(
                [&] { Clicar(historico->lblbtnInserir); },
                [&](TfrmProdutoAjusteEstoque* ajuste) {
                    EXPECT_TRUE(ajuste->lblEstoqueAjuste->text().contains(QStringLiteral("1 - Principal")) ||
                                ajuste->cbxEstoqueAjuste->currentText().contains(QStringLiteral("1 - Principal")))
                        << ajuste->lblEstoqueAjuste->text().toStdString() << " / "
                        << ajuste->cbxEstoqueAjuste->currentText().toStdString();
                    DigitarTab(ajuste->edtDescricaoAjuste, "Estoque inicial");
                    ASSERT_NO_FATAL_FAILURE(ClicarLinha(ajuste->lvwListagem, QStringLiteral("CAFE TORRADO 500G")));
                    EXPECT_EQ(ajuste->edtReferencia->text(), QString::number(ref));
                    Digitar(ajuste->edtEstoqueNovo, "100");
                    QTest::keyClick(ajuste->edtEstoqueNovo, Qt::Key_Return);
                    QApplication::processEvents();
                    EXPECT_EQ(ajuste->Pendentes.Linhas().size(), 1u) << mensagens();
                    Clicar(ajuste->lblbtnOk);
                    EXPECT_TRUE(EsperarAte([&] { return !ajuste->isVisible() && !TLoading::Mostrado(); }, kLimite)) << mensagens();
                })) << mensagens();
        })) << mensagens();
    EXPECT_EQ(mensagens(), "");

    // On the server: the balance of location 1 is the product's own, the adjustment stored with its line.
    const auto depois = Linhas("produto");
    ASSERT_EQ(depois.size(), 1u);
    EXPECT_EQ(Numero(depois[0], "estoque"), 100.0) << Texto(depois[0], "estoque") << mensagens();
    const auto cabecalhos = Linhas("AjusteEstoquePrincipal");
    ASSERT_EQ(cabecalhos.size(), 1u) << mensagens();
    EXPECT_EQ(Texto(cabecalhos[0], "descricao"), "Estoque inicial");
    const auto linhas = Linhas("AjusteEstoque");
    ASSERT_EQ(linhas.size(), 1u) << mensagens();
    EXPECT_EQ(Texto(linhas[0], "produto_Ref"), std::to_string(ref));
    EXPECT_EQ(Texto(linhas[0], "estoque_Ref"), "1");
    EXPECT_EQ(Numero(linhas[0], "estoqueNovo"), 100.0) << linhas[0].dump();
    EXPECT_EQ(Numero(linhas[0], "estoqueAjuste"), 100.0) << linhas[0].dump();
    EXPECT_EQ(Texto(linhas[0], "ajusteEstoquePrincipal_Ref"), Texto(cabecalhos[0], "referencia"));

    // A new "Buscar" on the product list shows the new balance.
    Ativar(frmPrincipal);
    Clicar(produto->lblBtnBuscar);
    ASSERT_TRUE(EsperarAte([&] { return produto->btnBuscar->isEnabled() && !TLoading::Mostrado(); }, kLimite));
    ASSERT_TRUE(EsperarAte([&] { return produto->lvwListagem->count() > 0; }, kLimite));
    EXPECT_EQ(ValorNaColuna(produto, QStringLiteral("CAFE TORRADO 500G"), QStringLiteral("Estoque")), QStringLiteral("100"));
}

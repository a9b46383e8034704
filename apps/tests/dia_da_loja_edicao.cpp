// The day's last step, in the editions whose menu shows them: a sale at the counter checkout
// ("Venda Varejo") and a quote ("Orçamentos") made into a sale record. In an edition whose menu
// hides both, the step only sees that they are hidden.
#include "uDiaDaLoja.h"

#include <QListWidget>

#include <set>

#include "currency.h"
#include "uConfigG.h"
#include "uComponentes.h"
#include "uFrmDocumentoCompleto.h"
#include "uFrmRegistroComplemento.h"
#include "uFrmRegistroParcelaConsulta.h"
#include "uFrmVenda.h"


void DiaDaLoja::VendaVarejoEOrcamento()
{
    // What the menu offers in this edition: both entries or neither.
    QFrame* venda = frmPrincipal->Item(QStringLiteral("btnVendaVarejo"));
    QFrame* orcamentos = frmPrincipal->Item(QStringLiteral("btnMenuOrcamentos"));
    ASSERT_NE(venda, nullptr);
    ASSERT_NE(orcamentos, nullptr);
    const bool mostra = !venda->isHidden();
    EXPECT_EQ(mostra, EdicaoSistema() != "QV") << EdicaoSistema();
    EXPECT_EQ(!orcamentos->isHidden(), mostra);
    if (!mostra) return;

    // An amount of a stored row, exact to the cent; the references of a table's rows (to tell the
    // new ones from those already there).
    const auto valor = [](const nlohmann::json& linha, const char* campo) {
        const std::string texto = Texto(linha, campo);
        return texto.empty() ? Currency() : Currency::parse(texto);
    };
    const auto referencias = [](const std::vector<nlohmann::json>& linhas) {
        std::set<std::string> r;
        for (const auto& l : linhas) r.insert(Texto(l, "referencia"));
        return r;
    };
    // The sale records saved since `antes`, and the items of one of them.
    const auto novosRegistros = [&](const std::set<std::string>& antes) {
        std::vector<nlohmann::json> r;
        for (const auto& l : Linhas("registro"))
            if (!antes.count(Texto(l, "referencia"))) r.push_back(l);
        return r;
    };
    const auto itensDe = [&](const nlohmann::json& registro) {
        std::vector<nlohmann::json> r;
        for (const auto& i : Linhas("registro_item"))
            if (Texto(i, "registro_Ref") == Texto(registro, "parcela_Ref")) r.push_back(i);
        return r;
    };
    std::string cliente;
    for (const auto& e : Linhas("empresa"))
        if (Texto(e, "razaoSocial") == "MARIA DA SILVA") cliente = Texto(e, "referencia");
    ASSERT_FALSE(cliente.empty());

    const auto produtos = Linhas("produto");
    ASSERT_EQ(produtos.size(), 1u);
    const std::string produto = Texto(produtos[0], "referencia");
    const Currency preco = Currency::parse("27.90");

    // 8. "Venda Varejo": the product's bar code typed and ENTER, "F Finalizar", the shop's only
    //    payment form, ENTER; the print question answered "Não Imprimir (ESC)".
    {
        SCOPED_TRACE("Venda Varejo");
        const std::set<std::string> antes = referencias(Linhas("registro"));
        const std::size_t notasAntes = Linhas("notafiscal").size();
        auto* pdv = AbrirMenu<TfrmVenda>("btnVendaVarejo");
        ASSERT_NE(pdv, nullptr);
        ASSERT_TRUE(EsperarAte([&] { return !pdv->frmRegistroProduto->fProdutoConsulta->Carregando() && !TLoading::Mostrado(); }, kLimite));
        // At 1280x720 both key rows show inside the window, "F Finalizar" among them.
        for (int tecla : {Qt::Key_F3, Qt::Key_F9, Qt::Key_F10, Qt::Key_F11, Qt::Key_F}) {
            TLabelClicavel* t = pdv->Teclas.at(tecla);
            const QRect r(t->mapTo(frmPrincipal, QPoint(0, 0)), t->size());
            EXPECT_TRUE(t->isVisible()) << t->text().toStdString();
            EXPECT_LE(r.bottom(), frmPrincipal->height() - 1) << t->text().toStdString();
            EXPECT_GE(r.top(), 0) << t->text().toStdString();
            // and whole: no scroll area or panel of the window cuts it off
            EXPECT_EQ(t->visibleRegion().boundingRect(), t->rect()) << t->text().toStdString();
        }
        Digitar(pdv->edtVendaEdit, QStringLiteral("7896006716112"));
        QTest::keyClick(pdv->edtVendaEdit, Qt::Key_Return);
        ASSERT_TRUE(EsperarAte([&] { return pdv->lblTotal->text() == QStringLiteral("27,90"); }, kLimite))
            << pdv->lblTotal->text().toStdString() << " " << mensagens();
        EXPECT_NE(pdv->TextoRecibo().find("CAFE TORRADO 500G"), std::string::npos) << pdv->TextoRecibo();
        EXPECT_EQ(mensagens(), "");

        Clicar(pdv->Teclas.at(Qt::Key_F));
        ASSERT_EQ(pdv->PainelAtual(), pdv->lytFinalizador) << mensagens();
        QListWidget* formas = pdv->frmRegistroParcelaConsulta->ltbParcela;
        ASSERT_TRUE(EsperarAte([&] { return formas->hasFocus(); }, kLimite));
        int boleto = -1;
        for (int i = 0; i < formas->count(); ++i)
            if (auto* l = qobject_cast<QLabel*>(formas->itemWidget(formas->item(i))); l && l->text() == QStringLiteral("Boleto"))
                boleto = i;
        ASSERT_GE(boleto, 0) << formas->count();
        QTest::keyClick(formas, Qt::Key_Home);
        for (int i = 0; i < boleto; ++i) QTest::keyClick(formas, Qt::Key_Down);
        // the shop's form says it is paid in cash (NF-e means 01): the drawer is opened for it
        ASSERT_NO_FATAL_FAILURE(PagarNoBalcao(formas));
        gravador->Limpar();
        ASSERT_TRUE(EsperarAte([&] { return pdv->PainelAtual() == pdv->rtgImprimirDANFE && !TLoading::Mostrado(); }, kLimite))
            << pdv->TextoRecibo() << " " << mensagens();
        EXPECT_NE(pdv->TextoRecibo().find("PRÓXIMO POR FAVOR"), std::string::npos) << pdv->TextoRecibo();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_TRUE(EsperarAte([&] { return pdv->PainelAtual() == pdv->tabVenda; }, kLimite));
        EXPECT_EQ(mensagens(), "");
        EXPECT_EQ(terminos, 0);   // ESC answered the question; it did not close the program

        // On the server: one sale record ("C", "IT") of the one payment, its item at the price.
        const auto novas = novosRegistros(antes);
        ASSERT_EQ(novas.size(), 1u) << mensagens();
        EXPECT_EQ(Texto(novas[0], "tipoRegistro"), "C");
        EXPECT_EQ(Texto(novas[0], "modeloRegistro"), "IT");
        EXPECT_EQ(Texto(novas[0], "tipoDocumento_Desc"), "Boleto");
        EXPECT_EQ(valor(novas[0], "valorTotal"), preco);
        EXPECT_EQ(Texto(novas[0], "referencia"), std::to_string(pdv->UltimaReferenciaGerada));
        const auto itens = itensDe(novas[0]);
        ASSERT_EQ(itens.size(), 1u) << mensagens();
        EXPECT_EQ(Texto(itens[0], "produto_Ref"), produto);
        EXPECT_EQ(valor(itens[0], "quantidade"), Currency(1));
        EXPECT_EQ(valor(itens[0], "valorTotal"), preco);
        // The counter checkout saves the sale record only: no setting of this program has it
        // issue a fiscal document, so none is made for the sale.
        EXPECT_EQ(Linhas("notafiscal").size(), notasAntes);
    }

    // 9. "Orçamentos" → "Inserir": the customer, "Avançar", the product with quantity 2,
    //    "Avançar" twice, the payment form, "Gravar".
    std::string orcamento;
    const Currency total = preco + preco;
    {
        SCOPED_TRACE("Orçamentos");
        auto* tela = AbrirMenu<TfrmOrcamentoCompleto>("btnMenuOrcamentos");
        ASSERT_NE(tela, nullptr);
        ASSERT_TRUE(EsperarAte([&] { return tela->btnBuscar->isEnabled(); }, kLimite));
        Inserir(tela);
        ASSERT_EQ(tela->tbcDados->currentWidget(), tela->tbiEmpresa);
        ClicarLinha(tela->fEmpresa->lvwListagem, QStringLiteral("MARIA DA SILVA"));
        Clicar(tela->lblLateralAvancar);
        ASSERT_EQ(tela->tbcDados->currentWidget(), tela->tbiProduto) << mensagens();
        auto* itens = tela->fProduto.data();
        ASSERT_TRUE(EsperarAte([&] { return !itens->fProdutoConsulta->Carregando() && !TLoading::Mostrado(); }, kLimite));
        Digitar(itens->edtProduto, QStringLiteral("7896006716112"));
        Tab();
        ASSERT_TRUE(EsperarAte([&] { return itens->edtQuantidade->hasFocus(); }, kLimite)) << mensagens();
        EXPECT_EQ(mensagens(), "");
        Digitar(itens->edtQuantidade, QStringLiteral("2"));
        QTest::keyClick(itens->edtQuantidade, Qt::Key_Return);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        if (itens->edtDescontoItem->hasFocus()) QTest::keyClick(itens->edtDescontoItem, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(tela->lblTotal->text(), QStringLiteral("55,80")) << mensagens();
        Clicar(tela->lblLateralAvancar);
        ASSERT_EQ(tela->tbcDados->currentWidget(), tela->tbiComplemento) << mensagens();
        Clicar(tela->lblLateralAvancar);
        ASSERT_EQ(tela->tbcDados->currentWidget(), tela->tbiParcela) << mensagens();
        Escolher(tela->fParcela->cbxTipoDocumento_Desc, QStringLiteral("Boleto"));
        Gravar(tela);
        // The save's confirmation is all the user was shown.
        EXPECT_EQ(mensagens(), "Deseja realmente incluir um novo registro? | ");
        const auto linhas = Linhas("Orcamento");
        ASSERT_EQ(linhas.size(), 1u) << mensagens();
        orcamento = Texto(linhas[0], "parcela_Ref");
        EXPECT_EQ(valor(linhas[0], "valorTotal"), total);
        EXPECT_EQ(Texto(linhas[0], "empresa_Ref"), cliente);
        EXPECT_NE(Texto(linhas[0], "executado"), "Sim");
        const auto itensOrcamento = Linhas("Orcamento_item");
        ASSERT_EQ(itensOrcamento.size(), 1u);
        EXPECT_EQ(valor(itensOrcamento[0], "quantidade"), Currency(2));
        EXPECT_EQ(valor(itensOrcamento[0], "valorTotal"), total);
    }

    // 10. "Registros" → "Inserir" → "Importar Orçamento": the quote picked on its list, "Ok";
    //     the new sale holds its customer, items and payment; "Gravar" executes the quote.
    {
        SCOPED_TRACE("Importar Orçamento");
        const std::set<std::string> antes = referencias(Linhas("registro"));
        auto* registros = AbrirMenu<TfrmRegistroCompleto>("btnMenuRegistros");
        ASSERT_NE(registros, nullptr);
        ASSERT_TRUE(EsperarAte([&] { return registros->btnBuscar->isEnabled(); }, kLimite));
        Clicar(registros->lblbtnInserir);
        TLabelClicavel* importar = nullptr;
        ASSERT_TRUE(EsperarAte([&] {
            importar = frmPrincipal->findChild<TLabelClicavel*>(QStringLiteral("lblrtgImportarOrcamento"));
            return importar && importar->isVisible();
        }, kLimite)) << mensagens();
        // The picker is a window of its own that waits until it is closed: it is worked while open.
        ASSERT_TRUE(NaJanela<TfrmOrcamentoCompleto>(
            [&] { Clicar(importar); },
            [&](TfrmOrcamentoCompleto* lista) {
                ClicarLinha(lista->lvwListagem, QStringLiteral("MARIA DA SILVA"));
                Clicar(lista->lblbtnOk);
            },
            {.achar =
                 [] {
                     TfrmOrcamentoCompleto* lista = nullptr;
                     for (QWidget* w : QApplication::topLevelWidgets())
                         if (auto* t = qobject_cast<TfrmOrcamentoCompleto*>(w); t && t->isVisible() && t->btnRetorna->isVisible())
                             lista = t;
                     return lista;
                 },
             .pronta = [](TfrmOrcamentoCompleto* l) { return l->lvwListagem->count() > 0 && !TLoading::Mostrado(); },
             .lacoProprio = false}))
            << mensagens();
        ASSERT_TRUE(EsperarAte([&] {
            return registros->isEmInsersao && !TLoading::Mostrado() && registros->lblTotal->text() == QStringLiteral("55,80");
        }, kLimite)) << registros->lblTotal->text().toStdString() << " " << mensagens();
        ASSERT_EQ(registros->FOrcamentoRef, std::stoi(orcamento));
        Gravar(registros);
        EXPECT_EQ(mensagens(), "Deseja realmente incluir um novo registro? | ");

        const auto novas = novosRegistros(antes);
        ASSERT_EQ(novas.size(), 1u) << mensagens();
        EXPECT_EQ(Texto(novas[0], "tipoRegistro"), "C");
        EXPECT_EQ(Texto(novas[0], "modeloRegistro"), "IT");
        EXPECT_EQ(valor(novas[0], "valorTotal"), total);
        EXPECT_EQ(Texto(novas[0], "empresa_Ref"), cliente);
        const auto itens = itensDe(novas[0]);
        ASSERT_EQ(itens.size(), 1u) << mensagens();
        EXPECT_EQ(Texto(itens[0], "produto_Ref"), produto);
        EXPECT_EQ(valor(itens[0], "quantidade"), Currency(2));
        EXPECT_EQ(valor(itens[0], "valorTotal"), total);
        const auto linhas = Linhas("Orcamento");
        ASSERT_EQ(linhas.size(), 1u);
        EXPECT_EQ(Texto(linhas[0], "executado"), "Sim") << mensagens();
    }
}

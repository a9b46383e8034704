// A shop's second day, done as its user does it on the registrations of its first one: a product
// with a real NCM found by words, the counter sale whose receipt comes out on a machine without a
// printer, a static PIX payment form, the cash closing printed.
#include "uDiaDaLoja.h"

#include <QListWidget>

#include "currency.h"
#include "uDmGerarRelatorio.h"
#include "uFrmFechamentoCaixa.h"
#include "uFrmGridPadrao.h"
#include "uFrmConsultaFiscal.h"
#include "uFrmRegistroParcelaConsulta.h"
#include "uFrmVenda.h"
#include "uImpressaoVenda.h"

TEST_F(DiaDaLoja, SegundoDia)
{
    ASSERT_NO_FATAL_FAILURE(Iniciar());
    // The files the printouts open (a PDF when no printer takes them), as the user would see them.
    TDmGerarRelatorio::DefinirAbrirArquivo([this](const std::string& a) { abertos.push_back(a); });
    ASSERT_NO_FATAL_FAILURE(CadastrosDaLoja());
    ASSERT_NO_FATAL_FAILURE(ProdutoComNcmPorPalavras());
    ASSERT_NO_FATAL_FAILURE(VendaVarejoComRecibo());
    ASSERT_NO_FATAL_FAILURE(FormaPixSemCartao());
    TDmGerarRelatorio::DefinirAbrirArquivo(nullptr);
}

// "Produtos" → "Inserir": the T-shirt's NCM picked in the "NCM..." list by words of its
// description (the official table's, joined from the levels above the code).
void DiaDaLoja::ProdutoComNcmPorPalavras()
{
    SCOPED_TRACE("Produto com NCM pelo seletor");
    auto* produto = AbrirMenu<TfrmProduto>("btnMenuProdutos");
    ASSERT_NE(produto, nullptr);
    ASSERT_TRUE(EsperarAte([&] { return produto->btnBuscar->isEnabled(); }, kLimite));
    Inserir(produto);
    DigitarTab(produto->edtDescricao, "CAMISETA ALGODAO BRANCA M");
    DigitarTab(produto->edtUnidade, "UN");
    DigitarTab(produto->edtCodigoBarras, "7891234567895");
    DigitarTab(produto->edtCusto, "15,00");
    DigitarTab(produto->edtVenda, "24,95");
    MostrarAbasDe(produto->edtNcm);
    std::string listada, falha;
    const bool escolheu = NaJanela<TfrmNcm>([&] { Clicar(produto->btnTributarioNcm.lbl); }, [&](TfrmNcm* ncm) {
        Escolher(ncm->cbxCampoPesquisa, QStringLiteral("Descricao"));
        QLineEdit* busca = nullptr;
        ASSERT_TRUE(EsperarAte([&] { return (busca = ncm->findChild<QLineEdit*>(QStringLiteral("edtLocalizar"))) && busca->isVisible(); }, kLimite));
        Digitar(busca, QStringLiteral("malha camisetas"));
        QTest::keyClick(busca, Qt::Key_Return);
        ASSERT_TRUE(EsperarAte([&] { return ncm->btnBuscar->isEnabled() && !ncm->PesquisaPendente && !TLoading::Mostrado() && ncm->lvwListagem->count() > 0; }, kLimite))
            << mensagens();
        // every row found holds the words typed; the T-shirts of cotton among them
        for (int i = 0; i < ncm->lvwListagem->count(); ++i) {
            QListWidgetItem* it = ncm->lvwListagem->item(i);
            QString valores = it->text();
            for (const QVariant& v : it->data(TListViewPadrao::PapelValores).toMap()) valores += v.toString() + u' ';
            if (!valores.contains(QStringLiteral("malha"), Qt::CaseInsensitive)) falha += valores.toStdString() + "\n";
            if (valores.contains(QStringLiteral("61091000"))) listada = valores.toStdString();
        }
        ClicarLinha(ncm->lvwListagem, QStringLiteral("61091000"));
        Clicar(ncm->lblbtnOk);
    }, {.pronta = [](TfrmNcm* t) { return t->btnBuscar->isEnabled() && !TLoading::Mostrado(); }, .lacoProprio = false});
    ASSERT_TRUE(escolheu) << mensagens();
    EXPECT_TRUE(falha.empty()) << falha;
    EXPECT_NE(listada.find("De algodão"), std::string::npos) << listada;
    EXPECT_EQ(produto->edtNcm->text(), QStringLiteral("61091000")) << mensagens();
    Escolher(produto->cbxTributacao, "Revenda");
    Gravar(produto);
    bool achou = false;
    for (const auto& p : Linhas("produto")) {
        if (Texto(p, "descricao") != "CAMISETA ALGODAO BRANCA M") continue;
        achou = true;
        EXPECT_EQ(Texto(p, "ncm"), "61091000");
        EXPECT_EQ(Currency::parse(Texto(p, "venda")), Currency::parse("24.95"));
    }
    EXPECT_TRUE(achou) << mensagens();
}

// "Venda Varejo": the T-shirt's bar code, "F Finalizar", the payment form, ENTER, and the print
// question answered "Imprimir (ENTER)": with no printer here the receipt comes out as a PDF.
void DiaDaLoja::VendaVarejoComRecibo()
{
    QFrame* venda = frmPrincipal->Item(QStringLiteral("btnVendaVarejo"));
    ASSERT_NE(venda, nullptr);
    if (venda->isHidden()) return;   // an edition without the counter checkout
    SCOPED_TRACE("Venda Varejo com recibo");
    auto* pdv = AbrirMenu<TfrmVenda>("btnVendaVarejo");
    ASSERT_NE(pdv, nullptr);
    ASSERT_TRUE(EsperarAte([&] { return !pdv->frmRegistroProduto->fProdutoConsulta->Carregando() && !TLoading::Mostrado(); }, kLimite));
    // the server's printout is polled at once (the shop's wait between polls is no part of this day)
    pdv->Impressao->IntervaloInicial = 0;
    pdv->Impressao->IntervaloEspera = 20;
    Digitar(pdv->edtVendaEdit, QStringLiteral("7891234567895"));
    QTest::keyClick(pdv->edtVendaEdit, Qt::Key_Return);
    ASSERT_TRUE(EsperarAte([&] { return pdv->lblTotal->text() == QStringLiteral("24,95"); }, kLimite))
        << pdv->lblTotal->text().toStdString() << " " << mensagens();
    Clicar(pdv->Teclas.at(Qt::Key_F));
    QListWidget* formas = pdv->frmRegistroParcelaConsulta->ltbParcela;
    ASSERT_TRUE(EsperarAte([&] { return formas->hasFocus(); }, kLimite));
    QTest::keyClick(formas, Qt::Key_Home);
    QTest::keyClick(formas, Qt::Key_Return);
    ASSERT_TRUE(EsperarAte([&] { return pdv->PainelAtual() == pdv->rtgImprimirDANFE && !TLoading::Mostrado(); }, kLimite))
        << pdv->TextoRecibo() << " " << mensagens();
    const std::int32_t referencia = pdv->UltimaReferenciaGerada;
    abertos.clear();
    gravador->Limpar();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(EsperarAte([&] { return !abertos.empty() && !pdv->Impressao->isGerandoRelatorio; }, kLimite)) << mensagens();
    EXPECT_EQ(pdv->PainelAtual(), pdv->tabVenda);
    EXPECT_EQ(mensagens().find("Nenhum arquivo configurado"), std::string::npos) << mensagens();
    ASSERT_EQ(abertos.size(), 1u) << mensagens();
    EXPECT_EQ(std::filesystem::path(abertos[0]).extension(), ".pdf");
    const std::string texto = TextoDoPdf(abertos[0]);
    EXPECT_NE(texto.find("CAMISETA ALGODAO BRANCA M"), std::string::npos) << texto;
    EXPECT_NE(texto.find("24,95"), std::string::npos) << texto;
    const auto gravada = servidor->records().get(demo.companyRef, *qv::server::findTable("registro"), referencia);
    ASSERT_TRUE(gravada.has_value()) << referencia;
    EXPECT_EQ(Currency::parse(Texto(*gravada, "valorTotal")), Currency::parse("24.95"));
}

// "Configurações" → "Formas de Pagamento": a static PIX ("20") saved with no card data.
void DiaDaLoja::FormaPixSemCartao()
{
    SCOPED_TRACE("Forma PIX estático");
    NaConfiguracao<TfrmTipoDocumento>("btnTipoDocumento", [&](TfrmTipoDocumento* forma) {
        Inserir(forma);
        DigitarTab(forma->edtDescricao, "PIX Loja");
        Escolher(forma->cbxCreditoDebito, QStringLiteral("Crédito"));
        Escolher(forma->cbxformaPgtoNFe, QStringLiteral("20"));
        EXPECT_FALSE(forma->gbxCartao->isEnabled());
        Gravar(forma);
    });
    EXPECT_EQ(mensagens().find("obrigatório"), std::string::npos) << mensagens();
    bool achou = false;
    for (const auto& f : Linhas("TipoDocumento")) {
        if (Texto(f, "descricao") != "PIX Loja") continue;
        achou = true;
        EXPECT_EQ(Texto(f, "forma_Pgto_NFe"), "20");
        EXPECT_EQ(Texto(f, "tipo_Integracao_Cartao"), "");
        EXPECT_EQ(Texto(f, "cnpj_Credenciadora"), "");
    }
    EXPECT_TRUE(achou) << mensagens();
}

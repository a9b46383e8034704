// A shop's second day, done as its user does it on the registrations of its first one: a product
// with a real NCM found by words, its purchase from a supplier in another state imported from the
// supplier's NF-e, the counter sale whose receipt comes out on a machine without a
// printer, a static PIX payment form, the cash closing printed.
#include "uDiaDaLoja.h"

#include <QDialog>
#include <QFileDialog>
#include <QListWidget>
#include <QRadioButton>

#include <algorithm>
#include <set>
#include <sstream>

#include "currency.h"
#include "number_format.h"
#include "uComandosLiquidacao.h"
#include "uDmGerarRelatorio.h"
#include "uFrmDocumentoCompleto.h"
#include "uFrmAtualizaPreco.h"
#include "uFrmAberturaCaixa.h"
#include "uFrmFechamentoCaixa.h"
#include "uFrmImportacaoXml.h"
#include "uFrmImportacaoXmlPagamentoFrame.h"
#include "uFrmPlanoContas.h"
#include "ufrmImportacaoXmlFrame.h"
#include "uFrmGridPadrao.h"
#include "uFrmConsultaFiscal.h"
#include "uFrmRegistroComplemento.h"
#include "uFrmRegistroParcelaConsulta.h"
#include "uFrmVenda.h"
#include "uFuncoesApoioSistema.h"
#include "uImpressaoVenda.h"
#include "uNotaAssinadaTeste.h"

TEST_F(DiaDaLoja, SegundoDia)
{
    ASSERT_NO_FATAL_FAILURE(Iniciar());
    // The files the printouts open (a PDF when no printer takes them), as the user would see them.
    TDmGerarRelatorio::DefinirAbrirArquivo([this](const std::string& a) { abertos.push_back(a); });
    ASSERT_NO_FATAL_FAILURE(CadastrosDaLoja());
    ASSERT_NO_FATAL_FAILURE(ProdutoComNcmPorPalavras());
    ASSERT_NO_FATAL_FAILURE(CompraPelaNotaDoFornecedor());
    ASSERT_NO_FATAL_FAILURE(NotaComParcelaDivergente());
    ASSERT_NO_FATAL_FAILURE(VendaInterestadualComDifal());
    ASSERT_NO_FATAL_FAILURE(VendaVarejoComRecibo());
    ASSERT_NO_FATAL_FAILURE(OrcamentoTermicoEmTresParcelas());
    ASSERT_NO_FATAL_FAILURE(FormaPixSemCartao());
    ASSERT_NO_FATAL_FAILURE(FechamentoDeCaixaImpresso());
    TDmGerarRelatorio::DefinirAbrirArquivo(nullptr);
}

// "Produtos" → "Inserir": the T-shirt's NCM picked in the "NCM..." list by words of its
// description (the official table's, joined from the levels above the code).
void DiaDaLoja::ProdutoComNcmPorPalavras()
{
    SCOPED_TRACE("Produto com NCM pelo seletor");
    TfrmProduto* produto = nullptr;
    ASSERT_NO_FATAL_FAILURE(NovoProduto("CAMISETA ALGODAO BRANCA M", "7891234567895", "15,00", "24,95", produto));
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

void DiaDaLoja::ImportarXmlPeloMenu(const std::string& arquivo, const std::function<void(TFrmImportacaoXml*)>& passos)
{
    // The shop installed the certificates of the ICP-Brasil authorities (here the tests' own), so
    // that a supplier's certificate is checked up to them.
    teste::InstalarAutoridadesTeste(TDocumentoImportacao::PastaAutoridades());
    auto* lista = AbrirMenu<TfrmNotaFiscalCompleto>("btnMenuNotaFiscal");
    ASSERT_NE(lista, nullptr);
    ASSERT_TRUE(EsperarAte([&] { return lista->btnBuscar->isEnabled() && !TLoading::Mostrado(); }, kLimite)) << mensagens();
    ASSERT_TRUE(NaJanela<TFrmImportacaoXml>([&] { Clicar(ComandoDaLista(lista, "Importar Xml Entrada")); }, [&](TFrmImportacaoXml* tela) {
        ASSERT_TRUE(EsperarAte([&] { return !TLoading::Mostrado(); }, kLimite));
        ASSERT_TRUE(NaJanela<QFileDialog>([&] { Clicar(tela->btnImportar.lbl); }, [&](QFileDialog* dialogo) {
            auto* nome = dialogo->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(nome, nullptr);
            Digitar(nome, QString::fromStdString(arquivo));
            QTest::keyClick(nome, Qt::Key_Return);
        })) << mensagens();
        passos(tela);
    }, {.lacoProprio = false})) << mensagens();
}

// "Nota Fiscal" → "Importar Xml Entrada": the supplier's authorised NF-e (a malharia in Rio de
// Janeiro, 10 T-shirts at 12,00, two duplicates of 60,00) picked by its name in the file
// dialog. A new shop has no entry CFOP for a purchase from another state and no account to pay
// from: the import names the CFOP its item asks for (2.102) and where to register it and the
// account, and "Gravar NF" where its payment form is made. All three registered there, the NF-e imported again: the CFOP offered, the row linked to
// the shop's T-shirt by its code, each duplicate paid by the new debit form from the new
// account, "Gravar NF". On the server: the purchase, its item's CFOP, its instalments' account,
// the T-shirt's stock up by 10.
void DiaDaLoja::CompraPelaNotaDoFornecedor()
{
    SCOPED_TRACE("Nota do fornecedor");
    // As the supplier sends it: signed and authorised.
    const std::string arquivo = teste::ArquivoNFeAutorizada(std::string(QUORVEL_RAIZ) + "/apps/tests/dados/nfe_fornecedor_rj.xml",
                                                            lugares.root() / "notas", "nfe_fornecedor_rj.xml");
    std::string camiseta;
    double estoqueAntes = 0;
    for (const auto& p : Linhas("produto"))
        if (Texto(p, "descricao") == "CAMISETA ALGODAO BRANCA M") {
            camiseta = Texto(p, "referencia");
            estoqueAntes = Numero(p, "estoque");
        }
    ASSERT_FALSE(camiseta.empty());
    // `passos` once the import's rows are shown.
    const auto importar = [&](const std::function<void(TFrmImportacaoXml*)>& passos) {
        ImportarXmlPeloMenu(arquivo, [&](TFrmImportacaoXml* tela) {
            ASSERT_TRUE(EsperarAte([&] { return tela->ListaImportacaoXmlFrame.size() == 1 && !TLoading::Mostrado(); }, kLimite))
                << mensagens();
            EXPECT_EQ(tela->edtEmpresa_Razao->text(), QStringLiteral("Malharia Carioca Ltda"));
            passos(tela);
        });
    };

    gravador->Limpar();
    QString semConta;
    ASSERT_NO_FATAL_FAILURE(importar([&](TFrmImportacaoXml* tela) {
        EXPECT_TRUE(tela->cbxCfopDescricao->isEnabled());
        EXPECT_EQ(tela->cbxCfopDescricao->count(), 0);
        ASSERT_FALSE(tela->ListaImportacaoXmlPagamentoFrame.empty());
        QComboBox* conta = tela->ListaImportacaoXmlPagamentoFrame[0].Frame->cbxPagClassificacaoConta;
        if (conta->count() == 0) semConta = conta->placeholderText();
        // "Gravar NF": the shop has no payment form of its own for paying a supplier either
        Clicar(tela->btnGravarNF.lbl);
        ASSERT_TRUE(EsperarAte([&] { return !TLoading::Mostrado(); }, kLimite));
        EXPECT_FALSE(tela->Gravado);
    }));
    EXPECT_NE(mensagens().find("Cadastre-a em Configurações, botão \"Formas de Pagamento\""), std::string::npos) << mensagens();
    EXPECT_EQ(mensagens().find("não é a empresa atual"), std::string::npos) << mensagens();
    EXPECT_NE(mensagens().find("os itens pedem 2.102"), std::string::npos) << mensagens();
    EXPECT_NE(mensagens().find("Configurações, botão \"CFOP\""), std::string::npos) << mensagens();
    // Where the account is made, when the shop has none.
    EXPECT_TRUE(semConta.isEmpty() || semConta == QStringLiteral("Configurações > Classificação de Conta")) << semConta.toStdString();

    ASSERT_NO_FATAL_FAILURE(NovoCfop("2102"));
    ASSERT_NO_FATAL_FAILURE(FormaEContaDoFornecedor());
    std::string conta;
    for (const auto& c : Linhas("planocontas"))
        if (Texto(c, "descricao") == "FORNECEDORES DE MERCADORIAS") conta = Texto(c, "referencia");
    ASSERT_FALSE(conta.empty()) << mensagens();

    gravador->Limpar();
    bool precos = false;
    ASSERT_NO_FATAL_FAILURE(importar([&](TFrmImportacaoXml* tela) {
        ASSERT_GT(tela->cbxCfopDescricao->count(), 0) << mensagens();
        EXPECT_TRUE(tela->cbxCfopDescricao->currentText().startsWith(QStringLiteral("2.102"))) << tela->cbxCfopDescricao->currentText().toStdString();
        TfrmImportacaoXmlFrame* linha = tela->ListaImportacaoXmlFrame[0].Frame;
        EXPECT_TRUE(linha->cbxCfop->currentText().startsWith(QStringLiteral("2.102"))) << linha->cbxCfop->currentText().toStdString();
        ClicarAba(tela->tabPrincipal, QStringLiteral("Itens (F3)"));
        DigitarTab(linha->edtCodigoSistema, QString::fromStdString(camiseta));
        ASSERT_TRUE(EsperarAte([&] { return linha->edtDescricaoSistema->text() == QStringLiteral("CAMISETA ALGODAO BRANCA M") && !TLoading::Mostrado(); }, kLimite))
            << mensagens();
        ClicarAba(tela->tabPrincipal, QStringLiteral("Pagamento (F4)"));
        ASSERT_EQ(tela->ListaImportacaoXmlPagamentoFrame.size(), 2u);
        for (const auto& p : tela->ListaImportacaoXmlPagamentoFrame) {
            Escolher(p.Frame->cbxPagTipoDocumento, QStringLiteral("Boleto Fornecedor"));
            Escolher(p.Frame->cbxPagClassificacaoConta, QStringLiteral("FORNECEDORES DE MERCADORIAS"));
        }
        // After the save the new costs are offered for the prices: left as they are.
        precos = NaJanela<TFrmAtualizaPreco>([&] { Clicar(tela->btnGravarNF.lbl); }, [&](TFrmAtualizaPreco* atualiza) {
            EXPECT_EQ(atualiza->Linhas.size(), 1u) << mensagens();   // the T-shirt's new cost
        }, {.lacoProprio = false});
        ASSERT_TRUE(EsperarAte([&] { return !tela->isVisible(); }, kLimite)) << mensagens();
    }));
    EXPECT_TRUE(precos) << mensagens();
    EXPECT_NE(mensagens().find("Nota Fiscal importada com sucesso"), std::string::npos) << mensagens();
    // Its duplicates add up to the note: booked without a question about them.
    EXPECT_EQ(mensagens().find("parcelas da nota precisam ser conferidas"), std::string::npos) << mensagens();

    std::string fornecedor;
    for (const auto& e : Linhas("empresa"))
        if (Texto(e, "razaoSocial") == "Malharia Carioca Ltda") fornecedor = Texto(e, "referencia");
    ASSERT_FALSE(fornecedor.empty()) << mensagens();
    std::vector<nlohmann::json> compra;
    for (const auto& r : Linhas("registro"))
        if (Texto(r, "empresa_Ref") == fornecedor) compra.push_back(r);
    ASSERT_EQ(compra.size(), 2u) << mensagens();
    for (const auto& r : compra) {
        EXPECT_EQ(Texto(r, "tipoRegistro"), "D") << r.dump();
        EXPECT_EQ(Currency::parse(Texto(r, "valor")), Currency::parse("60.00")) << r.dump();
        EXPECT_EQ(Currency::parse(Texto(r, "valorTotal")), Currency::parse("60.00")) << r.dump();   // the payable's 120,00 in two
        EXPECT_EQ(Texto(r, "planoContas_Ref"), conta) << r.dump();
    }
    std::vector<nlohmann::json> itens;
    for (const auto& i : Linhas("registro_item"))
        if (Texto(i, "produto_Ref") == camiseta) itens.push_back(i);
    ASSERT_EQ(itens.size(), 1u) << mensagens();
    EXPECT_EQ(Texto(itens[0], "operacao"), "2.102") << itens[0].dump();
    bool nota = false;
    for (const auto& n : Linhas("notafiscal")) nota = nota || Texto(n, "chave") == "NFe33261233444555000181550010000007891000007899";
    EXPECT_TRUE(nota) << mensagens();
    for (const auto& p : Linhas("produto"))
        if (Texto(p, "referencia") == camiseta) {
            EXPECT_EQ(Numero(p, "estoque"), estoqueAntes + 10) << p.dump();
        }
}

// The same supplier's next NF-e (no. 790, 120,00 of T-shirts, the row linked by the supplier's
// code) whose one duplicate says 1,00 due 18/01/2018: on loading, the payment tab with the
// note's total, the installments' sum and the difference (120,00 - 1,00 = 119,00); "Gravar NF"
// refuses it as it is; the user types 120,00 and 18/01/2027 and saves. On the server: one
// payable of 120,00 (its valorTotal too) due 18/01/2027.
void DiaDaLoja::NotaComParcelaDivergente()
{
    SCOPED_TRACE("Nota com parcela divergente");
    const std::string arquivo = teste::ArquivoNFeAutorizada(
        std::string(QUORVEL_RAIZ) + "/apps/tests/dados/nfe_fornecedor_parcela_divergente.xml", lugares.root() / "notas",
        "nfe_fornecedor_parcela_divergente.xml");
    gravador->Limpar();
    ASSERT_NO_FATAL_FAILURE(ImportarXmlPeloMenu(arquivo, [&](TFrmImportacaoXml* tela) {
        ASSERT_TRUE(EsperarAte([&] { return tela->ListaImportacaoXmlFrame.size() == 1 && !TLoading::Mostrado()
                                            && mensagens().find("precisam ser conferidas") != std::string::npos; }, kLimite))
            << mensagens();
        EXPECT_NE(mensagens().find("Total da nota: 120,00."), std::string::npos) << mensagens();
        EXPECT_NE(mensagens().find("Soma das parcelas: 1,00 (diferença de 119,00)."), std::string::npos) << mensagens();
        EXPECT_NE(mensagens().find("Parcela 1: 1,00, vencimento 18/01/2018 (antes da emissão)"), std::string::npos) << mensagens();
        EXPECT_EQ(tela->tabPrincipal->currentWidget(), tela->tabPagamento);
        ASSERT_EQ(tela->ListaImportacaoXmlPagamentoFrame.size(), 1u);
        TFrmImportacaoXmlPagamentoFrame* parcela = tela->ListaImportacaoXmlPagamentoFrame[0].Frame;
        Escolher(parcela->cbxPagTipoDocumento, QStringLiteral("Boleto Fornecedor"));
        Escolher(parcela->cbxPagClassificacaoConta, QStringLiteral("FORNECEDORES DE MERCADORIAS"));
        gravador->Limpar();
        Clicar(tela->btnGravarNF.lbl);
        ASSERT_TRUE(EsperarAte([&] { return !TLoading::Mostrado(); }, kLimite));
        EXPECT_FALSE(tela->Gravado);
        EXPECT_NE(mensagens().find("Valor total das parcelas está diferente do valor total da nota"), std::string::npos) << mensagens();
        DigitarTab(parcela->edtPagValor, QStringLiteral("120,00"));
        DigitarTab(parcela->edtPagVencimento, QStringLiteral("18/01/2027"));
        gravador->Limpar();
        // After the save the costs may be offered for the prices: left as they are.
        (void)NaJanela<TFrmAtualizaPreco>([&] { Clicar(tela->btnGravarNF.lbl); }, [](TFrmAtualizaPreco*) {}, {.lacoProprio = false});
        ASSERT_TRUE(EsperarAte([&] { return !tela->isVisible(); }, kLimite)) << mensagens();
    }));
    EXPECT_NE(mensagens().find("Nota Fiscal importada com sucesso"), std::string::npos) << mensagens();
    std::vector<nlohmann::json> parcelas;
    for (const auto& r : Linhas("registro"))
        if (Texto(r, "documento") == "790") parcelas.push_back(r);
    ASSERT_EQ(parcelas.size(), 1u) << mensagens();
    EXPECT_EQ(Currency::parse(Texto(parcelas[0], "valor")), Currency::parse("120.00")) << parcelas[0].dump();
    EXPECT_EQ(Currency::parse(Texto(parcelas[0], "valorTotal")), Currency::parse("120.00")) << parcelas[0].dump();
    EXPECT_EQ(Texto(parcelas[0], "vencimento").substr(0, 10), "2027-01-18") << parcelas[0].dump();
}

// A sale to a final consumer in Rio de Janeiro, sent to her (not made at the counter): the rule's
// item for RJ and the interstate CFOPs registered first (the sale takes 6.108, hers as a consumer), the customer by her CEP, two T-shirts
// with 10,00 of freight and 4,90 of discount in two instalments, the invoice issued. Worked by
// hand: 2 x 24,95 = 49,90 - 4,90 + 10,00 = 55,00, the base of the sharing; RJ's internal 20 %
// less the interstate 12 % of it is owed to RJ, 4,40, and its FCP 2 %, 1,10. Each instalment is
// 27,50: 24,95 of goods, 5,00 of freight, 2,45 of discount.
void DiaDaLoja::VendaInterestadualComDifal()
{
    {
        SCOPED_TRACE("Tributação para o RJ");
        NaConfiguracao<TfrmTributacao>("btnTributacao", [&](TfrmTributacao* regra) {
            ClicarLinha(regra->lvwListagem, QStringLiteral("Revenda"));
            Clicar(regra->lblbtnAlterar);
            ASSERT_TRUE(EsperarAte([&] { return regra->isEmEdicao && !TLoading::Mostrado(); }, kLimite)) << mensagens();
            Clicar(regra->lblbtnFiscalTributacao_ItemInserir);
            Escolher(regra->cbxTributacao_ItemEstado, "RJ");
            DigitarTab(regra->Entrada("edtTributacao_ItemCst_Icms"), "102");
            DigitarTab(regra->Entrada("edtTributacao_Itemcst_ICMS_Nao_Contribuinte"), "102");
            DigitarTab(regra->Entrada("edtTributacao_ItemAliquota_Icms_Interna"), "20");
            DigitarTab(regra->Entrada("edtTributacao_ItemAliquota_Fcp_Interna"), "2");
            Gravar(regra);
        });
        bool rj = false;
        for (const auto& i : Linhas("tributacao_item")) {
            if (Texto(i, "estado") != "RJ") continue;
            rj = true;
            EXPECT_EQ(Currency::parse(Texto(i, "aliquota_Icms_Interna")), Currency(20));
            EXPECT_EQ(Currency::parse(Texto(i, "aliquota_Fcp_Interna")), Currency(2));
        }
        EXPECT_TRUE(rj) << mensagens();
    }
    {
        // 6.102 for companies in other states, 6.108 for consumers there (no ICMS contributors).
        SCOPED_TRACE("CFOP 6.102 e 6.108");
        ASSERT_NO_FATAL_FAILURE(NovoCfop("6102"));
        ASSERT_NO_FATAL_FAILURE(NovoCfop("6108"));
        std::set<std::string> achados;
        for (const auto& c : Linhas("cfop")) achados.insert(Texto(c, "codigo"));
        EXPECT_TRUE(achados.count("6.102-1") && achados.count("6.108-1")) << mensagens();
    }
    {
        SCOPED_TRACE("Cliente no RJ");
        ASSERT_NO_FATAL_FAILURE(NovoCliente("JOANA PEREIRA", "111.444.777-35", "20040020", "50"));
        bool rio = false;
        for (const auto& e : Linhas("empresa_endereco")) rio = rio || Texto(e, "cod_Munic") == "3304557";
        EXPECT_TRUE(rio) << mensagens();
    }

    SCOPED_TRACE("Venda para o RJ");
    TfrmRegistroCompleto* registros = nullptr;
    TfrmRegistroProduto* itens = nullptr;
    ASSERT_NO_FATAL_FAILURE(NovaVendaAteItens(QStringLiteral("JOANA PEREIRA"), registros, itens));
    Digitar(itens->edtProduto, QStringLiteral("7891234567895"));
    Tab();
    ASSERT_TRUE(EsperarAte([&] { return itens->edtQuantidade->hasFocus(); }, kLimite)) << mensagens();
    Digitar(itens->edtQuantidade, QStringLiteral("2"));
    QTest::keyClick(itens->edtQuantidade, Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    if (itens->edtDescontoItem->hasFocus()) QTest::keyClick(itens->edtDescontoItem, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(registros->lblTotal->text(), QStringLiteral("49,90")) << mensagens();
    Clicar(registros->lblLateralAvancar);
    ASSERT_EQ(registros->tbcDados->currentWidget(), registros->tabComplemento) << mensagens();
    auto* complemento = registros->findChild<TfrmRegistroComplemento*>();
    ASSERT_NE(complemento, nullptr);
    DigitarTab(complemento->edtFrete, "10,00");
    DigitarTab(complemento->edtStrDesconto, "4,90");
    EXPECT_EQ(registros->lblTotal->text(), QStringLiteral("55,00")) << mensagens();
    ASSERT_NO_FATAL_FAILURE(DuasParcelasEmBoleto(registros));
    // Saved, also past the warning of freight without a carrier if one is raised (the shop
    // delivers by itself); no answer is left queued for what follows.
    gravador->Responder(mrSim);
    Gravar(registros);
    gravador->Limpar();
    std::string cliente;
    for (const auto& e : Linhas("empresa"))
        if (Texto(e, "razaoSocial") == "JOANA PEREIRA") cliente = Texto(e, "referencia");
    std::vector<nlohmann::json> venda;
    for (const auto& r : Linhas("registro"))
        if (Texto(r, "empresa_Ref") == cliente && Texto(r, "tipoRegistro") == "C") venda.push_back(r);
    ASSERT_EQ(venda.size(), 2u) << mensagens();
    for (const auto& p : venda) {
        EXPECT_EQ(Currency::parse(Texto(p, "valor")), Currency::parse("24.95")) << p.dump();
        EXPECT_EQ(Currency::parse(Texto(p, "valorTotal")), Currency::parse("27.50")) << p.dump();
        EXPECT_EQ(Currency::parse(Texto(p, "frete")), Currency::parse("5.00")) << p.dump();
        EXPECT_EQ(Currency::parse(Texto(p, "desconto")), Currency::parse("2.45")) << p.dump();
    }

    SCOPED_TRACE("Nota da venda para o RJ");
    TfrmRegistroNotaFiscal* nota = nullptr;
    ASSERT_NO_FATAL_FAILURE(PaginaDaNota(registros, QStringLiteral("JOANA PEREIRA"), nota));
    // sent to her: not at the shop
    Escolher(nota->cbxPresencaConsumidor, QStringLiteral("2"));
    Escolher(nota->cbxTipoConsumidor, QStringLiteral("1"));
    ASSERT_TRUE(EsperarAte([&] { return !registros->FCalculandoNFe55 && !TLoading::Mostrado(); }, kLimite)) << mensagens();
    EXPECT_EQ(nota->lblTValorTotal->text(), QStringLiteral("55,00")) << mensagens();
    // "Emitir", past the freight warning if raised; the DANFE offered and declined.
    const std::string xml = EmitirAteAutorizada(nota);
    ASSERT_FALSE(xml.empty()) << mensagens();
    EXPECT_EQ(TagXml(xml, "idDest"), "2");
    EXPECT_EQ(TagXml(xml, "indFinal"), "1");
    EXPECT_EQ(TagXml(xml, "CFOP"), "6108");   // a consumer: no ICMS contributor
    EXPECT_EQ(TagXml(xml, "vBCUFDest"), "55.00") << xml;
    EXPECT_EQ(TagXml(xml, "pICMSInter"), "12.00");
    // The shop is in the Simples Nacional: it owes RJ no DIFAL nor its FCP (ADI 5464 struck down
    // the clause that charged it; the shop's RJ row does not say RJ's law charges it), where a
    // shop of the normal regime would owe (20 - 12) % = 4,40 and 2 % = 1,10 of the 55,00.
    EXPECT_EQ(TagXml(xml, "CRT"), "1");
    EXPECT_EQ(TagXml(xml, "vICMSUFDest"), "0.00") << xml;
    EXPECT_EQ(TagXml(xml, "vFCPUFDest"), "0.00") << xml;
    EXPECT_EQ(TagXml(xml, "vNF"), "55.00");

    // "Registros": the first instalment, "Executar Pgto": the whole instalment is paid, its
    // share of the freight with it (24,95 + 5,00 - 2,45 = 27,50).
    SCOPED_TRACE("Liquidação da primeira parcela");
    std::int64_t primeira = 0;
    for (const auto& p : venda) {
        const std::int64_t ref = std::stoll(Texto(p, "referencia"));
        if (primeira == 0 || ref < primeira) primeira = ref;
    }
    registros = RegistrosNaLinha(primeira);
    ASSERT_NE(registros, nullptr);
    gravador->Limpar();
    Clicar(registros->lblbtnExecutarPgto);
    TLiquidacaoRegistro& liquidacao = TLiquidacaoRegistro::De(*registros);
    ASSERT_TRUE(EsperarAte([&] { return liquidacao.rtgExecucaoPagamento->isVisible() && !TLoading::Mostrado(); }, kLimite)) << mensagens();
    EXPECT_EQ(liquidacao.edtExecucaoPagValorTotal->text(), QStringLiteral("27,50"));
    EXPECT_EQ(liquidacao.Label29->text(), QStringLiteral("Frete + Despesas : R$ 5,00"));
    Clicar(liquidacao.lblbtnExecucaoPagamentoOK);
    ASSERT_TRUE(EsperarAte([&] { return !liquidacao.rtgExecucaoPagamento->isVisible() && !TLoading::Mostrado(); }, kLimite)) << mensagens();
    const auto paga = servidor->records().get(demo.companyRef, *qv::server::findTable("registro"), primeira);
    ASSERT_TRUE(paga.has_value());
    EXPECT_EQ(Texto(*paga, "executado"), "Sim") << mensagens();
    EXPECT_EQ(Currency::parse(Texto(*paga, "valorTotal")), Currency::parse("27.50")) << paga->dump();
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
    ASSERT_NO_FATAL_FAILURE(PagarNoBalcao(formas));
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

// "Configurações": quotes printed on the thermal roll; "Orçamentos" → "Inserir": two T-shirts at
// 1.500,01 each, three instalments of "Boleto" (3.000,02 split to the cent: two of 1.000,01
// and one of 1.000,00); "Imprimir Orçamento" on its first row: every instalment on the roll
// with its own amount.
void DiaDaLoja::OrcamentoTermicoEmTresParcelas()
{
    QFrame* entrada = frmPrincipal->Item(QStringLiteral("btnMenuOrcamentos"));
    ASSERT_NE(entrada, nullptr);
    if (entrada->isHidden()) return;   // an edition without quotes
    {
        SCOPED_TRACE("Impressão térmica do orçamento");
        auto* config = AbrirMenu<TfrmConfiguracao>("btnMenuConfig");
        ASSERT_NE(config, nullptr);
        // the screen's content is hosted in the main window
        auto* termica = frmPrincipal->findChild<QRadioButton*>(QStringLiteral("rbTermicaO"));
        ASSERT_NE(termica, nullptr);
        MostrarAbasDe(termica);
        Ativar(termica);
        termica->setFocus(Qt::TabFocusReason);
        QTest::keyClick(termica, Qt::Key_Space);
        ASSERT_TRUE(termica->isChecked()) << termica->isVisible() << termica->isEnabled() << " " << mensagens();
        gravador->Responder(mrSim);
        Clicar(config->lblbtnGravar);
        ASSERT_TRUE(EsperarAte([&] { return !TLoading::Mostrado(); }, kLimite));
        gravador->Limpar();
        bool gravada = false;
        for (const auto& c : Linhas("config"))
            gravada = gravada || (Texto(c, "descricao") == "TipoImpressaoOrcamento" && Texto(c, "conteudo") == "T");
        EXPECT_TRUE(gravada) << mensagens();
    }

    SCOPED_TRACE("Orçamento térmico");
    auto* tela = AbrirMenu<TfrmOrcamentoCompleto>("btnMenuOrcamentos");
    ASSERT_NE(tela, nullptr);
    ASSERT_TRUE(EsperarAte([&] { return tela->btnBuscar->isEnabled(); }, kLimite));
    Inserir(tela);
    ClicarLinha(tela->fEmpresa->lvwListagem, QStringLiteral("MARIA DA SILVA"));
    Clicar(tela->lblLateralAvancar);
    ASSERT_EQ(tela->tbcDados->currentWidget(), tela->tbiProduto) << mensagens();
    auto* itens = tela->fProduto.data();
    ASSERT_TRUE(EsperarAte([&] { return !itens->fProdutoConsulta->Carregando() && !TLoading::Mostrado(); }, kLimite));
    Digitar(itens->edtProduto, QStringLiteral("7891234567895"));
    Tab();
    ASSERT_TRUE(EsperarAte([&] { return itens->edtQuantidade->hasFocus(); }, kLimite)) << mensagens();
    Digitar(itens->edtQuantidade, QStringLiteral("2"));
    QTest::keyClick(itens->edtQuantidade, Qt::Key_Return);
    Digitar(itens->edtValorUnitario, QStringLiteral("1500,01"));
    QTest::keyClick(itens->edtValorUnitario, Qt::Key_Return);
    if (itens->edtDescontoItem->hasFocus()) QTest::keyClick(itens->edtDescontoItem, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(tela->lblTotal->text(), QStringLiteral("3.000,02")) << mensagens();
    Clicar(tela->lblLateralAvancar);
    ASSERT_EQ(tela->tbcDados->currentWidget(), tela->tbiComplemento) << mensagens();
    Clicar(tela->lblLateralAvancar);
    ASSERT_EQ(tela->tbcDados->currentWidget(), tela->tbiParcela) << mensagens();
    Escolher(tela->fParcela->cbxTipoDocumento_Desc, QStringLiteral("Boleto"));
    DigitarTab(tela->fParcela->edtTipoDocumentoNumParcela, "3");
    Clicar(tela->fParcela->btnReparcelar);
    EXPECT_EQ(tela->fParcela->QuantidadeParcelas(), 3) << mensagens();
    Gravar(tela);
    gravador->Limpar();
    const std::vector<nlohmann::json> parcelas = Linhas("Orcamento");   // the day's only quote
    ASSERT_EQ(parcelas.size(), 3u) << mensagens();
    std::vector<Currency> valores;
    for (const auto& o : parcelas) valores.push_back(Currency::parse(Texto(o, "valor")));
    std::sort(valores.begin(), valores.end(), [](Currency a, Currency b) { return b < a; });
    EXPECT_EQ(valores, (std::vector<Currency>{Currency::parse("1000.01"), Currency::parse("1000.01"), Currency::parse("1000.00")}));

    // The first instalment's row, "Imprimir Orçamento": no printer here, so a PDF of the roll.
    TfrmOrcamentoCompleto::IntervaloPrimeiraEsperaMs = 0;   // the server's printout polled at once
    TfrmOrcamentoCompleto::IntervaloEsperaMs = 20;
    std::int64_t primeira = 0;
    for (const auto& o : parcelas)
        if (Texto(o, "numeroParcela") == "1") primeira = std::stoll(Texto(o, "referencia"));
    QListWidget* l = tela->lvwListagem;
    QListWidgetItem* linha = nullptr;
    ASSERT_TRUE(EsperarAte([&] {
        for (int i = 0; i < l->count() && !linha; ++i)
            if (TListViewPadrao::TagItem(l->item(i)) == primeira) linha = l->item(i);
        return linha != nullptr;
    }, kLimite)) << primeira;
    l->scrollToItem(linha);
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(linha).center());
    abertos.clear();
    Clicar(tela->lblbtnImprimir);
    ASSERT_TRUE(EsperarAte([&] { return !abertos.empty() && !TLoading::Mostrado(); }, kLimite)) << mensagens();
    TfrmOrcamentoCompleto::IntervaloPrimeiraEsperaMs = 2000;
    TfrmOrcamentoCompleto::IntervaloEsperaMs = 5000;
    EXPECT_EQ(mensagens().find("Nenhum arquivo configurado"), std::string::npos) << mensagens();
    ASSERT_EQ(abertos.size(), 1u) << mensagens();
    const std::string texto = TextoDoPdf(abertos[0]);
    EXPECT_NE(texto.find("CAMISETA ALGODAO BRANCA M"), std::string::npos) << texto;
    EXPECT_NE(texto.find("1.500,01"), std::string::npos) << texto;
    // each instalment on a line of its own ("<n> - <due date>") with its own amount as stored,
    // never the quote's total
    for (const auto& o : parcelas) {
        const std::string numero = Texto(o, "numeroParcela") + " - ";
        const std::string valor = qv::formatNumber(Currency::parse(Texto(o, "valor")).toLongDouble(), 2);
        int achadas = 0;
        std::istringstream linhas(texto);
        for (std::string l; std::getline(linhas, l);) {
            const auto inicio = l.find_first_not_of(' ');
            if (inicio == std::string::npos || l.compare(inicio, numero.size(), numero) != 0) continue;
            ++achadas;
            EXPECT_NE(l.find(valor), std::string::npos) << valor << " em " << l;
            EXPECT_EQ(l.find("3.000,02"), std::string::npos) << l;
        }
        EXPECT_EQ(achadas, 1) << numero << "\n" << texto;
    }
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

// "Controle de Caixa": the user's cash session (opened if the day has not opened it), "Fechar
// Caixa", confirmed, its printout asked for: on a machine without a printer it comes out as its
// PDF, named after the session and opened, with no print dialog in the way.
void DiaDaLoja::FechamentoDeCaixaImpresso()
{
    SCOPED_TRACE("Fechamento de caixa");
    auto* caixa = AbrirMenu<TfrmFechamentoCaixa>("btnMenuCaixa");
    ASSERT_NE(caixa, nullptr);
    if (caixa->lblCaixa->text() == QStringLiteral("CAIXA FECHADO")) {
        // The opening asks the change fund put in the drawer.
        const bool perguntou = NaJanela<TfrmAberturaCaixa>([&] { Clicar(caixa->btnAbrirCaixa.lbl); }, [&](TfrmAberturaCaixa* d) {
            Digitar(d->edtValorAbertura, QStringLiteral("100,00"));
            QTest::keyClick(d->edtValorAbertura, Qt::Key_Return);
        });
        ASSERT_TRUE(perguntou) << mensagens();
        ASSERT_TRUE(EsperarAte([&] { return caixa->lblCaixa->text() == QStringLiteral("CAIXA ABERTO") && !TLoading::Mostrado(); }, kLimite))
            << mensagens();
    }
    std::string aberta;
    for (const auto& sessao : Linhas("FechamentoCaixa"))
        if (Texto(sessao, "aberto") == "S") aberta = Texto(sessao, "referencia");
    ASSERT_FALSE(aberta.empty()) << mensagens();
    abertos.clear();
    gravador->Limpar();
    gravador->Responder(mrSim);   // "Deseja realmente fechar o caixa?"
    gravador->Responder(mrSim);   // "Deseja imprimir o fechamento de caixa?"
    const bool dialogo = NaJanela<QDialog>([&] { Clicar(caixa->btnFecharCaixa.lbl); }, [](QDialog*) {});
    EXPECT_FALSE(dialogo) << "uma janela de impressão apareceu";
    EXPECT_EQ(mensagens().find("Nenhum arquivo configurado"), std::string::npos) << mensagens();
    ASSERT_TRUE(EsperarAte([&] { return caixa->lblCaixa->text() == QStringLiteral("CAIXA FECHADO") && !TLoading::Mostrado(); }, kLimite))
        << mensagens();
    const std::filesystem::path pdf = TFuncoesApoioSistema::PastaUsuario() / "Relatorio" / ("FechamentoCaixa_" + aberta + ".pdf");
    ASSERT_EQ(abertos, std::vector<std::string>{pdf.string()}) << mensagens();
    ASSERT_TRUE(std::filesystem::exists(pdf));
    const std::string texto = TextoDoPdf(pdf.string());
    EXPECT_NE(texto.find("Fechamento"), std::string::npos) << texto;
    // on the server the session is closed, with its closing moment
    const auto sessoes = Linhas("FechamentoCaixa");
    ASSERT_FALSE(sessoes.empty());
    for (const auto& sessao : sessoes) {
        EXPECT_EQ(Texto(sessao, "aberto"), "N") << sessao.dump();
        EXPECT_FALSE(Texto(sessao, "dataHoraFechamento").empty()) << sessao.dump();
    }
}

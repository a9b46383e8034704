// The purchase import screen against the stand-in server: a supplier's NF-e loaded into rows
// paired with their items, linked by the supplier's code, entry CFOPs offered by the invoice
// set-up, installments, the save as one aggregate, and the faults the screen must survive.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPixmap>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <set>
#include <tuple>

#include "commerce_routes.h"
#include "customer_routes.h"
#include "finance_routes.h"
#include "fiscal_registry_routes.h"
#include "import_routes.h"
#include "atomic_file.h"
#include "paths.h"
#include "product_routes.h"
#include "server.h"
#include "shell_routes.h"
#include "table_info.h"
#include "uAmbienteQtTeste.h"
#include "uComandosTela.h"
#include "uComponentes.h"
#include "uConfigG.h"
#include "uDMPrincipal.h"
#include "uExibirMensagem.h"
#include "uFrmImportacaoXml.h"
#include "uFrmImportacaoXmlPagamentoFrame.h"
#include "uFrmProduto.h"
#include "uOfertaCfopEntradaAba.h"
#include "uOfertaCfopTeste.h"
#include "uSeletorTabela.h"
#include "uTelasImportacao.h"
#include "uServidorImportacaoTeste.h"
#include "ufrmImportacaoXmlFrame.h"
#include "uNotaAssinadaTeste.h"
#include "limite_espera.h"

namespace {

std::string Fixture(const std::string& nome) { return std::string(QUORVEL_TEST_DATA) + "/../../data/tests/data/" + nome; }

// The entry CFOPs the tests' invoice set-up offers: two variants of 1.102 and one 1.403.
std::vector<std::string> Cfops()
{
    return {"1.102-1 - Compra para comercialização", "1.102-2 - Compra para comercialização (filial)",
            "1.403-1 - Compra com substituição tributária"};
}

class TelaImportacaoXml : public ServidorImportacaoTeste {
protected:
    void RegistrarRotas(qv::server::Server& s) override
    {
        qv::server::registerImportRoutes(s);
        qv::server::registerProductRoutes(s);
        qv::server::registerCustomerRoutes(s);
        qv::server::registerFinanceRoutes(s);
        qv::server::registerFiscalRegistryRoutes(s);
    }
    void SetUp() override
    {
        ServidorImportacaoTeste::SetUp();
        // The shop installed the ICP-Brasil authorities' certificates (here the tests' own).
        teste::InstalarAutoridadesTeste(TDocumentoImportacao::PastaAutoridades());
        sessao.CnpjCpf = "11.111.111/0001-91";
        DefinirOfertaCfopEntrada(std::make_shared<TOfertaCfopTeste>(Cfops()));
        TFrmImportacaoXml::AbrirAtualizacaoPreco() = [this](QWidget*, std::int32_t ref) { atualizacoes.push_back(ref); };
        // The catalogue and registrations the import reads.
        tributacao = inserir("tributacao", {{"descricao", "Revenda"}, {"cst_Icms", "000"}, {"icms", 18.0}, {"cst_Pis_Ent", "50"},
                                            {"pis_Ent", 1.65}, {"cst_Cofins_Ent", "50"}, {"cofins_Ent", 7.6}, {"status", "Ativo"}});
        for (const std::string& c : Cfops())
            inserir("cfop", {{"codigo", c.substr(0, 7)}, {"descricao", c.substr(10)}, {"tributacao_Ref", tributacao}, {"status", "Ativo"}});
        fornecedor = inserir("empresa", {{"razaoSocial", "Distribuidora Alfa Ltda"}, {"cnpj", "12.345.678/0001-95"},
                                         {"tipo", "Fornecedor"}, {"status", "Ativo"}});
        inserir("empresa_endereco", {{"empresa_Ref", fornecedor}, {"tipo", "Principal"}, {"estado", "SP"}, {"cidade", "Sao Paulo"}});
        produto = inserir("produto", {{"descricao", "Caixa de parafusos"}, {"tributacao_Ref", tributacao}, {"cst_Icms", "000"},
                                      {"tipoItemSped", "00 - Mercadoria para Revenda (Venda)"}, {"status", "Ativo"}});
        inserir("notafiscal_refprodcli", {{"empresa_Ref", fornecedor}, {"produto_Ref", produto}, {"codProdutoNf", "A/1+2"}});
        inserir("tipodocumento", {{"descricao", "Boleto"}, {"creditoDebito", "Débito"}, {"banco_Ref", 5}, {"status", "Ativo"}});
        inserir("tipodocumento", {{"descricao", "Cartão de crédito"}, {"creditoDebito", "Crédito"}, {"status", "Ativo"}});
        inserir("planocontas", {{"descricao", "Fornecedores"}, {"tipoConta", "Efetiva"}, {"tipo", "Pagar"}, {"status", "Ativo"}});
    }
    void TearDown() override
    {
        tela.reset();
        TFrmImportacaoXml::AbrirAtualizacaoPreco() = nullptr;
        DefinirOfertaCfopEntrada(nullptr);
        RegistrarSeletorTabela("Produto", {});
        ServidorRegistroTeste::TearDown();
    }

    // The fixture as a supplier sends it: an NF-e signed for real and authorised (a copy in the
    // run's folder), any other file as it is.
    std::string Arquivo(const std::string& nome, const teste::TProtocoloTeste& protocolo = {})
    {
        const std::string origem = Fixture(nome);
        if (qv::readWholeFile(origem).find("<NFe") == std::string::npos) return origem;
        return teste::ArquivoNFeAutorizada(origem, lugares.root() / "notas", std::to_string(++copias) + "_" + nome, protocolo);
    }
    int copias = 0;

    bool houve(const std::string& parte) const
    {
        for (const auto& t : textos())
            if (t.find(parte) != std::string::npos) return true;
        return false;
    }

    // A new screen whose payment lists have arrived.
    void abrir()
    {
        tela = std::make_unique<TFrmImportacaoXml>();
        tela->resize(1280, 720);
        tela->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !tela->TiposDocumento.empty() && !tela->Contas.empty(); }, qv::teste::kLimiteEsperaMs));
    }
    TfrmImportacaoXmlFrame& linha(int i) { return *tela->ListaImportacaoXmlFrame.at(size_t(i)).Frame; }
    TFrmImportacaoXmlPagamentoFrame& parcela(int i) { return *tela->ListaImportacaoXmlPagamentoFrame.at(size_t(i)).Frame; }
    QString valores()
    {
        QStringList v;
        for (const auto& p : tela->ListaImportacaoXmlPagamentoFrame) v << p.Frame->edtPagValor->text();
        return v.join(QStringLiteral("|"));
    }
    void escolherPagamento()
    {
        parcela(0).cbxPagTipoDocumento->setCurrentIndex(0);
        parcela(0).cbxPagClassificacaoConta->setCurrentIndex(0);
        tela->AjustarPagamento();
    }
    // The supplier's purchase loaded, its payment chosen and a taxation on the two rows without
    // a product: ready to save.
    void abrirCompra()
    {
        abrir();
        tela->ImportarXmlManifestacao(Arquivo("nfe_compra.xml"));
        ASSERT_EQ(tela->ListaImportacaoXmlFrame.size(), 3u);
        escolherPagamento();
        for (int i = 1; i < 3; ++i) linha(i).edtTributacao->setText(QString::number(tributacao));
    }

    std::unique_ptr<TFrmImportacaoXml> tela;
    std::vector<std::int32_t> atualizacoes;
    std::int64_t tributacao = 0, fornecedor = 0, produto = 0;
};

TEST_F(TelaImportacaoXml, LoadsRowsPairedWithTheirItemsLinksCfopsAndInstallments)
{
    abrir();
    EXPECT_TRUE(tela->tabPrincipal->isTabVisible(0));
    EXPECT_FALSE(tela->tabPrincipal->isTabVisible(1));
    tela->ImportarXmlManifestacao("   ");   // a blank path does nothing
    EXPECT_TRUE(textos().empty());
    tela->ImportarXmlManifestacao(Arquivo("nfe_compra.xml"));
    ASSERT_TRUE(tela->tabPrincipal->isTabVisible(1)) << ::testing::PrintToString(textos());
    EXPECT_FALSE(tela->tabPrincipal->isTabVisible(0));
    EXPECT_EQ(tela->edtNumero->text(), "456");
    EXPECT_EQ(tela->edtEmpresa_Cnpj->text(), "12.345.678/0001-95");
    EXPECT_EQ(tela->edtValor->text(), "300,01");
    ASSERT_EQ(tela->ListaImportacaoXmlFrame.size(), 3u);
    const char* codigos[] = {"A/1+2", "B-7", "C3"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(linha(i).GetReferencia(), i + 1);
        EXPECT_EQ(linha(i).edtCodigoXml->text().toStdString(), codigos[i]);
        EXPECT_EQ(tela->LocalizarItem(i + 1), &linha(i));
    }
    // The supplier's code links the first row to its product.
    EXPECT_FALSE(linha(0).getImportar());
    EXPECT_EQ(linha(0).edtCodigoSistema->text(), QString::number(produto));
    EXPECT_EQ(linha(0).edtDescricaoSistema->text(), "Caixa de parafusos");
    EXPECT_TRUE(linha(1).getImportar());
    EXPECT_TRUE(linha(2).getImportar());
    EXPECT_TRUE(BotaoMostrado(linha(1).btnProdCadastrar.rtg));
    EXPECT_FALSE(BotaoMostrado(linha(0).btnProdCadastrar.rtg));
    // Entry CFOPs from the offer; the invoice's is the most frequent.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(linha(i).cbxCfop->currentText().isEmpty()) << i;
    EXPECT_EQ(tela->cbxCfopDescricao->count(), 3);
    EXPECT_FALSE(tela->cbxCfopDescricao->currentText().isEmpty());
    EXPECT_EQ(tela->cbxTipoOperacao->currentText(), "001 - Operação normal");
    // A CFOP whose registration has a taxation applies it to the row: rate x total / 100.
    ASSERT_EQ(linha(0).cbxCfop->currentText().left(5), "1.102");
    EXPECT_EQ(linha(0).edtTributacao->text(), QString::number(tributacao));
    EXPECT_EQ(linha(0).edtCstPis->text(), "50");
    EXPECT_EQ(linha(0).edtValorPis->text(), "1,98");
    EXPECT_EQ(linha(0).edtValorCofins->text(), "9,12");
    EXPECT_EQ(linha(0).edtValorIcms->text(), "21,60");   // a non-zero ICMS rate keeps the XML amount
    // The installments are the duplicates.
    EXPECT_EQ(valores(), "100,00|100,00|100,01");
    EXPECT_EQ(tela->PagValorTotal, Currency::parse("300.01"));
    // Quantity 1 -> 12 keeps the total of 120.00 and makes the unit price 10.
    linha(0).edtQuantidade->setText("12");
    linha(0).edtQuantidadeExit();
    EXPECT_EQ(linha(0).edtValorUnitario->text(), "10");
    EXPECT_EQ(linha(0).edtValorTotal->text(), "120,00");
}

// The supplier's bill is preset with the form the note says it is paid by (tPag 15, a bank
// slip), not the list's first ("Dinheiro"); a note no form answers leaves the choice to the user.
TEST_F(TelaImportacaoXml, TheBillIsPresetWithTheFormTheNoteIsPaidBy)
{
    const std::int64_t dinheiro = inserir("tipodocumento", {{"descricao", "Dinheiro"}, {"creditoDebito", "Débito"},
                                                             {"forma_Pgto_NFe", "01"}, {"status", "Ativo"}});
    const std::int64_t boleto = inserir("tipodocumento", {{"descricao", "Boleto bancário"}, {"creditoDebito", "Débito"},
                                                           {"forma_Pgto_NFe", "15"}, {"status", "Ativo"}});
    abrir();
    ASSERT_GE(tela->TiposDocumento.size(), 3u);
    tela->ImportarXmlManifestacao(Arquivo("nfe_compra.xml"));
    ASSERT_FALSE(tela->ListaImportacaoXmlPagamentoFrame.empty());
    const QString esperado = QString::number(boleto) + QStringLiteral(" - Boleto bancário");
    for (const auto& p : tela->ListaImportacaoXmlPagamentoFrame) EXPECT_EQ(p.Frame->cbxPagTipoDocumento->currentText(), esperado);
    EXPECT_EQ(tela->cbxTipoDocumentoDescrIcao->currentText(), esperado);

    // Without a form of the note's means, nothing is chosen for the user.
    servidor->records().update(autor, *qv::server::findTable("tipodocumento"), boleto, {{"forma_Pgto_NFe", "03"}});
    abrir();
    tela->ImportarXmlManifestacao(Arquivo("nfe_compra.xml"));
    ASSERT_FALSE(tela->ListaImportacaoXmlPagamentoFrame.empty());
    EXPECT_EQ(parcela(0).cbxPagTipoDocumento->currentIndex(), -1);
    EXPECT_NE(parcela(0).cbxPagTipoDocumento->currentText(), QString::number(dinheiro) + QStringLiteral(" - Dinheiro"));
}

// A shop without the account its bill is paid from registers it from the installment's picker
// without closing the import: the new account is offered at once and set on that installment.
TEST_F(TelaImportacaoXml, TheAccountPickerRegistersOneInPlace)
{
    std::int64_t nova = 0;
    RegistrarSeletorTabela("PlanoContas", [&](QWidget*, const std::string&, const std::string&, nlohmann::json& l) {
        // what the user does in the picker: "Inserir", the account typed and saved, then chosen
        nova = inserir("planocontas", {{"descricao", "Fornecedores de tecidos"}, {"tipoConta", "Efetiva"}, {"tipo", "Pagar"},
                                       {"status", "Ativo"}});
        l = {{"referencia", nova}, {"Descricao", "Fornecedores de tecidos"}};
        return true;
    });
    struct Sem {
        ~Sem() { RegistrarSeletorTabela("PlanoContas", {}); }
    } sem;
    abrir();
    tela->ImportarXmlManifestacao(Arquivo("nfe_compra.xml"));
    ASSERT_FALSE(tela->ListaImportacaoXmlPagamentoFrame.empty());
    ASSERT_FALSE(parcela(0).btnPagClassificacaoConta->isHidden());
    parcela(0).btnPagClassificacaoConta->click();
    ASSERT_GT(nova, 0);
    EXPECT_EQ(parcela(0).cbxPagClassificacaoConta->currentText(), QString::number(nova) + QStringLiteral(" - Fornecedores de tecidos"));
    for (const auto& p : tela->ListaImportacaoXmlPagamentoFrame)
        EXPECT_GE(p.Frame->cbxPagClassificacaoConta->findText(QString::number(nova) + QStringLiteral(" - Fornecedores de tecidos")), 0);
}
// Without the authorities' certificates installed, the authority a note's certificate names cannot
// be checked: that is asked before the note is loaded, naming it, "Não" by default, and "Não" loads
// nothing. A copy whose prices were changed and signed again under an authority the forger made is
// asked about under that authority's name. Once the authorities are installed, the real note loads
// without a question and the forged copy is refused.
TEST_F(TelaImportacaoXml, TheAuthorityIsAskedAboutUntilTheAuthoritiesAreInstalledThenAForgedChainIsRefused)
{
    abrir();
    const std::filesystem::path forjada = lugares.root() / "forjada.xml";
    {
        std::string xml = qv::readWholeFile(Fixture("nfe_compra.xml"));
        xml.replace(xml.find("<vNF>300.01"), 11, "<vNF>8490.00");
        qv::writeFileAtomically(
            forjada, teste::NFeAutorizada(xml, {}, &teste::CertificadoPara("12345678000195", teste::TTipoCertificado::AutoridadePropria)));
    }
    std::filesystem::remove_all(TDocumentoImportacao::PastaAutoridades());
    const std::string real = Arquivo("nfe_compra.xml");
    const struct {
        std::string arquivo;
        const char* emissor;
    } casos[] = {{real, "AC TESTE QUORVEL"}, {forjada.string(), "AC FEITA EM CASA"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.emissor);
        gravador->Limpar();
        tela->ImportarXmlManifestacao(c.arquivo);
        ASSERT_EQ(gravador->Mensagens().size(), 1u) << ::testing::PrintToString(textos());
        EXPECT_EQ(gravador->Mensagens()[0].Tipo, TTipoMensagem::Confirmacao);
        EXPECT_EQ(gravador->Mensagens()[0].BotaoPadrao, mrNao);
        EXPECT_NE(textos()[0].find(std::string("que diz ter sido emitido por \"") + c.emissor + "\"), mas não foi possível "
                                   "conferir se \"" + c.emissor + "\" é mesmo uma autoridade certificadora da ICP-Brasil"),
                  std::string::npos)
            << textos()[0];
        EXPECT_NE(textos()[0].find("Deseja importar este XML mesmo assim?"), std::string::npos) << textos()[0];
        EXPECT_FALSE(tela->tabPrincipal->isTabVisible(1));
        EXPECT_TRUE(tela->ListaImportacaoXmlFrame.empty());
    }
    // "Sim" loads it.
    gravador->Limpar();
    gravador->Responder(mrSim);
    tela->ImportarXmlManifestacao(forjada.string());
    EXPECT_TRUE(tela->tabPrincipal->isTabVisible(1)) << ::testing::PrintToString(textos());
    EXPECT_EQ(tela->edtValor->text(), "8490");

    teste::InstalarAutoridadesTeste(TDocumentoImportacao::PastaAutoridades());
    gravador->Limpar();
    tela->ImportarXmlManifestacao(forjada.string());
    ASSERT_EQ(textos().size(), 1u) << ::testing::PrintToString(textos());
    EXPECT_NE(textos()[0].find("não vem das autoridades certificadoras da ICP-Brasil instaladas"), std::string::npos) << textos()[0];
    EXPECT_FALSE(tela->tabPrincipal->isTabVisible(1));
    gravador->Limpar();
    tela->ImportarXmlManifestacao(real);
    EXPECT_TRUE(textos().empty()) << ::testing::PrintToString(textos());
    EXPECT_TRUE(tela->tabPrincipal->isTabVisible(1));
}

TEST_F(TelaImportacaoXml, EveryInputKeepsItsSizeNothingOverlapsAndAPictureIsKept)
{
    abrir();
    tela->ImportarXmlManifestacao(Arquivo("nfe_compra.xml"));
    ASSERT_EQ(tela->ListaImportacaoXmlFrame.size(), 3u);
    for (QWidget* aba : {tela->tabDados, tela->tabItens, tela->tabPagamento}) {
        tela->tabPrincipal->setCurrentWidget(aba);
        QApplication::processEvents();
        QList<QWidget*> entradas;
        for (QWidget* w : aba->findChildren<QWidget*>())
            if ((qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w)) && w->isVisible()) entradas << w;
        ASSERT_FALSE(entradas.isEmpty());
        for (QWidget* w : entradas) {
            EXPECT_GE(w->width(), w->minimumSizeHint().width() - 1) << w->objectName().toStdString();
            EXPECT_GE(w->height(), w->minimumSizeHint().height() - 1) << w->objectName().toStdString();
            EXPECT_GT(w->width(), 0);
        }
        for (int i = 0; i < entradas.size(); ++i)
            for (int j = i + 1; j < entradas.size(); ++j) {
                if (entradas[i]->parentWidget() != entradas[j]->parentWidget()) continue;
                EXPECT_FALSE(entradas[i]->geometry().intersects(entradas[j]->geometry()))
                    << entradas[i]->objectName().toStdString() << " x " << entradas[j]->objectName().toStdString();
            }
    }
    // The product registration overlay's inputs too.
    QTest::mouseClick(linha(1).btnProdCadastrar.lbl, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_TRUE(tela->rtgEdicao->isVisible());
    for (QWidget* w : tela->rtgEdicao->findChildren<QWidget*>())
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w)) {
            EXPECT_GE(w->width(), w->minimumSizeHint().width() - 1) << w->objectName().toStdString();
            EXPECT_GE(w->height(), w->minimumSizeHint().height() - 1) << w->objectName().toStdString();
        }
    tela->tabPrincipal->setCurrentWidget(tela->tabItens);
    QApplication::processEvents();
    const std::filesystem::path pasta = std::getenv("QUORVEL_ARTIFACTS_DIR")
                                            ? std::filesystem::path(std::getenv("QUORVEL_ARTIFACTS_DIR"))
                                            : std::filesystem::path(QUORVEL_ARTIFACTS);
    std::filesystem::create_directories(pasta);
    const auto arquivo = pasta / "tela_importacao_xml_itens.png";
    ASSERT_TRUE(tela->grab().save(QString::fromStdString(arquivo.string())));
    EXPECT_GT(std::filesystem::file_size(arquivo), 1000u);
    tela->tabPrincipal->setCurrentWidget(tela->tabDados);
    QApplication::processEvents();
    ASSERT_TRUE(tela->grab().save(QString::fromStdString((pasta / "tela_importacao_xml_dados.png").string())));
    tela->lblbtnCancelarClick();
    escolherPagamento();
    tela->tabPrincipal->setCurrentWidget(tela->tabPagamento);
    QApplication::processEvents();
    ASSERT_TRUE(tela->grab().save(QString::fromStdString((pasta / "tela_importacao_xml_pagamento.png").string())));
}

TEST_F(TelaImportacaoXml, SavesOneAggregateThenUpdatesProductsAndRefusesTheSameFileAgain)
{
    ASSERT_NO_FATAL_FAILURE(abrirCompra());
    tela->btnGravarNFClick();
    ASSERT_TRUE(tela->Gravado) << ::testing::PrintToString(textos());
    // and nothing else: the certificate's chain ended in the installed authorities
    EXPECT_EQ(textos(), (std::vector<std::string>{"Nota Fiscal importada com sucesso"}));
    ASSERT_EQ(atualizacoes.size(), 1u);   // the price update of the new purchase
    EXPECT_GT(atualizacoes[0], 0);
    // The two rows without a product got new products and links; the linked one kept its link.
    std::vector<nlohmann::json> vinculos = linhas("notafiscal_refprodcli");
    ASSERT_EQ(vinculos.size(), 3u);
    EXPECT_EQ(vinculos[1]["codProdutoNf"], "B-7");
    EXPECT_EQ(vinculos[2]["codProdutoNf"], "C3");
    EXPECT_EQ(vinculos[1]["empresa_Ref"], fornecedor);
    const std::int64_t novo = vinculos[1]["produto_Ref"].get<std::int64_t>();
    auto p = servidor->records().get(autor.company, *qv::server::findTable("produto"), novo);
    ASSERT_TRUE(p);
    EXPECT_EQ((*p)["descricao"], importacao::LimparTexto("Arruela lisa"));   // the session's letter case
    EXPECT_DOUBLE_EQ((*p)["iCMS_ST_Ret"].get<double>(), 1.8);   // per unit of the XML's 12
    // The linked product took the item's bar code after the insert.
    auto linkado = servidor->records().get(autor.company, *qv::server::findTable("produto"), produto);
    EXPECT_EQ((*linkado)["codigoBarras"], "7891000000001");
    // One record: three installments, three items with their products, one invoice.
    std::vector<nlohmann::json> notas = linhas("notafiscal");
    ASSERT_EQ(notas.size(), 1u);
    EXPECT_EQ(notas[0]["chave"], "NFe35260512345678000195550010000004561000004561");
    EXPECT_EQ(notas[0]["status"], "Importada");
    std::vector<nlohmann::json> itens = linhas("registro_item");
    ASSERT_EQ(itens.size(), 3u);
    for (const auto& it : itens) EXPECT_GT(it["produto_Ref"].get<std::int64_t>(), 0);
    std::vector<nlohmann::json> parcelas = linhas("registro");
    ASSERT_EQ(parcelas.size(), 3u);
    EXPECT_EQ(parcelas[0]["empresa_Ref"], fornecedor);
    EXPECT_EQ(parcelas[0]["formaPagamento"], tela->TiposDocumento[0]);
    EXPECT_EQ(parcelas[0]["banco_Ref"], 5);
    // Each installment's valorTotal is its duplicate's amount (100.00, 100.00, 100.01).
    EXPECT_DOUBLE_EQ(parcelas[0]["valorTotal"].get<double>(), 100.0);
    EXPECT_DOUBLE_EQ(parcelas[2]["valorTotal"].get<double>(), 100.01);

    // The same file again: refused on loading.
    gravador->Limpar();
    tela = std::make_unique<TFrmImportacaoXml>();
    tela->ImportarXmlManifestacao(Arquivo("nfe_compra.xml"));
    EXPECT_EQ(textos(), (std::vector<std::string>{"NF 456 já está gravada. Exclua a NF 456 para lançá-la novamente."}));
    EXPECT_FALSE(tela->tabPrincipal->isTabVisible(1));
}

TEST_F(TelaImportacaoXml, TwoScreensSavingOneFileGetOnePurchase)
{
    abrir();
    auto segunda = std::make_unique<TFrmImportacaoXml>();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !segunda->TiposDocumento.empty() && !segunda->Contas.empty(); }, qv::teste::kLimiteEsperaMs));
    tela->ImportarXmlManifestacao(Arquivo("nfe_compra.xml"));
    segunda->ImportarXmlManifestacao(Arquivo("nfe_compra.xml"));   // both loaded before either saves
    ASSERT_EQ(segunda->ListaImportacaoXmlFrame.size(), 3u);
    for (TFrmImportacaoXml* t : {tela.get(), segunda.get()}) {
        t->ListaImportacaoXmlPagamentoFrame[0].Frame->cbxPagTipoDocumento->setCurrentIndex(0);
        t->ListaImportacaoXmlPagamentoFrame[0].Frame->cbxPagClassificacaoConta->setCurrentIndex(0);
        t->AjustarPagamento();
        for (auto& l : t->ListaImportacaoXmlFrame) l.Frame->edtTributacao->setText(QString::number(tributacao));
    }
    tela->btnGravarNFClick();
    ASSERT_TRUE(tela->Gravado) << ::testing::PrintToString(textos());
    gravador->Limpar();
    segunda->btnGravarNFClick();
    EXPECT_FALSE(segunda->Gravado);
    EXPECT_TRUE(houve("já está gravada")) << ::testing::PrintToString(textos());
    EXPECT_EQ(linhas("notafiscal").size(), 1u);
}

TEST_F(TelaImportacaoXml, ARefusedInsertLeavesTheProductsAsTheyWere)
{
    abrir();
    tela->ImportarXmlManifestacao(Arquivo("nfe_compra.xml"));
    escolherPagamento();
    for (int i = 1; i < 3; ++i) linha(i).edtTributacao->setText(QString::number(tributacao));
    qv::server::Fault f;
    f.kind = qv::server::Fault::Kind::Answer;
    f.method = "PUT";
    f.pathContains = "RegistroCompleto";
    f.status = 400;
    f.body = R"({"error":"Falha simulada na gravação"})";
    f.times = 0;
    servidor->injectFault(f);
    tela->btnGravarNFClick();
    servidor->clearFaults();
    EXPECT_FALSE(tela->Gravado);
    EXPECT_TRUE(atualizacoes.empty());
    auto linkado = servidor->records().get(autor.company, *qv::server::findTable("produto"), produto);
    EXPECT_EQ(linkado->value("codigoBarras", std::string()), "");   // not updated before a stored purchase
    EXPECT_TRUE(linhas("notafiscal").empty());
    // The supplier, the new products and the links written before the insert stay.
    EXPECT_EQ(linhas("notafiscal_refprodcli").size(), 3u);
}

TEST_F(TelaImportacaoXml, AProductOrLinkNotWrittenStopsTheSaveAndAProductNotUpdatedIsNamed)
{
    // Rows B-7 and C3 have no product: the save registers one for each and links it, stores the
    // purchase, then updates the three products from their items. One write at a time answers
    // 500 (every try of it), on one screen saved again after each stop.
    ASSERT_NO_FATAL_FAILURE(abrirCompra());
    struct Caso {
        const char* metodo;
        const char* caminho;
        bool gravado;
        std::string mensagem;
    };
    const Caso casos[] = {
        // the first new product's insert
        {"", "Produto", false, "A NF não foi gravada: item 2 (código B-7): o produto não foi cadastrado."},
        // the first new product's link: the product stays, and the row now shows it
        {"", "NotaFiscalRefProdCli", false, "A NF não foi gravada: item 2 (código B-7): o produto "},
        // the products' updates (a new product is a PUT, a change a POST): the purchase is
        // stored, the three products it leaves as they were are named
        {"POST", "Produto", true, "Nota Fiscal importada com sucesso\rProdutos não atualizados com os dados da nota: "},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensagem);
        gravador->Limpar();
        servidor->injectFault(qv::server::Fault::status500(c.metodo, c.caminho, 0));
        tela->btnGravarNFClick();
        servidor->clearFaults();
        EXPECT_EQ(tela->Gravado, c.gravado) << ::testing::PrintToString(textos());
        EXPECT_EQ(linhas("notafiscal").size(), c.gravado ? 1u : 0u);
        EXPECT_TRUE(houve(c.mensagem)) << ::testing::PrintToString(textos());
        if (!c.gravado) {
            EXPECT_FALSE(houve("Nota Fiscal importada com sucesso"));
        }
    }
    EXPECT_TRUE(houve(std::to_string(produto) + ", ")) << ::testing::PrintToString(textos());
    // Saved again after each stop, every item has its product and each code one link.
    for (const auto& it : linhas("registro_item")) EXPECT_GT(it["produto_Ref"].get<std::int64_t>(), 0);
    std::set<std::string> codigos;
    for (const auto& v : linhas("notafiscal_refprodcli")) EXPECT_TRUE(codigos.insert(v["codProdutoNf"].get<std::string>()).second);
    EXPECT_EQ(codigos, (std::set<std::string>{"A/1+2", "B-7", "C3"}));
}

TEST_F(TelaImportacaoXml, AnEntryCfopOfferThatFailsStopsTheLoadAndSaysWhy)
{
    struct OfertaQueFalha : TOfertaCfopTeste {
        using TOfertaCfopTeste::TOfertaCfopTeste;
        std::vector<std::string> CfopsEntrada(const TDocumentoCfopEntrada&) override
        {
            throw std::runtime_error("tabela de CFOP ilegível");
        }
    };
    DefinirOfertaCfopEntrada(std::make_shared<OfertaQueFalha>(Cfops()));
    abrir();
    tela->ImportarXmlManifestacao(Arquivo("nfe_compra.xml"));
    EXPECT_TRUE(houve("Os CFOPs dos itens não foram preenchidos: tabela de CFOP ilegível")) << ::testing::PrintToString(textos());
    EXPECT_FALSE(tela->tabPrincipal->isTabVisible(1));   // the rows are not offered for a save
}

TEST_F(TelaImportacaoXml, AFailedLinkReadLeavesItsRowNotLinkedAndEveryRowPaired)
{
    qv::server::Fault f;
    f.kind = qv::server::Fault::Kind::Status500;
    f.method = "GET";
    f.pathContains = "NotaFiscalRefProdCli";
    f.times = 0;   // every try of the first item's read (the data layer tries again)
    servidor->injectFault(f);
    abrir();
    tela->ImportarXmlManifestacao(Arquivo("nfe_compra.xml"));
    servidor->clearFaults();
    ASSERT_EQ(tela->ListaImportacaoXmlFrame.size(), 3u) << ::testing::PrintToString(textos());
    EXPECT_TRUE(linha(0).getImportar());   // shown not linked
    EXPECT_EQ(linha(0).edtCodigoSistema->text(), "");
    EXPECT_EQ(linha(2).GetReferencia(), 3);
    EXPECT_EQ(linha(2).edtCodigoXml->text(), "C3");
    EXPECT_FALSE(textos().empty());   // the read's own message
}

// An invoice set-up that cannot offer entry CFOPs (here: the own company has no state).
class TOfertaCfopSemUf : public TOfertaCfopTeste {
public:
    TOfertaCfopSemUf() : TOfertaCfopTeste({}) {}
    std::vector<std::string> CfopsEntrada(const TDocumentoCfopEntrada&) override
    {
        throw std::runtime_error("Cadastro Minha Empresa ausente ou sem UF na base utilizada.");
    }
};

TEST_F(TelaImportacaoXml, AnEntryCfopOfferThatFailsStopsTheLoadSayingWhy)
{
    DefinirOfertaCfopEntrada(std::make_shared<TOfertaCfopSemUf>());
    abrir();
    tela->ImportarXmlManifestacao(Arquivo("nfe_compra.xml"));
    EXPECT_FALSE(tela->tabPrincipal->isTabVisible(1));
    EXPECT_TRUE(houve("Cadastro Minha Empresa ausente ou sem UF na base utilizada.")) << ::testing::PrintToString(textos());
}

TEST_F(TelaImportacaoXml, DuplicatesThatDoNotAddUpToTheNoteAreShownAndBookedAsTheUserCorrectsThem)
{
    abrir();
    // A note of 500,00 whose one duplicate says 1,00, due 10/01/2018 (issued 10/05/2026).
    tela->ImportarXmlManifestacao(Arquivo("nfe_parcela_divergente.xml"));
    ASSERT_EQ(tela->ListaImportacaoXmlFrame.size(), 3u) << ::testing::PrintToString(textos());
    // The duplicates, and nothing asked of the signature (its chain ended in the installed authorities).
    ASSERT_EQ(textos().size(), 1u) << ::testing::PrintToString(textos());
    for (const char* parte : {"Total da nota: 500,00.", "Soma das parcelas: 1,00 (diferença de 499,00).",
                              "Parcela 1: 1,00, vencimento 10/01/2018 (antes da emissão)"})
        EXPECT_NE(textos()[0].find(parte), std::string::npos) << textos()[0];
    EXPECT_EQ(tela->tabPrincipal->currentWidget(), tela->tabPagamento);
    EXPECT_EQ(valores(), "1,00");
    for (int i = 1; i < 3; ++i) linha(i).edtTributacao->setText(QString::number(tributacao));
    escolherPagamento();
    // Saved as the note says: refused, nothing stored.
    gravador->Limpar();
    tela->btnGravarNFClick();
    EXPECT_FALSE(tela->Gravado);
    ASSERT_FALSE(textos().empty());
    EXPECT_NE(textos().back().find("Valor total das parcelas está diferente do valor total da nota.\rValor total da nota 500"),
              std::string::npos) << textos().back();
    EXPECT_TRUE(linhas("registro").empty());
    // Split again into two: from the note's 500,00, not from the duplicate's 1,00.
    tela->edtTipoDocumentoNumParcela->setText("2");
    tela->lblbtnReparcelarClick();
    EXPECT_EQ(valores(), "250,00|250,00");
    escolherPagamento();
    // Corrected to 300,00 and 200,00, one still due before the issue: refused for that date.
    parcela(0).edtPagValor->setText("300,00");
    parcela(1).edtPagValor->setText("200,00");
    parcela(0).edtPagVencimento->setText("10/06/2026");
    parcela(1).edtPagVencimento->setText("10/01/2018");
    gravador->Limpar();
    tela->btnGravarNFClick();
    EXPECT_FALSE(tela->Gravado);
    EXPECT_EQ(textos().back(),
              "A parcela 2 vence em 10/01/2018, antes da emissão da nota (10/05/2026). Corrija o vencimento na aba de pagamento.");
    EXPECT_TRUE(linhas("registro").empty());
    parcela(1).edtPagVencimento->setText("10/07/2026");
    tela->btnGravarNFClick();
    ASSERT_TRUE(tela->Gravado) << ::testing::PrintToString(textos());
    // Booked as corrected: the payable's total, the sum of its installments' valorTotal, is 500,00.
    const std::vector<nlohmann::json> parcelas = linhas("registro");
    ASSERT_EQ(parcelas.size(), 2u);
    EXPECT_DOUBLE_EQ(parcelas[0]["valorTotal"].get<double>(), 300.0);
    EXPECT_DOUBLE_EQ(parcelas[1]["valorTotal"].get<double>(), 200.0);
    EXPECT_DOUBLE_EQ(parcelas[0]["valor"].get<double>(), 300.0);   // the note adds no freight or expenses
    EXPECT_EQ(parcelas[0]["vencimento"].get<std::string>().substr(0, 10), "2026-06-10");
    EXPECT_EQ(parcelas[1]["vencimento"].get<std::string>().substr(0, 10), "2026-07-10");
}

TEST_F(TelaImportacaoXml, InstallmentCommandsCheckTheNumberBeforeChangingRows)
{
    abrir();
    tela->ImportarXmlManifestacao(Arquivo("nfe_compra.xml"));
    ASSERT_EQ(valores(), "100,00|100,00|100,01");
    for (const char* n : {"0", "", "-"}) {
        tela->edtTipoDocumentoNumParcela->setText(n);
        tela->lblbtnIncluirClick();
        EXPECT_EQ(valores(), "100,00|100,00|100,01") << n;
        tela->lblbtnReparcelarClick();
        EXPECT_EQ(valores(), "100,00|100,00|100,01") << n;   // the rows were not removed first
    }
    EXPECT_TRUE(houve("Nº Parcelas"));
    tela->edtTipoDocumentoNumParcela->setText("1");
    tela->lblbtnIncluirClick();
    EXPECT_EQ(valores(), "75,01|75,00|75,00|75,00");   // 300.01 over four, the cent to the first
    EXPECT_EQ(parcela(3).edtPagNumeroParcela->text(), "4");
    EXPECT_EQ(parcela(3).edtPagVencimento->text(), "10/09/2026");   // a month after the latest due date
    tela->edtTipoDocumentoNumParcela->setText("3");
    tela->cbxTipoDocumentoDescrIcao->setCurrentIndex(-1);   // new rows take this form: none
    tela->lblbtnReparcelarClick();
    EXPECT_EQ(valores(), "100,01|100,00|100,00");
    // A payment form chosen on the second row fills the rows below it, not the first.
    parcela(1).cbxPagTipoDocumento->setCurrentIndex(0);
    tela->AjustarPagamento();
    EXPECT_EQ(parcela(0).cbxPagTipoDocumento->currentText(), "");
    EXPECT_EQ(parcela(2).cbxPagTipoDocumento->currentText(), parcela(1).cbxPagTipoDocumento->currentText());
    // Amounts that no longer add up to the document stop the save.
    gravador->Limpar();
    escolherPagamento();
    parcela(2).edtPagValor->setText("99,99");
    tela->btnGravarNFClick();
    EXPECT_FALSE(tela->Gravado);
    EXPECT_TRUE(houve("Valor total das parcelas está diferente do valor total da nota.")) << ::testing::PrintToString(textos());
    EXPECT_TRUE(linhas("notafiscal").empty());
}

TEST_F(TelaImportacaoXml, WithoutTheInvoiceSetUpNothingIsOfferedAndTheSaveStops)
{
    DefinirOfertaCfopEntrada(nullptr);
    abrir();
    tela->ImportarXmlManifestacao(Arquivo("cte_icms00.xml"));   // a CT-e: no item rows
    ASSERT_TRUE(tela->tabPrincipal->isTabVisible(1)) << ::testing::PrintToString(textos());
    EXPECT_TRUE(tela->ListaImportacaoXmlFrame.empty());
    EXPECT_EQ(valores(), "350,00");
    EXPECT_TRUE(tela->cbxCfopDescricao->isEnabled());
    EXPECT_FALSE(tela->cbxTipoNotaFiscal->isEnabled());
    escolherPagamento();
    tela->btnGravarNFClick();
    EXPECT_EQ(textos().back(), "Nenhum Cfop encontrado para este modelo de NF");
    EXPECT_TRUE(linhas("notafiscal").empty());
}

TEST_F(TelaImportacaoXml, RefusedFilesAndConfirmations)
{
    abrir();
    tela->ImportarXmlManifestacao(Arquivo("nao_xml.txt"));
    EXPECT_EQ(textos().back(), "Este XML não é de uma NFe. Só é permitida a importação de NFe.");
    tela->ImportarXmlManifestacao(Arquivo("nfe_prefixo.xml"));
    EXPECT_NE(textos().back().find("<nfe:NFe>"), std::string::npos);
    EXPECT_FALSE(tela->tabPrincipal->isTabVisible(1));
    // A cancelled note, an edited copy, one without protocol and one with another note's protocol:
    // refused with what to do, no question asked and nothing loaded.
    teste::TProtocoloTeste cancelada, semProtocolo, outraChave;
    cancelada.cStat = "101";
    semProtocolo.Incluir = false;
    outraChave.Chave = "35260512345678000195550010000004571000004571";
    const std::string editada = (lugares.root() / "editada.xml").string();
    {
        std::string xml = qv::readWholeFile(Arquivo("nfe_outro_destinatario.xml"));
        xml.replace(xml.find("<CNPJ>99888777000166"), 20, "<CNPJ>11111111000191");   // the recipient made the shop
        qv::writeFileAtomically(editada, xml);
    }
    const struct {
        std::string arquivo;
        const char* texto;
    } recusadas[] = {
        {Arquivo("nfe_cancelada.xml", cancelada), "tem a situação 101"},
        {editada, "o XML foi alterado depois de assinado"},
        {Arquivo("nfe_compra.xml", semProtocolo), "não traz o protocolo de autorização"},
        {Arquivo("nfe_compra.xml", outraChave), "é de outra nota"},
        {Fixture("nfe_compra.xml"), "não pode ser conferida"},   // the fixture's stand-in signature
    };
    for (const auto& r : recusadas) {
        gravador->Limpar();
        gravador->Responder(mrSim);
        tela->ImportarXmlManifestacao(r.arquivo);
        ASSERT_EQ(gravador->Mensagens().size(), 1u) << r.texto << ::testing::PrintToString(textos());
        EXPECT_EQ(gravador->Mensagens()[0].Tipo, TTipoMensagem::Alerta) << r.texto;
        EXPECT_NE(textos().back().find(r.texto), std::string::npos) << textos().back();
        EXPECT_FALSE(tela->tabPrincipal->isTabVisible(1)) << r.texto;
        EXPECT_TRUE(tela->ListaImportacaoXmlFrame.empty()) << r.texto;
    }
    // Another company's purchase: refused, no answer books it.
    gravador->Limpar();
    gravador->Responder(mrSim);
    tela->ImportarXmlManifestacao(Arquivo("nfe_outro_destinatario.xml"));
    ASSERT_EQ(gravador->Mensagens().size(), 1u) << ::testing::PrintToString(textos());
    EXPECT_EQ(gravador->Mensagens()[0].Tipo, TTipoMensagem::Alerta);
    EXPECT_NE(textos().back().find("99.888.777/0001-66) não é a empresa atual"), std::string::npos);
    EXPECT_FALSE(tela->tabPrincipal->isTabVisible(1));
    EXPECT_TRUE(tela->ListaImportacaoXmlFrame.empty());
}

TEST_F(TelaImportacaoXml, ACancelledProductPickPutsTheCodeBack)
{
    abrir();
    tela->ImportarXmlManifestacao(Arquivo("nfe_compra.xml"));
    RegistrarSeletorTabela("Produto", [](QWidget*, const std::string&, const std::string&, nlohmann::json&) { return false; });
    linha(0).BuscarProduto(true);
    EXPECT_EQ(linha(0).edtCodigoSistema->text(), QString::number(produto));
    EXPECT_FALSE(linha(0).getImportar());
    // A chosen product links the row and tells when its NCM differs from the item's.
    RegistrarSeletorTabela("Produto", [this](QWidget*, const std::string&, const std::string&, nlohmann::json& l) {
        l = {{"referencia", produto}, {"ncm", "00000000"}, {"cest", "1000100"}};
        return true;
    });
    linha(1).BuscarProduto(true);
    EXPECT_FALSE(linha(1).getImportar());
    EXPECT_EQ(linha(1).edtCodigoSistema->text(), QString::number(produto));
    EXPECT_TRUE(houve("O Ncm do produto na nota está diferente do Ncm do produto no sistema"));
    EXPECT_FALSE(houve("O Cest do produto"));
    // The same product taken again (Enter in the code box, then leaving it) says it once.
    const auto avisosNcm = [&] {
        const std::vector<std::string> t = textos();
        return std::count_if(t.begin(), t.end(), [](const std::string& x) { return x.find("O Ncm do produto na nota") != std::string::npos; });
    };
    const auto antes = avisosNcm();
    linha(1).BuscarProduto(false);
    linha(1).edtCodigoSistemaExit();
    EXPECT_EQ(avisosNcm(), antes);
    // A picker whose row has no NCM or CEST column: the product's record is compared.
    const std::int64_t igual = inserir("produto", {{"descricao", "Porca"}, {"ncm", "73181500"}, {"cest", "1000100"}, {"status", "Ativo"}});
    RegistrarSeletorTabela("Produto", [igual](QWidget*, const std::string&, const std::string&, nlohmann::json& l) {
        l = {{"referencia", igual}};
        return true;
    });
    gravador->Limpar();
    linha(2).BuscarProduto(true);
    EXPECT_EQ(linha(2).edtCodigoSistema->text(), QString::number(igual));
    EXPECT_FALSE(houve("O Ncm do produto")) << ::testing::PrintToString(textos());
    EXPECT_FALSE(houve("O Cest do produto"));
}

TEST_F(TelaImportacaoXml, RegistersAProductFromARowThroughTheOverlay)
{
    abrir();
    tela->ImportarXmlManifestacao(Arquivo("nfe_compra.xml"));
    ASSERT_EQ(tela->ListaImportacaoXmlFrame.size(), 3u);
    QTest::mouseClick(linha(1).btnProdCadastrar.lbl, Qt::LeftButton);
    ASSERT_TRUE(tela->rtgEdicao->isVisible());
    EXPECT_FALSE(tela->tabPrincipal->isEnabled());
    EXPECT_EQ(tela->fCadastro, &linha(1));
    EXPECT_EQ(tela->LinCadastro, 1);
    EXPECT_EQ(tela->edtCadVenda->text(), "0,00");
    EXPECT_EQ(tela->edtCadNcm->text(), "73181500");
    // Without a taxation nothing is written.
    tela->edtCadTributacao->clear();
    tela->lblbtnGravarClick();
    EXPECT_EQ(textos().back(), "A Tributação Não está definida para o produto");
    EXPECT_TRUE(tela->rtgEdicao->isVisible());
    tela->edtCadTributacao->setText(QString::number(tributacao));
    tela->edtCadDescricao->setText("Arruela lisa zincada");
    tela->edtCadVenda->setText("1,50");
    tela->lblbtnGravarClick();
    EXPECT_FALSE(tela->rtgEdicao->isVisible());
    EXPECT_TRUE(tela->tabPrincipal->isEnabled());
    EXPECT_EQ(tela->fCadastro, nullptr);
    EXPECT_FALSE(linha(1).getImportar());
    const std::int64_t novo = linha(1).edtCodigoSistema->text().toLongLong();
    auto p = servidor->records().get(autor.company, *qv::server::findTable("produto"), novo);
    ASSERT_TRUE(p);
    EXPECT_EQ((*p)["descricao"], "Arruela lisa zincada");
    EXPECT_DOUBLE_EQ((*p)["venda"].get<double>(), 1.5);
    EXPECT_EQ((*p)["tributacao_Ref"], tributacao);
    std::vector<nlohmann::json> vinculos = linhas("notafiscal_refprodcli");
    ASSERT_EQ(vinculos.size(), 2u);
    EXPECT_EQ(vinculos[1]["codProdutoNf"], "B-7");
    EXPECT_EQ(vinculos[1]["produto_Ref"], novo);
    // "Cancelar" forgets the row.
    QTest::mouseClick(linha(2).btnProdCadastrar.lbl, Qt::LeftButton);
    tela->lblbtnCancelarClick();
    EXPECT_FALSE(tela->rtgEdicao->isVisible());
    EXPECT_EQ(tela->LinCadastro, -1);
    EXPECT_TRUE(linha(2).getImportar());
}

TEST_F(TelaImportacaoXml, RowsWithoutTaxationAndAnUnknownSupplierStopTheSave)
{
    abrir();
    tela->ImportarXmlManifestacao(Arquivo("nfe_compra.xml"));
    escolherPagamento();
    linha(1).edtTributacao->clear();
    linha(2).edtTributacao->setText("0");
    tela->btnGravarNFClick();
    EXPECT_EQ(textos().back(), "A Tributação Não está definida nos produtos : B-7, C3");
    for (int i = 1; i < 3; ++i) linha(i).edtTributacao->setText(QString::number(tributacao));
    // Without the finance checks, an amount that is no number still stops the save before any write.
    tela->cbxMovimentacao->setCurrentIndex(1);
    parcela(1).edtPagValor->setText("cem");
    tela->btnGravarNFClick();
    EXPECT_NE(textos().back().find("'cem'"), std::string::npos) << textos().back();
    parcela(1).edtPagValor->setText("100,00");
    tela->edtDataEntrada->setText("31/02/2026");
    tela->btnGravarNFClick();
    EXPECT_NE(textos().back().find("Data Entrada"), std::string::npos) << textos().back();
    tela->edtDataEntrada->setText("12/05/2026");
    EXPECT_EQ(linhas("notafiscal_refprodcli").size(), 1u);
    EXPECT_EQ(linhas("produto").size(), 1u);
    // The supplier cannot be read: nothing is written, the screen stays.
    qv::server::Fault f;
    f.kind = qv::server::Fault::Kind::Status500;
    f.pathContains = "Cliente";
    f.times = 0;
    servidor->injectFault(f);
    gravador->Limpar();
    tela->btnGravarNFClick();
    servidor->clearFaults();
    EXPECT_FALSE(tela->Gravado);
    EXPECT_TRUE(houve("Não foi possível localizar ou cadastrar o fornecedor 12.345.678/0001-95")) << ::testing::PrintToString(textos());
    EXPECT_EQ(linhas("notafiscal_refprodcli").size(), 1u);
    EXPECT_TRUE(linhas("notafiscal").empty());
}

TEST_F(TelaImportacaoXml, PurchaseOrderComparedWithTheRowsAndExecutedAfterTheSave)
{
    const std::int64_t ordem = inserir("OrdemCompra", {{"empresa_Ref", fornecedor}, {"executado", "Não"}, {"status", "Ativo"}});
    servidor->records().update(autor, *qv::server::findTable("OrdemCompra"), ordem, {{"parcela_Ref", ordem}});   // its own group
    // The linked product ordered 10 at 5.00; a product that is in no row.
    inserir("OrdemCompra_item", {{"ordemCompra_Ref", ordem}, {"produto_Ref", produto}, {"quantidade", 10.0}, {"valorUnitario", 5.0},
                                 {"valorTotal", 50.0}});
    inserir("OrdemCompra_item", {{"ordemCompra_Ref", ordem}, {"produto_Ref", 999}, {"quantidade", 1.0}, {"valorUnitario", 250.0},
                                 {"valorTotal", 250.0}});
    RegistrarSeletorTabela("OrdemCompra", [ordem](QWidget*, const std::string&, const std::string&, nlohmann::json& l) {
        l = {{"referencia", ordem}};
        return true;
    });
    abrir();
    tela->ImportarXmlManifestacao(Arquivo("nfe_compra.xml"));
    linha(0).edtQuantidade->setText("8");
    linha(0).edtQuantidadeExit();   // 8 at 15 (120.00 over 8)
    // The totals agree (300.00 both) so no value question; the items differ: "Não" cancels.
    tela->btnEditOrdemCompra_RefClick();
    EXPECT_EQ(tela->edtOrdemCompra_Ref->text(), "");
    EXPECT_FALSE(tela->MemoErrosOC->isVisibleTo(tela.get()));
    EXPECT_FALSE(houve("O valor da NF está diferente"));
    gravador->Limpar();
    gravador->Responder(mrSim);
    tela->btnEditOrdemCompra_RefClick();
    EXPECT_EQ(tela->edtOrdemCompra_Ref->text(), QString::number(ordem));
    const QString memo = tela->MemoErrosOC->toPlainText();
    const std::string p = std::to_string(produto);
    EXPECT_TRUE(memo.contains(QString::fromStdString("A quantidade do Produto " + p +
                                                     " está diferente entre a Ordem de Compra: 10 e o XML: 8")))
        << memo.toStdString();
    EXPECT_TRUE(memo.contains(QString::fromStdString("O valor unitário do Produto " + p +
                                                     " está diferente entre a Ordem de Compra: 5,00 e o XML: 15,00")));
    EXPECT_TRUE(memo.contains("O Produto 999 está na Ordem de Compra mas Não está no XML."));
    EXPECT_TRUE(memo.contains("O Produto  está no XML mas não está na Ordem de Compra."));
    EXPECT_TRUE(tela->ResidualOC);
    // Saved: the installments carry the order, which is executed (the residual question answered "Não").
    escolherPagamento();
    tela->btnGravarNFClick();
    ASSERT_TRUE(tela->Gravado) << ::testing::PrintToString(textos());
    EXPECT_TRUE(houve("Ordem de Compra não entregue totalmente."));
    EXPECT_EQ(linhas("registro")[0]["ordemCompra_Ref"], ordem);
    auto o = servidor->records().get(autor.company, *qv::server::findTable("OrdemCompra"), ordem);
    EXPECT_EQ((*o)["executado"], "Sim");
    RegistrarSeletorTabela("OrdemCompra", {});
}

TEST_F(TelaImportacaoXml, InvoiceKindAndTheHeaderCfopVariantCarriedToItsRows)
{
    abrir();
    tela->ImportarXmlManifestacao(Arquivo("nfe_sem_protocolo.xml"));   // a bare NF-e, authorised
    ASSERT_EQ(tela->ListaImportacaoXmlFrame.size(), 1u) << ::testing::PrintToString(textos());
    ASSERT_EQ(tela->cbxCfopDescricao->currentText().left(7), "1.102-1");
    EXPECT_TRUE(tela->cbxCfopDescricao->isEnabled());   // two variants of 1.102 to choose from
    tela->cbxCfopDescricao->setCurrentIndex(1);
    tela->cbxCfopDescricaoChange();
    EXPECT_EQ(linha(0).cbxCfop->currentText().left(7), "1.102-2");
    // "Devolução" shows the referenced invoice; back to "Compra" hides it and its value is not used.
    EXPECT_TRUE(tela->edtDevolucao_Ref->isHidden());
    tela->cbxTipoNotaFiscal->setCurrentIndex(1);
    tela->cbxTipoNotaFiscalClosePopup();
    EXPECT_FALSE(tela->edtDevolucao_Ref->isHidden());
    tela->edtDevolucao_Ref->setText("77");
    EXPECT_EQ(tela->Estado().DevolucaoRef, 77);
    EXPECT_EQ(tela->Estado().TipoNotaFiscal, "Devolução");
    tela->cbxTipoNotaFiscal->setCurrentIndex(0);
    tela->cbxTipoNotaFiscalClosePopup();
    EXPECT_TRUE(tela->edtDevolucao_Ref->isHidden());
    EXPECT_EQ(tela->Estado().DevolucaoRef, 0);
    // A second document loaded into the screen starts from empty lists.
    tela->ImportarXmlManifestacao(Arquivo("nfce.xml"));
    ASSERT_EQ(tela->ListaImportacaoXmlFrame.size(), 1u);
    EXPECT_EQ(linha(0).GetReferencia(), 1);
    EXPECT_EQ(linha(0).edtCodigoXml->text(), "N1");
    EXPECT_EQ(valores(), "5,00");
}

TEST_F(TelaImportacaoXml, AReturnsReferencedInvoiceIsTakenOnlyWhenItsRecordIsNotPaid)
{
    // A stored purchase with its invoice, to be returned.
    const std::int64_t nota = inserir("notafiscal", {{"numero", 900}, {"registro_Ref", 55}, {"status", "Emitida"}});
    inserir("notafiscal", {{"numero", 901}, {"registro_Ref", 0}, {"status", "Emitida"}});
    abrir();
    tela->ImportarXmlManifestacao(Arquivo("nfe_compra.xml"));
    tela->cbxTipoNotaFiscal->setCurrentIndex(1);
    tela->cbxTipoNotaFiscalClosePopup();
    auto escolher = [&](std::int64_t ref) {
        tela->edtDevolucao_Ref->setText(QString::number(ref));
        tela->ValidarNotaFiscalReferenciada();
        return tela->edtDevolucao_Ref->text();
    };
    // Without a payment check installed, or when its read fails, the payment is not known: refused.
    TFrmImportacaoXml::RegistroExecutado() = nullptr;
    EXPECT_EQ(escolher(nota), "");
    EXPECT_TRUE(houve("Não foi possível verificar o pagamento do registro da NF vinculada."));
    std::vector<std::int32_t> perguntados;
    std::optional<bool> pago;
    TFrmImportacaoXml::RegistroExecutado() = [&](std::int32_t r) {
        perguntados.push_back(r);
        return pago;
    };
    gravador->Limpar();
    EXPECT_EQ(escolher(nota), "");
    EXPECT_TRUE(houve("Não foi possível verificar o pagamento do registro da NF vinculada."));
    pago = true;
    EXPECT_EQ(escolher(nota), "");
    EXPECT_TRUE(houve("Registro da NF vinculada se encontra executado."));
    pago = false;
    EXPECT_EQ(escolher(nota), QString::number(nota));
    EXPECT_EQ(perguntados, (std::vector<std::int32_t>{55, 55, 55}));
    // An invoice without a record, or none at all.
    gravador->Limpar();
    EXPECT_EQ(escolher(nota + 1), "");
    EXPECT_EQ(escolher(9999), "");
    EXPECT_EQ(textos(), (std::vector<std::string>(2, "NF vinculada não existe na base de dados ou não possui a mesma empresa.")));
    TFrmImportacaoXml::RegistroExecutado() = nullptr;
}

TEST_F(TelaImportacaoXml, TheInvoiceListCommandIsRegisteredAtStart)
{
    RegistrarTelasImportacao();
    bool achou = false;
    bool manifestacao = false;
    for (const TComandoTela& c : ComandosTela("NotaFiscal")) {
        achou = achou || c.Texto == "Importar Xml Entrada";
        manifestacao = manifestacao || c.Texto == "Manifestação Destinatário";
    }
    EXPECT_TRUE(achou);
    EXPECT_TRUE(manifestacao);
    // The product list's "Importar Xml Produto" button is registered (unregistered ones stay hidden):
    // shown where the settings ask for it, put away where they do not.
    TConfigG* const anterior = GetConfig();
    struct Restaurar {
        TConfigG* c;
        ~Restaurar() { DefinirConfig(c); }
    } restaurar{anterior};
    for (const bool exibir : {true, false}) {
        TConfigG config = anterior ? *anterior : TConfigG{};
        config.ExibirImportacaoXmlProduto = exibir;
        DefinirConfig(&config);
        TfrmProduto produtos;
        produtos.resize(1280, 720);
        produtos.show();
        QApplication::processEvents();
        QWidget* botao = produtos.findChild<QWidget*>(QStringLiteral("btnImportarXmlProduto"));
        ASSERT_TRUE(botao);
        EXPECT_EQ(BotaoMostrado(botao), exibir);
        EXPECT_EQ(botao->isVisible(), exibir);
    }
    TfrmComandosNotaFiscal painel;
    EXPECT_TRUE(painel.findChild<QWidget*>(QStringLiteral("lblbtnComando0")));
}

} // namespace

// The offer installed at program start: the invoice set-up configured as an entry of the
// supplier's document gives the CFOP choices, the operation types and each item's situation.
class TelaImportacaoXmlOfertaAba : public TelaImportacaoXml {
protected:
    void RegistrarRotas(qv::server::Server& s) override
    {
        TelaImportacaoXml::RegistrarRotas(s);
        qv::server::registerShellRoutes(s);
    }
    void SetUp() override
    {
        TelaImportacaoXml::SetUp();
        // The own company in São Paulo; the CFOPs of NF-e purchases, an interstate one and a sale.
        const qv::server::TableInfo* minha = qv::server::findTable("minhaempresa");
        auto lidas = servidor->records().read(demo.companyRef, *minha, {});
        ASSERT_FALSE(lidas.empty());
        servidor->records().update(autor, *minha, nlohmann::json::parse(lidas.at(0)).at("referencia").get<std::int64_t>(),
                                   {{"uf", "SP"}});
        const qv::server::TableInfo* cfop = qv::server::findTable("cfop");
        for (std::int64_t ref = 1; ref <= 3; ++ref)
            servidor->records().update(autor, *cfop, ref, {{"modelo", "55"}, {"tipoNotaFiscal", "Compra;"}});
        inserir("cfop", {{"codigo", "2.102-1"}, {"descricao", "Compra de outro estado"}, {"modelo", "55"},
                         {"tipoNotaFiscal", "Compra;"}, {"status", "Ativo"}});
        inserir("cfop", {{"codigo", "5.102-1"}, {"descricao", "Venda"}, {"modelo", "55"}, {"tipoNotaFiscal", "Venda;"},
                         {"status", "Ativo"}});
        inserir("cfop", {{"codigo", "1.202-1"}, {"descricao", "Devolução de venda"}, {"modelo", "55"},
                         {"tipoNotaFiscal", "Devolução;"}, {"status", "Ativo"}});
        InstalarOfertaCfopEntradaAba();
    }
};

TEST_F(TelaImportacaoXmlOfertaAba, ASuppliersNfeIsImportedEndToEndWithTheInvoiceSetUpsEntryCfops)
{
    abrir();
    tela->ImportarXmlManifestacao(Arquivo("nfe_compra.xml"));
    ASSERT_EQ(tela->ListaImportacaoXmlFrame.size(), 3u) << ::testing::PrintToString(textos());
    // Only the same-state purchase CFOPs of model 55 are offered.
    QStringList oferecidos;
    for (int i = 0; i < tela->cbxCfopDescricao->count(); ++i) oferecidos << tela->cbxCfopDescricao->itemText(i);
    EXPECT_EQ(oferecidos, (QStringList{"1.102-1 - Compra para comercialização", "1.102-2 - Compra para comercialização (filial)",
                                       "1.403-1 - Compra com substituição tributária"}));
    EXPECT_GT(tela->cbxTipoOperacao->count(), 0);
    // Every row has its entry CFOP: normal ICMS → 1.102, ICMS charged by substitution → 1.403.
    EXPECT_EQ(linha(0).cbxCfop->currentText().left(5), "1.102");
    EXPECT_EQ(linha(1).cbxCfop->currentText().left(5), "1.403");
    EXPECT_EQ(linha(2).cbxCfop->currentText().left(5), "1.403");
    escolherPagamento();
    for (int i = 1; i < 3; ++i) linha(i).edtTributacao->setText(QString::number(tributacao));
    tela->btnGravarNFClick();
    ASSERT_TRUE(tela->Gravado) << ::testing::PrintToString(textos());
    std::vector<nlohmann::json> itens = linhas("registro_item");
    ASSERT_EQ(itens.size(), 3u);
    std::vector<std::string> operacoes;
    for (const auto& it : itens) operacoes.push_back(it.value("operacao", ""));
    EXPECT_EQ(operacoes, (std::vector<std::string>{"1.102", "1.403", "1.403"}));
    std::vector<nlohmann::json> notas = linhas("notafiscal");
    ASSERT_EQ(notas.size(), 1u);
    EXPECT_EQ(notas[0]["chave"], "NFe35260512345678000195550010000004561000004561");
}

// Rows whose items came with ICMS charged by substitution (CST 60, CST 10) linked to the shop's
// product, whose own rule is CST 000 without ST: the entry CFOP stays the note's 1.403. Saved,
// each item keeps the unit and the NCM the note gives it.
TEST_F(TelaImportacaoXmlOfertaAba, LinkingAnStItemToAProductKeepsItsEntryCfopAndTheItemsUnitAndNcmAreStored)
{
    abrir();
    tela->ImportarXmlManifestacao(Arquivo("nfe_compra.xml"));
    ASSERT_EQ(tela->ListaImportacaoXmlFrame.size(), 3u) << ::testing::PrintToString(textos());
    RegistrarSeletorTabela("Produto", [this](QWidget*, const std::string&, const std::string&, nlohmann::json& l) {
        l = {{"referencia", produto}};
        return true;
    });
    for (int i = 1; i < 3; ++i) {
        ASSERT_EQ(linha(i).cbxCfop->currentText().left(5), "1.403") << i;
        linha(i).BuscarProduto(true);
        EXPECT_FALSE(linha(i).getImportar()) << i;
        EXPECT_EQ(linha(i).cbxCfop->currentText().left(5), "1.403") << i;
    }
    EXPECT_EQ(linha(0).cbxCfop->currentText().left(5), "1.102");
    escolherPagamento();
    tela->btnGravarNFClick();
    ASSERT_TRUE(tela->Gravado) << ::testing::PrintToString(textos());
    std::vector<std::tuple<std::string, std::string, std::string>> itens;
    for (const auto& it : linhas("registro_item"))
        itens.emplace_back(it.value("operacao", ""), it.value("unidade", ""), it.value("ncm", ""));
    EXPECT_EQ(itens, (std::vector<std::tuple<std::string, std::string, std::string>>{
                         {"1.102", "CX", "73181500"}, {"1.403", "UN", "73181500"}, {"1.403", "UN", "73181500"}}));
}

TEST_F(TelaImportacaoXmlOfertaAba, ACfopRegistryThatCannotBeReadIsSaidNotOfferedAsEmpty)
{
    // The CFOP registry answers 500: the load says so instead of offering no entry CFOP.
    abrir();
    servidor->injectFault(qv::server::Fault::status500("GET", "Cfop/", 0));
    tela->ImportarXmlManifestacao(Arquivo("nfe_compra.xml"));
    servidor->clearFaults();
    EXPECT_TRUE(houve("Os CFOPs dos itens não foram preenchidos: os CFOPs cadastrados não puderam ser lidos"))
        << ::testing::PrintToString(textos());
    EXPECT_FALSE(houve("Nenhum CFOP de entrada cadastrado")) << ::testing::PrintToString(textos());
    EXPECT_FALSE(tela->tabPrincipal->isTabVisible(1));
}

TEST_F(TelaImportacaoXmlOfertaAba, AReturnIsOfferedTheReturnCfopsAndAnotherStatesSupplierTheInterstateOnes)
{
    struct Caso {
        const char* tipo;
        const char* uf;
        std::vector<std::string> esperado;
    };
    const std::vector<Caso> casos{
        {"Compra", "SP", {"1.102-1", "1.102-2", "1.403-1"}},
        {"Compra", "RJ", {"2.102-1"}},
        {"Devolução", "SP", {"1.202-1"}},
    };
    TOfertaCfopEntradaAba oferta;
    for (const Caso& c : casos) {
        TDocumentoCfopEntrada d;
        d.TipoNotaFiscal = c.tipo;
        d.ModeloRegistro = importacao::ModeloRegistro(c.tipo);
        d.ModeloNF = "55";
        d.UFEmitente = c.uf;
        std::vector<std::string> codigos;
        for (const std::string& e : oferta.CfopsEntrada(d)) codigos.push_back(e.substr(0, 7));
        EXPECT_EQ(codigos, c.esperado) << c.tipo << " " << c.uf;
        const TContextoCfop ctx = oferta.ContextoItem(d);
        EXPECT_EQ(ctx.UFEmitente, "SP");
        EXPECT_EQ(ctx.UFDestinatario, c.uf);
        EXPECT_EQ(ctx.TipoRegistro, "D");
        EXPECT_EQ(ctx.TipoNotaFiscalTexto, c.tipo);
        EXPECT_EQ(ctx.CfopsDisponiveis.size(), c.esperado.size());
        EXPECT_FALSE(oferta.TiposOperacao(d).empty()) << c.tipo;
    }
}

// A new shop: no entry CFOP of model 55 and no account to pay from. The import says what to
// register and where, leaves no required choice disabled, and once both are registered (in
// Configurações, while the import stays open) "Gravar" reads them again (the shop's only account
// is offered on the installment) and the purchase is saved with the registered entry CFOPs.
TEST_F(TelaImportacaoXmlOfertaAba, ANewShopIsToldWhereToRegisterAndFinishesWithoutReopening)
{
    const qv::server::TableInfo* cfop = qv::server::findTable("cfop");
    for (std::int64_t ref = 1; ref <= 3; ++ref) servidor->records().update(autor, *cfop, ref, {{"modelo", "65"}});
    const qv::server::TableInfo* plano = qv::server::findTable("planocontas");
    for (const auto& c : linhas("planocontas")) servidor->records().markDeleted(autor, *plano, c.at("referencia").get<std::int64_t>());
    tela = std::make_unique<TFrmImportacaoXml>();
    tela->resize(1280, 720);
    tela->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tela->TiposDocumento.empty(); }, qv::teste::kLimiteEsperaMs));
    tela->ImportarXmlManifestacao(Arquivo("nfe_compra.xml"));
    ASSERT_EQ(tela->ListaImportacaoXmlFrame.size(), 3u) << ::testing::PrintToString(textos());
    // The entry CFOP: empty, but not disabled, and the shop is told where to register it.
    EXPECT_EQ(tela->cbxCfopDescricao->count(), 0);
    EXPECT_TRUE(tela->cbxCfopDescricao->isEnabled());
    EXPECT_EQ(tela->cbxCfopDescricao->placeholderText(), QStringLiteral("Nenhum CFOP de entrada cadastrado"));
    EXPECT_TRUE(houve("Nenhum CFOP de entrada cadastrado serve a esta nota (Compra, modelo 55): os itens pedem 1.102")) << ::testing::PrintToString(textos());
    EXPECT_TRUE(houve("Cadastre o CFOP de entrada em Configurações, botão \"CFOP\"")) << ::testing::PrintToString(textos());
    EXPECT_EQ(parcela(0).cbxPagClassificacaoConta->placeholderText(), QStringLiteral("Configurações > Classificação de Conta"));

    // The payment form chosen with the keyboard; the save names the missing account and where.
    parcela(0).cbxPagTipoDocumento->setFocus();
    QTest::keyClick(parcela(0).cbxPagTipoDocumento, Qt::Key_Down);
    ASSERT_EQ(parcela(0).cbxPagTipoDocumento->currentIndex(), 0);
    tela->btnGravarNFClick();
    EXPECT_FALSE(tela->Gravado);
    EXPECT_TRUE(houve("Nenhuma classificação de conta de pagamento cadastrada para as parcelas. Cadastre uma conta Efetiva do tipo "
                      "Pagar em Configurações, botão \"Classificação de Conta\""))
        << ::testing::PrintToString(textos());

    // Registered elsewhere meanwhile: the account and the purchase CFOPs of model 55.
    inserir("planocontas", {{"descricao", "Fornecedores"}, {"tipoConta", "Efetiva"}, {"tipo", "Pagar"}, {"status", "Ativo"}});
    for (std::int64_t ref = 1; ref <= 3; ++ref)
        servidor->records().update(autor, *cfop, ref, {{"modelo", "55"}, {"tipoNotaFiscal", "Compra;"}});
    for (int i = 1; i < 3; ++i) linha(i).edtTributacao->setText(QString::number(tributacao));
    tela->btnGravarNFClick();
    ASSERT_TRUE(tela->Gravado) << ::testing::PrintToString(textos());
    std::vector<std::string> operacoes;
    for (const auto& it : linhas("registro_item")) operacoes.push_back(it.value("operacao", ""));
    EXPECT_EQ(operacoes, (std::vector<std::string>{"1.102", "1.403", "1.403"}));
}

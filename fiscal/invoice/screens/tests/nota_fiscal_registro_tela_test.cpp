// A sale's invoice page through the record screen with its real tabs against the stand-in: two
// items sold to a customer in another state, the invoice computed when the page is entered,
// "Emitir NF" saves the record and issues it (e-mail and DANFE after the "yes"), and a rejected
// issue opens the fiscal log. Also the page at 1280x720 (fit check and picture).
#include <gtest/gtest.h>

#include <filesystem>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include "charges_routes.h"
#include "finance_routes.h"
#include "offline_routes.h"
#include "report_routes.h"
#include "uAbaNotaFiscalRegistro.h"
#include "uAbaNotaFiscalTeste.h"
#include "uAbasRegistro.h"
#include "uComponentes.h"
#include "uDmRegistroFiscal.h"
#include "uEmissaoFiscalRegistro.h"
#include "uEncaixeTela.h"
#include "uFrmEmpresa.h"
#include "uFrmLogNFe.h"
#include "uFrmRegistroComplemento.h"
#include "uFrmRegistroCompleto.h"
#include "uFrmRegistroNotaFiscal.h"
#include "uFrmRegistroParcela.h"
#include "uFrmRegistroProduto.h"
#include "uFrmRegistroProdutoConsulta.h"
#include "uRotaRetida.h"
#include "uTesteServidorLocal.h"
#include "limite_espera.h"
#include "number_format.h"

namespace {

class NotaFiscalPeloRegistro : public AbaNotaFiscalTeste {
protected:
    void RegistrarRotas(qv::server::Server& s) override
    {
        AbaNotaFiscalTeste::RegistrarRotas(s);
        qv::server::registerFinanceRoutes(s);
        qv::server::registerChargesRoutes(s);
        qv::server::registerOfflineRoutes(s);
        qv::server::registerReportRoutes(s);
        qv::server::FiscalOptions o;
        o.outbox = lugares_.root() / "saida";
        autoridade_ = qv::server::registerFiscalRoutes(s, o);
    }
    void SetUp() override
    {
        AbaNotaFiscalTeste::SetUp();
        InstalarAbaNotaFiscalRegistro();
        InstalarEmissaoFiscalRegistro();
        mostrarLog_ = TfrmLogNFe::Mostrar();
        TfrmLogNFe::Mostrar() = [this](TfrmLogNFe&) { ++logs_; };
        TDmRegistroFiscal::DefinirAbrirArquivo([this](const std::string& a) { pdfs_.push_back(a); });
        // The DANFE drawn by the built-in forms (no template files on this machine).
        Inserir("config", {{"descricao", "UtilizarFortesReport"}, {"conteudo", "S"}, {"status", "Ativo"}});
        Inserir("TipoDocumento", {{"descricao", "Dinheiro"}, {"creditoDebito", "Crédito"}, {"status", "Ativo"}});
        Atualizar("produto", produtos_.at(101), {{"venda", 50.0}, {"estoque", 100.0}});
        Atualizar("produto", produtos_.at(102), {{"venda", 10.0}, {"estoque", 100.0}});
        cliente_ = Inserir("empresa", {{"razaoSocial", "Cliente Bahia"}, {"status", "Ativo"}, {"cpf", "123.456.789-09"},
                                       {"inscEstadual", "Não Contribuinte"}, {"tipoConsumidor", "1 - Consumidor Final"},
                                       {"presencaConsumidor", "2 - Operação não presencial, pela Internet"}});
        Inserir("empresa_endereco", {{"empresa_Ref", cliente_}, {"tipo", "Principal"}, {"logradouro", "Av Sete"},
                                     {"numero", "10"}, {"bairro", "Centro"}, {"cidade", "Salvador"}, {"cod_Munic", "2927408"},
                                     {"estado", "BA"}, {"cod_Uf", "29"}, {"cep", "40060-000"},
                                     {"email", "cliente@exemplo.com.br"}});
    }
    void TearDown() override
    {
        tela_.reset();
        TfrmLogNFe::Mostrar() = mostrarLog_;
        TDmRegistroFiscal::DefinirAbrirArquivo({});
        DefinirAbaNotaFiscal({});
        DefinirEmissaoFiscal(nullptr);
        AbaNotaFiscalTeste::TearDown();
    }
    void clicar(const std::function<void()>& corpo) { ExecutarHandler(tela_.get(), nullptr, corpo); }

    // A new sale of 2 x 50,00 and 3 x 10,00 to the customer typed into the record screen; its
    // invoice page.
    TfrmRegistroNotaFiscal& NovaVenda(std::int64_t cliente = 0,
                                      const std::vector<std::pair<std::int32_t, double>>& itens = {{101, 2.0}, {102, 3.0}},
                                      const char* total = "130,00")
    {
        if (cliente == 0) cliente = cliente_;
        tela_ = std::make_unique<TfrmRegistroCompleto>();
        tela_->resize(1280, 720);
        tela_->show();
        tela_->AtualizarDados();
        auto* produto = tela_->findChild<TfrmRegistroProduto*>();
        TfrmRegistroNotaFiscal* nota = TelaAbaNotaFiscal(tela_->fRegistroNotaFiscal.get());
        EXPECT_TRUE(produto && nota);
        clicar([&] { tela_->btnInserirRegistroClick(); });
        EXPECT_TRUE(tela_->isEmInsersao);
        tela_->NovoRegistro("Venda");
        tela_->fEmpresa->DmEmpresa->Buscar("id=" + std::to_string(cliente));
        tela_->fEmpresa->PreencherListView(tela_->fEmpresa->lvwListagem, tela_->fEmpresa->bdsPadrao);
        tela_->fEmpresa->lvwListagem->Selecionar(tela_->fEmpresa->lvwListagem->item(0));
        tela_->fEmpresa->PosicionaTabelaPrincipal();
        clicar([&] { tela_->lblLateralAvancarClick(); });
        EXPECT_EQ(tela_->tbcDados->currentWidget(), tela_->tabProduto);
        EXPECT_TRUE(EsperarAte([&] { return !produto->fProdutoConsulta->Carregando(); }, qv::teste::kLimiteEsperaMs));
        for (const auto& [codigo, quantidade] : itens) {
            produto->AdicionarLinhaProduto();
            produto->edtProduto->setText(QString::number(produtos_.at(codigo)));
            EXPECT_TRUE(produto->LocalizarProdutoLinha(false, quantidade)) << Mensagens();
        }
        tela_->fRegistroComplemento->SetDescricao("Venda para a Bahia");
        tela_->CalculoValorTotal(false, true, true);
        EXPECT_EQ(tela_->lblTotal->text().toStdString(), total);
        return *nota;
    }
    // The new sale on its invoice page with its taxes computed.
    TfrmRegistroNotaFiscal& VendaNaPaginaDaNota(const std::string& obs = {})
    {
        return PaginaDaNovaVenda(NovaVenda(), obs);
    }
    TfrmRegistroNotaFiscal& PaginaDaNovaVenda(TfrmRegistroNotaFiscal& nota, const std::string& obs = {})
    {
        // The invoice page is shown for the sale (as its command does), then reached by advancing.
        tela_->fRegistroNotaFiscal->Mostrar();
        clicar([&] { tela_->lblLateralAvancarClick(); });   // header
        clicar([&] { tela_->lblLateralAvancarClick(); });   // installments
        return PaginaDaNota(nota, obs);
    }
    // From the installments to the invoice page, computed.
    TfrmRegistroNotaFiscal& PaginaDaNota(TfrmRegistroNotaFiscal& nota, const std::string& obs = {})
    {
        clicar([&] { tela_->lblLateralAvancarClick(); });   // invoice
        EXPECT_EQ(tela_->tbcDados->currentWidget(), tela_->tabNotaFiscal);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !tela_->FCalculandoNFe55; }, qv::teste::kLimiteEsperaMs));
        TfrmRegistroNotaFiscal* nota_ = &nota;
        if (!obs.empty()) {
            // Typed in the observation panel of the page.
            nota_->lblbtnObsNFClick();
            nota_->memObservacaoNF->setPlainText(QString::fromStdString(obs));
            nota_->lblbtnObservacaoNFOKClick();
        }
        return nota;
    }
    // The saved record picked in the records list and opened with its invoice page (as the list's
    // invoice command opens it), advanced to its installments.
    void AbrirDaListaNasParcelas(std::int32_t ref)
    {
        auto* produto = tela_->findChild<TfrmRegistroProduto*>();
        ASSERT_TRUE(produto);
        tela_->lvwListagem->clear();
        tela_->btnBuscarClick(nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return tela_->lvwListagem->count() > 0; }, qv::teste::kLimiteEsperaMs));
        tela_->SelecionarItemPorReferencia(ref);
        tela_->PosicionaTabelaPrincipal();
        tela_->fRegistroNotaFiscal->Mostrar();
        clicar([&] { tela_->btnVisualizaClick(nullptr); });
        ASSERT_TRUE(QTest::qWaitFor([&] { return produto->AchouProduto; }, qv::teste::kLimiteEsperaMs)) << Mensagens();
        for (int i = 0; i < 4 && tela_->tbcDados->currentWidget() != tela_->tabParcela; ++i)
            clicar([&] { tela_->lblLateralAvancarClick(); });
        ASSERT_EQ(tela_->tbcDados->currentWidget(), tela_->tabParcela) << Mensagens();
    }
    std::vector<nlohmann::json> Linhas(const char* tabela)
    {
        qv::server::ReadQuery q;
        q.deleted = false;
        std::vector<nlohmann::json> r;
        for (const std::string& s : servidor_->records().read(demo_.companyRef, *qv::server::findTable(tabela), q))
            r.push_back(nlohmann::json::parse(s));
        return r;
    }
    // The authorised XML the stand-in keeps for the record ("" when there is none).
    std::string XmlAutorizado(std::int32_t registro)
    {
        const auto x = qv::teste::PedirAoServidor(servidor_->host(), servidor_->port(), demo_.companyDatabase, demo_.token,
                                                  "/api/Rel/RepositorioXMLRegistro/id=" + std::to_string(registro) +
                                                      "&tipo=Retorno_NFE",
                                                  qv::teste::kLimiteEspera);
        if (!x.Respondeu || x.Status != 200) return {};
        const nlohmann::json j = nlohmann::json::parse(x.Corpo, nullptr, false);
        return j.is_array() && !j.empty() && j.at(0).is_object() ? j.at(0).value("xml", "") : std::string();
    }
    int Emails()
    {
        int n = 0;
        if (std::filesystem::exists(autoridade_->outbox()))
            for (const auto& e : std::filesystem::directory_iterator(autoridade_->outbox())) n += e.path().extension() == ".eml";
        return n;
    }

    std::shared_ptr<qv::server::FiscalAuthority> autoridade_;
    std::function<void(TfrmLogNFe&)> mostrarLog_;
    std::unique_ptr<TfrmRegistroCompleto> tela_;
    std::int64_t cliente_ = 0;
    int logs_ = 0;
    std::vector<std::string> pdfs_;
};

} // namespace

TEST_F(NotaFiscalPeloRegistro, VendaInterestadualEmitidaPeloBotaoComEmailEDanfe)
{
    TfrmRegistroNotaFiscal& nota = VendaNaPaginaDaNota();
    EXPECT_EQ(Mensagens(), "");
    // Its taxes: 100,00 at 7 % interstate ICMS on the first item (the second has no BA rate of its own).
    EXPECT_EQ(nota.lblTitulo->text().toStdString(), "Nota Fiscal : Cliente Bahia");
    EXPECT_EQ(nota.edtModelo->text().toStdString(), "55");
    EXPECT_EQ(nota.edtNumero->text().toStdString(), "42");
    EXPECT_EQ(nota.lblTValor_Total_Produtos->text().toStdString(), "130,00");
    EXPECT_EQ(nota.lblTValorTotal->text().toStdString(), "130,00");
    EXPECT_NE(nota.lytPrincipal->findChild<QLabel*>("lblTValor_Total_ICMS")->text().toStdString(), "0,00");
    EXPECT_EQ(nota.cbxPresencaConsumidor->currentText().toStdString(), "2 - Operação não presencial, pela Internet");

    mensagens_->Responder(mrSim);   // "Deseja realmente incluir um novo registro?"
    mensagens_->Responder(mrSim);   // "Deseja imprimir o DANFE?"
    clicar([&] { nota.lblEmitirNFClick(nota.lblEmitirNF); });
    EXPECT_FALSE(tela_->isEmInsersao) << Mensagens();
    // The record's two items (the entry line the items tab keeps is no item).
    EXPECT_EQ(Linhas("registro_item").size(), 2u);
    const auto notas = Linhas("notafiscal");
    ASSERT_EQ(notas.size(), 1u) << Mensagens();
    EXPECT_EQ(notas[0].value("status", ""), "Emitida") << Linhas("LogNFe").back().dump() << Mensagens();
    EXPECT_EQ(notas[0].value("chave", "").size(), 44u);
    EXPECT_FALSE(notas[0].value("protocolo", "").empty());
    // The e-mail follows on its own, without holding the screen.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Emails() == 1; }, qv::teste::kLimiteEsperaMs)) << Mensagens();
    ASSERT_EQ(pdfs_.size(), 1u) << Mensagens();
    EXPECT_TRUE(std::filesystem::exists(pdfs_[0]));
    EXPECT_EQ(logs_, 0);
    EXPECT_TRUE(nota.lblEmitirNF->isEnabled());
    EXPECT_FALSE(nota.IsEmissaoNF);
}

TEST_F(NotaFiscalPeloRegistro, NotaRejeitadaAbreOLogFiscal)
{
    TfrmRegistroNotaFiscal& nota = VendaNaPaginaDaNota("Entrega rapida [SEFAZ:539]");
    mensagens_->Responder(mrSim);   // "Deseja realmente incluir um novo registro?"
    clicar([&] { nota.lblEmitirNFClick(nota.lblEmitirNF); });
    const auto notas = Linhas("notafiscal");
    ASSERT_EQ(notas.size(), 1u) << Mensagens();
    EXPECT_EQ(notas[0].value("status", ""), "Rejeitada") << Mensagens();
    EXPECT_TRUE(Mostrou("Nota Fiscal não foi autorizada. Consulte o Log para mais detalhes.")) << Mensagens();
    // the authority's reason is told, not only kept in the log: on the page, in red, and in the warning
    const std::vector<std::string> linhas = nota.LinhasRestricao();
    ASSERT_EQ(linhas.size(), 1u);
    EXPECT_NE(linhas[0].find("Rejeição: Duplicidade de NF-e"), std::string::npos) << linhas[0];
    EXPECT_EQ(nota.lvwRestricaoNF->item(0)->foreground().color(), QColor(0xFF, 0x00, 0x00));
    EXPECT_TRUE(Mostrou(linhas[0])) << Mensagens();
    EXPECT_TRUE(Mostrou("reenvie a nota em Nota Fiscal")) << Mensagens();
    EXPECT_EQ(logs_, 1);
    EXPECT_EQ(Emails(), 0);
    EXPECT_TRUE(pdfs_.empty());
    EXPECT_TRUE(nota.lblEmitirNF->isEnabled());
}

TEST_F(NotaFiscalPeloRegistro, PaginaDaNotaCabeEm1280x720)
{
    TfrmRegistroNotaFiscal& nota = VendaNaPaginaDaNota();
    QApplication::processEvents();
    const auto problemas = ProblemasEncaixe(tela_->tabNotaFiscal);
    std::string texto;
    for (const auto& p : problemas) texto += p + "\n";
    EXPECT_TRUE(problemas.empty()) << texto;
    EXPECT_EQ(nota.rtgEmitirNF->width(), nota.Rectangle1->width() < 890 ? 50 : 163);
    const char* dir = std::getenv("QUORVEL_ARTIFACTS_DIR");
    const std::string pasta = dir ? dir : std::string(QUORVEL_ARTIFACTS);
    std::filesystem::create_directories(pasta);
    EXPECT_TRUE(tela_->grab().save(QString::fromStdString(pasta + "/tela_registro_nota_fiscal.png")));
}

// A sale saved first without its invoice, then opened from the list with its invoice page (as the
// list's invoice command opens it): the stored items and installments are computed and issued.
TEST_F(NotaFiscalPeloRegistro, VendaGravadaAbertaDaListaEmitidaPelaPaginaDaNota)
{
    TfrmRegistroNotaFiscal* nota = &NovaVenda();
    mensagens_->Responder(mrSim);
    clicar([&] { tela_->btnGravarRegistroClick(); });
    ASSERT_FALSE(tela_->isEmInsersao) << Mensagens();
    ASSERT_EQ(Linhas("registro").size(), 1u);
    EXPECT_TRUE(Linhas("notafiscal").empty());
    const auto ref = static_cast<std::int32_t>(Linhas("registro")[0].at("referencia").get<std::int64_t>());

    ASSERT_NO_FATAL_FAILURE(AbrirDaListaNasParcelas(ref));
    PaginaDaNota(*nota);
    EXPECT_EQ(nota->lblTValorTotal->text().toStdString(), "130,00") << Mensagens();

    mensagens_->Limpar();
    mensagens_->Responder(mrSim);   // "Deseja realmente Emitir a NFe?"
    mensagens_->Responder(mrNao);   // no DANFE
    clicar([&] { nota->lblEmitirNFClick(nota->lblEmitirNF); });
    EXPECT_EQ(Linhas("registro").size(), 1u) << Mensagens();
    EXPECT_EQ(Linhas("registro_item").size(), 2u);
    const auto notas = Linhas("notafiscal");
    ASSERT_EQ(notas.size(), 1u) << Mensagens();
    EXPECT_EQ(notas[0].value("status", ""), "Emitida") << Linhas("LogNFe").back().dump() << Mensagens();
    EXPECT_EQ(notas[0].at("registro_Ref").get<std::int64_t>(), ref);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Emails() == 1; }, qv::teste::kLimiteEsperaMs)) << Mensagens();
    EXPECT_TRUE(pdfs_.empty());
}

// A sale made at the counter to a consumer who gives no CPF (the counter checkout marks its sale
// "Venda"), saved without its invoice and opened from the records list with its invoice page:
// the invoice is an NFC-e of the shop's model-65 series, authorised without a recipient, and its
// DANFCe is made.
TEST_F(NotaFiscalPeloRegistro, VendaNoBalcaoAConsumidorSemCpfEmitidaComoNfcePelaLista)
{
    const std::int64_t serie65 = Inserir("cfop_seriemodelo", {{"descricao", "Caixa 1"}, {"serie", "2"}, {"modelo", "65"},
                                                              {"numeracao_Nf", 7}, {"status", "Ativo"}});
    Inserir("cfop", {{"codigo", "5.102"}, {"descricao", "Venda de mercadoria adquirida de terceiros"},
                     {"tipoNotaFiscal", "Venda;"}, {"serieModelo_Ref", serie65}, {"status", "Ativo"}});
    const std::int64_t consumidor =
        Inserir("empresa", {{"razaoSocial", "Consumidor"}, {"status", "Ativo"}, {"inscEstadual", "Não Contribuinte"},
                            {"tipoConsumidor", "1 - Consumidor Final"}});
    Inserir("empresa_endereco", {{"empresa_Ref", consumidor}, {"tipo", "Principal"}, {"logradouro", "Rua das Flores"},
                                 {"numero", "1"}, {"bairro", "Centro"}, {"cidade", "São Paulo"}, {"cod_Munic", "3550308"},
                                 {"estado", "SP"}, {"cod_Uf", "35"}, {"cep", "01001-000"}});

    TfrmRegistroNotaFiscal* nota = &NovaVenda(consumidor);
    tela_->fRegistroParcela->SetOrigem("Venda");   // as the counter checkout marks its sale
    mensagens_->Responder(mrSim);
    clicar([&] { tela_->btnGravarRegistroClick(); });
    ASSERT_FALSE(tela_->isEmInsersao) << Mensagens();
    ASSERT_EQ(Linhas("registro").size(), 1u);
    EXPECT_EQ(Linhas("registro")[0].value("origem", ""), "Venda");
    const auto ref = static_cast<std::int32_t>(Linhas("registro")[0].at("referencia").get<std::int64_t>());

    ASSERT_NO_FATAL_FAILURE(AbrirDaListaNasParcelas(ref));   // the records list, the sale, its invoice
    clicar([&] { tela_->lblLateralAvancarClick(); });   // invoice
    ASSERT_EQ(tela_->tbcDados->currentWidget(), tela_->tabNotaFiscal);
    ASSERT_TRUE(QTest::qWaitFor([&] { return nota->lblTValorTotal->text() == QStringLiteral("130,00"); },
                                qv::teste::kLimiteEsperaMs))
        << Mensagens();
    EXPECT_EQ(nota->edtModelo->text().toStdString(), "65");
    EXPECT_EQ(nota->cbxPresencaConsumidor->currentText().toStdString(), "1 - Operação presencial");

    mensagens_->Limpar();
    mensagens_->Responder(mrSim);   // "Deseja realmente Emitir a NFe?"
    mensagens_->Responder(mrSim);   // the DANFCe
    clicar([&] { nota->lblEmitirNFClick(nota->lblEmitirNF); });
    const auto notas = Linhas("notafiscal");
    ASSERT_EQ(notas.size(), 1u) << Mensagens();
    EXPECT_EQ(notas[0].value("status", ""), "Emitida") << Linhas("LogNFe").back().dump() << Mensagens();
    EXPECT_EQ(notas[0].value("modelo", ""), "65");
    EXPECT_EQ(notas[0].value("serie", ""), "2");
    const std::string chave = notas[0].value("chave", "");
    ASSERT_EQ(chave.size(), 44u);
    EXPECT_EQ(chave.substr(20, 2), "65");
    const std::string xml = XmlAutorizado(ref);
    EXPECT_NE(xml.find("<mod>65</mod>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<nNF>8</nNF>"), std::string::npos) << xml;
    EXPECT_EQ(xml.find("<dest>"), std::string::npos) << xml;
    EXPECT_EQ(xml.find("<dest"), std::string::npos) << xml;
    ASSERT_EQ(pdfs_.size(), 1u) << Mensagens();
    EXPECT_TRUE(std::filesystem::exists(pdfs_[0]));
    EXPECT_GT(std::filesystem::file_size(pdfs_[0]), 0u);
}

// The installments follow the note's total as the invoice page computes it: the ST it adds and
// the ICMS relief it takes off (indDeduzDeson 1). Typed into the record screen, computed on the
// invoice page and issued by "Emitir NF", each note is authorised with its payments equal to vNF.
TEST_F(NotaFiscalPeloRegistro, ParcelasSeguemOTotalDaNotaComStEDesoneracao)
{
    const Json pisCofins{{"cst_Pis_Sai", "49"}, {"cst_Cofins_Sai", "49"}, {"cst_Pis_Ent", "98"}, {"cst_Cofins_Ent", "98"},
                         {"cst_Ipi", "53"}, {"ipi", 0}, {"cEnq_IPI", "999"}, {"status", "Ativo"}};
    // ST: ICMS 18 %, MVA 40 %, ST 18 %.
    Json st = pisCofins;
    st.update({{"descricao", "Substituto"}, {"cst_Icms", "010"}, {"icms", 18}, {"mva", 40}, {"icms_St", 18}, {"estado", "SP"}});
    const std::int64_t rst = Inserir("tributacao", st);
    Inserir("tributacao_Item", {{"tributacao_Ref", rst}, {"estado", "SP"}, {"cst_Icms", "010"}, {"icms", 18}, {"mva", 40},
                                {"icms_St", 18}, {"aliquota_Icms_Interna", 18}, {"status", "Ativo"}});
    // A state row relieving the ICMS (CST 40 at 18 %, motive 9) and taking it off the total.
    Json isenta = pisCofins;
    isenta.update({{"descricao", "Isenta"}, {"cst_Icms", "040"}, {"icms", 18}, {"estado", "SP"}});
    const std::int64_t ris = Inserir("tributacao", isenta);
    Inserir("tributacao_Item", {{"tributacao_Ref", ris}, {"estado", "SP"}, {"cst_Icms", "040"}, {"icms", 18},
                                {"aliquota_Icms_Interna", 18}, {"motivoDesoneracao", "9 - Outros"}, {"deduzDesoneracao", "Sim"},
                                {"status", "Ativo"}});
    Cfop("5.403", "Venda de mercadoria com ST", "Venda;");
    for (const auto& [codigo, regra] : {std::pair{103, rst}, std::pair{104, ris}}) {
        Produto(codigo, codigo == 103 ? "Pneu" : "Semente", regra, 1);
        Atualizar("produto", produtos_.at(codigo), {{"venda", 100.0}, {"estoque", 100.0}, {"tributacaoIBS_Ref", 0}});
    }
    const std::int64_t loja = Inserir("empresa", {{"razaoSocial", "Revenda Paulista"}, {"status", "Ativo"},
                                                  {"cnpj", "34.028.316/0001-03"}, {"inscEstadual", "110.042.490.114"},
                                                  {"tipoConsumidor", "0 - Normal"}, {"presencaConsumidor", "1 - Operação presencial"}});
    Inserir("empresa_endereco", {{"empresa_Ref", loja}, {"tipo", "Principal"}, {"logradouro", "Rua Um"}, {"numero", "5"},
                                 {"bairro", "Centro"}, {"cidade", "São Paulo"}, {"cod_Munic", "3550308"}, {"estado", "SP"},
                                 {"cod_Uf", "35"}, {"cep", "01001-000"}});
    struct Caso {
        const char* nome;
        std::int32_t produto;
        const char* total;   // the note's total and the installments'
    };
    const Caso casos[] = {
        // 1 x 100,00 with ST: base (100,00) x 1,40 = 140,00; 18 % = 25,20 less the own 18,00 = 7,20;
        // vNF 100,00 + 7,20 = 107,20 (layout: vNF adds vST).
        {"ST acrescentada", 103, "107,20"},
        // CST 40 relieved: 100,00 x 18 % = 18,00 (vICMSDeson of ICMS40), deducted: vNF 82,00.
        {"desoneracao deduzida", 104, "82,00"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        mensagens_->Limpar();
        TfrmRegistroNotaFiscal& nota = PaginaDaNovaVenda(NovaVenda(loja, {{c.produto, 1.0}}, "100,00"));
        tela_->fRegistroNotaFiscal->Mostrar();
        EXPECT_EQ(nota.lblTValorTotal->text().toStdString(), c.total) << Mensagens();
        EXPECT_EQ(tela_->lblTotal->text().toStdString(), c.total);
        auto* parcelas = tela_->findChild<TfrmRegistroParcela*>();
        ASSERT_NE(parcelas, nullptr);
        qv::MemTable& p = parcelas->TabelaParcelas();
        Currency soma;
        for (p.first(); !p.eof(); p.next()) soma += p.field("ValorTotal").asCurrency();
        EXPECT_EQ(qv::formatNumber(soma.toDouble(), 2), c.total);
        // The note's total typed into the installment is kept, not put back to the goods' value.
        parcelas->lvwParcela->setCurrentIndex(parcelas->lvwParcela->model()->index(0, 0));
        parcelas->edtValorEnter();
        parcelas->edtValor->setText(QString::fromUtf8(c.total));
        parcelas->edtValorExit();
        p.first();
        EXPECT_EQ(qv::formatNumber(p.field("ValorTotal").asCurrency().toDouble(), 2), c.total) << Mensagens();
        EXPECT_EQ(Mensagens(), "");
        mensagens_->Responder(mrSim);   // "Deseja realmente incluir um novo registro?"
        mensagens_->Responder(mrNao);   // no DANFE
        clicar([&] { nota.lblEmitirNFClick(nota.lblEmitirNF); });
        const auto notas = Linhas("notafiscal");
        ASSERT_FALSE(notas.empty()) << Mensagens();
        EXPECT_EQ(notas.back().value("status", ""), "Emitida") << Linhas("LogNFe").back().dump() << Mensagens();
    }
}

// A mail route that does not answer never holds the issue: the invoice is authorised, the DANFE
// question asked and the record left while the route is still held; the message goes out once the
// route answers, and a route that then fails is said after the fact.
TEST_F(NotaFiscalPeloRegistro, EmailQueNaoRespondeNaoPrendeAEmissao)
{
    RotaRetida email(*servidor_, "GET", "EnviarEmailNFeFSC", {.services = {"Rel"}});

    TfrmRegistroNotaFiscal& nota = VendaNaPaginaDaNota();
    mensagens_->Responder(mrSim);   // "Deseja realmente incluir um novo registro?"
    mensagens_->Responder(mrNao);   // no DANFE
    clicar([&] { nota.lblEmitirNFClick(nota.lblEmitirNF); });
    // Back from the click with the mail still held by the route.
    EXPECT_EQ(email.Respondidos(), 0);
    EXPECT_FALSE(tela_->isEmInsersao) << Mensagens();
    EXPECT_TRUE(Mostrou("Nota Fiscal Autorizada")) << Mensagens();
    const auto notas = Linhas("notafiscal");
    ASSERT_EQ(notas.size(), 1u) << Mensagens();
    EXPECT_EQ(notas[0].value("status", ""), "Emitida");
    ASSERT_TRUE(QTest::qWaitFor([&] { return email.Recebidos() == 1; }, qv::teste::kLimiteEsperaMs));
    EXPECT_EQ(Emails(), 0);

    email.Liberar();
    EXPECT_TRUE(QTest::qWaitFor([&] { return Emails() == 1; }, qv::teste::kLimiteEsperaMs)) << Mensagens();
    EXPECT_TRUE(QTest::qWaitFor([&] { return email.Respondidos() == 1; }, qv::teste::kLimiteEsperaMs));

    // A second sale whose mail route fails once let go: said after the issue, in its own words.
    email.Reter();
    TfrmRegistroNotaFiscal& outra = VendaNaPaginaDaNota();
    // The first mail's answer, long in by now, said no failure.
    EXPECT_FALSE(Mostrou("Email não enviado")) << Mensagens();
    mensagens_->Limpar();
    mensagens_->Responder(mrSim);
    mensagens_->Responder(mrNao);
    clicar([&] { outra.lblEmitirNFClick(outra.lblEmitirNF); });
    EXPECT_EQ(email.Respondidos(), 1);
    EXPECT_TRUE(Mostrou("Nota Fiscal Autorizada")) << Mensagens();
    ASSERT_TRUE(QTest::qWaitFor([&] { return email.Recebidos() == 2; }, qv::teste::kLimiteEsperaMs));
    EXPECT_FALSE(Mostrou("Email não enviado")) << Mensagens();
    email.Liberar(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Mostrou("Email não enviado, consulte o Log para mais detalhes"); }, qv::teste::kLimiteEsperaMs))
        << Mensagens();
    EXPECT_EQ(Emails(), 1);
}

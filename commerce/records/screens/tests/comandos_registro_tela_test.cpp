// The record commands from the screen opened from the menu: the invoice restriction panel, the
// bank-slip commands under their locks, duplication and the delivery date.
#include <QListWidget>

#include <fstream>

#include "painter_canvas.h"
#include "report_routes.h"
#include "uComandaRegistro.h"
#include "uComandosRegistro.h"
#include "uExecucaoProducao.h"
#include "uFrmRegistroEtiqueta.h"
#include "uDMPrincipal.h"
#include "uFrmBoleto.h"
#include "uFrmEntrega.h"
#include "uLoading.h"
#include "uTelaComandosTeste.h"
#include "limite_espera.h"

namespace {

class ComandosRegistroTela : public TelaComandosRegistro {
protected:
    void TearDown() override
    {
        TComandosRegistro::MostrarEmissaoBoleto = boleto;
        TComandosRegistro::MostrarRemessaRetorno = remessa;
        TComandosRegistro::MostrarEtiquetas = etiquetas;
        TComandosRegistro::EscolherArquivoClinica = arquivo;
        TComandosRegistro::MostrarEntrega = entrega;
        DefinirExecucaoProducao(nullptr);
        DefinirComandaRegistro(nullptr);
        TelaComandosRegistro::TearDown();
    }
    // The program's own ways of showing things, put back after each test.
    decltype(TComandosRegistro::MostrarEmissaoBoleto) boleto = TComandosRegistro::MostrarEmissaoBoleto;
    decltype(TComandosRegistro::MostrarRemessaRetorno) remessa = TComandosRegistro::MostrarRemessaRetorno;
    decltype(TComandosRegistro::MostrarEtiquetas) etiquetas = TComandosRegistro::MostrarEtiquetas;
    decltype(TComandosRegistro::EscolherArquivoClinica) arquivo = TComandosRegistro::EscolherArquivoClinica;
    decltype(TComandosRegistro::MostrarEntrega) entrega = TComandosRegistro::MostrarEntrega;
    void abrirPronto(int n)
    {
        abrir(n);
        // The start's file update is not what these commands check: wait for it to end.
        ASSERT_TRUE(EsperarAte([] { return DmPrincipal && DmPrincipal->AtualizacaoArquivosCompleta; }, qv::teste::kLimiteEsperaMs));
    }
    TComandosRegistro& cmd() { return TComandosRegistro::De(*tela); }
    void executarEm(QWidget& w, const std::function<void()>& corpo) { ExecutarHandler(&w, nullptr, corpo); }
    void executar(const std::function<void()>& corpo) { ExecutarHandler(tela, nullptr, corpo); }
    std::size_t registros() const
    {
        qv::server::ReadQuery q;
        q.deleted = false;
        return servidor->records().read(demo.companyRef, *qv::server::findTable("registro"), q).size();
    }
};

} // namespace

TEST_F(ComandosRegistroTela, InvoiceRestrictionsAreListedUntilClosed)
{
    const std::int32_t p = parcela(100);
    abrirPronto(1);
    EXPECT_FALSE(BotaoMostrado(tela->BotoesAcessorios["btnEmitirNotaFiscal"])) << "no invoice tab in this build";
    selecionar(p);
    qv::server::Fault f;
    f.kind = qv::server::Fault::Kind::Answer;
    f.pathContains = "VerificarEmissaoNF";
    f.body = R"([{"referencia":0,"resultado":"Cliente sem CPF."},{"referencia":0,"resultado":"   "},)"
             R"({"referencia":0,"resultado":" Produto sem NCM. "}])";
    servidor->injectFault(f);
    executar([&] { cmd().btnEmitirNFClick(); });
    ASSERT_TRUE(cmd().rtgRestricaoNF->isVisible()) << mensagens();
    ASSERT_EQ(cmd().lvwRestricaoNF->count(), 2);
    EXPECT_EQ(cmd().lvwRestricaoNF->item(0)->text().toStdString(), "Cliente sem CPF.");
    EXPECT_EQ(cmd().lvwRestricaoNF->item(1)->text().toStdString(), "Produto sem NCM.");
    EXPECT_EQ(cmd().lvwRestricaoNF->item(1)->foreground().color().rgba(), 0xFFFF0000u);
    EXPECT_FALSE(tela->lvwListagem->isEnabled());
    clicar(cmd().lblbtnRestricaoNFFechar);
    EXPECT_FALSE(cmd().rtgRestricaoNF->isVisible());
    EXPECT_TRUE(tela->lvwListagem->isEnabled());
}

TEST_F(ComandosRegistroTela, BankSlipCommandsRunUnderTheirLocks)
{
    // The installment's account issues slips only once the list is shown: the command reads the
    // installment as it is now, and the row says so (a yes/no column).
    const std::int64_t banco = inserir("banco", {{"descricao", "Conta Boleto"}, {"numero", "237"}, {"status", "Ativo"},
                                                 {"emissaoBoletoAtiva", false}});
    const std::int32_t p = parcela(100, 0, 0, {{"valorIssRetido", 5.0}, {"banco_Ref", banco}});
    abrirPronto(1);
    servidor->records().update(autor, *qv::server::findTable("banco"), banco, {{"emissaoBoletoAtiva", true}});
    ASSERT_TRUE(BotaoMostrado(tela->BotoesAcessorios["btnGerarBoleto"]));
    ASSERT_TRUE(BotaoMostrado(tela->BotoesAcessorios["btnRemessaRetornoBoletos"]));
    selecionar(p);
    TParcelaBoleto visto;
    bool travado = false;
    TComandosRegistro::MostrarEmissaoBoleto = [&](TFrmBoleto&, const TParcelaBoleto& b) {
        visto = b;
        travado = !livre(p);
    };
    clicar(tela->lblbtnGerarBoleto);
    EXPECT_EQ(visto.Referencia, p) << mensagens();
    EXPECT_EQ(visto.Valor, Currency::parse("95")) << "the withheld ISS is not charged";
    EXPECT_EQ(visto.Empresa_Razao, "Padaria Central");
    EXPECT_EQ(visto.Banco_Ref, banco);
    EXPECT_TRUE(visto.EmissaoBoletoAtiva) << "the account issues slips";
    EXPECT_TRUE(travado);
    EXPECT_TRUE(livre(p));

    int aberturas = 0;
    TComandosRegistro::MostrarRemessaRetorno = [&](TFrmBoleto&) {
        ++aberturas;
        EXPECT_FALSE(servidor->locks().isFree(demo.companyRef, "telaremessaretorno", 1, -1));
    };
    QTest::mouseClick(rotulo("lblbtnRemessaRetornoBoletos"), Qt::LeftButton);
    EXPECT_EQ(aberturas, 1);
    EXPECT_TRUE(servidor->locks().isFree(demo.companyRef, "telaremessaretorno", 1, -1));
    // Held by another user: nothing opens.
    ASSERT_TRUE(servidor->locks().lock(demo.companyRef, "telaremessaretorno", 1, demo.userRef + 100, 1));
    QTest::mouseClick(rotulo("lblbtnRemessaRetornoBoletos"), Qt::LeftButton);
    EXPECT_EQ(aberturas, 1);
}

TEST_F(ComandosRegistroTela, DuplicationNotices)
{
    struct Caso {
        const char* tipo;
        const char* numero;
        int resposta;   // 0: no question expected
        const char* mensagem;
        bool copia;
    };
    const Caso casos[] = {
        {"Sem Duplicação", "3", 0, "Não é possível duplicar este registro, esta parcela já foi duplicada.", false},
        {"Mensal", "1", 0, "Não é possível duplicar este registro, ele é a última parcela definida.", false},
        {"Mensal", "3", mrNao, "Deseja realmente duplicar o registro?", false},
        {"Mensal", "abc", mrSim, "Registro duplicado com sucesso.", true},
    };
    std::vector<std::int32_t> refs;
    for (const Caso& c : casos) refs.push_back(parcela(10, 0, 0, {{"tipoDuplicacao", c.tipo}, {"numeroParcelasDuplicacao", c.numero}}));
    abrir(static_cast<int>(refs.size()));
    ASSERT_TRUE(BotaoMostrado(tela->BotoesAcessorios["btnDuplicarRegistro"]));
    for (std::size_t i = 0; i < refs.size(); ++i) {
        const Caso& c = casos[i];
        SCOPED_TRACE(c.tipo + std::string(" ") + c.numero);
        const std::size_t antes = registros();
        if (c.resposta) gravador->Responder(c.resposta);
        selecionar(refs[i]);
        QTest::mouseClick(rotulo("lblbtnDuplicarRegistro"), Qt::LeftButton);
        EXPECT_EQ(ultima(), c.mensagem);
        EXPECT_EQ(registros(), antes + (c.copia ? 1 : 0));
    }
}

TEST_F(ComandosRegistroTela, DeliveryDateIsSetRefusedBeforeTheRecordAndCleared)
{
    const std::int32_t venda = parcela(10);
    const std::int32_t compra = parcela(10, 0, 0, {{"tipoRegistro", "D"}});
    abrir(2);
    TLabelClicavel* botao = rotulo("lblDataEntrega");
    ASSERT_NE(botao, nullptr);

    selecionar(compra);
    const std::size_t mensagensAntes = gravador->Mensagens().size();
    clicar(botao);
    EXPECT_FALSE(cmd().rtgDataEntrega->isVisible()) << "only sales are delivered";
    EXPECT_EQ(gravador->Mensagens().size(), mensagensAntes);

    selecionar(venda);
    clicar(botao);
    ASSERT_TRUE(cmd().rtgDataEntrega->isVisible()) << mensagens();
    EXPECT_EQ(cmd().edtExecDataEntrega->date(), QDate::currentDate());
    cmd().edtExecDataEntrega->setDate(QDate(2020, 1, 1));
    clicar(cmd().Label28);
    EXPECT_EQ(ultima(), "Data de Previão de Entrega não pode ser menor que Data de Cadastro.");
    EXPECT_TRUE(cmd().rtgDataEntrega->isVisible());
    EXPECT_TRUE(linha(venda).value("dataEntrega", nlohmann::json()).is_null());
    cmd().edtExecDataEntrega->setDate(QDate(2026, 3, 4));
    clicar(cmd().Label28);
    EXPECT_FALSE(cmd().rtgDataEntrega->isVisible());
    EXPECT_EQ(linha(venda).value("dataEntrega", "").substr(0, 10), "2026-03-04");
    EXPECT_TRUE(tela->lvwListagem->isEnabled());

    // A stored date is cleared after the question.
    recarregar();
    selecionar(venda);
    gravador->Responder(mrSim);
    clicar(botao);
    EXPECT_EQ(ultima(), "Deseja realmente recuperar a Data Entrega?");
    EXPECT_TRUE(linha(venda).value("dataEntrega", nlohmann::json()).is_null()) << linha(venda).dump();
}

TEST_F(ComandosRegistroTela, LabelsOnePerUnitAndSettingsKeptBeforePrinting)
{
    qv::server::registerReportRoutes(*servidor);
    const std::int32_t p = parcela(10);
    auto produto = [&](const char* nome, double venda) {
        return inserir("produto", {{"descricao", nome}, {"venda", venda}, {"unidade", "UN"}, {"codigoBarras", "7891234567895"},
                                   {"status", "Ativo"}});
    };
    const std::int64_t arroz = produto("Arroz 5 kg", 25.9), feijao = produto("Feijao 1 kg", 8.5), sal = produto("Sal", 2);
    for (auto [prod, qtd] : std::vector<std::pair<std::int64_t, double>>{{arroz, 3}, {feijao, 2.5}, {sal, 3.5}, {0, 5}})
        inserir("registro_item", {{"registro_Ref", p}, {"produto_Ref", prod}, {"quantidade", qtd}, {"status", "Ativo"}});
    abrirPronto(1);
    TLabelClicavel* botao = rotulo("lblbtnImprimirEtiqueta");
    ASSERT_NE(botao, nullptr);
    ASSERT_TRUE(BotaoMostrado(tela->BotoesAcessorios["btnImprimirEtiqueta"]));
    selecionar(p);

    std::vector<qv::print::PreparedReport> mostrados;
    qv::print::setPreviewHandler([&](const qv::print::PreparedReport& r, const qv::print::PreviewOptions&) { mostrados.push_back(r); });
    std::map<std::int64_t, int> porProduto;
    int linhas = -1;
    TComandosRegistro::MostrarEtiquetas = [&](TfrmRegistroEtiqueta& f, const std::string& ref) {
        f.Carregar(ref);
        linhas = f.memItem.recordCount();
        for (f.memItem.first(); !f.memItem.eof(); f.memItem.next()) ++porProduto[f.memItem.field("produto_Ref").asInteger()];
        // A type without a template still keeps the settings; then type A prints.
        f.cbxTipo->setCurrentText(QStringLiteral("C"));
        f.edtMargemSuperior->setText(QStringLiteral("5"));
        f.edtMargemEsquerda->setText(QStringLiteral("3"));
        f.Imprimir();
        f.cbxTipo->setCurrentText(QStringLiteral("A"));
        f.Imprimir();
    };
    clicar(botao);
    qv::print::setPreviewHandler(nullptr);
    EXPECT_EQ(linhas, 9) << mensagens();
    EXPECT_EQ(porProduto[arroz], 3);
    EXPECT_EQ(porProduto[feijao], 2) << "2,5 rounds to the even 2";
    EXPECT_EQ(porProduto[sal], 4) << "3,5 rounds to the even 4";
    EXPECT_EQ(porProduto.count(0), 0u);
    EXPECT_NE(mensagens().find("Nenhum arquivo configurado"), std::string::npos) << mensagens();
    auto config = [&](const char* chave) {
        qv::server::ReadQuery q;
        for (const std::string& s : servidor->records().read(demo.companyRef, *qv::server::findTable("config"), q)) {
            const auto j = nlohmann::json::parse(s);
            if (j.value("descricao", "") == chave) return j.value("conteudo", "");
        }
        return std::string();
    };
    EXPECT_EQ(config("EtiquetaMargemSuperior"), "5");
    EXPECT_EQ(config("EtiquetaMargemEsquerda"), "3");
    EXPECT_EQ(config("TipoEtiqueta"), "A");
    ASSERT_EQ(mostrados.size(), 1u);
    int produtos = 0;
    for (const auto& pagina : mostrados[0].pages)
        for (const std::string& t : pagina.texts()) produtos += t == "Arroz 5 kg" || t == "Feijao 1 kg" || t == "Sal";
    EXPECT_EQ(produtos, 9);
}

namespace {

struct ProducaoTeste : IExecucaoProducao {
    TResultadoExecucaoProducao resultado;
    bool executar = true;
    bool ExecutarDesmembramento(QWidget*, TResultadoExecucaoProducao& r) override
    {
        r = resultado;
        return executar;
    }
    bool ExecutarReceita(QWidget*, TResultadoExecucaoProducao& r) override
    {
        r = resultado;
        return executar;
    }
};

struct ComandaTeste : IComandaRegistro {
    std::vector<std::int32_t> retiradas;
    bool BuscarItensComanda(std::int32_t, std::vector<TItemComandaRegistro>&) override { return false; }
    bool RetirarItensComanda(std::int32_t n) override
    {
        retiradas.push_back(n);
        return true;
    }
};

} // namespace

TEST_F(ComandosRegistroTela, BreakDownAndRecipeBecomeStockTransfers)
{
    auto producao = std::make_shared<ProducaoTeste>();
    auto comanda = std::make_shared<ComandaTeste>();
    DefinirExecucaoProducao(producao);
    DefinirComandaRegistro(comanda);
    const std::int32_t p = parcela(10);
    abrirPronto(1);
    selecionar(p);
    struct Caso {
        bool receita;
        const char* mensagem;
        const char* descricao;
    };
    for (const Caso& c : {Caso{false, "Desmembramento executado com sucesso!", "Executar Desmembramento Caixa"},
                          Caso{true, "Receita executada com sucesso!", "Executar Receita Caixa"}}) {
        SCOPED_TRACE(c.mensagem);
        producao->resultado.Descricao = "Caixa";
        producao->resultado.Comanda_Ref = 12;
        producao->resultado.Linhas = {{10, "Caixa", c.receita ? -2.0 : 2.0, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}},
                                      {11, "Unidade", c.receita ? 6.0 : -6.0, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}}};
        executar([&] { cmd().ExecutarProducao(c.receita); });
        EXPECT_EQ(ultima(), c.mensagem) << mensagens();
        qv::server::ReadQuery q;
        std::int64_t novo = 0;
        for (const std::string& s : servidor->records().read(demo.companyRef, *qv::server::findTable("registro"), q)) {
            const auto j = nlohmann::json::parse(s);
            if (j.value("descricao", "") == c.descricao) novo = j.value("parcela_Ref", 0);
        }
        ASSERT_GT(novo, 0);
        std::map<std::int64_t, double> quantidades;
        for (const std::string& s : servidor->records().read(demo.companyRef, *qv::server::findTable("registro_item"), q)) {
            const auto j = nlohmann::json::parse(s);
            if (j.value("registro_Ref", 0) == novo) quantidades[j.value("produto_Ref", 0)] = j.value("quantidade", 0.0);
        }
        EXPECT_DOUBLE_EQ(quantidades[10], c.receita ? -2.0 : 2.0);
        EXPECT_DOUBLE_EQ(quantidades[11], c.receita ? 6.0 : -6.0);
    }
    EXPECT_EQ(comanda->retiradas, std::vector<std::int32_t>{12}) << "only the recipe closes the comanda's items";

    // A run the user did not confirm saves nothing.
    producao->executar = false;
    const std::size_t antes = registros();
    executar([&] { cmd().ExecutarProducao(false); });
    EXPECT_EQ(registros(), antes);
}

TEST_F(ComandosRegistroTela, ClinicFileIsCheckedWholeThenSent)
{
    abrirPronto(0);
    const std::filesystem::path arquivo = lugares.root() / "clinica.csv";
    auto escrever = [&](const std::string& texto) { std::ofstream(arquivo, std::ios::binary) << texto; };
    auto linhaCsv = [](const char* valor, const char* doc) {
        return std::string("\"2026-03-01 10:20:30\";\"") + valor + "\";\"" + doc +
               "\";\"Maria\";\"Rua B\";\"5\";\"\";\"30100-000\";\"Contagem\";\"S\"\r\n";
    };
    TComandosRegistro::EscolherArquivoClinica = [&](QWidget*) { return arquivo.string(); };
    const std::size_t antes = registros();

    escrever("\"Data\";\"Valor\"\r\n" + linhaCsv("10.00", "529.982.247-25") + linhaCsv("1.234,56", "11.222.333/0001-81"));
    executar([&] { cmd().lblbtnEmissaoRegistroClinicaClick(); });
    EXPECT_EQ(ultima(), "Linha 3, campo Valor: valor inválido \"1.234,56\" (use 1,234.56). Nada foi importado.");
    EXPECT_EQ(registros(), antes) << "nothing is sent when one line is bad";
    EXPECT_FALSE(TLoading::Mostrado());

    escrever("\"Data\";\"Valor\"\r\n" + linhaCsv("10.00", "529.982.247-25") + linhaCsv("1,234.56", "11.222.333/0001-81"));
    executar([&] { cmd().lblbtnEmissaoRegistroClinicaClick(); });
    EXPECT_EQ(ultima(), "Importação concluída: 2 pagamento(s) enviado(s).") << mensagens();
    EXPECT_EQ(registros(), antes + 2);

    // A device that never ends and a file over the limit: refused unread, nothing sent.
    TComandosRegistro::EscolherArquivoClinica = [](QWidget*) { return std::string("/dev/zero"); };
    executar([&] { cmd().lblbtnEmissaoRegistroClinicaClick(); });
    EXPECT_EQ(ultima(), "Não foi possível ler o arquivo /dev/zero: não é um arquivo comum (é um dispositivo ou outra entrada do "
                        "sistema).")
        << mensagens();
    std::filesystem::resize_file(arquivo, 17u << 20);   // sparse: nothing of it is on the disk
    TComandosRegistro::EscolherArquivoClinica = [&](QWidget*) { return arquivo.string(); };
    executar([&] { cmd().lblbtnEmissaoRegistroClinicaClick(); });
    EXPECT_NE(ultima().find("tem 17 MB e passa do limite de 16 MB"), std::string::npos) << mensagens();
    EXPECT_NE(ultima().find("Nada foi importado."), std::string::npos) << mensagens();
    EXPECT_EQ(registros(), antes + 2);

    TComandosRegistro::EscolherArquivoClinica = [](QWidget*) { return std::string(); };
    executar([&] { cmd().lblbtnEmissaoRegistroClinicaClick(); });
    EXPECT_EQ(registros(), antes + 2) << "a cancelled choice does nothing";
}

TEST_F(ComandosRegistroTela, DeliveriesAgainstPendingQuantities)
{
    const std::int32_t venda = parcela(100);
    const std::int32_t compra = parcela(10, 0, 0, {{"tipoRegistro", "D"}});
    const auto item = inserir("registro_item", {{"registro_Ref", venda}, {"produto_Ref", 5}, {"produto_Desc", "Cimento"},
                                                {"quantidade", 10.0}, {"quantidade_Entregue", 4.0}, {"status", "Ativo"}});
    inserir("registro_item", {{"registro_Ref", venda}, {"produto_Ref", 6}, {"produto_Desc", "Areia"}, {"quantidade", 5.0},
                              {"quantidade_Entregue", 5.0}, {"status", "Ativo"}});
    abrirPronto(2);
    selecionar(compra);
    executar([&] { cmd().lblbtnEntregaItensClick(); });
    EXPECT_EQ(ultima(), "Só é possível fazer a entrega de vendas.");

    selecionar(venda);
    bool travado = false;
    TComandosRegistro::MostrarEntrega = [&](TfrmEntrega& f, std::int32_t ref) {
        travado = !livre(venda);
        ASSERT_TRUE(f.Carregar(ref));
        ASSERT_EQ(f.ListaEntregarFrame.size(), 2u);
        auto& cimento = f.ListaEntregarFrame[0];
        auto& areia = f.ListaEntregarFrame[1];
        EXPECT_TRUE(areia.edtQuantEntregar->isReadOnly()) << "fully delivered";
        EXPECT_FALSE(areia.lblMensagem->isHidden());
        // Above what is pending: set to the pending quantity; a negative: refused and zeroed.
        struct Caso {
            const char* digitado;
            const char* depois;
            bool aceito;
        };
        for (const Caso& c : {Caso{"7", "6", false}, Caso{"-1", "0", false}, Caso{"abc", "0", false}, Caso{"6", "6", true}}) {
            SCOPED_TRACE(c.digitado);
            cimento.edtQuantEntregar->setText(QString::fromLatin1(c.digitado));
            EXPECT_EQ(f.edtQuantEntregarExit(cimento), c.aceito);
            EXPECT_EQ(cimento.edtQuantEntregar->text().toStdString(), c.depois);
        }
        cimento.edtQuantEntregar->setText(QStringLiteral("0"));
        executarEm(f, [&] { f.lblbtnEntregarClick(); });
        EXPECT_EQ(ultima(), "Nenhum produto foi definido com quantidade a entregar. Gravação Abortada.");
        cimento.edtQuantEntregar->setText(QStringLiteral("2,5"));
        gravador->Responder(mrSim);
        executarEm(f, [&] { f.lblbtnEntregarClick(); });
        ASSERT_EQ(f.ListaEntregueFrame.size(), 1u) << mensagens();
        EXPECT_DOUBLE_EQ(f.ListaEntregarFrame[0].Entregue, 6.5) << "read back from the server";
        // The delivered line is deleted and the quantity is pending again.
        f.ListaEntregueFrame[0].Check->setChecked(true);
        gravador->Responder(mrSim);
        executarEm(f, [&] { f.lblbtnApagarEntregaClick(); });
        EXPECT_TRUE(f.ListaEntregueFrame.empty());
        EXPECT_DOUBLE_EQ(f.ListaEntregarFrame[0].Entregue, 4);
    };
    executar([&] { cmd().lblbtnEntregaItensClick(); });
    EXPECT_TRUE(travado);
    EXPECT_TRUE(livre(venda));
    EXPECT_DOUBLE_EQ(servidor->records().get(demo.companyRef, *qv::server::findTable("registro_item"), item)->value("quantidade_Entregue", -1.0), 4.0);
}

// A read that fails part-way leaves neither list looking complete: the list is emptied and the
// user told, for the items to deliver and for the deliveries made.
TEST_F(ComandosRegistroTela, DeliveryListsCutShortAreNotShownAsComplete)
{
    const std::int32_t venda = parcela(100);
    inserir("registro_item", {{"registro_Ref", venda}, {"produto_Ref", 5}, {"produto_Desc", "Cimento"},
                              {"quantidade", 10.0}, {"quantidade_Entregue", 4.0}, {"status", "Ativo"}});
    for (const char* produto : {"Cimento", "Cal"}) {
        const auto entrega = inserir("entrega", {{"registro_Ref", venda}, {"status", "Ativo"}});
        inserir("entrega_item", {{"entrega_Ref", entrega}, {"produto_Ref", 5}, {"produto_Desc", produto}, {"quantidade", 2.0},
                                 {"status", "Ativo"}});
    }
    abrirPronto(1);
    TfrmEntrega entrega(tela);
    ASSERT_TRUE(entrega.Carregar(venda));
    ASSERT_EQ(entrega.ListaEntregueFrame.size(), 2u) << mensagens();
    ASSERT_EQ(entrega.ListaEntregarFrame.size(), 1u);

    struct Caso {
        const char* rota;
        int servidas;   // reads of the route answered before it fails
        std::size_t entregar, entregues;
        const char* aviso;
    };
    const Caso casos[] = {
        {"EntregaItem", 1, 1, 0,
         "As entregas realizadas deste registro não puderam ser lidas por inteiro e não são mostradas.\r"
         "Feche e abra o controle de entrega de novo."},
        {"RegistroItem", 0, 0, 2,
         "Os produtos a entregar deste registro não puderam ser lidos e não são mostrados.\r"
         "Feche e abra o controle de entrega de novo."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.rota);
        qv::server::Fault f;
        f.kind = qv::server::Fault::Kind::Status500;
        f.method = "GET";
        f.pathContains = c.rota;
        f.skip = c.servidas;
        f.times = 0;
        servidor->injectFault(f);
        ASSERT_TRUE(entrega.Carregar(venda));
        servidor->clearFaults();
        EXPECT_EQ(entrega.ListaEntregarFrame.size(), c.entregar) << mensagens();
        EXPECT_EQ(entrega.lstEntregar->count(), static_cast<int>(c.entregar));
        EXPECT_EQ(entrega.ListaEntregueFrame.size(), c.entregues);
        EXPECT_EQ(entrega.lstEntregue->count(), static_cast<int>(c.entregues));
        EXPECT_EQ(ultima(), c.aviso);
    }
}

TEST_F(ComandosRegistroTela, MultipleInvoiceIssueRunsTheInstalledScreenThenRefreshes)
{
    const std::int32_t p = parcela(10);
    abrirPronto(1);
    EXPECT_FALSE(BotaoMostrado(tela->BotoesAcessorios["btnEmissaoMultiplaNF"])) << "hidden until the invoice screens install it";
    selecionar(p);
    executar([&] { cmd().lblbtnEmissaoMultiplaNFClick(); });   // nothing installed: nothing happens
    int aberturas = 0;
    DefinirEmissaoMultiplaNotaFiscal([&](QWidget* dono) {
        ++aberturas;
        EXPECT_EQ(dono, tela);
        return true;
    });
    tela->lvwListagem->clear();
    executar([&] { cmd().lblbtnEmissaoMultiplaNFClick(); });
    DefinirEmissaoMultiplaNotaFiscal({});
    EXPECT_EQ(aberturas, 1);
    EXPECT_TRUE(EsperarAte([&] { return tela->lvwListagem->count() > 0; }, qv::teste::kLimiteEsperaMs)) << "the whole list is searched again";
}

TEST_F(ComandosRegistroTela, PanelsAndScreensFitAndArePictured)
{
    const std::int32_t a = parcela(100), b = parcela(50, 10);
    inserir("registro_item", {{"registro_Ref", a}, {"produto_Ref", 5}, {"produto_Desc", "Cimento"}, {"quantidade", 10.0}, {"status", "Ativo"}});
    abrirPronto(2);
    frmPrincipal->resize(1280, 720);
    QTest::qWait(10);

    // The closing panel over the list.
    marcar(a);
    marcar(b);
    QTest::mouseClick(rotulo("lblbtnFechamentoConta"), Qt::LeftButton);
    ASSERT_TRUE(liq().rtgFechamentoConta->isVisible()) << mensagens();
    EXPECT_TRUE(tela->lytPrincipal->rect().contains(liq().rtgFechamentoConta->geometry()));
    ConferirEncaixe(liq().rtgFechamentoConta, frmPrincipal, "tela_registro_fechamento_conta");
    clicar(liq().lblbtnFechamentoContaCancela);
    marcar(a);
    marcar(b);

    // The delivery-date panel.
    selecionar(a);
    QTest::mouseClick(rotulo("lblDataEntrega"), Qt::LeftButton);
    ASSERT_TRUE(cmd().rtgDataEntrega->isVisible()) << mensagens();
    ConferirEncaixe(cmd().rtgDataEntrega, frmPrincipal, "tela_registro_data_entrega");
    clicar(cmd().Label27);

    // The label and delivery screens at 1280 x 720.
    TfrmRegistroEtiqueta etiquetas(tela);
    etiquetas.resize(1280, 720);
    etiquetas.show();
    QTest::qWait(10);
    ConferirEncaixe(&etiquetas, &etiquetas, "tela_registro_etiqueta");
    TfrmEntrega entrega(tela);
    ASSERT_TRUE(entrega.Carregar(a));
    entrega.resize(1280, 720);
    entrega.show();
    QTest::qWait(10);
    ConferirEncaixe(&entrega, &entrega, "tela_entrega");
}

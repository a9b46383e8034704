// The manifest, driver, vehicle and log screens against the stand-in server started in-process:
// a new manifest saved and issued, the refusals before saving, the status rules of editing and of
// every action, the 24-hour question and the reason's length, row removal, vehicle pick, the
// registrations' defaults, the log cards, the layout at 1280x720 and a screenshot.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

#include <filesystem>

#include "fiscal_registry_routes.h"
#include "mdfe_routes.h"
#include "row_access.h"
#include "uAmbienteQtTeste.h"
#include "uDireitosTeste.h"
#include "uFrmLogMDFe.h"
#include "uLoading.h"
#include "uFrmMDFeMotorista.h"
#include "uFrmMDFeVeiculo.h"
#include "uMotivoCancelamento.h"
#include "uSeletorTabela.h"
#include "uTesteDadosServidor.h"
#include "ufrmMDFeCompleto.h"
#include "limite_espera.h"

namespace {

// Drives the real screens with mouse clicks while the server runs in the same process, then checks
// both what the user sees and which rows were stored. Before each test the fixture stores a
// company, a city, a vehicle, a driver and a number series, and replaces the cancellation prompt.
// Answers to questions are queued before the click that raises them, because the click runs the
// whole action before it returns. The prompt and the table pickers are registered globally, so
// whatever a test or the fixture registers must be taken back. Screens fill from searches that
// finish later, hence the waits after each one.
const auto* const ambiente = ::testing::AddGlobalTestEnvironment(new AmbienteQtTeste("fiscal_mdfe_screens_tests"));
// Google Test sets environments up in the order they were added and tears them down in reverse, so
// this one works inside the life of the Qt environment above.
const auto* const direitos = ::testing::AddGlobalTestEnvironment(new AmbienteDireitosTeste);

using Json = nlohmann::json;

// Stands in for the dialog that asks for the cancellation reason: it answers at once with a preset
// text and counts how often it was asked, so a test can tell a refusal before the prompt from one
// after it.
class MotivoFixo : public IMotivoCancelamento {
public:
    bool confirmar = true;
    std::string motivo;
    int perguntas = 0;
    bool Perguntar(QWidget*, const std::string& titulo, std::string& m) override
    {
        ++perguntas;
        EXPECT_EQ(titulo, "Motivo Cancelamento");
        // The reason goes back through the reference parameter; the return value says just whether
        // the user confirmed, so an empty reason can still be a confirmed one.
        m = motivo;
        return confirmar;
    }
};

// Keeps one manifest screen in tela_ with its helpers. Rows written through Inserir go straight to
// the server's records, so an open screen does not show them until Buscar runs again.
class TelasMDFe : public TesteDadosServidor {
protected:
    void RegistrarRotas(qv::server::Server& s) override
    {
        qv::server::registerMDFeRoutes(s);
        qv::server::registerFiscalRegistryRoutes(s);
    }
    void SetUp() override
    {
        // The base comes first: everything below uses servidor_ and autor_.
        TesteDadosServidor::SetUp();
        const auto& own = *qv::server::findTable("MinhaEmpresa");
        auto linhas = qv::server::liveRows(servidor_->records(), autor_.company, own, {});
        const Json dados{{"cnpjCpf", "11.222.333/0001-81"}, {"razaoSocial", "Transportes Exemplo Ltda"},
                         {"inscEstadual", "110042490114"}, {"logradouro", "Rua das Flores"}, {"numero", "100"},
                         {"bairro", "Centro"}, {"cidade", "São Paulo"}, {"uf", "SP"}, {"cod_Munic", "3550308"}};
        // The company row may already exist; updating it then avoids a second one, which would
        // leave it unclear whose data a manifest takes.
        if (linhas.empty())
            Inserir("MinhaEmpresa", dados);
        else
            servidor_->records().update(autor_, own, qv::server::integer(linhas.front(), "referencia"), dados);
        Inserir("Municipio", {{"codigoMunicipio", "3509502"}, {"nomeMunicipio", "Campinas"}, {"uf", "SP"}, {"status", "Ativo"}});
        cavalo_ = Inserir("MDFeVeiculo", {{"descricao", "Cavalo Volvo"}, {"placa", "ABC1D23"}, {"uf", "SP"}, {"tara", 9000},
                                          {"tipoRodado", "03 - Cavalo Mecânico"}, {"tipoCarroceria", "00 - Não Aplicável"},
                                          {"status", "Ativo"}});
        joao_ = Inserir("MDFeMotorista", {{"nome", "João da Silva"}, {"cpf", "123.456.789-09"}, {"status", "Ativo"}});
        // The last number used is 41 in series 7, so the first new manifest must propose 42 and
        // series "7".
        Inserir("Cfop_SerieModelo", {{"serie", "7"}, {"modelo", "58"}, {"numeracao_Nf", 41}, {"status", "Ativo"}});
        motivo_ = std::make_shared<MotivoFixo>();
        DefinirMotivoCancelamento(motivo_);
    }
    void TearDown() override
    {
        // The screen goes before the base ends the server it talks to. The hooks cleared next
        // would otherwise carry over into the following test; the driver picker is not among them,
        // so tests that register it clear it themselves.
        tela_.reset();
        DefinirMotivoCancelamento(nullptr);
        RegistrarSeletorTabela("NotaFiscal", {});
        RegistrarSeletorTabela("MDFeVeiculo", {});
        TesteDadosServidor::TearDown();
    }

    // Replaces any earlier screen with a new one and loads its list. An ASSERT in a helper leaves
    // just the helper, so after a failure here the calling test still runs on.
    void Abrir()
    {
        tela_ = std::make_unique<TfrmMDFeCompleto>();
        tela_->resize(1280, 720);
        tela_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(tela_.get(), qv::teste::kLimiteEsperaMs));
        // Records the reference instead of opening the log screen, which lets a test check that
        // the log was asked for, and for which manifest.
        tela_->AbrirLog = [this](std::int32_t ref) { logs_.push_back(ref); };
        Buscar();
    }
    void Buscar()
    {
        // The search runs on after the click handler returns; the button being enabled again is
        // taken as the sign that it has finished.
        tela_->btnBuscarNovoClick(nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return tela_->btnBuscar->isEnabled(); }, qv::teste::kLimiteEsperaMs));
    }
    // A real mouse event at the label's centre, so the click takes the same path as the user's.
    void Clicar(TLabelClicavel* l) { QTest::mouseClick(l, Qt::LeftButton, {}, l->rect().center()); }

    // A stored manifest with a status (and its last change), selected in the list.
    std::int64_t Manifesto(const std::string& status)
    {
        // Written directly, without an access key or child rows. That is enough for the status
        // rules, and it is why the server refuses to cancel such a manifest.
        return Inserir("MDFe", {{"status", status}, {"municipio_Embarque", "Campinas"}, {"uf_Embarque", "SP"},
                                {"municipio_Despacho", "São Paulo"}, {"uf_Despacho", "SP"}, {"veiculo_Ref", cavalo_}});
    }
    void Selecionar(std::int64_t ref)
    {
        // The row was stored behind the screen's back, so the list must be read again before it
        // can be selected.
        Buscar();
        tela_->SelecionarItemPorReferencia(static_cast<std::int32_t>(ref));
        tela_->PosicionaTabelaPrincipal();
        ASSERT_EQ(tela_->DataSet()->field("referencia").asInteger(), ref);
    }
    // The header of a new manifest filled as the user would, with one document and one driver.
    void Preencher()
    {
        qv::MemTable* t = tela_->DataSet();
        t->field("Municipio_Embarque").setAsString("Campinas");
        t->field("Uf_Embarque").setAsString("SP");
        t->field("Municipio_Despacho").setAsString("São Paulo");
        t->field("Uf_Despacho").setAsString("SP");
        t->field("Veiculo_Ref").setAsInteger(cavalo_);
        // The weight is given with a decimal point and the value in Brazilian form; they must be
        // stored as 1200.25 and 1500.5. Reading "1.500,50" with the point as decimal sign would
        // give 1.5.
        tela_->AdicionarDocumento(901, "1234", "35240512345678000195550010000012341000012345", "1200.25", "1.500,50");
        tela_->AdicionarCondutor(static_cast<std::int32_t>(joao_), std::to_string(joao_), "João da Silva");
    }
    std::vector<Json> Filhos(const char* tabela, std::int64_t mdfe)
    {
        const auto& t = *qv::server::findTable(tabela);
        // The member name for MDFe_Ref is taken from the table's dictionary, since the stored rows
        // may spell it differently from the column name.
        return qv::server::liveRows(servidor_->records(), autor_.company, t,
                                    {qv::server::equalsInteger(qv::server::dictionaryMember(t, "MDFe_Ref"), mdfe)});
    }
    std::vector<Json> Manifestos()
    {
        return qv::server::liveRows(servidor_->records(), autor_.company, *qv::server::findTable("MDFe"), {});
    }

    std::unique_ptr<TfrmMDFeCompleto> tela_;
    std::shared_ptr<MotivoFixo> motivo_;
    std::vector<std::int32_t> logs_;
    std::int64_t cavalo_ = 0, joao_ = 0;
};

} // namespace

TEST_F(TelasMDFe, NovoManifestoGravadoEEmitidoComFilhosDoManifesto)
{
    Abrir();
    tela_->btnInserirClick(nullptr);
    qv::MemTable* t = tela_->DataSet();
    EXPECT_EQ(tela_->edtModelo->text(), QStringLiteral("58"));
    EXPECT_EQ(t->field("Status").asString(), "Pendente");
    // The whole part of a date-time is the day, so the comparison ignores the time that passes
    // between the two readings.
    EXPECT_EQ(static_cast<int>(t->field("DataCadastro").asDateTime()), static_cast<int>(qv::now()));
    EXPECT_EQ(t->field("Numero").asInteger(), 42);
    EXPECT_EQ(t->field("Serie").asString(), "7");
    // The save button stays hidden on a new manifest; the emit label below does the saving as
    // well.
    EXPECT_TRUE(tela_->btnGravar->isHidden());
    Preencher();
    tela_->AdicionarTrajeto(0, "");   // a route row without a state is not sent
    mensagens_->Responder(mrSim);     // include?
    mensagens_->Responder(mrNao);     // print the DAMDFE?
    Clicar(tela_->lblEmitirNF);
    EXPECT_TRUE(tela_->lblEmitirNF->isEnabled());
    auto todos = Manifestos();
    // ASSERT, because the next line takes front() of the list, which is undefined for an empty
    // one.
    ASSERT_EQ(todos.size(), 1u) << Mensagens();
    const std::int64_t ref = qv::server::integer(todos.front(), "referencia");
    EXPECT_EQ(qv::server::textNoCase(todos.front(), "status"), "Emitida") << Mensagens();
    EXPECT_TRUE(Mostrou("Deseja realmente incluir um novo registro?"));
    EXPECT_TRUE(Mostrou("MDFe Autorizada.\rDeseja imprimir o DAMDFe?")) << Mensagens();
    // The children are the manifest's, not the picked invoice's or driver's.
    ASSERT_EQ(Filhos("MDFeItem", ref).size(), 1u);
    EXPECT_DOUBLE_EQ(qv::server::number(Filhos("MDFeItem", ref).front(), "valor"), 1500.5);
    EXPECT_DOUBLE_EQ(qv::server::number(Filhos("MDFeItem", ref).front(), "peso"), 1200.25);
    EXPECT_EQ(Filhos("MDFeCondutores", ref).size(), 1u);
    EXPECT_TRUE(Filhos("MDFePercurso", ref).empty());
    // 901 is the picked invoice's reference. A row found under it would mean that the document's
    // own reference had been written where the manifest's belongs.
    EXPECT_TRUE(Filhos("MDFeItem", 901).empty());
    EXPECT_TRUE(logs_.empty());
}

// A new manifest loads and unloads in the shop's own state until the user says otherwise.
TEST_F(TelasMDFe, NovoManifestoComecaNoEstadoDaEmpresa)
{
    // Set before the screen is opened, so that the session's state is in place when the new record
    // takes its defaults.
    sessao_.Uf = "SP";
    Abrir();
    tela_->btnInserirClick(nullptr);
    qv::MemTable* t = tela_->DataSet();
    EXPECT_EQ(t->field("Uf_Embarque").asString(), "SP");
    EXPECT_EQ(t->field("Uf_Despacho").asString(), "SP");
}

TEST_F(TelasMDFe, EmissaoRecusadaMantemOManifestoEAbreOLog)
{
    // Makes the server reject the next authorisation for this company with status 611. The
    // manifest must still be stored, with the status "Rejeitada".
    servidor_->setFiscalSimulation(demo_.companyRef, {qv::server::FiscalSimulation::Mode::Reject, 611, "", ""});
    Abrir();
    tela_->btnInserirClick(nullptr);
    Preencher();
    // One answer is enough: after a rejection the print question is not expected.
    mensagens_->Responder(mrSim);
    Clicar(tela_->lblEmitirNF);
    auto todos = Manifestos();
    ASSERT_EQ(todos.size(), 1u);
    EXPECT_EQ(qv::server::textNoCase(todos.front(), "status"), "Rejeitada");
    EXPECT_TRUE(Mostrou("Nota Fiscal não foi autorizada. Consulte o Log para mais detalhes.")) << Mensagens();
    ASSERT_EQ(logs_.size(), 1u);
    EXPECT_EQ(logs_.front(), qv::server::integer(todos.front(), "referencia"));
}

TEST_F(TelasMDFe, RecusasAntesDeGravarNomeiamALinha)
{
    struct Caso {
        const char* nome;
        std::function<void(TfrmMDFeCompleto&)> mudar;
        const char* mensagem;
    };
    // Each message names the line that failed, so the bad row is placed second: "MG" is accepted
    // and "XX" becomes route 2, and Preencher has already added document 1, which makes "12kg"
    // belong to document 2.
    const Caso casos[] = {
        {"estado fora das 27", [](TfrmMDFeCompleto& f) {
             f.AdicionarTrajeto(0, "MG");
             f.AdicionarTrajeto(0, "XX");
         },
         "Trajeto 2: estado \"XX\" inválido."},
        {"peso ilegível", [](TfrmMDFeCompleto& f) { f.AdicionarDocumento(902, "55", "35240512345678000195550010000000551000000550", "12kg", "1,00"); },
         "Documento 2: peso inválido \"12kg\""},
        {"sem cidade", [](TfrmMDFeCompleto& f) { f.DataSet()->field("Municipio_Despacho").setAsString(""); }, "Cidade"},
    };
    for (const Caso& k : casos) {
        mensagens_->Limpar();
        Abrir();
        tela_->btnInserirClick(nullptr);
        Preencher();
        k.mudar(*tela_);
        mensagens_->Responder(mrSim);
        Clicar(tela_->lblEmitirNF);
        EXPECT_TRUE(Mostrou(k.mensagem)) << k.nome << ": " << Mensagens();
        // The refusal must come before anything is stored, so the whole table is checked, not just
        // the screen.
        EXPECT_TRUE(Manifestos().empty()) << k.nome;
        // Leaves the insertion before the next case replaces the screen.
        tela_->btnCancelarClick(nullptr);
    }
}

TEST_F(TelasMDFe, EdicaoRecusadaPorStatus)
{
    struct Caso {
        const char* status;
        const char* mensagem;   // nullptr: the edit opens
    };
    // "Emitida" appears in two spellings: the rule ignores case, while the message keeps its own
    // capital letter.
    const Caso casos[] = {{"Emitida", "MDFe Emitida não pode ser alterada."},
                          {"emitida", "MDFe Emitida não pode ser alterada."},
                          {"Encerrada", "MDFe Encerrada não pode ser alterada."},
                          {"Cancelada", "MDFe Cancelada não pode ser alterada."},
                          {"Rejeitada", nullptr}};
    Abrir();
    for (const Caso& k : casos) {
        mensagens_->Limpar();
        const auto ref = Manifesto(k.status);
        // Stored in lower case to show that the edit loads the state just as the row holds it.
        Inserir("MDFePercurso", {{qv::server::dictionaryMember(*qv::server::findTable("MDFePercurso"), "MDFe_Ref"), ref},
                                 {"uf", "mg"}, {"status", "Ativo"}});
        Selecionar(ref);
        Clicar(tela_->lblbtnAlterar);
        if (k.mensagem) {
            EXPECT_TRUE(Mostrou(k.mensagem)) << k.status << Mensagens();
            EXPECT_FALSE(tela_->isEmEdicao) << k.status;
        } else {
            // The edit opens after the click has returned, so it is waited for; the refusals above
            // are already on record by then.
            EXPECT_TRUE(QTest::qWaitFor([&] { return tela_->isEmEdicao; }, qv::teste::kLimiteEsperaMs)) << "[" << Mensagens() << "]";
            // Each earlier case stored a route row too, so a size of 1 shows that just the
            // selected manifest's rows were loaded.
            ASSERT_EQ(tela_->ListaMDFeTrajetosFrame.size(), 1u);
            EXPECT_EQ(tela_->ListaMDFeTrajetosFrame.front().Frame->cbxUf->currentText(), QStringLiteral("mg"));
            tela_->btnCancelarClick(nullptr);
        }
    }
}

TEST_F(TelasMDFe, RegrasDeStatusDasAcoes)
{
    Abrir();
    struct Caso {
        const char* status;
        // A pointer to the label member, so one table can name which action each row clicks; it is
        // applied to the open screen with ->* below.
        TLabelClicavel* TfrmMDFeCompleto::*acao;
        const char* mensagem;   // "": no message at all
    };
    // An empty status counts as not issued, and "emitida" in lower case as issued. An empty
    // message means that the click ends silently: "Importada" may not be printed, with a message,
    // yet its cancellation says nothing at all.
    const Caso casos[] = {
        {"Pendente", &TfrmMDFeCompleto::lblImprimirDamdfe, "MDFe não pode ser impressa pois não foi emitida"},
        {"", &TfrmMDFeCompleto::lblImprimirDamdfe, "MDFe não pode ser impressa pois não foi emitida"},
        {"Importada", &TfrmMDFeCompleto::lblImprimirDamdfe, "MDFe não pode ser impressa pois foi emitida por outra empresa"},
        {"Offline", &TfrmMDFeCompleto::lblImprimirDamdfe, "MDFe não pode ser impressa pois está em Contingencia Offline"},
        {"Contingencia", &TfrmMDFeCompleto::lblImprimirDamdfe, "MDFe não pode ser impressa pois em Contingencia"},
        {"emitida", &TfrmMDFeCompleto::lblImprimirDamdfe, ""},
        {"Emitida", &TfrmMDFeCompleto::lblReenviarMDFe, "Só é possível reenviar MDFe Pendente"},
        {"Cancelada", &TfrmMDFeCompleto::lblCancelarMDFe, "MDFe já está Cancelada"},
        {"Rejeitada", &TfrmMDFeCompleto::lblCancelarMDFe, "MDFe não pode ser cancelada pois não foi emitida."},
        {"Encerrada", &TfrmMDFeCompleto::lblCancelarMDFe, "MDFe já está Encerrada"},
        {"Importada", &TfrmMDFeCompleto::lblCancelarMDFe, ""},
        {"Cancelada", &TfrmMDFeCompleto::lblEncerrarMDFe, "MDFe já está Cancelada"},
        {"Pendente", &TfrmMDFeCompleto::lblEncerrarMDFe, "MDFe não pode ser encerrada pois não foi emitida."},
        {"Encerrada", &TfrmMDFeCompleto::lblEncerrarMDFe, "MDFe já está Encerrada"},
        {"Offline", &TfrmMDFeCompleto::lblEncerrarMDFe, ""},
    };
    for (const Caso& k : casos) {
        const auto ref = Manifesto(k.status);
        Selecionar(ref);
        // Cleared after the selection, so that what is left comes from the action alone.
        mensagens_->Limpar();
        Clicar(tela_.get()->*k.acao);
        if (*k.mensagem)
            EXPECT_TRUE(Mostrou(k.mensagem)) << k.status << ": " << Mensagens();
        else
            EXPECT_TRUE(mensagens_->Mensagens().empty()) << k.status << ": " << Mensagens();
    }
    // None of the cancellations in the table got as far as asking for a reason, the silent
    // "Importada" included.
    EXPECT_EQ(motivo_->perguntas, 0);
    // No record at all.
    tela_->lvwListagem->clear();
    mensagens_->Limpar();
    Clicar(tela_->lblLogMDFe);
    EXPECT_TRUE(Mostrou("Selecione um registro válido para acessar esta função. Entrada Abortada."));
}

TEST_F(TelasMDFe, CancelamentoVinteEQuatroHorasEMotivo)
{
    EXPECT_EQ(HorasEntre(0, 1.0), 24);
    // Times count in days, so 1499/1440 of a day is 24 hours 59 minutes, and the result is cut to
    // 24 whole hours. The later time is given first here and second in the line above: the order
    // of the two does not matter.
    EXPECT_EQ(HorasEntre(1.0 + (24 * 60 + 59) / 1440.0, 1.0), 24);
    // 25/24 has no exact binary value; the result must still be 25 and not fall to 24 through
    // rounding.
    EXPECT_EQ(HorasEntre(0, 25 / 24.0), 25);
    Abrir();
    struct Caso {
        const char* nome;
        double horas;
        bool confirma24;
        std::string motivo;
        bool enviado;
    };
    // The question starts at 25 whole hours: 24.5 counts as 24 and passes, 25.5 counts as 25 and
    // is asked. "Carga avariada" has 14 characters, one under the minimum, while an empty reason
    // that was confirmed is sent on for the server to judge.
    const Caso casos[] = {
        {"24 horas: sem pergunta", 24.5, false, "Carga nao embarcada", true},
        {"25 horas: perguntado e recusado", 25.5, false, "Carga nao embarcada", false},
        {"25 horas: perguntado e aceito", 25.5, true, "Carga nao embarcada", true},
        {"14 caracteres", 1, false, "Carga avariada", false},
        {"vazio confirmado", 1, false, "", true},
    };
    for (const Caso& k : casos) {
        mensagens_->Limpar();
        const auto ref = Manifesto("Emitida");
        Selecionar(ref);
        qv::MemTable* t = tela_->DataSet();
        t->edit();
        // Changes just the screen's own copy of the row, which is where the age is taken from; no
        // manifest has to be stored with an old date.
        t->field("UltimaAlteracao").setAsDateTime(qv::now() - k.horas / 24.0);
        t->post();
        motivo_->motivo = k.motivo;
        // An answer is queued just when the question is due; a leftover one could be taken by a
        // later question.
        if (k.horas > 25) mensagens_->Responder(k.confirma24 ? mrSim : mrNao);
        const int antes = motivo_->perguntas;
        Clicar(tela_->lblCancelarMDFe);
        EXPECT_EQ(Mostrou("MDFe somente pode ser cancelada até 24 horas da emissão."), k.horas > 25) << k.nome;
        if (std::string(k.nome) == "14 caracteres") {
            EXPECT_TRUE(Mostrou("O motivo do cancelamento deve ter no mínimo 15 caracteres.")) << Mensagens();
        }
        // What reached the server: it refuses the stored row (no key) naming the reason or the key.
        const bool chegou = Mostrou("Erro ao cancelar a MDFe");
        EXPECT_EQ(chegou, k.enviado) << k.nome << ": " << Mensagens();
        // The prompt is skipped when the 24-hour question is declined. In the other cases it comes
        // once, also for the short reason, whose length is checked after it is typed.
        EXPECT_EQ(motivo_->perguntas - antes, k.horas > 25 && !k.confirma24 ? 0 : 1) << k.nome;
    }
}

// "Inserir Documento" with the invoice the list shows as cancelled (or voided, or never
// authorised): refused, saying why, and no card added; an authorised one goes in.
TEST_F(TelasMDFe, SoNotaAutorizadaEntraNoManifesto)
{
    Abrir();
    tela_->btnInserirClick(nullptr);
    struct Caso {
        const char* status;
        // "Emitida" has to stay last: the screen is shared by all cases, so a card added earlier
        // would break the count of 0 expected after each refusal.
        const char* mensagem;   // "" when the invoice goes in
    } casos[] = {
        {"Cancelada", "A Nota Fiscal 2 está Cancelada e não pode ser transportada num MDF-e."},
        {"Inutilizada", "A Nota Fiscal 2 está Inutilizada e não pode ser transportada num MDF-e."},
        {"Rejeitada", "A Nota Fiscal 2 ainda não foi autorizada (situação Rejeitada)"},
        {"Pendente", "A Nota Fiscal 2 ainda não foi autorizada (situação Pendente)"},
        {"Emitida", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.status);
        mensagens_->Limpar();
        // Stands in for the invoice picker: it fills the row and returns true, as a confirmed
        // choice does. It holds a reference to the current case, so it is registered again on each
        // turn.
        RegistrarSeletorTabela("NotaFiscal", [&c](QWidget*, const std::string&, const std::string&, Json& linha) {
            linha = {{"Referencia", 902}, {"numero", 2}, {"Chave", "35240512345678000195550010000000021000000028"},
                     {"Vol_PesoBruto", "3"}, {"ValorTotal", "150"}, {"status", c.status}};
            return true;
        });
        Clicar(tela_->btnInserirDocumento);
        const bool entra = std::string(c.mensagem).empty();
        EXPECT_EQ(tela_->ListaMDFeDocumentosFrame.size(), entra ? 1u : 0u) << Mensagens();
        if (!entra) EXPECT_TRUE(Mostrou(c.mensagem)) << Mensagens();
        else EXPECT_TRUE(mensagens_->Mensagens().empty()) << Mensagens();
    }
}

TEST_F(TelasMDFe, LinhasDuplicadasERemocao)
{
    Abrir();
    tela_->btnInserirClick(nullptr);
    // Gives the same invoice on each click, which makes the second click a duplicate. Its value
    // "99.9" must appear in the card as "99,90".
    RegistrarSeletorTabela("NotaFiscal", [](QWidget*, const std::string&, const std::string&, Json& linha) {
        linha = {{"Referencia", 901}, {"numero", 1234}, {"Chave", "35240512345678000195550010000012341000012345"},
                 {"Vol_PesoBruto", "10.5"}, {"ValorTotal", "99.9"}, {"status", "Emitida"}};
        return true;
    });
    Clicar(tela_->btnInserirDocumento);
    Clicar(tela_->btnInserirDocumento);
    ASSERT_EQ(tela_->ListaMDFeDocumentosFrame.size(), 1u);
    EXPECT_TRUE(Mostrou("Documento já inserido, selecione outro para inserir."));
    EXPECT_EQ(tela_->ListaMDFeDocumentosFrame.front().Frame->edtValor->text(), QStringLiteral("99,90"));
    // Added directly first, so that the pick below meets a driver already in the list; the match
    // is by reference, the same in both.
    tela_->AdicionarCondutor(static_cast<std::int32_t>(joao_), std::to_string(joao_), "João");
    RegistrarSeletorTabela("MDFeMotorista", [this](QWidget*, const std::string&, const std::string&, Json& linha) {
        linha = {{"referencia", joao_}, {"Nome", "João"}};
        return true;
    });
    Clicar(tela_->btnInserirCondutor);
    EXPECT_EQ(tela_->ListaMDFeCondutoresFrame.size(), 1u);
    EXPECT_TRUE(Mostrou("Condutor já inserido, selecione outro para inserir."));

    // Nothing checked: the question first, then the notice.
    mensagens_->Limpar();
    mensagens_->Responder(mrSim);
    Clicar(tela_->btnExcluirDocumento);
    ASSERT_EQ(mensagens_->Mensagens().size(), 2u);
    EXPECT_EQ(mensagens_->Mensagens()[0].Texto.find("Deseja realmente excluir o(s) Documento(s) selecionado(s)?") !=
                  std::string::npos,
              true);
    EXPECT_TRUE(Mostrou("Nenhum Documento está selecionado."));
    // Two route rows, the first checked: only it goes.
    tela_->AdicionarTrajeto(0, "SP");
    tela_->AdicionarTrajeto(0, "RJ");
    tela_->ListaMDFeTrajetosFrame[0].Frame->imgCheckClick();
    mensagens_->Responder(mrSim);
    Clicar(tela_->btnExcluirTrajeto);
    ASSERT_EQ(tela_->ListaMDFeTrajetosFrame.size(), 1u);
    EXPECT_EQ(tela_->ListaMDFeTrajetosFrame[0].Frame->cbxUf->currentText(), QStringLiteral("RJ"));
    // The list widget must shrink together with the vector of cards; checking just one of them
    // would miss a card left on the screen.
    EXPECT_EQ(tela_->lbTrajetos->count(), 1);
    // TearDown does not clear the driver picker, and this lambda holds the test object, so it must
    // not outlive the test.
    RegistrarSeletorTabela("MDFeMotorista", {});

    // A vehicle picked, then a pick left without a choice clears it.
    RegistrarSeletorTabela("MDFeVeiculo", [this](QWidget*, const std::string&, const std::string&, Json& linha) {
        linha = {{"referencia", cavalo_}, {"Descricao", "Cavalo Volvo"}};
        return true;
    });
    Clicar(tela_->btnEditVeiculo_Ref);
    EXPECT_EQ(tela_->DataSet()->field("Veiculo_Desc").asString(), "Cavalo Volvo");
    // Returning false means that the picker was left without a choice. The reference must then
    // become null, not 0, and the description empty.
    RegistrarSeletorTabela("MDFeVeiculo", [](QWidget*, const std::string&, const std::string&, Json&) { return false; });
    Clicar(tela_->btnEditVeiculo_Ref);
    EXPECT_TRUE(tela_->DataSet()->field("Veiculo_Ref").isNull());
    EXPECT_EQ(tela_->DataSet()->field("Veiculo_Desc").asString(), "");
}

TEST_F(TelasMDFe, CadastrosDeVeiculoEMotorista)
{
    TfrmMDFeVeiculo veiculos;
    veiculos.resize(1280, 720);
    veiculos.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&veiculos, qv::teste::kLimiteEsperaMs));
    veiculos.btnBuscarNovoClick(nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return veiculos.btnBuscar->isEnabled(); }, qv::teste::kLimiteEsperaMs));
    Clicar(veiculos.lblbtnInserir);
    ASSERT_TRUE(QTest::qWaitFor([&] { return veiculos.isEmInsersao; }, qv::teste::kLimiteEsperaMs));
    qv::MemTable* v = veiculos.DataSet();
    EXPECT_EQ(v->field("Status").asString(), "Ativo");
    // The three choices are defaults of a new vehicle. They are read back from the stored row
    // further down, which proves that they are saved even though the user did not touch them.
    EXPECT_EQ(veiculos.cbxUf->currentText(), QStringLiteral("MG"));
    EXPECT_EQ(veiculos.cbxTipoCarroceria->currentText(), QStringLiteral("05 - Sider"));
    EXPECT_EQ(veiculos.cbxTipoRodado->currentText(), QStringLiteral("06 - Outros"));
    // Checked before the click, because a mouse event sent to a hidden label would prove nothing
    // about what the user can reach.
    ASSERT_TRUE(BotaoMostrado(veiculos.btnGravar));
    ASSERT_TRUE(veiculos.lblbtnGravar->isVisible());
    v->field("Descricao").setAsString("Carreta");
    v->field("Placa").setAsString("XYZ9876");
    mensagens_->Responder(mrSim);
    Clicar(veiculos.lblbtnGravar);
    // Filtered by plate, since SetUp has already stored another vehicle.
    auto linhas = qv::server::liveRows(servidor_->records(), autor_.company, *qv::server::findTable("MDFeVeiculo"),
                                       {qv::server::equalsText("placa", "XYZ9876")});
    ASSERT_EQ(linhas.size(), 1u) << "[" << Mensagens() << "]";
    EXPECT_EQ(qv::server::textNoCase(linhas.front(), "tipoCarroceria"), "05 - Sider");
    EXPECT_EQ(qv::server::textNoCase(linhas.front(), "tipoRodado"), "06 - Outros");
    EXPECT_EQ(qv::server::textNoCase(linhas.front(), "uf"), "MG");

    TfrmMDFeMotorista motoristas;
    motoristas.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&motoristas, qv::teste::kLimiteEsperaMs));
    motoristas.btnBuscarNovoClick(nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return motoristas.btnBuscar->isEnabled(); }, qv::teste::kLimiteEsperaMs));
    Clicar(motoristas.lblbtnInserir);
    ASSERT_TRUE(QTest::qWaitFor([&] { return motoristas.isEmInsersao; }, qv::teste::kLimiteEsperaMs));
    EXPECT_EQ(motoristas.DataSet()->field("Status").asString(), "Ativo");
    EXPECT_EQ(static_cast<int>(motoristas.DataSet()->field("DataCadastro").asDateTime()), static_cast<int>(qv::now()));
    mensagens_->Limpar();
    // Saved with the name left blank: the message must name the field, and the form must stay in
    // insertion so that the typing is not lost.
    mensagens_->Responder(mrSim);
    Clicar(motoristas.lblbtnGravar);
    EXPECT_TRUE(Mostrou("Nome")) << Mensagens();
    EXPECT_TRUE(motoristas.isEmInsersao);
}

// A driver and a truck the shop has not registered yet: "Inserir Condutor" and the vehicle's
// search open their lists, where "Inserir" registers them; picked with "Ok", they are the
// manifest's.
TEST_F(TelasMDFe, MotoristaEVeiculoNovosCadastradosNasListasDeEscolha)
{
    RegistrarSeletorTabela("MDFeMotorista", SelecionarMDFeMotorista);
    RegistrarSeletorTabela("MDFeVeiculo", SelecionarMDFeVeiculo);
    Abrir();
    tela_->btnInserirClick(nullptr);
    // In the pick list: "Inserir", the fields, "Gravar", the new row picked with "Ok".
    auto cadastrarEEscolher = [&](TfrmGridPadrao* lista, const std::function<void()>& preencher, const char* tabela,
                                  bool& escolheu) {
        // An ASSERT that fails returns from the lambda with the modal list still open, and the
        // click that opened it would then not return. This guard closes the list on such an early
        // exit and leaves it alone once the choice was made.
        struct Fechar {
            TfrmGridPadrao* l;
            bool& feito;
            ~Fechar()
            {
                if (!feito) l->close();
            }
        } fechar{lista, escolheu};
        ASSERT_TRUE(QTest::qWaitFor([&] { return lista->btnBuscar->isEnabled() && !TLoading::Mostrado(); }, qv::teste::kLimiteEsperaMs));
        ASSERT_TRUE(BotaoMostrado(lista->btnInserir) && lista->btnInserir->isEnabled()) << tabela;
        Clicar(lista->lblbtnInserir);
        ASSERT_TRUE(QTest::qWaitFor([&] { return lista->isEmInsersao; }, qv::teste::kLimiteEsperaMs)) << tabela << Mensagens();
        preencher();
        mensagens_->Responder(mrSim);
        Clicar(lista->lblbtnGravar);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !lista->isEmInsersao && !TLoading::Mostrado(); }, qv::teste::kLimiteEsperaMs))
            << tabela << Mensagens();
        auto novos = qv::server::liveRows(servidor_->records(), autor_.company, *qv::server::findTable(tabela), {});
        // One row from SetUp plus the new one. The new one is taken from the end of the list, and
        // its reference is used for the selection.
        ASSERT_EQ(novos.size(), 2u) << tabela << Mensagens();
        lista->SelecionarItemPorReferencia(static_cast<std::int32_t>(qv::server::integer(novos.back(), "referencia")));
        ASSERT_TRUE(BotaoMostrado(lista->btnOk)) << tabela;
        // Set before the click on "Ok", because that click closes the list, and the guard must not
        // close it again.
        escolheu = true;
        Clicar(lista->lblbtnOk);
    };
    bool motorista = false;
    {
        // Installed before the click: the click does not return until the modal list closes, so
        // the steps inside the list have to run from this callback.
        AoAbrirModal<TfrmMDFeMotorista> lista([&](TfrmMDFeMotorista* m) {
            cadastrarEEscolher(m, [&] {
                m->DataSet()->field("Nome").setAsString("José Carlos Pereira");
                m->DataSet()->field("Cpf").setAsString("111.444.777-35");
            }, "MDFeMotorista", motorista);
        });
        Clicar(tela_->btnInserirCondutor);
    }
    // Stays false if the list did not open or a step in it failed, so the checks that follow do
    // not run on a half-done choice.
    ASSERT_TRUE(motorista) << Mensagens();
    ASSERT_EQ(tela_->ListaMDFeCondutoresFrame.size(), 1u) << Mensagens();
    EXPECT_EQ(tela_->ListaMDFeCondutoresFrame[0].Frame->edtNome->text(), QStringLiteral("José Carlos Pereira"));
    bool veiculo = false;
    {
        AoAbrirModal<TfrmMDFeVeiculo> lista([&](TfrmMDFeVeiculo* v) {
            cadastrarEEscolher(v, [&] {
                v->DataSet()->field("Descricao").setAsString("Caminhão Baú");
                v->DataSet()->field("Placa").setAsString("FRT4E21");
            }, "MDFeVeiculo", veiculo);
        });
        Clicar(tela_->btnEditVeiculo_Ref);
    }
    ASSERT_TRUE(veiculo) << Mensagens();
    EXPECT_EQ(tela_->edtVeiculo_Desc->text(), QStringLiteral("Caminhão Baú"));
    // TearDown resets the vehicle picker but not this one.
    RegistrarSeletorTabela("MDFeMotorista", {});
}

// What a road manifest cannot go without is refused before anything is sent, saying what to add
// and where a new one is registered.
TEST_F(TelasMDFe, SemDocumentoCondutorOuVeiculoDizOQueCadastrarEOnde)
{
    struct Caso {
        const char* nome;
        std::function<void(TfrmMDFeCompleto&)> mudar;
        const char* mensagem;
    };
    // LimparListas empties documents and drivers alike, so each of the first two cases puts the
    // other kind back; that way one thing alone is lacking and its message is the one shown.
    const Caso casos[] = {
        {"sem documento", [](TfrmMDFeCompleto& f) { f.LimparListas(); f.AdicionarCondutor(1, "1", "A"); },
         "Nenhum documento no MDF-e: clique em \"Inserir Documento\" e escolha a nota fiscal emitida da carga."},
        {"sem condutor", [](TfrmMDFeCompleto& f) {
             f.LimparListas();
             f.AdicionarDocumento(901, "1234", "35240512345678000195550010000012341000012345", "1", "1,00");
         },
         "Nenhum condutor no MDF-e: clique em \"Inserir Condutor\" e escolha o motorista (um motorista novo se "
         "cadastra com \"Inserir\" na lista que se abre)."},
        {"sem veículo", [](TfrmMDFeCompleto& f) { f.DataSet()->field("Veiculo_Ref").clear(); },
         "Nenhum veículo no MDF-e: clique na lupa de \"Veiculo\" e escolha o veículo de tração (um veículo novo se "
         "cadastra com \"Inserir\" na lista que se abre)."},
    };
    for (const Caso& k : casos) {
        mensagens_->Limpar();
        Abrir();
        tela_->btnInserirClick(nullptr);
        Preencher();
        k.mudar(*tela_);
        // Queued although the question should not come: if it did, the manifest would go on to be
        // stored and the checks below would fail.
        mensagens_->Responder(mrSim);
        Clicar(tela_->lblEmitirNF);
        EXPECT_TRUE(Mostrou(k.mensagem)) << k.nome << ": " << Mensagens();
        EXPECT_FALSE(Mostrou("Deseja realmente incluir um novo registro?")) << k.nome;
        EXPECT_TRUE(Manifestos().empty()) << k.nome;
        tela_->btnCancelarClick(nullptr);
    }
}

TEST_F(TelasMDFe, LogDoManifestoEmCartoes)
{
    const auto ref = Manifesto("Rejeitada");
    const auto& lt = *qv::server::findTable("LogMDFe");
    const std::string chave = qv::server::dictionaryMember(lt, "MDFe_Ref");
    Inserir("LogMDFe", {{chave, ref}, {"cStat", 611}, {"mensagem", "Rejeição: teste"}, {"dataHora", "2026-03-10T09:30:00.000"}});
    Inserir("LogMDFe", {{chave, ref}, {"cStat", 100}, {"mensagem", "Autorizado"}, {"dataHora", "2026-03-10T09:31:00.000"}});
    // Belongs to the next reference and must not appear, which the count of 2 cards confirms.
    Inserir("LogMDFe", {{chave, ref + 1}, {"cStat", 1}, {"mensagem", "outro manifesto"}});
    TfrmLogMDFe log;
    log.Carregar(static_cast<std::int32_t>(ref));
    ASSERT_EQ(log.ListaLogMDFeFrame.size(), 2u);
    EXPECT_EQ(log.ListaLogMDFeFrame[0].Frame->edtcstat->text(), QStringLiteral("611"));
    // The stored "2026-03-10T09:30:00.000" is shown with the day first and without milliseconds.
    EXPECT_EQ(log.ListaLogMDFeFrame[0].Frame->edtDataHora->text(), QStringLiteral("10/03/2026 09:30:00"));
    EXPECT_EQ(log.ListaLogMDFeFrame[1].Frame->edtMensagem->text(), QStringLiteral("Autorizado"));
    // Another manifest on the same screen: the earlier cards go; Escape closes the modal screen.
    AoAbrirModal<TfrmLogMDFe> fechar([](TfrmLogMDFe* d) {
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(d, &esc);
    });
    // No log row was stored for ref + 5, so both the cards and the list widget have to end up
    // empty.
    log.Open(static_cast<std::int32_t>(ref + 5));
    EXPECT_TRUE(log.ListaLogMDFeFrame.empty());
    EXPECT_EQ(log.lbLogMDFe->count(), 0);
}

TEST_F(TelasMDFe, LayoutEm1280x720ECaptura)
{
    Abrir();
    tela_->btnInserirClick(nullptr);
    Preencher();
    tela_->AdicionarTrajeto(0, "MG");
    // Lets Qt carry out the pending layout of the rows just added; measured earlier, the widgets
    // could still have their old sizes.
    QApplication::processEvents();
    std::vector<QWidget*> entradas;
    // An editable combo box contains a line edit of its own. That inner one is left out, since it
    // lies within its combo and would count as an overlap.
    for (QWidget* w : tela_->AreaEdicao()->findChildren<QWidget*>())
        if ((qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w)) && w->isVisible() &&
            !qobject_cast<QComboBox*>(w->parentWidget()))
            entradas.push_back(w);
    // Without a least number of inputs the loops below could pass with nothing to compare.
    ASSERT_GE(entradas.size(), 12u);
    for (QWidget* w : entradas) {
        EXPECT_GE(w->width(), w->minimumSizeHint().width()) << w->objectName().toStdString();
        EXPECT_GE(w->height(), w->minimumSizeHint().height()) << w->objectName().toStdString();
    }
    // Starting j after i compares each pair once and no widget with itself.
    for (std::size_t i = 0; i < entradas.size(); ++i)
        for (std::size_t j = i + 1; j < entradas.size(); ++j) {
            // Brings both rectangles into the screen's coordinates; positions relative to
            // different parents could not be compared.
            const QRect a(entradas[i]->mapTo(tela_.get(), QPoint(0, 0)), entradas[i]->size());
            const QRect b(entradas[j]->mapTo(tela_.get(), QPoint(0, 0)), entradas[j]->size());
            EXPECT_FALSE(a.intersects(b)) << entradas[i]->objectName().toStdString() << " / "
                                          << entradas[j]->objectName().toStdString();
        }
    // The environment variable wins over the folder compiled in, so the place of the picture can
    // be changed without building again.
    std::filesystem::path pasta = std::getenv("QUORVEL_ARTIFACTS_DIR") ? std::filesystem::path(std::getenv("QUORVEL_ARTIFACTS_DIR"))
                                                                        : std::filesystem::path(QUORVEL_ARTIFACTS);
    std::filesystem::create_directories(pasta);
    const auto arquivo = pasta / "tela_mdfe_completo.png";
    ASSERT_TRUE(tela_->grab().save(QString::fromStdString(arquivo.string())));
    // A minimum size catches a file that was created with next to nothing in it; it does not judge
    // the picture itself.
    EXPECT_GT(std::filesystem::file_size(arquivo), 1000u);
}

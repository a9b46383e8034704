// The PIX charge dialog against the stand-in's payment service: the charge's states with the
// terminal's journal (created, pending, paid, ended unpaid, cancelled), a journal left by a crash
// reconciled with the same and with another amount, retries and their waits, answers that do
// not match the sale, the terminal lock, refused input, the QR picture read back by a decoder,
// and the worker's error objects. The clock of the tick is the test's.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QProcess>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "atomic_file.h"
#include "canvas.h"
#include "charges_routes.h"
#include "uBoletosTeste.h"
#include "uDiarioRoravIdero.h"
#include "atomic_file.h"

#include <fstream>
#include <unistd.h>
#include "uDmBoleto.h"
#include "uFrmGerarPagamentoPix.h"
#include "uRoravIderoRequest.h"
#include "limite_espera.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Fixture that fixes the terminal through an environment variable and puts the clock under the
// test's control. A test makes a dialog, calls Preparar and then drives it with passo, one request
// at a time. Between steps it changes the charge on the server side, so each state change reaches
// the dialog at a known step.
class PagamentoPix : public BoletosTeste {
protected:
    json DadosConta() const override
    {
        return {{"descricao", "Conta PIX"}, {"numero", "461"}, {"nossoNumero", 0}, {"status", "Ativo"}};
    }
    void SetUp() override
    {
        // The base SetUp comes first because the activation below uses servidor, demo and conta.
        BoletosTeste::SetUp();
        ::setenv("MOEDA_NOBRE_CAIXA", "CAIXA-01", 1);
        // Time stands still unless a test adds to agora, so waits can be compared to the exact
        // second.
        agora = QDateTime(QDate(2026, 12, 18), QTime(10, 0, 0));
        // Without this activation the service refuses the charge, as the CAIXA-02 test shows.
        qv::server::activatePaymentTerminal(*servidor, demo.companyRef, conta, "CAIXA-01");
    }
    // The variable belongs to the whole process, so it is removed here to keep this terminal's
    // name out of later tests.
    void TearDown() override
    {
        ::unsetenv("MOEDA_NOBRE_CAIXA");
        BoletosTeste::TearDown();
    }
    std::unique_ptr<TfrmGerarPagamentoPix> dialogo()
    {
        auto d = std::make_unique<TfrmGerarPagamentoPix>();
        // The clock reads agora at each call, so a test can move time after the dialog exists. The
        // lambda holds the fixture's this pointer, so the dialog must not outlive the fixture.
        d->Relogio = [this] { return agora; };
        return d;
    }
    // One request: started on this tick, waited for, answered on the next.
    void passo(TfrmGerarPagamentoPix& d)
    {
        d.TimerAguardeTimer();
        // These asserts return from passo alone; the calling test carries on after a failure here,
        // and its later errors may just be consequences.
        ASSERT_TRUE(d.RequisicaoEmAndamento()) << "nenhuma requisicao iniciada";
        // Waits for the worker to finish, not for the request to be over: the answer is handled by
        // the second tick below, and RequisicaoEmAndamento is expected to be false after that.
        ASSERT_TRUE(QTest::qWaitFor([&] { return d.RequisicaoConcluida(); }, qv::teste::kLimiteEsperaMs));
        d.TimerAguardeTimer();
        ASSERT_FALSE(d.RequisicaoEmAndamento());
    }
    fs::path diario() const
    {
        // The terminal is fixed to CAIXA-01 here and does not follow the environment variable, so
        // a test that switches terminals has to build its own path.
        return qv::paths::localAppDataDir() / "Talvora" / "RoravIdero" /
               NomeDiarioRoravIdero(demo.companyRef, static_cast<std::int32_t>(conta), "CAIXA-01");
    }
    // Returns a snapshot; call it again after a step to see new charges or states.
    json cobrancas() { return qv::server::paymentCharges(*servidor); }
    // Whether a message held the text (a kind prefix such as "Atencao#" is not part of what is shown).
    bool mostrou(std::string trecho) const
    {
        // "Atencao#Ja existe" is searched as "Ja existe"; a text without '#' is used whole. The
        // prefix in an expected text is therefore not checked, and a partial match is enough.
        if (const auto c = trecho.find('#'); c != std::string::npos) trecho = trecho.substr(c + 1);
        for (const auto& t : textos())
            if (t.find(trecho) != std::string::npos) return true;
        return false;
    }
    std::string lerDiario() { return qv::readWholeFile(diario()); }

    QDateTime agora;
};

TEST_F(PagamentoPix, CriaConsultaERecebeComDiarioArquivado)
{
    auto d = dialogo();
    // With true as the last argument the charge goes through the journal and the payment service:
    // Preparar writes the journal and the first passo sends the creation. With false, used by the
    // Asaas tests, the code is already there when Preparar returns.
    ASSERT_TRUE(d->Preparar(12.34, static_cast<std::int32_t>(conta), true));
    // The journal is written before anything is sent.
    ASSERT_TRUE(fs::exists(diario()));
    const json j = json::parse(lerDiario());
    EXPECT_EQ(j["valorCentavos"], 1234);
    EXPECT_EQ(j["chave"].get<std::string>().size(), 36u);
    EXPECT_TRUE(cobrancas().empty());
    passo(*d);
    ASSERT_EQ(cobrancas().size(), 1u);
    EXPECT_EQ(cobrancas()[0]["valorCentavos"], 1234);
    // The key sent is the one already on disk, which lets a later dialog ask about the same charge
    // if this one dies before the answer arrives.
    EXPECT_EQ(cobrancas()[0]["chave"], j["chave"]);
    // The stand-in keeps its charges across restarts in its data folder.
    EXPECT_NE(qv::readWholeFile(servidor->dataDir() / "ServicoPagamento.json").find(j["chave"].get<std::string>()), std::string::npos);
    EXPECT_FALSE(d->FQRCode.empty());
    EXPECT_EQ(d->edtQrCode->text().toStdString(), d->FQRCode);
    EXPECT_TRUE(d->btnCopiarLink->isEnabled());
    EXPECT_TRUE(d->FExpiraMoeda.isValid());
    // Still pending: asked again at once, same charge.
    passo(*d);
    EXPECT_EQ(cobrancas().size(), 1u);
    EXPECT_FALSE(d->PagamentoConcluido);
    // The payment happens on the server between two steps; the dialog learns of it from the query
    // in the next passo.
    ASSERT_TRUE(qv::server::setPaymentChargeStatus(*servidor, j["chave"], "PAGA"));
    passo(*d);
    EXPECT_TRUE(d->PagamentoConcluido);
    EXPECT_EQ(d->FId, cobrancas()[0]["id"].get<std::string>());
    EXPECT_FALSE(fs::exists(diario()));
    // The finished journal is kept under its key and final status, while the live name becomes
    // free. A journal still under the live name would make the next sale reconcile this charge
    // first.
    EXPECT_TRUE(fs::exists(diario().string() + "." + j["chave"].get<std::string>() + ".PAGA"));
    EXPECT_FALSE(d->TimerAguarde->isActive());
    // Closing a confirmed payment asks nothing.
    const auto antes = gravador->Mensagens().size();
    d->lblbtnFecharClick();
    EXPECT_EQ(gravador->Mensagens().size(), antes);
}

// A terminal the service has not activated: the charge is refused with where to activate it, and
// once activated the next charge of the terminal finds the refused one over and is made.
TEST_F(PagamentoPix, CaixaNaoAtivadoRecusaDizOndeAtivarEDepoisCobra)
{
    ::setenv("MOEDA_NOBRE_CAIXA", "CAIXA-02", 1);
    const fs::path diario2 = qv::paths::localAppDataDir() / "Talvora" / "RoravIdero" /
                             NomeDiarioRoravIdero(demo.companyRef, static_cast<std::int32_t>(conta), "CAIXA-02");
    // Declared outside the block because the dialog that made the key is destroyed at its end.
    // That destruction also gives back the terminal lock the second dialog needs.
    std::string recusada;
    {
        auto d = dialogo();
        ASSERT_TRUE(d->Preparar(15.00, static_cast<std::int32_t>(conta), true));
        recusada = d->FChaveMoeda;
        passo(*d);
        EXPECT_TRUE(mostrou("CAIXA_NAO_ATIVADO: Este caixa nao esta ativado na Rorav Idero. Ative-o em Configuracoes > "
                            "Formas de Pagamento > Configurar Rorav Idero e cobre novamente."))
            << testing::PrintToString(textos());
        EXPECT_FALSE(d->PagamentoConcluido);
        EXPECT_TRUE(d->FQRCode.empty());
        // This refusal is final for the dialog: no retry is scheduled, unlike the 503 and 429
        // answers tested further down.
        EXPECT_FALSE(d->TimerAguarde->isActive());
    }
    // The journal outlives the refusal, so the next dialog has to settle this key before it can
    // charge.
    ASSERT_TRUE(fs::exists(diario2));
    qv::server::activatePaymentTerminal(*servidor, demo.companyRef, conta, "CAIXA-02");
    auto d = dialogo();
    ASSERT_TRUE(d->Preparar(15.00, static_cast<std::int32_t>(conta), true));
    passo(*d);   // the refused charge reconciled: over unpaid, archived; a new one is created
    EXPECT_TRUE(fs::exists(diario2.string() + "." + recusada + ".CANCELADA"));
    EXPECT_NE(d->FChaveMoeda, recusada);
    // The previous step was spent on reconciling the refused key; this one sends the creation for
    // the new key.
    passo(*d);
    EXPECT_FALSE(d->FQRCode.empty());
    ASSERT_TRUE(qv::server::setPaymentChargeStatus(*servidor, d->FChaveMoeda, "PAGA"));
    passo(*d);
    EXPECT_TRUE(d->PagamentoConcluido);
}

TEST_F(PagamentoPix, EstadosFinaisArquivamSemLiberarAVenda)
{
    // The rounds share one terminal, so each depends on the one before having archived its journal
    // and released its lock. Otherwise Preparar would pick up the old charge instead of starting a
    // new one.
    for (const char* status : {"EXPIRADA", "ESTORNADA", "CANCELADA"}) {
        SCOPED_TRACE(status);
        gravador->Limpar();
        auto d = dialogo();
        ASSERT_TRUE(d->Preparar(5.00, static_cast<std::int32_t>(conta), true));
        // Copied now because the archived file's name is built from this key after the charge is
        // over.
        const std::string chave = d->FChaveMoeda;
        passo(*d);
        ASSERT_TRUE(qv::server::setPaymentChargeStatus(*servidor, chave, status));
        passo(*d);
        EXPECT_FALSE(d->PagamentoConcluido);
        EXPECT_TRUE(mostrou(std::string("Cobranca Rorav Idero: ") + status + ". A venda nao foi liberada por este pagamento."));
        EXPECT_FALSE(fs::exists(diario()));
        EXPECT_TRUE(fs::exists(diario().string() + "." + chave + "." + status));
    }
}

TEST_F(PagamentoPix, CancelarConfirmadoPeloServidorESeguirPagoQuandoPago)
{
    auto d = dialogo();
    ASSERT_TRUE(d->Preparar(7.50, static_cast<std::int32_t>(conta), true));
    passo(*d);
    // "No": nothing changes.
    gravador->Responder(mrNao);
    d->lblbtnFecharClick();
    EXPECT_FALSE(d->FCancelando);
    // The reply is set before the click because the question is asked and answered inside
    // lblbtnFecharClick.
    gravador->Responder(mrSim);
    d->lblbtnFecharClick();
    EXPECT_TRUE(d->FCancelando);
    // Saying "Yes" cancels nothing yet: it marks the dialog and sets the next action, and the
    // request goes out in the following passo. Until the server answers, the charge can still be
    // paid.
    EXPECT_EQ(d->FAcaoMoeda, "cancelar");
    passo(*d);
    EXPECT_EQ(cobrancas()[0]["status"], "CANCELADA");
    EXPECT_FALSE(d->PagamentoConcluido);
    EXPECT_FALSE(fs::exists(diario()));

    // A charge paid while the cancel runs ends as paid.
    auto e = dialogo();
    // The first dialog still exists here, so this succeeds only if a finished charge gives up the
    // terminal lock without waiting for its dialog to be destroyed.
    ASSERT_TRUE(e->Preparar(8.00, static_cast<std::int32_t>(conta), true));
    passo(*e);
    gravador->Responder(mrSim);
    e->lblbtnFecharClick();
    // Paid after the user chose to cancel but before the cancel request is sent. The status in the
    // server's answer must win over the dialog's own intention.
    ASSERT_TRUE(qv::server::setPaymentChargeStatus(*servidor, e->FChaveMoeda, "PAGA"));
    passo(*e);
    EXPECT_TRUE(e->PagamentoConcluido);
}

TEST_F(PagamentoPix, DiarioDeUmaQuedaEConciliadoAntesDeNovaCobranca)
{
    std::string chave;
    {
        auto d = dialogo();
        ASSERT_TRUE(d->Preparar(20.00, static_cast<std::int32_t>(conta), true));
        passo(*d);
        chave = d->FChaveMoeda;
    }   // the program "stops": the journal stays
    // Kept as raw text so that later comparisons catch a rewrite of the journal, not just a
    // changed amount or key.
    const std::string guardado = lerDiario();

    // Another amount: shown, nothing created, journal untouched.
    {
        auto d = dialogo();
        ASSERT_TRUE(d->Preparar(30.00, static_cast<std::int32_t>(conta), true));
        // The dialog takes over the key from the journal even though the amounts differ (2000
        // cents stored, 3000 asked). The difference is reported after the server has told the old
        // charge's state.
        EXPECT_EQ(d->FChaveMoeda, chave);
        passo(*d);
        EXPECT_TRUE(mostrou("Cobranca anterior PENDENTE com outro valor. Concilie antes de continuar. ID: "));
        EXPECT_EQ(cobrancas().size(), 1u);
        EXPECT_EQ(lerDiario(), guardado);
    }
    // Same amount, the user says it is not this sale: preserved.
    {
        // Set before passo because the question comes up while the answer to the query is being
        // handled, inside that step.
        gravador->Responder(mrNao);
        auto d = dialogo();
        ASSERT_TRUE(d->Preparar(20.00, static_cast<std::int32_t>(conta), true));
        passo(*d);
        EXPECT_TRUE(mostrou("Cobranca anterior preservada para conciliacao."));
        EXPECT_EQ(lerDiario(), guardado);
        EXPECT_FALSE(d->TimerAguarde->isActive());
    }
    // Same amount, confirmed: the same charge goes on and is paid.
    {
        gravador->Responder(mrSim);
        auto d = dialogo();
        ASSERT_TRUE(d->Preparar(20.00, static_cast<std::int32_t>(conta), true));
        passo(*d);
        // The action is a query, not a creation, so going on cannot produce a second charge; the
        // count below stays at 1.
        EXPECT_EQ(d->FAcaoMoeda, "consultar");
        ASSERT_TRUE(qv::server::setPaymentChargeStatus(*servidor, chave, "PAGA"));
        passo(*d);
        EXPECT_TRUE(d->PagamentoConcluido);
        EXPECT_EQ(cobrancas().size(), 1u);
    }
    // A previous charge that expired: archived, then a new one for this sale.
    {
        // The block above ended paid and archived its journal, so this amount starts with a key of
        // its own.
        auto d = dialogo();
        ASSERT_TRUE(d->Preparar(9.99, static_cast<std::int32_t>(conta), true));
        passo(*d);
        const std::string antiga = d->FChaveMoeda;
        // Destroying the dialog frees the terminal lock and makes sure it does not see the expiry
        // itself; the next dialog has to discover it.
        d.reset();
        ASSERT_TRUE(qv::server::setPaymentChargeStatus(*servidor, antiga, "EXPIRADA"));
        auto e = dialogo();
        ASSERT_TRUE(e->Preparar(11.00, static_cast<std::int32_t>(conta), true));
        // This step only settles the old key. Afterwards the dialog holds a new key, a new journal
        // with 1100 cents and the pending action "criar"; the second passo sends it.
        passo(*e);
        EXPECT_TRUE(fs::exists(diario().string() + "." + antiga + ".EXPIRADA"));
        EXPECT_NE(e->FChaveMoeda, antiga);
        EXPECT_EQ(e->FAcaoMoeda, "criar");
        EXPECT_EQ(json::parse(lerDiario())["valorCentavos"], 1100);
        passo(*e);
        bool criada = false;
        // Matched by key and amount because the list still holds the charges of the blocks above.
        for (const json& c : cobrancas()) criada = criada || (c["chave"] == e->FChaveMoeda && c["valorCentavos"] == 1100);
        EXPECT_TRUE(criada);
    }
}

TEST_F(PagamentoPix, TresRepeticoesComEsperaCrescenteEntaoPara)
{
    auto d = dialogo();
    ASSERT_TRUE(d->Preparar(1.00, static_cast<std::int32_t>(conta), true));
    // Four failures are lined up (one 503, one 429, two more 503), one for each of the four steps
    // below, so no creation gets through.
    qv::server::queuePaymentServiceAnswer(*servidor, 503, "Servico indisponivel", "", 1);
    qv::server::queuePaymentServiceAnswer(*servidor, 429, "{\"erro\":{\"codigo\":\"LIMITE\",\"mensagem\":\"Aguarde\",\"repetir\":true,\"retryAfter\":30,\"requestId\":\"r-9\"}}", "", 1);
    qv::server::queuePaymentServiceAnswer(*servidor, 503, "Servico indisponivel", "", 2);
    // The 30 is the retryAfter in the 429 body. The 2 and the 8 fit a wait that doubles with each
    // repetition (2, 4, 8), the server's longer wait taking the place of the 4.
    const int esperas[] = {2, 30, 8};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        passo(*d);
        EXPECT_EQ(d->FRepeticoesMoeda, i + 1);
        EXPECT_EQ(agora.secsTo(d->FProximaConsulta), esperas[i]);
        EXPECT_TRUE(d->TimerAguarde->isActive());
        if (i == 1) { EXPECT_EQ(d->lblAguarde->text().toStdString(), "LIMITE: Aguarde [requestId: r-9]"); }
        // Not before the wait has passed.
        agora = agora.addSecs(esperas[i] - 1);
        // In the first round the next query is due at 10:00:02: the tick at 10:00:01 must start
        // nothing, and after one more second the next passo must start a request at exactly the
        // due time.
        d->TimerAguardeTimer();
        EXPECT_FALSE(d->RequisicaoEmAndamento());
        agora = agora.addSecs(1);
    }
    // The fourth failure ends the automatic retries: the counter reaches 4, the timer stops and
    // the user is told.
    passo(*d);
    EXPECT_EQ(d->FRepeticoesMoeda, 4);
    EXPECT_FALSE(d->TimerAguarde->isActive());
    EXPECT_TRUE(mostrou("Atencao#SERVIDOR_HTTP_503: Servidor recusou a operacao. A cobranca pode existir; mantenha a mesma chave.. A cobranca continua registrada para conciliacao."));
    // A 503 does not tell whether the charge was made, so the journal has to stay for
    // reconciliation, even though in this case the service holds none.
    EXPECT_TRUE(fs::exists(diario()));
    EXPECT_TRUE(cobrancas().empty());
}

TEST_F(PagamentoPix, RespostaQueNaoCorrespondeNuncaPaga)
{
    auto d = dialogo();
    ASSERT_TRUE(d->Preparar(3.00, static_cast<std::int32_t>(conta), true));
    const std::string guardado = lerDiario();
    // Each answer says PAGA and has one thing wrong: the first carries another key with the right
    // 300 cents, the second the right key with 301 cents. The comparison with the sale is all that
    // keeps them from counting as paid.
    const json falsa = {{"status", "PAGA"}, {"id", "x1"}, {"valorCentavos", 300}, {"referenciaExterna", "outra-chave"}};
    const json outroValor = {{"status", "PAGA"}, {"id", "x1"}, {"valorCentavos", 301}, {"referenciaExterna", d->FChaveMoeda}};
    for (const json& r : {falsa, outroValor}) {
        // Both rounds expect the same text, so the message of the first must not satisfy the
        // second.
        gravador->Limpar();
        qv::server::queuePaymentServiceAnswer(*servidor, 200, r.dump());
        // Makes the query due now. The timer was stopped by the previous round, but passo calls
        // the tick handler itself and does not depend on it.
        d->FProximaConsulta = agora;
        passo(*d);
        EXPECT_FALSE(d->PagamentoConcluido);
        EXPECT_TRUE(mostrou("Resposta nao corresponde ao valor ou a chave da venda. Concilie antes de continuar."));
        // The journal must not be archived on the strength of a PAGA that belongs to something
        // else.
        EXPECT_EQ(lerDiario(), guardado);
        EXPECT_FALSE(d->TimerAguarde->isActive());
    }
    // Not a JSON object.
    gravador->Limpar();
    qv::server::queuePaymentServiceAnswer(*servidor, 200, "[1,2]");
    passo(*d);
    EXPECT_TRUE(mostrou("Resposta invalida do servidor. A cobranca foi preservada."));
}

TEST_F(PagamentoPix, SegundoDialogoDoMesmoCaixaERecusado)
{
    auto d = dialogo();
    ASSERT_TRUE(d->Preparar(4.00, static_cast<std::int32_t>(conta), true));
    auto e = dialogo();
    // The lock is taken in Preparar, not on construction: the second dialog can be created, but
    // its preparation is refused while the first is open.
    EXPECT_FALSE(e->Preparar(4.00, static_cast<std::int32_t>(conta), true));
    EXPECT_TRUE(mostrou("Atencao#Ja existe um pagamento Rorav Idero aberto neste terminal."));
    EXPECT_TRUE(fs::exists(diario().string() + ".lock"));
    d.reset();   // the lock goes with the dialog
    // A refused dialog can be prepared again. No request was sent, so it finds the first dialog's
    // journal on disk.
    EXPECT_TRUE(e->Preparar(4.00, static_cast<std::int32_t>(conta), true));
}

TEST_F(PagamentoPix, EntradaRecusadaNadaEnviadoDiarioIntacto)
{
    struct Caso {
        const char* caixa;
        double valor;
        const char* mensagem;
    };
    // One character over the limit of 64. The table below keeps a pointer into this string, so it
    // has to live as long as the table.
    const std::string longo(65, 'A');
    // Each row breaks one rule. 0.004 rounds to 0 cents, below the minimum of 1; 100000.00 is
    // 10000000 cents, one above the maximum of 9999999. The last two names fail on a single
    // character, a space and a dot.
    const Caso casos[] = {
        {"CAIXA-01", 0.004, "Valor Rorav Idero deve estar entre R$ 0,01 e R$ 99.999,99."},
        {"CAIXA-01", 100000.00, "Valor Rorav Idero deve estar entre R$ 0,01 e R$ 99.999,99."},
        {"CAIXA-01", -5.00, "Valor Rorav Idero deve estar entre R$ 0,01 e R$ 99.999,99."},
        {longo.c_str(), 1.00, "Defina MOEDA_NOBRE_CAIXA neste terminal (1 a 64 caracteres)."},
        {"CAIXA 01", 1.00, "O caixa Rorav Idero deve usar letras, numeros, hifen ou sublinhado."},
        {"CAIXA.01", 1.00, "O caixa Rorav Idero deve usar letras, numeros, hifen ou sublinhado."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caixa + std::string(" ") + std::to_string(c.valor));
        gravador->Limpar();
        ::setenv("MOEDA_NOBRE_CAIXA", c.caixa, 1);
        auto d = dialogo();
        EXPECT_FALSE(d->Preparar(c.valor, static_cast<std::int32_t>(conta), true));
        EXPECT_TRUE(mostrou(std::string("Atencao#") + c.mensagem));
        EXPECT_FALSE(d->TimerAguarde->isActive());
    }
    EXPECT_TRUE(cobrancas().empty());
    ::setenv("MOEDA_NOBRE_CAIXA", "CAIXA-01", 1);
    // A refusal must come before the journal is written, or the next sale would have to reconcile
    // a charge that was never valid.
    EXPECT_FALSE(fs::exists(diario()));

    // Journals that are not the documented object: refused, left as they are.
    const std::pair<const char*, const char*> diarios[] = {
        {"nao e json", "Diario local invalido. Concilie antes de continuar."},
        {"{\"chave\":\"k\",\"valorCentavos\":0}", "Valor do diario anterior invalido. Concilie antes de continuar."},
        {"{\"chave\":\"k\",\"valorCentavos\":1.5}", "Valor do diario anterior invalido. Concilie antes de continuar."},
        {"{\"chave\":\"\",\"valorCentavos\":100}", "Diario local sem chave. Concilie antes de continuar."},
    };
    // Each Preparar above was refused, so the journal's folder may not exist yet.
    fs::create_directories(diario().parent_path());
    for (const auto& [texto, mensagem] : diarios) {
        SCOPED_TRACE(texto);
        gravador->Limpar();
        qv::writeFileAtomically(diario(), texto);
        auto d = dialogo();
        EXPECT_FALSE(d->Preparar(1.00, static_cast<std::int32_t>(conta), true));
        EXPECT_TRUE(mostrou(std::string("Atencao#") + mensagem));
        // An unreadable journal may be the one trace of a real charge, so it has to stay exactly
        // as it was found.
        EXPECT_EQ(lerDiario(), texto);
    }
    EXPECT_TRUE(cobrancas().empty());
}

// The journal is one small object: a file far larger is refused from its size, unread.
TEST(DiarioRoravIdero, ArquivoGrandeDemaisRecusadoSemSerLido)
{
    // The process id keeps test runs going on at the same time from sharing the file.
    const std::filesystem::path arquivo =
        std::filesystem::temp_directory_path() / ("diario_grande_" + std::to_string(::getpid()) + ".json");
    // The unnamed stream closes at the end of this statement, so the text is on file before the
    // resize. The start is a valid journal: the size alone is the reason to refuse it.
    std::ofstream(arquivo, std::ios::binary) << "{\"chave\":\"x\",\"valorCentavos\":1}";
    std::filesystem::resize_file(arquivo, 1u << 30);   // sparse: nothing of it is on the disk
    try {
        (void)LerDiarioRoravIdero(arquivo);
        ADD_FAILURE() << "lido";
    } catch (const qv::FileTooLargeError& e) {
        // 1u << 30 is 1073741824 bytes, shown as 1024 MB, against a limit of 65536 bytes.
        EXPECT_NE(std::string(e.what()).find("tem 1024 MB e passa do limite de 65536 bytes"), std::string::npos) << e.what();
    }
    std::filesystem::remove(arquivo);
    // A device in the journal's place is named for what it is, never read as a file of the size read.
    try {
        (void)LerDiarioRoravIdero("/dev/zero");
        // A device such as this one reports no useful size and never reaches an end, so a size
        // limit alone would not stop the read; the kind of file has to be checked.
        ADD_FAILURE() << "lido";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "O arquivo /dev/zero não pode ser lido: não é um arquivo comum (é um dispositivo ou "
                                         "outra entrada do sistema). Concilie antes de continuar.");
    }
    // A missing journal is the normal case of no charge left open: an empty result, not an error.
    EXPECT_FALSE(LerDiarioRoravIdero(std::filesystem::temp_directory_path() / "diario_que_nao_existe.json").has_value());
}

TEST(CentavosRoravIdero, ArredondaParaOParMaisProximo)
{
    // Halves go to the even cent: 0.125 is 12.5 cents and gives 12, 0.135 is 13.5 and gives 14,
    // 12.345 is 1234.5 and gives 1234. Rounding halves up would give 13 and 1235 for the first and
    // third. 1.005 is stored slightly below its written value and gives 100 under either rule.
    const std::pair<double, std::int64_t> casos[] = {{0.01, 1}, {0.125, 12}, {0.135, 14}, {99999.99, 9999999}, {12.345, 1234}, {1.005, 100}};
    for (const auto& [valor, centavos] : casos) EXPECT_EQ(CentavosRoravIdero(valor), centavos) << valor;
    EXPECT_THROW(CentavosRoravIdero(0.005), std::runtime_error);   // ties to even: 0 cents
}

TEST_F(PagamentoPix, QRCodeLidoPorDecodificadorIgualAoPayload)
{
    auto d = dialogo();
    ASSERT_TRUE(d->Preparar(99.90, static_cast<std::int32_t>(conta), true));
    passo(*d);
    ASSERT_FALSE(d->FQRCode.empty());
    const QImage& img = d->ImagemQRCode;
    const int modulos = qv::print::qrSize(d->FQRCode, qv::print::QrLevel::M);
    // Four pixels a module, with a margin of four modules on each side: 25 modules would give (25
    // + 8) * 4 = 132 pixels. The first dark module therefore starts at pixel 4 * 4 = 16, checked
    // below.
    EXPECT_EQ(img.width(), (modulos + 8) * 4);
    EXPECT_EQ(img.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(16, 16), QColor(Qt::black));   // the finder pattern's corner
    fs::create_directories("artifacts");
    const QString arquivo = QStringLiteral("artifacts/pagamento_pix_qrcode.png");
    ASSERT_TRUE(img.save(arquivo));
    QProcess z;
    // Needs the zbarimg program on the path; without it the wait below fails. --raw prints the
    // content without the symbol type, and the line break it adds is trimmed before comparing.
    z.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), arquivo});
    ASSERT_TRUE(z.waitForFinished(qv::teste::kLimiteEsperaMs));
    EXPECT_EQ(QString::fromUtf8(z.readAllStandardOutput()).trimmed().toStdString(), d->FQRCode);
    // The payload is a BR Code whose last four characters are its CRC16.
    EXPECT_EQ(d->FQRCode.substr(d->FQRCode.size() - 8, 4), "6304");
    d->resize(1280 / 3, 560);
    d->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d.get(), qv::teste::kLimiteEsperaMs));
    d->grab().save(QStringLiteral("artifacts/pagamento_pix.png"));
    gravador->Responder(mrNao);   // closing asks to cancel: "No"
}

TEST_F(PagamentoPix, ErrosDoTrabalhadorViramObjetosErro)
{
    const std::string rota = "RoravIdero/" + std::to_string(demo.companyRef) + "/" + std::to_string(conta) + "/CAIXA-01/consultar";
    // Runs the worker by itself, without a dialog, and returns the "erro" object of its answer.
    // The action is passed separately from the route, which stays on consultar in all the calls.
    auto executar = [&](const std::string& acao) {
        TRoravIderoRequest w(rota, acao, "{\"chave\":\"k\"}");
        w.start();
        EXPECT_TRUE(QTest::qWaitFor([&] { return w.isFinished(); }, qv::teste::kLimiteEsperaMs));
        return json::parse(w.Resposta)["erro"];
    };
    qv::server::queuePaymentServiceAnswer(*servidor, 400, "{\"erro\":{\"codigo\":\"X\",\"mensagem\":\"m\",\"requestId\":\"q\"}}");
    // An error object sent by the server passes through as it is: the whole object is compared, so
    // an added repetir or retryAfter would fail.
    EXPECT_EQ(executar("consultar"), json({{"codigo", "X"}, {"mensagem", "m"}, {"requestId", "q"}}));
    qv::server::queuePaymentServiceAnswer(*servidor, 401, "nao autorizado");
    json e = executar("consultar");
    // The body is not JSON here, so the code is built from the HTTP status. A 401 is not
    // repeatable, since asking again with the same credentials would not help; the 503 below is.
    EXPECT_EQ(e["codigo"], "SERVIDOR_HTTP_401");
    EXPECT_EQ(e["mensagem"], "Acesso ao servidor nao autorizado. Confira as credenciais, a base e o servidor do sistema.");
    EXPECT_EQ(e["repetir"], false);
    qv::server::queuePaymentServiceAnswer(*servidor, 503, "fora do ar", "7");
    e = executar("consultar");
    EXPECT_EQ(e["codigo"], "SERVIDOR_HTTP_503");
    EXPECT_EQ(e["repetir"], true);
    // The wait queued with the answer is passed on as a number; the 500 below comes without one
    // and gets 2.
    EXPECT_EQ(e["retryAfter"], 7);
    qv::server::queuePaymentServiceAnswer(*servidor, 500, "x");
    // The same kind of failure gets another text for this action, one that does not speak of a
    // charge that may exist.
    e = executar("configuracao");
    EXPECT_EQ(e["mensagem"], "Servidor recusou a operacao de configuracao. Confira o servidor e tente consultar novamente.");
    EXPECT_EQ(e["retryAfter"], 2);
    // No connection.
    servidor->stop();
    e = executar("criar");
    // A lost connection leaves open whether the charge was made, so the error is repeatable and
    // tells the user to keep the key; a new key could charge twice.
    EXPECT_EQ(e, json({{"codigo", "REDE"}, {"mensagem", "Falha de rede. A cobranca pode existir; mantenha a mesma chave."},
                       {"repetir", true}, {"retryAfter", 2}}));
    // Bodies are \u-escaped.
    EXPECT_EQ(json({{"n", "Caixa São"}}).dump(-1, ' ', true), "{\"n\":\"Caixa S\\u00e3o\"}");
}

TEST(EnderecoConfigurar, SoHttpsOuLoopback)
{
    // The scheme is matched without regard to case. Plain http is accepted for the IPv4 and IPv6
    // loopback but not for a private network address, and a user and password in the address are
    // refused even with https.
    const std::pair<const char*, bool> casos[] = {
        {"https://servidor.exemplo/adm/", true}, {"HTTPS://servidor.exemplo/", true}, {"http://127.0.0.1:8080/adm/", true},
        {"http://[::1]:8080/", true},           {"http://servidor.exemplo/", false}, {"http://192.168.0.5/", false},
        {"https://user:pw@servidor.exemplo/", false}, {"ftp://servidor.exemplo/", false}, {"", false},
    };
    for (const auto& [endereco, aceito] : casos) EXPECT_EQ(TRoravIderoRequest::EnderecoAceitavelConfigurar(endereco), aceito) << endereco;
}

} // namespace

namespace {

TEST(ValorPixAsaas, DecimalPtBrExplicito)
{
    // A decimal comma, no thousands separator and no padding zeros: 12.5 gives "12,5" and not
    // "12,50", 1234.56 gives "1234,56", and a whole amount has no comma.
    const std::pair<double, const char*> casos[] = {{12.5, "12,5"}, {1234.56, "1234,56"}, {0.1, "0,1"}, {100.0, "100"}, {0.0, "0"}};
    for (const auto& [valor, texto] : casos) EXPECT_EQ(TDmBoleto::ValorPixAsaas(valor), texto) << valor;
}

TEST_F(PagamentoPix, AsaasGeraConsultaEConcluiQuandoPago)
{
    auto d = dialogo();
    ASSERT_TRUE(d->Preparar(1250.5, static_cast<std::int32_t>(conta), false));
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Gerar QRCode de Pagamento Pix"));
    ASSERT_FALSE(d->FQRCode.empty());
    EXPECT_EQ(d->FId.rfind("pay_pix_", 0), 0u);
    EXPECT_EQ(d->lblAguarde->text(), QStringLiteral("Aguardando pagamento..."));
    EXPECT_EQ(d->TimerAguarde->interval(), 5000);
    bool achou = false;
    // 1250.5 has to arrive as 125050 cents, which also shows that the decimal text was read
    // correctly on the other side.
    for (const json& c : cobrancas()) achou = achou || (c["id"] == d->FId && c["valorCentavos"] == 125050);
    EXPECT_TRUE(achou) << cobrancas().dump();
    // On this path the tick asks and handles the answer in one call, so passo, which expects a
    // request in progress after the first tick, is not used.
    d->TimerAguardeTimer();
    EXPECT_FALSE(d->PagamentoConcluido);
    EXPECT_TRUE(d->TimerAguarde->isActive());
    // Closing unpaid asks first; "No" keeps it open.
    gravador->Responder(mrNao);
    // "No" declines giving up, so the dialog goes on waiting and can still see the payment made
    // below.
    d->lblbtnFecharClick();
    EXPECT_TRUE(mostrou("O pagamento não foi recuperado. Confirma o cancelamento da consulta?"));
    ASSERT_TRUE(qv::server::setPaymentChargeStatus(*servidor, d->FId, "PAGA"));
    d->TimerAguardeTimer();
    EXPECT_TRUE(d->PagamentoConcluido);
    EXPECT_EQ(d->lblAguarde->text(), QStringLiteral("Pagamento recebido com sucesso"));
}

// A charge the server cannot make leaves nothing to pay: said, and the dialog does not open
// waiting on an empty code.
TEST_F(PagamentoPix, AsaasSemCobrancaAvisaENaoAbre)
{
    servidor->injectFault(qv::server::Fault::status500("GET", "GerarPagamentoPixAsaas", 0));
    auto d = dialogo();
    EXPECT_FALSE(d->Preparar(10.0, static_cast<std::int32_t>(conta), false));
    EXPECT_TRUE(mostrou(TfrmGerarPagamentoPix::kMsgPixNaoGerado));
    EXPECT_TRUE(d->FQRCode.empty());
    EXPECT_FALSE(d->TimerAguarde->isActive());
    // The failure must leave no charge behind, or the second Preparar would add another one for
    // the same sale.
    EXPECT_TRUE(cobrancas().empty()) << cobrancas().dump();
    servidor->clearFaults();
    // The same dialog is used again on purpose: a failed preparation must not leave state that
    // blocks the next one.
    EXPECT_TRUE(d->Preparar(10.0, static_cast<std::int32_t>(conta), false));
    EXPECT_FALSE(d->FQRCode.empty());
}

} // namespace

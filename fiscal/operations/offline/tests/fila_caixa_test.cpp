// The cash-session queue against the stand-in: registering, sending oldest first and exactly
// once, the answers that fail a row, the 60-second wait of a failed row, sales and movements
// travelling with their session, merging duplicates and the local base failing mid-run.
#include "fixture_caixa.h"

#include "uBaseLocal.h"
#include "uConfigG.h"
#include "uEnviadorFilaOffline.h"
#include "uInstalarFiscalOffline.h"
#include "uLocalRegistroStore.h"
#include "uNodeReferencias.h"
#include "uVendaOffline.h"
#include "venda_exemplo.h"

#include <QNetworkAccessManager>

#include <set>

// The queue keeps one row per local session. Registering again replaces the packet in that row
// with the session's current state, so the closing overwrites the opening before anything is sent.
// After a send, the server's reference is stored in the row and goes into later packets.
TEST_F(FilaCaixaTest, ASessionRegisteredTwiceIsOneRowAndReachesTheServerOnceThenUpdatesIt)
{
    AbrirSessao(5, agora_);
    std::string erro;
    auto fila = Fila();
    ASSERT_TRUE(fila.RegistrarEstadoLocal(5, demo_.companyRef, erro)) << erro;
    FecharSessao(5, agora_ + Segundos(30));
    ASSERT_TRUE(fila.RegistrarEstadoLocal(5, demo_.companyRef, erro)) << erro;
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM FechamentoCaixaSyncQueue"), 1);
    EXPECT_EQ(Payload(5)["aberto"], "N");
    // Zero means the session has no server reference yet.
    EXPECT_EQ(Payload(5)["referenciaServidor"], 0);
    // The items are a JSON array written as text inside the packet, so a reader has to parse
    // twice: the packet first, then this member.
    EXPECT_TRUE(Payload(5)["itensJson"].is_string());

    std::string msg;
    // The return value counts the rows the server accepted, not the rows tried.
    EXPECT_EQ(fila.ProcessarPendentes(demo_.companyRef, 20, msg), 1) << msg;
    EXPECT_EQ(Status(5), "Sincronizado");
    auto sessoes = NoServidor("FechamentoCaixa");
    ASSERT_EQ(sessoes.size(), 1u);
    const std::int64_t ref = qv::server::integer(sessoes[0], "referencia");
    EXPECT_EQ(Contar("SELECT FechamentoServidorRef FROM FechamentoCaixaSyncQueue"), ref);
    EXPECT_EQ(qv::server::textNoCase(sessoes[0], "aberto"), "N");

    // Registered again after the send: pending, carrying the server's reference; the server
    // updates the same session.
    auto st = db().prepare("UPDATE TabelaDef_32 SET Status = 'Conferido' WHERE Referencia = 5");
    st.execute();
    ASSERT_TRUE(fila.RegistrarEstadoLocal(5, demo_.companyRef, erro)) << erro;
    EXPECT_EQ(Status(5), "Pendente");
    EXPECT_EQ(Payload(5)["referenciaServidor"], ref);
    EXPECT_EQ(fila.ProcessarPendentes(demo_.companyRef, 20, msg), 1) << msg;
    sessoes = NoServidor("FechamentoCaixa");
    ASSERT_EQ(sessoes.size(), 1u);
    EXPECT_EQ(qv::server::textNoCase(sessoes[0], "status"), "Conferido");
    // Rows are never deleted.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM FechamentoCaixaSyncQueue"), 1);
}

// Limits of 0 and -4 still send all three rows, so a limit that is not positive does not mean
// "send nothing". With a limit of 2, sessions 1 and 2 go first and the second run finds 3 - 2 = 1
// row left.
TEST_F(FilaCaixaTest, LimitsCountEveryPickedRowAndRowsGoOldestFirst)
{
    struct Caso {
        int limite;
        int primeiraVez;
    };
    for (const Caso c : {Caso{0, 3}, Caso{-4, 3}, Caso{2, 2}, Caso{1, 1}}) {
        SCOPED_TRACE(c.limite);
        auto fila = Fila();
        db().execute("DELETE FROM FechamentoCaixaSyncQueue");
        db().execute("DELETE FROM TabelaDef_32");
        std::string erro, msg;
        for (int i = 1; i <= 3; ++i) {
            // Openings 100 seconds apart and register numbers 11, 12 and 13 keep the sessions from
            // looking like duplicates of each other.
            AbrirSessao(i, agora_ + Segundos(100 * i), std::to_string(10 + i));
            ASSERT_TRUE(fila.RegistrarEstadoLocal(i, demo_.companyRef, erro)) << erro;
        }
        EXPECT_EQ(fila.ProcessarPendentes(demo_.companyRef, c.limite, msg), c.primeiraVez) << msg;
        // The oldest rows went first.
        for (int i = 1; i <= 3; ++i) EXPECT_EQ(Status(i), i <= c.primeiraVez ? "Sincronizado" : "Pendente") << i;
        EXPECT_EQ(fila.ProcessarPendentes(demo_.companyRef, 20, msg), 3 - c.primeiraVez);
    }
    // Each local session once on the server, though every case sent its own three.
    EXPECT_EQ(NoServidor("FechamentoCaixa").size(), 3u);
}

// A failed row is retried only after 60 seconds and only behind the pending ones, so one bad
// session cannot hold up the others. The test moves agora_ by hand instead of sleeping.
TEST_F(FilaCaixaTest, AFailedRowWaitsSixtySecondsAndOnlyWhenNothingIsPending)
{
    AbrirSessao(1, agora_, "01");
    std::string erro, msg;
    auto fila = Fila();
    ASSERT_TRUE(fila.RegistrarEstadoLocal(1, demo_.companyRef, erro));
    ResponderPost("SincronizarFechamentoCaixaOffline", 500, "{\"erro\":\"Banco do servidor fora\"}");
    EXPECT_EQ(fila.ProcessarPendentes(demo_.companyRef, 20, msg), 0);
    EXPECT_EQ(msg, "Banco do servidor fora");
    EXPECT_EQ(Status(1), "Erro");
    EXPECT_EQ(Contar("SELECT Tentativas FROM FechamentoCaixaSyncQueue"), 1);

    agora_ += Segundos(59);
    EXPECT_EQ(fila.ProcessarPendentes(demo_.companyRef, 20, msg), 0);
    // The count of attempts shows the difference between a row that was skipped and one that was
    // tried and failed again, since both return 0.
    EXPECT_EQ(Contar("SELECT Tentativas FROM FechamentoCaixaSyncQueue"), 1) << "picked before 60 s";

    // At 61 s a pending row still goes first.
    agora_ += Segundos(2);
    AbrirSessao(2, agora_, "02");
    ASSERT_TRUE(fila.RegistrarEstadoLocal(2, demo_.companyRef, erro));
    // With room for one row, the new pending session is picked although the failed one is older
    // and its wait is over.
    EXPECT_EQ(fila.ProcessarPendentes(demo_.companyRef, 1, msg), 1);
    EXPECT_EQ(Status(2), "Sincronizado");
    EXPECT_EQ(Status(1), "Erro");
    // Nothing is pending any more, so the same limit now reaches the failed row.
    EXPECT_EQ(fila.ProcessarPendentes(demo_.companyRef, 1, msg), 1);
    EXPECT_EQ(Status(1), "Sincronizado");
    // The last error stays on the row after a success. Status, not UltimoErro, tells whether a row
    // is in trouble.
    EXPECT_EQ(Texto("SELECT UltimoErro FROM FechamentoCaixaSyncQueue WHERE FechamentoLocalRef = 1"), "Banco do servidor fora");

    // Server away: nothing is tried.
    online_ = false;
    ASSERT_TRUE(fila.RegistrarEstadoLocal(1, demo_.companyRef, erro));
    EXPECT_EQ(fila.ProcessarPendentes(demo_.companyRef, 20, msg), 0);
    EXPECT_EQ(msg, "Servidor indisponivel.");
    // The run stops before picking anything, so the row neither becomes an error nor has to wait
    // when the server returns.
    EXPECT_EQ(Status(1), "Pendente");
}

// Success needs a reference above zero and no filled "erro" member. The answer is parsed, not
// searched: the word "erro" inside another text does no harm, and a reference written as text,
// "12", is accepted.
TEST_F(FilaCaixaTest, AnswersAreReadAsMembers)
{
    struct Caso {
        int status;
        const char* corpo;
        const char* estado;
        const char* erro;   // expected within UltimoErro
    };
    const Caso casos[] = {
        {200, R"({"erro":"Caixa recusado"})", "Erro", "Caixa recusado"},
        {200, R"({"ERRO":"x","referencia":4})", "Sincronizado", ""},   // member names are exact
        {200, R"({"referencia":0})", "Erro", "Servidor nao retornou a referencia do fechamento. Resposta: {\"referencia\":0}"},
        {200, R"({"mensagem":"ok"})", "Erro", "Resposta: {\"mensagem\":\"ok\"}"},
        {200, R"("Sem erro")", "Erro", "Resposta: \"Sem erro\""},
        {200, R"({"referencia":"12","obs":"nenhum \"erro\" aqui"})", "Sincronizado", ""},
        {200, R"({"referencia":9,"erro":""})", "Sincronizado", ""},
        {400, R"({"error":"x"})", "Erro", "{\"error\":\"x\"}"},
        {503, "", "Erro", "503"},   // no body: the client's failure text
    };
    AbrirSessao(1, agora_);
    auto fila = Fila();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.corpo);
        std::string erro, msg;
        // Registering again makes the one row pending whatever the previous case left, so each
        // case starts from the same state.
        ASSERT_TRUE(fila.RegistrarEstadoLocal(1, demo_.companyRef, erro));
        ResponderPost("SincronizarFechamentoCaixaOffline", c.status, c.corpo);
        const int n = fila.ProcessarPendentes(demo_.companyRef, 1, msg);
        EXPECT_EQ(Status(1), c.estado);
        EXPECT_EQ(n, std::string(c.estado) == "Sincronizado" ? 1 : 0);
        const std::string ultimo = Texto("SELECT UltimoErro FROM FechamentoCaixaSyncQueue");
        // An empty expectation is not checked, because a success keeps the error text of an
        // earlier case.
        if (*c.erro) {
            EXPECT_NE(ultimo.find(c.erro), std::string::npos) << ultimo;
        }
        if (std::string(c.estado) == "Sincronizado") {
            EXPECT_GT(Contar("SELECT FechamentoServidorRef FROM FechamentoCaixaSyncQueue"), 0);
        }
        agora_ += Segundos(61);
    }
}

// Covers the worst moment to lose the connection: the server has stored the session but the queue
// never learns it. The retry must end with the reference of that first session, not with a second
// one.
TEST_F(FilaCaixaTest, AnAnswerLostAfterTheServerStoredTheSessionMakesNoSecondSession)
{
    AbrirSessao(1, agora_);
    std::string erro, msg;
    auto fila = Fila();
    ASSERT_TRUE(fila.RegistrarEstadoLocal(1, demo_.companyRef, erro));
    qv::server::Fault f;
    // The fault strikes after the request was served, which is why the row is in error while the
    // server already holds one session.
    f.kind = qv::server::Fault::Kind::DropAfterServing;
    f.pathContains = "SincronizarFechamentoCaixaOffline";
    servidor_->injectFault(f);
    EXPECT_EQ(fila.ProcessarPendentes(demo_.companyRef, 20, msg), 0);
    EXPECT_EQ(Status(1), "Erro");
    ASSERT_EQ(NoServidor("FechamentoCaixa").size(), 1u);

    // The failed row would not be picked before 60 seconds have passed.
    agora_ += Segundos(61);
    EXPECT_EQ(fila.ProcessarPendentes(demo_.companyRef, 20, msg), 1) << msg;
    const auto sessoes = NoServidor("FechamentoCaixa");
    ASSERT_EQ(sessoes.size(), 1u);
    EXPECT_EQ(Contar("SELECT FechamentoServidorRef FROM FechamentoCaixaSyncQueue"),
              qv::server::integer(sessoes[0], "referencia"));
}

// Follows a link between sale and session from the local save to the server. The link is written
// in the sale's own transaction, travels in the session's packet with local references, and
// becomes a server link once both the session and the sale are there.
TEST_F(FilaCaixaTest, SalesLinkInsideTheirTransactionAndReachTheServerSessionWhenTheyArrive)
{
    PrepararEstruturaLocalVenda(db());
    // The link as the programs install it.
    InstalarFechamentoCaixaOffline();
    // The installed link is shared by the whole program, so it is removed by a destructor: a
    // failed ASSERT leaves the test early and would otherwise pass the link on to the next test.
    struct Desinstalar {
        ~Desinstalar() { DesinstalarFechamentoCaixaOffline(); }
    } desinstalar;
    std::string erro, msg;
    auto fila = Fila();
    // No open session: nothing written.
    EXPECT_TRUE(fila.VincularVendaLocal(demo_.userRef, "01", 1000000001, demo_.companyRef, erro)) << erro;
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM FechamentoCaixaSyncQueue"), 0);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM TabelaDef_33"), 0);

    AbrirSessao(3, agora_, "01");
    // The installed link, called by the offline sale's save.
    std::string e;
    auto venda = [&] {
        auto v = NovaVenda(2, 2);
        (*v->ListaRegistro)[0]->Caixa_NFCe = "01";
        return v;
    };
    {
        // A sale rolled back leaves no link and no queue row.
        qv::SqliteTransaction tx(db(), true);
        TLocalRegistroStore store(db());
        std::int32_t ref = 0;
        auto v = venda();
        ASSERT_TRUE(store.SalvarRegistroCompleto(v.get(), ref, e)) << e;
        EXPECT_EQ(Contar("SELECT COUNT(*) FROM TabelaDef_33"), 1);
        tx.rollback();
    }
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM TabelaDef_33"), 0);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM FechamentoCaixaSyncQueue"), 0);

    std::int32_t ref = 0;
    auto v = venda();
    ASSERT_TRUE(SalvarRegistroOfflinePDV(db(), v.get(), ref, e)) << e;
    // Linked again: one link, the packet refreshed.
    ASSERT_TRUE(fila.VincularVendaLocal(demo_.userRef, " 01 ", ref, demo_.companyRef, erro)) << erro;
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM TabelaDef_33"), 1);
    EXPECT_GE(Contar("SELECT MIN(Referencia) FROM TabelaDef_33"), kPrimeiraReferenciaLocal);
    const auto itens = nlohmann::json::parse(Payload(3)["itensJson"].get<std::string>());
    ASSERT_EQ(itens.size(), 1u);
    // The packet names the sale by its local reference, as the sale has no server reference yet.
    EXPECT_EQ(itens[0]["RegistroLocalRef"], ref);
    EXPECT_EQ(itens[0]["ValorRegistro"], 1001.0);
    // A sale without a session's register is not linked.
    EXPECT_FALSE(fila.VincularVendaLocal(demo_.userRef, "01", 42, demo_.companyRef, erro));
    EXPECT_EQ(erro, "CPR local da venda nao localizada para vincular ao caixa.");

    // The session arrives before its sale: the link waits on the server.
    EXPECT_EQ(fila.ProcessarPendentes(demo_.companyRef, 20, msg), 1) << msg;
    EXPECT_TRUE(NoServidor("FechamentoCaixa_Itens").empty());
    QNetworkAccessManager rede;
    TAcessoServidor acesso{servidor_->baseUrl("Adm"), demo_.companyDatabase, demo_.token, 5000, 15000};
    TResultadoEnvio r = EnviarFilaOffline(db(), rede, acesso, demo_.companyRef);
    ASSERT_EQ(r.Enviados, 1) << r.Erro;
    const auto vinculos = NoServidor("FechamentoCaixa_Itens");
    ASSERT_EQ(vinculos.size(), 1u);
    const auto sessoes = NoServidor("FechamentoCaixa");
    ASSERT_EQ(sessoes.size(), 1u);
    EXPECT_EQ(qv::server::integer(vinculos[0], "fechamentoCaixa_Ref"), qv::server::integer(sessoes[0], "referencia"));
    // The link holds the server's own reference of the sale; reading that sale back and comparing
    // its local reference proves the translation found the right one.
    auto venda0 = servidor_->records().get(demo_.companyRef, *qv::server::findTable("registro"),
                                           qv::server::integer(vinculos[0], "cpr_Ref"));
    ASSERT_TRUE(venda0);
    EXPECT_EQ(qv::server::integer(*venda0, "referenciaLocal"), ref);
    // Sent again: still one link.
    ASSERT_TRUE(fila.RegistrarEstadoLocal(3, demo_.companyRef, erro));
    EXPECT_EQ(fila.ProcessarPendentes(demo_.companyRef, 20, msg), 1) << msg;
    EXPECT_EQ(NoServidor("FechamentoCaixa_Itens").size(), 1u);
}

// A sale of the point of sale carries no cash number: saved offline, it joins its cashier's open
// local session without a number, and no session of another number.
TEST_F(FilaCaixaTest, ASaleWithoutACashNumberJoinsTheOpenSessionWithoutOne)
{
    InstalarFechamentoCaixaOffline();
    struct Desinstalar {
        ~Desinstalar() { DesinstalarFechamentoCaixaOffline(); }
    } desinstalar;
    // Both sessions are open for the same user, so only the register number can tell them apart;
    // the sale has none and must join session 5.
    AbrirSessao(5, agora_, "");
    AbrirSessao(6, agora_, "01");
    auto v = NovaVenda(1, 2);
    (*v->ListaRegistro)[0]->Caixa_NFCe.clear();
    std::int32_t ref = 0;
    std::string e;
    ASSERT_TRUE(SalvarRegistroOfflinePDV(db(), v.get(), ref, e)) << e;
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM TabelaDef_33"), 1);
    EXPECT_EQ(Contar("SELECT FechamentoCaixa_Ref FROM TabelaDef_33"), 5);
    // Without an open session of its user, a sale is saved unlinked.
    db().execute("UPDATE TabelaDef_32 SET Aberto = 'N'");
    auto outra = NovaVenda(1, 1);
    ASSERT_TRUE(SalvarRegistroOfflinePDV(db(), outra.get(), ref, e)) << e;
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM TabelaDef_33"), 1);
}

// A session's packet carries all its movements, both those already on the server and those made
// offline. Sending the packet twice must neither store the known one again nor repeat the offline
// one.
TEST_F(FilaCaixaTest, MovementsTravelWithTheirSessionAndAreStoredOnce)
{
    AbrirSessao(1, agora_, "01");
    auto fila = Fila();
    std::string erro, msg;
    TClassRegistroCaixa online;
    online.Referencia = 55;   // stored on the server already
    online.Descricao = "Suprimento";
    online.Valor = Currency::fromDouble(50);
    online.Caixa_NFCe = "01";
    online.Usuario_Ref = demo_.userRef;
    std::int32_t ref = 0;
    agora_ += Segundos(10);
    // A movement saved as not pending keeps its own reference, 55, and is only recorded locally.
    ASSERT_TRUE(fila.SalvarMovimentoLocal(&online, false, demo_.companyRef, ref, erro)) << erro;
    EXPECT_EQ(ref, 55);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM FechamentoCaixaSyncQueue"), 0) << "a movement not pending queues nothing";

    TClassRegistroCaixa sangria;
    sangria.Descricao = "Sangria \xc3\xa0 vista";
    sangria.Valor = Currency::fromDouble(-20.5);
    sangria.Caixa_NFCe = "01";
    sangria.Usuario_Ref = demo_.userRef;
    agora_ += Segundos(10);
    ASSERT_TRUE(fila.SalvarMovimentoLocal(&sangria, true, demo_.companyRef, ref, erro)) << erro;
    EXPECT_GE(ref, kPrimeiraReferenciaLocal);
    // A movement without a reference gets a local one, which is also written back into the
    // caller's object.
    EXPECT_EQ(sangria.Referencia, ref);
    const std::string movs = Payload(1)["movimentosJson"].get<std::string>();
    EXPECT_NE(movs.find("\\u00e0"), std::string::npos) << movs;
    EXPECT_EQ(nlohmann::json::parse(movs).size(), 2u);
    EXPECT_EQ(fila.SalvarMovimentoLocal(nullptr, true, demo_.companyRef, ref, erro), false);
    EXPECT_EQ(erro, "Movimento de caixa nao informado.");

    EXPECT_EQ(fila.ProcessarPendentes(demo_.companyRef, 20, msg), 1) << msg;
    ASSERT_TRUE(fila.RegistrarEstadoLocal(1, demo_.companyRef, erro));
    EXPECT_EQ(fila.ProcessarPendentes(demo_.companyRef, 20, msg), 1) << msg;
    const auto noServidor = NoServidor("Registro_Caixa");
    // The packet held two movements, but the one with reference 55 counts as already stored, so
    // only the withdrawal is new.
    ASSERT_EQ(noServidor.size(), 1u) << "only the offline movement, once";
    EXPECT_EQ(qv::server::number(noServidor[0], "valor"), -20.5);
}

// Two cashiers share one point of sale: each session travels under its own cashier's login. The
// other cashier's row waits, said in the run's message, until that cashier logs in here; a queue
// that does not know who is logged in sends it, and the server's refusal stays on the row.
TEST_F(FilaCaixaTest, EachCashiersSessionsAreSentUnderThatCashiersLogin)
{
    const qv::server::Credentials outro = servidor_->addUser(demo_.companyRef, "caixa.dois@demo.local", "Caixa dois");
    AbrirSessao(1, agora_, "01");
    AbrirSessao(2, agora_, "02", outro.userRef);
    std::string erro, msg;
    auto fila = Fila();
    ASSERT_TRUE(fila.RegistrarEstadoLocal(1, demo_.companyRef, erro)) << erro;
    ASSERT_TRUE(fila.RegistrarEstadoLocal(2, demo_.companyRef, erro)) << erro;

    EXPECT_EQ(fila.ProcessarPendentes(demo_.companyRef, 20, msg), 1) << msg;
    EXPECT_EQ(Status(1), "Sincronizado");
    // The other cashier's row is left pending, not marked as failed, so it counts no error while
    // it waits.
    EXPECT_EQ(Status(2), "Pendente");
    EXPECT_NE(msg.find("1 fechamento(s) de caixa de outro usuário aguardam o login"), std::string::npos) << msg;

    // Not knowing who is logged in, the queue sends it under the administrator's login: refused,
    // the reason kept for the cashier, nothing stored.
    auto cega = Ambiente();
    // A user of 0 means that the queue does not know who is logged in, and then it does not hold
    // rows back by cashier.
    cega.UsuarioSessao = [] { return std::int32_t{0}; };
    TFechamentoCaixaOfflineSync semUsuario(db(), cega);
    EXPECT_EQ(semUsuario.ProcessarPendentes(demo_.companyRef, 20, msg), 0);
    EXPECT_EQ(Status(2), "Erro");
    EXPECT_NE(Texto("SELECT UltimoErro FROM FechamentoCaixaSyncQueue WHERE FechamentoLocalRef = 2").find("login desse usuário"),
              std::string::npos);
    EXPECT_NE(msg.find("login desse usuário"), std::string::npos) << msg;
    ASSERT_EQ(NoServidor("FechamentoCaixa").size(), 1u);

    // The second cashier logs in on this machine: its session goes under its own login.
    EntrarNaSessao(sessao_, outro);
    agora_ += Segundos(61);
    // The queue object is the one made before the login changed, so it looks up the current user
    // at each run. The 61 seconds are needed because the refusal left the row in error.
    EXPECT_EQ(fila.ProcessarPendentes(demo_.companyRef, 20, msg), 1) << msg;
    EXPECT_EQ(Status(2), "Sincronizado");
    std::set<std::int64_t> donos;
    for (const auto& s : NoServidor("FechamentoCaixa")) donos.insert(qv::server::integer(s, "usuario_Ref"));
    EXPECT_EQ(donos, (std::set<std::int64_t>{demo_.userRef, outro.userRef}));
}

// Two local sessions of one register that opened at almost the same time are treated as one. The
// newer one survives with the earliest opening, the latest closing and the closed state, and takes
// over the links, the queue rows and the server reference of the other.
TEST_F(FilaCaixaTest, DuplicateSessionsMergeWithinTwoSeconds)
{
    struct Caso {
        double segundos;
        const char* outroNumero;
        int mescladas;
    };
    // The gap counts in whole seconds: 2.9 counts as 2 and merges, 3 does not. Register numbers
    // match without regard to case or blanks, so " 0a " equals "0A", while "02" stays apart from
    // "01".
    for (const Caso c : {Caso{2, "01", 1}, Caso{2.9, "01", 1}, Caso{3, "01", 0}, Caso{1, " 0a ", 1}, Caso{1, "02", 0}}) {
        SCOPED_TRACE(std::to_string(c.segundos) + c.outroNumero);
        // Building the queue makes its tables, which the deletes below need.
        Fila();
        db().execute("DELETE FROM TabelaDef_32");
        db().execute("DELETE FROM TabelaDef_33");
        db().execute("DELETE FROM FechamentoCaixaSyncQueue");
        const std::string numero = std::string(c.outroNumero) == " 0a " ? "0A" : "01";
        // The older (lower reference) was closed later and opened earlier.
        AbrirSessao(7, agora_, numero, 0, "N", agora_ + Segundos(600));
        AbrirSessao(8, agora_ + Segundos(c.segundos), c.outroNumero, 0, "S");
        // Installment 900 is linked to both sessions and 901 only to the older. After the merge,
        // session 8 must hold 900 once and 901 once, two links out of three.
        db().execute("INSERT INTO TabelaDef_33 (Referencia, FechamentoCaixa_Ref, Cpr_Ref, Status) VALUES"
                     " (1000000001, 7, 900, 'Ativo'), (1000000002, 8, 900, 'Ativo'), (1000000003, 7, 901, 'Ativo')");
        auto fila = Fila();
        std::string erro;
        ASSERT_TRUE(fila.RegistrarEstadoLocal(7, demo_.companyRef, erro));
        // The older session is marked as already sent under reference 31, so the test can see that
        // number move to the survivor. Without it the server would be sent the merged session as
        // an unknown one.
        db().execute("UPDATE FechamentoCaixaSyncQueue SET Status = 'Sincronizado', FechamentoServidorRef = 31");
        ASSERT_TRUE(fila.RegistrarEstadoLocal(8, demo_.companyRef, erro));
        EXPECT_EQ(fila.ConsolidarDuplicadosLocais(demo_.companyRef, erro), c.mescladas) << erro;
        if (c.mescladas == 0) {
            EXPECT_EQ(Contar("SELECT COUNT(*) FROM TabelaDef_32"), 2);
            continue;
        }
        EXPECT_EQ(Contar("SELECT COUNT(*) FROM TabelaDef_32"), 1);
        EXPECT_EQ(Texto("SELECT Aberto FROM TabelaDef_32 WHERE Referencia = 8"), "N");
        EXPECT_EQ(Texto("SELECT DataHoraAbertura FROM TabelaDef_32"), TextoMomento(agora_));
        EXPECT_EQ(Texto("SELECT DataHoraFechamento FROM TabelaDef_32"), TextoMomento(agora_ + Segundos(600)));
        // The shared installment once, the other moved over.
        EXPECT_EQ(Contar("SELECT COUNT(*) FROM TabelaDef_33 WHERE FechamentoCaixa_Ref = 8"), 2);
        EXPECT_EQ(Contar("SELECT COUNT(*) FROM TabelaDef_33"), 2);
        // Queue: every row under the survivor, the newest pending with the known server reference.
        EXPECT_EQ(Contar("SELECT COUNT(*) FROM FechamentoCaixaSyncQueue WHERE FechamentoLocalRef = 8"), 2);
        EXPECT_EQ(Contar("SELECT COUNT(*) FROM FechamentoCaixaSyncQueue WHERE Status = 'Pendente'"), 1);
        EXPECT_EQ(Payload(8)["referenciaServidor"], 31);
        EXPECT_EQ(Payload(8)["aberto"], "N");
    }
}

// A failing local write must end the run with a message, not an exception, and must leave the rows
// ready for another run.
TEST_F(FilaCaixaTest, ALocalBaseFailureEndsTheRunWithAMessageAndLosesNothing)
{
    AbrirSessao(1, agora_, "01");
    AbrirSessao(2, agora_, "02");
    auto fila = Fila();
    std::string erro, msg;
    ASSERT_TRUE(fila.RegistrarEstadoLocal(1, demo_.companyRef, erro));
    ASSERT_TRUE(fila.RegistrarEstadoLocal(2, demo_.companyRef, erro));
    // The trigger rejects only the update that marks a row as sent, so the failure comes after the
    // server has accepted the session and before the local base knows it.
    db().execute("CREATE TRIGGER falha_disco BEFORE UPDATE ON FechamentoCaixaSyncQueue WHEN NEW.Status = 'Sincronizado'"
                 " BEGIN SELECT RAISE(ABORT, 'disco cheio'); END");
    int n = -1;
    EXPECT_NO_THROW(n = fila.ProcessarPendentes(demo_.companyRef, 20, msg));
    EXPECT_EQ(n, 0);
    EXPECT_NE(msg.find("disco cheio"), std::string::npos) << msg;
    EXPECT_EQ(Status(1), "Pendente");
    EXPECT_EQ(Status(2), "Pendente") << "the run ended at the failure";
    db().execute("DROP TRIGGER falha_disco");
    // Both rows are sent now, session 1 for the second time; the server still ends with two
    // sessions because it recognises the repeated one.
    EXPECT_EQ(fila.ProcessarPendentes(demo_.companyRef, 20, msg), 2) << msg;
    EXPECT_EQ(NoServidor("FechamentoCaixa").size(), 2u) << "the session the server took before the failure is not doubled";
}

// Packets are sent straight through Enviar, not through the queue, because the queue builds
// complete packets and could not produce these faults.
TEST_F(FilaCaixaTest, TheStandInRefusesAMalformedPacketNamingTheMemberAndStoresNothing)
{
    AbrirSessao(1, agora_, "01");
    auto fila = Fila();
    std::string pacote, erro;
    // A valid packet is the starting point, and each case changes one member of a fresh copy, so a
    // refusal can only come from that member.
    ASSERT_TRUE(fila.MontarPacote(1, demo_.companyRef, 0, pacote, erro)) << erro;
    struct Caso {
        const char* membro;
        nlohmann::json valor;   // null: removed
    };
    // One kind of mistake each: a missing member, text for a number, broken JSON, an object where
    // an array belongs, a date in another format and an unknown flag.
    const Caso casos[] = {{"numeroCaixa", nullptr},    {"referenciaLocal", "x"},   {"itensJson", "[1"},
                          {"movimentosJson", "{}"},    {"dataHoraAbertura", "10/03/2026"}, {"aberto", "T"}};
    const auto enviar = Ambiente().Enviar;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.membro);
        nlohmann::json p = nlohmann::json::parse(pacote);
        if (c.valor.is_null()) p.erase(c.membro);
        else p[c.membro] = c.valor;
        const TRespostaEnvioCaixa r =
            enviar("SincronizarFechamentoCaixaOffline/" + std::to_string(demo_.companyRef), p.dump());
        EXPECT_EQ(r.Status, 400);
        EXPECT_NE(TFechamentoCaixaOfflineSync::ExtrairErroServidor(r.Corpo).find(c.membro), std::string::npos) << r.Corpo;
    }
    nlohmann::json outra = nlohmann::json::parse(pacote);
    // The company in the packet must match the one in the route; a mismatch is refused as
    // forbidden, 403, not as malformed.
    outra["refCliente"] = demo_.companyRef + 1;
    EXPECT_EQ(enviar("SincronizarFechamentoCaixaOffline/" + std::to_string(demo_.companyRef), outra.dump()).Status, 403);
    EXPECT_TRUE(NoServidor("FechamentoCaixa").empty());
    EXPECT_EQ(fila.MontarPacote(99, demo_.companyRef, 0, pacote, erro), false);
    EXPECT_EQ(erro, "Fechamento de caixa local nao localizado.");
}

TEST(RespostaServidorNode, TheSessionReferenceIsFoundInTheAnswerUnlessItNamesAnError)
{
    // The result is text because a reference may be a UUID. It is searched in nested objects and
    // arrays, passing over 0 and "x" to reach 7. "success" given as the text "false" or a filled
    // "erro" makes the result empty, while an empty list, false and "0" count as no error. A bare
    // JSON string is taken as the reference itself.
    const std::pair<const char*, const char*> casos[] = {
        {R"({"referencia":12})", "12"},
        {R"({"ok":true,"data":{"fechamento":{"id":"3f2504e0-4f89-11d3-9a0c-0305e82c3301"}}})",
         "3f2504e0-4f89-11d3-9a0c-0305e82c3301"},
        {R"([{"Lista":[0,"x",7]}])", "7"},
        {R"({"ID":5,"referencia":0})", "5"},
        {R"({"success":"false","id":9})", ""},
        {R"({"erro":"sem caixa","id":9})", ""},
        {R"({"errors":[],"erro":false,"id":9})", "9"},
        {R"({"error":"0","id":4})", "4"},
        {R"({"mensagem":"ok"})", ""},
        {R"("77")", "77"},
        {"nao e json", ""},
    };
    for (const auto& [resposta, esperado] : casos)
        EXPECT_EQ(TFechamentoCaixaOfflineSync::ExtrairReferenciaServidor(resposta), esperado) << resposta;
}

// In this mode local references are translated through a map before sending. A reference without
// an entry stops the row before any request, and a success adds the new session to the map.
TEST_F(FilaCaixaTest, WithAServerOfItsOwnReferencesThePacketTravelsThroughTheMap)
{
    auto a = Ambiente();
    a.ModoServidorNode = true;
    a.EnderecoAdm = servidor_->baseUrl("Adm");
    std::string corpo;
    // The original sender is copied out first; the wrapper that replaces it calls this copy, and
    // would call itself if it used the member.
    const auto enviar = a.Enviar;
    a.Enviar = [&](const std::string& recurso, const std::string& c) {
        corpo = c;
        return enviar(recurso, c);
    };
    AbrirSessao(1, agora_, "01");
    TFechamentoCaixaOfflineSync fila(db(), a);
    std::string erro, msg;
    ASSERT_TRUE(fila.RegistrarEstadoLocal(1, demo_.companyRef, erro));
    // The user has no server reference yet: the row fails with the map's text.
    EXPECT_EQ(fila.ProcessarPendentes(demo_.companyRef, 20, msg), 0);
    EXPECT_EQ(msg, "Referencia local sem UUID correspondente: usuario:" + std::to_string(demo_.userRef));
    {
        TNodeReferencias mapa(a.EnderecoAdm, demo_.companyRef);
        // Enters the user in the map under the same digits, which is what the first run was
        // lacking; the packet then carries that value as text.
        mapa.Local("usuario", std::to_string(demo_.userRef));
    }
    agora_ += Segundos(61);
    EXPECT_EQ(fila.ProcessarPendentes(demo_.companyRef, 20, msg), 1) << msg;
    const auto enviado = nlohmann::json::parse(corpo);
    EXPECT_EQ(enviado["UsuarioRef"], std::to_string(demo_.userRef));
    // Member names start with a capital letter in this mode, so the packet must hold RefCliente
    // and no refCliente.
    EXPECT_TRUE(enviado.contains("ItensJson") && enviado.contains("RefCliente") && !enviado.contains("refCliente"));
    const auto sessoes = NoServidor("FechamentoCaixa");
    ASSERT_EQ(sessoes.size(), 1u);
    const std::int64_t ref = qv::server::integer(sessoes[0], "referencia");
    EXPECT_EQ(Contar("SELECT FechamentoServidorRef FROM FechamentoCaixaSyncQueue"), ref);
    TNodeReferencias mapa(a.EnderecoAdm, demo_.companyRef);
    // The session's server reference is in the map after the send, so later packets can translate
    // it.
    EXPECT_EQ(mapa.Remoto("fechamentocaixa", static_cast<std::int32_t>(ref)), std::to_string(ref));
}

// An older local base has a session table without ValorAbertura. The queue must add the column
// without losing the table, and the amount must then reach the packet and survive a merge.
TEST_F(FilaCaixaTest, ASessionTableOfAnOlderVersionGetsTheOpeningAmountColumn)
{
    Fila();
    db().execute("DROP TABLE TabelaDef_32");
    db().execute("CREATE TABLE TabelaDef_32 (Referencia INTEGER, Aberto VARCHAR(1), Usuario_Ref INTEGER,"
                 " DataHoraAbertura DATETIME, DataHoraFechamento DATETIME, Status VARCHAR(30), UltimaAlteracao DATETIME,"
                 " Suprimento DOUBLE, Sangria DOUBLE, NumeroCaixa VARCHAR(3), NumeroMaquina VARCHAR(100))");
    AbrirSessao(3, agora_);   // the queue made anew over the older table
    // This update would fail if the column had not been added when the queue was made.
    db().execute("UPDATE TabelaDef_32 SET ValorAbertura = 25.5 WHERE Referencia = 3");
    std::string erro;
    ASSERT_TRUE(Fila().RegistrarEstadoLocal(3, demo_.companyRef, erro)) << erro;
    EXPECT_EQ(Payload(3)["valorAbertura"], 25.5);
    // Merged with a duplicate opened within two seconds, the session keeps its change fund.
    AbrirSessao(4, agora_ + Segundos(1));
    EXPECT_EQ(Fila().ConsolidarDuplicadosLocais(demo_.companyRef, erro), 1) << erro;
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM TabelaDef_32"), 1);
    EXPECT_EQ(Texto("SELECT ValorAbertura FROM TabelaDef_32"), "25.5");
}

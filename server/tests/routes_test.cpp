/*
 * Drives the server over HTTP and checks what clients see on its routes: record and screen locks,
 * sessions, timed processes, password resets, filters, file downloads, injected faults, restarts
 * and file permissions. Requests go out either with the fixture's default credentials or, through
 * asSecond, as a second user of the same company, so lock ownership can be seen from both sides.
 * Timed processes run on a hand-moved clock, so their progress does not depend on real time.
 * Within a test the steps build on each other, since locks, stored records and remaining faults
 * carry over from one request to the next.
 */
#include "atomic_file.h"
#include "base64.h"
#include "hash.h"
#include "server_fixture.h"
#include "limite_espera.h"

using namespace qv::server;
using namespace qv::server::testing;

namespace {

class Routes : public ServerTest {
protected:
    void SetUp() override
    {
        // The base set-up has to run first, because the lines below already use server_ and demo_.
        ServerTest::SetUp();
        second_ = server_->addUser(demo_.companyRef, "caixa@demo.local", "Caixa");
        // The second user holds every right: what these tests look at is who holds a lock.
        qv::server::Author a;
        a.company = demo_.companyRef;
        // Written straight to the records rather than through a route, so no request has to be
        // allowed to grant the rights.
        server_->records().update(a, *findTable("usuario"), second_.userRef, {{"master", true}});
        // This is the record the lock tests address as reference 1.
        insert("OrdemCompra", {{"status", "Aberta"}});
    }
    // Sends the request with the second user's database and token. Unlike get and post, the
    // service must be named here, and it comes before the path.
    Answer asSecond(const std::string& method, const std::string& service, const std::string& path,
                    const std::string& body = "")
    {
        return call(method, service, path, body, second_.companyDatabase, second_.token);
    }
    Credentials second_;
};

// Builds the path that asks for a lock or checks one, depending on mode. With "ordemcompra", 1 and
// "verificaregistro" it ends in
// "/id=1&databasecliente=1&versaodb=3&&referencialogin=7&&verificaregistro=1"; the doubled
// ampersands are part of what the server must accept. Both users send the same referencialogin=7,
// so any difference in the answers comes from their credentials.
std::string lockPath(const std::string& table, int ref, const std::string& mode)
{
    return "BloquearRegistro/" + table + "/id=" + std::to_string(ref) + "&databasecliente=1&versaodb=3&&referencialogin=7&&" +
           mode + "=1";
}

} // namespace

TEST_F(Routes, LocksTakenRefusedAndReleased)
{
    EXPECT_EQ(get(lockPath("ordemcompra", 1, "bloqueioregistro"), "Cnf").text(), "\"Registro bloqueado\"");
    // Taking it again as the holder is fine; another user is refused with "Sendo alterado".
    EXPECT_EQ(get(lockPath("ordemcompra", 1, "bloqueioregistro"), "Cnf").text(), "\"Registro bloqueado\"");
    Answer refused = asSecond("GET", "Cnf", lockPath("ordemcompra", 1, "bloqueioregistro"));
    // A refused lock is still status 200, so a client has to read the text to learn that it did
    // not get the lock. The read with lock in LockingReadAndSaveReleasesTheLock answers 409
    // instead.
    EXPECT_EQ(refused.status, 200);
    EXPECT_NE(refused.text().find("Sendo alterado"), std::string::npos);
    EXPECT_NE(asSecond("GET", "Cnf", lockPath("ordemcompra", 1, "verificaregistro")).text().find("Sendo alterado"),
              std::string::npos);
    // "Livre" is relative to the caller: the holder is told the record is free while the other
    // user, asking the same, is told it is being changed.
    EXPECT_EQ(get(lockPath("ordemcompra", 1, "verificaregistro"), "Cnf").text(), "\"Registro livre\"");
    // While locked, the other user can neither change nor delete the record.
    EXPECT_EQ(asSecond("POST", "Adm", "OrdemCompra", R"({"referencia":1,"status":"X"})").status, 400);
    // The check ignores case and the status: it is enough that the text holds "erro" in some form.
    Answer d = asSecond("DELETE", "Adm", "OrdemCompra/1/1/2");
    EXPECT_NE(qv::toLowerAscii(d.text()).find("erro"), std::string::npos);
    // Only the holder releases it (the table name in the case given).
    Answer notMine = asSecond("GET", "Cnf", "LiberarRegistro/tabela=OrdemCompra&id=1&databasecliente=1&versaodb=3&&referencialogin=7&");
    // rfind with position 0 can only match at the very start, so this is a "starts with" test.
    EXPECT_EQ(notMine.body.rfind("{\"error\":", 0), 0u);
    EXPECT_EQ(get("LiberarRegistro/tabela=OrdemCompra&id=1&databasecliente=1&", "Cnf").text(), "\"Registro liberado\"");
    // The second user getting the lock is the proof that the release above took effect.
    EXPECT_EQ(asSecond("GET", "Cnf", lockPath("ordemcompra", 1, "bloqueioregistro")).text(), "\"Registro bloqueado\"");
}

TEST_F(Routes, ScreenLockIsHeldByOneUserAtATime)
{
    // The remittance and return screen is locked as a whole; other unknown names stay refused.
    EXPECT_EQ(get(lockPath("TelaRemessaRetorno", 1, "bloqueioregistro"), "Cnf").text(), "\"Registro bloqueado\"");
    // The lock was taken as "TelaRemessaRetorno" and is asked for here in lower case, so the
    // refusal also shows that names are matched without regard to case.
    EXPECT_NE(asSecond("GET", "Cnf", lockPath("telaremessaretorno", 1, "bloqueioregistro")).text().find("Sendo alterado"),
              std::string::npos);
    EXPECT_EQ(get("LiberarRegistro/tabela=telaremessaretorno&id=1&databasecliente=1&", "Cnf").text(), "\"Registro liberado\"");
    EXPECT_EQ(asSecond("GET", "Cnf", lockPath("telaremessaretorno", 1, "bloqueioregistro")).text(), "\"Registro bloqueado\"");
    EXPECT_EQ(get(lockPath("telaqualquer", 1, "bloqueioregistro"), "Cnf").status, 400);
}

TEST_F(Routes, LockingReadAndSaveReleasesTheLock)
{
    // The re-read with lock ("&bloqueioregistro=<user>") takes the lock for the caller.
    Answer read = get("OrdemCompra/id=1&bloqueioregistro=1&databasecliente=1&versaodb=1&referencialogin=7&");
    ASSERT_EQ(read.status, 200);
    EXPECT_EQ(read.json().size(), 1u);
    Answer other = asSecond("GET", "Adm", "OrdemCompra/id=1&bloqueioregistro=2&databasecliente=1&");
    // The whole read is refused with a conflict; the record is not handed out without its lock.
    EXPECT_EQ(other.status, 409);
    EXPECT_NE(other.text().find("Sendo alterado"), std::string::npos);
    // Saving the record ends the edit and frees the lock.
    EXPECT_EQ(post("OrdemCompra", {{"referencia", 1}, {"status", "Fechada"}}).status, 200);
    // The same request that got 409 above now succeeds, which can only happen once the save has
    // let go of the first user's lock.
    EXPECT_EQ(asSecond("GET", "Adm", "OrdemCompra/id=1&bloqueioregistro=2").status, 200);
}

TEST_F(Routes, SessionsAndReleaseOfEveryLock)
{
    EXPECT_EQ(get("SetarLogin/1/1/55/QV/0/1.0.0.0/1").text(), "\"OK\"");
    // The third number in the SetarLogin path, 55, is the login under which the session is stored;
    // LiberarLogin below must give the same one to end it.
    EXPECT_TRUE(server_->locks().hasSession(1, demo_.userRef, 55));
    get(lockPath("ordemcompra", 1, "bloqueioregistro"), "Cnf");
    EXPECT_EQ(get("LiberarRegistroTodos/1/1/0", "Cnf").text(), "\"Registros liberados\"");
    // The second user now holds the record, which sets up the next step: the first user can lock
    // it again only if LiberarLogin frees it.
    EXPECT_EQ(asSecond("GET", "Cnf", lockPath("ordemcompra", 1, "bloqueioregistro")).text(), "\"Registro bloqueado\"");
    // LiberarLogin with login 0 frees the user's records and keeps the session.
    EXPECT_EQ(asSecond("GET", "Adm", "LiberarLogin/2/1/0/QV/0/1.0.0.0/2").text(), "\"OK\"");
    EXPECT_EQ(get(lockPath("ordemcompra", 1, "bloqueioregistro"), "Cnf").text(), "\"Registro bloqueado\"");
    EXPECT_EQ(get("LiberarLogin/1/1/55/QV/0/1.0.0.0/2").text(), "\"OK\"");
    EXPECT_FALSE(server_->locks().hasSession(1, demo_.userRef, 55));
}

namespace {
// A clock of the test for the server's timed processes, moved by hand.
struct RelogioDeTeste {
    // Shared with the function given to the server, which copies the pointer. The server outlives
    // this local object, so a plain member captured by reference would dangle once the test body
    // ends.
    std::shared_ptr<std::chrono::steady_clock::time_point> agora =
        std::make_shared<std::chrono::steady_clock::time_point>(std::chrono::steady_clock::now());
    explicit RelogioDeTeste(Server& server)
    {
        server.processes().setClock([agora = agora] { return *agora; });
    }
    void avancar(std::chrono::milliseconds d) { *agora += d; }
};
} // namespace

TEST_F(Routes, WriteAsProcessRunsTo100WithTheKey)
{
    RelogioDeTeste relogio(*server_);
    // Three steps of 60 ms: the process is complete 180 ms after it starts, by the test's clock.
    ProcessPlan plan;
    plan.steps = 3;
    plan.step = std::chrono::milliseconds(60);
    // Has to be set before the put: from here on a write to produto answers with a process number
    // instead of the finished result.
    server_->runWritesAsProcess("produto", plan);
    Answer a = put("produto", {{"descricao", "Com processo"}});
    std::string t = a.text();
    ASSERT_NE(t.find("|Processo"), std::string::npos) << t;
    // Cuts out what stands between the first ':' and the first '}'. With ':' at position 5 and '}'
    // at 8, it takes 8 - 5 - 1 = 2 characters from position 6.
    std::string number = t.substr(t.find(':') + 1, t.find('}') - t.find(':') - 1);
    std::vector<int> seen;
    nlohmann::json row;
    // Each pass reads first and moves the clock afterwards, so the four reads fall at 0, 60, 120
    // and 180 ms.
    for (int i = 0; i < 4; ++i) {
        row = get("Processo/id=" + number + "&databasecliente=1&versaodb=1&referencialogin=1&").json()[0];
        seen.push_back(row["percentual"].get<int>());
        relogio.avancar(std::chrono::milliseconds(60));
    }
    // Percentages are cut, not rounded: one step of three gives 33 and two give 66.
    EXPECT_EQ(seen, (std::vector<int>{0, 33, 66, 100}));
    // Fatal, because the content read below is only the key once the process is complete; row
    // still holds the fourth read.
    ASSERT_EQ(row["percentual"], 100);
    EXPECT_EQ(row["referencia"].get<int>(), std::stoi(number));
    // The content of the finished process is the new record's key.
    std::string key = row["conteudo"].get<std::string>();
    EXPECT_EQ(get("produto/id=" + key).json()[0]["descricao"], "Com processo");
    // Another company cannot read the process.
    Credentials other = server_->addCompany("Outra", "o@o.local");
    // The answer is the same as for a process number that does not exist, so it does not reveal
    // that the process is there.
    EXPECT_EQ(call("GET", "Adm", "Processo/id=" + number, "", other.companyDatabase, other.token).text(),
              "\"Sem registros!\"");
}

TEST_F(Routes, WriteAsProcessEndingInErroKeepsNothing)
{
    RelogioDeTeste relogio(*server_);
    ProcessPlan plan;
    plan.steps = 2;
    plan.step = std::chrono::milliseconds(30);
    plan.errorText = "ERRO: estoque negativo";
    server_->runWritesAsProcess("produto", plan);
    std::string t = put("produto", {{"descricao", "Nao fica"}}).text();
    std::string number = t.substr(t.find(':') + 1, t.find('}') - t.find(':') - 1);
    // One jump over both steps, 2 x 30 ms, takes the process straight to its end.
    relogio.avancar(std::chrono::milliseconds(60));
    auto row = get("Processo/id=" + number).json()[0];
    EXPECT_NE(row["conteudo"].get<std::string>().find("ERRO"), std::string::npos);
    // The table must be empty: a process that ends in an error leaves no record behind.
    EXPECT_EQ(get("produto/").text(), "\"Sem registros!\"");
}

TEST_F(Routes, NewAndManualProcesses)
{
    // Creates a process with no plan behind it; it stays at 0 until set is called with its number.
    auto row = get("Processo/novoProcesso=S&databasecliente=1").json()[0];
    std::int64_t id = row["referencia"];
    EXPECT_EQ(row["percentual"], 0);
    server_->processes().set(id, 100, "");
    EXPECT_EQ(get("Processo/id=" + std::to_string(id)).json()[0]["conteudo"], "");   // 100 without content: not done
    server_->processes().set(id, 100, "Relatorio.pdf");
    EXPECT_EQ(get("Processo/id=" + std::to_string(id)).json()[0]["conteudo"], "Relatorio.pdf");
    EXPECT_EQ(get("Processo/id=9999").text(), "\"Sem registros!\"");
}

TEST_F(Routes, PingVersionAndPasswordReset)
{
    EXPECT_EQ(call("POST", "Rel", "PingOffline?databasecliente=1", "{}").text(), "\"OK\"");
    // The company comes from the query: 0 is forbidden for the ordinary user, while 77 asked by
    // the service account is reported as not found.
    EXPECT_EQ(call("POST", "Rel", "PingOffline?databasecliente=0", "{}").status, 403);
    ServiceAccount service = server_->serviceAccount();
    EXPECT_EQ(call("POST", "Rel", "PingOffline?databasecliente=77", "{}", service.user, service.password).status, 404);

    EXPECT_EQ(get("VersaoSistema/" + enc("Sv@Info!Versao@QV"), "Cnf").json()[0]["versao"], "1.0.0.0");
    EXPECT_EQ(get("VersaoSistema/" + enc("Sv@Info!Prerequisito$1")).json()[0]["prerequisito"], "");
    // The value changes with the time, so only its length is checked.
    EXPECT_EQ(get("VersaoSistema/" + enc("Sv@Info!DataHora")).json()[0]["dataHora"].get<std::string>().size(), 19u);

    // A copy, taken before the request, since the reset replaces the stored password.
    std::string before = server_->settings().credentials(1)->userPassword;
    Answer reset = call("POST", "Adm", "ResetarSenha/" + enc("ADMIN@demo.local") + "/1", "", service.user, service.password);
    EXPECT_EQ(reset.status, 200);
    EXPECT_NE(server_->settings().credentials(1)->userPassword, before);
    // No e-mail is sent: the notice names where the new password is, and an unknown address gets
    // the very same answer.
    EXPECT_NE(reset.text().find("OK|Msg:"), std::string::npos) << reset.body;
    EXPECT_NE(reset.text().find("ServidorLocal_credenciais.ini"), std::string::npos) << reset.body;
    Answer unknown = call("POST", "Adm", "ResetarSenha/" + enc("ninguem@x") + "/1", "", service.user, service.password);
    EXPECT_EQ(unknown.status, reset.status);
    // Compared byte for byte: any difference would tell the caller which addresses have an
    // account.
    EXPECT_EQ(unknown.body, reset.body);

    // Another user's reset leaves the administrator's stored password alone.
    std::string adminPassword = server_->settings().credentials(1)->userPassword;
    server_->addUser(1, "caixa@demo.local");
    EXPECT_EQ(call("POST", "Adm", "ResetarSenha/" + enc("caixa@demo.local") + "/1", "", service.user, service.password).status, 200);
    // Compared with the password read after the administrator's own reset, not with the first one.
    EXPECT_EQ(server_->settings().credentials(1)->userPassword, adminPassword);
}

TEST_F(Routes, FilterRowsAndOptions)
{
    auto rows = get("Filtro/tabela=produto&databasecliente=1&").json();
    std::vector<std::string> keys;
    for (const auto& r : rows)
        keys.push_back(r["filtroServidor"]);
    // The order is checked too, and the checks on rows[1] and rows[3] below rely on it.
    EXPECT_EQ(keys, (std::vector<std::string>{"descricao", "id", "status", "filtroavancado"}));
    EXPECT_EQ(rows[1]["tipo"], "Integer");
    EXPECT_EQ(rows[3]["descricao"], "FILTROAVANCADO");
    EXPECT_EQ(get("Filtro/tabela=naoexiste").text(), "\"Sem registros!\"");

    insert("produto", {{"descricao", "Azul"}, {"departamento", "Tintas"}});
    insert("produto", {{"descricao", "Verde"}, {"departamento", "Tintas"}});
    insert("produto", {{"descricao", "Pincel"}, {"departamento", "Ferramentas"}});
    auto opts = get("funcaoOpcaoFiltro/funcaoopcao=produto.departamento&databasecliente=1&versaodb=1").json();
    // Three products but two departments: repeated values are offered once.
    ASSERT_EQ(opts.size(), 2u);
    // Sorted by text, not by insertion, as "Tintas" was stored first; the references count from 1
    // in that order.
    EXPECT_EQ(opts[0], (nlohmann::json{{"referencia", 1}, {"opcao", "Ferramentas"}}));
    EXPECT_EQ(opts[1]["opcao"], "Tintas");
    auto typed = get("opcaoFiltro/funcao=produto.descricao&restricao=ver&databasecliente=1&versaodb=1").json();
    ASSERT_EQ(typed.size(), 1u);
    // The typed "ver" finds "Verde", so the match ignores case.
    EXPECT_EQ(typed[0]["opcao"], "Verde");
    server_->addOptionFunction("Cidade", [](RequestContext&, const std::string& r) {
        return std::vector<std::string>{"Campinas " + r};
    });
    // The registered function receives the restriction as typed, and its result becomes the
    // options.
    EXPECT_EQ(get("opcaoFiltro/funcao=Cidade&restricao=ab").json()[0]["opcao"], "Campinas ab");
    EXPECT_EQ(get("opcaoFiltro/funcao=Desconhecida&restricao=ab").text(), "\"Sem registros!\"");
}

TEST_F(Routes, FilesWholeAndInSegments)
{
    std::filesystem::create_directories(server_->filesDir() / "Relatorios");
    std::string bytes = "conteudo do relatorio: 0123456789";   // 33 bytes: 4 segments of 10
    qv::writeFileAtomically(server_->filesDir() / "Relatorios" / "Pedido.fr3", bytes);

    auto a = get("AtualizaArquivo/" + enc("Relatorios\\Pedido.fr3") + "/0/1/", "Cnf").json();
    // This route answers with a single object, not with an array of rows as the others do.
    ASSERT_TRUE(a.is_object());
    EXPECT_EQ(qv::base64Decode(a["arquivo"].get<std::string>()), bytes);
    EXPECT_EQ(a["segmento"], 0);
    EXPECT_EQ(a.begin().key(), "arquivo");   // the record's own members first
    // The local copy is current: no content.
    std::string md5 = qv::toHex(qv::digest(qv::HashAlgorithm::Md5, bytes), true);
    // With the MD5 of the current content at the end of the path, the record still comes back but
    // its "arquivo" is empty.
    EXPECT_EQ(get("AtualizaArquivo/" + enc("Relatorios\\Pedido.fr3") + "/0/1/" + md5, "Cnf").json()["arquivo"], "");
    EXPECT_EQ(get("AtualizaArquivo/naoexiste.fr3/0/1/").text(), "\"Sem registros!\"");

    std::string joined;
    int n = 1;
    // The guard ends the loop after ten requests, should the closing segment never come.
    for (int guard = 0; guard < 10; ++guard) {
        auto seg = get("AtualizaArquivoParcial/" + enc("Relatorios\\Pedido.fr3") + "/1/1/1.0/" + std::to_string(n)).json();
        joined += qv::base64Decode(seg["arquivo"].get<std::string>());
        // The last segment carries content but is numbered 0. Requests 1 to 3 echo their number
        // and move n on; the fourth answers 0 and leaves n at 4.
        if (seg["segmento"] == 0)
            break;
        EXPECT_EQ(seg["segmento"], n);
        n = seg["segmento"].get<int>() + 1;
    }
    EXPECT_EQ(n, 4);
    EXPECT_EQ(joined, bytes);
    // One past the end is "no records", not an empty segment.
    EXPECT_EQ(get("AtualizaArquivoParcial/" + enc("Relatorios\\Pedido.fr3") + "/1/1/1.0/5").text(), "\"Sem registros!\"");
}

TEST_F(Routes, InjectedFaults)
{
    Fault f500;
    f500.kind = Fault::Kind::Status500;
    f500.pathContains = "produto";
    server_->injectFault(f500);
    Answer a = get("produto/");
    EXPECT_EQ(a.status, 500);
    EXPECT_EQ(a.body.rfind("{\"error\":", 0), 0u);
    EXPECT_EQ(get("produto/").status, 200);   // one request only

    Fault answer;
    answer.kind = Fault::Kind::Answer;
    answer.method = "POST";
    answer.body = R"("OK|Msg:Preco alterado em 3 tabelas")";
    answer.times = 2;
    server_->injectFault(answer);
    // The GET must not use up one of the two answers either, or the second POST below would
    // already get the normal one.
    EXPECT_EQ(get("produto/").status, 200);   // another method: untouched
    EXPECT_NE(post("produto", {{"referencia", 1}}).text().find("|Msg:"), std::string::npos);
    EXPECT_NE(post("produto", {{"referencia", 1}}).text().find("|Msg:"), std::string::npos);
    // The third POST gets the real answer, as the fault was good for two.
    EXPECT_EQ(post("produto", {{"referencia", 1}}).text().find("|Msg:"), std::string::npos);

    Fault drop;
    drop.kind = Fault::Kind::DropConnection;
    server_->injectFault(drop);
    // The test client reports status 0 when no complete answer arrives.
    EXPECT_EQ(get("produto/").status, 0);   // no complete answer
    EXPECT_EQ(get("produto/").status, 200);

    Fault slow;
    slow.kind = Fault::Kind::Delay;
    // Far longer than any load can stretch the client's 300 ms (stopping the server cuts it short).
    slow.delay = 2 * qv::teste::kLimiteEspera;
    server_->injectFault(slow);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(call("GET", "Adm", "produto/", "", "", "", true, 300).status, 0);   // the client times out
    // The limit is half of the injected delay, so staying under it proves that the client gave up
    // on its own timeout.
    EXPECT_LT(std::chrono::steady_clock::now() - start, qv::teste::kLimiteEspera);

    Fault forever;
    forever.kind = Fault::Kind::Status500;
    // Zero means no limit: the fault goes on until clearFaults, and with no path or method set it
    // hits unrelated routes as well.
    forever.times = 0;
    server_->injectFault(forever);
    EXPECT_EQ(get("produto/").status, 500);
    EXPECT_EQ(get("Processo/id=1").status, 500);
    server_->clearFaults();
    EXPECT_EQ(get("produto/").status, 200);
}

TEST_F(Routes, RestartKeepsRecordsAndCredentials)
{
    insert("produto", {{"descricao", "Persistente"}});
    // Must come before the new Server is built, which would otherwise be refused the folder.
    // server_ is empty from here on, so the requests below use their own client.
    server_.reset();   // the process ends: its lock on the data folder goes with it
    ServerOptions options;
    options.dataDir = dir_;
    options.port = 0;
    Server again(options);
    again.start();
    EXPECT_FALSE(again.firstStart());
    // demo_ still holds what the first server handed out; an equal token means clients can keep
    // their stored credentials across a restart.
    EXPECT_EQ(again.demoCredentials().token, demo_.token);
    httplib::Client cli(again.host(), again.port());
    cli.set_read_timeout(qv::teste::kLimiteEspera);
    cli.set_basic_auth(demo_.companyDatabase, demo_.token);
    auto r = cli.Get("/api/Adm/produto/descricao=Persistente");
    // Fatal, because r is empty when the connection fails and is dereferenced next.
    ASSERT_TRUE(r);
    EXPECT_EQ(nlohmann::json::parse(r->body).size(), 1u);
    // Services other than the four are unknown.
    EXPECT_EQ(cli.Get("/api/Xyz/produto/")->status, 404);
}

TEST_F(Routes, OneServerPerDataFolderAndPort)
{
    // A second server over the same data folder is refused, naming the folder.
    ServerOptions same;
    same.dataDir = dir_;
    same.port = 0;
    // Caught by hand because the message matters, not just the throw. The folder is claimed in the
    // constructor, so start is not needed to see the refusal.
    try {
        Server second(same);
        FAIL() << "a second server took the same data folder";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(dir_.string()), std::string::npos) << e.what();
    }
    // Another data folder on the port this one listens on: refused when it binds.
    ServerOptions samePort;
    samePort.dataDir = dir_ / "outro";
    samePort.port = server_->port();
    // Building it succeeds, since its folder is a different one even though it lies inside the
    // first; the port is only taken in start.
    Server third(samePort);
    EXPECT_THROW(third.start(), std::runtime_error);
    // The first still answers.
    EXPECT_EQ(call("POST", "Rel", "PingOffline?databasecliente=1", "{}").status, 200);
}

TEST_F(Routes, DataFilesAreOwnerOnly)
{
    // A write first, so that the database has been used before its permissions are looked at.
    insert("produto", {{"descricao", "Qualquer"}});
    for (const char* name : {"ServidorLocal.db", "ServidorLocal.ini", "ServidorLocal_credenciais.ini"}) {
        const auto perms = std::filesystem::status(dir_ / name).permissions();
        // Keeps the group and other bits alone: 0600 leaves nothing and passes, 0640 leaves 0040
        // and fails. A missing file fails as well, because its permissions are reported as
        // unknown, with every bit set.
        EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
                  std::filesystem::perms::none)
            << name;
    }
    // Covers regular files not named above, such as any the database keeps beside its own.
    // Subfolders are not entered.
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
        if (!entry.is_regular_file()) continue;
        EXPECT_EQ(entry.status().permissions() & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
                  std::filesystem::perms::none)
            << entry.path();
    }
}

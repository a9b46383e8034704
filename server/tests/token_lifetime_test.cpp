// Tokens that end (logout, password change, a reset's first use, a lifetime without use), resets
// and guesses that cannot lock the owner out, and the company's last administrator, against a
// server whose clock the test drives.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>

#include "atomic_file.h"
#include "base64.h"
#include "hash.h"
#include "ini_file.h"
#include "limite_espera.h"
#include "server.h"
#include "server_fixture.h"
#include "shell_routes.h"
#include "uFuncoesApoioSistema.h"

using namespace qv::server;
using namespace qv::server::testing;

namespace {

class VidaDoToken : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = std::filesystem::temp_directory_path() / ("srv_token_" + std::to_string(::getpid()) + "_" +
                                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        startServer();
        demo_ = server_->demoCredentials();
        svc_ = server_->serviceAccount();
    }
    void TearDown() override
    {
        server_.reset();
        std::filesystem::remove_all(dir_);
    }
    void startServer()
    {
        server_.reset();
        ServerOptions o;
        o.dataDir = dir_;
        o.port = 0;
        o.clock = [this] { return start_ + std::chrono::seconds(elapsed_.load()); };
        server_ = std::make_unique<Server>(o);
        ShellRouteOptions shell;
        shell.maxFailedLogins = 5;
        shell.firstLoginDelay = std::chrono::seconds(1);
        shell.failureWindow = std::chrono::minutes(15);
        registerShellRoutes(*server_, shell);
        server_->start();
    }
    void advance(std::chrono::seconds d) { elapsed_ += d.count(); }

    // One request from a loopback address of the caller's choice, as plain HTTP.
    Answer ask(const std::string& method, const std::string& path, const std::string& user, const std::string& password,
               const std::string& extraHeaders = "", const std::string& body = "", const char* from = "127.0.0.1")
    {
        std::string request = method + " /api/Adm/" + path + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n";
        if (!user.empty()) request += "Authorization: Basic " + qv::base64Encode(user + ":" + password) + "\r\n";
        request += extraHeaders;
        if (!body.empty() || method == "POST" || method == "PUT")
            request += "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
        request += "\r\n" + body;
        return exchange(server_->port(), request, from, &headers_);
    }
    // A login: the token rows of the e-mail for the proof, from a device and an address.
    Answer login(const std::string& email, const std::string& password, const std::string& device = "",
                 const char* from = "127.0.0.1")
    {
        return ask("GET", "Token/usuario=" + enc(email) + "&tokenequipamento=" + enc(device), svc_.user, svc_.password,
                   "X-Prova-Senha: " + qv::base64Encode(password) + "\r\n", "", from);
    }
    static std::string tokenOf(const Answer& a) { return a.status == 200 ? a.json().at(0).value("token", "") : ""; }
    // Whether a token still opens the company's session.
    int use(const std::string& token) { return ask("GET", "produto/", demo_.companyDatabase, token).status; }
    // The password the credentials file holds for the e-mail (where a reset leaves its new one).
    std::string filedPassword(const std::string& email) const
    {
        const qv::IniFile ini = qv::IniFile::load(server_->credentialsFile());
        for (const std::string& s : ini.sections())
            if (ini.readString(s, "UsuarioEmail", "") == email) return ini.readString(s, "UsuarioSenha", "");
        return {};
    }
    Answer reset(const std::string& email, const char* from = "127.0.0.1")
    {
        return ask("POST", "ResetarSenha/" + enc(email) + "/0", svc_.user, svc_.password, "", "", from);
    }
    std::int64_t userRef(const std::string& email)
    {
        for (const std::string& row : server_->records().read(demo_.companyRef, *findTable("usuario"), {})) {
            const auto j = nlohmann::json::parse(row);
            if (j.value("login", "") == email) return j.value("referencia", std::int64_t(0));
        }
        return 0;
    }
    void setMembers(const std::string& email, const nlohmann::json& members)
    {
        Author a;
        a.company = demo_.companyRef;
        server_->records().update(a, *findTable("usuario"), userRef(email), members);
    }

    // Every right of the users form for the user.
    void giveUsersForm(const std::string& email)
    {
        ASSERT_EQ(ask("GET", "PermissaoFormulario/", demo_.companyDatabase, demo_.token).status, 200);   // made on first read
        Author a;
        a.company = demo_.companyRef;
        for (const std::string& row : server_->records().read(demo_.companyRef, *findTable("PermissaoFormulario"), {})) {
            const auto f = nlohmann::json::parse(row);
            if (f.value("nome", "") != "Usuario") continue;
            server_->records().insert(a, *findTable("permissao_usuario"),
                                      {{"usuario_Ref", userRef(email)},
                                       {"formulario_Ref", f.value("referencia", std::int64_t(0))},
                                       {"permissao_Consultar", true},
                                       {"permissao_Inserir", true},
                                       {"permissao_Editar", true},
                                       {"permissao_Excluir", true}});
        }
    }

    std::filesystem::path dir_;
    const std::chrono::system_clock::time_point start_ = std::chrono::system_clock::now();
    std::atomic<std::int64_t> elapsed_{0};
    std::unique_ptr<Server> server_;
    Credentials demo_;
    ServiceAccount svc_;
    std::string headers_;   // of the last answer
};

TEST_F(VidaDoToken, EachLoginHasItsOwnTokenThatEndsAtLogoutPasswordChangeOrAfterItsLifetime)
{
    const Answer primeiro = login(demo_.userEmail, demo_.userPassword);
    ASSERT_EQ(primeiro.status, 200) << primeiro.body;
    EXPECT_NE(headers_.find("Cache-Control: no-store"), std::string::npos) << headers_;
    const std::string a = tokenOf(primeiro), b = tokenOf(login(demo_.userEmail, demo_.userPassword));
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    EXPECT_NE(a, b);
    EXPECT_NE(a, demo_.token);
    for (const std::string& t : {a, b, demo_.token}) EXPECT_EQ(use(t), 200);

    // Releasing the user's records only (login 0) ends nothing; the logout ends the token it came with.
    const std::string sessao = std::to_string(demo_.userRef) + "/" + std::to_string(demo_.companyRef);
    EXPECT_EQ(ask("GET", "LiberarLogin/" + sessao + "/0/1/1/1.0/2", demo_.companyDatabase, a).status, 200);
    EXPECT_EQ(use(a), 200);
    EXPECT_EQ(ask("GET", "LiberarLogin/" + sessao + "/7/1/1/1.0/1", demo_.companyDatabase, a).status, 200);
    EXPECT_EQ(use(a), 401);
    EXPECT_EQ(use(b), 200);

    // A token in use lives on past its lifetime; one left unused ends with it, also across a restart.
    const auto vida = std::chrono::duration_cast<std::chrono::seconds>(server_->settings().tokenLifetime());
    const std::string parado = tokenOf(login(demo_.userEmail, demo_.userPassword));
    for (int i = 0; i < 3; ++i) {
        advance(vida - std::chrono::minutes(1));
        EXPECT_EQ(use(b), 200) << i;
        EXPECT_EQ(use(demo_.token), 200) << i;
        startServer();
    }
    EXPECT_EQ(use(parado), 401);
    EXPECT_EQ(use(b), 200);

    // A password changed by its own session ends the other tokens and keeps that session; one
    // changed by an administrator ends them all.
    const std::string c = tokenOf(login(demo_.userEmail, demo_.userPassword));
    const std::string corpo = nlohmann::json{{"referencia", userRef(demo_.userEmail)}, {"senha", "NovaSenha1"}}.dump();
    EXPECT_EQ(ask("POST", "Usuario", demo_.companyDatabase, c, "", corpo).status, 200);
    EXPECT_EQ(use(c), 200);
    EXPECT_EQ(use(b), 401);
    EXPECT_EQ(use(demo_.token), 401);
    const Credentials caixa = server_->addUser(demo_.companyRef, "caixa@demo.local", "Caixa");
    const std::string doCaixa = tokenOf(login(caixa.userEmail, caixa.userPassword));
    ASSERT_FALSE(doCaixa.empty());
    const std::string outro = nlohmann::json{{"referencia", userRef(caixa.userEmail)}, {"senha", "Trocada9"}}.dump();
    EXPECT_EQ(ask("POST", "Usuario", demo_.companyDatabase, c, "", outro).status, 200);
    EXPECT_EQ(use(doCaixa), 401);
    EXPECT_EQ(use(caixa.token), 401);
    EXPECT_EQ(login(caixa.userEmail, "Trocada9").status, 200);
}

TEST_F(VidaDoToken, AResetKeepsTheCurrentPasswordUntilTheNewOneIsUsedAndNobodyElseBlocksTheOwner)
{
    const std::string antes = tokenOf(login(demo_.userEmail, demo_.userPassword, "", "127.0.0.1"));
    ASSERT_FALSE(antes.empty());
    // Anyone with the service account asks for resets, more than the limit, from many addresses.
    for (int i = 0; i < 6; ++i) {
        const std::string de = "127.0.0." + std::to_string(20 + i);
        const Answer r = reset(demo_.userEmail, de.c_str());
        EXPECT_EQ(r.status, 200) << i << ": " << r.body;
    }
    const std::string nova = filedPassword(demo_.userEmail);
    ASSERT_FALSE(nova.empty());
    ASSERT_NE(nova, demo_.userPassword);
    // The owner's own request is answered as every other, and the current password and token still work.
    EXPECT_EQ(reset(demo_.userEmail).status, 200);
    EXPECT_EQ(filedPassword(demo_.userEmail), nova);   // past the limit nothing new is made
    EXPECT_EQ(login(demo_.userEmail, demo_.userPassword).status, 200);
    EXPECT_EQ(use(antes), 200);
    // The new password, once used, is the password: the old one and the earlier tokens end.
    const Answer com = login(demo_.userEmail, nova);
    ASSERT_EQ(com.status, 200) << com.body;
    EXPECT_EQ(use(tokenOf(com)), 200);
    EXPECT_EQ(use(antes), 401);
    EXPECT_EQ(login(demo_.userEmail, demo_.userPassword).status, 403);
    EXPECT_EQ(login(demo_.userEmail, nova).status, 200);

    // A new password not used in time is dropped; the current one goes on.
    const Credentials caixa = server_->addUser(demo_.companyRef, "caixa@demo.local", "Caixa");
    ASSERT_EQ(reset(caixa.userEmail).status, 200);
    const std::string tarde = filedPassword(caixa.userEmail);
    advance(std::chrono::duration_cast<std::chrono::seconds>(server_->settings().resetLifetime()) + std::chrono::seconds(1));
    EXPECT_EQ(login(caixa.userEmail, tarde).status, 403);
    EXPECT_EQ(login(caixa.userEmail, caixa.userPassword).status, 200);
}

TEST_F(VidaDoToken, GuessesOfOneLoginSlowDownOverEveryAddressAndNeverRefuseTheOwnersComputer)
{
    // The owner entered from this computer before: its device token is known.
    const Answer dono = login(demo_.userEmail, demo_.userPassword, "equipamento-do-dono");
    ASSERT_EQ(dono.status, 200) << dono.body;
    // A stranger guesses from forty addresses, a shared office address among them.
    struct Passo {
        int tentativas;             // wrong guesses made, each from the next address
        std::chrono::seconds espera;   // then the clock moves on by this much
        int statusDaProxima;        // the answer to the stranger's next guess
    } passos[] = {
        {5, std::chrono::seconds(0), 429},   // five free guesses; then the sixth waits 1 s
        {0, std::chrono::seconds(1), 403},   // after the wait one guess is checked...
        {0, std::chrono::seconds(1), 429},   // ...and the next waits twice as long
        {0, std::chrono::seconds(1), 403},
        {0, std::chrono::seconds(3), 429},   // 4 s now
        {0, std::chrono::seconds(1), 403},
    };
    int endereco = 0;
    auto de = [&] { return "127.0.1." + std::to_string(1 + endereco++ % 40); };
    for (const Passo& p : passos) {
        for (int i = 0; i < p.tentativas; ++i) EXPECT_EQ(login(demo_.userEmail, "chute" + std::to_string(i), "", de().c_str()).status, 403);
        advance(p.espera);
        const Answer r = login(demo_.userEmail, "chute-x", "", de().c_str());
        EXPECT_EQ(r.status, p.statusDaProxima) << r.body;
        if (r.status == 429) {
            EXPECT_NE(r.body.find("Aguarde"), std::string::npos) << r.body;
            EXPECT_NE(headers_.find("Retry-After:"), std::string::npos) << headers_;
        }
    }
    // While guesses are slowed, the owner's right password from the owner's computer enters at
    // once, also from the office's shared address.
    const Answer certo = login(demo_.userEmail, demo_.userPassword, "equipamento-do-dono", "127.0.1.1");
    EXPECT_EQ(certo.status, 200) << certo.body;
    // The waits grow to the window, then the failures are forgotten.
    for (int i = 0; i < 12; ++i) {
        advance(std::chrono::minutes(15));
        EXPECT_EQ(login(demo_.userEmail, "mais", "", de().c_str()).status, 403) << i;
    }
    EXPECT_EQ(login(demo_.userEmail, "outra", "", de().c_str()).status, 429);
    advance(std::chrono::minutes(15) + std::chrono::seconds(1));
    EXPECT_EQ(login(demo_.userEmail, demo_.userPassword, "", de().c_str()).status, 200);
}

TEST_F(VidaDoToken, NobodyDeletesOrDeactivatesItselfAndTheLastMasterUserStays)
{
    const Credentials adm2 = server_->addUser(demo_.companyRef, "gerente@demo.local", "Gerente");
    setMembers(adm2.userEmail, {{"administrador", true}});
    giveUsersForm(adm2.userEmail);
    const std::int64_t euRef = userRef(demo_.userEmail);
    const std::string eu = std::to_string(euRef);
    const std::string gerente = std::to_string(userRef(adm2.userEmail));
    struct Caso {
        const char* nome;
        const Credentials* quem;
        const char* metodo;
        std::string caminho;
        std::string corpo;
        int status;
        const char* texto;
    } casos[] = {
        {"excluir a si mesmo", &demo_, "DELETE", "usuario/" + eu, "", 400, "próprio usuário"},
        {"excluir a si mesmo, com empresa e usuário", &demo_, "DELETE", "Usuario/" + eu + "/1/" + eu, "", 400, "próprio usuário"},
        {"desativar a si mesmo", &demo_, "POST", "Usuario", nlohmann::json{{"referencia", euRef}, {"status", "Inativo"}}.dump(), 400, "próprio usuário"},
        {"tirar o último master", &adm2, "POST", "Usuario", nlohmann::json{{"referencia", euRef}, {"master", false}}.dump(), 400, "último usuário master"},
        {"desativar o último master", &adm2, "POST", "Usuario", nlohmann::json{{"referencia", euRef}, {"status", "Inativo"}}.dump(), 400, "último usuário master"},
        {"excluir o último master", &adm2, "DELETE", "usuario/" + eu, "", 400, "último usuário master"},
        {"mudar o próprio nome", &demo_, "POST", "Usuario", nlohmann::json{{"referencia", euRef}, {"nome", "Dono"}}.dump(), 200, "{id:"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const Answer a = ask(c.metodo, c.caminho, c.quem->companyDatabase, c.quem->token, "", c.corpo);
        EXPECT_EQ(a.status, c.status) << a.body;
        EXPECT_NE(a.body.find(c.texto), std::string::npos) << a.body;
        EXPECT_EQ(use(demo_.token), 200);   // the administrator still enters
    }
    // With another master user, the first may go; a deleted user's tokens end with it.
    setMembers(adm2.userEmail, {{"master", true}});
    const std::string doGerente = tokenOf(login(adm2.userEmail, adm2.userPassword));
    EXPECT_EQ(ask("DELETE", "usuario/" + eu, adm2.companyDatabase, adm2.token).status, 200);
    EXPECT_EQ(use(demo_.token), 401);
    EXPECT_EQ(ask("DELETE", "usuario/" + gerente, adm2.companyDatabase, doGerente).status, 400);
    EXPECT_EQ(use(doGerente), 200);
}

TEST_F(VidaDoToken, RefusalsSayWhatTheyAreOnce)
{
    // A 401 carries one challenge.
    const Answer semCredenciais = ask("GET", "produto/", demo_.companyDatabase, "token-errado");
    EXPECT_EQ(semCredenciais.status, 401);
    std::size_t desafios = 0;
    for (std::size_t at = headers_.find("WWW-Authenticate"); at != std::string::npos; at = headers_.find("WWW-Authenticate", at + 1))
        ++desafios;
    EXPECT_EQ(desafios, 1u) << headers_;
    // A method outside the contract is refused with a body that says which ones are.
    const Answer patch = ask("PATCH", "produto", demo_.companyDatabase, demo_.token, "", R"({"descricao":"x"})");
    EXPECT_EQ(patch.status, 405);
    EXPECT_NE(patch.body.find("GET, PUT, POST ou DELETE"), std::string::npos) << patch.body;
    EXPECT_NE(headers_.find("Allow: GET, PUT, POST, DELETE"), std::string::npos) << headers_;
    EXPECT_EQ(use(demo_.token), 200);
}

} // namespace

// Tokens are rows of the token store, not of the settings file: a login writes no settings, a
// restart keeps the live tokens (their lifetime too), and the tokens a settings file of an
// earlier version kept in sections of their own move to the store and go on working.
TEST_F(VidaDoToken, TokensLiveInTheTokenStoreAndOutlastARestart)
{
    const std::string antes = qv::readWholeFile(server_->settingsFile());
    std::vector<std::string> tokens;
    for (int i = 0; i < 30; ++i) tokens.push_back(tokenOf(login(demo_.userEmail, demo_.userPassword)));
    EXPECT_EQ(qv::readWholeFile(server_->settingsFile()), antes);   // the settings file is not written by logins
    EXPECT_EQ(antes.find("Token_"), std::string::npos);
    // An earlier version's settings file, with a token in a section of its own.
    qv::IniFile ini = qv::IniFile::load(server_->settingsFile());
    const std::string antigo = "TokenAntigoDeUmArquivoAnterior0123456789";
    ini.writeInteger("Token_0123456789abcdef", "Usuario", demo_.userRef);
    ini.writeString("Token_0123456789abcdef", "TokenSha256", qv::sha256Hex(antigo));
    ini.writeInteger("Token_0123456789abcdef", "UltimoUso",
                     std::chrono::duration_cast<std::chrono::seconds>((start_ + std::chrono::seconds(elapsed_.load())).time_since_epoch()).count());
    server_.reset();
    qv::server::writePrivateFile(dir_ / "ServidorLocal.ini", ini.toBytes());
    startServer();
    EXPECT_EQ(use(tokens.front()), 200);
    EXPECT_EQ(use(tokens.back()), 200);
    EXPECT_EQ(use(antigo), 200);
    EXPECT_EQ(qv::readWholeFile(server_->settingsFile()).find("Token_"), std::string::npos);   // moved, not copied
    // Their lifetime goes on counting across the restart: a day without use ends them all.
    advance(std::chrono::hours(24) + std::chrono::seconds(1));
    EXPECT_EQ(use(tokens.front()), 401);
    EXPECT_EQ(use(antigo), 401);
    EXPECT_EQ(use(demo_.token), 401);
    const std::string novo = tokenOf(login(demo_.userEmail, demo_.userPassword));
    EXPECT_EQ(use(novo), 200);
}

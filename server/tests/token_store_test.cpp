// The token store's file when something else has it: damaged (at start, and while the server
// serves) it is set aside, named in the log, and made again; held by another program, logins go on
// and are written once it is free, and the other requests never read it. The renewal of a token in
// use comes within its lifetime, however short.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "atomic_file.h"
#include "base64.h"
#include "ini_file.h"
#include "server.h"
#include "server_fixture.h"
#include "shell_routes.h"
#include "sqlite_db.h"
#include "token_store.h"

using namespace qv::server;
using namespace qv::server::testing;

namespace {

class ArquivoDeSessoes : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = std::filesystem::temp_directory_path() / ("srv_sessoes_" + std::to_string(::getpid()) + "_" +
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
        o.log = [this](const std::string& text) {
            std::lock_guard g(logMutex_);
            log_.push_back(text);
        };
        server_ = std::make_unique<Server>(o);
        registerShellRoutes(*server_);
        server_->start();
    }
    std::filesystem::path tokenFile() const { return dir_ / "ServidorLocal_tokens.db"; }
    std::string logText()
    {
        std::lock_guard g(logMutex_);
        std::string all;
        for (const std::string& l : log_) all += l + "\n";
        return all;
    }
    std::vector<std::filesystem::path> setAside() const
    {
        std::vector<std::filesystem::path> out;
        for (const auto& e : std::filesystem::directory_iterator(dir_))
            if (const std::string name = e.path().filename().string();
                name.rfind("ServidorLocal_tokens.db.", 0) == 0 && !name.ends_with("-wal") && !name.ends_with("-journal"))
                out.push_back(e.path());
        return out;
    }
    Answer ask(const std::string& path, const std::string& user, const std::string& password, const std::string& extra = "")
    {
        return exchange(server_->port(), "GET /api/Adm/" + path + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\nAuthorization: Basic " +
                                             qv::base64Encode(user + ":" + password) + "\r\n" + extra + "\r\n");
    }
    std::string login()
    {
        const Answer a = ask("Token/usuario=" + demo_.userEmail, svc_.user, svc_.password,
                             "X-Prova-Senha: " + qv::base64Encode(demo_.userPassword) + "\r\n");
        EXPECT_EQ(a.status, 200) << a.body;
        return a.status == 200 ? a.json().at(0).value("token", "") : "";
    }
    int use(const std::string& token) { return ask("produto/", demo_.companyDatabase, token).status; }
    static void damage(const std::filesystem::path& file)
    {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << std::string(8192, 'X');
    }

    std::filesystem::path dir_;
    const std::chrono::system_clock::time_point start_ = std::chrono::system_clock::now();
    std::atomic<std::int64_t> elapsed_{0};
    std::unique_ptr<Server> server_;
    Credentials demo_;
    ServiceAccount svc_;
    std::mutex logMutex_;
    std::vector<std::string> log_;
};

// A file that is no base at start: the server starts, the file is kept aside under a name the log
// gives, and the sessions begin empty (the old token ends, a login works and outlives a restart).
TEST_F(ArquivoDeSessoes, ADamagedFileAtStartIsSetAsideAndTheServerStartsEmpty)
{
    const std::string antes = login();
    ASSERT_EQ(use(antes), 200);
    server_.reset();
    damage(tokenFile());
    ASSERT_NO_THROW(startServer());
    const auto guardados = setAside();
    ASSERT_EQ(guardados.size(), 1u) << logText();
    EXPECT_EQ(qv::readWholeFile(guardados.front()), std::string(8192, 'X'));   // kept as it was
    EXPECT_NE(logText().find(guardados.front().string()), std::string::npos) << logText();
    EXPECT_NE(logText().find(tokenFile().string()), std::string::npos) << logText();
    EXPECT_EQ(use(antes), 401);
    const std::string depois = login();
    EXPECT_EQ(use(depois), 200);
    startServer();
    EXPECT_EQ(use(depois), 200);
    EXPECT_EQ(setAside().size(), 1u);
}

// Damaged while serving: the sessions in memory go on, the next write sets the file aside and
// writes them all into a new one, so that they outlive a restart too.
TEST_F(ArquivoDeSessoes, AFileDamagedWhileServingIsMadeAgainFromTheSessionsInUse)
{
    const std::string antes = login();
    damage(tokenFile());
    EXPECT_EQ(use(antes), 200);
    const std::string depois = login();
    EXPECT_EQ(use(depois), 200);
    EXPECT_EQ(use(antes), 200);
    EXPECT_EQ(setAside().size(), 1u) << logText();
    EXPECT_EQ(server_->settings().tokens().unsaved(), 0u) << logText();
    startServer();
    EXPECT_EQ(use(antes), 200);
    EXPECT_EQ(use(depois), 200);
    EXPECT_EQ(use(demo_.token), 200);
    // Removed while serving: made again the same way.
    std::filesystem::remove(tokenFile());
    const std::string semArquivo = login();
    EXPECT_TRUE(std::filesystem::exists(tokenFile()));
    EXPECT_NE(logText().find("não existe mais"), std::string::npos) << logText();
    startServer();
    for (const std::string& t : {antes, depois, semArquivo}) EXPECT_EQ(use(t), 200);
}

// Another program holds the file, writing (its readers still read it) or wholly (nobody else reads
// it): at start the server sets a file it cannot open aside; while serving, requests with a token
// go on, a login is answered and its token kept in memory, and everything is written once the file
// is free.
TEST_F(ArquivoDeSessoes, AFileHeldByAnotherProgramHoldsNoRequestButTheLogin)
{
    ASSERT_FALSE(login().empty());
    {
        // Held wholly at start.
        server_.reset();
        qv::SqliteDatabase outro(tokenFile());
        outro.execute("PRAGMA locking_mode = EXCLUSIVE");
        outro.execute("BEGIN EXCLUSIVE");
        outro.execute("DELETE FROM tokens WHERE 0");
        ASSERT_NO_THROW(startServer());
        EXPECT_EQ(setAside().size(), 1u) << logText();
        outro.execute("COMMIT");
    }
    demo_ = server_->demoCredentials();
    const std::string inicio = login();
    ASSERT_EQ(use(inicio), 200);
    // Held for writing while serving.
    qv::SqliteDatabase outro(tokenFile());
    outro.execute("BEGIN IMMEDIATE");
    elapsed_ += 120;   // the use now renews the token in the file, which waits
    EXPECT_EQ(use(inicio), 200);
    const std::string durante = login();
    EXPECT_EQ(use(durante), 200);
    EXPECT_GT(server_->settings().tokens().unsaved(), 0u);
    EXPECT_NE(logText().find("ocupado por outro programa"), std::string::npos) << logText();
    outro.execute("COMMIT");
    // Free again: the next write takes what waited with it.
    const std::string livre = login();
    EXPECT_EQ(server_->settings().tokens().unsaved(), 0u) << logText();
    startServer();
    for (const std::string& t : {inicio, durante, livre}) EXPECT_EQ(use(t), 200);
}

// An ended session stays ended whatever becomes of the server. With another program holding the
// token file, a logout and a password change are refused, saying why (the sessions go on, also
// after a crash); with the file free they are answered once the end is in the file, so that a
// crash while another program holds it again brings no ended token back.
TEST_F(ArquivoDeSessoes, AnEndedSessionStaysEndedAfterACrashWhileAnotherProgramHoldsTheFile)
{
    const std::string a = login(), b = login();
    ASSERT_EQ(use(a), 200);
    ASSERT_EQ(use(b), 200);
    const std::string company = std::to_string(demo_.companyRef), user = std::to_string(demo_.userRef);
    auto logout = [&](const std::string& token) {
        return ask("LiberarLogin/" + user + "/" + company + "/7/1/terminal/1.0/1", demo_.companyDatabase, token);
    };
    // The user's own session b sets a new password: the user's other sessions end.
    auto newPassword = [&](const std::string& token, const std::string& password) {
        const std::string body = nlohmann::json{{"referencia", demo_.userRef}, {"senha", password}}.dump();
        return exchange(server_->port(), "POST /api/Adm/Usuario HTTP/1.1\r\nHost: x\r\nConnection: close\r\nAuthorization: Basic " +
                                             qv::base64Encode(demo_.companyDatabase + ":" + token) +
                                             "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
                                             "\r\n\r\n" + body);
    };
    // The server ends without a word while another program holds the file, and starts again once
    // it is free.
    auto crash = [&](qv::SqliteDatabase& other) {
        server_.reset();
        other.execute("COMMIT");
        startServer();
    };
    {
        qv::SqliteDatabase other(tokenFile());
        other.execute("BEGIN IMMEDIATE");
        for (const Answer& refused : {logout(a), newPassword(b, "outra-senha-1")}) {
            EXPECT_EQ(refused.status, 503) << refused.body;
            EXPECT_NE(refused.body.find("ocupado por outro programa"), std::string::npos) << refused.body;
        }
        EXPECT_EQ(use(a), 200);
        EXPECT_EQ(use(b), 200);
        crash(other);
    }
    EXPECT_EQ(use(a), 200);
    EXPECT_EQ(use(b), 200);
    ASSERT_FALSE(login().empty()) << "the refused change left the password as it was";

    // The file free: the logout of a and a new password set by b are answered, and then neither
    // a crash nor the file held again brings a back.
    const std::string c = login();
    EXPECT_EQ(logout(a).text(), "\"OK\"");
    Answer changed = newPassword(b, "outra-senha-2");
    EXPECT_EQ(changed.status, 200) << changed.body;
    {
        qv::SqliteDatabase other(tokenFile());
        other.execute("BEGIN IMMEDIATE");
        crash(other);
    }
    EXPECT_EQ(use(a), 401);
    EXPECT_EQ(use(c), 401);
    EXPECT_EQ(use(b), 200);
}

// A token used more often than its lifetime is never ended by it, however short the lifetime (one
// minute, used every 20 seconds), and the file follows within the lifetime so that a restart
// keeps it.
TEST_F(ArquivoDeSessoes, ATokenUsedWithinItsLifetimeLivesOnAcrossRestarts)
{
    server_.reset();
    qv::IniFile ini = qv::IniFile::load(dir_ / "ServidorLocal.ini");
    ini.writeInteger("Servidor", "ValidadeTokenMinutos", 1);
    qv::server::writePrivateFile(dir_ / "ServidorLocal.ini", ini.toBytes());
    startServer();
    const std::string token = login();
    for (int i = 0; i < 9; ++i) {
        elapsed_ += 20;
        ASSERT_EQ(use(token), 200) << "após " << (i + 1) * 20 << " s";
        if (i % 3 == 2) startServer();
    }
    elapsed_ += 60;
    EXPECT_EQ(use(token), 401);
}

} // namespace

// Tokens added by many threads at once, each while others may be writing the file: once every
// add has returned, each token is in the file (a store opened on it again finds them all) and
// none is left only in memory.
TEST(SessoesSimultaneas, TokensAddedAtOnceAreAllInTheFileOnceTheAddsReturn)
{
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("srv_sessoes_simultaneas_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / "tokens.db";
    constexpr int kThreads = 24;
    constexpr int kEach = 20;
    {
        TokenStore store(file);
        std::vector<std::thread> ts;
        for (int t = 0; t < kThreads; ++t)
            ts.emplace_back([&, t] {
                for (int k = 0; k < kEach; ++k)
                    store.add("t" + std::to_string(t) + "-" + std::to_string(k), t + 1, 1000 + k);
            });
        for (auto& t : ts) t.join();
        EXPECT_EQ(store.count(), static_cast<std::size_t>(kThreads * kEach));
        EXPECT_EQ(store.unsaved(), 0u);
    }
    TokenStore again(file);
    EXPECT_EQ(again.count(), static_cast<std::size_t>(kThreads * kEach));
    const auto lease = again.find("t7-19");
    ASSERT_TRUE(lease.has_value());
    EXPECT_EQ(lease->user, 8);
    EXPECT_EQ(lease->lastUse, 1019);
    std::filesystem::remove_all(dir);
}

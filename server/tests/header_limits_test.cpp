// Requests whose head never ends, or that come too slowly, against a server whose connection
// clock the test drives: the head is refused by its size before a worker holds it, the request is
// cut at its deadline whatever the caller keeps sending, and a large body sent steadily is taken.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "base64.h"
#include "http_intake.h"
#include "limite_espera.h"
#include "server.h"
#include "server_fixture.h"

using namespace qv::server;
using namespace qv::server::testing;

namespace {

class CabecalhoSemFim : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = std::filesystem::temp_directory_path() / ("srv_cabecalho_" + std::to_string(::getpid()) + "_" +
                                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        ServerOptions o;
        o.dataDir = dir_;
        o.port = 0;
        o.workerThreads = 4;
        o.requestDeadline = std::chrono::seconds(10);
        // The guard looks only when the test asks (checkConnectionsNow), on the test's clock.
        o.connectionCheckPeriod = std::chrono::hours(1);
        o.bodyBytesPerSecond = 64 * 1024;
        o.connectionClock = [this] { return start_ + std::chrono::milliseconds(elapsedMs_.load()); };
        server_ = std::make_unique<Server>(o);
        server_->start();
        demo_ = server_->demoCredentials();
    }
    void TearDown() override
    {
        server_.reset();
        std::filesystem::remove_all(dir_);
    }

    void advance(std::chrono::milliseconds d) { elapsedMs_ += d.count(); }

    // A connection whose reads and writes give up only after the hung-test limit, once the server
    // has taken it.
    int connect()
    {
        const std::uint64_t before = server_->acceptedConnections();
        const int s = connectLoopback(server_->port());
        EXPECT_GE(s, 0);
        const auto limit = std::chrono::steady_clock::now() + qv::teste::kLimiteEspera;
        while (server_->acceptedConnections() == before && std::chrono::steady_clock::now() < limit)
            std::this_thread::yield();
        timeval t{std::chrono::seconds(qv::teste::kLimiteEspera).count(), 0};
        ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &t, sizeof t);
        ::setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, &t, sizeof t);
        return s;
    }
    // False when the server no longer takes what is sent.
    static bool sendAll(int s, const std::string& bytes)
    {
        std::size_t at = 0;
        while (at < bytes.size()) {
            const ssize_t n = ::send(s, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
            if (n <= 0) return false;
            at += static_cast<std::size_t>(n);
        }
        return true;
    }
    // Everything the server sends until it closes; `closed` tells a close from a reset or a time-out.
    static std::string readToEnd(int s, bool& closed)
    {
        std::string got;
        char buf[4096];
        for (;;) {
            const ssize_t n = ::recv(s, buf, sizeof buf, 0);
            if (n > 0) {
                got.append(buf, static_cast<std::size_t>(n));
                continue;
            }
            closed = n == 0 || errno == ECONNRESET;
            return got;
        }
    }
    // Whether the connection is still open with nothing to read (it was not cut).
    static bool stillOpen(int s)
    {
        char c;
        const ssize_t n = ::recv(s, &c, 1, MSG_DONTWAIT);
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
    std::string basic() const { return "Basic " + qv::base64Encode(demo_.companyDatabase + ":" + demo_.token); }

    std::filesystem::path dir_;
    const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::atomic<std::int64_t> elapsedMs_{0};
    std::unique_ptr<Server> server_;
    Credentials demo_;
};

TEST_F(CabecalhoSemFim, AHeadPastTheLimitIsRefusedByTheIntakeAndOthersAreServed)
{
    struct Caso {
        const char* nome;
        std::string inicio;   // what starts the request; then pieces of 64 KiB without an end
        char enchimento;
        const char* status;
    } casos[] = {
        {"cabeçalho sem fim", "GET /api/Adm/x HTTP/1.1\r\nHost: x\r\nX-Big: ", 'a', "HTTP/1.1 431"},
        {"linha de pedido sem fim", "GET /api/Adm/", 'b', "HTTP/1.1 414"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Several at once, more than the workers, each sending four times the limit.
        std::vector<int> ataques;
        for (int i = 0; i < 6; ++i) {
            const int s = connect();
            ASSERT_TRUE(sendAll(s, c.inicio));
            ataques.push_back(s);
        }
        const std::string pedaco(64 * 1024, c.enchimento);
        for (int vez = 0; vez < 4; ++vez)
            for (int s : ataques) {
                sendAll(s, pedaco);   // refused already: the rest is dropped, or the connection is gone
                advance(std::chrono::milliseconds(250));
            }
        // Each one is answered with the refusal, which says what to do, and then closed.
        for (int s : ataques) {
            ::shutdown(s, SHUT_WR);
            bool fechada = false;
            const std::string resposta = readToEnd(s, fechada);
            EXPECT_EQ(resposta.rfind(c.status, 0), 0u) << resposta.substr(0, 200);
            EXPECT_NE(resposta.find("65536 bytes"), std::string::npos) << resposta.substr(0, 400);
            EXPECT_TRUE(fechada);
            ::close(s);
        }
        // A normal caller is served meanwhile (no worker is held by what was refused).
        httplib::Client cli(server_->host(), server_->port());
        cli.set_read_timeout(qv::teste::kLimiteEspera);
        cli.set_basic_auth(demo_.companyDatabase, demo_.token);
        auto r = cli.Get("/api/Adm/getDateServer");
        ASSERT_TRUE(r);
        EXPECT_NE(r->status, 431);
    }
    // A head just under the limit is still a request (each header line within the 8 KiB a line may take).
    const int s = connect();
    std::string pedido = "GET /api/Adm/getDateServer HTTP/1.1\r\nHost: x\r\nAuthorization: " + basic() + "\r\nConnection: close\r\n";
    for (int i = 0; i < 7; ++i) pedido += "X-Pad" + std::to_string(i) + ": " + std::string(8000, 'c') + "\r\n";
    pedido += "\r\n";
    ASSERT_LT(pedido.size(), kMaxHeadBytes);
    ASSERT_TRUE(sendAll(s, pedido));
    bool fechada = false;
    const std::string resposta = readToEnd(s, fechada);
    EXPECT_EQ(resposta.rfind("HTTP/1.1 ", 0), 0u);
    EXPECT_EQ(resposta.find("431"), std::string::npos) << resposta.substr(0, 200);
    ::close(s);
}

TEST_F(CabecalhoSemFim, ARequestIsCutAtItsDeadlineWhateverItKeepsSending)
{
    struct Caso {
        const char* nome;
        std::string inicio;
        std::string pedaco;   // sent every second, never finishing the request
    } casos[] = {
        {"cabeçalho gotejado", "GET /api/Adm/x HTTP/1.1\r\nHost: x\r\nX-Big: ", std::string(100, 'a')},
        {"linha de pedido gotejada", "GET /api/Adm/", std::string(100, 'b')},
        {"cabeçalhos sem a linha em branco", "GET /api/Adm/x HTTP/1.1\r\n", "X-Um: 1\r\n"},
    };
    std::uint64_t cortadas = server_->cutConnections();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const int s = connect();
        ASSERT_TRUE(sendAll(s, c.inicio));
        server_->checkConnectionsNow();   // the guard meets the connection now
        for (int segundo = 1; segundo < 10; ++segundo) {
            advance(std::chrono::seconds(1));
            ASSERT_TRUE(sendAll(s, c.pedaco));
            server_->checkConnectionsNow();
            ASSERT_TRUE(stillOpen(s)) << "cortada antes do prazo, aos " << segundo << " s";
        }
        EXPECT_EQ(server_->cutConnections(), cortadas);
        advance(std::chrono::milliseconds(1001));
        sendAll(s, c.pedaco);
        server_->checkConnectionsNow();
        EXPECT_EQ(server_->cutConnections(), cortadas + 1);
        bool fechada = false;
        const std::string resposta = readToEnd(s, fechada);
        EXPECT_TRUE(fechada);
        EXPECT_EQ(resposta, "");   // cut, not answered
        ::close(s);
        cortadas = server_->cutConnections();
    }
}

TEST_F(CabecalhoSemFim, ALargeBodySentSteadilyIsTakenAndOneTrickledIsCut)
{
    struct Caso {
        const char* nome;
        std::size_t corpo;              // the announced body
        std::size_t pedaco;             // sent per step
        std::chrono::milliseconds passo;
        bool aceito;
    } casos[] = {
        // 4 MiB at 128 KiB/s, 32 s in all: beyond the 10 s deadline, within its share for the body.
        {"constante", std::size_t(4) << 20, 64 * 1024, std::chrono::milliseconds(500), true},
        // 1 MiB at 16 KiB/s: 64 s, past the deadline and the 16 s its size allows.
        {"gotejado", std::size_t(1) << 20, 16 * 1024, std::chrono::milliseconds(1000), false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const std::string prefixo = "{\"descricao\":\"Grande\",\"observacao\":\"";
        const std::string sufixo = "\"}";
        const std::string corpo = prefixo + std::string(c.corpo - prefixo.size() - sufixo.size(), 'x') + sufixo;
        const int s = connect();
        const std::uint64_t lidos = server_->headersRead();
        ASSERT_TRUE(sendAll(s, "PUT /api/Adm/produto HTTP/1.1\r\nHost: x\r\nAuthorization: " + basic() +
                                   "\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: " +
                                   std::to_string(corpo.size()) + "\r\n\r\n"));
        // The body's time counts from when a worker has read the headers.
        const auto limite = std::chrono::steady_clock::now() + qv::teste::kLimiteEspera;
        while (server_->headersRead() == lidos && std::chrono::steady_clock::now() < limite) std::this_thread::yield();
        server_->checkConnectionsNow();
        bool cortada = false;
        for (std::size_t at = 0; at < corpo.size(); at += c.pedaco) {
            advance(c.passo);
            if (!sendAll(s, corpo.substr(at, c.pedaco))) {
                cortada = true;
                break;
            }
            server_->checkConnectionsNow();
        }
        ::shutdown(s, SHUT_WR);
        bool fechada = false;
        const std::string resposta = readToEnd(s, fechada);
        if (c.aceito) {
            EXPECT_FALSE(cortada);
            EXPECT_EQ(resposta.rfind("HTTP/1.1 200", 0), 0u) << resposta.substr(0, 300);
        } else {
            EXPECT_TRUE(cortada || resposta.rfind("HTTP/1.1 200", 0) != 0) << resposta.substr(0, 300);
            EXPECT_GE(server_->cutConnections(), 1u);
        }
        ::close(s);
    }
}

} // namespace

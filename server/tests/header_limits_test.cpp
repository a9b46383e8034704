// Requests whose head never ends, or that come too slowly, against a server whose connection
// clock the test drives: the head is refused by its size before a worker holds it, the request is
// cut at its deadline whatever the caller keeps sending, and a large body sent steadily is taken.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "base64.h"
#include "http_intake.h"
#include "limite_espera.h"
#include "server.h"
#include "server_fixture.h"
#include "text.h"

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
        adjust(o);
        server_ = std::make_unique<Server>(o);
        server_->addRoute("PUT", "RotaDemorada", Callers::anyUser(), [this](RequestContext&) {
            rotaEntrou_ = true;
            std::unique_lock l(soltar_);
            solto_.wait(l, [&] { return liberada_; });
            return Reply::text("OK");
        });
        prepare(*server_);
        server_->start();
        demo_ = server_->demoCredentials();
    }
    void TearDown() override
    {
        server_.reset();
        std::filesystem::remove_all(dir_);
    }

    // What a test changes of the options, and of the server before it starts.
    virtual void adjust(ServerOptions&) {}
    virtual void prepare(Server&) {}

    void advance(std::chrono::milliseconds d) { elapsedMs_ += d.count(); }

    // A connection whose reads and writes give up only after the hung-test limit, once the server
    // has taken it.
    int connect(const char* from = nullptr)
    {
        const std::uint64_t before = server_->acceptedConnections();
        const int s = connectLoopback(server_->port(), from);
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
    // Until the server has received `bytes` request bytes in all, or the guard has cut a connection
    // since the last call.
    void waitReceived(std::uint64_t bytes)
    {
        const auto limit = std::chrono::steady_clock::now() + qv::teste::kLimiteEspera;
        while (server_->requestBytesReceived() < bytes && server_->cutConnections() == cutSeen_ &&
               std::chrono::steady_clock::now() < limit)
            std::this_thread::yield();
        cutSeen_ = server_->cutConnections();
    }
    // One answer on a kept connection: its head and the body its Content-Length announces.
    static std::string readAnswer(int s)
    {
        std::string got;
        char c;
        while (got.find("\r\n\r\n") == std::string::npos && ::recv(s, &c, 1, 0) == 1) got += c;
        const std::size_t at = qv::toLowerAscii(got).find("content-length:");
        std::size_t length = at == std::string::npos ? 0 : std::stoul(got.substr(at + 15));
        std::string body(length, '\0');
        std::size_t in = 0;
        while (in < length) {
            const ssize_t n = ::recv(s, body.data() + in, length - in, 0);
            if (n <= 0) break;
            in += static_cast<std::size_t>(n);
        }
        return got + body.substr(0, in);
    }
    static std::string basicOf(const Credentials& c) { return "Basic " + qv::base64Encode(c.companyDatabase + ":" + c.token); }
    std::string basic() const { return "Basic " + qv::base64Encode(demo_.companyDatabase + ":" + demo_.token); }
    // A connection with a request begun: its first line sent, and received by the server.
    int comecada(const char* from = nullptr)
    {
        static const std::string comeco = "GET /api/Adm/produto/ HTTP/1.1\r\n";
        const int s = connect(from);
        const std::uint64_t before = server_->requestBytesReceived();
        EXPECT_TRUE(sendAll(s, comeco));
        waitReceived(before + comeco.size());
        return s;
    }
    // The rest of comecada's request.
    std::string resto() const { return "Host: x\r\nAuthorization: " + basic() + "\r\n\r\n"; }

    std::filesystem::path dir_;
    const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::atomic<std::int64_t> elapsedMs_{0};
    std::uint64_t cutSeen_ = 0;
    // A route that runs until the test lets it go (ARequestTheServerHoldsIsNeverCut).
    std::mutex soltar_;
    std::condition_variable solto_;
    bool liberada_ = false;
    std::atomic<bool> rotaEntrou_{false};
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
        // The request's clock starts when the server has its first byte; the guard judges what
        // has come, not what is on its way.
        std::uint64_t recebidos = server_->requestBytesReceived() + c.inicio.size();
        cutSeen_ = cortadas;
        ASSERT_TRUE(sendAll(s, c.inicio));
        waitReceived(recebidos);
        server_->checkConnectionsNow();
        for (int segundo = 1; segundo < 10; ++segundo) {
            advance(std::chrono::seconds(1));
            ASSERT_TRUE(sendAll(s, c.pedaco));
            waitReceived(recebidos += c.pedaco.size());
            server_->checkConnectionsNow();
            ASSERT_TRUE(stillOpen(s)) << "cortada antes do prazo, aos " << segundo << " s";
        }
        EXPECT_EQ(server_->cutConnections(), cortadas);
        advance(std::chrono::milliseconds(1001));
        sendAll(s, c.pedaco);
        waitReceived(recebidos += c.pedaco.size());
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

// A body is held to the least rate (64 KiB/s) over its whole length once the deadline (10 s, from
// the request's first byte) has passed: what has come must keep up with that rate for the time
// beyond it. Whatever size it announces, a body trickled is cut soon after the deadline; one sent
// steadily is taken however long it takes, and so is one that starts late on a kept connection.
TEST_F(CabecalhoSemFim, ALargeBodyIsHeldToTheLeastRateOverItsWholeLength)
{
    struct Caso {
        const char* nome;
        std::size_t corpo;              // the announced body
        std::size_t pedaco;             // sent per step
        std::chrono::milliseconds passo;
        std::chrono::seconds ociosa;    // the connection's idle time after an earlier answer
        int cortadaNoPasso;             // the step after which the guard cuts it; 0: taken
    } casos[] = {
        // 4 MiB at 128 KiB/s, 32 s in all: far beyond the deadline, always ahead of the least rate.
        {"constante", std::size_t(4) << 20, 64 * 1024, std::chrono::milliseconds(500), std::chrono::seconds(0), 0},
        // 1 MiB at 16 KiB/s: at 14 s 224 KiB have come, less than the 256 KiB owed for 4 s at 64 KiB/s
        // (at 13 s, 208 KiB against 192 KiB).
        {"gotejado", std::size_t(1) << 20, 16 * 1024, std::chrono::milliseconds(1000), std::chrono::seconds(0), 14},
        // Valid credentials announcing 16,000,000 bytes and sending 100 a second: at 11 s some 1,100
        // bytes against 64 KiB owed (the announced size earned it some 254 s before).
        {"credenciais válidas, 100 bytes por segundo", 16000000, 100, std::chrono::milliseconds(1000),
         std::chrono::seconds(0), 11},
        // 1 MiB at 64 KiB/s begun 9 s after the connection's last answer: the request's own clock
        // starts with its first byte (counted from that answer, it was cut at about 10 s).
        {"tarde numa conexão mantida", std::size_t(1) << 20, 64 * 1024, std::chrono::milliseconds(1000),
         std::chrono::seconds(9), 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const std::string prefixo = "{\"descricao\":\"Grande\",\"observacao\":\"";
        const std::string sufixo = "\"}";
        const std::string corpo = prefixo + std::string(c.corpo - prefixo.size() - sufixo.size(), 'x') + sufixo;
        const int s = connect();
        if (c.ociosa.count() > 0) {
            ASSERT_TRUE(sendAll(s, "GET /api/Adm/produto/ HTTP/1.1\r\nHost: x\r\nAuthorization: " + basic() + "\r\n\r\n"));
            const std::string primeira = readAnswer(s);
            ASSERT_EQ(primeira.rfind("HTTP/1.1 200", 0), 0u) << primeira;
            server_->checkConnectionsNow();
            advance(c.ociosa);
            server_->checkConnectionsNow();
            ASSERT_TRUE(stillOpen(s));
        }
        const std::uint64_t lidos = server_->headersRead();
        const std::uint64_t cortadas = server_->cutConnections();
        cutSeen_ = cortadas;
        const std::string cabeca = "PUT /api/Adm/produto HTTP/1.1\r\nHost: x\r\nAuthorization: " + basic() +
                                   "\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: " +
                                   std::to_string(corpo.size()) + "\r\n\r\n";
        std::uint64_t esperados = server_->requestBytesReceived() + cabeca.size();
        ASSERT_TRUE(sendAll(s, cabeca));
        // A worker takes the request on its headers and reads the body as it comes.
        const auto limite = std::chrono::steady_clock::now() + qv::teste::kLimiteEspera;
        while (server_->headersRead() == lidos && std::chrono::steady_clock::now() < limite) std::this_thread::yield();
        waitReceived(esperados);
        server_->checkConnectionsNow();
        int passoDoCorte = 0;
        int passo = 0;
        for (std::size_t at = 0; at < corpo.size() && passoDoCorte == 0; at += c.pedaco) {
            advance(c.passo);
            ++passo;
            const std::string pedaco = corpo.substr(at, c.pedaco);
            if (!sendAll(s, pedaco)) break;
            // The guard judges what the server has received, not what is still on its way (once
            // cut, nothing more comes).
            esperados += pedaco.size();
            waitReceived(esperados);
            server_->checkConnectionsNow();
            if (server_->cutConnections() > cortadas) passoDoCorte = passo;
        }
        EXPECT_EQ(passoDoCorte, c.cortadaNoPasso);
        ::shutdown(s, SHUT_WR);
        bool fechada = false;
        const std::string resposta = readToEnd(s, fechada);
        if (c.cortadaNoPasso == 0)
            EXPECT_EQ(resposta.rfind("HTTP/1.1 200", 0), 0u) << resposta.substr(0, 300);
        else
            EXPECT_EQ(resposta, "");   // cut, not answered
        ::close(s);
    }
}

// While the server holds a request (its route runs, or it waits for the store that a long save
// holds) the guard never cuts it, however long that takes: the caller's answer comes, and a save is
// never stored without its answer.
TEST_F(CabecalhoSemFim, ARequestTheServerHoldsIsNeverCut)
{
    struct Caso {
        const char* nome;
        std::string rota;
        std::string corpo;
        bool travaArmazenamento;   // a long save holds the store; otherwise the route itself waits
    } casos[] = {
        {"rota demorada", "RotaDemorada", "{}", false},
        {"armazenamento ocupado por outra gravação", "produto", "{\"descricao\":\"Guardado1\"}", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        std::thread gravacaoLonga;
        std::atomic<bool> armazenamentoPreso{false};
        if (c.travaArmazenamento)
            gravacaoLonga = std::thread([&] {
                server_->records().batch([&] {
                    armazenamentoPreso = true;
                    std::unique_lock l(soltar_);
                    solto_.wait(l, [&] { return liberada_; });
                });
            });
        const auto limite = std::chrono::steady_clock::now() + qv::teste::kLimiteEspera;
        while (c.travaArmazenamento && !armazenamentoPreso && std::chrono::steady_clock::now() < limite) std::this_thread::yield();
        const int s = connect();
        ASSERT_TRUE(sendAll(s, "PUT /api/Adm/" + c.rota + " HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\nContent-Length: " +
                                   std::to_string(c.corpo.size()) + "\r\nAuthorization: " + basic() + "\r\n\r\n" + c.corpo));
        // The request is in the server's hands: its checks wait for the store, or its route runs.
        while (server_->heldRequests() == 0 && std::chrono::steady_clock::now() < limite) std::this_thread::yield();
        while (!c.travaArmazenamento && !rotaEntrou_ && std::chrono::steady_clock::now() < limite) std::this_thread::yield();
        ASSERT_EQ(server_->heldRequests(), 1u);
        const std::uint64_t cortadas = server_->cutConnections();
        for (int vez = 0; vez < 6; ++vez) {
            advance(std::chrono::seconds(10));
            server_->checkConnectionsNow();
        }
        EXPECT_EQ(server_->cutConnections(), cortadas);
        EXPECT_TRUE(stillOpen(s));
        {
            std::lock_guard l(soltar_);
            liberada_ = true;
        }
        solto_.notify_all();
        if (gravacaoLonga.joinable()) gravacaoLonga.join();
        const std::string resposta = readAnswer(s);
        EXPECT_EQ(resposta.rfind("HTTP/1.1 200", 0), 0u) << resposta.substr(0, 300);
        ::close(s);
        {
            std::lock_guard l(soltar_);
            liberada_ = false;
        }
        rotaEntrou_ = false;
    }
    // The save that waited for the store was kept once, and answered.
    httplib::Client cli(server_->host(), server_->port());
    cli.set_read_timeout(qv::teste::kLimiteEspera);
    cli.set_basic_auth(demo_.companyDatabase, demo_.token);
    auto lista = cli.Get("/api/Adm/produto/descricao=Guardado1&");
    ASSERT_TRUE(lista);
    EXPECT_EQ(nlohmann::json::parse(lista->body).size(), 1u) << lista->body;
}

// The route and the right are checked on the headers: a caller that may not call the route has its
// refusal before it sends any of the body, which is never read.
TEST_F(CabecalhoSemFim, ARefusalOnTheHeadersComesBeforeTheBody)
{
    const Credentials balconista = server_->addUser(demo_.companyRef, "balcao@x");   // no rights
    const ServiceAccount servico = server_->serviceAccount();
    struct Caso {
        const char* nome;
        std::string metodoERota;
        std::string autorizacao;
        const char* status;
        const char* trecho;   // what the refusal says
    } casos[] = {
        {"balconista sem direito de incluir nem alterar produtos", "PUT /api/Adm/produto", basicOf(balconista), "HTTP/1.1 403",
         "Produto"},
        {"balconista sem direito de alterar", "POST /api/Adm/produto", basicOf(balconista), "HTTP/1.1 403", "altera"},
        {"conta de serviço numa rota da empresa", "PUT /api/Adm/produto",
         "Basic " + qv::base64Encode(servico.user + ":" + servico.password), "HTTP/1.1 403", "credenciais de uma empresa"},
        {"tabela que só o servidor grava", "PUT /api/Adm/Log", basic(), "HTTP/1.1 403", "somente pelo servidor"},
        {"sem credenciais", "PUT /api/Adm/produto", "Basic " + qv::base64Encode("x:y"), "HTTP/1.1 401", "Credenciais"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const int s = connect();
        ASSERT_TRUE(sendAll(s, c.metodoERota + " HTTP/1.1\r\nHost: x\r\nAuthorization: " + c.autorizacao +
                                   "\r\nContent-Type: application/json\r\nContent-Length: 8000000\r\n\r\n{\"descr"));
        const std::string resposta = readAnswer(s);
        EXPECT_EQ(resposta.rfind(c.status, 0), 0u) << resposta.substr(0, 300);
        EXPECT_NE(resposta.find(c.trecho), std::string::npos) << resposta;
        EXPECT_NE(qv::toLowerAscii(resposta).find("connection: close"), std::string::npos) << resposta;
        ::close(s);
        // The refused request's worker gives its place back once the answer is out, which the
        // caller may read first: the next case, often the same caller, waits for it.
        const auto limite = std::chrono::steady_clock::now() + qv::teste::kLimiteEspera;
        while (server_->bodyReaders() != 0 && std::chrono::steady_clock::now() < limite) std::this_thread::yield();
        ASSERT_EQ(server_->bodyReaders(), 0u);
    }
}

// One user's bodies hold no more than its share of the workers, and one company's users together no
// more than the company's (here 4 workers: one per user, two per company): the same user in another
// spelling of its header or of its login, or with another of its tokens, is the same caller; other
// users and companies are still taken.
TEST_F(CabecalhoSemFim, OneUsersAndOneCompanysBodiesHoldNoMoreThanTheirShareOfTheWorkers)
{
    const Credentials outra = server_->addCompany("Outra", "o@x");
    const Credentials colega = server_->addUser(demo_.companyRef, "colega@demo.local", "Colega");
    const Credentials terceiro = server_->addUser(demo_.companyRef, "terceiro@demo.local", "Terceiro");
    auto cabeca = [](const std::string& autorizacao, const char* rota = "produto") {
        return std::string("PUT /api/Adm/") + rota + " HTTP/1.1\r\nHost: x\r\nAuthorization: " + autorizacao +
               "\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: 1000000\r\n\r\n";
    };
    const auto limite = std::chrono::steady_clock::now() + qv::teste::kLimiteEspera;
    // A body is taken: a worker reads its headers and waits for the rest.
    auto tomado = [&](const std::string& autorizacao, const char* rota) {
        const std::uint64_t lidos = server_->headersRead();
        const int s = connect();
        EXPECT_TRUE(sendAll(s, cabeca(autorizacao, rota)));
        while (server_->headersRead() == lidos && std::chrono::steady_clock::now() < limite) std::this_thread::yield();
        EXPECT_EQ(server_->headersRead(), lidos + 1);
        return s;
    };
    const int primeira = tomado(basic(), "produto");
    // The same user again: its header in another spelling, its login (the e-mail) in capitals,
    // another token from a new login. Answered at once, no worker.
    std::string emailMaiusculo = demo_.userEmail;
    for (char& ch : emailMaiusculo) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    const std::string outroToken = server_->settings().issueToken(demo_.userRef);
    ASSERT_FALSE(outroToken.empty());
    struct Recusa {
        std::string autorizacao;
        const char* texto;
    } recusas[] = {
        {basic(), "mesmo usuário"},
        {"basic   " + basic().substr(6), "mesmo usuário"},
        {"Basic " + qv::base64Encode(emailMaiusculo + ":" + demo_.token), "mesmo usuário"},
        {"Basic " + qv::base64Encode(demo_.companyDatabase + ":" + outroToken), "mesmo usuário"},
    };
    const std::uint64_t lidos = server_->headersRead();
    auto recusado = [&](const std::string& autorizacao, const char* texto) {
        SCOPED_TRACE(autorizacao.substr(0, 12));
        const int s = connect();
        ASSERT_TRUE(sendAll(s, cabeca(autorizacao, "RotaDemorada")));
        const std::string resposta = readAnswer(s);
        EXPECT_EQ(resposta.rfind("HTTP/1.1 503", 0), 0u) << resposta.substr(0, 300);
        EXPECT_NE(resposta.find("Retry-After"), std::string::npos);
        EXPECT_NE(resposta.find(texto), std::string::npos) << resposta;
        ::close(s);
    };
    for (const Recusa& r : recusas) recusado(r.autorizacao, r.texto);
    EXPECT_EQ(server_->headersRead(), lidos);
    // Another user of the company is taken; with it the company holds its share, and a third user
    // of it waits; another company is taken meanwhile.
    const int doColega = tomado(basicOf(colega), "RotaDemorada");
    recusado(basicOf(terceiro), "mesma empresa");
    const int outraConexao = tomado(basicOf(outra), "RotaDemorada");
    // Once the first body is whole and answered, the user's share is free again.
    const std::string corpo = "{\"descricao\":\"" + std::string(1000000 - 16, 'x') + "\"}";
    ASSERT_EQ(corpo.size(), 1000000u);
    ASSERT_TRUE(sendAll(primeira, corpo));
    EXPECT_EQ(readAnswer(primeira).rfind("HTTP/1.1 200", 0), 0u);
    ::close(primeira);
    ::close(outraConexao);
    ::close(doColega);
    // Closed connections give their workers back once the workers see them go.
    while (server_->bodyReaders() > 0 && std::chrono::steady_clock::now() < limite) std::this_thread::yield();
    const int depois = connect();
    ASSERT_TRUE(sendAll(depois, cabeca(basic()) + corpo));
    EXPECT_EQ(readAnswer(depois).rfind("HTTP/1.1 200", 0), 0u);
    ::close(depois);
}

// The memory of a burst of large requests goes back to the system when the last large one in hand
// ends, though other clients' small requests are in hand: a large save that ends beside another
// large one gives nothing back yet; the last one gives back.
TEST_F(CabecalhoSemFim, TheLastLargeRequestOfABurstGivesItsMemoryBackBesideSmallOnes)
{
    const auto limite = std::chrono::steady_clock::now() + qv::teste::kLimiteEspera;
    // The held requests are another clerk's (one user's large bodies take one worker here).
    const Credentials colega = server_->addUser(demo_.companyRef, "colega.memoria@x");
    auto pedido = [&](const std::string& rota, const std::string& corpo, const std::string& credencial) {
        return "PUT /api/Adm/" + rota + " HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\nContent-Length: " +
               std::to_string(corpo.size()) + "\r\nAuthorization: " + credencial + "\r\n\r\n" + corpo;
    };
    const std::string grande = "{\"descricao\":\"" + std::string(300 * 1024, 'x') + "\"}";
    // The route holds the request (of `corpo`) until let go; the answer, once let go.
    auto preso = [&](const std::string& corpo) {
        {
            std::lock_guard l(soltar_);
            liberada_ = false;
        }
        rotaEntrou_ = false;
        const int s = connect();
        EXPECT_TRUE(sendAll(s, pedido("RotaDemorada", corpo, basicOf(colega))));
        while (!rotaEntrou_ && std::chrono::steady_clock::now() < limite) std::this_thread::yield();
        return s;
    };
    auto soltar = [&](int s) {
        {
            std::lock_guard l(soltar_);
            liberada_ = true;
        }
        solto_.notify_all();
        const std::string r = readAnswer(s);
        ::close(s);
        return r;
    };
    auto salvarGrande = [&] {
        const int s = connect();
        EXPECT_TRUE(sendAll(s, pedido("produto", grande, basic())));
        const std::string r = readAnswer(s);
        ::close(s);
        return r;
    };
    const std::uint64_t antes = server_->memoryGiveBacks();
    // Two large ones in hand: the first to end gives nothing back; the last does.
    const int outroGrande = preso(grande);
    const std::string primeiro = salvarGrande();
    EXPECT_EQ(primeiro.rfind("HTTP/1.1 200", 0), 0u) << primeiro.substr(0, 400);
    EXPECT_EQ(server_->memoryGiveBacks(), antes);
    EXPECT_EQ(soltar(outroGrande).rfind("HTTP/1.1 200", 0), 0u);
    EXPECT_EQ(server_->memoryGiveBacks(), antes + 1);
    // A small one in hand: the large one that ends gives back all the same.
    const int pequeno = preso("{}");
    EXPECT_EQ(salvarGrande().rfind("HTTP/1.1 200", 0), 0u);
    EXPECT_EQ(server_->memoryGiveBacks(), antes + 2);
    EXPECT_EQ(soltar(pequeno).rfind("HTTP/1.1 200", 0), 0u);
    EXPECT_EQ(server_->memoryGiveBacks(), antes + 2);
}

// Past the most connections at once, each with a request begun, the newest is answered 503 and
// closed before any worker holds it; once one closes, a new one is served. The guard keeps the
// list itself.
class ConexoesNoLimite : public CabecalhoSemFim {
protected:
    void adjust(ServerOptions& o) override
    {
        o.maxConnections = 3;
        o.connectionsPerAddress = 3;
    }
};

TEST_F(ConexoesNoLimite, TheNewestPastTheLimitIsRefusedAndTheRestServed)
{
    std::vector<int> abertas;
    for (int i = 0; i < 3; ++i) abertas.push_back(comecada());
    const int alem = connect();
    bool fechada = false;
    const std::string resposta = readToEnd(alem, fechada);
    EXPECT_EQ(resposta.rfind("HTTP/1.1 503", 0), 0u) << resposta;
    EXPECT_NE(resposta.find("máximo de conexões abertas (3)"), std::string::npos) << resposta;
    EXPECT_TRUE(fechada);
    ::close(alem);
    EXPECT_EQ(server_->refusedConnections(), 1u);
    EXPECT_EQ(server_->openConnections(), 3u);
    // The ones within the limit are served.
    ASSERT_TRUE(sendAll(abertas[0], resto()));
    EXPECT_EQ(readAnswer(abertas[0]).rfind("HTTP/1.1 200", 0), 0u);
    // One closes: a new connection is taken and served.
    ::close(abertas[1]);
    const auto limite = std::chrono::steady_clock::now() + qv::teste::kLimiteEspera;
    while (server_->openConnections() > 2 && std::chrono::steady_clock::now() < limite) std::this_thread::yield();
    const int nova = connect();
    ASSERT_TRUE(sendAll(nova, "GET /api/Adm/produto/ HTTP/1.1\r\nHost: x\r\nAuthorization: " + basic() + "\r\n\r\n"));
    EXPECT_EQ(readAnswer(nova).rfind("HTTP/1.1 200", 0), 0u);
    EXPECT_EQ(server_->refusedConnections(), 1u);
    ::close(nova);
    ::close(abertas[0]);
    ::close(abertas[2]);
}

// One address holds at most its share of the connections (half of the most, by default): past it
// its newest is refused while another address is still taken and served; one of its own closing
// frees its place.
class ConexoesPorEndereco : public CabecalhoSemFim {
protected:
    void adjust(ServerOptions& o) override { o.maxConnections = 6; }
};

TEST_F(ConexoesPorEndereco, OneAddressCannotTakeEveryConnection)
{
    const std::string pedido = "GET /api/Adm/produto/ HTTP/1.1\r\nHost: x\r\nAuthorization: " + basic() + "\r\n\r\n";
    std::vector<int> abertas;
    for (int i = 0; i < 3; ++i) abertas.push_back(comecada("127.0.0.7"));
    const int alem = connect("127.0.0.7");
    bool fechada = false;
    const std::string resposta = readToEnd(alem, fechada);
    EXPECT_EQ(resposta.rfind("HTTP/1.1 503", 0), 0u) << resposta;
    EXPECT_NE(resposta.find("endereço 127.0.0.7 (3)"), std::string::npos) << resposta;
    EXPECT_TRUE(fechada);
    ::close(alem);
    EXPECT_EQ(server_->refusedForAddress(), 1u);
    // Another address is taken and served while the first holds its share.
    for (const char* de : {"127.0.0.8", "127.0.0.9"}) {
        const int s = connect(de);
        ASSERT_TRUE(sendAll(s, pedido));
        EXPECT_EQ(readAnswer(s).rfind("HTTP/1.1 200", 0), 0u) << de;
        ::close(s);
    }
    ASSERT_TRUE(sendAll(abertas[0], resto()));
    EXPECT_EQ(readAnswer(abertas[0]).rfind("HTTP/1.1 200", 0), 0u);
    // One of its own closes: the address is taken again.
    ::close(abertas[1]);
    const auto limite = std::chrono::steady_clock::now() + qv::teste::kLimiteEspera;
    while (server_->openConnections() > 2 && std::chrono::steady_clock::now() < limite) std::this_thread::yield();
    const int nova = connect("127.0.0.7");
    ASSERT_TRUE(sendAll(nova, pedido));
    EXPECT_EQ(readAnswer(nova).rfind("HTTP/1.1 200", 0), 0u);
    EXPECT_EQ(server_->refusedForAddress(), 1u);
    ::close(nova);
    ::close(abertas[0]);
    ::close(abertas[2]);
}

// The clients' own address holds idle connections (opened, nothing sent) up to its share, and the
// whole server up to its most: each new connection of a working client takes the place of the
// idle one that waited longest, and is served; a connection with a request begun is never closed
// for it, and with only those the newest is refused.
TEST_F(ConexoesPorEndereco, IdleConnectionsMakeRoomForTheRequestsThatWork)
{
    std::vector<int> ociosas;
    for (int i = 0; i < 3; ++i) ociosas.push_back(connect("127.0.0.7"));
    const auto limite = std::chrono::steady_clock::now() + qv::teste::kLimiteEspera;
    while (server_->openConnections() < 3 && std::chrono::steady_clock::now() < limite) std::this_thread::yield();
    // Three clients of the same address, each keeping its connection for its next request.
    std::vector<int> clientes;
    for (int i = 0; i < 3; ++i) {
        const int s = connect("127.0.0.7");
        ASSERT_TRUE(sendAll(s, "GET /api/Adm/produto/ HTTP/1.1\r\nHost: x\r\nAuthorization: " + basic() + "\r\n\r\n"));
        EXPECT_EQ(readAnswer(s).rfind("HTTP/1.1 200", 0), 0u) << i;
        clientes.push_back(s);
    }
    EXPECT_EQ(server_->refusedForAddress(), 0u);
    EXPECT_EQ(server_->idleConnectionsClosed(), 3u);
    // The idle ones were closed, the longest waiting first: each reads its end.
    for (int s : ociosas) {
        bool fechada = false;
        EXPECT_EQ(readToEnd(s, fechada), "");
        EXPECT_TRUE(fechada);
        ::close(s);
    }
    for (int s : clientes) ::close(s);
    // Three with a request begun hold the address's share: the newest is refused, they are served.
    std::vector<int> comecadas;
    for (int i = 0; i < 3; ++i) comecadas.push_back(comecada("127.0.0.7"));
    const int alem = connect("127.0.0.7");
    bool fechada = false;
    EXPECT_EQ(readToEnd(alem, fechada).rfind("HTTP/1.1 503", 0), 0u);
    ::close(alem);
    for (int s : comecadas) {
        ASSERT_TRUE(sendAll(s, resto()));
        EXPECT_EQ(readAnswer(s).rfind("HTTP/1.1 200", 0), 0u);
        ::close(s);
    }
}

// Connections of the clients' own address that trickle their headers (a line at a time, never the
// blank line) hold its share. While their heads are young a new connection is refused, as for any
// request begun; once a head has been in longer than the time-limit (on the test's clock), each new
// connection of a working client takes the place of the one whose head began first, though the
// tricklers go on sending lines: that one is told so (408) and closed, and the client is served.
TEST_F(ConexoesPorEndereco, ConnectionsTricklingTheirHeadersGiveTheirPlacesToTheClientsThatWork)
{
    const std::string pedido = "GET /api/Adm/produto/ HTTP/1.1\r\nHost: x\r\nAuthorization: " + basic() + "\r\n\r\n";
    std::vector<int> lentas;
    for (int i = 0; i < 3; ++i) {
        lentas.push_back(comecada("127.0.0.7"));
        advance(std::chrono::milliseconds(100));
    }
    const int cedo = connect("127.0.0.7");
    bool fechada = false;
    EXPECT_EQ(readToEnd(cedo, fechada).rfind("HTTP/1.1 503", 0), 0u);
    ::close(cedo);
    EXPECT_EQ(server_->refusedForAddress(), 1u);
    advance(std::chrono::seconds(3));
    const std::string linha = "X-Lenta: 1\r\n";
    for (int s : lentas) {
        const std::uint64_t antes = server_->requestBytesReceived();
        ASSERT_TRUE(sendAll(s, linha));
        waitReceived(antes + linha.size());
    }
    std::vector<int> clientes;
    for (std::size_t i = 0; i < lentas.size(); ++i) {
        SCOPED_TRACE(i);
        const int s = connect("127.0.0.7");
        ASSERT_TRUE(sendAll(s, pedido));
        EXPECT_EQ(readAnswer(s).rfind("HTTP/1.1 200", 0), 0u);
        clientes.push_back(s);
        // The one whose head began first went; the later ones are still open.
        bool foi = false;
        const std::string dito = readToEnd(lentas[i], foi);
        EXPECT_EQ(dito.rfind("HTTP/1.1 408", 0), 0u) << dito;
        EXPECT_NE(dito.find("não chegaram inteiros em 2 s"), std::string::npos) << dito;
        EXPECT_TRUE(foi);
        for (std::size_t j = i + 1; j < lentas.size(); ++j) EXPECT_TRUE(stillOpen(lentas[j])) << j;
    }
    EXPECT_EQ(server_->slowHeadsClosed(), 3u);
    EXPECT_EQ(server_->refusedForAddress(), 1u);
    for (int s : lentas) ::close(s);
    for (int s : clientes) ::close(s);
}

// The program raises its own soft limit of open files to the hard limit at start.
TEST(LimiteDeArquivos, TheSoftLimitIsRaisedToTheHardLimit)
{
    rlimit antes{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &antes), 0);
    if (antes.rlim_max != RLIM_INFINITY && antes.rlim_max <= 256) GTEST_SKIP() << "limite rígido baixo demais para o teste";
    rlimit baixo = antes;
    baixo.rlim_cur = 256;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &baixo), 0);
    const std::uint64_t agora = raiseOpenFileLimit();
    rlimit depois{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &depois), 0);
    EXPECT_EQ(agora, static_cast<std::uint64_t>(depois.rlim_cur));
    if (antes.rlim_max != RLIM_INFINITY) {
        EXPECT_EQ(depois.rlim_cur, antes.rlim_max);
    }
    EXPECT_GT(depois.rlim_cur, 256u);
    // The connections the server keeps open stay below what it may open.
    EXPECT_LT(connectionLimit(ServerOptions{}), static_cast<std::size_t>(depois.rlim_cur));
    ::setrlimit(RLIMIT_NOFILE, &antes);
}

} // namespace

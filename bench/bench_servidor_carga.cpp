// The stand-in server under a shop's load: 64 clients at once, each logging in, saving a product
// and reading it back every loop for a bounded time, against one server started in-process on
// loopback. Prints the loops, the errors, the 99th percentile of a request's time against the same
// loop run by one client alone (the floor, measured in the same run), and every save the server
// stored without its answer having reached the client (a client would save it again: a
// duplicate). Then the memory the server holds before, during and after four clients sending
// 60.000 sale lines at once (as sales of the most rows a document may hold).
// Targets: 0 errors, 0 saves without an answer, p99 under 1 s.
//
// Then the same 64 beside one misbehaving caller (BM_ServidorSob64ClientesEUmAbusivo).
//
// QUORVEL_CARGA_SEGUNDOS: how long the 64 clients run (20 by default); each stops after 2,000
// loops in any case.
#include <benchmark/benchmark.h>
#include "bench_rapido.h"

#include <httplib.h>
#include <malloc.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "base64.h"
#include "bench_memoria.h"
#include "commerce_routes.h"
#include "product_routes.h"
#include "record_aggregate.h"
#include "server.h"
#include "shell_routes.h"
#include "table_info.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string encode(const std::string& s)
{
    std::string out;
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '.' || c == '-' || c == '_') out += static_cast<char>(c);
        else {
            char b[4];
            std::snprintf(b, sizeof b, "%%%02X", c);
            out += b;
        }
    }
    return out;
}

struct Resultado {
    std::atomic<std::uint64_t> voltas{0};
    std::atomic<std::uint64_t> erros{0};
    std::mutex mutex;
    std::vector<double> tempos;            // ms of every request
    std::vector<double> porTipo[3];        // the same by kind: login, save, read
    std::vector<std::string> semResposta;  // saves whose answer never came
    std::string primeiroErro;
};

// One client: log in, save a product, read it back, until the time is up or its loops are done.
void cliente(qv::server::Server& server, const qv::server::Credentials& demo, const qv::server::ServiceAccount& svc, int numero,
             Clock::time_point fim, int maxVoltas, Resultado& r)
{
    httplib::Client cli(server.host(), server.port());
    cli.set_keep_alive(true);
    cli.set_connection_timeout(std::chrono::seconds(30));
    cli.set_read_timeout(std::chrono::seconds(60));
    cli.set_write_timeout(std::chrono::seconds(60));
    std::vector<double> tempos;
    auto erro = [&](const std::string& o_que) {
        r.erros.fetch_add(1);
        std::lock_guard g(r.mutex);
        if (r.primeiroErro.empty()) r.primeiroErro = o_que;
    };
    std::vector<double> porTipo[3];
    auto medir = [&](int tipo, auto&& pedido) {
        const auto t0 = Clock::now();
        auto res = pedido();
        tempos.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        porTipo[tipo].push_back(tempos.back());
        return res;
    };
    const std::string prova = qv::base64Encode(demo.userPassword);
    for (int volta = 0; volta < maxVoltas && Clock::now() < fim; ++volta) {
        auto login = medir(0, [&] {
            return cli.Get("/api/Adm/Token/usuario=" + encode(demo.userEmail) + "&tokenequipamento=carga" + std::to_string(numero),
                           httplib::Headers{{"Authorization", "Basic " + qv::base64Encode(svc.user + ":" + svc.password)},
                                            {"X-Prova-Senha", prova}});
        });
        if (!login || login->status != 200) {
            erro("login: " + (login ? std::to_string(login->status) + " " + login->body.substr(0, 200) : httplib::to_string(login.error())));
            continue;
        }
        std::string token;
        try {
            token = nlohmann::json::parse(login->body).at(0).value("token", "");
        } catch (const std::exception& e) {
            erro(std::string("login sem token: ") + e.what());
            continue;
        }
        const httplib::Headers credenciais{{"Authorization", "Basic " + qv::base64Encode(demo.companyDatabase + ":" + token)}};
        const std::string marca = "carga-" + std::to_string(numero) + "-" + std::to_string(volta);
        auto gravado = medir(1, [&] {
            return cli.Put("/api/Adm/produto", credenciais, nlohmann::json{{"descricao", marca}, {"referencia", 0}}.dump(),
                           "application/json");
        });
        if (!gravado) {
            // No answer: the client cannot tell whether the server kept it.
            erro("gravação sem resposta: " + httplib::to_string(gravado.error()));
            std::lock_guard g(r.mutex);
            r.semResposta.push_back(marca);
            continue;
        }
        if (gravado->status != 200) {
            erro("gravação: " + std::to_string(gravado->status) + " " + gravado->body.substr(0, 200));
            continue;
        }
        std::string id;
        for (char c : gravado->body)
            if (c >= '0' && c <= '9') id += c;
        auto lido = medir(2, [&] { return cli.Get("/api/Adm/produto/referencia=" + id + "&", credenciais); });
        if (!lido || lido->status != 200 || lido->body.find(marca) == std::string::npos) {
            erro("leitura: " + (lido ? std::to_string(lido->status) + " " + lido->body.substr(0, 200) : httplib::to_string(lido.error())));
            continue;
        }
        r.voltas.fetch_add(1);
    }
    std::lock_guard g(r.mutex);
    r.tempos.insert(r.tempos.end(), tempos.begin(), tempos.end());
    for (int k = 0; k < 3; ++k) r.porTipo[k].insert(r.porTipo[k].end(), porTipo[k].begin(), porTipo[k].end());
}

double percentil(std::vector<double> v, double p)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

// The saves without an answer that the server stored all the same.
std::size_t guardadasSemResposta(qv::server::Server& server, const qv::server::Credentials& demo, const std::vector<std::string>& marcas)
{
    if (marcas.empty()) return 0;
    std::set<std::string> procuradas(marcas.begin(), marcas.end());
    std::size_t achadas = 0;
    for (const std::string& row : server.records().read(demo.companyRef, *qv::server::findTable("produto"), {}))
        if (procuradas.count(nlohmann::json::parse(row).value("descricao", ""))) ++achadas;
    return achadas;
}

struct Rodada {
    std::uint64_t voltas = 0, erros = 0;
    double p50 = 0, p99 = 0;
    double p50Tipo[3] = {}, p99Tipo[3] = {};   // login, save, read
    std::size_t semResposta = 0, guardadasSemResposta = 0;
    std::string primeiroErro;
};

Rodada rodar(qv::server::Server& server, int clientes, std::chrono::seconds duracao, int maxVoltas)
{
    const auto demo = server.demoCredentials();
    const auto svc = server.serviceAccount();
    Resultado r;
    const auto fim = Clock::now() + duracao;
    std::vector<std::thread> ts;
    for (int i = 0; i < clientes; ++i) ts.emplace_back([&, i] { cliente(server, demo, svc, i, fim, maxVoltas, r); });
    for (auto& t : ts) t.join();
    Rodada d;
    d.voltas = r.voltas.load();
    d.erros = r.erros.load();
    d.p50 = percentil(r.tempos, 0.50);
    d.p99 = percentil(r.tempos, 0.99);
    for (int k = 0; k < 3; ++k) {
        d.p50Tipo[k] = percentil(r.porTipo[k], 0.50);
        d.p99Tipo[k] = percentil(r.porTipo[k], 0.99);
    }
    d.semResposta = r.semResposta.size();
    d.guardadasSemResposta = guardadasSemResposta(server, demo, r.semResposta);
    d.primeiroErro = r.primeiroErro;
    return d;
}

// A sale of `itens` lines, as the counter sends it whole.
std::string vendaGrande(int numero, int itens)
{
    nlohmann::json venda = {{"chaveVenda", "carga-grande-" + std::to_string(numero)}, {"baseDadosCliente", 0}};
    venda["listaClassregistro"] = nlohmann::json::array({{{"referencia", 0}, {"numeroParcela", 1}, {"valor", 1.5 * itens},
                                                          {"tipoRegistro", "C"}, {"modeloRegistro", "IT"},
                                                          {"vencimento", "2026-12-17T00:00:00.000Z"}}});
    nlohmann::json linhas = nlohmann::json::array();
    for (int i = 0; i < itens; ++i)
        linhas.push_back({{"referencia", 0}, {"produto_Ref", 1}, {"descricao", "Item de carga numero " + std::to_string(i)},
                          {"quantidade", 1}, {"valorUnitario", 1.5}, {"valorTotal", 1.5}});
    venda["listaClassregistroItem"] = std::move(linhas);
    return venda.dump();
}

// The server of a round, with the routes the clients call, started on any free port.
std::unique_ptr<qv::server::Server> iniciar(const std::filesystem::path& pasta)
{
    qv::server::ServerOptions o;
    o.dataDir = pasta;
    o.port = 0;
    auto server = std::make_unique<qv::server::Server>(o);
    qv::server::registerShellRoutes(*server);
    qv::server::registerProductRoutes(*server);
    qv::server::registerCommerceRoutes(*server);
    server->start();
    return server;
}

void BM_ServidorSob64Clientes(benchmark::State& state)
{
    const char* s = std::getenv("QUORVEL_CARGA_SEGUNDOS");
    const std::chrono::seconds duracao(s && std::atoi(s) > 0 ? std::atoi(s) : Tamanho(20, 2));
    const std::filesystem::path pasta = std::filesystem::temp_directory_path() / ("bench_carga_" + std::to_string(::getpid()));
    std::filesystem::remove_all(pasta);
    for (auto _ : state) {
        const auto servidor = iniciar(pasta);
        qv::server::Server& server = *servidor;

        // The floor: the same loop by one client alone.
        const Rodada sozinho = rodar(server, 1, std::chrono::seconds(Tamanho(3, 1)), 300);
        const Rodada carga = rodar(server, 64, duracao, 2000);
        std::printf("um cliente: %llu voltas, %llu erros, p50 %.1f ms, p99 %.1f ms\n", (unsigned long long)sozinho.voltas,
                    (unsigned long long)sozinho.erros, sozinho.p50, sozinho.p99);
        std::printf("64 clientes por %lld s: %llu voltas, %llu erros, p50 %.1f ms, p99 %.1f ms, %zu gravações sem resposta, "
                    "%zu delas guardadas\n",
                    (long long)duracao.count(), (unsigned long long)carga.voltas, (unsigned long long)carga.erros, carga.p50, carga.p99,
                    carga.semResposta, carga.guardadasSemResposta);
        std::printf("64 clientes, p50/p99 por pedido: login %.1f/%.1f ms, gravação %.1f/%.1f ms, leitura %.1f/%.1f ms\n",
                    carga.p50Tipo[0], carga.p99Tipo[0], carga.p50Tipo[1], carga.p99Tipo[1], carga.p50Tipo[2], carga.p99Tipo[2]);
        if (!carga.primeiroErro.empty()) std::printf("primeiro erro: %s\n", carga.primeiroErro.c_str());

        // Memory: four large sales at once, then what stays once they are answered.
        const auto demo = server.demoCredentials();
        ::malloc_trim(0);
        const double antes = MemoriaMB();
        ReiniciarPicoMemoria();
        // Each client sends its 60.000 lines as sales of the most rows a document may hold.
        const int linhas = Tamanho(60000, 1000);
        const int porVenda = std::min<int>(linhas, static_cast<int>(qv::server::kMostDocumentRows) - 1);
        const int vendasPorCliente = (linhas + porVenda - 1) / porVenda;
        std::vector<std::string> vendas;
        for (int i = 0; i < 4 * vendasPorCliente; ++i) vendas.push_back(vendaGrande(i, porVenda));
        const double textosMB = static_cast<double>(vendas[0].size()) * static_cast<double>(vendas.size()) / (1 << 20);
        const double comTextos = MemoriaMB();
        std::atomic<int> vendasErradas{0};
        std::vector<std::thread> ts;
        for (int i = 0; i < 4; ++i)
            ts.emplace_back([&, i] {
                httplib::Client cli(server.host(), server.port());
                cli.set_read_timeout(std::chrono::minutes(5));
                cli.set_write_timeout(std::chrono::minutes(5));
                cli.set_basic_auth(demo.companyDatabase, demo.token);
                for (int v = i * vendasPorCliente; v < (i + 1) * vendasPorCliente; ++v) {
                    auto r = cli.Put("/api/Adm/RegistroCompleto", vendas[v], "application/json");
                    if (!r || r->status != 200) {
                        vendasErradas.fetch_add(1);
                        std::printf("venda grande %d: %s\n", v, r ? (std::to_string(r->status) + " " + r->body.substr(0, 200)).c_str()
                                                                  : httplib::to_string(r.error()).c_str());
                    }
                }
            });
        for (auto& t : ts) t.join();
        const double pico = PicoMemoriaMB();
        vendas.clear();
        vendas.shrink_to_fit();
        const double depois = MemoriaMB();
        std::printf("memória: %.0f MB antes, %.0f MB com os textos das vendas (%.0f MB), pico %.0f MB, %.0f MB depois (%d vendas "
                    "recusadas)\n",
                    antes, comTextos, textosMB, pico, depois, vendasErradas.load());
        server.stop();

        state.counters["voltas"] = static_cast<double>(carga.voltas);
        state.counters["erros"] = static_cast<double>(carga.erros);
        state.counters["gravacoes_sem_resposta"] = static_cast<double>(carga.semResposta);
        state.counters["guardadas_sem_resposta"] = static_cast<double>(carga.guardadasSemResposta);
        state.counters["p99_ms"] = carga.p99;
        state.counters["p99_um_cliente_ms"] = sozinho.p99;
        state.counters["ratio_p99_vs_um_cliente"] = sozinho.p99 > 0 ? carga.p99 / sozinho.p99 : 0;
        state.counters["memoria_antes_MB"] = antes;
        state.counters["memoria_pico_MB"] = pico;
        state.counters["memoria_depois_MB"] = depois;
        state.counters["ratio_depois_vs_antes"] = antes > 0 ? depois / antes : 0;
    }
    std::filesystem::remove_all(pasta);
}
BENCHMARK(BM_ServidorSob64Clientes)->Iterations(Iteracoes(1))->UseRealTime()->Unit(benchmark::kSecond);

// One misbehaving caller beside the 64: a user of the company keeps 80 connections announcing
// 16 MB bodies under eight letter-case spellings of its login, sending each at 70 KiB/s (above the
// least rate the server cuts at); a connection refused or cut is opened again. What it costs the
// 64 ordinary clients: their p99 and errors, against the same 64 without it measured in the same run.
struct Abusivo {
    std::atomic<bool> parar{false};
    std::atomic<std::uint64_t> aberturas{0};
};

void abusar(const qv::server::Server& server, const qv::server::Credentials& caixa, Abusivo& a)
{
    std::vector<std::string> grafias;
    for (int i = 0; i < 8; ++i) {
        std::string e = caixa.userEmail;
        for (std::size_t k = 0; k < e.size(); ++k)
            if ((i >> (k % 3)) & 1) e[k] = static_cast<char>(std::toupper(static_cast<unsigned char>(e[k])));
        grafias.push_back("Basic " + qv::base64Encode(e + ":" + caixa.token));
    }
    const std::string pedaco(7 * 1024, 'x');
    std::vector<int> abertas;
    int proxima = 0;
    while (!a.parar.load()) {
        while (abertas.size() < 80) {
            const int s = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in addr{};
            addr.sin_family = AF_INET;
            addr.sin_port = htons(static_cast<std::uint16_t>(server.port()));
            ::inet_pton(AF_INET, "127.0.0.1", &addr.sin_addr);
            if (s < 0 || ::connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
                if (s >= 0) ::close(s);
                break;
            }
            const std::string cabeca = "PUT /api/Adm/Registro HTTP/1.1\r\nHost: x\r\nAuthorization: " + grafias[proxima++ % 8] +
                                       "\r\nContent-Type: application/json\r\nContent-Length: 16000000\r\n\r\n{\"descricao\":\"";
            (void)!::send(s, cabeca.data(), cabeca.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            abertas.push_back(s);
            a.aberturas.fetch_add(1);
        }
        // 7 KiB to each every 100 ms: 70 KiB/s a connection; what the server refused or cut goes.
        for (std::size_t i = 0; i < abertas.size();) {
            char lixo[4096];
            const ssize_t r = ::recv(abertas[i], lixo, sizeof lixo, MSG_DONTWAIT);
            const ssize_t n = ::send(abertas[i], pedaco.data(), pedaco.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (r == 0 || (r > 0) || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
                ::close(abertas[i]);
                abertas[i] = abertas.back();
                abertas.pop_back();
                continue;
            }
            ++i;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    for (int s : abertas) ::close(s);
}

void BM_ServidorSob64ClientesEUmAbusivo(benchmark::State& state)
{
    const char* s = std::getenv("QUORVEL_CARGA_SEGUNDOS");
    const std::chrono::seconds duracao(s && std::atoi(s) > 0 ? std::atoi(s) : 20);
    const std::filesystem::path pasta = std::filesystem::temp_directory_path() / ("bench_abuso_" + std::to_string(::getpid()));
    std::filesystem::remove_all(pasta);
    for (auto _ : state) {
        const auto servidor = iniciar(pasta);
        qv::server::Server& server = *servidor;
        const auto demo = server.demoCredentials();
        // The misbehaving caller: a user of the company holding the rights of every form.
        const qv::server::Credentials caixa = server.addUser(demo.companyRef, "caixa@demo.local", "Caixa");
        qv::server::Author autor;
        autor.company = demo.companyRef;
        for (const std::string& row : server.records().read(demo.companyRef, *qv::server::findTable("usuario"), {})) {
            const auto u = nlohmann::json::parse(row);
            if (u.value("login", "") == caixa.userEmail)
                server.records().update(autor, *qv::server::findTable("usuario"), u.value("referencia", std::int64_t(0)), {{"master", true}});
        }

        // A short round first, not counted: the first round of a fresh server is slower (its
        // store and caches warm up), which would flatter the round beside the misbehaving caller.
        (void)rodar(server, 64, std::chrono::seconds(3), 2000);
        const Rodada semAbuso = rodar(server, 64, duracao, 2000);
        Abusivo a;
        std::thread t([&] { abusar(server, caixa, a); });
        const Rodada comAbuso = rodar(server, 64, duracao, 2000);
        a.parar = true;
        t.join();
        std::printf("64 clientes sem o abusivo: %llu voltas, %llu erros, p99 %.1f ms\n", (unsigned long long)semAbuso.voltas,
                    (unsigned long long)semAbuso.erros, semAbuso.p99);
        std::printf("64 clientes com o abusivo (%llu conexões abertas por ele): %llu voltas, %llu erros, p99 %.1f ms\n",
                    (unsigned long long)a.aberturas.load(), (unsigned long long)comAbuso.voltas, (unsigned long long)comAbuso.erros,
                    comAbuso.p99);
        if (!comAbuso.primeiroErro.empty()) std::printf("primeiro erro: %s\n", comAbuso.primeiroErro.c_str());
        server.stop();
        state.counters["voltas"] = static_cast<double>(comAbuso.voltas);
        state.counters["erros"] = static_cast<double>(comAbuso.erros);
        state.counters["p99_ms"] = comAbuso.p99;
        state.counters["p99_sem_abusivo_ms"] = semAbuso.p99;
        state.counters["ratio_p99_vs_sem_abusivo"] = semAbuso.p99 > 0 ? comAbuso.p99 / semAbuso.p99 : 0;
        state.counters["ratio_voltas_vs_sem_abusivo"] =
            semAbuso.voltas > 0 ? static_cast<double>(comAbuso.voltas) / static_cast<double>(semAbuso.voltas) : 0;
    }
    std::filesystem::remove_all(pasta);
}
BENCHMARK(BM_ServidorSob64ClientesEUmAbusivo)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();

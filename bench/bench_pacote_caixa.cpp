// A cashier's offline cash packet ("SincronizarFechamentoCaixaOffline": a new session with its
// movements, every one checked against its cashier's sum of movements) sent to the stand-in server
// started in-process, against the floor of the same number of rows saved as plain records in one
// transaction of the store (no check of sums, no import keys), in the same run. Sizes of 500 and
// 5.000 movements (the most a packet may hold). Counters: "ms" per packet, "ms_por_mil" per 1.000
// movements, and "ratio_vs_gravacao" = packet / plain rows of the same size. A check that reads the
// cashier's movements again for each one grows with the square of the packet (500 took 0,43 s,
// 1.500 took 17 s); a kept sum keeps the packet linear: the ratio of the two sizes stays close.
#include <benchmark/benchmark.h>
#include "bench_rapido.h"

#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "base64.h"
#include "cash_offline_routes.h"
#include "finance_routes.h"
#include "offline_routes.h"
#include "record_aggregate.h"
#include "server.h"
#include "table_info.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Servidor {
    std::filesystem::path pasta;
    std::unique_ptr<qv::server::Server> server;
    qv::server::Credentials demo;
    explicit Servidor(const std::string& nome)
    {
        pasta = std::filesystem::temp_directory_path() / ("bench_pacote_caixa_" + nome);
        std::filesystem::remove_all(pasta);
        qv::server::ServerOptions o;
        o.dataDir = pasta;
        o.port = 0;
        o.log = [](const std::string&) {};
        server = std::make_unique<qv::server::Server>(o);
        qv::server::registerFinanceRoutes(*server);
        qv::server::registerOfflineRoutes(*server);
        qv::server::registerCashOfflineRoutes(*server);
        server->start();
        demo = server->demoCredentials();
    }
    ~Servidor()
    {
        server->stop();
        server.reset();
        std::error_code ec;
        std::filesystem::remove_all(pasta, ec);
    }
};

nlohmann::json movimentos(const qv::server::Credentials& demo, int quantos, int lote)
{
    nlohmann::json m = nlohmann::json::array();
    for (int i = 0; i < quantos; ++i)
        m.push_back({{"ReferenciaLocal", 1000000001 + lote * 10000 + i}, {"Descricao", i % 2 ? "Sangria" : "Suprimento"},
                     {"Valor", i % 2 ? -0.01 : 0.01}, {"Caixa_NFCe", "01"}, {"Usuario_Ref", demo.userRef},
                     {"DataCadastro", "2026-03-10T10:00:00.000-03:00"}, {"UltimaAlteracao", "2026-03-10T10:00:00.000-03:00"},
                     {"Obs", ""}});
    return m;
}

std::string pacote(const qv::server::Credentials& demo, int quantos, int lote)
{
    return nlohmann::json{{"refCliente", demo.companyRef}, {"referenciaLocal", lote + 1}, {"referenciaServidor", 0},
                          {"usuarioRef", demo.userRef}, {"numeroCaixa", "01"}, {"numeroMaquina", "PDV-1"}, {"aberto", "S"},
                          {"dataHoraAbertura", "2026-03-10T09:00:00.000Z"},
                          {"dataHoraFechamento", "1899-12-30T00:00:00.000Z"}, {"status", "Ativo"},
                          {"ultimaAlteracao", "2026-03-10T09:00:00.000Z"}, {"itensJson", "[]"},
                          {"movimentosJson", movimentos(demo, quantos, lote).dump()}}
        .dump();
}

std::map<int, double> pisoMs;   // by size: the plain rows' time

// The floor: the same movements saved as plain rows of another table (a check, "Cheque", which
// keeps no sum of its rows) in one transaction of the store, with no request around it.
void BM_LinhasSimples(benchmark::State& state)
{
    const int quantos = Tamanho(static_cast<int>(state.range(0)), 50);
    Servidor s("piso");
    qv::server::RecordStore& store = s.server->records();
    const qv::server::TableInfo& cheques = *qv::server::findTable("Cheque");
    qv::server::Author autor;
    autor.company = s.demo.companyRef;
    autor.user = static_cast<std::int32_t>(s.demo.userRef);
    const nlohmann::json linhas = movimentos(s.demo, quantos, 0);
    double total = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        store.batch([&] {
            for (const nlohmann::json& m : linhas)
                store.insert(autor, cheques, nlohmann::json{{"descricao", m["Descricao"]}, {"valor", m["Valor"]}, {"status", "Ativo"}});
        });
        total += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    }
    pisoMs[static_cast<int>(state.range(0))] = total / static_cast<double>(state.iterations());
    state.counters["ms"] = pisoMs[static_cast<int>(state.range(0))];
}

void BM_PacoteDoCaixa(benchmark::State& state)
{
    const int quantos = Tamanho(static_cast<int>(state.range(0)), 50);
    Servidor s("pacote");
    httplib::Client cli(s.server->host(), s.server->port());
    cli.set_read_timeout(std::chrono::minutes(30));
    cli.set_write_timeout(std::chrono::minutes(5));
    const httplib::Headers credenciais{
        {"Authorization", "Basic " + qv::base64Encode(s.demo.companyDatabase + ":" + s.demo.token)}};
    const std::string rota = "/api/Adm/SincronizarFechamentoCaixaOffline/" + std::to_string(s.demo.companyRef);
    int lote = 0;
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string corpo = pacote(s.demo, quantos, lote++);
        state.ResumeTiming();
        const auto t0 = Clock::now();
        auto r = cli.Post(rota, credenciais, corpo, "application/json");
        total += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        if (!r || r->status != 200) {
            state.SkipWithError(r ? r->body.substr(0, 300).c_str() : "sem resposta");
            return;
        }
    }
    const double ms = total / static_cast<double>(state.iterations());
    state.counters["ms"] = ms;
    state.counters["ms_por_mil"] = ms * 1000.0 / quantos;
    if (const double piso = pisoMs[static_cast<int>(state.range(0))]; piso > 0) state.counters["ratio_vs_gravacao"] = ms / piso;
}

} // namespace

BENCHMARK(BM_LinhasSimples)->Arg(500)->Arg(static_cast<int>(qv::server::kMostDocumentRows))->Unit(benchmark::kMillisecond)->Iterations(Iteracoes(3));
BENCHMARK(BM_PacoteDoCaixa)->Arg(500)->Arg(static_cast<int>(qv::server::kMostDocumentRows))->Unit(benchmark::kMillisecond)->Iterations(Iteracoes(3));
BENCHMARK_MAIN();

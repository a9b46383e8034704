// Issuing a 990-item NF-e through the stand-in server's simulated tax authority (HTTP request,
// reading the invoice, item and installment rows, building and signing the XML, checking it
// against the official schema when the fixtures are there (the schema parsed once, by the first
// issue), storing it with the protocol and the log row) against libxml2 parsing the produced
// nfeProc, in the same run.
// Reports both times and their ratio (goal: at most 5x).
#include <benchmark/benchmark.h>
#include "bench_rapido.h"

#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <random>

#include <nlohmann/json.hpp>

#include "bench_venda_990.h"
#include "fiscal_routes.h"
#include "server.h"
#include "xml_reader.h"

namespace {

using Json = nlohmann::json;
constexpr std::int64_t kRegistro = 900;

struct Ambiente {
    std::filesystem::path pasta;
    std::unique_ptr<qv::server::Server> servidor;
    std::shared_ptr<qv::server::FiscalAuthority> autoridade;
    qv::server::Credentials demo;
    qv::server::Author autor;

    Ambiente()
    {
        std::random_device rd;
        pasta = std::filesystem::temp_directory_path() / ("bench_fiscal_" + std::to_string(rd()));
        qv::server::ServerOptions o;
        o.dataDir = pasta;
        o.port = 0;
        servidor = std::make_unique<qv::server::Server>(o);
        qv::server::FiscalOptions opcoes;
        if (std::string(QUORVEL_FIXTURES).size() > 0) opcoes.schemaFolder = std::filesystem::path(QUORVEL_FIXTURES) / "nfe-schemas";
        autoridade = qv::server::registerFiscalRoutes(*servidor, opcoes);
        servidor->start();
        demo = servidor->demoCredentials();
        autor.company = demo.companyRef;
        autor.user = demo.userRef;
        PreencherEmpresaEItens990(servidor->records(), autor, kRegistro);
    }
    ~Ambiente()
    {
        servidor.reset();
        std::error_code ec;
        std::filesystem::remove_all(pasta, ec);
    }

    // A fresh invoice header of the record (the newest one is the one issued).
    void novaNota() { NovaNotaVenda990(servidor->records(), autor, kRegistro); }
};

double segundos(std::chrono::steady_clock::time_point desde)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - desde).count();
}

void BM_EmitirNFe990Itens(benchmark::State& state)
{
    Ambiente amb;
    httplib::Client cli(amb.servidor->host(), amb.servidor->port());
    cli.set_read_timeout(std::chrono::seconds(60));
    cli.set_basic_auth(amb.demo.companyDatabase, amb.demo.token);
    const std::string rota = "/api/Rel/EnviarNotaFiscalFSC/" + std::to_string(kRegistro) + "/" + std::to_string(amb.demo.companyRef);
    double emissao = 0, base = 0;
    int rodadas = 0;
    std::string xml;
    for (auto _ : state) {
        state.PauseTiming();
        amb.novaNota();
        state.ResumeTiming();
        auto t = std::chrono::steady_clock::now();
        auto r = cli.Get(rota);
        emissao += segundos(t);
        if (!r || r->body != "\"Nota Fiscal enviada com sucesso\"") {
            state.SkipWithError("emissão recusada");
            return;
        }
        state.PauseTiming();
        auto lido = cli.Get("/api/Rel/RepositorioXMLRegistro/id=" + std::to_string(kRegistro) + "&tipo=Retorno_NFE");
        xml = Json::parse(lido->body).at(0).at("xml").get<std::string>();
        auto tb = std::chrono::steady_clock::now();
        qv::XmlDocument doc = qv::XmlDocument::parse(xml);
        benchmark::DoNotOptimize(doc.root());
        base += segundos(tb);
        ++rodadas;
        state.ResumeTiming();
    }
    state.counters["ms_emissao"] = 1000 * emissao / rodadas;
    state.counters["ms_libxml2"] = 1000 * base / rodadas;
    state.counters["ratio_vs_libxml2"] = emissao / base;
    state.counters["KB_xml"] = xml.size() / 1e3;
    state.counters["esquemas_lidos"] = amb.autoridade->parsedSchemas();
}
BENCHMARK(BM_EmitirNFe990Itens)->Unit(benchmark::kMillisecond)->Iterations(Iteracoes(8));

} // namespace

BENCHMARK_MAIN();

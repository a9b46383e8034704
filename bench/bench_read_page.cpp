// Reading a 500-row page of a 150-field table through the base data module (HTTP to the
// in-process stand-in server, answer classification, materialisation into the slot's
// in-memory table) against parsing the same JSON alone.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "bench_ambiente.h"
#include "uDMBase.h"
#include "uDefinirCampoMemTable.h"

namespace {

constexpr int kTabela = 19;  // registro_item: 155 fields
// The request paths below carry 500 as plain text, so a change here must be repeated there.
constexpr int kLinhas = 500;

// Takes the field names and types from the table definition itself, so the page follows the
// definition when fields are added or removed.
std::string paginaJson()
{
    // Only its field definitions are used; no row is ever added to it.
    qv::MemTable molde;
    std::vector<std::string> msgs;
    DefinirCampoMemTable(kTabela, molde, msgs);
    // The ordered form keeps the keys in the order of the field definitions, where plain json
    // would sort them by name.
    nlohmann::ordered_json linhas = nlohmann::ordered_json::array();
    for (int i = 1; i <= kLinhas; ++i) {
        nlohmann::ordered_json o;
        for (const auto& f : molde.fieldDefs()) {
            // Most values change with the row: row 4 gets 4 in an integer field, 5.0 in a money or
            // double field, true in a boolean one and "Texto 4" in a text one. Dates and blobs are
            // the same in every row.
            switch (f.type) {
            case qv::FieldType::Integer: o[f.name] = i; break;
            case qv::FieldType::Money:
            case qv::FieldType::Double: o[f.name] = i * 1.25; break;
            case qv::FieldType::Boolean: o[f.name] = (i % 2) == 0; break;
            case qv::FieldType::DateTime: o[f.name] = "2024-01-05T14:30:15.250Z"; break;
            case qv::FieldType::Blob: o[f.name] = ""; break;
            default: o[f.name] = "Texto " + std::to_string(i); break;
            }
        }
        linhas.push_back(std::move(o));
    }
    return linhas.dump();
}

struct Ambiente : ServidorBench {
    std::string corpo;

    Ambiente() : ServidorBench("bench_read_page", nullptr)
    {
        // Built before the answer is set up and kept as a member, so that the bare parse works on
        // the same text the server sends.
        corpo = paginaJson();
        // The server answers every read of the page route with the prepared page.
        qv::server::Fault f;
        // The fault mechanism serves here as a canned answer: a GET whose path contains
        // registro_item gets the page without a table read, which keeps the server's own work
        // small in the client's time.
        f.kind = qv::server::Fault::Kind::Answer;
        f.method = "GET";
        f.pathContains = "registro_item";
        f.times = 0;
        f.body = corpo;
        servidor->injectFault(f);
    }
};

Ambiente& ambiente()
{
    // Built on the first call and shared by the three benchmarks. Each calls it before its loop,
    // so the set-up is not measured.
    static Ambiente a;
    return a;
}

void BM_LerPaginaCliente(benchmark::State& state)
{
    Ambiente& a = ambiente();
    TDmBase dm;
    for (auto _ : state) {
        bool ok = dm.Buscar01(1, kTabela, "registro_item/PaginacaoPaginaAtual=1&PaginacaoNumeroRegistros=500&", {}, {},
                              false, true);
        // The table is looked up only if the read succeeded. The count must be exact each time, so
        // rows left over from the previous iteration would be noticed as well.
        if (!ok || dm.RTabela(1, kTabela, true)->recordCount() != kLinhas) state.SkipWithError("pagina incompleta");
    }
    // kIsRate divides by the elapsed time: 20 iterations of 500 rows in 2 s show as 5,000 rows a
    // second.
    state.counters["linhas/s"] = benchmark::Counter(double(kLinhas) * state.iterations(), benchmark::Counter::kIsRate);
    (void)a;
}

void BM_SoParseJson(benchmark::State& state)
{
    Ambiente& a = ambiente();
    for (auto _ : state) {
        auto j = nlohmann::json::parse(a.corpo);
        benchmark::DoNotOptimize(j);
    }
    state.counters["linhas/s"] = benchmark::Counter(double(kLinhas) * state.iterations(), benchmark::Counter::kIsRate);
}

// Both in one run, the ratio as a counter (client time / parse time).
void BM_Razao(benchmark::State& state)
{
    // Client and parse alternate within one loop, so a slow spell of the machine weighs on both
    // and disturbs the ratio less than two separate runs would.
    Ambiente& a = ambiente();
    TDmBase dm;
    double cliente = 0, parse = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        dm.Buscar01(1, kTabela, "registro_item/PaginacaoPaginaAtual=1&PaginacaoNumeroRegistros=500&", {}, {}, false, true);
        auto t1 = std::chrono::steady_clock::now();
        auto j = nlohmann::json::parse(a.corpo);
        benchmark::DoNotOptimize(j);
        auto t2 = std::chrono::steady_clock::now();
        // t1 ends the first span and starts the second. The parsed document is freed after t2, so
        // its destruction is in neither sum.
        cliente += std::chrono::duration<double>(t1 - t0).count();
        parse += std::chrono::duration<double>(t2 - t1).count();
    }
    // Totals of 12 ms and 4 ms give 3. The guards avoid a division by zero when a span is too
    // short for the clock.
    state.counters["cliente/parse"] = parse > 0 ? cliente / parse : 0;
    state.counters["linhas/s_cliente"] = cliente > 0 ? kLinhas * state.iterations() / cliente : 0;
    state.counters["linhas/s_parse"] = parse > 0 ? kLinhas * state.iterations() / parse : 0;
}

} // namespace

// Benchmarks run in the order they are registered, so the parse alone comes first.
BENCHMARK(BM_SoParseJson)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LerPaginaCliente)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Razao)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();

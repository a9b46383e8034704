// A whole commercial record of 1,000 items and 12 installments saved through the record data
// module into the in-process stand-in server and read back (installments and items), against
// serialising the same aggregate and inserting its rows as JSON into SQLite in one transaction.
// Counters: "ms" per round and "ratio" = module round / bare insert (target at most 5).
#include <benchmark/benchmark.h>
#include "bench_rapido.h"

#include <chrono>
#include <filesystem>
#include <memory>

#include <nlohmann/json.hpp>

#include "classRegistroCompleto.h"
#include "commerce_routes.h"
#include "bench_ambiente.h"
#include "sqlite_db.h"
#include "uDmRegistroCompleto.h"

namespace {

// Builds 1,013 rows: 12 installments, 1,000 items and one entry in ListaRNotaFiscal. Both
// benchmarks use it, so they store the same content.
std::unique_ptr<TClassRegistroCompleto> Registro()
{
    auto v = std::make_unique<TClassRegistroCompleto>();
    for (int i = 1; i <= 12; ++i) {
        TClassRegistro& p = v->ListaRegistro->Add();
        p.NumeroParcela = i;
        p.TipoRegistro.assign(1, 'C');
        p.ModeloRegistro.assign("IT");
        p.Descricao.assign("Venda em 12 parcelas");
        p.ValorTotal = Currency::fromDouble(833.33);
        p.Vencimento = 46000 + 30 * i;
    }
    for (int i = 1; i <= 1000; ++i) {
        TClassRegistroItem& it = v->ListaRegistroItem->Add();
        it.Produto_Ref = 100 + i;
        it.Produto_Desc = "Produto de teste " + std::to_string(i);
        // Quantities cycle from 1 to 7, and the total follows from the same expression: i = 13
        // gives 7 units and 69.93.
        it.Quantidade = Currency::fromDouble(i % 7 + 1);
        it.ValorUnitario = 9.99;
        it.ValorTotal = Currency::fromDouble(9.99 * (i % 7 + 1));
    }
    v->ListaRNotaFiscal->Add().Modelo = "55";
    return v;
}

// Mean seconds per round of the bare insert. The module benchmark reads it, so the insert must be
// registered first; while it is 0 no ratio is reported.
double tempoBase = 0;

void BM_InsercaoJsonCrua(benchmark::State& state)
{
    const auto arquivo = std::filesystem::temp_directory_path() / "bench_registro_crua.db";
    // A file left by an earlier run would already hold the table and make CREATE TABLE fail.
    std::filesystem::remove(arquivo);
    qv::SqliteDatabase db(arquivo);
    db.execute("CREATE TABLE records (table_id INTEGER, company INTEGER, ref INTEGER, data TEXT)");
    auto ins = db.prepare("INSERT INTO records (table_id, company, ref, data) VALUES (?, 1, ?, ?)");
    auto v = Registro();
    // Keeps counting across rounds: the first uses 1 to 1013 and the second starts at 1014.
    std::int64_t ref = 1;
    double total = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        // The text is parsed back so that it can be split into rows; that cost belongs to the
        // baseline.
        const nlohmann::json j = nlohmann::json::parse(v->ParaJson());
        qv::SqliteTransaction tx(db);
        // Pairs each list's key in the JSON with the table number stored beside its rows. j is
        // const, so operator[] cannot add a missing key: these names must exist in the text.
        for (auto [lista, tabela] : {std::pair{"listaClassregistro", 18}, std::pair{"listaClassregistroItem", 19},
                                     std::pair{"listaClassRNotaFiscal", 11}})
            for (const auto& linha : j[lista]["listHelper"]) {
                // SQLite accepts new bindings only after a statement that has been stepped is
                // reset.
                ins.reset();
                ins.bindAll(tabela, ref++, linha.dump());
                ins.execute();
            }
        tx.commit();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    tempoBase = total / static_cast<double>(state.iterations());
    state.counters["ms"] = tempoBase * 1000;
}
BENCHMARK(BM_InsercaoJsonCrua)->Unit(benchmark::kMillisecond)->MinTime(TempoMinimo(2.0));

void BM_SalvarELerPeloModulo(benchmark::State& state)
{
    // Declared before dm, so the server outlives the data module that talks to it.
    ServidorBench a("bench_record_save", [](qv::server::Server& s) { qv::server::registerCommerceRoutes(s); });
    TDmRegistroCompleto dm;
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Each round saves a newly built record, and building it stays outside the measured time.
        auto v = Registro();
        state.ResumeTiming();
        auto t0 = std::chrono::steady_clock::now();
        if (!dm.Incluir(*v)) state.SkipWithError("gravação recusada");
        // The key returned by the insert filters both reads, so they fetch this round's record and
        // not those of earlier rounds.
        const std::string id = std::to_string(dm.RefRetornoIncluir);
        dm.Buscar("parcela_ref=" + id);
        dm.BuscarItem("codregistro=" + id);
        // Must match the item count in Registro(); a short read would make the round look faster
        // than it is.
        if (dm.TabelaItem().recordCount() != 1000) state.SkipWithError("itens não lidos de volta");
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    const double t = total / static_cast<double>(state.iterations());
    state.counters["ms"] = t * 1000;
    if (tempoBase > 0) state.counters["ratio"] = t / tempoBase;
    DefinirConfig(nullptr);
}
BENCHMARK(BM_SalvarELerPeloModulo)->Unit(benchmark::kMillisecond)->MinTime(TempoMinimo(2.0));

} // namespace

BENCHMARK_MAIN();

// The stock adjustment list: every page of 100,000 products (50 rows each) filled into the
// list's table and given back the 500 pending new stocks, against filling the same pages bare
// (`ratio_vs_bare`, target <= 1.2).
#include <benchmark/benchmark.h>
#include "bench_rapido.h"

#include <chrono>
#include <string>

#include "mem_table.h"
#include "uAjustesPendentes.h"

namespace {

// Keep it a multiple of kPagina, or the last partial page is dropped by the integer division, and
// no smaller than kPendentes, or the step between pending products becomes 0.
const int kProdutos = Tamanho(100000, 1000);
constexpr int kPagina = 50;
constexpr int kPendentes = 500;

const TAjustesPendentes& pendentes()
{
    // Built once by the first call, which the benchmark makes before its clock starts.
    static const TAjustesPendentes p = [] {
        TAjustesPendentes a;
        // With 100,000 products the step is 200: references 1, 201, 401 up to 99801, so one page
        // in four has a pending stock. The texts run from "0,5" to "6,5", with a decimal comma.
        for (int i = 0; i < kPendentes; ++i)   // spread over the whole list
            a.Registrar(std::to_string(1 + i * (kProdutos / kPendentes)), 10, std::to_string(i % 7) + ",5");
        return a;
    }();
    return p;
}

void preparar(qv::MemTable& t)
{
    // Call once per table, before preencher, which finds these fields by name.
    t.addField("Referencia", qv::FieldType::Integer);
    t.addField("Descricao", qv::FieldType::Text, 100);
    t.addField("Unidade", qv::FieldType::Text, 6);
    t.addField("Estoque_Inventario", qv::FieldType::Double);
    t.addField("Estoque", qv::FieldType::Double);
    t.addField("EstoqueNovo", qv::FieldType::Text, 12);
    t.open();
}

// One page as the data module fills it.
void preencher(qv::MemTable& t, int pagina)
{
    t.emptyTable();
    for (int i = 0; i < kPagina; ++i) {
        // Pages count from 0 and references from 1: page 3 holds 151 to 200.
        const int ref = 1 + pagina * kPagina + i;
        t.append();
        t.field("Referencia").setAsInteger(ref);
        t.field("Descricao").setAsString("PRODUTO " + std::to_string(ref));
        t.field("Unidade").setAsString("UN");
        t.field("Estoque_Inventario").setAsFloat(ref % 13);
        t.field("Estoque").setAsFloat(ref % 13);
        t.field("EstoqueNovo").setAsString("");
        t.post();
    }
    // Leaves the cursor on the first row, so Reaplicar receives each page in the same state.
    t.first();
}

void BM_PaginasComPendentesSobrePaginasSimples(benchmark::State& state)
{
    const TAjustesPendentes& p = pendentes();
    qv::MemTable simples, ajuste;
    preparar(simples);
    preparar(ajuste);
    double tSimples = 0, tAjuste = 0;
    for (auto _ : state) {
        // t1 closes the bare pass and opens the other, so both cover the same pages back to back.
        auto t0 = std::chrono::steady_clock::now();
        for (int pg = 0; pg < kProdutos / kPagina; ++pg) preencher(simples, pg);
        auto t1 = std::chrono::steady_clock::now();
        for (int pg = 0; pg < kProdutos / kPagina; ++pg) {
            preencher(ajuste, pg);
            // The only work the bare pass lacks; a ratio of 1.15 means it adds 15 % to the
            // filling.
            p.Reaplicar(ajuste);
        }
        auto t2 = std::chrono::steady_clock::now();
        tSimples += std::chrono::duration<double>(t1 - t0).count();
        tAjuste += std::chrono::duration<double>(t2 - t1).count();
        benchmark::DoNotOptimize(ajuste.recordCount());
    }
    // Divides the sums of all iterations, so the count the library picks does not matter.
    state.counters["ratio_vs_bare"] = tSimples > 0 ? tAjuste / tSimples : 0;
}

} // namespace

BENCHMARK(BM_PaginasComPendentesSobrePaginasSimples)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();

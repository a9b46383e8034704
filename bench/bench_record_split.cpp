// Splitting and apportioning a 1,000-line commercial record (discount, freight and expenses over
// the lines, then the total over 12 installments) against a plain sum of the line values.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "uParcelamento.h"
#include "uRateioRegistro.h"

using namespace qv::registro;

namespace {

constexpr int kLinhas = 1000;

// Builds the same lines on every call, so the gross total computed from one list also holds for
// the next.
std::unique_ptr<TListaObjetos<TClassRegistroItem>> itensNovos()
{
    auto itens = std::make_unique<TListaObjetos<TClassRegistroItem>>();
    for (int i = 0; i < kLinhas; ++i) {
        auto& it = itens->Add();
        it.Produto_Ref = i + 1;
        it.Quantidade = Currency(1 + i % 5);
        it.ValorUnitario = (199 + (i * 37) % 5000) / 100.0;
        // Worked out in whole cents to avoid rounding; the factor 100 turns cents into raw units
        // of 1/10000. For i = 7 the quantity is 3 and the price 458 cents, so the raw total is
        // 137400, or 13.74.
        it.ValorTotal = Currency::fromRaw((1 + i % 5) * (199 + (i * 37) % 5000) * 100);
    }
    return itens;
}

// Adds up the line totals in Currency, without passing through floating point; an empty list gives
// zero.
Currency somaLinhas(const TListaObjetos<TClassRegistroItem>& itens)
{
    Currency s;
    for (std::size_t i = 0; i < itens.Count(); ++i) s += itens[i]->ValorTotal;
    return s;
}


void BM_SomaLinhas(benchmark::State& state)
{
    auto itens = itensNovos();
    for (auto _ : state) benchmark::DoNotOptimize(somaLinhas(*itens));
}

void BM_RatearEParcelar(benchmark::State& state)
{
    auto modelo = itensNovos();
    // Taken once from a separate list, since each round builds lines with the same values.
    const Currency bruto = somaLinhas(*modelo);
    const Currency desconto = Currency::parse("1234.56"), frete = Currency::parse("321.09"),
                   despesa = Currency::parse("45.67");
    TListaParcelas parcelas;
    for (int i = 0; i < 12; ++i) parcelas.Add();
    for (auto _ : state) {
        state.PauseTiming();
        // New lines in each round, so that the split does not start from the results of the round
        // before.
        auto itens = itensNovos();
        state.ResumeTiming();
        // The last value is the net total: discount off, freight and expenses added, which makes
        // it the gross less 867.80.
        TTotaisRateio t{desconto, frete, despesa, bruto - desconto + frete + despesa};
        auto r = RatearDescontoFreteDespesa(t, *itens);
        TTotaisParcelamento tp{bruto, desconto, Currency(), Currency(), frete, despesa};
        benchmark::DoNotOptimize(ReorganizarParcelas(parcelas, tp, false, false, 45000, 45000));
        benchmark::DoNotOptimize(r);
    }
}

// Both in one run; the ratio is reported as a counter of the second.
void BM_Razao(benchmark::State& state)
{
    auto itens = itensNovos();
    const Currency bruto = somaLinhas(*itens);
    const Currency desconto = Currency::parse("1234.56"), frete = Currency::parse("321.09"),
                   despesa = Currency::parse("45.67");
    TListaParcelas parcelas;
    for (int i = 0; i < 12; ++i) parcelas.Add();
    double base = 0, trabalho = 0;
    for (auto _ : state) {
        // Built before t0, so the counters leave it out, although the library's own time per
        // iteration includes it.
        auto copia = itensNovos();
        auto t0 = std::chrono::steady_clock::now();
        // One sum is very short for the clock, so 50 are timed together and the span is divided by
        // 50 below.
        for (int k = 0; k < 50; ++k) benchmark::DoNotOptimize(somaLinhas(*copia));
        auto t1 = std::chrono::steady_clock::now();
        TTotaisRateio t{desconto, frete, despesa, bruto - desconto + frete + despesa};
        benchmark::DoNotOptimize(RatearDescontoFreteDespesa(t, *copia));
        TTotaisParcelamento tp{bruto, desconto, Currency(), Currency(), frete, despesa};
        benchmark::DoNotOptimize(ReorganizarParcelas(parcelas, tp, false, false, 45000, 45000));
        auto t2 = std::chrono::steady_clock::now();
        base += std::chrono::duration<double, std::nano>(t1 - t0).count() / 50;
        trabalho += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    state.counters["soma_ns"] = base / static_cast<double>(state.iterations());
    state.counters["rateio_parcelas_ns"] = trabalho / static_cast<double>(state.iterations());
    // Both sums cover the same number of rounds, so dividing them gives the ratio of the means:
    // 30000 ns of work against 2000 ns per sum is 15.
    state.counters["razao"] = base > 0 ? trabalho / base : 0;
}

} // namespace

BENCHMARK(BM_SomaLinhas);
BENCHMARK(BM_RatearEParcelar);
BENCHMARK(BM_Razao);
BENCHMARK_MAIN();

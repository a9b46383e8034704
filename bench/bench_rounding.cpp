// Two-decimal rounding of the system (format with the rounding formatter, read back with the
// tolerant reader) against a naive format-and-parse round trip over the same inputs.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "uFuncoesAdicionais.h"

namespace {

const std::vector<double>& entradas()
{
    static const std::vector<double> v = [] {
        std::mt19937_64 g(42);
        std::uniform_real_distribution<double> d(-100000.0, 100000.0);
        std::vector<double> out(4096);
        for (double& x : out) x = d(g);
        return out;
    }();
    return v;
}

double ingenuo(double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return std::strtod(buf, nullptr);
}

void BM_Ingenuo(benchmark::State& state)
{
    const auto& in = entradas();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ingenuo(in[i]));
        i = (i + 1) % in.size();
    }
}

void BM_DuasCasas(benchmark::State& state)
{
    const auto& in = entradas();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            TFuncoesAdicionais::STR_FLOAT(TFuncoesAdicionais::xFLOAT_STR(in[i], 12, 2)));
        i = (i + 1) % in.size();
    }
}

// Both in one run so that the ratio compares like with like on a noisy machine.
void BM_RazaoDuasCasasSobreIngenuo(benchmark::State& state)
{
    const auto& in = entradas();
    double tIngenuo = 0, tSistema = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        for (double v : in) benchmark::DoNotOptimize(ingenuo(v));
        auto t1 = std::chrono::steady_clock::now();
        for (double v : in)
            benchmark::DoNotOptimize(TFuncoesAdicionais::STR_FLOAT(TFuncoesAdicionais::xFLOAT_STR(v, 12, 2)));
        auto t2 = std::chrono::steady_clock::now();
        tIngenuo += std::chrono::duration<double>(t1 - t0).count();
        tSistema += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["razao"] = tIngenuo > 0 ? tSistema / tIngenuo : 0;
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(in.size()));
}

} // namespace

BENCHMARK(BM_Ingenuo);
BENCHMARK(BM_DuasCasas);
BENCHMARK(BM_RazaoDuasCasasSobreIngenuo);
BENCHMARK_MAIN();

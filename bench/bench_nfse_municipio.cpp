// Municipal code conversion (federal four-digit code -> IBGE code, as text) against the floor of
// writing the same integers with std::to_string. Reports the ratio (target 1.5 or less) and the heap
// allocations made by the conversion, counted by a replaced global operator new (target 0).
#include <benchmark/benchmark.h>
#include "bench_rapido.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "FscNFSeConversao.h"

namespace {
std::atomic<long long> g_alocacoes{0};
}

void* operator new(std::size_t n)
{
    g_alocacoes.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

const int kChamadas = Tamanho(1'000'000, 10000);

const std::vector<std::string>& entradas()
{
    static const std::vector<std::string> v = [] {
        std::vector<std::string> out;
        for (int i = 0; i < 4096; ++i) out.push_back(std::to_string((i * 2654435761u) % 10000));
        return out;
    }();
    return v;
}

void BM_RazaoCodMunicipioSobreToString(benchmark::State& state)
{
    const auto& in = entradas();
    std::vector<int> numeros;
    for (const auto& s : in) numeros.push_back(std::stoi(s));
    double tPiso = 0, tConversao = 0;
    long long alocacoes = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kChamadas; ++i) benchmark::DoNotOptimize(std::to_string(numeros[i & 4095]));
        auto t1 = std::chrono::steady_clock::now();
        long long antes = g_alocacoes.load();
        for (int i = 0; i < kChamadas; ++i) benchmark::DoNotOptimize(nfse::CodMunicipioToCodIBGE(in[i & 4095]));
        alocacoes += g_alocacoes.load() - antes;
        auto t2 = std::chrono::steady_clock::now();
        tPiso += std::chrono::duration<double>(t1 - t0).count();
        tConversao += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["ratio_vs_to_string"] = tPiso > 0 ? tConversao / tPiso : 0;
    state.counters["alocacoes"] = static_cast<double>(alocacoes);
    state.SetItemsProcessed(int64_t(state.iterations()) * kChamadas);
}

} // namespace

BENCHMARK(BM_RazaoCodMunicipioSobreToString)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();

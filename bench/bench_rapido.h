// The quick form of a benchmark program, as scripts/test runs every one (QUORVEL_BENCH_RAPIDO=1):
// one iteration of each benchmark, on the smallest data that still goes through the same paths,
// with every check kept, so that a benchmark that no longer runs, or reports an error, fails the
// suite. Its figures mean nothing; scripts/bench runs the full form.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

inline bool BenchRapido()
{
    static const bool rapido = [] {
        const char* v = std::getenv("QUORVEL_BENCH_RAPIDO");
        return v && *v && std::strcmp(v, "0") != 0;
    }();
    return rapido;
}

// A benchmark's fixed iteration count: one in the quick form.
inline benchmark::IterationCount Iteracoes(benchmark::IterationCount n) { return BenchRapido() ? 1 : n; }

// A benchmark's minimum time: in the quick form, so short that its first iteration is enough.
inline double TempoMinimo(double segundos) { return BenchRapido() ? 1e-9 : segundos; }

// A size of a benchmark's data: `rapido` in the quick form.
template <class T>
T Tamanho(T normal, T rapido)
{
    return BenchRapido() ? rapido : normal;
}

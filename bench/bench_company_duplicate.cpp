// The duplicate check of a company's number in local base mode (a save waits on it): 100,000
// companies in the local mirror, the number not registered (the whole table is scanned), against a
// bare SQLite scan of the same column comparing the digits. The counter "ratio_vs_sqlite" is check
// time / scan time (target <= 2); "ms" is the check's time (target under 100).
#include <benchmark/benchmark.h>
#include "bench_rapido.h"

#include <chrono>
#include <cstdio>
#include <memory>

#include "bench_ambiente.h"
#include "uDmEmpresa.h"

namespace {

const int kEmpresas = Tamanho(100000, 1000);

std::string Cnpj(int i)
{
    char b[32];
    std::snprintf(b, sizeof b, "%02d.%03d.%03d/0001-%02d", i / 1000000 % 100, i / 1000 % 1000, i % 1000, i % 97);
    return b;
}

struct Ambiente : BaseLocalBench {
    std::unique_ptr<TDmEmpresa> dm;

    Ambiente() : BaseLocalBench("bench_company_duplicate")
    {
        GarantirTabelas({7}, "RazaoSocial");
        Espelhar(7, kEmpresas, [](qv::MemTable& p, int i) {
            p.field("Referencia").setAsInteger(i);
            p.field("RazaoSocial").setAsString("EMPRESA " + std::to_string(i));
            p.field("Cnpj").setAsString(Cnpj(i));
            p.field("Status").setAsString("Ativo");
        });
        dm = std::make_unique<TDmEmpresa>();
        dm->CriarTabelaLocal(7, 1, "RazaoSocial", "ultalteracao", false);
    }
};

Ambiente& ambiente()
{
    static Ambiente a;
    return a;
}

double tempoSql = 0;

void BM_VarreduraSqlite(benchmark::State& state)
{
    auto& a = ambiente();
    const std::string procurado = "99888777000166";
    auto t0 = std::chrono::steady_clock::now();
    std::int64_t n = 0;
    for (auto _ : state) {
        auto st = a.base->Conexao().prepare("SELECT referencia, cnpj FROM TabelaDef_7");
        bool achou = false;
        while (st.step()) {
            std::string d;
            for (char c : st.columnText(1))
                if (c >= '0' && c <= '9') d += c;
            if (d == procurado) achou = true;
        }
        benchmark::DoNotOptimize(achou);
        ++n;
    }
    tempoSql = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / static_cast<double>(n);
}
BENCHMARK(BM_VarreduraSqlite)->Unit(benchmark::kMillisecond);

void BM_CNPJCPFCadastrado(benchmark::State& state)
{
    auto& a = ambiente();
    auto t0 = std::chrono::steady_clock::now();
    std::int64_t n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(a.dm->CNPJCPFCadastrado("cnpj=99.888.777/0001-66", "0"));
        ++n;
    }
    const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / static_cast<double>(n);
    state.counters["ratio_vs_sqlite"] = tempoSql > 0 ? t / tempoSql : 0;
    state.counters["ms"] = t * 1000;
}
BENCHMARK(BM_CNPJCPFCadastrado)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

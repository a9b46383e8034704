// Reading a 10,000-line bank return (FEBRABAN 240 positions: 4,998 titles in segments T and U)
// with every check of the reader, against only splitting the same file into its lines. Reports
// both times and their ratio (target <= 5).
#include "cnab_fixture.h"
#include "bench_rapido.h"
#include "cnab_return.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string_view>

namespace {

std::string Arquivo()
{
    cnab_teste::Arquivo a;
    for (int i = 0; i < 4998; ++i) {  // 4 header and trailer lines + 2 per title = 10,000
        cnab_teste::Titulo t;
        t.nossoNumero = std::to_string(100000 + i);
        t.valorCentavos = 1000 + i;
        t.pagoCentavos = 1000 + i;
        a.titulos.push_back(t);
    }
    return cnab_teste::Texto(cnab_teste::Linhas(a));
}

std::vector<std::string_view> Dividir(const std::string& texto)
{
    std::vector<std::string_view> linhas;
    std::size_t de = 0;
    while (de < texto.size()) {
        std::size_t fim = texto.find('\n', de);
        if (fim == std::string::npos) fim = texto.size();
        std::size_t ate = fim > de && texto[fim - 1] == '\r' ? fim - 1 : fim;
        linhas.emplace_back(texto.data() + de, ate - de);
        de = fim + 1;
    }
    return linhas;
}

void BM_RetornoCnab240(benchmark::State& state)
{
    const std::string texto = Arquivo();
    const qv::server::CnabAccount conta{"001", "1234", "56789", "1234567"};
    if (Dividir(texto).size() != 10000) state.SkipWithError("o arquivo não tem 10.000 linhas");
    double leitor = 0, divisao = 0;
    for (auto _ : state) {
        auto a = std::chrono::steady_clock::now();
        auto titulos = qv::server::readCnab240Return(texto, conta);
        benchmark::DoNotOptimize(titulos);
        auto b = std::chrono::steady_clock::now();
        auto linhas = Dividir(texto);
        benchmark::DoNotOptimize(linhas);
        auto c = std::chrono::steady_clock::now();
        leitor += std::chrono::duration<double>(b - a).count();
        divisao += std::chrono::duration<double>(c - b).count();
    }
    state.counters["leitor_s"] = leitor / double(state.iterations());
    state.counters["divisao_s"] = divisao / double(state.iterations());
    state.counters["ratio_vs_split_lines"] = leitor / divisao;
}
BENCHMARK(BM_RetornoCnab240)->Iterations(Iteracoes(20))->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

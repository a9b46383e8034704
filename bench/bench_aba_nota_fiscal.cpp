// The taxation set-up of an NF-e on the point of sale's local mirrors (products, taxation rules
// with a row per state, IBS/CBS rules and state rates, CFOPs and series; the stand-in server,
// in process, answers only the NF-e series):
//
//  - 990 items (ConfigurarTributacaoProduto: per item the product, rule, state row and IBS/CBS
//    look-ups, the item CFOP, then the main CFOP, series and number) against writing the same
//    fields into the same rows with no look-up at all, measured in the same run; target <= 4;
//  - 990 items against 99 items of the same kind; target ratio <= 11 (linear growth).
#include <benchmark/benchmark.h>
#include "bench_rapido.h"

#include <chrono>
#include <vector>

#include "uAmbienteNotaFiscalBench.h"

namespace {

using namespace bench_nota;

double tempoEscrita990 = 0, tempo990 = 0, tempo99 = 0;

double Segundos(std::chrono::steady_clock::time_point desde)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - desde).count();
}

void BM_EscritaSemConsulta990(benchmark::State& state)
{
    ambiente();
    // The values the classification writes, taken once, written again row by row.
    Nota modelo(kProdutos);
    modelo.Classificar();
    std::vector<std::vector<qv::Value>> valores;
    qv::MemTable& t = modelo.registro.TabelaItem();
    for (t.first(); !t.eof(); t.next()) {
        std::vector<qv::Value> linha;
        for (int c = 0; c < t.fieldCount(); ++c) linha.push_back(t.field(c).value());
        valores.push_back(std::move(linha));
    }
    double total = 0;
    int rodadas = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Nota nota(kProdutos);
        qv::MemTable& i = nota.registro.TabelaItem();
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        std::size_t n = 0;
        for (i.first(); !i.eof(); i.next(), ++n) {
            i.edit();
            for (int c = 0; c < i.fieldCount(); ++c)
                if (!valores[n][static_cast<std::size_t>(c)].isNull()) i.field(c).setValue(valores[n][static_cast<std::size_t>(c)]);
            i.post();
        }
        total += Segundos(t0);
        ++rodadas;
    }
    tempoEscrita990 = total / rodadas;
    state.counters["ms"] = 1000 * tempoEscrita990;
}
BENCHMARK(BM_EscritaSemConsulta990)->Unit(benchmark::kMillisecond)->Iterations(Iteracoes(5));

template <int Itens>
void BM_Classificar(benchmark::State& state)
{
    ambiente();
    double total = 0;
    int rodadas = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Nota nota(Itens);
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        nota.Classificar();
        total += Segundos(t0);
        ++rodadas;
    }
    const double media = total / rodadas;
    state.counters["ms"] = 1000 * media;
    LimparCachePing();
    if (Itens == 99) tempo99 = media;
    if (Itens == kProdutos) {
        tempo990 = media;
        state.counters["ratio_vs_escrita"] = tempoEscrita990 > 0 ? tempo990 / tempoEscrita990 : 0;
        state.counters["ratio_990_vs_99"] = tempo99 > 0 ? tempo990 / tempo99 : 0;
    }
}
BENCHMARK_TEMPLATE(BM_Classificar, 99)->Unit(benchmark::kMillisecond)->Iterations(Iteracoes(5));
BENCHMARK_TEMPLATE(BM_Classificar, kProdutos)->Unit(benchmark::kMillisecond)->Iterations(Iteracoes(5));

}  // namespace

BENCHMARK_MAIN();

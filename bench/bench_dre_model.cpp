// The DRE editor's load and save of a 1,000-line model: the server's document parsed, the grid
// filled (references turned into orders), the model built with its checks (orders back into
// references) and written as JSON; against parsing and dumping the same document with nlohmann
// alone (the floor). Reports ratio_vs_nlohmann (goal: at most 5).
#include "uGradeDRE.h"
#include "uJsonRegistro.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace {

using Json = nlohmann::json;

// Measures a full load and save of a model against a plain parse and dump of the same text.
// documento builds the input once and hands out a reference to it, and the benchmark calls it
// before its loop so that building is not timed. Each iteration then takes three clock readings:
// t0 to t1 covers the grid and the model, t1 to t2 the floor.
const std::string& documento()
{
    static const std::string texto = [] {
        Json linhas = Json::array(), vinculos = Json::array(), composicoes = Json::array();
        for (int i = 1; i <= 1000; ++i) {
            const bool soma = i % 10 == 0;
            // Subtotals fall on each tenth line, 100 of the 1000. References are the order plus
            // 5000, so a mix-up between the two shows in the numbers.
            linhas.push_back(Json{{"referencia", 5000 + i}, {"ordem", i}, {"nivel", 1 + i % 3},
                                  {"tipoLinha", soma ? "Subtotal" : "Detalhe"},
                                  {"descricao", "Linha de resultado " + std::to_string(i)},
                                  {"origem", soma ? "Composicao" : "PlanoContas"}, {"natureza", "Receita"},
                                  {"modoProduto", "Todos"}, {"exibirDetalhes", "Nao"}, {"destaque", "Nao"},
                                  {"linhaBasePercentual_Ref", 5001}});
            if (soma) {
                for (int k = 1; k <= 3; ++k)
                    composicoes.push_back(Json{{"dreLinha_Ref", 5000 + i}, {"linhaComponente_Ref", 5000 + i - k},
                                               {"operacao", k == 2 ? "-" : "+"}});
            } else {
                for (int k = 0; k < 2; ++k) vinculos.push_back(Json{{"dreLinha_Ref", 5000 + i}, {"valorRef", 100 + i * 2 + k}});
            }
        }
        return Json{{"modelo", Json::array({Json{{"referencia", 1}, {"descricao", "DRE"}, {"ativo", "Sim"}}})},
                    {"linhas", linhas}, {"vinculos", vinculos}, {"composicoes", composicoes}}
            .dump();
    }();
    return texto;
}

void BM_ModeloDREContraNlohmann(benchmark::State& state)
{
    using relogio = std::chrono::steady_clock;
    const std::string& texto = documento();
    double nosso = 0, piso = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto t0 = relogio::now();
        // A new grid and a new model each time, so nothing filled in by one iteration is left for
        // the next. Both are destroyed after t2, outside either interval.
        TGradeDRE g;
        g.Carregar(Json::parse(texto));
        TClassDREModelo m;
        g.MontarModelo(m);
        std::string saida = qv::registro::ParaJson(m, false);
        auto t1 = relogio::now();
        std::string copia = Json::parse(texto).dump();
        auto t2 = relogio::now();
        // Both results are marked as used, after the last clock reading, so that the work behind
        // them is not optimised away.
        benchmark::DoNotOptimize(saida);
        benchmark::DoNotOptimize(copia);
        bytes = saida.size();
        const double a = std::chrono::duration<double>(t1 - t0).count();
        nosso += a;
        piso += std::chrono::duration<double>(t2 - t1).count();
        // Only our own time is reported as the iteration time; the floor enters the ratio alone.
        state.SetIterationTime(a);
    }
    state.counters["bytes_modelo"] = static_cast<double>(bytes);
    // The ratio is taken between sums over all iterations, and the test avoids a division by zero.
    if (piso > 0) state.counters["ratio_vs_nlohmann"] = nosso / piso;
}
BENCHMARK(BM_ModeloDREContraNlohmann)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

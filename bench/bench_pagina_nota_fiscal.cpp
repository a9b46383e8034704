// The invoice page of a record, from entering it to its totals drawn, against the invoice set-up
// logic alone on the same rows (both measured in the same run), for an NF-e of 990 items on the
// point of sale's local mirrors: the page runs the same four set-up steps through its screen,
// redraws its combos, volumes and totals from the result and paints. Target ratio <= 1.5.
#include <benchmark/benchmark.h>
#include "bench_rapido.h"

#include <QApplication>

#include <chrono>

#include "bench_ambiente.h"
#include "uAmbienteNotaFiscalBench.h"
#include "uFrmRegistroNotaFiscal.h"

namespace {

using namespace bench_nota;

double Segundos(std::chrono::steady_clock::time_point desde)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - desde).count();
}

// The set-up without a recipient (the issuer's own state), as the page runs it.
void Configurar(TRegistroNotaFiscal& aba)
{
    aba.ConfigurarNotaFiscal("C", "IT", "55", "");
    aba.ConfigurarEmpresa(0, 0);
    aba.ConfigurarTributacaoProduto();
    aba.ConfigurarValorImpostos();
}

// Each round times both on fresh records of the same rows, in alternating order (the mirrors'
// caches warm up for whichever runs first).
void BM_PaginaDaNotaContraLogica990(benchmark::State& state)
{
    AplicacaoBench("bench_pagina_nota_fiscal");
    ambiente();
    double logica = 0, pagina = 0;
    int rodadas = 0;
    auto medirLogica = [&] {
        Nota nota(kProdutos);
        TRegistroNotaFiscal aba(nota.registro, true);
        const auto t0 = std::chrono::steady_clock::now();
        Configurar(aba);
        logica += Segundos(t0);
    };
    auto medirPagina = [&] {
        Nota nota(kProdutos);
        TfrmRegistroNotaFiscal tela(nullptr, &nota.registro, true);
        tela.resize(1280, 720);
        tela.show();
        QApplication::processEvents();
        const auto t0 = std::chrono::steady_clock::now();
        tela.Calcular("C", "IT", "55", 0, 0);
        tela.repaint();
        QApplication::processEvents();
        pagina += Segundos(t0);
        if (tela.lblTValorTotal->text() == QStringLiteral("0,00")) state.SkipWithError("totais não desenhados");
    };
    for (auto _ : state) {
        if (rodadas % 2 == 0) {
            medirLogica();
            medirPagina();
        } else {
            medirPagina();
            medirLogica();
        }
        ++rodadas;
    }
    state.counters["logica_ms"] = 1000 * logica / rodadas;
    state.counters["pagina_ms"] = 1000 * pagina / rodadas;
    state.counters["ratio_pagina_vs_logica"] = logica > 0 ? pagina / logica : 0;
}
BENCHMARK(BM_PaginaDaNotaContraLogica990)->Unit(benchmark::kMillisecond)->Iterations(Iteracoes(6));

}  // namespace

BENCHMARK_MAIN();

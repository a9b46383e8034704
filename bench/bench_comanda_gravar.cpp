// The quick comanda entry's "Gravar" of 50 lines (each line copied from the working set and sent
// through TDmComanda, its key written back) against the same 50 inserts sent bare through
// TDmComanda::Incluir, both against the in-process stand-in, in the same run. Counter
// "ratio_gravar" (target at most 1.3). Headless (QT_QPA_PLATFORM=offscreen unless set).
#include <benchmark/benchmark.h>
#include "bench_rapido.h"

#include <QApplication>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "paths.h"
#include "production_routes.h"
#include "server.h"
#include "uConfigG.h"
#include "uDMPrincipal.h"
#include "uDmComanda.h"
#include "uExibirMensagem.h"
#include "uFrmCadastrarComanda.h"
#include "uTesteServidorLocal.h"

namespace {

using Relogio = std::chrono::steady_clock;
constexpr int kLinhas = 50;

double segundos(Relogio::time_point t0) { return std::chrono::duration<double>(Relogio::now() - t0).count(); }

void BM_GravarComanda(benchmark::State& state)
{
    // This must happen before QApplication is constructed, since that is when Qt picks its
    // platform plugin. A value already in the environment is kept.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    qv::paths::ScopedPlacesOverride lugares;
    // Qt holds on to argc and argv for the life of the application object, so they are static like
    // it. The static pointer also keeps a second call of this function from building another
    // QApplication, of which a process may have only one.
    static int argc = 1;
    static char nome[] = "bench_comanda_gravar";
    static char* argv[] = {nome, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
    TApresentadorNoEscopo escopo{std::make_shared<TApresentadorGravador>()};
    auto servidor = ServidorTeste(lugares.root() / "servidor");
    qv::server::registerProductionRoutes(*servidor);
    servidor->start();
    const auto demo = servidor->demoCredentials();
    TConfigG sessao;
    PrimeiraSessao(sessao, demo);
    // The address of a local is handed over. sessao is declared before principal, tela and dm, so
    // it is destroyed after them and they can't outlive it.
    DefinirConfig(&sessao);
    auto principal = std::make_unique<TDmPrincipal>(ConfigServidorDe(*servidor));
    TfrmCadastrarComanda tela;
    TDmComanda dm;
    double gravar = 0, base = 0;
    int numero = 0;
    for (auto _ : state) {
        // Filling the screen's rows is preparation, so it is kept off the clock; only GravarItens
        // is measured on this side.
        state.PauseTiming();
        // Every iteration writes under its own comanda number, and the bare inserts use its
        // negative: the first pass saves 50 lines under 1 and 50 under -1, so the two sides never
        // add to the same comanda.
        ++numero;
        qv::MemTable& t = tela.Itens();
        for (int i = 1; i <= kLinhas; ++i) {
            t.append();
            t.field("Numero_Comanda").setAsInteger(numero);
            t.field("Produto_Ref").setAsInteger(i);
            t.field("Descricao_Item").setAsString("PRODUTO " + std::to_string(i));
            t.field("Quantidade").setAsFloat(1.5);
            t.field("Venda").setAsCurrency(Currency(7));
            t.field("Status_Item").setAsBoolean(true);
            t.post();
        }
        state.ResumeTiming();
        auto t0 = Relogio::now();
        if (!tela.GravarItens()) state.SkipWithError("Gravar recusado");
        gravar += segundos(t0);
        state.PauseTiming();
        // Runs between the two measured parts, off the clock, and before the next iteration
        // appends its 50 rows to the same table.
        tela.btnCancelarClick();
        state.ResumeTiming();
        t0 = Relogio::now();
        for (int i = 1; i <= kLinhas; ++i) {
            // Carries the same values as the screen's rows, so the ratio reflects the screen's
            // extra work and not different data. Building the object is timed too, as the screen
            // also has to copy each line.
            TClassComanda c;
            c.Numero_Comanda = -numero;
            c.Produto_Ref = i;
            c.Descricao_Item = "PRODUTO " + std::to_string(i);
            c.Quantidade = 1.5;
            c.Venda = 7;
            c.Status_Item = true;
            c.Status = "Ativo";
            if (!dm.Incluir(c)) state.SkipWithError("inclusão recusada (base)");
        }
        base += segundos(t0);
    }
    state.counters["gravar_s"] = gravar / double(state.iterations());
    state.counters["incluir_s"] = base / double(state.iterations());
    // Both totals cover the same number of iterations, so they divide directly: 0.26 s against
    // 0.20 s gives 1.3.
    state.counters["ratio_gravar"] = gravar / base;
}

// Each iteration leaves up to 100 more inserts on the server, so the count is fixed instead of
// being left to the library's time-based choice, which would vary the load between runs.
BENCHMARK(BM_GravarComanda)->Unit(benchmark::kMillisecond)->Iterations(Iteracoes(20));

} // namespace

BENCHMARK_MAIN();

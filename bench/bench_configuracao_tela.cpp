// The company settings screen: created (settings and own-company rows read from the stand-in
// server started in-process, every control set from its key) until its controls show the stored
// settings, against reading the same settings rows alone and taking every key of the screen in
// the same run (counter "ratio_vs_leitura"; target 3 or less). Headless (QT_QPA_PLATFORM=offscreen
// unless set).
#include <benchmark/benchmark.h>
#include "bench_rapido.h"

#include <QRadioButton>

#include <chrono>

#include "bench_ambiente.h"
#include "shell_routes.h"
#include "table_info.h"
#include "uConfiguracaoChaves.h"
#include "uDmConfiguracao.h"
#include "uFrmConfiguracao.h"

namespace {

using Relogio = std::chrono::steady_clock;

struct Ambiente : ServidorBench {
    Ambiente() : ServidorBench("bench_configuracao_tela", [](qv::server::Server& s) { qv::server::registerShellRoutes(s); })
    {
        const qv::server::Author a = autor();
        // Every key of the screen stored, so that each control has something to show.
        for (const auto& c : ChavesTelaConfiguracao())
            servidor->records().insert(a, *qv::server::findTable("config"),
                                       {{"descricao", c.Chave}, {"conteudo", std::string(c.Chave) == "TipoBalanca" ? "D" : "S"}, {"status", "Ativo"}});
    }
};

Ambiente& ambiente()
{
    static Ambiente a;
    return a;
}

void BM_AbrirConfiguracao(benchmark::State& state)
{
    ambiente();
    double tela = 0, leitura = 0;
    for (auto _ : state) {
        auto t0 = Relogio::now();
        {
            TfrmConfiguracao frm;
            if (!frm.findChild<QRadioButton*>(QStringLiteral("rbD"))->isChecked()) {
                state.SkipWithError("a tela não mostra o tipo de balança gravado");
                break;
            }
        }
        auto t1 = Relogio::now();
        TDmConfiguracao dm;
        if (!dm.Buscar("")) {
            state.SkipWithError("a leitura das configurações falhou");
            break;
        }
        std::size_t total = 0;
        for (const auto& c : ChavesTelaConfiguracao()) total += dm.ObterConfiguracao(c.Chave).size();
        benchmark::DoNotOptimize(total);
        auto t2 = Relogio::now();
        tela += std::chrono::duration<double>(t1 - t0).count();
        leitura += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = static_cast<double>(state.iterations());
    if (n > 0 && leitura > 0) {
        state.counters["tela_ms"] = 1000 * tela / n;
        state.counters["leitura_ms"] = 1000 * leitura / n;
        state.counters["ratio_vs_leitura"] = tela / leitura;
    }
}

} // namespace

BENCHMARK(BM_AbrirConfiguracao)->Unit(benchmark::kMillisecond)->Iterations(Iteracoes(20));
BENCHMARK_MAIN();

// The PIX charge dialog in the payment-service mode: from Preparar (terminal, journal written,
// lock) through the worker thread's "criar" to the QR code shown, against a bare POST of the
// same "criar" to the same stand-in route in the same run (counter "ratio_vs_post"; target 3 or
// less). Headless (QT_QPA_PLATFORM=offscreen unless set).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QThread>
#include <QUuid>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "charges_routes.h"
#include "paths.h"
#include "server.h"
#include "table_info.h"
#include "uConfigG.h"
#include "uDMPrincipal.h"
#include "uDiarioRoravIdero.h"
#include "uExibirMensagem.h"
#include "uFrmGerarPagamentoPix.h"
#include "uRestCliente.h"
#include "uTesteServidorLocal.h"

namespace {

using Relogio = std::chrono::steady_clock;

struct Ambiente {
    std::unique_ptr<qv::paths::ScopedPlacesOverride> lugares;
    std::unique_ptr<QApplication> app;
    std::unique_ptr<qv::server::Server> servidor;
    std::unique_ptr<TDmPrincipal> principal;
    TConfigG sessao;
    std::int64_t conta = 0;

    Ambiente()
    {
        if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("MOEDA_NOBRE_CAIXA", "BENCH-1", 1);
        lugares = std::make_unique<qv::paths::ScopedPlacesOverride>();
        static int argc = 1;
        static char nome[] = "bench_pix_cobranca";
        static char* argv[] = {nome, nullptr};
        app = std::make_unique<QApplication>(argc, argv);
        TExibirMensagem::DefinirApresentador(std::make_shared<TApresentadorGravador>());
        servidor = ServidorTeste(lugares->root() / "servidor");
        qv::server::registerChargesRoutes(*servidor);
        servidor->start();
        const auto demo = servidor->demoCredentials();
        principal = std::make_unique<TDmPrincipal>(ConfigServidorDe(*servidor));
        PrimeiraSessao(sessao, demo);
        DefinirConfig(&sessao);
        qv::server::Author a;
        a.company = demo.companyRef;
        a.user = demo.userRef;
        conta = servidor->records().insert(a, *qv::server::findTable("banco"), {{"descricao", "Conta"}, {"numero", "461"}, {"status", "Ativo"}});
    }
};

Ambiente& ambiente()
{
    static Ambiente a;
    return a;
}

void BM_PixAteQRCode(benchmark::State& state)
{
    Ambiente& amb = ambiente();
    const std::string rota = "RoravIdero/" + std::to_string(amb.sessao.RefCliente) + "/" + std::to_string(amb.conta) + "/BENCH-1/criar";
    double dialogo = 0, post = 0;
    for (auto _ : state) {
        auto t0 = Relogio::now();
        {
            TfrmGerarPagamentoPix d;
            if (!d.Preparar(10.00, static_cast<std::int32_t>(amb.conta), true)) {
                state.SkipWithError("o dialogo nao foi preparado");
                break;
            }
            while (d.FQRCode.empty()) {
                d.TimerAguardeTimer();
                while (d.RequisicaoEmAndamento() && !d.RequisicaoConcluida()) QThread::yieldCurrentThread();
                d.TimerAguardeTimer();
                if (!d.FQRCode.empty() || !d.TimerAguarde->isActive()) break;
            }
            if (d.FQRCode.empty()) {
                state.SkipWithError("o QR code nao foi mostrado");
                break;
            }
            // The next iteration starts without a journal.
            std::filesystem::remove(d.FArquivoMoeda);
        }
        auto t1 = Relogio::now();
        qv::rest::TRestRequisicao req;
        req.Metodo = qv::rest::TMetodo::Post;
        req.Recurso = rota;
        req.ComCorpo = true;
        req.Corpo = "{\"chave\":\"" + QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString() + "\",\"valorCentavos\":1000}";
        req.TipoConteudo = "application/json";
        const auto r = amb.principal->RClient("Adm")->Executar(req);
        if (!r.Sucesso2xx()) {
            state.SkipWithError("o POST falhou");
            break;
        }
        auto t2 = Relogio::now();
        dialogo += std::chrono::duration<double>(t1 - t0).count();
        post += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = static_cast<double>(state.iterations());
    if (n > 0 && post > 0) {
        state.counters["dialogo_ms"] = 1000 * dialogo / n;
        state.counters["post_ms"] = 1000 * post / n;
        state.counters["ratio_vs_post"] = dialogo / post;
    }
}

} // namespace

BENCHMARK(BM_PixAteQRCode)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK_MAIN();

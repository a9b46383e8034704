// Multiple payment from the record screen: 200 ticked installments summed, shown in the payment
// panel and executed in one request, against reading the same 200 installments' proposals through
// the record data module alone. Counters: "ms" per round and "ratio" against the baseline measured
// in the same run (target: at most 2).
#include <benchmark/benchmark.h>
#include "bench_rapido.h"

#include <QApplication>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "commerce_routes.h"
#include "paths.h"
#include "server.h"
#include "shell_routes.h"
#include "uComandosLiquidacao.h"
#include "uComponentes.h"
#include "uConfigG.h"
#include "uDMPrincipal.h"
#include "uDmRegistroCompleto.h"
#include "uExibirMensagem.h"
#include "uFrmRegistroCompleto.h"
#include "uTesteServidorLocal.h"

namespace {

constexpr int kParcelas = 200;
// Mean seconds to read all the installments once. It is set by BM_LerPeloModulo, which must run
// first for the ratio to appear.
double baseLeitura = 0;

// One server, session and screen for both benchmarks. Reverse destruction order keeps the folder
// override alive until the server is gone.
struct Ambiente {
    qv::paths::ScopedPlacesOverride lugares;
    std::unique_ptr<qv::server::Server> servidor;
    TConfigG sessao;
    std::unique_ptr<TDmPrincipal> principal;
    std::shared_ptr<TApresentadorGravador> gravador = std::make_shared<TApresentadorGravador>();
    std::unique_ptr<TApresentadorNoEscopo> escopo;
    std::unique_ptr<TfrmRegistroCompleto> tela;
    // A member and not a local, because reabrir() writes to the store under the same author in
    // each round.
    qv::server::Author autor;
    // Installment keys as text, the form used by both the read filter and the screen's list of
    // ticked records.
    std::vector<std::string> refs;

    Ambiente()
    {
        // Static because QApplication refers to argc and argv for as long as it exists.
        static int argc = 1;
        static char nome[] = "bench_record_settlement";
        static char* argv[] = {nome, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
        AplicacaoTeste("bench_record_settlement");
        servidor = ServidorTeste(lugares.root() / "servidor");
        qv::server::registerShellRoutes(*servidor);
        qv::server::registerCommerceRoutes(*servidor);
        servidor->start();
        const auto demo = servidor->demoCredentials();
        PrimeiraSessao(sessao, demo);
        DefinirConfig(&sessao);
        principal = std::make_unique<TDmPrincipal>(ConfigServidorDe(*servidor));
        escopo = std::make_unique<TApresentadorNoEscopo>(gravador);
        autor.company = demo.companyRef;
        autor.user = demo.userRef;
        const auto empresa = servidor->records().insert(autor, *qv::server::findTable("empresa"), {{"razaoSocial", "Cliente"}, {"status", "Ativo"}});
        // Values run from 10 to 209 in steps of 1, so the 200 installments add up to 21900.
        for (int i = 0; i < kParcelas; ++i) {
            const auto ref = servidor->records().insert(
                autor, *qv::server::findTable("registro"),
                {{"tipoRegistro", "C"}, {"modeloRegistro", "PR"}, {"numeroParcela", 1}, {"empresa_Ref", empresa}, {"valor", 10.0 + i},
                 {"valorTotal", 10.0 + i}, {"executado", "Não"}, {"status", "Ativo"}, {"dataCadastro", "2020-01-01T00:00:00.000"}});
            // Each installment belongs to a group of its own, with parcela_Ref pointing at the row
            // itself. The key is known only after the insert, so this takes a second write.
            servidor->records().update(autor, *qv::server::findTable("registro"), ref, {{"parcela_Ref", ref}});
            refs.push_back(std::to_string(ref));
        }
        tela = std::make_unique<TfrmRegistroCompleto>();
        tela->resize(1280, 720);
        tela->show();
        tela->btnBuscarClick(nullptr);
        EsperarAte([&] { return tela->lvwListagem->count() > 0; }, 10000);
    }
    ~Ambiente()
    {
        // The screen goes first, while the session it was created under is still registered; the
        // pointer to that session is cleared before the member is destroyed.
        tela.reset();
        DefinirConfig(nullptr);
    }
    // Every installment open again for the next round.
    void reabrir()
    {
        // Writes directly to the server's store, without the screen or the data module. The keys
        // are turned back into numbers for the update.
        for (const std::string& r : refs)
            servidor->records().update(autor, *qv::server::findTable("registro"), std::stoll(r), {{"executado", "Não"}});
    }
};

// Built on the first call, which both benchmarks make before their loop, so inserting the
// installments is not measured.
Ambiente& ambiente()
{
    static Ambiente a;
    return a;
}

void BM_LerPeloModulo(benchmark::State& state)
{
    auto& a = ambiente();
    TDmRegistroCompleto dm;
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        // Sends one read per installment, so a round makes 200 calls, whereas the screen benchmark
        // settles the whole set with one confirmation.
        for (const std::string& r : a.refs)
            if (!dm.ExecutarPagamentoBuscar("id=" + r)) state.SkipWithError("leitura recusada");
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    baseLeitura = total / static_cast<double>(state.iterations());
    state.counters["ms"] = baseLeitura * 1000;
}
BENCHMARK(BM_LerPeloModulo)->Unit(benchmark::kMillisecond)->Iterations(Iteracoes(5));

void BM_PagamentoMultiploPelaTela(benchmark::State& state)
{
    auto& a = ambiente();
    // Fetched once from the screen and used in every round.
    TLiquidacaoRegistro& l = TLiquidacaoRegistro::De(*a.tela);
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The previous round marked the installments as executed, so they are reopened,
        // unmeasured, before being ticked again.
        a.reabrir();
        // A successful payment empties this list, so it has to be filled again in each round.
        a.tela->ListaRegistrosSelecionados = a.refs;
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        // Opening the panel and confirming it are timed together. The order is fixed: the
        // confirmation acts on the panel that the first call prepared.
        ExecutarHandler(a.tela.get(), nullptr, [&] { l.AbrirExecucaoPagamentoMultiplo(); });
        ExecutarHandler(a.tela.get(), nullptr, [&] { l.btnExecucaoPagamentoOKClick(); });
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.PauseTiming();
        // The emptied list is the sign that the payment ran; entries left in it mean it was not
        // executed.
        if (!a.tela->ListaRegistrosSelecionados.empty()) state.SkipWithError("pagamento múltiplo não executado");
        state.ResumeTiming();
    }
    const double t = total / static_cast<double>(state.iterations());
    state.counters["ms"] = t * 1000;
    if (baseLeitura > 0) state.counters["ratio"] = t / baseLeitura;
}
// Runs a fixed number of rounds and comes after BM_LerPeloModulo, whose time it divides by.
BENCHMARK(BM_PagamentoMultiploPelaTela)->Unit(benchmark::kMillisecond)->Iterations(Iteracoes(5));

} // namespace

BENCHMARK_MAIN();

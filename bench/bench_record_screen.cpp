// The record screen with a stored record of 1,000 items and 12 installments: opening it for
// editing (the screen's checks, the lock, every tab loaded) against the same reads through the
// record data module alone, and saving it back from the screen against the data module's save of
// the same aggregate. Counters: "ms" per round and "ratio" against the baseline measured in the
// same run (targets: opening at most 3, saving at most 2).
#include <benchmark/benchmark.h>
#include "bench_rapido.h"

#include <QApplication>

#include <chrono>
#include <memory>

#include "charges_routes.h"
#include "commerce_routes.h"
#include "finance_routes.h"
#include "paths.h"
#include "product_routes.h"
#include "server.h"
#include "shell_routes.h"
#include "uComponentes.h"
#include "uConfigG.h"
#include "uDMPrincipal.h"
#include "uDmRegistroCompleto.h"
#include "uExibirMensagem.h"
#include "uFrmRegistroCompleto.h"
#include "uTesteServidorLocal.h"
#include "ucmdPadrao.h"

namespace {

// Both sizes also serve as expected row counts, and kItens gives the expected screen total, so
// data and checks change together.
constexpr int kItens = 1000;
constexpr int kParcelas = 12;
// Mean seconds per round, written by the two data module benchmarks and read by the screen
// benchmarks. Each baseline has to run before its counterpart; if it was filtered out, the value
// stays 0 and the ratio is omitted.
double baseAbrir = 0, baseGravar = 0;

// Makes the aggregate in memory without storing it. The company reference goes into every
// installment; BM_GravarPeloModulo passes 0 because it overwrites that field from the stored rows.
std::unique_ptr<TClassRegistroCompleto> Registro(std::int32_t empresa)
{
    auto r = std::make_unique<TClassRegistroCompleto>();
    for (int i = 1; i <= kParcelas; ++i) {
        TClassRegistro& p = r->ListaRegistro->Add();
        p.NumeroParcela = i;
        p.TipoRegistro.assign(1, 'C');
        p.ModeloRegistro = "IT";
        p.Descricao = "Venda grande";
        // Twelve installments of 1000 add up to 12000, the same as 1,000 items of 12, so the two
        // sides of the record agree.
        p.Valor = p.ValorTotal = p.ValorOriginal = Currency(1000);
        p.Vencimento = 46000 + 30 * i;
        p.Empresa_Ref = empresa;
        p.Executado = "Não";
        p.MovimentaFinanceiro = "Sim";
    }
    for (int i = 1; i <= kItens; ++i) {
        TClassRegistroItem& it = r->ListaRegistroItem->Add();
        it.Produto_Ref = i;
        it.Produto_Desc = "PRODUTO " + std::to_string(i);
        it.Quantidade = Currency(1);
        it.ValorUnitario = 12;
        it.ValorTotal = Currency(12);
        it.ItemSequencial = i;
    }
    return r;
}

// The server, session and screen shared by the four benchmarks. Members are destroyed in reverse
// order, so the declaration order matters: the folder override comes first and lasts until the
// server working under its root is gone.
struct Ambiente {
    qv::paths::ScopedPlacesOverride lugares;
    std::unique_ptr<qv::server::Server> servidor;
    TConfigG sessao;
    std::unique_ptr<TDmPrincipal> principal;
    // Shared with the presenter scope, and kept here so that porQue() can read its messages and
    // the saving benchmark can give it an answer.
    std::shared_ptr<TApresentadorGravador> gravador = std::make_shared<TApresentadorGravador>();
    std::unique_ptr<TApresentadorNoEscopo> escopo;
    std::unique_ptr<TfrmRegistroCompleto> tela;
    // Key of the one stored record, which every benchmark here opens, reads or saves.
    std::int32_t referencia = 0;

    Ambiente()
    {
        // QApplication keeps references to argc and argv, so they are static and outlive this
        // constructor. The application object is created only if none exists, and this struct does
        // not delete it.
        static int argc = 1;
        static char nome[] = "bench_record_screen";
        static char* argv[] = {nome, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
        AplicacaoTeste("bench_record_screen");
        servidor = ServidorTeste(lugares.root() / "servidor");
        qv::server::registerShellRoutes(*servidor);
        qv::server::registerProductRoutes(*servidor);
        qv::server::registerCommerceRoutes(*servidor);
        qv::server::registerFinanceRoutes(*servidor);
        qv::server::registerChargesRoutes(*servidor);
        servidor->start();
        const auto demo = servidor->demoCredentials();
        PrimeiraSessao(sessao, demo);
        // Registers a pointer to this object's own session, before the data modules and the screen
        // are created. The destructor has to clear it before the member goes away.
        DefinirConfig(&sessao);
        principal = std::make_unique<TDmPrincipal>(ConfigServidorDe(*servidor));
        escopo = std::make_unique<TApresentadorNoEscopo>(gravador);
        // The rights of a master user, as the main window's look-up answers them: without a
        // look-up the screen refuses every write.
        DefinirBuscarPermissao([](const std::string&, const std::string&) -> std::int32_t { return 0x01010101; });
        qv::server::Author autor;
        autor.company = demo.companyRef;
        autor.user = demo.userRef;
        // Written straight into the server's store, because the installments need the key of an
        // existing company.
        const auto empresa = servidor->records().insert(autor, *qv::server::findTable("empresa"),
                                                        {{"razaoSocial", "Cliente"}, {"status", "Ativo"}});
        TDmRegistroCompleto dm;
        auto r = Registro(static_cast<std::int32_t>(empresa));
        dm.Incluir(*r);
        // Copied out because dm ends with the constructor, while the key is needed in every round.
        referencia = dm.RefRetornoIncluir;
        tela = std::make_unique<TfrmRegistroCompleto>();
        tela->resize(1280, 720);
        tela->show();
        tela->btnBuscarClick(nullptr);
        // The stored record must be listed before abrir() can select it. The wait ends as soon as
        // an entry appears, or after ten seconds.
        EsperarAte([&] { return tela->lvwListagem->count() > 0; }, 10000);
        // Keeps waiting for another 50 ms: the condition is simply that the deadline has passed,
        // so work still pending after the search has time to finish before the first measurement.
        const auto fim = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
        EsperarAte([&] { return std::chrono::steady_clock::now() >= fim; }, 1000);
    }
    // The screen is destroyed first, while the rights look-up and the session are still
    // registered; then both registrations are cleared.
    ~Ambiente()
    {
        tela.reset();
        DefinirBuscarPermissao(nullptr);
        DefinirConfig(nullptr);
    }

    // Selects the stored record, presses the edit button and waits for the screen to enter edit
    // mode. Returns false if that takes longer than 30 seconds. The screen must not be editing
    // already, or the wait would end at once.
    bool abrir()
    {
        tela->SelecionarItemPorReferencia(referencia);
        ExecutarHandler(tela.get(), nullptr, [&] { tela->btnAlterarClick(tela->lblbtnAlterar); });
        return EsperarAte([&] { return tela->isEmEdicao; }, 30000);
    }
    // Why the screen did not open: its last message, if it gave one.
    std::string porQue() const
    {
        const auto m = gravador->Mensagens();
        return "registro não abriu" + (m.empty() ? std::string() : ": " + m.back().Texto);
    }
    // Leaves edit mode without saving, so the next abrir() starts from the list again.
    void cancelar()
    {
        ExecutarHandler(tela.get(), nullptr, [&] { tela->btnCancelarClick(nullptr); });
    }
};

// Created by whichever benchmark runs first, before its loop starts, so the set-up stays out of
// the measured time. Later benchmarks reuse the same server and record.
Ambiente& ambiente()
{
    static Ambiente a;
    return a;
}

void BM_AbrirPeloModulo(benchmark::State& state)
{
    auto& a = ambiente();
    TDmRegistroCompleto dm;
    const std::string id = std::to_string(a.referencia);
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        dm.Buscar("parcela_ref=" + id);
        dm.BuscarItem("codregistro=" + id);
        dm.BuscarRegistroCentroCusto("codregistro=" + id);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // Checked after the span is added, so the check costs nothing in the figure. An incomplete
        // read would lower the baseline and inflate the screen's ratio.
        if (dm.TabelaItem().recordCount() != kItens || dm.Tabela().recordCount() != kParcelas) {
            state.SkipWithError("leitura incompleta");
            break;
        }
    }
    baseAbrir = total / static_cast<double>(state.iterations());
    state.counters["ms"] = baseAbrir * 1000;
}
BENCHMARK(BM_AbrirPeloModulo)->Unit(benchmark::kMillisecond)->MinTime(TempoMinimo(1.0));

void BM_AbrirPelaTela(benchmark::State& state)
{
    auto& a = ambiente();
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        if (!a.abrir()) {
            state.SkipWithError(a.porQue().c_str());
            break;
        }
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.PauseTiming();
        // Read before cancelar(), while the record is still loaded: 12 times 1,000 items must show
        // 12000. The result is kept and tested once timing has resumed.
        const bool totalCerto = a.tela->TotalAtual == Currency(12 * kItens);
        a.cancelar();
        state.ResumeTiming();
        if (!totalCerto) {
            state.SkipWithError("total errado");
            break;
        }
    }
    const double t = total / static_cast<double>(state.iterations());
    state.counters["ms"] = t * 1000;
    if (baseAbrir > 0) state.counters["ratio"] = t / baseAbrir;
}
BENCHMARK(BM_AbrirPelaTela)->Unit(benchmark::kMillisecond)->Iterations(Iteracoes(5));

void BM_GravarPeloModulo(benchmark::State& state)
{
    auto& a = ambiente();
    TDmRegistroCompleto dm;
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The stored record as the screen sends it back: its rows with their keys.
        dm.Buscar("parcela_ref=" + std::to_string(a.referencia));
        auto r = Registro(0);
        qv::MemTable& t = dm.Tabela();
        int i = 0;
        // Rows and installments are matched by position: the first row's key goes to the first
        // installment. The table must not hold more rows than the kParcelas installments built by
        // Registro().
        for (t.first(); !t.eof(); t.next(), ++i) {
            (*r->ListaRegistro)[static_cast<std::size_t>(i)]->Referencia = static_cast<std::int32_t>(t.field("referencia").asInteger());
            (*r->ListaRegistro)[static_cast<std::size_t>(i)]->Empresa_Ref = static_cast<std::int32_t>(t.field("Empresa_Ref").asInteger());
        }
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        if (!dm.Alterar(*r)) {
            state.SkipWithError("gravação recusada");
            break;
        }
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    baseGravar = total / static_cast<double>(state.iterations());
    state.counters["ms"] = baseGravar * 1000;
}
BENCHMARK(BM_GravarPeloModulo)->Unit(benchmark::kMillisecond)->Iterations(Iteracoes(5));

void BM_GravarPelaTela(benchmark::State& state)
{
    auto& a = ambiente();
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Opening is not part of this measurement, so it runs while timing is paused; the failure
        // path resumes timing before leaving the loop.
        if (!a.abrir()) {
            state.ResumeTiming();
            state.SkipWithError(a.porQue().c_str());
            break;
        }
        // Given before the click, so that a question asked during the save finds its answer ready.
        // It is given again in each round.
        a.gravador->Responder(mrSim);
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        ExecutarHandler(a.tela.get(), nullptr, [&] { a.tela->btnGravarRegistroClick(); });
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // A completed save leaves edit mode, which is also what lets the next round open the
        // record again. Still being in it means the save did not go through.
        if (a.tela->isEmEdicao) {
            state.SkipWithError("registro não gravado");
            break;
        }
    }
    const double t = total / static_cast<double>(state.iterations());
    state.counters["ms"] = t * 1000;
    if (baseGravar > 0) state.counters["ratio"] = t / baseGravar;
}
// Registered last because its ratio needs the time left by BM_GravarPeloModulo.
BENCHMARK(BM_GravarPelaTela)->Unit(benchmark::kMillisecond)->Iterations(Iteracoes(5));

} // namespace

BENCHMARK_MAIN();

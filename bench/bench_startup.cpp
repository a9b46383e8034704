// The back office's start against the stand-in server started in-process, headless
// (QT_QPA_PLATFORM=offscreen unless set otherwise):
//   - start to login screen shown: from creating the start-up objects (splash, pictures, main
//     data module, main window, login) to the login screen exposed after its show step (the
//     communication test and the server date); the splash's 4000 ms wait is a fixed pause of
//     the design, so its tick is fired at once;
//   - login to main window shown: from pressing "Entrar" with the right password to the main
//     window exposed after its show step;
//   - login to main window usable: the same, up to the window shown with no busy overlay and no
//     table refresh still followed (what the user waits for before working; target under 1 s
//     for the demo company);
// each against creating and showing a bare QWidget of the main window's size in the same run
// (counters "inicio/janela_vazia" and "login/janela_vazia").
#include <benchmark/benchmark.h>
#include "bench_rapido.h"

#include "uTesteServidorLocal.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>

#include "dashboard_routes.h"
#include "paths.h"
#include "server.h"
#include "shell_routes.h"
#include "uDMPrincipal.h"
#include "uExibirMensagem.h"
#include "uFormulariosGlobais.h"
#include "uFrmLogin.h"
#include "uFrmPrincipal.h"
#include "uFrmSplash.h"
#include "uFuncoesApoio.h"
#include "uInicioPrograma.h"
#include "uLoading.h"
#include "uServidorStatus.h"

namespace {

using Relogio = std::chrono::steady_clock;

bool esperar(const std::function<bool()>& pronto, int limiteMs = 20000)
{
    const auto fim = Relogio::now() + std::chrono::milliseconds(limiteMs);
    while (!pronto()) {
        if (Relogio::now() > fim) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        if (!pronto()) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

bool exposta(QWidget* w)
{
    return w && w->isVisible() && w->windowHandle() && w->windowHandle()->isExposed();
}

struct Ambiente {
    std::unique_ptr<qv::paths::ScopedPlacesOverride> lugares;
    std::unique_ptr<QApplication> app;
    std::unique_ptr<qv::server::Server> servidor;
    qv::server::Credentials demo;
    TConfigServidor config;

    Ambiente()
    {
        if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
        lugares = std::make_unique<qv::paths::ScopedPlacesOverride>();
        static int argc = 1;
        static char nome[] = "bench_startup";
        static char* argv[] = {nome, nullptr};
        app = std::make_unique<QApplication>(argc, argv);
        QApplication::setQuitOnLastWindowClosed(false);
        TExibirMensagem::DefinirApresentador(std::make_shared<TApresentadorGravador>());
        DefinirTerminoAplicacao([] {});
        servidor = ServidorTeste(lugares->root() / "servidor");
        qv::server::registerShellRoutes(*servidor);
        qv::server::registerDashboardRoutes(*servidor);
        servidor->start();
        demo = servidor->demoCredentials();
        config = ConfigServidorDe(*servidor);
        TFuncoesApoio::DefinirEnderecosTesteInternet({config.EnderecoAdm});
        TFuncoesApoio::DefinirVersaoExe(2, 6, 1, 6);
    }
};

// Made on first use and torn down by main before it returns: a QApplication left to the exit
// handlers outlives the statics of Qt's own that its destructor still uses.
std::unique_ptr<Ambiente> ambienteAtual;

Ambiente& ambiente()
{
    if (!ambienteAtual) ambienteAtual = std::make_unique<Ambiente>();
    return *ambienteAtual;
}

// A bare window of the main window's size, created and shown until exposed.
double janelaVazia()
{
    const auto t0 = Relogio::now();
    {
        QWidget w;
        w.resize(1280, 800);
        w.show();
        esperar([&] { return exposta(&w); });
    }
    return std::chrono::duration<double>(Relogio::now() - t0).count();
}

// Start up to the login screen shown; false when it did not get there.
bool iniciarAteLogin()
{
    LimparCachePing();
    ReiniciarTerminoAplicacao();
    CriarObjetosIniciais(ambiente().config);
    if (!frmSplash) return false;
    frmSplash->TimerTimer();
    return esperar([] { return exposta(frmLogin); });
}

bool entrar()
{
    const auto& demo = ambiente().demo;
    frmLogin->cbxLogin->setEditText(QString::fromStdString(demo.userEmail));
    frmLogin->edtSenha->setText(QString::fromStdString(demo.userPassword));
    frmLogin->btnLogarClick();
    return esperar([] { return exposta(frmPrincipal); });
}

bool utilizavel()
{
    return esperar([] { return exposta(frmPrincipal) && !TLoading::Mostrado() && !frmPrincipal->AtualizandoTabelas; });
}

void encerrar()
{
    if (frmPrincipal) frmPrincipal->TimerEsperaProcesso->stop();
    TLoading::Hide();
    LiberarObjetosIniciais();
    QApplication::processEvents();
}

void BM_InicioELogin(benchmark::State& state)
{
    ambiente();
    double vazia = 0, inicio = 0, login = 0, pronta = 0;
    for (auto _ : state) {
        vazia += janelaVazia();
        auto t0 = Relogio::now();
        if (!iniciarAteLogin()) {
            encerrar();
            state.SkipWithError("a tela de login não apareceu");
            break;
        }
        auto t1 = Relogio::now();
        if (!entrar()) {
            encerrar();
            state.SkipWithError("a janela principal não apareceu");
            break;
        }
        auto t2 = Relogio::now();
        if (!utilizavel()) {
            encerrar();
            state.SkipWithError("a janela principal não ficou utilizável");
            break;
        }
        auto t3 = Relogio::now();
        inicio += std::chrono::duration<double>(t1 - t0).count();
        login += std::chrono::duration<double>(t2 - t1).count();
        pronta += std::chrono::duration<double>(t3 - t1).count();
        state.PauseTiming();
        encerrar();
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    if (n > 0 && vazia > 0) {
        state.counters["janela_vazia_ms"] = 1000 * vazia / n;
        state.counters["inicio_ate_login_ms"] = 1000 * inicio / n;
        state.counters["login_ate_principal_ms"] = 1000 * login / n;
        state.counters["login_ate_utilizavel_ms"] = 1000 * pronta / n;
        state.counters["utilizavel/janela_vazia"] = pronta / vazia;
        state.counters["inicio/janela_vazia"] = inicio / vazia;
        state.counters["login/janela_vazia"] = login / vazia;
    }
}

} // namespace

BENCHMARK(BM_InicioELogin)->Unit(benchmark::kMillisecond)->Iterations(Iteracoes(15));

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ambienteAtual.reset();
    return 0;
}

#include "uLocalSyncThread.h"
#include "uFuncoesApoioSistema.h"
#include "json_limits.h"

#include <chrono>
#include <condition_variable>
#include <cxxabi.h>
#include <mutex>

#include <QMetaObject>
#include <QNetworkAccessManager>

#include <nlohmann/json.hpp>

#include "uJsonTabela.h"

std::string NomeClasseErro(const std::exception& e)
{
    const char* mangled = typeid(e).name();
    int status = 0;
    char* nome = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string r = status == 0 && nome ? nome : mangled;
    std::free(nome);
    return r;
}

TLocalSyncThread::TLocalSyncThread(std::function<void(TLocalSyncThread&)> APreparar, std::function<bool()> AValido,
                                   std::function<void()> AConcluir, QObject* parent)
    : QThread(parent), FPreparar(std::move(APreparar)), FValido(std::move(AValido)), FConcluir(std::move(AConcluir))
{
    // The end event runs on the thread that made this object (the user-interface thread).
    connect(this, &QThread::finished, this, &TLocalSyncThread::AoTerminar, Qt::QueuedConnection);
}

TLocalSyncThread::~TLocalSyncThread()
{
    Terminar();
    wait();
}

void TLocalSyncThread::Adicionar(std::unique_ptr<TLocalSyncJob> AJob)
{
    if (AJob) FJobs.push_back(std::move(AJob));
}

void TLocalSyncThread::Reter(std::unique_ptr<QObject> ADono)
{
    if (ADono) FDonos.push_back(std::shared_ptr<QObject>(std::move(ADono)));
}

void TLocalSyncThread::Reter(std::shared_ptr<void> ADono)
{
    if (ADono) FDonos.push_back(std::move(ADono));
}

namespace {

// One call posted to the user-interface thread; shared by the poster and the posted event.
struct TChamadaPrincipal {
    std::mutex m;
    std::condition_variable cv;
    bool iniciada = false, feita = false, abandonada = false;
    std::exception_ptr erro;
    std::function<void()> acao;
};

// Posts the call's action to the thread of `contexto`. Nothing of the action runs once
// `terminado` is set or the call was abandoned.
void postarNaPrincipal(QObject* contexto, const std::atomic<bool>& terminado, const std::shared_ptr<TChamadaPrincipal>& c)
{
    QMetaObject::invokeMethod(
        contexto,
        [c, &terminado] {
            {
                std::lock_guard l(c->m);
                if (c->abandonada) return;
                c->iniciada = true;
            }
            try {
                if (!terminado.load()) c->acao();
            } catch (...) {
                c->erro = std::current_exception();
            }
            std::lock_guard l(c->m);
            c->feita = true;
            c->cv.notify_all();
        },
        Qt::QueuedConnection);
}

// Waits for a posted call and raises its error; false when `terminado` was set before it began
// (it is then abandoned and never begins).
bool esperarChamada(TChamadaPrincipal& c, const std::atomic<bool>& terminado)
{
    std::unique_lock l(c.m);
    while (!c.feita) {
        c.cv.wait_for(l, std::chrono::milliseconds(50));
        if (!c.iniciada && terminado.load()) {
            c.abandonada = true;
            return false;
        }
    }
    if (c.erro) std::rethrow_exception(c.erro);
    return true;
}

// Batches of an answer posted to the user-interface thread and not yet waited for, at most.
constexpr int kLotesEmCurso = 4;

// A posted call given up: one not begun never begins, one begun is waited for.
void encerrarChamada(TChamadaPrincipal& c)
{
    std::unique_lock l(c.m);
    if (!c.iniciada) {
        c.abandonada = true;
        return;
    }
    c.cv.wait(l, [&] { return c.feita; });
}

} // namespace

bool ExecutarNaPrincipal(QObject* contexto, const std::atomic<bool>& terminado, const std::function<void()>& acao)
{
    if (terminado.load()) return false;
    auto c = std::make_shared<TChamadaPrincipal>();
    c->acao = [&acao] { acao(); };
    postarNaPrincipal(contexto, terminado, c);
    return esperarChamada(*c, terminado);
}

void TLocalSyncThread::NaPrincipal(const std::function<void()>& AAcao)
{
    ExecutarNaPrincipal(this, terminado_, [&] {
        if (ValidoNaPrincipal()) AAcao();
    });
}

bool TLocalSyncThread::ValidoNaPrincipal()
{
    if (!FValido || FValido()) return true;
    Terminar();
    return false;
}

void TLocalSyncThread::run()
{
    QNetworkAccessManager rede;   // this thread's own
    try {
        NaPrincipal([this] {
            if (FPreparar) FPreparar(*this);
        });
    } catch (const std::exception& e) {
        FErros.push_back("Preparacao: " + NomeClasseErro(e));
        return;
    } catch (...) {
        FErros.push_back("Preparacao: Exception");
        return;
    }
    if (Terminated() || !FExecutarJobs) return;
    for (auto& job : FJobs) {
        if (Terminated()) break;
        try {
            ExecutarJob(*job, rede);
        } catch (const std::exception& e) {
            FErros.push_back(job->Nome + ": HTTP " + std::to_string(job->Response.StatusCode) + ", " + NomeClasseErro(e));
            if (job->Response.StatusCode == 0) break;
        } catch (...) {
            FErros.push_back(job->Nome + ": HTTP " + std::to_string(job->Response.StatusCode) + ", Exception");
            if (job->Response.StatusCode == 0) break;
        }
    }
}

void TLocalSyncThread::ExecutarJob(TLocalSyncJob& job, QNetworkAccessManager& rede)
{
    // A stop aborts the request in flight: the job then ends without an answer and without any
    // callback, and its table keeps the moment it had, so the next load reads it again.
    TRespostaHttp r = ExecutarRequisicao(rede, job.Acesso, job.Metodo, job.Recurso, {}, &terminado_);
    job.Response.StatusCode = r.Status;
    job.Response.Content = r.Conteudo;
    if (Terminated()) return;
    if (r.Status < 200 || r.Status >= 300) throw EHttpJob("HTTP " + std::to_string(r.Status));

    if (job.AplicarResposta) {
        NaPrincipal([&] { job.AplicarResposta(job.Response); });
        return;
    }

    if (LerRespostaTrabalho(job.Response.Content, job.Dados)) {
        // A few batches in turn: while the user-interface thread writes one, the next ones are
        // copied and already wait in its queue, so that thread goes from batch to batch without
        // waiting for this one. They are still applied one at a time and in order, and after a
        // batch that raised, or once the run is terminated, no later batch is applied.
        qv::MemTable lotes[kLotesEmCurso];
        for (auto& lote : lotes) {
            for (const auto& f : job.Dados.fieldDefs()) lote.addField(f.name, f.type, f.size, f.displayLabel);
            lote.open();
        }
        auto parar = std::make_shared<bool>(false);   // read and set on the user-interface thread only
        std::shared_ptr<TChamadaPrincipal> pendentes[kLotesEmCurso];
        // On every way out, no posted batch outlives its table.
        struct Encerrar {
            std::shared_ptr<TChamadaPrincipal> (&p)[kLotesEmCurso];
            ~Encerrar()
            {
                for (auto& c : p)
                    if (c) encerrarChamada(*c);
            }
        } encerrar{pendentes};
        const int total = job.Dados.recordCount();
        int vez = 0;
        auto esperarVez = [&] {
            const auto anterior = std::move(pendentes[vez]);
            return !anterior || (esperarChamada(*anterior, terminado_) && !Terminated());
        };
        for (int linha = 1; linha <= total && !Terminated(); linha += TamanhoLote, vez = (vez + 1) % kLotesEmCurso) {
            if (!esperarVez()) return;
            qv::MemTable& lote = lotes[vez];
            lote.emptyTable();
            lote.appendRowsOf(job.Dados, linha, TamanhoLote);
            lote.first();
            auto c = std::make_shared<TChamadaPrincipal>();
            c->acao = [this, &job, &lote, parar] {
                if (*parar || !ValidoNaPrincipal()) return;
                try {
                    job.Aplicar(&lote, false);
                } catch (...) {
                    *parar = true;
                    throw;
                }
            };
            postarNaPrincipal(this, terminado_, c);
            pendentes[vez] = std::move(c);
        }
        for (int i = 0; i < kLotesEmCurso; ++i, vez = (vez + 1) % kLotesEmCurso)
            if (!esperarVez()) return;
    }
    NaPrincipal([&] { job.Aplicar(nullptr, true); });
}

void TLocalSyncThread::AoTerminar()
{
    try {
        FJobs.clear();
    } catch (...) {
        // the thread ends either way; what it held goes with it
        TFuncoesApoioSistema::GravarLogFalha("TLocalSyncThread.AoTerminar (lotes)");
    }
    try {
        while (!FDonos.empty()) FDonos.pop_back();
    } catch (...) {
        // the thread ends either way; what it held goes with it
        TFuncoesApoioSistema::GravarLogFalha("TLocalSyncThread.AoTerminar (donos)");
    }
    concluida_ = true;
    if (FConcluir) FConcluir();
}

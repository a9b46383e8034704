// The background job thread: runs a list of server requests one after another away from the
// user-interface thread, with its own network manager, and hands each answer to the
// user-interface thread in batches of at most 50 rows. The job's maker sets up what is asked
// and what the answer means (its callbacks); the thread decides neither.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QObject>
#include <QThread>

#include "mem_table.h"
#include "uHttpLocal.h"
#include "uRespostaPagina.h"

// The answer of a job's request.
struct TRespostaJob {
    int StatusCode = 0;
    std::string Content;
};

// One request and everything it needs. Owned by the thread once added.
class TLocalSyncJob {
public:
    TLocalSyncJob() = default;
    TLocalSyncJob(const TLocalSyncJob&) = delete;
    TLocalSyncJob& operator=(const TLocalSyncJob&) = delete;

    std::string Nome;             // used in the error lines ("TabelaDef_<id>" for the first load)
    TAcessoServidor Acesso;       // base address and credentials (a copy for this job alone)
    std::string Metodo = "GET";
    std::string Recurso;          // "<Name>/<filter>", percent-encoded when sent
    TRespostaJob Response;
    qv::MemTable Dados;           // the answer's rows; its maker may define the fields first
    // Batch callback: each batch with false, then once with nullptr and true.
    std::function<void(qv::MemTable*, bool)> Aplicar;
    // Whole-answer callback; when set, Aplicar is not used.
    std::function<void(const TRespostaJob&)> AplicarResposta;
};

// The error of a job whose server answered outside 200-299 (message "HTTP <code>").
class EHttpJob : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TLocalSyncThread : public QThread {
    Q_OBJECT

public:
    // Made suspended (the maker calls start()) on the user-interface thread. Every callback runs
    // there, one at a time, while the job thread waits (between two batches of an answer it
    // copies the next one meanwhile).
    TLocalSyncThread(std::function<void(TLocalSyncThread&)> APreparar, std::function<bool()> AValido,
                     std::function<void()> AConcluir, QObject* parent = nullptr);
    // Asks the run to stop and waits for it.
    ~TLocalSyncThread() override;

    // Appends a job (before the run reaches the job list: in practice from the preparation step).
    void Adicionar(std::unique_ptr<TLocalSyncJob> AJob);
    // The run ends after the preparation step without running any job.
    void IgnorarJobs() { FExecutarJobs = false; }
    // An object freed when the run ends (the data modules made for the run).
    void Reter(std::unique_ptr<QObject> ADono);
    void Reter(std::shared_ptr<void> ADono);

    const std::vector<std::string>& Erros() const { return FErros; }
    // An error line of the run's preparation (before start or from the preparation step).
    void AdicionarErro(std::string linha) { FErros.push_back(std::move(linha)); }
    bool Terminated() const { return terminado_.load(); }
    void Terminar() { terminado_.store(true); }
    // True once the end event (jobs freed, completion callback run) is over.
    bool Concluida() const { return concluida_; }

    // Rows per hand-over to the user-interface thread.
    static constexpr int TamanhoLote = 50;

protected:
    void run() override;

private:
    void NaPrincipal(const std::function<void()>& AAcao);
    // On the user-interface thread: false, with the run terminated, once its validity check fails.
    bool ValidoNaPrincipal();
    void ExecutarJob(TLocalSyncJob& AJob, class QNetworkAccessManager& rede);
    void AoTerminar();

    std::vector<std::unique_ptr<TLocalSyncJob>> FJobs;
    std::vector<std::shared_ptr<void>> FDonos;
    std::function<void(TLocalSyncThread&)> FPreparar;
    std::function<bool()> FValido;
    std::function<void()> FConcluir;
    std::vector<std::string> FErros;
    bool FExecutarJobs = true;
    std::atomic<bool> terminado_{false};
    bool concluida_ = false;
};

// Runs `acao` on the thread of `contexto` (the user-interface thread) and waits for it; an error
// it raises comes back here. Nothing runs once `terminado` is set: a call not yet begun is then
// abandoned (false).
bool ExecutarNaPrincipal(QObject* contexto, const std::atomic<bool>& terminado, const std::function<void()>& acao);

// The class name of an error as the error lines show it.
std::string NomeClasseErro(const std::exception& e);

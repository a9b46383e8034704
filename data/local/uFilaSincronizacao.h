// The main window's queue of background mirror reads, as a service of its own: the main window
// keeps one TFilaSincronizacao and answers AddSincronizacao, GetSincronizacao, EmSincronizacao
// and ThreadEmAndamentoStatus through it. A request leaves the queue once it has been served.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <QThread>

#include "uDMBase.h"

// One queued background read.
struct TSincronizacao {
    bool Sincronizando = false;   // taken by the worker
    std::int32_t DmTabela = 0;
    std::int32_t DefDBTabela = 0;
    std::string resource;
    TProc FuncaoSucessoBusca;
    TProc FuncaoErroBusca;
    bool Refazer = false;
    bool IncluirBaseCliente = false;
};

// What the background reads ask of the main window (all on the user-interface thread).
class IJanelaSincronizacao {
public:
    virtual ~IJanelaSincronizacao() = default;
    // Queues a request; true when no worker is running (the caller then starts one).
    virtual bool AddSincronizacao(std::int32_t DmTabela, std::int32_t DefDBTabela, const std::string& resource,
                                  TProc FuncaoSucessoBusca, TProc FuncaoErroBusca, bool Refazer,
                                  bool IncluirBaseCliente) = 0;
    // The first request not yet taken, now flagged as taken; nullptr when none.
    virtual std::shared_ptr<TSincronizacao> GetSincronizacao() = 0;
    // A taken request has been served: it leaves the queue.
    virtual void ConcluirSincronizacao(const std::shared_ptr<TSincronizacao>& s) = 0;
    virtual void EmSincronizacao(bool ativo) = 0;
    // Progress entries of running jobs: 0 makes a new entry (its 1-based number is returned).
    virtual std::int32_t ThreadEmAndamentoStatus(std::int32_t entrada, bool Ativar, std::int32_t Total,
                                                 std::int32_t Posicao) = 0;
    // Keeps the worker that serves the queue until the next one (or the end of the program).
    virtual void GuardarTrabalhador(std::unique_ptr<QThread> t) = 0;
};

// The progress entry of a running job, as the main window shows it.
struct TThreadEmAndamento {
    bool Ativo = false;
    std::int32_t Total = 0;
    std::int32_t Posicao = 0;
};

class TFilaSincronizacao : public IJanelaSincronizacao {
public:
    TFilaSincronizacao() = default;
    // Stops a running worker and waits for it.
    ~TFilaSincronizacao() override;

    bool AddSincronizacao(std::int32_t DmTabela, std::int32_t DefDBTabela, const std::string& resource,
                          TProc FuncaoSucessoBusca, TProc FuncaoErroBusca, bool Refazer, bool IncluirBaseCliente) override;
    std::shared_ptr<TSincronizacao> GetSincronizacao() override;
    void ConcluirSincronizacao(const std::shared_ptr<TSincronizacao>& s) override;
    void EmSincronizacao(bool ativo) override;
    std::int32_t ThreadEmAndamentoStatus(std::int32_t entrada, bool Ativar, std::int32_t Total,
                                         std::int32_t Posicao) override;

    bool Sincronizando() const { return emSincronizacao_; }
    std::size_t Pendentes() const { return fila_.size(); }
    const std::vector<TThreadEmAndamento>& ThreadsEmAndamento() const { return threads_; }

    void GuardarTrabalhador(std::unique_ptr<QThread> t) override;
    QThread* Trabalhador() const { return trabalhador_.get(); }

private:
    std::deque<std::shared_ptr<TSincronizacao>> fila_;
    std::vector<TThreadEmAndamento> threads_;
    bool emSincronizacao_ = false;
    std::unique_ptr<QThread> trabalhador_;
};

// The program's queue (set by the main window); nullptr when none.
IJanelaSincronizacao* GetJanelaSincronizacao();
void DefinirJanelaSincronizacao(IJanelaSincronizacao* janela);

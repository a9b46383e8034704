#include "uFilaSincronizacao.h"

#include <algorithm>
#include <atomic>

namespace {
std::atomic<IJanelaSincronizacao*> janelaAtual{nullptr};
}

IJanelaSincronizacao* GetJanelaSincronizacao() { return janelaAtual.load(); }
void DefinirJanelaSincronizacao(IJanelaSincronizacao* janela) { janelaAtual.store(janela); }

TFilaSincronizacao::~TFilaSincronizacao()
{
    // The worker's destructor stops it and waits.
    trabalhador_.reset();
}

bool TFilaSincronizacao::AddSincronizacao(std::int32_t DmTabela, std::int32_t DefDBTabela, const std::string& resource,
                                          TProc FuncaoSucessoBusca, TProc FuncaoErroBusca, bool Refazer,
                                          bool IncluirBaseCliente)
{
    auto s = std::make_shared<TSincronizacao>();
    s->DmTabela = DmTabela;
    s->DefDBTabela = DefDBTabela;
    s->resource = resource;
    s->FuncaoSucessoBusca = std::move(FuncaoSucessoBusca);
    s->FuncaoErroBusca = std::move(FuncaoErroBusca);
    s->Refazer = Refazer;
    s->IncluirBaseCliente = IncluirBaseCliente;
    fila_.push_back(std::move(s));
    return !emSincronizacao_;
}

std::shared_ptr<TSincronizacao> TFilaSincronizacao::GetSincronizacao()
{
    for (auto& s : fila_)
        if (!s->Sincronizando) {
            s->Sincronizando = true;
            return s;
        }
    return nullptr;
}

void TFilaSincronizacao::ConcluirSincronizacao(const std::shared_ptr<TSincronizacao>& s)
{
    fila_.erase(std::remove(fila_.begin(), fila_.end(), s), fila_.end());
}

void TFilaSincronizacao::EmSincronizacao(bool ativo) { emSincronizacao_ = ativo; }

std::int32_t TFilaSincronizacao::ThreadEmAndamentoStatus(std::int32_t entrada, bool Ativar, std::int32_t Total,
                                                         std::int32_t Posicao)
{
    if (entrada <= 0 || entrada > static_cast<std::int32_t>(threads_.size())) {
        threads_.push_back({});
        entrada = static_cast<std::int32_t>(threads_.size());
    }
    auto& t = threads_[static_cast<std::size_t>(entrada - 1)];
    t.Ativo = Ativar;
    t.Total = Total;
    t.Posicao = Posicao;
    return entrada;
}

void TFilaSincronizacao::GuardarTrabalhador(std::unique_ptr<QThread> t) { trabalhador_ = std::move(t); }

// The screens' data port over a TDmBase: every call forwards to the data module.
#pragma once

#include "uAcessoDados.h"
#include "uDMBase.h"

// Each call goes straight to the module held in a raw pointer, which is neither checked nor
// deleted here, so the module must exist before the first data call and outlive this object.
// Callbacks arrive by value and are moved on, and results come back unchanged.
class TAcessoDadosDm : public IAcessoDados {
public:
    explicit TAcessoDadosDm(TDmBase* dm) : dm_(dm) {}
    TDmBase* Dm() override { return dm_; }
    bool Buscar01(std::int32_t DmTabela, std::int32_t DefDBTabela, const std::string& resource, TProcTela sucesso,
                  TProcTela erro, bool Refazer, bool IncluirBaseCliente) override
    {
        return dm_->Buscar01(DmTabela, DefDBTabela, resource, std::move(sucesso), std::move(erro), Refazer,
                             IncluirBaseCliente);
    }
    bool AtualizaRegistro(qv::MemTable& DtD, bool IsTabelaRegistro, bool Bloquear, std::int32_t DmTabela,
                          std::int32_t DefDBTabela, const std::string& resource, TProcTela FuncaoDeletarRegistro,
                          TProcTela sucesso, TProcTela erro, bool Refazer) override
    {
        // The three callbacks share one type, so swapping two of them would still compile; the
        // order is delete, success, error.
        return dm_->AtualizaRegistro(DtD, IsTabelaRegistro, Bloquear, DmTabela, DefDBTabela, resource,
                                     std::move(FuncaoDeletarRegistro), std::move(sucesso), std::move(erro), Refazer);
    }
    bool LiberarRegistro(const std::string& Tabela, std::int32_t Referencia, bool Refazer) override
    {
        return dm_->LiberarRegistro(Tabela, Referencia, Refazer);
    }
    bool OpcaoFiltro(const std::string& funcao, const std::string& restricao, TProcTela sucesso, TProcTela erro,
                     bool Refazer) override
    {
        return dm_->OpcaoFiltro(funcao, restricao, std::move(sucesso), std::move(erro), Refazer);
    }
    // Hands out the address of the module's own table, not a copy: it is valid while the module
    // lives and the caller must not delete it.
    qv::MemTable* TabelaOpcoes() override { return &dm_->memOpcaoFiltro; }
    bool FuncaoOpcaoFiltro(std::function<void(const std::vector<std::string>&)> preencher,
                           const std::string& funcaoopcao, bool Refazer) override
    {
        // The module is also passed as its own first argument.
        return dm_->FuncaoOpcaoFiltro(dm_, std::move(preencher), funcaoopcao, Refazer);
    }

private:
    TDmBase* dm_;
};

// What the screens ask of their data module: the reads, the locked re-read, the lock release
// and the filter options. A data module's calls are reached through this port so that the
// list/edit screen stays the same whatever module serves it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "mem_table.h"

class TDmBase;
using TProcTela = std::function<void()>;

class IAcessoDados {
public:
    virtual ~IAcessoDados() = default;
    // The module itself (its table slots and flags).
    virtual TDmBase* Dm() = 0;
    // Reads `resource` into slot `DmTabela` (columns of table `DefDBTabela`). With a success
    // callback it returns at once and reports through the callbacks; without, it reads now
    // (a failed synchronous read shows its message and throws).
    virtual bool Buscar01(std::int32_t DmTabela, std::int32_t DefDBTabela, const std::string& resource,
                          TProcTela sucesso, TProcTela erro, bool Refazer, bool IncluirBaseCliente) = 0;
    // Re-reads one record (or one instalment group) into DtD, with the server lock when
    // Bloquear; FuncaoDeletarRegistro runs when the server reports the record gone.
    virtual bool AtualizaRegistro(qv::MemTable& DtD, bool IsTabelaRegistro, bool Bloquear, std::int32_t DmTabela,
                                  std::int32_t DefDBTabela, const std::string& resource,
                                  TProcTela FuncaoDeletarRegistro, TProcTela sucesso, TProcTela erro,
                                  bool Refazer) = 0;
    virtual bool LiberarRegistro(const std::string& Tabela, std::int32_t Referencia, bool Refazer) = 0;
    // Suggestions of a filter-option function restricted by a typed text, into the options
    // table (`TabelaOpcoes`, column "OPcao").
    virtual bool OpcaoFiltro(const std::string& funcao, const std::string& restricao, TProcTela sucesso,
                             TProcTela erro, bool Refazer) = 0;
    virtual qv::MemTable* TabelaOpcoes() = 0;
    // The entries of an option function, handed to `preencher` when they arrive.
    virtual bool FuncaoOpcaoFiltro(std::function<void(const std::vector<std::string>&)> preencher,
                                   const std::string& funcaoopcao, bool Refazer) = 0;
};

// TDmBase: the base of every data module. It owns the numbered in-memory tables (slots) that
// reads fill, the filter tables of the list screens, and the registry of mirrored tables, and
// holds the flags that reads, writes and the mirror share.
//
// Slots (DmTabela): 0 memFiltro, 1..11 memTable01..memTable11, 900 memAux, 999 memTableX. A
// slot's columns are made from the table dictionary the first time it is asked for with a
// table id (RTabela).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QObject>

#include "mem_table.h"
#include "uTabelaLocal.h"

class TLocalSyncThread;

// Callback of the data-module operations.
using TProc = std::function<void()>;

class TDmBase : public QObject {
    Q_OBJECT

public:
    // `servico`: the server service of this module's requests ("Adm", "Rel", "Int", "Cnf");
    // blank means "Adm".
    explicit TDmBase(const std::string& servico = {}, QObject* parent = nullptr);
    ~TDmBase() override;

    // The slot's table, its columns made from table `defDBTabela` on first use (a table id of 0
    // or less defines nothing and leaves the slot waiting for one). With `dbRemoto` false and
    // mirrored tables registered, the registered dataset of the table or slot instead. Slot
    // numbers that name no slot give nullptr.
    qv::MemTable* RTabela(std::int32_t dmTabela, std::int32_t defDBTabela, bool dbRemoto);

    // Makes the columns of `tabela` from the dictionary; messages go through the message
    // routine. `dmTabela` and `sufixo` say which dataset is being shaped (slot, "L" mirror,
    // "X" scratch, "SyncInicial" first load).
    bool DefinirCampoMemTable(std::int32_t defDBTabela, std::int32_t dmTabela, const std::string& sufixo,
                              qv::MemTable& tabela);

    // Copies the current row of `origem` into the current row of `destino` by column name,
    // every type included (memo and binary too), leaving "referencia" alone. `destino` is put
    // into the edit state (a new row when it is empty) and left there: the caller posts or
    // cancels. False, with the message shown, on any error.
    bool CopiaRegistro(qv::MemTable& origem, qv::MemTable& destino);

    // Adds 1 to the session's counter of records made on this machine and returns it.
    // Throws std::logic_error when there is no session configuration.
    std::int32_t RetornarReferenciaLocal();

    // Registers a mirrored table (the local mirror calls this); the module then answers reads
    // from the mirror when the server cannot be reached.
    void RegistrarTabelaLocal(std::unique_ptr<TTabelaLocal> tabela);
    const std::vector<std::unique_ptr<TTabelaLocal>>& TabelasLocais() const { return tabelasLocais_; }

    TLocalSyncThread* SincronizacaoInicial() const { return sincronizacaoInicial_; }
    void SetSincronizacaoInicial(TLocalSyncThread* t) { sincronizacaoInicial_ = t; }
    const std::string& GetServico() const { return Servico; }

    // Whether the slot still waits for its columns (slots 1-11, 900, 999).
    bool SlotSemCampos(std::int32_t dmTabela) const;

    // The tables, by their design names.
    qv::MemTable memTable01, memFiltro, memTable02, memTable03, memTable04, memTable05, memTableX, memTable06,
        memAux, memOpcaoFiltro, memTable07, memTable08, memTable09, memTable10, memTable11;

    std::int32_t RefRetornoIncluir = 0;  // key the last insert received
    bool IsTabelaLocal = false;          // reads answered from the mirror when the server is unreachable
    bool IsSemFiltroExcluido = false;    // list reads include deleted records
    std::int32_t FRetornoId = 0;         // id returned by the last action read

protected:
    std::string Servico;
    bool FSyncEstrita = false;  // strict mirror upsert, while the first load applies a batch

private:
    qv::MemTable* slot(std::int32_t dmTabela);

    TLocalSyncThread* sincronizacaoInicial_ = nullptr;  // not owned
    std::map<std::int32_t, bool> semCampos_;            // first-use flag per slot
    std::vector<std::unique_ptr<TTabelaLocal>> tabelasLocais_;
};

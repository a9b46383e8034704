// The reads of mirrored tables: the change key, the local road (answered from the mirror while
// the server cannot be reached), the background mirror read (one worker pages the server's
// changes into the mirror, serving the main window's queue) and the first load's jobs.
//
// The data module's Buscar01 chooses the road and calls these (see README.md).
#pragma once

#include <cstdint>
#include <string>

#include "datetime.h"
#include "uDMBase.h"
#include "uHttpLocal.h"

class TBaseLocal;
class TEspelhoLocal;
class TLocalSyncThread;
class IJanelaSincronizacao;

// The session values the reads append (a snapshot of TConfigG).
struct TSessaoLeitura {
    std::int32_t RefCliente = 0;
    std::int32_t VersaoDB = 0;
    std::int32_t ReferenciaLogin = 0;
    double DifDataHoraServidor = 0;
    static TSessaoLeitura Atual();   // from GetConfig(); zeros without a session
};

// The standard keys (company, database version, login) appended to a read's resource.
std::string RecursoComChavesPadrao(const std::string& resource, bool IncluirBaseCliente, const TSessaoLeitura& s);

// For every registered entry of the table: its change key with the stored moment is appended
// to `resource`, and `DataHoraServidor` takes that moment. Returns whether the table is
// mirrored in the module. A control row that cannot be read throws std::runtime_error.
bool AcrescentarChaveAlteracao(TDmBase& dm, TEspelhoLocal& espelho, std::int32_t DefDBTabela, std::string& resource,
                               TDateTime& DataHoraServidor);

// Local road: the registered mirror dataset, reloaded and opened, answers the read; then the
// success callback. Any error (the callback's included) calls the error callback. True when
// the rows are in place.
bool LerDoEspelho(TDmBase& dm, std::int32_t DmTabela, std::int32_t DefDBTabela, TProc FuncaoSucessoBusca,
                  TProc FuncaoErroBusca);

// Background mirror read: queues the request and, when no worker is running, starts one (with
// its own SQLite connection and network manager) that serves every queued request: pages of
// 500 rows ordered by "referencia", each page upserted in one transaction, the table's moment
// written once all pages are in; then the request's callback on the user-interface thread.
// Returns false (the outcome comes through the callbacks).
bool IniciarLeituraEspelho(TDmBase& dm, TBaseLocal& base, IJanelaSincronizacao& janela, const TAcessoServidor& acesso,
                           std::int32_t DmTabela, std::int32_t DefDBTabela, const std::string& resource,
                           TProc FuncaoSucessoBusca, TProc FuncaoErroBusca, bool Refazer, bool IncluirBaseCliente,
                           TDateTime DataHoraServidor);

// First load: one job of the worker for the table, asking for the rows changed since the
// table's moment (all rows on a first run) and upserting each batch strictly (a failing batch
// fails the job). True when the job was queued; a preparation error adds
// "<job name>: falha na preparacao" to the worker's errors and is raised.
bool AgendarSincronizacaoInicial(TDmBase& dm, TBaseLocal& base, TLocalSyncThread& trabalhador,
                                 const TAcessoServidor& acesso, std::int32_t ADmTabela, std::int32_t ADefDBTabela,
                                 TProc AposSincronizar, bool IncluirBaseCliente, std::string resource);

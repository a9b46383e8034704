// How the data modules reach the local base without linking it: the local-base library
// (data/local) installs one implementation of IBaseLocalDados at program start
// (InstalarBaseLocal() of uInstalarBaseLocal.h); until then there is none and the data modules
// work against the server only.
//
// Everything here runs on the user-interface thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "datetime.h"
#include "mem_table.h"
#include "uDMBase.h"
#include "uTextosBaseLocal.h"

class TLocalSyncThread;

// A delete that could not reach the server, as the data module sent it.
struct TExclusaoLocal {
    std::string Servico;           // "Adm", "Rel", ...
    std::string Recurso;           // the DELETE's resource
    std::string Tabela;            // the record-lock table name
    std::int64_t Registro = 0;     // the record's key
    std::int32_t DefDBTabela = 0;  // mirror table id (0: not mirrored)
};

class IBaseLocalDados {
public:
    virtual ~IBaseLocalDados() = default;

    // ---- the company's local database
    // Creates or opens the company's local database in `pasta` and makes it the program's.
    // A file this computer cannot write or lock (protected, another user's, held by another
    // program, a full disk) is left as it is, the user is told once what to do and no base is
    // open (Indisponivel()); other errors are raised.
    virtual void CriarBancoDadosLocal(const std::filesystem::path& pasta, std::int32_t refCliente) = 0;
    // Whether a local database is open.
    virtual bool Aberta() const = 0;
    // Whether the company's base could not be written or locked and the user was told so: the
    // program works with the server alone, and no other message about the base is due.
    virtual bool Indisponivel() const { return false; }

    // A failure to save something on this computer (`naoGravado`: what it was, in the cashier's
    // words, kCopiaDosCadastros for a mirror table; `pasta`: where it
    // was to go): when it comes
    // from a full disk, the notice for the cashier (an empty text when it was given already this
    // run); nullopt for any other failure, which the caller reports as before.
    virtual std::optional<std::string> AvisoDiscoCheio(const std::exception& e, const std::string& naoGravado,
                                                       const std::filesystem::path& pasta)
    {
        (void)e;
        (void)naoGravado;
        (void)pasta;
        return std::nullopt;
    }

    // ---- mirror tables
    virtual bool CriarTabelaLocal(TDmBase& dm, std::int32_t DefDBTabela, std::int32_t DmTabela,
                                  const std::string& IndexadoPor, const std::string& VariavelDataSincronizacao,
                                  bool IsQuery) = 0;
    virtual bool TabelaLocalExiste(std::int32_t DefDBTabela) = 0;
    virtual std::unique_ptr<qv::MemTable> AbrirConsultaLocal(
        std::int32_t DefDBTabela, const std::vector<std::pair<std::string, qv::Value>>& igualdades,
        const std::string& ordem, bool semLinhas) = 0;
    // A new open table of the rows whose column holds one of `valores` and that pass the
    // column = value tests `igualdades` (deleted rows included).
    virtual std::unique_ptr<qv::MemTable> AbrirConsultaLocalEm(
        std::int32_t DefDBTabela, const std::string& coluna, const std::vector<qv::Value>& valores,
        const std::vector<std::pair<std::string, qv::Value>>& igualdades) = 0;
    // Sets one column of the rows matching `igualdades` (at least one test) with bound values;
    // how many rows changed. Throws on an unknown column or a database error.
    virtual int AtualizarColunaLocal(std::int32_t DefDBTabela, const std::string& coluna, const qv::Value& valor,
                                     const std::vector<std::pair<std::string, qv::Value>>& igualdades) = 0;
    // Visits every row of the table with the named columns only (letter case ignored; texts,
    // null as empty), deleted rows included; `visitar` answers false to stop. A scan that needs a
    // few columns of a large mirror reads only those.
    virtual void PercorrerColunasLocal(std::int32_t DefDBTabela, const std::vector<std::string>& colunas,
                                       const std::function<bool(const std::vector<std::string>&)>& visitar) = 0;

    // ---- synchronisation and control rows
    virtual TDateTime Sincronizar(const qv::MemTable& pagina, std::int32_t DefDBTabela, TDateTime M,
                                  bool RetornarMomento, bool estrita) = 0;
    // The stored moment of the table (0 while never synchronised); nothing on any error.
    virtual std::optional<TDateTime> AbrirVersaoTabela(const std::string& NomeTabela) = 0;
    virtual void GravarVersaoTabela(const std::string& NomeTabela, TDateTime momento) = 0;
    virtual TDateTime MomentoCacheLocal(std::int32_t DefDBTabela) = 0;
    virtual bool CacheLocalSincronizado(std::int32_t DefDBTabela) = 0;
    virtual void AplicarPaginaCacheLocal(const qv::MemTable* Dados, std::int32_t DefDBTabela) = 0;
    virtual void ConfirmarCacheLocal(std::int32_t DefDBTabela, TDateTime Momento) = 0;

    // ---- the roads of mirrored reads (Buscar01)
    // Appends the change key of the table's registered entries to `resource`; whether the
    // table is mirrored in the module. Throws when a control row cannot be read.
    virtual bool AcrescentarChaveAlteracao(TDmBase& dm, std::int32_t DefDBTabela, std::string& resource,
                                           TDateTime& DataHoraServidor) = 0;
    // The read answered from the mirror (server unreachable).
    virtual bool LerDoEspelho(TDmBase& dm, std::int32_t DmTabela, std::int32_t DefDBTabela, TProc FuncaoSucessoBusca,
                              TProc FuncaoErroBusca) = 0;
    // Queues the background mirror read; false when the program has no queue of background
    // reads (no main window), in which case nothing was queued.
    virtual bool IniciarLeituraEspelho(TDmBase& dm, std::int32_t DmTabela, std::int32_t DefDBTabela,
                                       const std::string& resource, TProc FuncaoSucessoBusca, TProc FuncaoErroBusca,
                                       bool Refazer, bool IncluirBaseCliente, TDateTime DataHoraServidor) = 0;
    // A first-load job of the module's worker for the table.
    virtual bool AgendarSincronizacaoInicial(TDmBase& dm, TLocalSyncThread& trabalhador, std::int32_t ADmTabela,
                                             std::int32_t ADefDBTabela, TProc AposSincronizar, bool IncluirBaseCliente,
                                             const std::string& resource) = 0;

    // ---- deletes made while the server cannot be reached
    // Marks the mirror row and queues the delete; throws when it cannot be kept.
    virtual void EnfileirarExclusao(const TExclusaoLocal& exclusao) = 0;
    // Sends the queued deletes; how many the server took.
    virtual int ReenviarExclusoes() = 0;
};

// The installed implementation; nullptr when none.
IBaseLocalDados* GetBaseLocalDados();
void DefinirBaseLocalDados(IBaseLocalDados* implementacao);

// Sends the deletes kept while the server could not be reached, oldest first, and stops at the
// first one the server cannot take yet. Returns how many left the queue; 0 without a local
// base. The main window calls it from its server-status timer whenever the server answers.
int ReenviarExclusoesPendentes();

// Starts a round of the program's sender of the local outbound queue (sales and customers kept
// while the server did not answer), when one was installed; the main window calls it from its
// server-status timer whenever the server answers. The point-of-sale program installs the sender.
void IniciarEnvioFilaOffline();
void DefinirEnvioFilaOffline(std::function<void()> iniciar);

// How many records kept while the server did not answer still wait in the outbound queue (the
// sales and customers not yet taken by the server); nothing when no queue was installed or it
// cannot be read. The main window shows it beside the offline dot.
std::optional<std::int64_t> RegistrosAguardandoEnvio();
void DefinirContagemFilaOffline(std::function<std::optional<std::int64_t>()> contar);

// "TabelaDef_<id>".
std::string NomeTabelaDef(std::int32_t DefDBTabela);

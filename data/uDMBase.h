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
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QObject>

#include <stdexcept>

#include "datetime.h"
#include "mem_table.h"
#include "uTabelaLocal.h"

class TLocalSyncThread;
class TClassBase;
class QEventLoop;
namespace qv::rest {
struct TRestResposta;
}

// Raised by the synchronous insert and update when the server reports a running stock
// recalculation; its message has already been shown, so no handler shows it again.
class ERecalculoEstoqueEmAndamento : public std::runtime_error {
public:
    ERecalculoEstoqueEmAndamento() : std::runtime_error("Recalculo de estoque em andamento") {}
};

// The error a synchronous read raises to its caller after its message (read error, structure
// error, materialisation error).
class ERestConsulta : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How a wait for a server process ended.
enum class TFimProcesso { Concluido, Erro, EstoqueEmAndamento, TempoEsgotado, Cancelado, FalhaConsulta, Destruido };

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
    virtual qv::MemTable* RTabela(std::int32_t dmTabela, std::int32_t defDBTabela, bool dbRemoto);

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

    // ---- reads (the server roads; answers land in the slot)
    // Synchronous without a success callback: true when the rows are in the slot; a failure
    // shows its message and throws ERestConsulta. Asynchronous with one: returns false at once
    // and reports through the callbacks on the user-interface thread (never after this module
    // is destroyed). Slots above 10 are refused.
    bool Buscar01(std::int32_t DmTabela, std::int32_t DefDBTabela, const std::string& resource,
                  TProc FuncaoSucessoBusca, TProc FuncaoErroBusca, bool Refazer, bool IncluirBaseCliente);
    // Opens the table; with rows, decodes its binary columns; without, one blank row in insert state.
    void AjusteTabelaBuscar(qv::MemTable* Q);
    // Turns the Base64 texts of the binary columns into their bytes.
    bool AjusteCamposBlob(qv::MemTable& Q);
    // Action read: true when the server accepted (and a process it announced ended well);
    // FRetornoId takes the id of a "{id:N}" answer. Never throws for network failures.
    bool Buscar02(const std::string& resource, const std::string& MsgErro, bool Refazer, bool IncluirBaseCliente);
    // The standard keys appended to a read's resource (company, database version, login).
    std::string RecursoComChaves(const std::string& resource, bool IncluirBaseCliente, bool FormaAssincrona) const;

    // The server key of the search field at `posicao` (0 = the first; the advanced filter left
    // out) among the table's filter rows, read into memFiltro when it is empty; "" when the
    // server lists fewer fields or the rows cannot be read. Look-ups search by position.
    std::string ChaveFiltroNaPosicao(const std::string& tabela, int posicao);

    // ---- filter options (asynchronous; results in memOpcaoFiltro)
    bool OpcaoFiltro(const std::string& funcao, const std::string& restricao, TProc FuncaoSucessoBusca,
                     TProc FuncaoErroBusca, bool Refazer);
    // `preencher` receives the options in order (the screen fills its combo box with them and
    // selects the first); nothing happens once `cbx` is destroyed.
    bool FuncaoOpcaoFiltro(QObject* cbx, std::function<void(const std::vector<std::string>&)> preencher,
                           const std::string& funcaoopcao, bool Refazer);

    // ---- writes
    bool Incluir01(std::int32_t DmTabela, const std::string& Tabela, const std::string& resource, TClassBase* OCadastro,
                   TProc FuncaoSucessoIncluir, TProc FuncaoErroIncluir);
    bool Alterar01(std::int32_t DmTabela, const std::string& Tabela, const std::string& resource, TClassBase* OCadastro,
                   TProc FuncaoSucessoAlterar, TProc FuncaoErroAlterar);
    bool AlterarPost(const std::string& resource, TClassBase* OCadastro, const std::string& MsgErro,
                     TProc FuncaoSucessoAlterar, TProc FuncaoErroAlterar);
    bool AlterarPut(const std::string& resource, TClassBase* OCadastro, const std::string& MsgErro);
    bool Excluir01(std::int32_t DmTabela, const std::string& Tabela, const std::string& resource, const std::string& Ref,
                   bool Refazer);
    bool ExcluirSemDeletar(const std::string& resource, TProc FuncaoSucessoExcluir, TProc FuncaoErroExcluir);
    bool AtualizaRegistro(qv::MemTable& DtD, bool IsTabelaRegistro, bool Bloquear, std::int32_t DmTabela,
                          std::int32_t DefDBTabela, const std::string& resource, TProc FuncaoDeletarRegistro,
                          TProc FuncaoSucessoBusca, TProc FuncaoErroBusca, bool Refazer = false);
    // Marks the current row of the matching mirrored datasets as "excluido".
    bool MarcarExcluidoLocal(std::int32_t DmTabela, std::int32_t DefDBTabela);

    // ---- local mirror (through the installed local base, uBaseLocalHook.h)
    // Makes sure "TabelaDef_<DefDBTabela>" exists with every column and its key index, then
    // registers it (IsTabelaLocal turns on). True; failures are shown inside. False only when no
    // local base is open (a message says so; nothing is registered).
    bool CriarTabelaLocal(std::int32_t DefDBTabela, std::int32_t DmTabela, const std::string& IndexadoPor,
                          const std::string& VariavelDataSincronizacao, bool IsQuery);
    bool TabelaLocalExiste(std::int32_t DefDBTabela);
    // A new open table of the mirror's rows: column = value tests joined by AND (columns of
    // the table only), ordered by `ordem`; `semLinhas` gives the columns only. Throws on an
    // unknown column, a database error or without a local base.
    std::unique_ptr<qv::MemTable> AbrirConsultaLocal(std::int32_t DefDBTabela,
                                                     const std::vector<std::pair<std::string, qv::Value>>& igualdades,
                                                     const std::string& ordem, bool semLinhas = false);
    // A new open table of the mirror's rows whose column (of the table) holds one of `valores`
    // and that pass the column = value tests `igualdades`, read in as few statements as the
    // database allows. Throws like AbrirConsultaLocal.
    std::unique_ptr<qv::MemTable> AbrirConsultaLocalEm(std::int32_t DefDBTabela, const std::string& coluna,
                                                       const std::vector<qv::Value>& valores,
                                                       const std::vector<std::pair<std::string, qv::Value>>& igualdades = {});
    // Sets one column of the mirror rows matching `igualdades` (at least one test) with bound
    // values; how many rows changed. Throws like AbrirConsultaLocal.
    int AtualizarColunaLocal(std::int32_t DefDBTabela, const std::string& coluna, const qv::Value& valor,
                             const std::vector<std::pair<std::string, qv::Value>>& igualdades);
    // Visits every row of the mirror with the named columns only, as texts (deleted rows
    // included); `visitar` answers false to stop. Throws like AbrirConsultaLocal.
    void PercorrerColunasLocal(std::int32_t DefDBTabela, const std::vector<std::string>& colunas,
                               const std::function<bool(const std::vector<std::string>&)>& visitar);
    // Upserts the page into the mirror in one transaction (strict while FSyncEstrita is set: a
    // failure is raised instead of shown). 0 when the page failed or `RetornarMomento` is false;
    // otherwise the moment to keep.
    TDateTime Sincronizar(const qv::MemTable& pagina, std::int32_t DmTabela, std::int32_t DefDBTabela, TDateTime M,
                          bool RetornarMomento);
    // The stored moment of a control row (0 while never synchronised), the row made when
    // missing; nothing on any error.
    std::optional<TDateTime> AbrirVersaoTabela(const std::string& NomeTabela);
    void GravarVersaoTabela(const std::string& NomeTabela, TDateTime momento);
    // Cache pages: the stored moment ("Controle de sincronizacao local indisponivel." when the
    // row cannot be had), whether the table was ever synchronised, one page written (raises
    // when it cannot be), and the pass confirmed (raises when the moment did not stick).
    TDateTime MomentoCacheLocal(std::int32_t DefDBTabela);
    bool CacheLocalSincronizado(std::int32_t DefDBTabela);
    void AplicarPaginaCacheLocal(const qv::MemTable* Dados, std::int32_t DmTabela, std::int32_t DefDBTabela);
    void ConfirmarCacheLocal(std::int32_t DefDBTabela, TDateTime Momento);

    // ---- record locks and session login
    bool BloquearRegistro(const std::string& Tabela, std::int32_t Ref, bool somenteVerificar);
    bool LiberarRegistro(const std::string& Tabela, std::int32_t Ref, bool Refazer);
    bool LiberarRegistroTodos(std::int32_t vReferenciaLogin, bool Refazer);
    bool SetarLogin(std::int32_t Numero, bool Refazer);
    bool LiberarLogin(std::int32_t Numero, bool Refazer, bool SomenteUsuario);

    // ---- waiting for a server process
    // Polls "Processo/id=<n>" every IntervaloProcessoMs until it reports 100 % with a content,
    // or "ERRO" in its content; ends also after TempoMaximoProcessoMs, on CancelarEsperaProcesso,
    // or when the module is destroyed meanwhile. The user interface keeps running between polls
    // (the caller guards against re-entry). `conteudo` receives the last content (or the failure).
    TFimProcesso AguardarProcesso(std::int32_t numero, std::string& conteudo);
    void CancelarEsperaProcesso();
    bool EsperandoProcesso() const { return esperaProcesso_ != nullptr; }
    static int IntervaloProcessoMs;     // 2000
    static int TempoMaximoProcessoMs;   // 30 minutes

    // The last resource sent (before percent-encoding), for diagnostics.
    std::string UltimoRecurso;

    std::int32_t RefRetornoIncluir = 0;  // key the last insert received
    bool IsTabelaLocal = false;          // reads answered from the mirror when the server is unreachable
    bool IsSemFiltroExcluido = false;    // list reads include deleted records
    std::int32_t FRetornoId = 0;         // id returned by the last action read

protected:
    std::string Servico;
    bool FSyncEstrita = false;  // strict mirror upsert, while the first load applies a batch

private:
    qv::MemTable* slot(std::int32_t dmTabela);
    // Says that the server's answer for the table could not be loaded into it (nothing was).
    void avisarRespostaIlegivel(std::int32_t DefDBTabela, const std::string& motivo);
    bool buscarSincrono(std::int32_t DmTabela, std::int32_t DefDBTabela, const std::string& resource, bool Refazer,
                        bool IncluirBaseCliente, bool apresentaMensagemErro, bool offline, bool sincronizarTabela,
                        TDateTime dataHoraServidor);
    void sincronizarSlot(qv::MemTable& tabela, std::int32_t DmTabela, std::int32_t DefDBTabela,
                         TDateTime dataHoraServidor);
    bool excluirSemServidor(std::int32_t DmTabela, const std::string& Tabela, const std::string& recurso,
                            std::int32_t ref);
    void buscarAssincrono(std::int32_t DmTabela, std::int32_t DefDBTabela, const std::string& resource,
                          TProc sucesso, TProc erro, bool Refazer, bool IncluirBaseCliente, bool apresentaMensagemErro);
    bool incluirSincrono(std::int32_t DmTabela, const std::string& resource, TClassBase* OCadastro);
    void aplicarChaveInclusao(std::int32_t DmTabela, std::int32_t chave, TClassBase* OCadastro);
    void cancelarTrabalho(std::int32_t DmTabela);
    void carimbar(TClassBase& o, const std::string& isProcesso);
    int aplicarAtualizacao(qv::MemTable& DtD, bool IsTabelaRegistro, bool Bloquear, std::int32_t DmTabela,
                           std::int32_t DefDBTabela, const std::string& T, bool assincrono, TProc FuncaoDeletarRegistro);
    bool liberacao(const std::string& recurso, bool Refazer, const std::string& passoTempo, const std::string& passoOutro);
    bool sessao(const std::string& recurso, bool Refazer, const std::string& passo);

    QEventLoop* esperaProcesso_ = nullptr;
    bool cancelarEspera_ = false;

    TLocalSyncThread* sincronizacaoInicial_ = nullptr;  // not owned
    std::map<std::int32_t, bool> semCampos_;            // first-use flag per slot
    std::vector<std::unique_ptr<TTabelaLocal>> tabelasLocais_;
};

// The offline queue of cash sessions: a local-base program keeps its cash sessions, the sales
// linked to them and its withdrawals and supplies while the server does not answer, and carries
// each session to the server later, oldest first.
//
// One row per session in "FechamentoCaixaSyncQueue" (never deleted) holds the session's packet as
// last registered; every change of the session (opened, closed, a sale linked, a movement kept,
// a merge) registers the packet again in the same transaction as the change itself, so a kill at
// any moment leaves either both or neither. A send is a POST of the packet rebuilt from the local
// rows; the server recognises a session it already stored (machine, local reference, opening), so
// a packet sent again after its answer was lost makes no second session.
//
// The local writes take references of the local range (kPrimeiraReferenciaLocal up), which the
// mirror's synchronisation never writes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "classRegistroCaixa.h"
#include "datetime.h"
#include "sqlite_db.h"

// What a send got back.
struct TRespostaEnvioCaixa {
    bool Falhou = false;     // no answer (network, time-out)
    int Status = 0;          // HTTP status
    std::string Corpo;       // answer text
    std::string Falha;       // the failure's text
};

class TFechamentoCaixaOfflineSync {
public:
    static constexpr std::int32_t kFechamentoCaixa = 32, kFechamentoCaixaItens = 33, kCpr = 56, kRegistro = 18,
                                  kRegistroCaixa = 104;

    // What the queue needs of the world; tests put their own.
    struct TAmbiente {
        std::function<TDateTime()> Agora;                          // the local clock
        std::function<bool(std::int32_t refCliente)> ServidorOnline;  // the cached ping
        std::function<TRespostaEnvioCaixa(const std::string& recurso, const std::string& corpo)> Enviar;   // POST on "Adm"
        // A server that names records by references of its own (off in the programs): the packet's
        // members capitalised, the user and the session's server reference taken from the
        // reference map of the server at EnderecoAdm, and the reference answered mapped back.
        bool ModoServidorNode = false;
        // The user logged in on this program (`RefUsuario` of the session): a packet travels under
        // its session user's login, so only that user's sessions are sent and another cashier's
        // wait for its own login on this machine. 0 when not known: every row is sent, and the
        // server refuses another user's session with a reason kept on its row.
        std::function<std::int32_t()> UsuarioSessao;
        std::string EnderecoAdm;
    };
    // The local clock, the cached ping and a POST through the main data module's "Adm" client.
    static TAmbiente AmbientePadrao();

    // Creates the queue table and its index and makes sure the mirror tables it reads exist.
    // Throws on a database error.
    explicit TFechamentoCaixaOfflineSync(qv::SqliteDatabase& conexao, TAmbiente ambiente = AmbientePadrao());
    ~TFechamentoCaixaOfflineSync();

    // Writes or refreshes the session's queue row.
    bool RegistrarEstadoLocal(std::int32_t AFechamentoRef, std::int32_t ARefCliente, std::string& AErro);
    // Links a locally stored sale to the user's open session of that cash register (true and
    // nothing done when none is open). Runs inside the caller's transaction when one is open.
    bool VincularVendaLocal(std::int32_t AUsuario, const std::string& ANumeroCaixa, std::int32_t ARegistroRef,
                            std::int32_t ARefCliente, std::string& AErro);
    // Keeps a withdrawal or supply in the local table; when pending for the server, the user's
    // open session of that register is registered again so that the movement travels with it.
    bool SalvarMovimentoLocal(TClassRegistroCaixa* AMovimento, bool APendenteServidor, std::int32_t ARefCliente,
                              std::int32_t& AReferencia, std::string& AErro);
    // Sends up to ALimite rows (20 when below 1); how many the server took.
    int ProcessarPendentes(std::int32_t ARefCliente, int ALimite, std::string& AMensagem);
    // Merges sessions of one user and register opened at most 2 s apart; how many were merged away.
    int ConsolidarDuplicadosLocais(std::int32_t ARefCliente, std::string& AErro);

    // The packet of one session (the queue row's server reference given).
    bool MontarPacote(std::int32_t AFechamentoRef, std::int32_t ARefCliente, std::int32_t AReferenciaServidor,
                      std::string& APacote, std::string& AErro);

    // The error text of an answer that is not a success.
    static std::string ExtrairErroServidor(const std::string& resposta);
    // The session's reference in an answer of a server that names records by references of its
    // own (an integer above 0 or a UUID, as text); empty when none or when it names an error.
    static std::string ExtrairReferenciaServidor(const std::string& resposta);

private:
    struct TLinhaFila;
    struct TCaixaLocalInfo;
    static TCaixaLocalInfo lerCaixa(const qv::SqliteStatement& st);
    std::int32_t proximaReferencia(std::int32_t tabela);
    std::int32_t buscarCaixaAberto(std::int32_t usuario, const std::string& numero);
    std::int32_t buscarCprRegistro(std::int32_t registro);
    bool existeVinculo(std::int32_t fechamento, std::int32_t cpr);
    std::string montarItensJson(std::int32_t fechamento);
    std::string montarMovimentosJson(std::int32_t usuario, const std::string& numero, TDateTime abertura,
                                     TDateTime fechamento);
    bool registrarEstado(std::int32_t fechamento, std::int32_t refCliente, std::string& erro);
    bool proximoPendente(TLinhaFila& linha);
    static std::string doUsuarioSessao(const char* parametro);
    bool enviarPacote(const std::string& recurso, const std::string& corpo, std::string& resposta, std::string& erro,
                      class TNodeReferencias* mapa);
    void marcarSincronizado(std::int64_t id, std::int32_t referenciaServidor);
    void marcarErro(std::int64_t id, const std::string& erro);
    void mesclarFila(std::int32_t sobrevivente, std::int32_t descartado, std::int32_t refCliente, std::string& erro);
    std::string agoraTexto();

    qv::SqliteDatabase& db_;
    TAmbiente amb_;
};

// Begins an immediate transaction, or a savepoint inside the caller's; rolls back on destruction
// unless confirmed.
class TUnidadeLocal {
public:
    explicit TUnidadeLocal(qv::SqliteDatabase& db);
    ~TUnidadeLocal();
    TUnidadeLocal(const TUnidadeLocal&) = delete;
    TUnidadeLocal& operator=(const TUnidadeLocal&) = delete;
    void Confirmar();

private:
    qv::SqliteDatabase& db_;
    bool propria_;
    bool aberta_ = true;
};

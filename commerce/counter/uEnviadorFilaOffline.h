// The sender of the local outbound queue: sales saved while the server did not answer go to the
// server, oldest first, each exactly once.
//
// A round (EnviarFilaOffline) runs on one thread with its own connection and network manager:
// rows a crash left "Enviando" go back to "Pendente"; each row is marked "Enviando" (committed)
// before its request, which carries the sale's own key so that a repeated request is recognised
// by the server; an accepted row becomes "Sincronizado" with the server's key, and the local copy
// of the sale is marked deleted in the same transaction so that lists show the server's copy the
// mirror brings, once. A network failure, a 5xx answer or a lock stops the round with the row
// back in "Pendente" (order kept, retried by the next round); a lasting refusal makes the row
// "Erro" with the server's text and the round goes on. Rounds of two processes on the same
// company never overlap (a file lock tried without waiting).
#pragma once

#include <QObject>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "sqlite_db.h"
#include "uHttpLocal.h"
#include "uTextoRespostaEnvio.h"

class QNetworkAccessManager;
class QThread;

// A queued sale that could not be read or marked because its part of the local base is damaged:
// set aside for the rest of the run (the round goes on with the others) and named to the cashier.
struct TVendaPostaDeLado {
    std::int64_t IdLocal = 0;           // its row in the queue
    std::int64_t ReferenciaLocal = 0;   // the sale's local number (0 when even that is unreadable)
    std::string Motivo;
};

// What the cashier is told of a sale set aside.
std::string TextoVendaPostaDeLado(const TVendaPostaDeLado& v);

struct TResultadoEnvio {
    int Enviados = 0;          // rows the server took
    int Recusados = 0;         // rows the server refused for good ("Erro")
    int ClientesEnviados = 0;  // queued customers the server took
    bool Interrompido = false; // the round stopped on a failure to reach the server
    bool Ocupado = false;      // another round held the queue: nothing was done
    std::string Erro;          // why the round stopped
    std::vector<TVendaPostaDeLado> PostasDeLado;   // sales set aside by this round
};

// Raised by IEnvioAntesDasVendas::PrepararVenda when a sale cannot go yet (it waits, in its turn,
// for a later round).
class EEnvioAdiado : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What a round does before the sales (the queued customers of the company); may change the
// package of each sale before it is sent. Installed by the offline customers.
class IEnvioAntesDasVendas {
public:
    virtual ~IEnvioAntesDasVendas() = default;
    // Sends what must precede the sales; false stops the round (error in `erro`). Once `parar`
    // is set (when given) nothing more is sent and a request in flight is aborted.
    virtual bool EnviarAntes(qv::SqliteDatabase& conexao, QNetworkAccessManager& rede, const TAcessoServidor& acesso,
                             std::int32_t refCliente, TResultadoEnvio& resultado, std::string& erro,
                             const std::atomic<bool>* parar) = 0;
    // Rewrites the sale aggregate's JSON before it is sent (for example local customer keys).
    virtual void PrepararVenda(qv::SqliteDatabase& conexao, std::string& registroCompletoJson) = 0;
};


// One round on the calling thread. Once `parar` is set (when given) the round ends: the request
// in flight is aborted and its row goes back to "Pendente" (a sale the server took meanwhile is
// recognised by its key when it is sent again).
// A sale whose row cannot be read or marked because the base is damaged (SQLite's "malformed",
// or a row that does not match its index) is set aside: its id joins `deLado` (when given; rows
// already there are passed over), it is listed in PostasDeLado, the base is checked whole and,
// when damaged, marked to be made anew at the next opening (MarcarBaseParaVerificacao), and
// the round goes on with the next sale.
TResultadoEnvio EnviarFilaOffline(qv::SqliteDatabase& conexao, QNetworkAccessManager& rede, const TAcessoServidor& acesso,
                                  std::int32_t refCliente, IEnvioAntesDasVendas* antes = nullptr,
                                  const std::atomic<bool>* parar = nullptr, std::set<std::int64_t>* deLado = nullptr);

class TEnviadorFilaOffline : public QObject {
public:
    using TAbrirConexao = std::function<std::unique_ptr<qv::SqliteDatabase>()>;
    using TAcesso = std::function<TAcessoServidor()>;

    // `abrirConexao` opens the sender's own connection to the local base (on its thread);
    // `acesso` gives where and as whom to reach the server (read on the user-interface thread).
    TEnviadorFilaOffline(TAbrirConexao abrirConexao, TAcesso acesso, std::int32_t refCliente,
                         QObject* parent = nullptr);
    // Stops a round in progress (the request in flight aborted) and waits for its thread.
    ~TEnviadorFilaOffline() override;

    // Starts a round on the sender's thread; while one runs, another follows it. User-interface
    // thread.
    void Iniciar();
    bool EmAndamento() const { return thread_ != nullptr; }
    int RodadasConcluidas() const { return rodadas_; }
    const TResultadoEnvio& UltimoResultado() const { return ultimo_; }

    IEnvioAntesDasVendas* Antes = nullptr;
    // Called on the user-interface thread after each round (after the cashier was told of the
    // sales it set aside).
    std::function<void(const TResultadoEnvio&)> AoConcluir;

private:
    void concluir();

    TAbrirConexao abrir_;
    TAcesso acesso_;
    std::int32_t refCliente_;
    QThread* thread_ = nullptr;
    bool repetir_ = false;
    int rodadas_ = 0;
    TResultadoEnvio ultimo_;
    std::shared_ptr<TResultadoEnvio> emCurso_;
    std::shared_ptr<std::atomic<bool>> parar_ = std::make_shared<std::atomic<bool>>(false);
    // Sales set aside in this run: touched by a round's thread while it runs, else by this one.
    std::shared_ptr<std::set<std::int64_t>> deLado_ = std::make_shared<std::set<std::int64_t>>();
};

// The program's sender: started at program start (and by the main window's server-status timer
// through IniciarEnvioFilaOffline of the data layer) once installed.
void InstalarEnviadorFilaOffline();
void DesinstalarEnviadorFilaOffline();

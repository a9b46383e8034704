// The HTTP(S) client under every data module: one TRestCliente per server service (base
// address, Accept headers, credentials, time-outs) and the requests and answers it carries.
//
// - Credentials: HTTP Basic, set on each request from the client's user and password at the
//   moment the request is sent (the session snapshot that TDmPrincipal writes before each use).
// - TLS: 1.2 or later, with the peer's certificate verified.
// - Every resource passes through CodificarRecurso, the one routine that percent-encodes path
//   segments and filter values.
// - Network failures are carried as TRestResposta::Falhou with a text that holds the transport
//   code the data modules test: "(12002)" time-out, "(12152)" connection dropped or answer
//   unreadable, "(12129)" transient network failure, "(12029)" cannot connect, "(12007)" name not
//   resolved, "(12175)" TLS failure, "(12030)" any other.
// - Synchronous execution runs a nested event loop bounded by the time-outs; it never blocks
//   the user-interface thread on a socket. Asynchronous execution calls back on the thread that
//   owns the client, and never after the guard object given with the request is destroyed.
#pragma once

class QNetworkRequest;

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <QObject>
#include <QPointer>

class QNetworkAccessManager;
class QNetworkReply;

namespace qv::rest {

// Percent-encodes every byte of `texto` outside the unreserved set (A-Z a-z 0-9 - . _ ~).
std::string CodificarComponente(std::string_view texto);

// The one routine that encodes a resource before it is sent: "<segment>/<segment>/...[?query]".
// A segment holding "=" is a filter: pairs split at "&", each pair at its first "="; keys and
// values are encoded, the structure ("/", "&", "=", "?") is kept, empty pairs are kept as they
// stand. Other segments are encoded whole. A "%" followed by two hexadecimal digits is taken as
// already encoded (callers that insert a free text use CodificarComponente on it), any other
// "%" is encoded.
std::string CodificarRecurso(std::string_view recurso);

// The transport codes, as the data modules test them.
inline constexpr const char* kCodigoTempoEsgotado = "(12002)";
inline constexpr const char* kCodigoConexaoPerdida = "(12152)";
inline constexpr const char* kCodigoFalhaTransitoria = "(12129)";

enum class TMetodo { Get, Put, Post, Delete };

struct TRestRequisicao {
    TMetodo Metodo = TMetodo::Get;
    std::string Recurso;           // relative to the client's base address, not yet encoded
    bool ComCorpo = false;         // a body is sent (it may be empty)
    std::string Corpo;
    std::string TipoConteudo;      // e.g. "application/json"
    std::string Accept;            // empty: the client's
    int TempoLimite = 0;           // ms for the whole request; 0: the client's time-outs
};

struct TRestResposta {
    int Status = 0;                // HTTP status; 0 when no answer arrived
    std::string TextoStatus;
    std::string Corpo;             // raw body bytes
    bool Falhou = false;           // the request failed (network, time-out, or 500 on a client that raises it)
    std::string ClasseFalha;       // "ERestRede" / "ERestHttp"
    std::string TextoFalha;        // with the transport code, see above
    std::string Url;               // the address sent
    std::string RetryAfter;        // the answer's Retry-After header, as sent (empty: none)

    bool Sucesso2xx() const { return Status >= 200 && Status <= 299; }
    // "<class>: <text>" of the failure.
    std::string DetalheFalha() const { return ClasseFalha + ": " + TextoFalha; }
    // The answer's JSON value written back as compact JSON text (a string keeps its quotes);
    // empty when the body holds no JSON value.
    std::string TextoJson() const;
    bool TemJson() const;
};

// Maps a Qt network error to the transport code and a Portuguese text ("(12002) ...").
std::string TextoFalhaRede(int erroQt, bool tempoEsgotado, const std::string& detalhe);

// Basic credentials travel only over https, or over plain http to this machine (the stand-in
// server on loopback): never in clear text across a network.
bool EnderecoPodeLevarCredenciais(const std::string& url);
extern const char* const kTextoSemTls;

// Puts Basic credentials on a request to an address that may carry them, with TLS 1.2 or later
// and peer verification on https. Returns false, leaving the request without credentials, when
// the address may not carry them.
bool PrepararRequisicaoAutenticada(QNetworkRequest& qr, const std::string& url, const std::string& usuario,
                                   const std::string& senha);

// Before a request whose body goes out in more than one piece: the connections already open to
// its server send each piece at once instead of waiting for the server to acknowledge the
// previous one (see tcp_no_delay.h). A request with a smaller body, or without one, changes
// nothing.
void EnviarCorpoSemAtraso(const QUrl& url, qsizetype tamanhoCorpo);
// The same for the connection the request itself opens, when it opens one: once its first piece
// is out (the connection made), the connections to its server (its host and port, no other's)
// send without delay, so that even a new connection's first request goes at once.
void EnviarCorpoSemAtrasoAoConectar(QNetworkReply* reply, qsizetype tamanhoCorpo);

class TRestCliente : public QObject {
    Q_OBJECT
public:
    explicit TRestCliente(QObject* parent = nullptr);
    ~TRestCliente() override;

    std::string BaseURL;           // ends in "/"
    std::string Accept = "application/json;q=0.9,text/plain;q=0.9,text/html";
    std::string AcceptCharset = "UTF-8";
    std::string Usuario;           // HTTP Basic
    std::string Senha;
    int TempoConexao = 30000;      // ms
    int TempoLeitura = 30000;      // ms without any byte moving
    bool Erro500ComoFalha = false; // status 500 fails the request (clients made by callers)

    // The address that a resource gives (encoded).
    std::string Url(const std::string& recurso) const;

    // Sends and waits in a nested event loop; never throws.
    TRestResposta Executar(const TRestRequisicao& req);

    // Sends and calls `concluido` on this client's thread when the answer or the failure
    // arrives; nothing is called when `guarda` has been destroyed by then (nullptr: no guard).
    void ExecutarAssincrono(const TRestRequisicao& req, QObject* guarda,
                            std::function<void(const TRestResposta&)> concluido);

    // Requests of this client still running.
    int EmAndamento() const { return emAndamento_; }

private:
    QNetworkReply* enviar(const TRestRequisicao& req, std::string& url);
    void acompanhar(QNetworkReply* reply, const TRestRequisicao& req, const std::string& url,
                    std::function<void(const TRestResposta&)> fim);
    QNetworkAccessManager* nam_;
    int emAndamento_ = 0;
};

} // namespace qv::rest

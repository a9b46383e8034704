/*
 * Sends HTTP requests with Basic credentials through Qt's network manager and hands the outcome
 * back as a TRestResposta, whether it is an answer, a network failure or an expired wait. Executar
 * and ExecutarAssincrono share one path: the resource is percent-encoded onto BaseURL, the address
 * is checked, enviar builds and starts the request, and acompanhar times it and fills the result.
 * The address check must come before enviar, which ignores the verdict of
 * PrepararRequisicaoAutenticada. Completion arrives as a Qt signal, so both calls need a running
 * event loop; Executar runs its own while it waits.
 */
#include "uRestCliente.h"
#include "json_limits.h"
#include "tcp_no_delay.h"

#include <algorithm>

#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>
#include <QUrl>

#include <nlohmann/json.hpp>

namespace qv::rest {

namespace {

bool naoReservado(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

bool hex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// Encodes a piece, keeping "%XX" triplets that are already encoded.
void codificarPedaco(std::string_view p, std::string& saida)
{
    static const char* digitos = "0123456789ABCDEF";
    for (std::size_t i = 0; i < p.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(p[i]);
        if (naoReservado(c)) {
            // In "a%2Fb" the triplet is copied whole and the index skips its two digits. A "%"
            // without two hex digits after it is data: "100%" becomes "100%25".
            saida += static_cast<char>(c);
        } else if (c == '%' && i + 2 < p.size() && hex(p[i + 1]) && hex(p[i + 2])) {
            saida += p.substr(i, 3);
            i += 2;
        } else {
            saida += '%';
            saida += digitos[c >> 4];
            saida += digitos[c & 15];
        }
    }
}

// Encodes "name=value" pairs joined by "&", leaving those separators as they are. Only the first
// "=" of a pair separates: "a=b=c" gives "a=b%3Dc". Empty pairs survive, so "a=1&" keeps its
// trailing "&".
void codificarFiltro(std::string_view seg, std::string& saida)
{
    std::size_t inicio = 0;
    while (true) {
        std::size_t amp = seg.find('&', inicio);
        std::string_view par = seg.substr(inicio, amp == std::string_view::npos ? std::string_view::npos : amp - inicio);
        std::size_t igual = par.find('=');
        if (igual == std::string_view::npos) {
            codificarPedaco(par, saida);
        } else {
            codificarPedaco(par.substr(0, igual), saida);
            saida += '=';
            codificarPedaco(par.substr(igual + 1), saida);
        }
        if (amp == std::string_view::npos) break;
        saida += '&';
        inicio = amp + 1;
    }
}

std::string metodoTexto(TMetodo m)
{
    switch (m) {
    case TMetodo::Get: return "GET";
    case TMetodo::Put: return "PUT";
    case TMetodo::Post: return "POST";
    case TMetodo::Delete: return "DELETE";
    }
    // Reached only by a value outside the enumerators; it matches the plain GET that enviar falls
    // back to.
    return "GET";
}

} // namespace

// For a single value to be placed inside a resource. Unlike codificarPedaco it trusts no existing
// triplet: "/" becomes "%2F" and "%20" becomes "%2520". Since CodificarRecurso keeps triplets, a
// value encoded here passes through it without being encoded twice.
std::string CodificarComponente(std::string_view texto)
{
    std::string saida;
    static const char* digitos = "0123456789ABCDEF";
    for (unsigned char c : texto) {
        if (naoReservado(c)) {
            saida += static_cast<char>(c);
        } else {
            saida += '%';
            saida += digitos[c >> 4];
            saida += digitos[c & 15];
        }
    }
    return saida;
}

// Splits before encoding, so the separators stay and the data between them is escaped:
// "itens/nome=a b&x=1?q=c/d" gives "itens/nome=a%20b&x=1?q=c%2Fd". After the first "?" a slash is
// data, no longer a separator.
std::string CodificarRecurso(std::string_view recurso)
{
    std::string saida;
    std::size_t q = recurso.find('?');
    std::string_view caminho = recurso.substr(0, q);
    std::size_t inicio = 0;
    while (true) {
        std::size_t barra = caminho.find('/', inicio);
        std::string_view seg =
            caminho.substr(inicio, barra == std::string_view::npos ? std::string_view::npos : barra - inicio);
        // A path segment holding "=" is treated as a filter and keeps its "&"; in a segment
        // without "=", "&" is escaped to "%26".
        if (seg.find('=') != std::string_view::npos) codificarFiltro(seg, saida);
        else codificarPedaco(seg, saida);
        if (barra == std::string_view::npos) break;
        saida += '/';
        inicio = barra + 1;
    }
    if (q != std::string_view::npos) {
        saida += '?';
        codificarFiltro(recurso.substr(q + 1), saida);
    }
    return saida;
}

// An unparsable body gives an empty text, which callers can tell from an empty JSON string, since
// that one comes back as two quotes. The replace handler keeps dump from throwing on invalid
// UTF-8.
std::string TRestResposta::TextoJson() const
{
    auto j = qv::parseJsonOrDiscarded(Corpo);
    if (j.is_discarded()) return {};
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool TRestResposta::TemJson() const
{
    // The same answer as a parse within the limits, without building the document.
    if (!qv::jsonWithinLimits(Corpo)) return false;
    return nlohmann::json::accept(Corpo.begin(), Corpo.end());
}

// Builds "Erro ao enviar dados: (code) text [detail]", dropping the brackets when there is no
// detail. With tempoEsgotado set, erroQt is not looked at, so acompanhar can pass 0 for it.
std::string TextoFalhaRede(int erroQt, bool tempoEsgotado, const std::string& detalhe)
{
    std::string codigo, texto;
    if (tempoEsgotado || erroQt == QNetworkReply::TimeoutError) {
        codigo = kCodigoTempoEsgotado;
        texto = "O tempo limite da operação expirou";
    } else {
        switch (erroQt) {
        case QNetworkReply::RemoteHostClosedError:
            codigo = kCodigoConexaoPerdida;
            texto = "O servidor encerrou a conexão sem resposta válida";
            break;
        case QNetworkReply::TemporaryNetworkFailureError:
        case QNetworkReply::NetworkSessionFailedError:
        case QNetworkReply::UnknownNetworkError:
            codigo = kCodigoFalhaTransitoria;
            texto = "Falha temporária de rede";
            break;
        case QNetworkReply::ConnectionRefusedError:
            codigo = "(12029)";
            texto = "Não foi possível conectar ao servidor";
            break;
        case QNetworkReply::HostNotFoundError:
            codigo = "(12007)";
            texto = "O nome do servidor não foi resolvido";
            break;
        case QNetworkReply::SslHandshakeFailedError:
            codigo = "(12175)";
            texto = "Falha na conexão segura";
            break;
        default:
            codigo = "(12030)";
            texto = "A conexão com o servidor foi interrompida";
            break;
        }
    }
    std::string r = "Erro ao enviar dados: " + codigo + " " + texto;
    if (!detalhe.empty()) r += " [" + detalhe + "]";
    return r;
}

const char* const kTextoSemTls =
    "Endereço do servidor sem https: as credenciais só seguem por https ou para este computador (12175)";

bool EnderecoPodeLevarCredenciais(const std::string& url)
{
    QUrl u = QUrl::fromEncoded(QByteArray::fromStdString(url));
    const QString esquema = u.scheme().toLower();
    if (esquema == "https") return true;
    if (esquema != "http") return false;
    const QString host = u.host().toLower();
    if (host == "localhost" || host == "::1") return true;
    QHostAddress endereco;
    // A host name other than "localhost" does not parse as an address and is refused; no name
    // lookup is made.
    return endereco.setAddress(host) && endereco.isLoopback();
}

// On false the request is left untouched, without an Authorization header.
bool PrepararRequisicaoAutenticada(QNetworkRequest& qr, const std::string& url, const std::string& usuario,
                                   const std::string& senha)
{
    if (!EnderecoPodeLevarCredenciais(url)) return false;
    qr.setRawHeader("Authorization", "Basic " + QByteArray::fromStdString(usuario + ":" + senha).toBase64());
    if (url.rfind("https:", 0) == 0) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setProtocol(QSsl::TlsV1_2OrLater);
        tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
        qr.setSslConfiguration(tls);
    }
    return true;
}

namespace {

// The HTTP layer writes the request's head with up to 16 KiB of its body at once; what is larger
// goes in further writes, which the send delay would hold.
constexpr qsizetype kCorpoDeUmaEscrita = 12 * 1024;

void SemAtrasoPara(const QUrl& url)
{
    // The port falls back to the scheme's default when the address names none.
    qv::sendWithoutDelayTo(url.host().toStdString(), url.port(url.scheme() == "https" ? 443 : 80));
}

} // namespace

// Called before the request is handed to the network manager. The limit is inclusive: a body of
// 12288 bytes does nothing here, one of 12289 does.
void EnviarCorpoSemAtraso(const QUrl& url, qsizetype tamanhoCorpo)
{
    if (tamanhoCorpo <= kCorpoDeUmaEscrita) return;
    SemAtrasoPara(url);
}

void EnviarCorpoSemAtrasoAoConectar(QNetworkReply* reply, qsizetype tamanhoCorpo)
{
    if (!reply || tamanhoCorpo <= kCorpoDeUmaEscrita) return;
    // Its first piece is out once the connection is made: the pieces after it, which the send
    // delay holds in the system until the server acknowledges the first, go at once.
    auto feito = std::make_shared<bool>(false);
    const QUrl url = reply->url();
    QObject::connect(reply, &QNetworkReply::uploadProgress, reply, [feito, url](qint64 enviados, qint64) {
        // uploadProgress fires repeatedly and may report zero bytes; only the first report with
        // bytes sent counts. The flag is shared because the lambda holds its captures as
        // constants.
        if (*feito || enviados <= 0) return;
        *feito = true;
        SemAtrasoPara(url);
    });
}

TRestCliente::TRestCliente(QObject* parent) : QObject(parent), nam_(new QNetworkAccessManager(this)) {}

TRestCliente::~TRestCliente() = default;

// BaseURL is joined as it stands, neither encoded nor given a slash, so one of the two parts must
// bring the separator.
std::string TRestCliente::Url(const std::string& recurso) const { return BaseURL + CodificarRecurso(recurso); }

QNetworkReply* TRestCliente::enviar(const TRestRequisicao& req, std::string& url)
{
    url = Url(req.Recurso);
    QNetworkRequest qr(QUrl::fromEncoded(QByteArray::fromStdString(url), QUrl::StrictMode));
    // An Accept set on the request replaces the client's own; when both are empty no header is set
    // here.
    const std::string& accept = req.Accept.empty() ? Accept : req.Accept;
    if (!accept.empty()) qr.setRawHeader("Accept", QByteArray::fromStdString(accept));
    if (!AcceptCharset.empty()) qr.setRawHeader("Accept-Charset", QByteArray::fromStdString(AcceptCharset));
    PrepararRequisicaoAutenticada(qr, url, Usuario, Senha);   // callers checked the address first
    if (req.ComCorpo && !req.TipoConteudo.empty())
        qr.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray::fromStdString(req.TipoConteudo));
    // Redirects are not followed, so the Authorization header stays with the address that was
    // checked, and a 3xx answer reaches the caller with its status.
    qr.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QByteArray corpo = QByteArray::fromStdString(req.Corpo);
    if (req.ComCorpo) EnviarCorpoSemAtraso(qr.url(), corpo.size());
    switch (req.Metodo) {
    case TMetodo::Get: return nam_->get(qr);
    case TMetodo::Delete: return nam_->deleteResource(qr);
    case TMetodo::Put: {
        QNetworkReply* reply = nam_->put(qr, corpo);
        EnviarCorpoSemAtrasoAoConectar(reply, corpo.size());
        return reply;
    }
    case TMetodo::Post: {
        QNetworkReply* reply = nam_->post(qr, corpo);
        EnviarCorpoSemAtrasoAoConectar(reply, corpo.size());
        return reply;
    }
    }
    return nam_->get(qr);
}

void TRestCliente::acompanhar(QNetworkReply* reply, const TRestRequisicao& req, const std::string& url,
                              std::function<void(const TRestResposta&)> fim)
{
    ++emAndamento_;
    // Being a child of the reply, the timer goes away with it.
    auto* relogio = new QTimer(reply);
    relogio->setSingleShot(true);
    // A positive TempoLimite is one deadline for the whole request. Otherwise the wait is for
    // silence: with TempoConexao 60000 and TempoLeitura 30000, the first wait is 60000 ms and each
    // progress report starts a new one of 30000 ms. The minimum of 1 keeps a zero or negative
    // setting from reaching the timer.
    const int leitura = req.TempoLimite > 0 ? req.TempoLimite : std::max(1, TempoLeitura);
    const int inicial = req.TempoLimite > 0 ? req.TempoLimite : std::max({1, TempoConexao, TempoLeitura});
    auto expirou = std::make_shared<bool>(false);
    QObject::connect(relogio, &QTimer::timeout, reply, [reply, expirou] {
        *expirou = true;
        reply->abort();
    });
    if (req.TempoLimite <= 0) {
        auto reiniciar = [relogio, leitura](qint64, qint64) { relogio->start(leitura); };
        QObject::connect(reply, &QNetworkReply::downloadProgress, relogio, reiniciar);
        QObject::connect(reply, &QNetworkReply::uploadProgress, relogio, reiniciar);
    }
    relogio->start(inicial);
    // Copied now, so changing the client's setting during the request does not affect it.
    const bool erro500 = Erro500ComoFalha;
    const std::string metodo = metodoTexto(req.Metodo);
    // With the client as context, destroying it disconnects this handler and fim is not called.
    QObject::connect(reply, &QNetworkReply::finished, this, [this, reply, relogio, expirou, erro500, url, metodo,
                                                              fim = std::move(fim)] {
        relogio->stop();
        --emAndamento_;
        TRestResposta r;
        r.Url = url;
        QVariant st = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        r.Status = st.isValid() ? st.toInt() : 0;
        r.TextoStatus = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString().toStdString();
        r.Corpo = reply->readAll().toStdString();
        r.RetryAfter = reply->rawHeader("Retry-After").toStdString();
        // Tested first because an aborted reply also reports an error, which would otherwise be
        // described as a broken connection. The body was read before, so any part that arrived is
        // kept. A 404 enters none of these branches: it has a status and a content-level error,
        // and goes back as an ordinary answer.
        if (*expirou) {
            r.Falhou = true;
            r.ClasseFalha = "ERestRede";
            r.TextoFalha = TextoFalhaRede(0, true, metodo + " " + url);
        } else if (reply->error() != QNetworkReply::NoError &&
                   (r.Status == 0 || reply->error() < QNetworkReply::ContentAccessDenied)) {
            // No answer, or the connection broke in the middle of one (network-level errors).
            r.Falhou = true;
            r.ClasseFalha = "ERestRede";
            r.TextoFalha = TextoFalhaRede(reply->error(), false, reply->errorString().toStdString());
        } else if (erro500 && r.Status >= 500) {
            r.Falhou = true;
            r.ClasseFalha = "ERestHttp";
            r.TextoFalha = "HTTP " + std::to_string(r.Status) + " " + r.TextoStatus;
        }
        // Deletion is deferred because the reply is still emitting its signal; fim works on the
        // copies held in r.
        reply->deleteLater();
        fim(r);
    });
}

namespace {
TRestResposta RespostaSemTls(const std::string& url)
{
    TRestResposta r;
    r.Falhou = true;
    r.ClasseFalha = "ERestRede";
    r.TextoFalha = kTextoSemTls;
    r.Url = url;
    return r;
}
} // namespace

// Blocks the caller but keeps events running, so timers, network and other slots can run during
// the wait, while user input is held back. A refused address returns at once and nothing is sent.
TRestResposta TRestCliente::Executar(const TRestRequisicao& req)
{
    if (!EnderecoPodeLevarCredenciais(Url(req.Recurso))) return RespostaSemTls(Url(req.Recurso));
    std::string url;
    QNetworkReply* reply = enviar(req, url);
    TRestResposta resultado;
    bool pronto = false;
    QEventLoop laco;
    acompanhar(reply, req, url, [&](const TRestResposta& r) {
        resultado = r;
        pronto = true;
        laco.quit();
    });
    // If the answer came before the loop started, quit had no effect and exec would wait on; the
    // flag prevents that.
    if (!pronto) laco.exec(QEventLoop::ExcludeUserInputEvents);
    return resultado;
}

void TRestCliente::ExecutarAssincrono(const TRestRequisicao& req, QObject* guarda,
                                      std::function<void(const TRestResposta&)> concluido)
{
    QPointer<QObject> g(guarda);
    // A QPointer is null both when no guard was given and when the guard has died; this flag tells
    // them apart, so a call without a guard still gets its answer.
    const bool comGuarda = guarda != nullptr;
    if (!EnderecoPodeLevarCredenciais(Url(req.Recurso))) {
        // Answered on the event loop like any other asynchronous request.
        TRestResposta r = RespostaSemTls(Url(req.Recurso));
        QTimer::singleShot(0, this, [g, comGuarda, r, concluido = std::move(concluido)] {
            if (comGuarda && !g) return;
            concluido(r);
        });
        return;
    }
    std::string url;
    QNetworkReply* reply = enviar(req, url);
    acompanhar(reply, req, url, [g, comGuarda, concluido = std::move(concluido)](const TRestResposta& r) {
        // A dead guard only suppresses the callback: the request is not aborted, and acompanhar
        // has already lowered its count and scheduled the reply for deletion.
        if (comGuarda && !g) return;
        concluido(r);
    });
}

} // namespace qv::rest

/*
 * Reads and stores the assistant's conversations and messages through the base's slot calls, and
 * sends single questions to the generative-language service over a network manager of its own. The
 * two paths do not meet here: Perguntar saves nothing, so a caller that wants a history stores it
 * through Incluir and IncluirMensagem. A question passes from the settings through the address and
 * key checks to the post, and its result or error text comes back only through the callback.
 */
#include "uDmChatIA.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QUrl>

#include <nlohmann/json.hpp>

#include "text.h"
#include "uFuncoesApoio.h"
#include "uRespostaChatIA.h"

namespace {
const char* const kPrefixoErro = "Erro ao consultar o endpoint de IA: ";
const char* const kEnderecoPadrao = "https://generativelanguage.googleapis.com";
} // namespace

TDmChatIA::TDmChatIA(QObject* parent) : TDmBase("Adm", parent), nam_(new QNetworkAccessManager(this)) {}

TDmChatIA::~TDmChatIA() = default;

qv::MemTable& TDmChatIA::Conversas() { return *RTabela(1, kTabelaConversas, true); }
qv::MemTable& TDmChatIA::Mensagens() { return *RTabela(2, kTabelaMensagens, true); }

bool TDmChatIA::Buscar(const std::string& Filtro)
{
    // A local table is asked without the excluido=false condition; the server form puts it ahead
    // of the caller's filter.
    const std::string prefixo = IsTabelaLocal ? "IA_Conversas/" : "IA_Conversas/excluido=false&";
    return Buscar01(1, kTabelaConversas, prefixo + Filtro, {}, {}, true, true);
}

bool TDmChatIA::BuscarMensagem(const std::string& Filtro)
{
    const std::string prefixo = IsTabelaLocal ? "IA_Mensagens/" : "IA_Mensagens/excluido=false&";
    return Buscar01(2, kTabelaMensagens, prefixo + Filtro, {}, {}, true, true);
}

bool TDmChatIA::Incluir(TClassIA_Conversas& Conversa)
{
    return Incluir01(1, "IA_Conversas", "IA_Conversas", &Conversa, {}, {});
}

bool TDmChatIA::IncluirMensagem(TClassIA_Mensagens& Mensagem)
{
    return Incluir01(2, "IA_Mensagens", "IA_Mensagens", &Mensagem, {}, {});
}

bool TDmChatIA::BuscarFiltros(const std::string& Tabela) { return Buscar01(0, 0, "Filtro/tabela=" + Tabela + "&", {}, {}, true, true); }
bool TDmChatIA::BuscarFiltrosMensagem(const std::string& Tabela) { return BuscarFiltros(Tabela); }

std::string TDmChatIA::EnderecoRequisicao()
{
    std::string base = TFuncoesApoio::ResgatarConfiguracao("IA", "Endereco");
    if (qv::trim(base).empty()) base = kEnderecoPadrao;
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + "/v1beta/models/" + kModelo + ":generateContent";
}

std::string TDmChatIA::CorpoPergunta(const std::string& Pergunta)
{
    // json::array is spelled out because the library reads a brace list of string-first pairs as
    // an object. The replace handler in the dump substitutes invalid UTF-8, where the default
    // handler would throw.
    nlohmann::json corpo = {{"contents", nlohmann::json::array({{{"parts", nlohmann::json::array({{{"text", qv::trim(Pergunta)}}})}}})}};
    // ASCII only: control characters and everything above 127 as \u escapes.
    return corpo.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
}

std::string TDmChatIA::TextoResposta(const std::string& Corpo) { return TextoRespostaChatIA(Corpo); }

// A settings error calls fim before this method returns, while a posted question calls it later
// from the event loop, so callers must cope with both. Destroying the module drops the connection,
// and a pending question then ends without a call to fim.
void TDmChatIA::Perguntar(const std::string& Pergunta, std::function<void(const std::string&)> fim)
{
    const std::string chave = TFuncoesApoio::ResgatarConfiguracao("IA", "Chave");
    const std::string endereco = EnderecoRequisicao();
    const QUrl url(QString::fromStdString(endereco));
    if (qv::trim(chave).empty()) {
        fim(std::string(kPrefixoErro) + "a chave da API não está configurada (grupo IA, chave Chave).");
        return;
    }
    // The key goes only over https (or to this machine).
    const bool local = url.host() == QLatin1String("127.0.0.1") || url.host() == QLatin1String("localhost");
    if (url.scheme() != QLatin1String("https") && !(url.scheme() == QLatin1String("http") && local)) {
        fim(std::string(kPrefixoErro) + "o endereço do serviço deve usar https: " + endereco);
        return;
    }
    QNetworkRequest req(url);
    req.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    req.setRawHeader("Accept", "application/json");
    req.setRawHeader("x-goog-api-key", QByteArray::fromStdString(chave));
    req.setTransferTimeout(TempoLimiteMs);
    if (url.scheme() == QLatin1String("https")) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setProtocol(QSsl::TlsV1_2OrLater);
        tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
        req.setSslConfiguration(tls);
    }
    QNetworkReply* r = nam_->post(req, QByteArray::fromStdString(CorpoPergunta(Pergunta)));
    // The callback is moved into the lambda because the parameter is gone by the time the reply
    // finishes.
    connect(r, &QNetworkReply::finished, this, [r, fim = std::move(fim)] {
        // The reply is still emitting its signal, so deletion waits for the event loop and the
        // reads below stay valid.
        r->deleteLater();
        const int status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const std::string corpo = r->readAll().toStdString();
        // Without an HTTP answer, as on a failed connection, the attribute is missing and converts
        // to 0.
        if (status == 0) {
            fim(std::string(kPrefixoErro) + r->errorString().toStdString());
            return;
        }
        if (status < 200 || status > 299) {
            const std::string textoStatus = r->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString().toStdString();
            fim(std::string(kPrefixoErro) + "HTTP " + std::to_string(status) + " - " + textoStatus + " - " + corpo);
            return;
        }
        fim(TextoResposta(corpo));
    });
}

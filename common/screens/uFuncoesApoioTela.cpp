// System helpers of TFuncoesApoioTela: opening a document or address, the postal-code look-up,
// window queries and clearing a scroll box.
#include "uFuncoesApoioTela.h"

#include <QDir>

#include "uFuncoesApoioSistema.h"
#include "uExibirMensagem.h"

#include <QDesktopServices>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrlQuery>

#include <optional>
#include <stdexcept>
#include <typeinfo>

#include "uScrollBox.h"

namespace {

TFuncoesApoioTela::TAbridorUrl& abridorDefinido()
{
    static TFuncoesApoioTela::TAbridorUrl abridor;
    return abridor;
}

std::string& servicoCep()
{
    static std::string endereco = "https://cep.republicavirtual.com.br/";
    return endereco;
}

std::chrono::milliseconds& tempoLimiteCep()
{
    static std::chrono::milliseconds tempo{15000};
    return tempo;
}

bool enderecoWeb(const QUrl& u)
{
    const QString esquema = u.scheme().toLower();
    return u.isValid() && (esquema == QLatin1String("http") || esquema == QLatin1String("https")) &&
           !u.host().isEmpty();
}

// The address Open may hand over, or nothing when it is refused.
std::optional<QUrl> enderecoPermitido(const std::string& texto)
{
    const QString t = QString::fromStdString(texto).trimmed();
    if (t.isEmpty()) return std::nullopt;
    const QString baixo = t.toLower();
    if (baixo.startsWith(QLatin1String("http://")) || baixo.startsWith(QLatin1String("https://"))) {
        QUrl u(t);
        if (!enderecoWeb(u)) return std::nullopt;
        return u;
    }
    QString caminho;
    if (baixo.startsWith(QLatin1String("file:"))) {
        QUrl u(t);
        if (!u.isValid() || !u.isLocalFile()) return std::nullopt;
        caminho = u.toLocalFile();
    } else {
        caminho = t;
        caminho.replace(QLatin1Char('\\'), QLatin1Char('/'));
    }
    const QFileInfo info(caminho);
    if (!info.exists() || !(info.isFile() || info.isDir())) return std::nullopt;
    return QUrl::fromLocalFile(info.absoluteFilePath());
}

// Lines as a string list takes them from a text: CR, LF and CR LF end a line; a break at the very
// end opens no further line.
std::vector<std::string> linhas(const QString& texto)
{
    std::vector<std::string> r;
    QString atual;
    bool aberta = false;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            r.push_back(atual.toStdString());
            atual.clear();
            aberta = false;
            if (c == QLatin1Char('\r') && i + 1 < texto.size() && texto[i + 1] == QLatin1Char('\n')) ++i;
        } else {
            atual += c;
            aberta = true;
        }
    }
    if (aberta) r.push_back(atual.toStdString());
    return r;
}

QString decodificar(const QByteArray& corpo, const QString& tipoConteudo)
{
    const QString tipo = tipoConteudo.toLower();
    const qsizetype p = tipo.indexOf(QLatin1String("charset="));
    if (p >= 0) {
        QString charset = tipo.mid(p + 8).section(QLatin1Char(';'), 0, 0).trimmed();
        charset.remove(QLatin1Char('"'));
        if (charset == QLatin1String("iso-8859-1") || charset == QLatin1String("latin1") ||
            charset == QLatin1String("latin-1"))
            return QString::fromLatin1(corpo);
    }
    return QString::fromUtf8(corpo);
}

// A frame: QFrame itself or a class of this program derived from it, not one of the framework's
// own QFrame descendants (labels, scroll areas, splitters...). The framework's classes are the
// ones whose names start with "Q"; this program's start with "T".
bool ehFrame(QObject* o)
{
    if (!qobject_cast<QFrame*>(o)) return false;
    const QMetaObject* m = o->metaObject();
    while (m && m->className()[0] != 'Q') m = m->superClass();
    return m == &QFrame::staticMetaObject;
}

} // namespace

// ---- opening a document or address

void TFuncoesApoioTela::DefinirAbridorUrl(TAbridorUrl abridor) { abridorDefinido() = std::move(abridor); }

void TFuncoesApoioTela::Open(const std::string& URL, bool DisplayError)
{
    const std::optional<QUrl> endereco = enderecoPermitido(URL);
    if (!endereco) return;
    bool aberto = false;
    try {
        aberto = abridorDefinido() ? abridorDefinido()(*endereco) : QDesktopServices::openUrl(*endereco);
    } catch (...) {
        aberto = false;
    }
    // a saved file no program could show: the user learns where it is instead of nothing
    if (!aberto && DisplayError && endereco->isLocalFile())
        TExibirMensagem::Exibir(nullptr, "Alerta#Nenhum programa abriu o arquivo. Ele foi salvo em: <S1>",
                                {QDir::toNativeSeparators(endereco->toLocalFile()).toStdString()});
}

void TFuncoesApoioTela::OpenWeb(const std::string& URL)
{
    const QUrl u(QString::fromStdString(URL).trimmed());
    if (!enderecoWeb(u) || u.scheme().toLower() != QLatin1String("https")) return;
    try {
        if (abridorDefinido())
            abridorDefinido()(u);
        else
            QDesktopServices::openUrl(u);
    } catch (...) {
        // the screen stays as it was; the log says why no browser opened
        TFuncoesApoioSistema::GravarLogFalha("TFuncoesApoioTela.OpenWeb");
    }
}

// ---- postal-code look-up

void TFuncoesApoioTela::DefinirServicoCep(const std::string& endereco) { servicoCep() = endereco; }

std::string TFuncoesApoioTela::ServicoCep() { return servicoCep(); }

void TFuncoesApoioTela::DefinirTempoLimiteCep(std::chrono::milliseconds tempo) { tempoLimiteCep() = tempo; }

TFuncoesApoioTela::TRespostaHttp TFuncoesApoioTela::ObterHttp(const QUrl& url, std::chrono::milliseconds limite)
{
    QNetworkRequest req(url);
    req.setHeader(QNetworkRequest::UserAgentHeader,
                  QStringLiteral("Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV2"));
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    if (url.scheme().toLower() == QLatin1String("https")) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setProtocol(QSsl::TlsV1_2OrLater);
        tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
        req.setSslConfiguration(tls);
    }

    QNetworkAccessManager rede;
    QNetworkReply* resposta = rede.get(req);
    bool esgotado = false;
    QEventLoop espera;
    QTimer relogio;
    relogio.setSingleShot(true);
    QObject::connect(&relogio, &QTimer::timeout, resposta, [&] {
        esgotado = true;
        resposta->abort();
    });
    QObject::connect(resposta, &QNetworkReply::finished, &espera, &QEventLoop::quit);
    relogio.start(limite);
    // The look-up answers synchronously; the user's input waits for it.
    if (!resposta->isFinished()) espera.exec(QEventLoop::ExcludeUserInputEvents);
    relogio.stop();

    TRespostaHttp r;
    r.Esgotado = esgotado;
    r.Status = resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    r.ErroRede = resposta->error() != QNetworkReply::NoError;
    r.TextoErro = resposta->errorString().toStdString();
    r.Corpo = resposta->readAll();
    r.Tipo = resposta->header(QNetworkRequest::ContentTypeHeader).toString();
    resposta->deleteLater();
    return r;
}

void TFuncoesApoioTela::AvisarCepSemEndereco(const TOrigemMensagem& origem, const std::string& Cep)
{
    const std::string digitos = TFuncoesApoio::SoNumero(Cep);
    if (digitos.size() == 8)
        TExibirMensagem::Exibir(origem,
                                "Alerta#CEP <S1> não encontrado na consulta de CEP. Preencha o endereço (logradouro, bairro, "
                                "cidade e estado) à mão.",
                                {digitos.substr(0, 5) + "-" + digitos.substr(5)});
    else
        TExibirMensagem::Exibir(origem, "Alerta#CEP Inválido. Informe os 8 dígitos do CEP, ou deixe-o em branco e preencha o "
                                        "endereço à mão.");
}

std::vector<std::string> TFuncoesApoioTela::BuscaCEP(const std::string& Cep)
{
    std::string digitos;
    for (char c : Cep)
        if (c >= '0' && c <= '9') digitos += c;
    if (digitos.empty()) throw std::invalid_argument("CEP inválido: \"" + Cep + "\" não tem dígitos.");

    QString base = QString::fromStdString(servicoCep()).trimmed();
    if (!base.endsWith(QLatin1Char('/'))) base += QLatin1Char('/');
    QUrl url(base + QLatin1String("web_cep.php"), QUrl::StrictMode);
    if (!enderecoWeb(url))
        throw std::runtime_error("Endereço do serviço de CEP inválido: \"" + servicoCep() + "\".");
    QUrlQuery consulta;
    consulta.addQueryItem(QStringLiteral("cep"), QString::fromStdString(digitos));
    consulta.addQueryItem(QStringLiteral("formato"), QStringLiteral("json"));
    url.setQuery(consulta);

    const TRespostaHttp r = ObterHttp(url, tempoLimiteCep());
    const std::string prefixo = "Busca de CEP " + digitos + ": ";
    if (r.Esgotado) throw std::runtime_error(prefixo + "o serviço não respondeu a tempo.");
    if (r.Status != 0 && (r.Status < 200 || r.Status > 299))
        throw std::runtime_error(prefixo + "o serviço respondeu HTTP " + std::to_string(r.Status) + ".");
    if (r.ErroRede) throw std::runtime_error(prefixo + r.TextoErro);
    if (r.Status == 0) throw std::runtime_error(prefixo + "o serviço não deu uma resposta HTTP.");

    const QString texto = decodificar(r.Corpo, r.Tipo);
    QJsonParseError erroJson{};
    const QJsonDocument doc = QJsonDocument::fromJson(texto.toUtf8(), &erroJson);
    if (erroJson.error != QJsonParseError::NoError || !doc.isObject())
        throw std::runtime_error(prefixo + "a resposta do serviço não é um JSON válido.");

    QString comQuebras = texto;
    comQuebras.replace(QLatin1Char('&'), QLatin1Char('\n'));
    return linhas(comQuebras);
}

// ---- windows and boxes

bool TFuncoesApoioTela::IsAppInBackground()
{
    return QGuiApplication::applicationState() != Qt::ApplicationActive || QApplication::activeWindow() == nullptr;
}

void TFuncoesApoioTela::LimparScrollBox(QScrollArea* ScrollBox)
{
    if (!ScrollBox) return;
    const std::type_info& tipo = typeid(*ScrollBox);
    if (tipo != typeid(TVertScrollBox) && tipo != typeid(THorzScrollBox)) return;
    QWidget* conteudo = ScrollBox->widget();
    if (!conteudo) return;

    QList<QPointer<QObject>> frames;
    for (QObject* filho : conteudo->children())
        if (ehFrame(filho)) frames.append(filho);

    const bool atualizava = ScrollBox->updatesEnabled();
    ScrollBox->setUpdatesEnabled(false);
    for (qsizetype i = frames.size() - 1; i >= 0; --i)
        delete frames[i].data();   // a frame deleted with an earlier one is null here
    ScrollBox->setUpdatesEnabled(atualizava);
}

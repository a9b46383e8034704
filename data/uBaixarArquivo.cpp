/*
 * Fetches one address into a file and blocks until done, running its own event loop while the
 * reply arrives. The bytes go to a temporary file beside the destination, which takes the
 * destination's name only after the answer has passed the checks, so a failed download leaves an
 * existing file as it was. The result is the return value, with the reason in erro.
 */
#include "uBaixarArquivo.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTemporaryFile>
#include <QUrl>

#include "uRestCliente.h"

namespace fs = std::filesystem;

namespace qv::rest {

bool BaixarArquivo(const std::string& endereco, const fs::path& destino, std::string& erro,
                   const TBaixarArquivoOpcoes& opcoes)
{
    erro.clear();
    if (!EnderecoPodeLevarCredenciais(endereco)) {
        erro = "endereço sem https: " + endereco;
        return false;
    }
    std::error_code ec;
    const fs::path pasta = destino.parent_path().empty() ? fs::path(".") : destino.parent_path();
    fs::create_directories(pasta, ec);
    // Same folder as the destination, so the rename at the end stays on one file system. The early
    // returns leave automatic removal on, and the partial file disappears with this object.
    QTemporaryFile temporario(QString::fromStdString((pasta / (destino.filename().string() + ".XXXXXX")).string()));
    if (!temporario.open()) {
        erro = "não foi possível gravar em " + pasta.string();
        return false;
    }

    QNetworkAccessManager nam;
    QNetworkRequest req(QUrl::fromEncoded(QByteArray::fromStdString(endereco)));
    req.setTransferTimeout(opcoes.TempoLimiteMs);
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    if (endereco.rfind("https:", 0) == 0) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setProtocol(QSsl::TlsV1_2OrLater);
        tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
        req.setSslConfiguration(tls);
    }
    QNetworkReply* r = nam.get(req);
    std::uint64_t recebidos = 0;
    bool excedeu = false, falhaDisco = false;
    // The limit is checked before writing: with a limit of 100, blocks of 60 and 60 make 120, and
    // the second is not written. Exactly 100 passes.
    auto gravar = [&] {
        if (!r->isOpen()) return;
        const QByteArray bloco = r->readAll();
        if (excedeu || falhaDisco || bloco.isEmpty()) return;
        recebidos += static_cast<std::uint64_t>(bloco.size());
        if (recebidos > opcoes.LimiteBytes) {
            excedeu = true;
            // abort() closes the reply and emits finished, which ends the loop; the isOpen() test
            // above then turns later calls away.
            r->abort();
            return;
        }
        if (temporario.write(bloco) != bloco.size()) {
            falhaDisco = true;
            r->abort();
        }
    };
    QEventLoop laco;
    QObject::connect(r, &QNetworkReply::readyRead, &laco, gravar);
    if (opcoes.Progresso)
        QObject::connect(r, &QNetworkReply::downloadProgress, &laco,
                         [&](qint64 feito, qint64 total) { opcoes.Progresso(feito, total); });
    QObject::connect(r, &QNetworkReply::finished, &laco, &QEventLoop::quit);
    if (!r->isFinished()) laco.exec();
    // Takes bytes still unread, such as those of a reply that finished before the loop could
    // start.
    gravar();
    const int status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // These two reasons come first because abort() also sets a network error, which would hide
    // them.
    if (excedeu)
        erro = "arquivo maior que o limite de " + std::to_string(opcoes.LimiteBytes) + " bytes";
    else if (falhaDisco)
        erro = "não foi possível gravar " + destino.string();
    else if (status != 0 && (status < 200 || status > 299))
        erro = "HTTP " + std::to_string(status);
    else if (r->error() != QNetworkReply::NoError)
        erro = r->errorString().toStdString();
    else if (status == 0)
        erro = "sem resposta HTTP";
    r->deleteLater();
    if (!erro.empty()) return false;
    if (!temporario.flush()) {
        erro = "não foi possível gravar " + destino.string();
        return false;
    }
    temporario.close();
    fs::rename(temporario.fileName().toStdString(), destino, ec);
    if (ec) {
        erro = "não foi possível gravar " + destino.string() + ": " + ec.message();
        return false;
    }
    temporario.setAutoRemove(false);
    return true;
}

} // namespace qv::rest

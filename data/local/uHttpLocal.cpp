#include "uHttpLocal.h"
#include "uRestCliente.h"

#include <QByteArray>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace {
// How often a waiting request looks at its stop flag.
constexpr int kIntervaloVigiaParadaMs = 20;
} // namespace

std::string CodificarRecurso(const std::string& recurso)
{
    return QUrl::toPercentEncoding(QByteArray::fromStdString(recurso), "/&=").toStdString();
}

TRespostaHttp ExecutarRequisicao(QNetworkAccessManager& rede, const TAcessoServidor& acesso, const std::string& metodo,
                                 const std::string& recurso, const std::string& corpo, const std::atomic<bool>* parar)
{
    TRespostaHttp r;
    QUrl url = QUrl::fromEncoded(QByteArray::fromStdString(acesso.BaseUrl + CodificarRecurso(recurso)), QUrl::StrictMode);
    if (!url.isValid()) {
        r.Erro = "Endereço inválido";
        return r;
    }
    QNetworkRequest req(url);
    req.setRawHeader("Accept", "application/json, text/plain; q=0.9, text/html;q=0.8,");
    req.setRawHeader("Accept-Charset", "utf-8, *;q=0.8");
    if (!qv::rest::PrepararRequisicaoAutenticada(req, url.toString().toStdString(), acesso.Usuario, acesso.Senha)) {
        r.Erro = qv::rest::kTextoSemTls;
        return r;
    }
    req.setTransferTimeout(acesso.TempoConexaoMs + acesso.TempoLeituraMs);
    if (!corpo.empty()) req.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");

    if (parar && parar->load()) {
        r.Erro = kTextoRequisicaoInterrompida;
        return r;
    }
    qv::rest::EnviarCorpoSemAtraso(url, static_cast<qsizetype>(corpo.size()));
    QNetworkReply* reply = rede.sendCustomRequest(req, QByteArray::fromStdString(metodo), QByteArray::fromStdString(corpo));
    qv::rest::EnviarCorpoSemAtrasoAoConectar(reply, static_cast<qsizetype>(corpo.size()));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The stop is looked at while the request waits (the flag is set by another thread, which
    // cannot reach this thread's event loop): the reply is aborted, which closes its connection.
    QTimer vigia;
    if (parar) {
        vigia.setInterval(kIntervaloVigiaParadaMs);
        QObject::connect(&vigia, &QTimer::timeout, reply, [reply, parar] {
            if (parar->load() && !reply->isFinished()) reply->abort();
        });
        vigia.start();
    }
    if (!reply->isFinished()) loop.exec();
    vigia.stop();
    r.Status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->isOpen()) r.Conteudo = reply->readAll().toStdString();   // an aborted reply holds nothing
    // A failure of the connection itself (refused, cut off in the middle of the answer, timed
    // out) is no answer, whatever status line came before it.
    const int erro = static_cast<int>(reply->error());
    if (erro > 0 && erro < 200) r.Status = 0;
    if (reply->error() != QNetworkReply::NoError && r.Status == 0) r.Erro = reply->errorString().toStdString();
    if (reply->error() == QNetworkReply::OperationCanceledError && parar && parar->load()) r.Erro = kTextoRequisicaoInterrompida;
    delete reply;
    return r;
}

#include "uHttpLocal.h"
#include "uRestCliente.h"

#include <QByteArray>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

std::string CodificarRecurso(const std::string& recurso)
{
    return QUrl::toPercentEncoding(QByteArray::fromStdString(recurso), "/&=").toStdString();
}

TRespostaHttp ExecutarRequisicao(QNetworkAccessManager& rede, const TAcessoServidor& acesso, const std::string& metodo,
                                 const std::string& recurso, const std::string& corpo)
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

    QNetworkReply* reply = rede.sendCustomRequest(req, QByteArray::fromStdString(metodo), QByteArray::fromStdString(corpo));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished()) loop.exec();
    r.Status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    r.Conteudo = reply->readAll().toStdString();
    // A failure of the connection itself (refused, cut off in the middle of the answer, timed
    // out) is no answer, whatever status line came before it.
    const int erro = static_cast<int>(reply->error());
    if (erro > 0 && erro < 200) r.Status = 0;
    if (reply->error() != QNetworkReply::NoError && r.Status == 0) r.Erro = reply->errorString().toStdString();
    delete reply;
    return r;
}

/*
 * Reads the token rows over its own network manager, copies the chosen row into the session and
 * checks the computer's date against the server's. Buscar builds the route, enviar sends it and
 * tratar turns the answer into rows or a refusal text, in both the waiting and the callback form.
 * After a successful read, AtualizarConfig comes before AtualizarConfigLogin, which uses the
 * DataBase value the former sets. Status 0 stands throughout for a request that brought no HTTP
 * answer.
 */
#include "uDmToken.h"
#include "json_limits.h"
#include "text.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrl>

#include <memory>

#include <nlohmann/json.hpp>

#include "uConfigG.h"
#include "uDMPrincipal.h"
#include "uExibirMensagem.h"
#include "uFuncoesApoio.h"
#include "uRespostaServidor.h"
#include "uRespostaToken.h"
#include "uRestCliente.h"
#include "uSubsistemasPendentes.h"

std::function<TDateTime()> TDmToken::Relogio;

TDateTime TDmToken::Agora() { return Relogio ? Relogio() : qv::now(); }

namespace {

TDateTime agora() { return TDmToken::Agora(); }

bool contem(const std::string& s, const std::string& parte) { return s.find(parte) != std::string::npos; }

const int kTempoLimiteMs = 30000;

} // namespace

// Both date members start from the local clock, so they are usable before any server check. The
// network manager is a child of this object and is destroyed with it.
TDmToken::TDmToken(QObject* parent) : TDmBase("Adm", parent), nam_(new QNetworkAccessManager(this))
{
    dataServidor = qv::formatDateBR(qv::dateOf(agora()));
    datahoraServidor = agora();
}

qv::MemTable& TDmToken::Tabela() { return *RTabela(1, kTabelaToken, true); }

std::string TDmToken::TokenEquipamentoArmazenado()
{
    return TFuncoesApoio::ResgatarConfiguracao("EQUIPAMENTO", "TOKEN");
}

// Hands the outcome to fim, either before returning, with status 0 when the request cannot be
// sent, or later from the event loop. Callers must cope with both.
void TDmToken::enviar(const std::string& recurso, const std::string& senha, std::function<void(const Resultado&)> fim)
{
    if (!DmPrincipal) {
        fim(Resultado{});
        return;
    }
    std::string url = DmPrincipal->EnderecoServico("Adm") + qv::rest::CodificarRecurso(recurso);
    // The resource is already percent-encoded, so the text is parsed as encoded and not escaped
    // again.
    QNetworkRequest qr(QUrl::fromEncoded(QByteArray::fromStdString(url), QUrl::StrictMode));
    qr.setRawHeader("Accept", "application/json;q=0.9,text/plain;q=0.9,text/html");
    qr.setRawHeader("Accept-Charset", "UTF-8");
    const TConfigServidor& cs = DmPrincipal->Config();
    if (!qv::rest::PrepararRequisicaoAutenticada(qr, url, cs.UsuarioServico, cs.SenhaServico)) {
        // Neither the service account nor the password proof goes out in clear text.
        fim(Resultado{});
        return;
    }
    // Base64 lets a password with accents travel in a header; it hides nothing. " abc " is trimmed
    // and goes out as "YWJj".
    qr.setRawHeader(kCabecalhoProvaSenha, QByteArray::fromStdString(qv::trim(senha)).toBase64());
    // A redirect is not followed, so the credentials and the password header go to no other
    // address. It arrives as its 3xx status, which tratar counts as a failure.
    qr.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // A stalled transfer is aborted after 30 seconds; finished is still emitted, so fim runs and a
    // waiting Buscar can end.
    qr.setTransferTimeout(kTempoLimiteMs);
    QNetworkReply* reply = nam_->get(qr);
    // With this object as context, the connection ends if the object is destroyed first, and fim
    // is then not called.
    connect(reply, &QNetworkReply::finished, this, [reply, fim = std::move(fim)] {
        Resultado r;
        r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        r.corpo = reply->readAll().toStdString();
        // The reply is still emitting its signal here, so its deletion must wait for the event
        // loop.
        reply->deleteLater();
        fim(r);
    });
}

// Records the status and clears the old refusal text before judging the answer. Status 200
// succeeds unless LerRespostaToken reports a refusal or throws; another HTTP status leaves the
// server's text in MensagemRecusa; status 0 leaves it empty.
bool TDmToken::tratar(const Resultado& r, bool apresentaMensagem)
{
    StatusUltimaLeitura = r.status;
    MensagemRecusa.clear();
    qv::MemTable& t = Tabela();
    if (r.status == 200) {
        try {
            return LerRespostaToken(r.corpo, t, MensagemRecusa) != TRespostaToken::Recusada;
        } catch (const std::exception& e) {
            if (apresentaMensagem) TExibirMensagem::Exibir(this, "Alerta#Erro ao ler o token. <S1>", {e.what()});
            return false;
        }
    }
    if (r.status != 0) MensagemRecusa = TextoErroToken(r.corpo);
    return false;
}

bool TDmToken::Buscar(const std::string& Filtro, const std::string& /*Usuario*/, TProc FuncaoErroBusca,
                      TProc FuncaoSucessoBusca, const std::string& Senha)
{
    const std::string recurso =
        RecursoComChaves("Token/" + Filtro + "&tokenequipamento=" + TokenEquipamentoArmazenado(), true, false);
    UltimoRecurso = recurso;
    const bool apresenta = !contem(Filtro, "NaoApresentaMensagemErro");
    Tabela();
    if (FuncaoSucessoBusca) {
        // The counter and the closure are shared because the closure outlives this call and must
        // be able to send itself again.
        auto tentativa = std::make_shared<int>(0);
        auto fim = std::make_shared<std::function<void(const Resultado&)>>();
        *fim = [this, recurso, Senha, tentativa, fim, apresenta, sucesso = std::move(FuncaoSucessoBusca),
                erro = std::move(FuncaoErroBusca)](const Resultado& r) {
            // Only status 0 is retried: the first failure raises the counter to 1 and sends again,
            // the second makes it 2 and goes on to tratar. A 500 is an answer and is not repeated.
            if (r.status == 0 && ++*tentativa == 1) {  // one retry after a network failure
                enviar(recurso, Senha, *fim);
                return;
            }
            bool ok = tratar(r, apresenta);
            auto manter = fim;  // keeps this closure alive while it runs
            *fim = nullptr;     // breaks the self-reference
            if (ok) sucesso();
            else if (erro) erro();
        };
        enviar(recurso, Senha, *fim);
        return true;
    }
    Resultado resultado;
    for (int tentativa = 0; tentativa < 2; ++tentativa) {
        bool pronto = false;
        QEventLoop laco;
        // Capturing locals by reference works because this function does not leave the loop before
        // the callback has run.
        enviar(recurso, Senha, [&](const Resultado& r) {
            resultado = r;
            pronto = true;
            laco.quit();
        });
        // enviar may already have called back, and a quit before exec has no effect, so entering
        // the loop then would wait without end. User input is held back during the wait.
        if (!pronto) laco.exec(QEventLoop::ExcludeUserInputEvents);
        if (resultado.status != 0) break;
    }
    return tratar(resultado, apresenta);
}

void TDmToken::AtualizarConfig(const std::string& Usuario, const std::string& Senha)
{
    qv::MemTable& t = Tabela();
    TConfigG* c = GetConfig();
    if (!t.active() || !c) return;
    // Gives an empty text for a column that the answer did not bring.
    auto texto = [&](const char* campo) { return t.fieldIndex(campo) >= 0 ? t.field(campo).asString() : std::string(); };
    // The trimmed user name becomes DataBase, which AtualizarConfigLogin later passes to the local
    // login registration.
    c->DataBase = qv::trim(Usuario);
    c->Token = texto("token");
    c->NomeEmpresa = texto("nome");
    c->isBeta = texto("produto") == "Beta";
    c->RefCliente = static_cast<int32_t>(t.field("refCliente").asInteger());
    c->Telefone = texto("telefone");
    c->Cep = texto("cep");
    c->Logradouro = texto("logradouro");
    c->Numero = texto("numero");
    c->Bairro = texto("bairro");
    c->Cidade = texto("cidade");
    c->Uf = texto("uf");
    c->AmbienteTeste = t.field("ambienteTeste").asBoolean();
    c->VersaoSistemaLocal = TFuncoesApoio::VersaoExe();
    c->Senha = Senha;
}

void TDmToken::AtualizarConfigLogin()
{
    qv::MemTable& t = Tabela();
    TConfigG* c = GetConfig();
    if (!t.active() || !c) return;
    c->ReferenciaLogin = static_cast<int32_t>(t.field("referenciaLogin").asInteger());
    c->ReferenciaLocal = 0;
    c->TokenEquipamentoRef = static_cast<int32_t>(t.field("tokenEquipamentoRef").asInteger());
    // Reset here; TDmUsuario::AtualizarConfig later sets it from the user row.
    c->VersaoDB = 0;
    // The next Buscar sends this stored value as tokenequipamento.
    TFuncoesApoio::GravarConfiguracao("EQUIPAMENTO", "TOKEN", t.field("tokenEquipamento").asString());
    try {
        LoginOffline().RegistrarLoginBaseLocal(c->DataBase, {});
    } catch (...) {
        // the login goes on online; the offline login is registered at the next one
        TFuncoesApoioSistema::GravarLogFalha("TDmToken.AtualizarConfigLogin (login local)");
    }
}

bool TDmToken::ComparaDataLocalComDataServidor()
{
    const TDateTime local = agora();
    // Without a usable answer the computer's clock stands in and the result is true, so a server
    // failure does not stop the program.
    auto semResposta = [&] {
        dataServidor = qv::formatDateBR(qv::dateOf(local));
        datahoraServidor = local;
        return true;
    };
    if (!DmPrincipal) return semResposta();
    qv::rest::TRestRequisicao req;
    req.Recurso = "getDateServer";
    qv::rest::TRestResposta r = DmPrincipal->RClient("Adm")->Executar(req);
    if (r.Falhou || r.Status != 200 || contem(r.Corpo, "Erro!")) return semResposta();
    // Only the digits are kept, so separators do not matter. They are read by position as
    // ddmmyyyyhhmmss.
    std::string d = TFuncoesApoio::SoNumero(r.Corpo);
    auto num = [&](std::size_t pos, std::size_t n) {
        // Missing digits count as 0: an answer of eight digits gives a date at midnight, while a
        // shorter one gives year 0 and is treated as no answer.
        if (d.size() < pos + n) return 0;
        return std::stoi(d.substr(pos, n));
    };
    const int dia = num(0, 2), mes = num(2, 2), ano = num(4, 4);
    const int hora = num(8, 2), minuto = num(10, 2), segundo = num(12, 2);
    if (dia == 0 || mes == 0 || ano == 0) return semResposta();
    auto data = qv::tryEncodeDate(ano, mes, dia);
    if (!data || !qv::isValidTime(hora, minuto, segundo)) return semResposta();
    dataServidor = qv::formatDateBR(*data);
    datahoraServidor = *data + qv::encodeTime(hora, minuto, segundo);
    // Only the day is compared; a clock some hours off on the same day passes.
    if (*data != qv::dateOf(local)) {
        TExibirMensagem::Exibir(this,
                                "Alerta#Data do computador diferente da data do servidor, ajuste a data do computador "
                                "para evitar possíveis conflitos no sistema. Data Servidor : <S1>",
                                {dataServidor});
        return false;
    }
    return true;
}

/*
 * Sends one authenticated JSON POST from a worker thread and leaves the outcome as text in
 * Resposta. The constructor copies the address, credentials and time limit out of DmPrincipal, so
 * run() works from the object's own members and a client local to the thread. An exception inside
 * run() becomes a "REDE" error object whose wording depends on the operation.
 */
#include "uRoravIderoRequest.h"

#include <stdexcept>

#include <QUrl>

#include <nlohmann/json.hpp>

#include "text.h"
#include "uLeitoresPix.h"
#include "uDMPrincipal.h"
#include "uRestCliente.h"

namespace {

bool Configuracao(const std::string& acao) { return acao == "configuracao" || acao == "configurar"; }

const auto ErroJson = &ErroJsonRoravIdero;

} // namespace

bool TRoravIderoRequest::EnderecoAceitavelConfigurar(const std::string& endereco)
{
    const QUrl u(QString::fromStdString(qv::trim(endereco)), QUrl::StrictMode);
    if (!u.isValid() || u.host().isEmpty() || !u.userName().isEmpty() || !u.password().isEmpty()) return false;
    const QString esquema = u.scheme().toLower();
    if (esquema == QLatin1String("https")) return true;
    const QString host = u.host();
    return esquema == QLatin1String("http") &&
           (host == QLatin1String("127.0.0.1") || host == QLatin1String("::1") || host == QLatin1String("[::1]"));
}

TRoravIderoRequest::TRoravIderoRequest(const std::string& Rota, const std::string& Operacao, const std::string& Corpo)
    : Acao(Operacao), rota_(Rota), corpo_(Corpo)
{
    if (!DmPrincipal) throw std::runtime_error("Sessao sem credenciais do cliente. Entre novamente no sistema antes de configurar.");
    base_ = DmPrincipal->EnderecoServico("Adm");
    if (Operacao == "configurar" && !EnderecoAceitavelConfigurar(base_))
        throw std::runtime_error("A configuracao exige HTTPS, exceto HTTP no loopback 127.0.0.1/::1.");
    const TAutenticadorBasico c = DmPrincipal->Credenciais();
    usuario_ = qv::trim(c.Usuario);
    senha_ = c.Senha;
    if (usuario_.empty() || senha_.empty())
        throw std::runtime_error("Sessao sem credenciais do cliente. Entre novamente no sistema antes de configurar.");
    tempoLimite_ = Operacao == "aviso-registro" ? 5000 : 40000;
}

// run() reads rota_, corpo_ and the credentials, so the wait must come here, before those members
// are destroyed.
TRoravIderoRequest::~TRoravIderoRequest() { wait(); }

void TRoravIderoRequest::run()
{
    try {
        // The client lives on this thread only (its network manager belongs to the thread).
        qv::rest::TRestCliente cliente;
        cliente.BaseURL = base_;
        cliente.Usuario = usuario_;
        cliente.Senha = senha_;
        cliente.TempoConexao = tempoLimite_;
        cliente.TempoLeitura = tempoLimite_;
        qv::rest::TRestRequisicao req;
        req.Metodo = qv::rest::TMetodo::Post;
        req.Recurso = rota_;
        req.ComCorpo = true;
        req.Corpo = corpo_;
        req.TipoConteudo = "application/json";
        req.TempoLimite = tempoLimite_;
        const qv::rest::TRestResposta r = cliente.Executar(req);
        // Status 0 joins the exceptions of the client, so both end in the catch below with the
        // same network error.
        if (r.Status == 0) throw std::runtime_error(r.TextoFalha);
        Resposta = RespostaServicoRoravIdero(r.Status, r.Corpo, r.RetryAfter, Configuracao(Acao));
    } catch (...) {
        // A failed call may still have reached the server, hence the advice to consult first or to
        // keep the same key.
        Resposta = ErroJson("REDE",
                            Configuracao(Acao) ? "Falha de rede ao configurar. Consulte novamente antes de repetir a ativacao."
                                               : "Falha de rede. A cobranca pode existir; mantenha a mesma chave.",
                            true, 2);
    }
}

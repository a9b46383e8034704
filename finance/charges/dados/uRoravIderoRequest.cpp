#include "uRoravIderoRequest.h"

#include <stdexcept>

#include <QUrl>

#include <nlohmann/json.hpp>

#include "text.h"
#include "uDMPrincipal.h"
#include "uRestCliente.h"

namespace {

bool Configuracao(const std::string& acao) { return acao == "configuracao" || acao == "configurar"; }

std::string ErroJson(const std::string& codigo, const std::string& mensagem, bool repetir, int retryAfter)
{
    nlohmann::json e = {{"codigo", codigo}, {"mensagem", mensagem}, {"repetir", repetir}, {"retryAfter", retryAfter}};
    return nlohmann::json{{"erro", e}}.dump(-1, ' ', true);
}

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
        if (r.Status == 0) throw std::runtime_error(r.TextoFalha);
        if (r.Sucesso2xx()) {
            Resposta = r.Corpo;
            return;
        }
        const nlohmann::json j = nlohmann::json::parse(r.Corpo, nullptr, false);
        if (j.is_object() && j.contains("erro") && j["erro"].is_object()) {
            Resposta = nlohmann::json{{"erro", j["erro"]}}.dump(-1, ' ', true);
            return;
        }
        std::string mensagem;
        if (r.Status == 401 || r.Status == 403)
            mensagem = "Acesso ao servidor nao autorizado. Confira as credenciais, a base e o servidor do sistema.";
        else if (Configuracao(Acao))
            mensagem = "Servidor recusou a operacao de configuracao. Confira o servidor e tente consultar novamente.";
        else
            mensagem = "Servidor recusou a operacao. A cobranca pode existir; mantenha a mesma chave.";
        int espera = 2;
        const std::string ra = qv::trim(r.RetryAfter);
        if (!ra.empty() && ra.size() < 9 && ra.find_first_not_of("0123456789") == std::string::npos) espera = std::stoi(ra);
        Resposta = ErroJson("SERVIDOR_HTTP_" + std::to_string(r.Status), mensagem, r.Status == 429 || r.Status >= 500, espera);
    } catch (...) {
        Resposta = ErroJson("REDE",
                            Configuracao(Acao) ? "Falha de rede ao configurar. Consulte novamente antes de repetir a ativacao."
                                               : "Falha de rede. A cobranca pode existir; mantenha a mesma chave.",
                            true, 2);
    }
}

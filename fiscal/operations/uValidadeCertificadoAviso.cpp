/*
 * Runs the certificate expiry check, once per run because Iniciar sets a flag on the single shared
 * instance. Verificar reads the company record and asks about the certificate only when that
 * record names one. The answer then becomes a date, and the date a message.
 */
#include "uValidadeCertificadoAviso.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "text.h"
#include "uConfigG.h"
#include "uDMPrincipal.h"
#include "uExibirMensagem.h"
#include "uRestCliente.h"

TValidadeCertificadoAviso& AvisoValidadeCertificado()
{
    static TValidadeCertificadoAviso a;
    return a;
}

bool TValidadeCertificadoAviso::Iniciar(std::int32_t ARefCliente)
{
    if (FVerificado || ARefCliente < 1) return false;
    FVerificado = true;
    return true;
}

std::optional<nlohmann::json> TValidadeCertificadoAviso::ConsultarJson(const std::string& Servico, const std::string& Recurso)
{
    if (!DmPrincipal) throw std::runtime_error("Módulo principal não criado");
    auto cliente = DmPrincipal->NovoCliente(Servico);
    cliente->TempoConexao = 2000;
    cliente->TempoLeitura = 5000;
    qv::rest::TRestRequisicao req;
    req.Recurso = Recurso;
    const qv::rest::TRestResposta r = cliente->Executar(req);
    // A failed request raises, while a status such as 404 only gives no value; Verificar ends
    // without a warning in both cases.
    if (r.Falhou) throw std::runtime_error(r.TextoFalha);
    if (!r.Sucesso2xx()) return std::nullopt;
    return LerResposta(r.Corpo);
}

void TValidadeCertificadoAviso::Verificar()
{
    try {
        TConfigG* c = GetConfig();
        // Iniciar stands last so that a missing module or configuration does not use up the single
        // check. Once it has returned true, even a failed request is not tried again.
        if (!DmPrincipal || !c || !Iniciar(c->RefCliente)) return;
        const std::string empresa = "&databasecliente=" + std::to_string(c->RefCliente);
        auto minha = ConsultarJson("Adm", "MinhaEmpresa/" + empresa);
        if (!minha || !Configurado(*minha)) return;
        auto certificado = ConsultarJson("Rel", "VerificarCertificado/" + empresa);
        if (!certificado) return;
        TDateTime validade = 0;
        if (!ValidadeResultado(Campo(*certificado, "Resultado"), validade)) return;
        const std::string texto = Mensagem(validade, qv::today());
        if (!texto.empty()) TExibirMensagem::Exibir(nullptr, "Alerta#<S1>", {texto});
    } catch (...) {
        // Unreachable server, time-outs and unreadable answers: no warning.
    }
}

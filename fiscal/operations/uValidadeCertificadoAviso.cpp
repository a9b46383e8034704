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

std::string TValidadeCertificadoAviso::Mensagem(TDateTime AValidade, TDateTime AHoje)
{
    if (AValidade <= 0) return {};
    const long long dias =
        static_cast<long long>(std::floor(AValidade)) - static_cast<long long>(std::floor(AHoje));
    if (dias > 10) return {};
    std::string texto;
    if (dias < 0) texto = "O certificado digital venceu em ";
    else if (dias == 0) texto = "O certificado digital vence hoje, em ";
    else texto = "O certificado digital vence em " + std::to_string(dias) + " dia(s), em ";
    return texto + qv::formatDateBR(AValidade) + ". Providencie a renovacao para continuar emitindo documentos fiscais.";
}

bool TValidadeCertificadoAviso::ValidadeResultado(const std::string& AResultado, TDateTime& AValidade)
{
    AValidade = 0;
    const std::string t = qv::trim(AResultado);
    if (t.rfind("Certificado instalado corretamente.", 0) != 0) return false;
    const std::string marca = "Data Vencimento: ";
    const std::size_t p = t.find(marca);
    if (p == std::string::npos) return false;
    const std::size_t inicio = p + marca.size();
    const std::size_t fim = t.find(' ', inicio);
    const auto d = qv::parseDateBR(t.substr(inicio, fim == std::string::npos ? std::string::npos : fim - inicio));
    if (!d || *d <= 0) return false;
    AValidade = *d;
    return true;
}

std::string TValidadeCertificadoAviso::Campo(const nlohmann::json& AJson, const std::string& ANome)
{
    if (AJson.is_object()) {
        for (auto it = AJson.begin(); it != AJson.end(); ++it)
            if (qv::toLowerAscii(it.key()) == qv::toLowerAscii(ANome))
                return it.value().is_string() ? it.value().get<std::string>() : std::string();
        for (auto it = AJson.begin(); it != AJson.end(); ++it)
            if (qv::toLowerAscii(it.key()) == "lista") return Campo(it.value(), ANome);
        return {};
    }
    if (AJson.is_array()) {
        for (const auto& e : AJson) {
            std::string r = Campo(e, ANome);
            if (!r.empty()) return r;
        }
    }
    return {};
}

bool TValidadeCertificadoAviso::Configurado(const nlohmann::json& AJson)
{
    if (!qv::trim(Campo(AJson, "arquivo_PFX")).empty()) return true;
    return !qv::trim(Campo(AJson, "repositorio_PFX")).empty();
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
    if (r.Falhou) throw std::runtime_error(r.TextoFalha);
    if (!r.Sucesso2xx()) return std::nullopt;
    auto j = nlohmann::json::parse(r.Corpo, nullptr, false);
    if (j.is_discarded()) return std::nullopt;
    return j;
}

void TValidadeCertificadoAviso::Verificar()
{
    try {
        TConfigG* c = GetConfig();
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

// The certificate validity check's reading of the server's answers, without Qt: the answer text
// (through the limited JSON layer), its members, the expiry date and the warning.
#include "uValidadeCertificadoAviso.h"

#include <cmath>

#include "json_limits.h"
#include "text.h"

std::optional<nlohmann::json> TValidadeCertificadoAviso::LerResposta(std::string_view corpo)
{
    nlohmann::json j = qv::parseJsonOrDiscarded(corpo);
    // Content that is no JSON comes back as a discarded value, not an exception; a literal null is
    // valid JSON and is returned.
    if (j.is_discarded()) return std::nullopt;
    return j;
}

std::string TValidadeCertificadoAviso::Mensagem(TDateTime AValidade, TDateTime AHoje)
{
    if (AValidade <= 0) return {};
    // Whole days are compared, so the time of day has no effect: an expiry of 45000.25 seen at
    // 45000.75 gives 0, "vence hoje". A difference of 10 still warns, 11 does not.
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
    // Cleared first, so a caller finds 0 after every false return.
    AValidade = 0;
    const std::string t = qv::trim(AResultado);
    if (t.rfind("Certificado instalado corretamente.", 0) != 0) return false;
    const std::string marca = "Data Vencimento: ";
    const std::size_t p = t.find(marca);
    if (p == std::string::npos) return false;
    const std::size_t inicio = p + marca.size();
    // The date ends at the next blank or at the end of the text: "Data Vencimento: 05/03/2030
    // 10:00" yields "05/03/2030".
    const std::size_t fim = t.find(' ', inicio);
    const auto d = qv::parseDateBR(t.substr(inicio, fim == std::string::npos ? std::string::npos : fim - inicio));
    if (!d || *d <= 0) return false;
    AValidade = *d;
    return true;
}

std::string TValidadeCertificadoAviso::Campo(const nlohmann::json& AJson, const std::string& ANome)
{
    if (AJson.is_object()) {
        // A member at this level wins over "Lista", and one that is not a string gives an empty
        // text without searching further.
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
            // An empty text counts as not found, so elements with "" and then "x" give "x".
            if (!r.empty()) return r;
        }
    }
    return {};
}

bool TValidadeCertificadoAviso::Configurado(const nlohmann::json& AJson)
{
    // Blanks alone do not count as a configured certificate.
    if (!qv::trim(Campo(AJson, "arquivo_PFX")).empty()) return true;
    return !qv::trim(Campo(AJson, "repositorio_PFX")).empty();
}

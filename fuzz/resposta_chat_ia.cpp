// The generative-language service's answer as the AI assistant shows it
// (shell/uRespostaChatIA.cpp). Promise: never raises; a body that is no JSON object comes back
// as it came; an error object's text starts "Erro Gemini: "; any other text is the body itself
// or a candidate's text, which the body holds (written as a JSON string or value).
#include "apoio_fuzz.h"

#include <nlohmann/json.hpp>

#include "json_limits.h"
#include "uRespostaChatIA.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, std::size_t tamanho)
{
    const std::string_view corpo = fuzz::Texto(dados, tamanho);
    std::string texto;
    try {
        texto = TextoRespostaChatIA(corpo);
    } catch (const std::exception& e) {
        fuzz::ExcecaoInesperada(e);
    }
    const nlohmann::json j = qv::parseJsonOrDiscarded(corpo);
    if (j.is_discarded() || !j.is_object()) {
        fuzz::Exigir(texto == corpo, "um corpo que não é objeto JSON mudou");
        return 0;
    }
    if (auto e = j.find("error"); e != j.end() && e->is_object()) {
        fuzz::Exigir(texto.rfind("Erro Gemini: ", 0) == 0, "um erro do serviço sem \"Erro Gemini: \"");
        return 0;
    }
    if (texto == corpo) return 0;
    // The candidate's text: as a JSON string it is in the parsed body.
    const nlohmann::json& parte = j.at("candidates").at(0).at("content").at("parts").at(0).at("text");
    fuzz::Exigir(parte.is_string() ? parte.get<std::string>() == texto : parte.dump() == texto,
                 "um texto que não é o do primeiro candidato");
    return 0;
}

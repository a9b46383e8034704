/*
 * Turns a chat answer's body into the text to show, checking the JSON type at each level before
 * going deeper and falling back to the unparsed body where a level is missing or of another type.
 */
#include "uRespostaChatIA.h"

#include <nlohmann/json.hpp>

#include "json_limits.h"

std::string TextoRespostaChatIA(std::string_view Corpo)
{
    const std::string corpo(Corpo);
    const nlohmann::json j = qv::parseJsonOrDiscarded(Corpo);
    if (j.is_discarded() || !j.is_object()) return corpo;
    // An "error" that is not an object, such as a plain string, is passed over and the candidates
    // are tried.
    if (auto e = j.find("error"); e != j.end() && e->is_object()) {
        auto m = e->find("message");
        if (m == e->end() || m->is_null()) return "Erro Gemini: " + corpo;
        return "Erro Gemini: " + (m->is_string() ? m->get<std::string>() : m->dump());
    }
    auto c = j.find("candidates");
    if (c == j.end() || !c->is_array() || c->empty() || !(*c)[0].is_object()) return corpo;
    auto conteudo = (*c)[0].find("content");
    if (conteudo == (*c)[0].end() || !conteudo->is_object()) return corpo;
    auto partes = conteudo->find("parts");
    if (partes == conteudo->end() || !partes->is_array() || partes->empty() || !(*partes)[0].is_object()) return corpo;
    auto texto = (*partes)[0].find("text");
    if (texto == (*partes)[0].end() || texto->is_null()) return corpo;
    // An empty string is returned as it is, without falling back; a number such as 42 becomes
    // "42".
    return texto->is_string() ? texto->get<std::string>() : texto->dump();
}

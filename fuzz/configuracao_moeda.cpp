// The payment service's answer to the terminal configuration dialog: the terminal's
// configuration or an activation (LerRespostaConfiguracaoRoravIdero, finance/charges/uLeitoresPix.cpp).
// Promise: never raises; the answer counts only when it is a JSON object within the layer's
// limits; an error answer is one that carries "erro", and its text holds the ": " between its code
// and message; a configured terminal is one whose "configurado" is true; nothing of an error
// answer is taken for the terminal's data.
#include "apoio_fuzz.h"

#include <nlohmann/json.hpp>

#include "json_limits.h"
#include "uLeitoresPix.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, std::size_t tamanho)
{
    const std::string resposta(fuzz::Texto(dados, tamanho));
    TRespostaConfigRoravIdero r;
    try {
        r = LerRespostaConfiguracaoRoravIdero(resposta);
    } catch (const std::exception& e) {
        fuzz::ExcecaoInesperada(e);
    }
    const nlohmann::json j = qv::parseJsonOrDiscarded(resposta);
    fuzz::Exigir(r.Valida == j.is_object(), "resposta tomada por objeto sem ser um (ou o contrário)");
    if (!r.Valida) {
        fuzz::Exigir(!r.Erro && !r.Configurado && r.Ambiente.empty() && r.PontoDeVendaId.empty() && r.Nome.empty(),
                     "uma resposta inválida deu dados do caixa");
        return 0;
    }
    fuzz::Exigir(r.Erro == j.contains("erro"), "erro lido sem o membro \"erro\" (ou o contrário)");
    if (r.Erro) {
        fuzz::Exigir(r.TextoErro.find(": ") != std::string::npos, "erro sem código e mensagem");
        fuzz::Exigir(!r.Configurado && r.Ambiente.empty() && r.PontoDeVendaId.empty() && r.Nome.empty(),
                     "uma resposta de erro deu dados do caixa");
        return 0;
    }
    const auto c = j.find("configurado");
    const bool verdadeiro = c != j.end() && ((c->is_boolean() && c->get<bool>()) || (c->is_string() && *c == "true"));
    fuzz::Exigir(r.Configurado == verdadeiro, "configurado sem \"configurado\" verdadeiro (ou o contrário)");
    return 0;
}

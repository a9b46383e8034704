// Readers of the PIX charge's outside input that need no user interface: the terminal journal's
// text and the server's answer to the reversal check.
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

struct TDiarioRoravIdero {
    std::string Chave;
    std::int64_t Centavos = 0;
};

// The journal's text as the documented object {"chave": text, "valorCentavos": 1..9999999};
// throws std::runtime_error with the user's text otherwise.
TDiarioRoravIdero LerTextoDiarioRoravIdero(const std::string& texto);
// What the reversal check's answer means: the warning to show (possibly empty); `Erro` is set
// when the check failed before it was confirmed (only logged). Never raises.
std::string AvaliarAvisoEstornoRoravIdero(std::int32_t Referencia, const std::string& Resposta, std::string& Erro);

// The error object the charge screen reads: {"erro":{"codigo","mensagem","repetir","retryAfter"}}.
std::string ErroJsonRoravIdero(const std::string& codigo, const std::string& mensagem, bool repetir, int retryAfter);

// The payment service's answer as the charge screen reads it (status 1 or more): a 2xx body as
// it came; a refusal that carries the service's error object kept as {"erro":{...}}; any other
// refusal an error object made here (code "SERVIDOR_HTTP_<status>", the user's text, repeated
// for 429 and 5xx after Retry-After seconds when that is a whole number, else 2).
// `configuracao`: the terminal's activation was asked.
std::string RespostaServicoRoravIdero(int status, const std::string& corpo, const std::string& retryAfter, bool configuracao);

// The text of a member of a JSON object; empty when the object or the member is missing or null.
std::string LerTextoJSON(const nlohmann::json* Objeto, const std::string& Membro);

// The payment service's answer to the terminal configuration dialog (its reading of the
// terminal's configuration or of an activation), read within the JSON layer's limits.
struct TRespostaConfigRoravIdero {
    bool Valida = false;        // a JSON object: the rest means something only then
    bool Erro = false;          // it carries "erro"
    std::string TextoErro;      // "<codigo>: <mensagem>" of the error object (either may be empty)
    bool Configurado = false;   // member "configurado" is true
    std::string Ambiente, PontoDeVendaId, Nome;
};
// Never raises.
TRespostaConfigRoravIdero LerRespostaConfiguracaoRoravIdero(const std::string& resposta);

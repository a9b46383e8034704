// Readers of the PIX charge's outside input that need no user interface: the terminal journal's
// text and the server's answer to the reversal check.
#pragma once

#include <cstdint>
#include <string>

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

/*
 * Condenses payment forms into a counted summary and moves installment due dates when the emission
 * date changes.
 */
#include "uResumoParcelas.h"

namespace qv::registro {

std::string CalcularResumo(const std::vector<std::string>& formas)
{
    // A vector searched linearly keeps first-appearance order, which a sorted map would lose.
    std::vector<std::pair<std::string, int>> contagem;
    for (const auto& f : formas) {
        bool achou = false;
        for (auto& [nome, n] : contagem)
            if (nome == f) {
                ++n;
                achou = true;
                break;
            }
        if (!achou) contagem.emplace_back(f, 1);
    }
    std::string r;
    for (const auto& [nome, n] : contagem) {
        if (!r.empty()) r += " - ";
        r += std::to_string(n) + "x" + nome;
    }
    return r;
}

void AjustarDataVencimento(TListaParcelas& parcelas, std::size_t aPartirDe, TDateTime novaEmissao)
{
    // Each row's own term is passed back in; a start index at or past the count changes nothing.
    for (std::size_t i = aPartirDe; i < parcelas.Count(); ++i) AlterarPrazoParcela(*parcelas[i], parcelas[i]->Prazo, novaEmissao);
}

} // namespace qv::registro

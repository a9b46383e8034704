// Small rules of the installments tab: the summary line of the payment forms and the due dates
// that follow a new emission date.
#pragma once

#include <string>
#include <vector>

#include "uParcelamento.h"

namespace qv::registro {

// "2xBoleto - 1xPIX": one entry per distinct form in order of first appearance.
std::string CalcularResumo(const std::vector<std::string>& formas);

// After the emission date changed: from row `aPartirDe` to the last, each installment keeps its
// own term and falls due on the new emission date plus that term.
void AjustarDataVencimento(TListaParcelas& parcelas, std::size_t aPartirDe, TDateTime novaEmissao);

} // namespace qv::registro

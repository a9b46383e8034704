// The save checks of a taxation rule that need no screen: the IPI code against its legal
// framework (cEnq) and the per-state ICMS items. Each answers the message to show, empty when the
// data is valid.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "currency.h"

namespace qv::tributacao {

// What the item check reads of one state's row (the screen takes it from the item table).
struct ItemTributacao {
    std::string Estado;
    std::string Status;
    std::string Cst_Icms;
    Currency Icms;
    std::string cst_ICMS_Nao_Contribuinte;
    Currency icms_Nao_Contribuinte;
};

// The 27 state codes, in the order the state lists show them.
const std::vector<std::string>& Estados();

// One of the 27 state codes (already trimmed and upper-cased).
bool EstadoValido(const std::string& uf);

// Trimmed; one to three digits are left-padded with "0" to three (1 becomes 001).
std::string NormalizarCEnq(const std::string& cEnq);

// The IPI code and the cEnq (normalised first) fit each other and the official tables.
std::string ValidarCstIpiCEnq(const std::string& cstIpi, const std::string& cEnq);

// The items not marked "Excluido": a valid state each, both ICMS codes, rates within 0..100 and
// present where the code carries ICMS (`isIcms`, optional; codes ending 90 or 51 may go without),
// no state twice, and at least one item.
std::string ValidarItensTributacao(const std::vector<ItemTributacao>& itens,
                                   const std::function<bool(const std::string&)>& isIcms = {});

// One IBS state row of an IBS/CBS rule as typed on the screen.
struct EstadoIBS {
    std::string Estado;
    std::string Aliquota, ReducaoBase, Diferimento;   // texts as typed (decimal comma)
};

// A percentage as typed ("12,5"; a lone decimal point is read as the separator); nothing when
// the text is not a number.
std::optional<double> LerPercentual(const std::string& texto);

// The rows: one of the 27 states each, no state twice, and every percentage a number of 0 or
// more (an empty input counts as 0).
std::string ValidarEstadosIBS(const std::vector<EstadoIBS>& estados);

} // namespace qv::tributacao

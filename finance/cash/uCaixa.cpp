/*
 * Holds the cash-number rules, reads the opening amount and adds up a session's rows. The route
 * form and the comparison both go through NormalizarNumeroCaixa, so "XXX", blanks and an empty
 * text count as the same number. Somar only accumulates; Total changes when Fechar is called after
 * the rows.
 */
#include "uCaixa.h"

#include <algorithm>

#include "number_format.h"
#include "paths.h"
#include "text.h"

namespace caixa {

std::string NormalizarNumeroCaixa(const std::string& numero)
{
    std::string n = qv::trim(numero);
    return qv::toUpperAscii(n) == "XXX" ? std::string() : n;
}

std::string NumeroCaixaRota(const std::string& numero)
{
    std::string n = NormalizarNumeroCaixa(numero);
    return n.empty() ? "XXX" : n;
}

bool MesmoNumeroCaixa(const std::string& a, const std::string& b)
{
    return qv::toUpperPt(NormalizarNumeroCaixa(a)) == qv::toUpperPt(NormalizarNumeroCaixa(b));
}

std::string NumeroMaquinaLocal() { return qv::trim(qv::paths::computerName()); }

std::optional<Currency> LerValorAbertura(const std::string& texto)
{
    if (qv::trim(texto).empty()) return Currency();
    const auto n = qv::parseTypedNumber(texto, qv::formatBR());
    if (!n || *n < 0) return std::nullopt;
    // The conversion throws on an amount too large to hold; to the caller that is the same as
    // unreadable text.
    try {
        return Currency::fromLongDouble(*n);
    } catch (const CurrencyOverflow&) {
        return std::nullopt;
    }
}

TTipoTotal TipoDoRegistro(const std::string& tipo)
{
    // The match is exact, so "c" or " C" counts as neither.
    if (tipo == "C" || tipo == "DC" || tipo == "TC") return TTipoTotal::Recebido;
    if (tipo == "D" || tipo == "DD" || tipo == "TD") return TTipoTotal::Pago;
    return TTipoTotal::Nenhum;
}

void TTotaisCaixa::Somar(const std::string& tipoRegistro, Currency totalTipo, Currency suprimento, Currency sangria)
{
    switch (TipoDoRegistro(tipoRegistro)) {
    case TTipoTotal::Recebido: Recebido += totalTipo; break;
    case TTipoTotal::Pago: Pago += totalTipo; break;
    case TTipoTotal::Nenhum: break;
    }
    // Added whatever the type, even for a row that is neither received nor paid.
    Suprimento += suprimento;
    Sangria += sangria;
}

} // namespace caixa

// Cash sessions: the cash-number rules and the totals of a session, exact to the cent.
#pragma once

#include <optional>
#include <string>

#include "currency.h"

namespace caixa {

// The number trimmed; "XXX" in any letter case stands for no number (empty).
std::string NormalizarNumeroCaixa(const std::string& numero);
// The form a route carries: the normalised number, or "XXX" when empty.
std::string NumeroCaixaRota(const std::string& numero);
// Equal after normalising, letter case ignored (two empty numbers are the same).
bool MesmoNumeroCaixa(const std::string& a, const std::string& b);
// This machine's name (COMPUTERNAME, else the host name), trimmed.
std::string NumeroMaquinaLocal();

// The opening amount as the cashier types it ("100", "27,50", "1.500,00"): nothing for a text
// that is not an amount, for a negative one or one beyond what an amount holds. An empty text
// is 0,00 (a drawer opened without change).
std::optional<Currency> LerValorAbertura(const std::string& texto);

enum class TTipoTotal { Recebido, Pago, Nenhum };
// "C", "DC", "TC" count as received; "D", "DD", "TD" as paid; anything else as neither.
TTipoTotal TipoDoRegistro(const std::string& tipoRegistro);

struct TTotaisCaixa {
    // Abertura: the change fund put in the drawer when the session was opened.
    Currency Abertura, Recebido, Pago, Suprimento, Sangria, Total;
    std::string DataAbertura, NomeUsuario;

    // Adds one totalled row of the session.
    void Somar(const std::string& tipoRegistro, Currency totalTipo, Currency suprimento, Currency sangria);
    // The cash expected in the drawer: opening amount + received - paid + supplies - withdrawals.
    void Fechar() { Total = Abertura + Recebido - Pago + Suprimento - Sangria; }
};

} // namespace caixa

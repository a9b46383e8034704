// Cash sessions: the cash-number rules and the totals of a session, exact to the cent.
#pragma once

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

enum class TTipoTotal { Recebido, Pago, Nenhum };
// "C", "DC", "TC" count as received; "D", "DD", "TD" as paid; anything else as neither.
TTipoTotal TipoDoRegistro(const std::string& tipoRegistro);

struct TTotaisCaixa {
    Currency Recebido, Pago, Suprimento, Sangria, Total;
    std::string DataAbertura, NomeUsuario;

    // Adds one totalled row of the session.
    void Somar(const std::string& tipoRegistro, Currency totalTipo, Currency suprimento, Currency sangria);
    // Total = received - paid + supplies - withdrawals.
    void Fechar() { Total = Recebido - Pago + Suprimento - Sangria; }
};

} // namespace caixa

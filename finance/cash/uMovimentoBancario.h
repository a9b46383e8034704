// The movements that moving a paid movement R (on account A) to another account B writes, and
// the running sums of the movements ticked in the list.
//
// Transfer:      a reversal in A (the opposite direction of R) and an entry in B (R's
//                direction); R is then linked to the entry in B.
// Compensation:  one movement in B in the opposite direction of R; R is then linked to it.
// Every new movement: registered and dated now, status "Ativo", R's record, value and document,
// not reconciled, linked back to R.
#pragma once

#include <string>

#include "classBancoMovimento.h"
#include "currency.h"
#include "datetime.h"

namespace movimento_bancario {

// "C" when the direction, upper-cased, is "D"; "D" otherwise.
std::string DirecaoInversa(const std::string& direcao);

void MontarEstornoTransferencia(const TClassBancoMovimento& R, TDateTime agora, TClassBancoMovimento& estorno);
void MontarEntradaTransferencia(const TClassBancoMovimento& R, std::int32_t bancoDestino, TDateTime agora,
                                TClassBancoMovimento& entrada);
void MontarCompensacao(const TClassBancoMovimento& R, std::int32_t bancoDestino, TDateTime agora,
                       TClassBancoMovimento& compensacao);
// R as it is rewritten once the new movement is stored: every field kept, status "Ativo",
// linked to `vinculo` (0 undoes the link), changed now.
void MontarVinculo(const TClassBancoMovimento& R, std::int32_t vinculo, TDateTime agora, TClassBancoMovimento& saida);

} // namespace movimento_bancario

// The sums of the ticked movements of a page, exact to the cent.
class TSomaSelecao {
public:
    // `sinal` '+' adds, '-' subtracts; a direction other than "C" or "D" changes nothing.
    void Somar(char sinal, const std::string& direcao, Currency valor);
    void Zerar() { Credito = Debito = Currency(); }
    Currency Saldo() const { return Credito - Debito; }
    bool Zerada() const { return Credito == Currency() && Debito == Currency(); }

    Currency Credito;
    Currency Debito;
};

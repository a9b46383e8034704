// Card closing: the search filter of a closing group's open card installments and the totals of
// the ticked ones, exact to the cent.
#pragma once

#include <string>

#include "currency.h"
#include "datetime.h"

namespace fechamento_cartao {

// "id=<group>", then "&emissaoi=<start>&emissaof=<end>" for "Emissão" or
// "&vencimentoi=...&vencimentof=..." for "Vencimento" (dates "yyyy-mm-dd"; "Nenhum" adds none);
// every "/" becomes "!@" and the whole filter is lower-cased.
std::string Filtro(const std::string& grupo, const std::string& tipoFiltro, TDateTime inicio, TDateTime fim);

struct TTotais {
    Currency Valor, Taxa;
    Currency Receber() const { return Valor - Taxa; }
    // A row ticked (+) or unticked (-).
    void Marcar(bool marcado, Currency valor, Currency taxa);
};

// What is shown after executing the ticked rows: the success text, or how many were not executed.
std::string MensagemExecucao(int executados, int falhas);

} // namespace fechamento_cartao

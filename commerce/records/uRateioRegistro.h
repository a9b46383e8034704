// Apportioning of a record's discount, freight and other expenses over its item lines, before a
// record without an invoice is saved: every line gets Desconto (its part of the discount),
// Rateio_Frete and Rateio_Despesa, and its ValorTotal is recomputed net of the discount as
// round2(Quantidade x ValorUnitario) - Desconto - DescontoItem (the line surcharge takes no part).
//
// Shares are in exact proportion to the line values, to the cent (no ratio cut to five decimals):
// the discount to the values the lines come with, freight and expenses to the values left after
// the discount, so that freight 10,00 over lines of 300,00 and 200,00 is 6,00 and 4,00;
// a line is never discounted or charged a share up to its whole value (a margin of 0.01) on the
// first two passes. The rounding remainders go to the first lines that can take them. All
// arithmetic is on money, so the shares add up exactly to the totals.
//
// Only lines with Produto_Ref above 0 and ValorTotal above 0 take part. A negative discount or
// expense total, and a freight total not above 0, are not apportioned (their shares become 0).
#pragma once

#include <functional>
#include <vector>

#include "classRegistro.h"
#include "classRegistroItem.h"
#include "currency.h"

namespace qv::registro {

// The installments' sums the apportioning starts from.
struct TTotaisRateio {
    Currency Desconto;   // sum of the rows' Desconto
    Currency Frete;      // sum of the rows' Frete
    Currency Despesa;    // sum of the rows' Despesa
    Currency ValorTotal; // sum of the rows' ValorTotal (what the installments charge); the ratios
                         // divide by the lines' own values instead, as this total already holds
                         // the freight and the expenses
};

TTotaisRateio TotaisRateioDasParcelas(const TListaObjetos<TClassRegistro>& parcelas);

struct TResultadoRateio {
    // What no line could take (0 when everything was apportioned). A discount remainder is left
    // only when it exceeds the lines' whole value; freight and expenses only when no line
    // qualifies.
    Currency DescontoNaoRateado;
    Currency FreteNaoRateado;
    Currency DespesaNaoRateada;
    // True when the discount remainder could only be placed by letting lines go down to 0.
    bool MargemDispensada = false;
    bool Completo() const
    {
        return DescontoNaoRateado == Currency() && FreteNaoRateado == Currency() && DespesaNaoRateada == Currency();
    }
};

TResultadoRateio RatearDescontoFreteDespesa(const TTotaisRateio& totais, TListaObjetos<TClassRegistroItem>& itens);

// One taking-part line of any document (record, quote, purchase order) as the apportioning above
// sees it: its value, how that value is worked out again once the line holds a discount share,
// and the shares it gets. The one apportioning rule of every document runs on these.
struct TLinhaRateada {
    Currency Valor;                                  // the line's value; the discount's base
    std::function<Currency(Currency desconto)> ValorComDesconto;
    Currency Desconto, Frete, Despesa;               // written: the line's shares
};
// The rule of the header comment over lines that all take part, in their order: Valor, Desconto,
// Frete and Despesa are written. Negative totals are not apportioned.
TResultadoRateio RatearEntreLinhas(Currency desconto, Currency frete, Currency despesa, std::vector<TLinhaRateada>& linhas);
TResultadoRateio RatearDescontoFreteDespesa(const TListaObjetos<TClassRegistro>& parcelas,
                                            TListaObjetos<TClassRegistroItem>& itens);

} // namespace qv::registro

// The record's total from its parts, and when the installments must be re-split. The record
// screen calls CalcularTotalRegistro on every amount change of its tabs and shows the parts.
#pragma once

#include <cstdint>

#include "currency.h"
#include "uParcelamento.h"

namespace qv::registro {

struct TEntradaTotalRegistro {
    Currency Produtos;             // P: items' running total, or the header value without items
    Currency Desconto;             // A
    Currency DescontoFinanceiro;   // B
    Currency Juros;                // C (not counted while the invoice tab is visible)
    Currency Frete;                // F
    Currency Despesas;             // E
    bool AbaNotaFiscalVisivel = false;
    Currency TotalNotaFiscal;      // the invoice tab's total
    std::int32_t NotaFiscal_Ref = 0;   // the stored record's invoice (0 when none)
    Currency NotaFiscalValorOriginal;  // the stored record's ValorOriginal
    Currency TotalExibido;         // the total currently shown
    bool IsReorganizar = false;
    bool IsReorganizarAlterarValor = false;
};

struct TResultadoTotalRegistro {
    Currency Produtos;         // "Sub Total"
    Currency Desconto;         // "Desconto"
    Currency DescontoFinanceiro; // "Desc. Financeiro"
    Currency Juros;            // "Juros"
    Currency FreteDespesas;    // "Frete/Desp"
    Currency Impostos;         // "Impostos": G, the invoice difference
    Currency Total;            // "Total", in whole cents as shown; also the routine's result
    bool TotalAlterado = false;        // Total differs from TotalExibido
    bool RatearImpostosNF = false;     // spread Impostos over the installments first
    bool ReorganizarParcelas = false;  // re-split the installments with Parcelamento
    TTotaisParcelamento Parcelamento;  // products P + G, A, B, C, F, E
};

// G: with the invoice tab visible and its total above 0, invoice total - (P - A + F + E);
// otherwise, for a stored record with an invoice whose ValorOriginal is above 0,
// ValorOriginal - (P - A - B); else 0. T = P - (A + B) + C + F + E + G.
TResultadoTotalRegistro CalcularTotalRegistro(const TEntradaTotalRegistro& e);

} // namespace qv::registro

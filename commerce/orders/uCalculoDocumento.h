// Money rules of quotes and purchase orders: the document total, the spreading of the header's
// discount, freight and expense over the item lines before a save, and the two forms of an
// installment's Valor (the full amount while edited, the products share once stored).
//
// Every amount is Currency; the spreading is the commercial record's (qv::registro::RatearEntreLinhas):
// shares in exact proportion to the lines' own values, to the cent (no ratio cut to five decimals), never to
// the installments' total that already holds the freight: freight 10,00 over lines of 300,00 and
// 200,00 gives 6,00 and 4,00; 0,05 over three lines of 10,00 gives 0,02, 0,02 and 0,01.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "currency.h"

namespace qv::documento {

// Which document a screen edits. Quotes and purchase orders share every rule but a few texts,
// the filter and report names, and how the lines' own discounts and surcharges are apportioned.
enum class TTipoDocumento { Orcamento, OrdemCompra };

// ---- totals ----
struct TValoresDocumento {
    Currency SubTotal;   // products (items tab) or the header's value when the items tab is hidden
    Currency Desconto, Juros, Frete, Despesa;
};
// SubTotal - Desconto + Juros + Frete + Despesa.
Currency TotalDocumento(const TValoresDocumento& v);

// Whether the installments are split again after a total change: a changed total re-splits when
// either flag is set, an unchanged one only with IsReorganizar.
bool ReorganizarParcelasAposTotal(bool totalMudou, bool IsReorganizar, bool IsReorganizarAlterarValor);

// ---- apportioning ----
// One item line as the apportioning reads and writes it.
struct TLinhaRateio {
    std::int32_t Produto_Ref = 0;
    Currency Quantidade;
    double ValorUnitario = 0;
    Currency DescontoItem, AcressimoItem;
    // written
    Currency Desconto, ValorTotal, Rateio_Frete, Rateio_Despesa;
};

// The installments' sums the apportioning starts from.
struct TSomasParcelas {
    Currency Desconto, Frete, Despesa, ValorTotal;
};

struct TResultadoRateio {
    // Set when nothing was changed: the installments' total is 0 or less while there is a
    // discount, freight or expense to spread.
    std::string Recusa;
    // What no line could take (the discount beyond the lines' value, or a freight or expense
    // with no taking-part line).
    Currency DescontoNaoRateado, FreteNaoRateado, DespesaNaoRateada;
    bool Ok() const { return Recusa.empty(); }
};

// Spreads the sums over the lines in place. A line takes part while its Produto_Ref is above 0
// and its current ValorTotal above 0. On a purchase order the lines' own discounts and
// surcharges are taken out of the header's discount and expense first and stay on the lines.
TResultadoRateio RatearDescontoFreteDespesa(TTipoDocumento tipo, const TSomasParcelas& somas, std::vector<TLinhaRateio>& linhas);

// ---- installments ----
// Valor while the document is edited: stored Valor - Desconto + Juros + Frete + Despesa.
Currency ValorParcelaEdicao(Currency valorGravado, Currency desconto, Currency juros, Currency frete, Currency despesa);
// Valor as stored: the edited Valor + Desconto - Juros - Frete - Despesa.
Currency ValorParcelaGravacao(Currency valorEdicao, Currency desconto, Currency juros, Currency frete, Currency despesa);

} // namespace qv::documento

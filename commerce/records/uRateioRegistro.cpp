#include "uRateioRegistro.h"

#include <algorithm>
#include <vector>

#include "decimal.h"
#include "uValoresRegistro.h"

namespace qv::registro {

namespace {

const Currency kZero;

bool participa(const TClassRegistroItem& item) { return item.Produto_Ref > 0 && item.ValorTotal > kZero; }

// round2(Quantidade x ValorUnitario) - desconto - DescontoItem, the product exact.
Currency valorLinha(const TClassRegistroItem& item, Currency desconto)
{
    return qv::productCentsOfReadDoubles(item.Quantidade.toDouble(), item.ValorUnitario) - desconto - item.DescontoItem;
}

// share, capped at teto and at what is left, never below 0
Currency limitar(Currency parte, Currency teto, Currency falta)
{
    if (parte >= teto) parte = teto;
    if (falta < parte) parte = falta;
    return std::max(parte, kZero);
}

} // namespace

TTotaisRateio TotaisRateioDasParcelas(const TListaObjetos<TClassRegistro>& parcelas)
{
    TTotaisRateio t;
    for (std::size_t i = 0; i < parcelas.Count(); ++i) {
        const TClassRegistro* p = parcelas[i];
        if (!p) continue;
        t.Desconto += p->Desconto;
        t.Frete += p->Frete;
        t.Despesa += p->Despesa;
        t.ValorTotal += p->ValorTotal;
    }
    return t;
}

TResultadoRateio RatearDescontoFreteDespesa(const TListaObjetos<TClassRegistro>& parcelas,
                                            TListaObjetos<TClassRegistroItem>& itens)
{
    return RatearDescontoFreteDespesa(TotaisRateioDasParcelas(parcelas), itens);
}

TResultadoRateio RatearDescontoFreteDespesa(const TTotaisRateio& totais, TListaObjetos<TClassRegistroItem>& itens)
{
    // The lines that take part, fixed before any share changes their values.
    std::vector<TClassRegistroItem*> itensRateados;
    std::vector<TLinhaRateada> linhas;
    for (std::size_t i = 0; i < itens.Count(); ++i) {
        TClassRegistroItem* item = itens[i];
        if (!item || !participa(*item)) continue;
        itensRateados.push_back(item);
        linhas.push_back({item->ValorTotal, [item](Currency desconto) { return valorLinha(*item, desconto); }, {}, {}, {}});
    }
    const TResultadoRateio r = RatearEntreLinhas(totais.Desconto, totais.Frete, totais.Despesa, linhas);
    for (std::size_t i = 0; i < linhas.size(); ++i) {
        TClassRegistroItem& item = *itensRateados[i];
        item.Desconto = linhas[i].Desconto;
        item.ValorTotal = linhas[i].Valor;
        item.Rateio_Frete = linhas[i].Frete;
        item.Rateio_Despesa = linhas[i].Despesa;
    }
    return r;
}

TResultadoRateio RatearEntreLinhas(Currency desconto, Currency frete, Currency despesa, std::vector<TLinhaRateada>& linhas)
{
    Currency D = std::max(desconto, kZero), Fr = std::max(frete, kZero), De = std::max(despesa, kZero);
    auto aplicarDesconto = [](TLinhaRateada& l, Currency d) {
        l.Desconto = d;
        l.Valor = l.ValorComDesconto(d);
    };

    // Each share is the line's exact proportion of the amount, to the cent: amount x line value /
    // sum of the line values, never through a ratio cut to a few decimals (freight 123,45 over
    // lines of 60.000,00 and 40.000,00 is 74,07 and 49,38). The divisor is the lines' own values,
    // never the installments' total (which already holds the freight and the expenses): the
    // discount by the values the lines come with, freight and expenses by the values left after
    // the discount.
    auto parte = [](Currency total, Currency valor, Currency soma) {
        return soma > kZero ? qv::shareCents(total, valor, soma) : kZero;
    };
    Currency valores;
    for (const TLinhaRateada& l : linhas) valores += l.Valor;
    const Currency descontoTotal = D;

    // First pass: proportional shares, the discount first.
    for (TLinhaRateada& l : linhas) {
        Currency s;
        if (D > kZero) {
            s = limitar(parte(descontoTotal, l.Valor, valores), l.Valor - UmCentavo, D);
            D -= s;
        }
        aplicarDesconto(l, s);
    }
    Currency liquidos;
    for (const TLinhaRateada& l : linhas) liquidos += l.Valor;
    const Currency freteTotal = Fr, despesaTotal = De;
    for (TLinhaRateada& l : linhas) {
        l.Frete = l.Despesa = kZero;
        if (Fr > kZero) {
            l.Frete = limitar(parte(freteTotal, l.Valor, liquidos), l.Valor - UmCentavo, Fr);
            Fr -= l.Frete;
        }
        if (De > kZero) {
            l.Despesa = limitar(parte(despesaTotal, l.Valor, liquidos), l.Valor - UmCentavo, De);
            De -= l.Despesa;
        }
    }

    TResultadoRateio r;
    if (D <= kZero && Fr <= kZero && De <= kZero) return r;

    // Second pass: the rounding remainders, to the first lines that can take them.
    for (TLinhaRateada& l : linhas) {
        if (l.Valor <= kZero) continue;
        if (D > kZero) {
            const Currency s = limitar(D, l.Valor - UmCentavo, D);
            aplicarDesconto(l, l.Desconto + s);
            D -= s;
        }
        if (Fr > kZero) {
            l.Frete += Fr;
            Fr = kZero;
        }
        if (De > kZero) {
            l.Despesa += De;
            De = kZero;
        }
    }

    // A discount remainder that the 0.01 margin keeps out is not dropped: lines then take up to
    // their whole value.
    for (TLinhaRateada& l : linhas) {
        if (D <= kZero) break;
        if (l.Valor <= kZero) continue;
        const Currency s = limitar(D, l.Valor, D);
        if (s == kZero) continue;
        aplicarDesconto(l, l.Desconto + s);
        D -= s;
        r.MargemDispensada = true;
    }

    r.DescontoNaoRateado = D;
    r.FreteNaoRateado = Fr;
    r.DespesaNaoRateada = De;
    return r;
}

} // namespace qv::registro

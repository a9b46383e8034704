#include "uRateioRegistro.h"

#include <algorithm>

#include "uValoresRegistro.h"

namespace qv::registro {

namespace {

const Currency kZero;

bool participa(const TClassRegistroItem& item) { return item.Produto_Ref > 0 && item.ValorTotal > kZero; }

Currency valorLinha(const TClassRegistroItem& item)
{
    return Arredondar2(item.Quantidade.toDouble() * item.ValorUnitario) - item.Desconto - item.DescontoItem;
}

// share, capped at teto and at what is left, never below 0
Currency limitar(Currency parte, Currency teto, Currency falta)
{
    if (parte >= teto) parte = teto;
    if (falta < parte) parte = falta;
    return std::max(parte, kZero);
}

Currency parteDe(Currency valor, double razao) { return Arredondar2(valor.toDouble() * razao); }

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
    Currency D = totais.Desconto, Fr = totais.Frete, De = totais.Despesa;
    const Currency V = totais.ValorTotal + D;  // the installments' value before the discount
    if (D < kZero) D = kZero;
    if (De < kZero) De = kZero;
    if (Fr < kZero) Fr = kZero;

    double rD = 0, rF = 0, rDe = 0;
    if (V != kZero) {
        rF = Arredondar5(Fr.toDouble() / V.toDouble());
        rDe = Arredondar5(De.toDouble() / V.toDouble());
        rD = Arredondar5(D.toDouble() / V.toDouble());
    }

    // First pass: proportional shares.
    for (std::size_t i = 0; i < itens.Count(); ++i) {
        TClassRegistroItem* item = itens[i];
        if (!item || !participa(*item)) continue;
        if (D > kZero) {
            Currency s = limitar(parteDe(item->ValorTotal, rD), item->ValorTotal - UmCentavo, D);
            item->Desconto = s;
            D -= s;
        } else {
            item->Desconto = kZero;
        }
        item->ValorTotal = valorLinha(*item);
        if (Fr > kZero) {
            Currency s = limitar(parteDe(item->ValorTotal, rF), item->ValorTotal - UmCentavo, Fr);
            item->Rateio_Frete = s;
            Fr -= s;
        } else {
            item->Rateio_Frete = kZero;
        }
        if (De > kZero) {
            Currency s = limitar(parteDe(item->ValorTotal, rDe), item->ValorTotal - UmCentavo, De);
            item->Rateio_Despesa = s;
            De -= s;
        } else {
            item->Rateio_Despesa = kZero;
        }
    }

    TResultadoRateio r;
    if (D <= kZero && Fr <= kZero && De <= kZero) return r;

    // Second pass: the rounding remainders, to the first lines that can take them.
    for (std::size_t i = 0; i < itens.Count(); ++i) {
        TClassRegistroItem* item = itens[i];
        if (!item || !participa(*item)) continue;
        if (D > kZero) {
            Currency s = limitar(D, item->ValorTotal - UmCentavo, D);
            item->Desconto += s;
            D -= s;
        }
        item->ValorTotal = valorLinha(*item);
        if (Fr > kZero) {
            item->Rateio_Frete += Fr;
            Fr = kZero;
        }
        if (De > kZero) {
            item->Rateio_Despesa += De;
            De = kZero;
        }
    }

    // A discount remainder that the 0.01 margin keeps out is not dropped: lines then take up to
    // their whole value.
    if (D > kZero) {
        for (std::size_t i = 0; i < itens.Count() && D > kZero; ++i) {
            TClassRegistroItem* item = itens[i];
            if (!item || !participa(*item)) continue;
            Currency s = limitar(D, item->ValorTotal, D);
            if (s == kZero) continue;
            item->Desconto += s;
            D -= s;
            item->ValorTotal = valorLinha(*item);
            r.MargemDispensada = true;
        }
    }

    r.DescontoNaoRateado = D;
    r.FreteNaoRateado = Fr;
    r.DespesaNaoRateada = De;
    return r;
}

} // namespace qv::registro

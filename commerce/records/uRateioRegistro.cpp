#include "uRateioRegistro.h"

#include <algorithm>
#include <vector>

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
    if (D < kZero) D = kZero;
    if (De < kZero) De = kZero;
    if (Fr < kZero) Fr = kZero;

    // The lines that take part, fixed before any share changes their values.
    std::vector<TClassRegistroItem*> linhas;
    for (std::size_t i = 0; i < itens.Count(); ++i)
        if (TClassRegistroItem* item = itens[i]; item && participa(*item)) linhas.push_back(item);

    // The ratios divide by the lines' own values, never by the installments' total (which
    // already holds the freight and the expenses): the discount by the values the lines come
    // with, freight and expenses by the values left after the discount.
    auto razao = [](Currency parte, Currency base) {
        return base > kZero ? Arredondar5(parte.toDouble() / base.toDouble()) : 0.0;
    };
    Currency valores;
    for (const TClassRegistroItem* item : linhas) valores += item->ValorTotal;
    const double rD = razao(D, valores);

    // First pass: proportional shares, the discount first.
    for (TClassRegistroItem* item : linhas) {
        if (D > kZero) {
            Currency s = limitar(parteDe(item->ValorTotal, rD), item->ValorTotal - UmCentavo, D);
            item->Desconto = s;
            D -= s;
        } else {
            item->Desconto = kZero;
        }
        item->ValorTotal = valorLinha(*item);
    }
    Currency liquidos;
    for (const TClassRegistroItem* item : linhas) liquidos += item->ValorTotal;
    const double rF = razao(Fr, liquidos), rDe = razao(De, liquidos);
    for (TClassRegistroItem* item : linhas) {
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

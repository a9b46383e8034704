#include "uCalculoDocumento.h"

#include <algorithm>

#include "uValoresRegistro.h"

namespace qv::documento {

using qv::registro::Arredondar2;
using qv::registro::Arredondar5;
using qv::registro::UmCentavo;

namespace {

const Currency kZero;

bool participa(const TLinhaRateio& l) { return l.Produto_Ref > 0 && l.ValorTotal > kZero; }

// Quantidade x ValorUnitario - Desconto, both factors at four decimals.
Currency valorLinha(const TLinhaRateio& l) { return l.Quantidade * Currency::fromDouble(l.ValorUnitario) - l.Desconto; }

// A line's share of what is left: round2(ValorTotal x ratio), never the line's whole value and
// never more than is left.
Currency parte(const TLinhaRateio& l, double razao, Currency falta)
{
    Currency s = Arredondar2(l.ValorTotal.toDouble() * razao);
    if (s >= l.ValorTotal) s = l.ValorTotal - UmCentavo;
    if (s > falta) s = falta;
    return std::max(s, kZero);
}

} // namespace

Currency TotalDocumento(const TValoresDocumento& v) { return v.SubTotal - v.Desconto + v.Juros + v.Frete + v.Despesa; }

bool ReorganizarParcelasAposTotal(bool totalMudou, bool IsReorganizar, bool IsReorganizarAlterarValor)
{
    return totalMudou ? (IsReorganizar || IsReorganizarAlterarValor) : IsReorganizar;
}

TResultadoRateio RatearDescontoFreteDespesa(TTipoDocumento tipo, const TSomasParcelas& somas, std::vector<TLinhaRateio>& linhas)
{
    const bool compra = tipo == TTipoDocumento::OrdemCompra;
    Currency D = somas.Desconto, F = somas.Frete, E = somas.Despesa;
    const Currency T = somas.ValorTotal;
    if (compra) {
        for (const TLinhaRateio& l : linhas) {
            D -= l.DescontoItem;
            E -= l.AcressimoItem;
        }
    }
    if (D < kZero) D = kZero;
    if (E < kZero) E = kZero;

    TResultadoRateio r;
    if (T <= kZero && (D > kZero || F > kZero || E > kZero)) {
        r.Recusa = "O total das parcelas está zerado ou negativo: desconto, frete e despesas não podem ser rateados "
                   "entre os itens.";
        return r;
    }
    double rD = 0, rF = 0, rE = 0;
    if (T > kZero) {
        rD = Arredondar5(D.toDouble() / T.toDouble());
        rF = Arredondar5(F.toDouble() / T.toDouble());
        rE = Arredondar5(E.toDouble() / T.toDouble());
    }

    // First pass: proportional shares.
    for (TLinhaRateio& l : linhas) {
        if (!participa(l)) continue;
        if (D > kZero) {
            Currency s = parte(l, rD, D);
            l.Desconto = compra ? s + l.DescontoItem : s;
            D -= s;
        } else {
            l.Desconto = l.DescontoItem;
        }
        l.ValorTotal = valorLinha(l);
        if (F > kZero) {
            Currency s = parte(l, rF, F);
            l.Rateio_Frete = s;
            F -= s;
        } else {
            l.Rateio_Frete = kZero;
        }
        if (E > kZero) {
            Currency s = parte(l, rE, E);
            l.Rateio_Despesa = compra ? s + l.AcressimoItem : s;
            E -= s;
        } else {
            l.Rateio_Despesa = compra ? l.AcressimoItem : kZero;
        }
    }

    // Second pass: the rounding remainders, on the first lines that can take them.
    if (D > kZero || F > kZero || E > kZero) {
        for (TLinhaRateio& l : linhas) {
            if (!participa(l)) continue;
            if (D > kZero) {
                Currency s = D;
                if (s >= l.ValorTotal) s = l.ValorTotal - UmCentavo;
                s = std::max(s, kZero);
                l.Desconto += s;
                D -= s;
            }
            l.ValorTotal = valorLinha(l);
            if (F > kZero) {
                l.Rateio_Frete += F;
                F = kZero;
            }
            if (E > kZero) {
                l.Rateio_Despesa += E;
                E = kZero;
            }
        }
    }
    r.DescontoNaoRateado = std::max(D, kZero);
    r.FreteNaoRateado = std::max(F, kZero);
    r.DespesaNaoRateada = std::max(E, kZero);
    return r;
}

Currency ValorParcelaEdicao(Currency valorGravado, Currency desconto, Currency juros, Currency frete, Currency despesa)
{
    return valorGravado - desconto + juros + frete + despesa;
}

Currency ValorParcelaGravacao(Currency valorEdicao, Currency desconto, Currency juros, Currency frete, Currency despesa)
{
    return valorEdicao + desconto - juros - frete - despesa;
}

} // namespace qv::documento

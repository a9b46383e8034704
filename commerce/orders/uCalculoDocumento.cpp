/*
 * Computes document totals, spreads header amounts over item lines and converts an installment's
 * value between its edited and stored forms. The spreading settles what is left to share, hands
 * the taking-part lines to the record's routine and writes the results back. Nothing is kept
 * between calls; only the caller's lines are changed.
 */
#include "uCalculoDocumento.h"

#include <algorithm>

#include "uRateioRegistro.h"

namespace qv::documento {

namespace {

const Currency kZero;

bool participa(const TLinhaRateio& l) { return l.Produto_Ref > 0 && l.ValorTotal > kZero; }

// Quantidade x ValorUnitario - Desconto, both factors at four decimals.
Currency valorLinha(const TLinhaRateio& l, Currency desconto)
{
    return l.Quantidade * Currency::fromDouble(l.ValorUnitario) - desconto;
}

// What a taking-part line holds as Desconto once it has `parte` of the header's discount: on a
// purchase order its own discount stays beside the share; on a quote the header's discount, when
// there is one, takes the place of the line's.
Currency descontoDaLinha(const TLinhaRateio& l, Currency parte, bool compra, bool comCabecalho)
{
    return compra ? parte + l.DescontoItem : comCabecalho ? parte : l.DescontoItem;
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
    if (compra) {
        // A header discount of 10,00 with own discounts of 2,00 and 1,00 leaves 7,00 to spread.
        for (const TLinhaRateio& l : linhas) {
            D -= l.DescontoItem;
            E -= l.AcressimoItem;
        }
    }
    // Own amounts above the header's would leave a negative rest, which must not be spread as a
    // reverse discount or expense.
    if (D < kZero) D = kZero;
    if (E < kZero) E = kZero;

    TResultadoRateio r;
    // Must come before the first write to linhas, so that a refusal leaves them as they were.
    if (somas.ValorTotal <= kZero && (D > kZero || F > kZero || E > kZero)) {
        r.Recusa = "O total das parcelas está zerado ou negativo: desconto, frete e despesas não podem ser rateados "
                   "entre os itens.";
        return r;
    }

    // The record's rule, by the lines' own values.
    const bool comCabecalho = D > kZero;
    // rateadas[i] and partes[i] describe the same line. The pointers hold only while linhas is not
    // resized.
    std::vector<TLinhaRateio*> rateadas;
    std::vector<qv::registro::TLinhaRateada> partes;
    for (TLinhaRateio& l : linhas) {
        if (!participa(l)) continue;
        TLinhaRateio* linha = &l;
        rateadas.push_back(linha);
        partes.push_back({l.ValorTotal,
                          [linha, compra, comCabecalho](Currency parte) {
                              return valorLinha(*linha, descontoDaLinha(*linha, parte, compra, comCabecalho));
                          },
                          {}, {}, {}});
    }
    const qv::registro::TResultadoRateio feito = qv::registro::RatearEntreLinhas(D, F, E, partes);
    for (std::size_t i = 0; i < partes.size(); ++i) {
        TLinhaRateio& l = *rateadas[i];
        // Built from DescontoItem, not from the old Desconto, so saving again does not pile up
        // discounts.
        l.Desconto = descontoDaLinha(l, partes[i].Desconto, compra, comCabecalho);
        l.ValorTotal = partes[i].Valor;
        l.Rateio_Frete = partes[i].Frete;
        // Puts back the surcharge taken out of E above.
        l.Rateio_Despesa = compra ? partes[i].Despesa + l.AcressimoItem : partes[i].Despesa;
    }
    r.DescontoNaoRateado = feito.DescontoNaoRateado;
    r.FreteNaoRateado = feito.FreteNaoRateado;
    r.DespesaNaoRateada = feito.DespesaNaoRateada;
    return r;
}

Currency ValorParcelaEdicao(Currency valorGravado, Currency desconto, Currency juros, Currency frete, Currency despesa)
{
    return valorGravado - desconto + juros + frete + despesa;
}

// Exact inverse of ValorParcelaEdicao when given the same four amounts: 100 - 10 + 1 + 5 + 2 = 98,
// and 98 + 10 - 1 - 5 - 2 = 100.
Currency ValorParcelaGravacao(Currency valorEdicao, Currency desconto, Currency juros, Currency frete, Currency despesa)
{
    return valorEdicao + desconto - juros - frete - despesa;
}

} // namespace qv::documento

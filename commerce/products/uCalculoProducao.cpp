/*
 * Works out quantities, costs, sales and margins for a product broken down into components and for
 * a scaled recipe. The two recalculations rewrite the rows they are given and return the totals,
 * and the other functions derive unit costs and the margin text from such figures. No state is
 * kept between calls, and a quantity or yield of zero or less gives no unit cost instead of a
 * division.
 */
#include "uCalculoProducao.h"

#include "decimal.h"

#include <cmath>

#include "text.h"
#include "uFuncoesAdicionais.h"

namespace {

const Currency kCem(100);

// share% of an amount.
Currency parte(Currency percentual, Currency valor) { return valor * percentual / kCem; }

Currency quantidadeMoeda(double q) { return Currency::fromDouble(q); }

std::string duasCasas(long double v) { return qv::trim(TFuncoesAdicionais::xFLOAT_STR(static_cast<double>(v), 20, 2)); }

} // namespace

TTotaisProducao RecalcularDesmembramento(std::vector<TComponenteDesmembramento>& Componentes, double q, double d,
                                         Currency CustoPrincipal, const TImpostosRetidos& I)
{
    TTotaisProducao t;
    const Currency custoTirado = quantidadeMoeda(q) * CustoPrincipal;
    for (TComponenteDesmembramento& c : Componentes) {
        // Quantity is shared after taking off d, but cost is shared over the full q. With q 10, d
        // 1, a unit cost of 5 and 40%, the component gets 3.6 units and a cost of 20.
        c.Quantidade = static_cast<double>(c.Percentual.toLongDouble() / 100.0L * static_cast<long double>(q - d));
        c.CustoTotal = parte(c.Percentual, custoTirado);
        c.VendaTotal = c.Venda * quantidadeMoeda(c.Quantidade);
        c.Impostos.BC_ST_Ret = parte(c.Percentual, I.BC_ST_Ret);
        c.Impostos.ICMS_ST_Ret = parte(c.Percentual, I.ICMS_ST_Ret);
        c.Impostos.ICMS_Substituto = parte(c.Percentual, I.ICMS_Substituto);
        c.Impostos.BC_FCP_ST_Ret = parte(c.Percentual, I.BC_FCP_ST_Ret);
        c.Impostos.FCP_ST_Ret = parte(c.Percentual, I.FCP_ST_Ret);
        // Rates are copied whole, because a share of the base keeps the same rate; only amounts
        // are split.
        c.Impostos.Aliq_ST_Ret = I.Aliq_ST_Ret;
        c.Impostos.Aliq_FCP_ST_Ret = I.Aliq_FCP_ST_Ret;
        c.Impostos.ICMS_Efetivo = I.ICMS_Efetivo;
        t.Venda += c.VendaTotal;
    }
    // This is the full cost taken out, not the sum of the rows, so percentages that do not add up
    // to 100 leave it unchanged.
    t.Custo = custoTirado;
    return t;
}

std::optional<Currency> CustoUnitarioComponente(const TComponenteDesmembramento& c)
{
    if (c.Quantidade <= 0) return std::nullopt;
    return c.CustoTotal / quantidadeMoeda(c.Quantidade);
}

TTotaisProducao RecalcularReceita(std::vector<TIngredienteReceita>& Ingredientes, double n, double RendimentoOriginal,
                                  double& Rendimento, Currency VendaUnitaria)
{
    TTotaisProducao t;
    if (RendimentoOriginal > 0) {
        // A yield still equal to the original is scaled: 10 with n 3 becomes 30. A different one,
        // such as 25, is kept.
        if (Rendimento == RendimentoOriginal) Rendimento = RendimentoOriginal * n;
        for (TIngredienteReceita& i : Ingredientes) {
            // Starts from the original quantity, so repeated calls do not compound.
            i.Quantidade = i.QuantOriginal * n;
            i.CustoTotal = i.Custo * quantidadeMoeda(i.Quantidade);
            t.Custo += i.CustoTotal;
        }
    }
    t.Venda = quantidadeMoeda(Rendimento) * VendaUnitaria;
    return t;
}

std::optional<std::int64_t> CustoReceitaCentesimos(Currency CustoTotal, double Rendimento)
{
    if (Rendimento <= 0) return std::nullopt;
    // A cost of 10 over a yield of 3 gives 3.33, returned as 333.
    const double unitario = ArredondarDuasCasas(static_cast<double>(CustoTotal.toLongDouble() / static_cast<long double>(Rendimento)));
    return qv::roundCentsOfReadDouble(unitario).raw() / 100;   // already two decimals, read back from their text
}

std::string TextoRentabilidade(Currency TotalVenda, Currency TotalCusto)
{
    // Also keeps the division below from a zero sale.
    if (TotalVenda <= Currency()) return "0,00 (0%)";
    const Currency margem = TotalVenda - TotalCusto;
    // The margin is a share of the sale, not of the cost: sale 20 and cost 15 give 5 and 25%. A
    // loss comes out negative.
    const long double percentual = margem.toLongDouble() * 100.0L / TotalVenda.toLongDouble();
    return duasCasas(margem.toLongDouble()) + " (" + duasCasas(percentual) + "%)";
}

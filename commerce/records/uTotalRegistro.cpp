/*
 * Works out the invoice difference first, because the total, the tax flag and the installment
 * figures all include it, then compares the rounded total with the one on screen.
 */
#include "uTotalRegistro.h"

#include "uValoresRegistro.h"

namespace qv::registro {

TResultadoTotalRegistro CalcularTotalRegistro(const TEntradaTotalRegistro& e)
{
    TResultadoTotalRegistro r;
    const Currency P = e.Produtos, A = e.Desconto, B = e.DescontoFinanceiro, F = e.Frete, E = e.Despesas;
    const Currency C = e.AbaNotaFiscalVisivel ? Currency() : e.Juros;

    // With P 100, A 10, F 5, an invoice total of 98 and the rest 0, G = 98 - 95 = 3 and T = 100 -
    // 10 + 5 + 3 = 98.
    Currency G;
    if (e.AbaNotaFiscalVisivel && e.TotalNotaFiscal > Currency())
        G = e.TotalNotaFiscal - (P - A + F + E);
    else if (e.NotaFiscal_Ref >= 1 && e.NotaFiscalValorOriginal > Currency())
        G = e.NotaFiscalValorOriginal - (P - A - B);

    r.Produtos = P;
    r.Desconto = A;
    r.DescontoFinanceiro = B;
    r.Juros = C;
    r.FreteDespesas = F + E;
    r.Impostos = G;

    const Currency T = Arredondar2(P - (A + B) + C + F + E + G);
    r.TotalAlterado = T != e.TotalExibido;
    r.Total = T;
    if (r.TotalAlterado) {
        r.RatearImpostosNF = G != Currency();
        r.ReorganizarParcelas = r.RatearImpostosNF || e.IsReorganizar || e.IsReorganizarAlterarValor;
    } else {
        r.ReorganizarParcelas = e.IsReorganizar;
    }
    r.Parcelamento = TTotaisParcelamento{P + G, A, B, C, F, E};
    return r;
}

} // namespace qv::registro

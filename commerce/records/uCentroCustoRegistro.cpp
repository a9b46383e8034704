#include "uCentroCustoRegistro.h"

#include <exception>

#include "uFuncoesAdicionais.h"

namespace qv::registro {

TValidacaoCentroCusto ValidarCentroCustoPercentual(const std::vector<std::string>& percentuais, bool isMensagem)
{
    TValidacaoCentroCusto r;
    if (percentuais.empty()) return r;
    double soma = 0;
    for (const auto& p : percentuais) soma += TFuncoesAdicionais::STR_FLOAT(p);
    r.Soma = soma;
    // Sums of typed decimals carry binary noise (33.3 + 33.3 + 32.4): a tolerance far below any
    // typed digit keeps the bounds themselves valid.
    const double folga = 1e-9;
    r.Valido = soma >= 99.0 - folga && soma <= 101.0 + folga;
    if (!r.Valido && isMensagem) r.Mensagem = kMensagemCentroCustoPercentual;
    return r;
}

std::unique_ptr<TListaObjetos<TClassRegistroCentroCusto>> MontarCentrosCusto(const std::vector<TLinhaCentroCusto>& linhas,
                                                                              Currency baseProdutos)
{
    auto lista = std::make_unique<TListaObjetos<TClassRegistroCentroCusto>>();
    for (const auto& l : linhas) {
        auto c = std::make_unique<TClassRegistroCentroCusto>();
        c->CentroCusto_Ref = l.CentroCusto_Ref;
        c->Percentual = TFuncoesAdicionais::STR_FLOAT(l.Percentual);
        try {
            c->Valor = Currency::fromDouble(baseProdutos.toDouble() * c->Percentual / 100.0);
        } catch (const std::exception&) {
            break;  // an amount out of range ends the list; the shares made so far are kept
        }
        c->Registro_Ref = 0;
        c->Status = "Ativo";
        lista->Add(std::move(c));
    }
    return lista;
}

double PercentualCentroCusto(Currency valor, Currency baseProdutos)
{
    if (baseProdutos <= Currency()) return 0;
    return ArredondarDuasCasas(valor.toDouble() * 100.0 / baseProdutos.toDouble());
}

} // namespace qv::registro

/*
 * Turns typed cost-centre percentages into a validated sum, into shares ready to save, and back
 * into a percentage for display. Validation and share building read the text through the same
 * parser, so they accept the same numbers. Building does not check the sum, so a caller that needs
 * it near 100 must validate first.
 */
#include "uCentroCustoRegistro.h"

#include "decimal.h"

#include <cmath>
#include <exception>
#include <stdexcept>

#include "number_format.h"
#include "uFuncoesAdicionais.h"
#include "uTextoComum.h"

namespace qv::registro {

std::optional<double> LerPercentualCentroCusto(const std::string& texto)
{
    auto v = comum::lerDouble(texto, qv::formatBR(), false);
    // Infinity and NaN are refused here because either would spoil the sum.
    if (!v || !std::isfinite(*v)) return std::nullopt;
    return v;
}

std::string MensagemPercentualInvalido(std::size_t linha, const std::string& texto)
{
    return "Alerta#Percentual inválido no Centro de Custo da linha " + std::to_string(linha) + ": \"" + texto + "\".";
}

TValidacaoCentroCusto ValidarCentroCustoPercentual(const std::vector<std::string>& percentuais, bool isMensagem)
{
    // `isMensagem` controls only the text; validity and sum are set either way. For "40" and "x"
    // the result is invalid with a sum of 40, naming row 2.
    TValidacaoCentroCusto r;
    if (percentuais.empty()) return r;
    double soma = 0;
    try {
        for (std::size_t i = 0; i < percentuais.size(); ++i) {
            auto v = LerPercentualCentroCusto(percentuais[i]);
            if (!v) {
                r.Soma = soma;
                r.Valido = false;
                if (isMensagem) r.Mensagem = MensagemPercentualInvalido(i + 1, percentuais[i]);
                return r;
            }
            soma += *v;
        }
    } catch (const std::exception&) {
        r.Soma = soma;
        r.Valido = false;
        if (isMensagem) r.Mensagem = kMensagemCentroCustoPercentual;
        return r;
    }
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
    for (std::size_t i = 0; i < linhas.size(); ++i) {
        const auto& l = linhas[i];
        auto c = std::make_unique<TClassRegistroCentroCusto>();
        c->CentroCusto_Ref = l.CentroCusto_Ref;
        auto p = LerPercentualCentroCusto(l.Percentual);
        // Drops the seven characters of "Alerta#", so the exception carries plain text.
        if (!p) throw std::invalid_argument(MensagemPercentualInvalido(i + 1, l.Percentual).substr(7));
        c->Percentual = *p;
        try {
            // Rows are computed independently and no leftover cent is spread: three rows of 33,33
            // on 100,00 store 99,99 in total.
            c->Valor = (qv::Decimal::of(baseProdutos) * qv::Decimal::ofReadDouble(c->Percentual)).percent().toCurrency();
        } catch (const std::exception&) {
            throw std::invalid_argument("Valor fora do limite no Centro de Custo da linha " + std::to_string(i + 1) + ".");
        }
        c->Registro_Ref = 0;
        c->Status = "Ativo";
        lista->Add(std::move(c));
    }
    return lista;
}

double PercentualCentroCusto(Currency valor, Currency baseProdutos)
{
    // Also prevents a division by zero below.
    if (baseProdutos <= Currency()) return 0;
    return ArredondarDuasCasas(valor.toDouble() * 100.0 / baseProdutos.toDouble());
}

} // namespace qv::registro

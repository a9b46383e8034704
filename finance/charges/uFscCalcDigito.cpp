#include "uFscCalcDigito.h"

void TFscCalcDigito::CalculoPadrao()
{
    MultiplicadorInicial = 2;
    MultiplicadorFinal = 9;
    MultiplicadorAtual = 0;
    FormulaDigito = TFscCalcDigFormula::frModulo11;
}

void TFscCalcDigito::Calcular()
{
    SomaDigitos = 0;
    ModuloFinal = 0;
    DigitoFinal = 0;

    int peso = (MultiplicadorInicial <= MultiplicadorAtual && MultiplicadorAtual <= MultiplicadorFinal)
                   ? MultiplicadorAtual
                   : MultiplicadorInicial;
    const bool crescente = MultiplicadorFinal >= MultiplicadorInicial;

    for (size_t i = Documento.size(); i-- > 0;) {
        int produto = (static_cast<unsigned char>(Documento[i]) - '0') * peso;
        if (FormulaDigito == TFscCalcDigFormula::frModulo10 && produto > 9) {
            // Sum of the first two decimal digits of the product.
            std::string p = std::to_string(produto);
            produto = (p[0] - '0') + (p.size() > 1 ? p[1] - '0' : 0);
        }
        SomaDigitos += produto;
        if (crescente) {
            ++peso;
            if (peso > MultiplicadorFinal) peso = MultiplicadorInicial;
        } else {
            --peso;
            if (peso < MultiplicadorFinal) peso = MultiplicadorInicial;
        }
    }

    switch (FormulaDigito) {
    case TFscCalcDigFormula::frModulo11:
        ModuloFinal = SomaDigitos % 11;
        DigitoFinal = ModuloFinal > 1 ? 11 - ModuloFinal : 0;
        break;
    case TFscCalcDigFormula::frModulo10PIS:
        ModuloFinal = SomaDigitos % 11;
        DigitoFinal = 11 - ModuloFinal;
        if (DigitoFinal > 9) DigitoFinal = 0;
        break;
    case TFscCalcDigFormula::frModulo10:
        ModuloFinal = SomaDigitos % 10;
        DigitoFinal = 10 - ModuloFinal;
        if (DigitoFinal > 9) DigitoFinal = 0;
        break;
    }
}

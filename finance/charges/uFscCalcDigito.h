// Check-digit calculator shared by the bank rules: weighted sums over a digit text, taken
// from its rightmost character leftwards, reduced by module 11 or module 10.
#pragma once

#include <string>

enum class TFscCalcDigFormula { frModulo11, frModulo10PIS, frModulo10 };

class TFscCalcDigito {
public:
    // Inputs.
    std::string Documento;
    int MultiplicadorInicial = 2;
    int MultiplicadorFinal = 9;
    int MultiplicadorAtual = 0;
    TFscCalcDigFormula FormulaDigito = TFscCalcDigFormula::frModulo11;
    // Outputs of the last Calcular.
    int SomaDigitos = 0;
    int ModuloFinal = 0;
    int DigitoFinal = 0;

    // Weights 2 to 9, current weight 0, module 11. Documento is left alone.
    void CalculoPadrao();
    void Calcular();
};

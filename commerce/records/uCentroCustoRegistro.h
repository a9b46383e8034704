// Cost-centre shares of a commercial record: the check that the typed percentages add up to 100
// within one point, the shares built for the save and the percentage shown for a stored share.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "classRegistroCentroCusto.h"
#include "currency.h"

namespace qv::registro {

inline constexpr const char* kMensagemCentroCustoPercentual =
    "Alerta#A soma do(s) Centro de Custo(s) está diferente de 100%.\rAjuste os percentuais para prosseguir.";

struct TValidacaoCentroCusto {
    bool Valido = true;
    double Soma = 0;        // the sum to show in "% Total" (when there are rows)
    std::string Mensagem;   // kMensagemCentroCustoPercentual when refused and a message was asked for
};

// The percentages as typed (pt-BR; what does not read as a number counts 0). No rows: valid.
// Valid when 99 <= sum <= 101.
TValidacaoCentroCusto ValidarCentroCustoPercentual(const std::vector<std::string>& percentuais, bool isMensagem);

// One row of the cost-centre tab.
struct TLinhaCentroCusto {
    std::int32_t CentroCusto_Ref = 0;
    std::string Percentual;  // as typed
};

// The shares for the save, in row order: Percentual as typed, Valor = base x Percentual / 100
// stored as money, Registro_Ref 0, Status "Ativo".
std::unique_ptr<TListaObjetos<TClassRegistroCentroCusto>> MontarCentrosCusto(const std::vector<TLinhaCentroCusto>& linhas,
                                                                              Currency baseProdutos);

// The percentage a stored share shows on load: Valor x 100 / base rounded to two decimals, 0 when
// the base is 0 or less.
double PercentualCentroCusto(Currency valor, Currency baseProdutos);

} // namespace qv::registro

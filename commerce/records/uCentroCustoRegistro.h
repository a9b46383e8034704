// Cost-centre shares of a commercial record: the check that the typed percentages add up to 100
// within one point, the shares built for the save and the percentage shown for a stored share.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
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
    std::string Mensagem;   // why it was refused, when a message was asked for
};

// The percentage typed in a row (pt-BR decimal comma), or nothing when the text is no number.
std::optional<double> LerPercentualCentroCusto(const std::string& texto);
// The message naming a row (from 1) whose percentage is no number.
std::string MensagemPercentualInvalido(std::size_t linha, const std::string& texto);

// The percentages as typed (pt-BR). No rows: valid. Valid when 99 <= sum <= 101 and every row
// reads as a number; a row that does not is refused naming the row (Soma then adds the rows
// before it), and any failure while summing refuses too.
TValidacaoCentroCusto ValidarCentroCustoPercentual(const std::vector<std::string>& percentuais, bool isMensagem);

// One row of the cost-centre tab.
struct TLinhaCentroCusto {
    std::int32_t CentroCusto_Ref = 0;
    std::string Percentual;  // as typed
};

// The shares for the save, in row order: Percentual as typed, Valor = base x Percentual / 100
// stored as money, Registro_Ref 0, Status "Ativo". All or nothing: a row whose percentage is no
// number or whose amount is out of range throws std::invalid_argument naming the row.
std::unique_ptr<TListaObjetos<TClassRegistroCentroCusto>> MontarCentrosCusto(const std::vector<TLinhaCentroCusto>& linhas,
                                                                              Currency baseProdutos);

// The percentage a stored share shows on load: Valor x 100 / base rounded to two decimals, 0 when
// the base is 0 or less.
double PercentualCentroCusto(Currency valor, Currency baseProdutos);

} // namespace qv::registro

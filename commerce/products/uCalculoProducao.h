// The figures of a production run, apart from the screens that show them: a break-down's
// components (quantity, cost and sale totals, withheld taxes apportioned), a recipe's
// ingredients and yield, the margin text, and the unit costs recorded when the run executes.
// Amounts are exact (Currency); quantities are plain numbers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "currency.h"

// The withheld-tax values of a break-down (those of its main product).
struct TImpostosRetidos {
    Currency BC_ST_Ret, ICMS_ST_Ret, ICMS_Substituto, Aliq_ST_Ret, BC_FCP_ST_Ret, Aliq_FCP_ST_Ret, FCP_ST_Ret,
        ICMS_Efetivo;
};

struct TComponenteDesmembramento {
    Currency Percentual;
    double Quantidade = 0;
    Currency Custo;        // the component's own unit cost
    Currency CustoTotal;
    Currency Venda;        // unit price
    Currency VendaTotal;
    TImpostosRetidos Impostos;
};

struct TTotaisProducao {
    Currency Custo;
    Currency Venda;
};

// Every component from the quantity taken apart `q` and the discard `d`: quantity = share ×
// (q − d); cost total = share × q × main unit cost (the discard's cost stays with the
// components); sale total = price × quantity; bases and amounts apportioned by the share, rates
// copied. Answers the run's totals: cost q × main unit cost, sale the sum of the sale totals.
TTotaisProducao RecalcularDesmembramento(std::vector<TComponenteDesmembramento>& Componentes, double q, double d,
                                         Currency CustoPrincipal, const TImpostosRetidos& Impostos);

// The unit cost a component is recorded with: cost total / quantity; nothing for a quantity
// not above 0 (no unit cost can be told).
std::optional<Currency> CustoUnitarioComponente(const TComponenteDesmembramento& c);

struct TIngredienteReceita {
    double QuantOriginal = 0;   // for one recipe
    double Quantidade = 0;
    Currency Custo;             // unit cost
    Currency CustoTotal;
};

// A recipe made `n` times. The yield shown follows the recipe count while it still equals the
// recipe's own yield (it becomes original × n); once it differs it is left as it is. Without a
// yield of the recipe (not above 0) the ingredients are left alone and the cost total is 0.
// `Rendimento` is updated; the sale total is yield × unit price of the made product.
TTotaisProducao RecalcularReceita(std::vector<TIngredienteReceita>& Ingredientes, double n, double RendimentoOriginal,
                                  double& Rendimento, Currency VendaUnitaria);

// The made product's unit cost in whole hundredths: cost total / yield rounded to two decimals,
// times 100 (37,50 over 10 gives 375). Nothing for a yield not above 0.
std::optional<std::int64_t> CustoReceitaCentesimos(Currency CustoTotal, double Rendimento);

// "<margin> (<percent>%)", both with two decimals; "0,00 (0%)" when the sale total is not
// above 0.
std::string TextoRentabilidade(Currency TotalVenda, Currency TotalCusto);

// Money helpers shared by the record's totals, apportioning and installment split. Every
// two-decimal rounding goes through the system's shared routine (half away from zero).
#pragma once

#include <cstdint>

#include "currency.h"

namespace qv::registro {

// An amount rounded to two decimals by the shared routine.
Currency Arredondar2(Currency valor);
// A double is no money (it would reach the overload above as whole units): compute on Currency
// and round with the one above, or use ProdutoEmCentavos.
Currency Arredondar2(double valor) = delete;
// valor x fator to cents, half away from zero, on the exact product; fator is a double read
// from a text (a quantity, or a ratio of five decimals read back).
Currency ProdutoEmCentavos(Currency valor, double fator);
// A ratio or weight rounded to five decimals by the same routine.
double Arredondar5(double valor);
// The amount in whole cents, ties to even (the comparison of paid installments).
std::int64_t CentavosPar(Currency valor);
// One cent.
inline constexpr Currency UmCentavo = Currency::fromRaw(100);

} // namespace qv::registro

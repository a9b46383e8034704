// Money helpers shared by the record's totals, apportioning and installment split. Every
// two-decimal rounding goes through the system's shared routine (half away from zero).
#pragma once

#include <cstdint>

#include "currency.h"

namespace qv::registro {

// An amount rounded to two decimals by the shared routine.
Currency Arredondar2(Currency valor);
// A number rounded to two decimals, stored as money.
Currency Arredondar2(double valor);
// A ratio or weight rounded to five decimals by the same routine.
double Arredondar5(double valor);
// The amount in whole cents, ties to even (the comparison of paid installments).
std::int64_t CentavosPar(Currency valor);
// One cent.
inline constexpr Currency UmCentavo = Currency::fromRaw(100);

} // namespace qv::registro

// The roundings and the number reader of the tax engine, kept in one place so that the
// engine always goes through the system's shared two-decimal rounding.
#pragma once

#include <string>

#include "currency.h"

namespace fiscal {

// Two-decimal rounding of the system (TFuncoesAdicionais: FLOAT_STR in a 20-character field
// read back with STR_FLOAT):
// digits past the third decimal are dropped, then the second decimal is rounded half away
// from zero on the third. A value that cannot be rendered (not finite, too large) gives 0.
double Arredondar2(double valor);

// The same rounding in the narrow (12-character) field used for IPI, ST, FCP-ST and fixed
// amounts. Amounts beyond that field are computed like Arredondar2 (widened, not cut).
double Arredondar2Curto(double valor);

// Two-decimal rounding of the value at full precision, half away from zero, as money.
// Throws CurrencyOverflow / std::invalid_argument when the value does not fit a money amount.
Currency ArredondarMoeda2(long double valor);

// Money rounded to whole cents, half away from zero, exact on the four-decimal amount.
Currency ArredondarMoeda2(Currency valor);

// A value held as money (four decimals, ties to even).
Currency Moeda(long double valor);

// The shared tolerant reader (TFuncoesAdicionais::STR_FLOAT) of a number in Brazilian form: thousands full stops and blanks are
// dropped, the comma is the decimal separator; an empty text, letters or an exponent read
// as 0.
double LerNumero(const std::string& texto);

} // namespace fiscal

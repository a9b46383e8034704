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

// round2 of base x rate / 100 taken on the exact product, base and rate held as money (a
// rate of 1.65 is 1.65, not the binary value just below it). Like round2, an amount that
// cannot be held gives 0.
// With a base factor (1 less a reduction, kept at its full decimals) and an amount taken off
// before the rounding: round2(base x factor x rate / 100 - less).
double Arredondar2Aliquota(double base, double aliquota, double fator, double menos = 0.0);
double Arredondar2Aliquota(double base, double aliquota);
// round2(quantity x price - less), exact, the quantity and price at their full decimals.
double Arredondar2Produto(double quantidade, double preco, double menos = 0.0);

// Money rounded to whole cents, half away from zero, exact on the four-decimal amount.
Currency ArredondarMoeda2(Currency valor);

// A value held as money (four decimals, ties to even).
Currency Moeda(long double valor);

// The shared tolerant reader (TFuncoesAdicionais::STR_FLOAT) of a number in Brazilian form: thousands full stops and blanks are
// dropped, the comma is the decimal separator; an empty text, letters or an exponent read
// as 0.
double LerNumero(const std::string& texto);

// A rate kept as text (the item's IPI rate): digits with at most one decimal comma, blanks around
// allowed; empty or the per-unit marker "*" is no rate (0). Anything else, a full stop above all
// ("16.01": sixteen point zero one, or one thousand six hundred and one?), is refused with a
// std::runtime_error that names the field (`campo`) and says how to write it.
double LerAliquotaTexto(const std::string& texto, const std::string& campo);

} // namespace fiscal

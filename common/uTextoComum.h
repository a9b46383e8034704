// Small text and number routines shared by the helpers of this folder: UTF-8 characters,
// trimming, ASCII case, and number reading/writing that never depends on the process locale.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "number_format.h"

namespace comum {

// UTF-8 text as a sequence of characters (code points). A byte that is not part of a valid
// UTF-8 sequence becomes the code point 0xDC00 + byte and is written back as that same byte,
// so any byte string survives a round trip unchanged.
std::u32string paraCaracteres(std::string_view texto);
std::string deCaracteres(std::u32string_view caracteres);
size_t contarCaracteres(std::string_view texto);

// Characters from position `inicio` (1-based) on, at most `quantidade` of them; positions out
// of the text give a shorter or empty result.
std::string copiar(std::string_view texto, long long inicio, long long quantidade);
// The first `quantidade` characters.
std::string esquerda(std::string_view texto, long long quantidade);

// Removes every character of code 32 or below from both ends.
std::string trim(std::string_view texto);
bool ehDigito(char32_t c);
bool ehLetraAscii(char32_t c);
char32_t maiusculaAscii(char32_t c);
char32_t minusculaAscii(char32_t c);

std::string substituirTodos(std::string_view texto, std::string_view de, std::string_view para);
std::string removerCaracteres(std::string_view texto, std::string_view quais);
bool contem(std::string_view texto, std::string_view parte);

// Reads the regional number form: blanks around, optional sign, digits with at most one
// decimal separator (at least one digit), optional exponent when `aceitarExpoente`.
// The same form rewritten with a full stop as decimal separator and without "+"; nothing when
// the text is not of that form.
std::optional<std::string> numeroComPonto(std::string_view texto, const qv::NumberFormat& fmt, bool aceitarExpoente);
std::optional<double> lerDouble(std::string_view texto, const qv::NumberFormat& fmt, bool aceitarExpoente = true);
std::optional<long double> lerLongDouble(std::string_view texto, const qv::NumberFormat& fmt, bool aceitarExpoente = true);

// Fixed notation with exactly `decimais` decimals and the regional decimal separator; the
// double is written from its exact binary value. Nothing for NaN and infinities.
std::optional<std::string> fixo(double valor, int decimais, const qv::NumberFormat& fmt);
// General form: at most 15 significant digits, no trailing zeros; fixed notation when the
// integer part has at most 15 digits and the magnitude is at least 0.00001 (or 0), otherwise
// exponent notation ("1,5E20", "1E-6"). "NAN", "INF" or "-INF" for those values.
std::string geral(double valor, const qv::NumberFormat& fmt);

} // namespace comum

// Exceptions of the bank-slip engine and the small text helpers that every bank rule is
// written with (zero padding, digit filtering, strict and lenient integer reads).
#pragma once

#include <stdexcept>
#include <string>

#include "uFuncoesAdicionais.h"   // EConvertError, shared with the rest of the program

// Errors raised by the bank-slip model and the bank rules.
class EFscBoleto : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// General error of the fiscal pack (document validation of the beneficiary).
class EFscException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace fscboleto {

// x left-padded with "0" to n characters; a longer x keeps its first n characters.
std::string Z(const std::string& x, int n);
// The same with blanks as fill character.
std::string Zs(const std::string& x, int n);
// x right-padded with "0" (Zr) or blanks (Zrs); a longer x keeps its first n characters.
std::string Zr(const std::string& x, int n);
std::string Zrs(const std::string& x, int n);
// x without leading and trailing blanks (and control characters).
std::string T(const std::string& x);
// Only the characters "0" to "9" of x.
std::string D(const std::string& x);
// Only letters and digits of x, letters upper-cased.
std::string LetrasDigitos(const std::string& x);
// The last n characters of x (all of x when shorter).
std::string R(const std::string& x, int n);
// n characters of x from the 1-based position i (fewer when x ends first).
std::string M(const std::string& x, int i, int n);
// x read as a 32-bit integer and written back; text that is not such a number gives "0".
std::string I(const std::string& x);
// The same, raising EConvertError for text that is not a 32-bit integer.
std::string Is(const std::string& x);
// As I with 64-bit integers; Ls raises instead.
std::string L(const std::string& x);
std::string Ls(const std::string& x);
// x without its leading zeros, always keeping its last character ("000" gives "0").
std::string S(const std::string& x);
// Inserts `what` before the 1-based position `pos` (appends when pos is past the end).
std::string Inserir(const std::string& x, const std::string& what, int pos);
// True when the trimmed texts are equal or both are whole numbers of the same value
// ("1" and "001"), so a carteira padded by its setter still matches its short code.
bool MesmaCarteira(const std::string& carteira, const std::string& codigo);
// The trimmed text read as a non-negative 64-bit integer made only of digits.
bool LerInteiroPositivo(const std::string& x, long long& valor);

} // namespace fscboleto

// Number formatting and parsing with an explicit regional format (never the process locale).
#pragma once

#include <optional>
#include <string>

namespace qv {

struct NumberFormat {
    char decimalSeparator = ',';
    char thousandSeparator = '.';
    int currencyDecimals = 2;
    std::string shortDateFormat = "dd/mm/yyyy";
};

// Brazilian Portuguese: decimal comma, thousands full stop, two currency decimals, dd/mm/yyyy.
const NumberFormat& formatBR();

// Fixed notation with exactly `decimals` decimals, no thousands separators ("-1234,50").
// The value is rounded to `decimals` by the exact decimal expansion of the long double,
// half away from zero. A negative value that rounds to zero prints without its sign
// (-0,004 gives "0,00"), in this and in every formatter built on it.
std::string formatFixed(long double value, int decimals, const NumberFormat& fmt = formatBR());

// Fixed notation with thousands separators ("1.234,50").
std::string formatNumber(long double value, int decimals, const NumberFormat& fmt = formatBR());

// General form: at most `precision` significant digits, trailing zeros and a trailing decimal
// separator dropped, no thousands separators; exponent notation ("1,5E20") when the integer
// part needs more than `precision` digits or the magnitude is below 0.00001 (0 excepted).
std::string formatGeneral(double value, int precision = 15, const NumberFormat& fmt = formatBR());

// Strict reader: optional blanks around, optional sign, digits with at most one decimal
// separator, an optional exponent ("E", sign, digits). No thousands separators.
std::optional<long double> parseNumber(const std::string& text, const NumberFormat& fmt = formatBR());

// A number as a person types it into an amount, rate or quantity input: what parseNumber reads,
// or the same with its integer part grouped by thousands separators in their places ("1.234,56",
// "-1.234", "12.345.678"). A thousands separator not followed by exactly three digits up to the
// next separator or the decimal one ("24.95", "0.65", "1.5", "1.2345") makes it no number: the
// typist meant a decimal point, and reading it as grouping would multiply the value.
std::optional<long double> parseTypedNumber(const std::string& text, const NumberFormat& fmt = formatBR());

// Strict 32-bit integer reader (optional sign, digits, blanks around); nothing when out of range.
std::optional<int> parseInt32(const std::string& text);
std::optional<long long> parseInt64(const std::string& text);

} // namespace qv

// Exact decimal arithmetic for money and rates: reading decimal texts without binary rounding,
// products of an amount by a rate or a quantity, two-decimal rounding half away from zero and
// exact formatting. Every amount reader and every base-times-rate product goes through here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "currency.h"

namespace qv {

// ---- reading ------------------------------------------------------------------------------

// A text of digits with at most one decimal separator and nothing else ("1234,56", ",5", "7"),
// at most 19 digits: its digits as one whole number and how many of them follow the separator.
struct ShortDecimal {
    uint64_t digits = 0;
    int whole = 0;  // digits before the separator
    int places = 0; // digits after it
};

// Reads a short decimal; false for a sign, blanks, a second separator, no digit or more than 19
// digits (the caller's general reading takes those).
bool readShortDecimal(std::string_view text, char separator, ShortDecimal& out);

// The nearest double to a short decimal of at most 15 digits (one correctly rounded division of
// two exact doubles), and the nearest long double to any short decimal.
double shortDecimalToDouble(const ShortDecimal& d);
long double shortDecimalToLongDouble(const ShortDecimal& d);

enum class AmountRead { Ok, Invalid, OutOfRange };

// Reads an optional sign, digits and at most one decimal separator (either of `sep1`, `sep2`)
// with at least one digit, nothing else, as ten-thousandths: exact up to four decimals, further
// decimals rounded half to even (the storing rule). Any length; OutOfRange when the amount does
// not fit a Currency.
AmountRead readAmount(std::string_view text, char sep1, char sep2, int64_t& raw);
inline AmountRead readAmount(std::string_view text, char separator, int64_t& raw)
{
    return readAmount(text, separator, separator, raw);
}

// ---- exact values -------------------------------------------------------------------------

// An exact decimal value: units / 10^places. Products are exact; rounding happens only when
// asked for, on the exact value.
class Decimal {
public:
    constexpr Decimal() = default;
    static Decimal of(Currency amount) { return Decimal(amount.raw(), 4); }
    static Decimal ofInteger(int64_t n) { return Decimal(n, 0); }
    // The decimal that a double read from a decimal text (a stored field, a JSON number, a typed
    // box) was meant to hold: its shortest text that reads back to it (1.65 is 1.65, not the
    // binary value just below). Only for such doubles: a double computed by a sum, product or
    // quotient has no text of its own (3374.54 + 8386.205 + 715.89 is not 12476.635), so compute
    // on Decimal or Currency instead. Throws std::invalid_argument for a value that is not finite
    // and CurrencyOverflow for one beyond 10^18.
    static Decimal ofReadDouble(double value);
    // An exact dot-decimal text ("-12.3456789"); nothing for anything else or too many digits.
    static std::optional<Decimal> parse(std::string_view text, char separator = '.');

    // Exact product; throws CurrencyOverflow when it leaves the exact range.
    Decimal operator*(const Decimal& o) const;
    Decimal operator+(const Decimal& o) const;
    Decimal operator-(const Decimal& o) const;
    Decimal operator-() const;
    // The value divided by 100 (a percentage as a fraction), exact.
    Decimal percent() const { return Decimal(units_, places_ + 2); }

    enum class Rounding { HalfAwayFromZero, HalfEven };
    // The quotient rounded to `places` decimals (0..18) on the exact remainder: a tie is a true
    // tie, never one the binary value of a double made up. Throws std::domain_error for a zero
    // divisor and CurrencyOverflow when the quotient leaves the exact range.
    Decimal dividedBy(const Decimal& divisor, int places, Rounding rounding = Rounding::HalfAwayFromZero) const;

    // Rounded to `places` decimals (0..18) half away from zero: the value times 10^places.
    int64_t roundedUnits(int places) const;
    // Rounded to whole cents, half away from zero, as money.
    Currency cents() const;
    // Rounded to whole cents, an exact tie going to the even cent, as money.
    Currency centsTiesToEven() const;
    // Held as money: four decimals, ties to even (the storing rule).
    Currency toCurrency() const;
    // The nearest double to the exact value.
    double toDouble() const;
    // Fixed text with `places` decimals (0..18), half away from zero; "-" only when the rounded
    // value is not zero.
    std::string format(int places, char separator = '.') const;

    int sign() const { return units_ > 0 ? 1 : units_ < 0 ? -1 : 0; }
    friend bool operator==(const Decimal& a, const Decimal& b) { return a.compare(b) == 0; }
    friend bool operator<(const Decimal& a, const Decimal& b) { return a.compare(b) < 0; }

private:
    constexpr Decimal(__int128 units, int places) : units_(units), places_(places) {}
    int compare(const Decimal& o) const;
    Decimal normalised() const;
    __int128 units_ = 0;
    int places_ = 0;
};

// ---- money helpers ------------------------------------------------------------------------

// mag / den rounded half away from zero (den > 0): the remainder is below den, so den - r
// cannot wrap, and r >= den - r is twice r >= den.
constexpr uint64_t quotientRoundedAway(uint64_t mag, uint64_t den)
{
    const uint64_t r = mag % den;
    return mag / den + (r >= den - r ? 1 : 0);
}

// Money (ten-thousandths, `raw`) rounded to `Places` decimals (0..4) half away from zero: the
// value times 10^Places, as Decimal::of(amount).roundedUnits(Places) gives it, in one division
// by a constant (for the writers of files that format millions of amounts).
template <int Places>
constexpr int64_t roundedMoneyUnits(int64_t raw)
{
    static_assert(Places >= 0 && Places <= 4, "money has four decimals");
    if constexpr (Places == 4) {
        return raw;
    } else {
        constexpr uint64_t den = Places == 3 ? 10 : Places == 2 ? 100 : Places == 1 ? 1000 : 10000;
        const uint64_t mag = raw < 0 ? uint64_t(0) - uint64_t(raw) : uint64_t(raw);
        const auto q = int64_t(quotientRoundedAway(mag, den));
        return raw < 0 ? -q : q;
    }
}

// Money rounded to whole cents, half away from zero.
Currency roundCents(Currency amount);
// A double is no money: it would reach the overload above through Currency(int), whole units.
// Round it with roundCentsOfReadDouble (a double read from a text) or compute on Currency.
Currency roundCents(double amount) = delete;
// amount x rate% to cents, half away from zero, on the exact product.
Currency percentOf(Currency amount, Currency ratePercent);
Currency percentOf(Currency amount, double ratePercent);
// The same for an amount and a rate held as doubles read from texts, each first held as money
// (Currency::fromDouble: four decimals of the decimal it was meant to hold, ties to even), so that
// binary noise left by earlier sums (9.999999999999998 for 10) is gone.
Currency percentOf(double amount, double ratePercent);
// amount x rate% held as money (four decimals, ties to even), exact.
Currency percentAsMoney(Currency amount, Currency ratePercent);
// total x part / whole to cents, half away from zero, exact (a share of an apportioned total).
Currency shareCents(Currency total, Currency part, Currency whole);
// a x b to cents, half away from zero (quantity by unit price), exact on the decimals two doubles
// read from texts were meant to hold (Decimal::ofReadDouble); not for computed doubles.
Currency productCentsOfReadDoubles(double a, double b);
// Whether a value held as a double (read from a text, or computed from such by a few products)
// has at most `places` decimals (0..8): the binary remainder of a computation (3 x 0.4115 is
// 1.2345000000000002) is no further decimal; a further decimal of a large value still is one.
// False for a value that is not finite.
bool hasAtMostDecimals(double value, int places);
// amount / parts to cents, half away from zero, exact (parts above zero).
Currency divideCents(Currency amount, int64_t parts);
// How far value lies above base, in percent of base: (value - base) x 100 / base, held as money
// (four decimals, ties to even), exact (a price's margin over its cost: 49,90 over 20,13 is
// 147.8887). Throws std::domain_error for a zero base.
Currency percentOverAsMoney(Currency value, Currency base);
Currency percentOverAsMoney(const Decimal& value, const Decimal& base);
// The two-decimal rounding of an amount held as a double read from a text (a stored field, a
// JSON number), on the decimal it was meant to hold. A computed double (a sum, a product, a
// quotient) goes through Currency and the exact helpers above instead.
Currency roundCentsOfReadDouble(double amount);

} // namespace qv

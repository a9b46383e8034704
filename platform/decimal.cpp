/*
 * Carries each value as a 128-bit whole number with a count of decimals, and money as
 * ten-thousandths in 64 bits. Texts and doubles are turned into such integers digit by digit, sums
 * and products stay exact, and division or the move to fewer decimals rounds once, on the integer
 * remainder. Results bound for 64 bits pass through toInt64, which throws instead of wrapping.
 * Amounts of everyday size take shorter 64-bit or single-pass routes that must give the same
 * answer as the general ones. The only shared state is a table of powers of ten, filled on first
 * use and then read-only.
 */
#include "decimal.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace qv {

namespace {

using i128 = __int128;

// 10^38 is the largest power of ten a signed 128-bit integer holds (its maximum is about 1.7 x
// 10^38), so no table index or loop bound may go past it.
constexpr int kMaxPow = 38;

constexpr i128 pow10(int n)
{
    i128 p = 1;
    for (int k = 0; k < n; ++k) p *= 10;
    return p;
}

const i128* pow10Table()
{
    // Filled once, on the first call, with initialisation that the language makes thread-safe; the
    // returned pointer stays valid afterwards. The array sits in a struct because a lambda cannot
    // return a bare array.
    static const auto table = [] {
        struct T { i128 v[kMaxPow + 1]; } t{};
        for (int k = 0; k <= kMaxPow; ++k) t.v[k] = pow10(k);
        return t;
    }();
    return table.v;
}

i128 abs128(i128 v) { return v < 0 ? -v : v; }

// The magnitude of num when it fits 64 bits and the divisor 10^shift does too (shift <= 19), so
// that the usual amounts divide in one machine division instead of a 128-bit one.
bool magnitude64(i128 num, int shift, uint64_t& mag)
{
    // 10^19 is the largest power of ten in 64 bits, hence the limit of 19. When this returns false
    // mag is left unset, so callers must go on to their 128-bit branch.
    if (shift > 19 || num > i128(UINT64_MAX) || num < -i128(UINT64_MAX)) return false;
    mag = uint64_t(num < 0 ? -num : num);
    return true;
}

constexpr auto kPow10x64 = [] {
    std::array<uint64_t, 20> t{};
    uint64_t p = 1;
    // The last step multiplies 10^19 once more and wraps; p is unsigned and not read again, so
    // this is harmless.
    for (std::size_t k = 0; k < t.size(); ++k, p *= 10) t[k] = p;
    return t;
}();

// How a remainder r (0 <= r < den) stands against half of den: -1 below, 0 at, 1 above. Compared
// as r against den - r, which cannot wrap; twice r would, for a divisor near 10^38.
int comparedToHalf(i128 r, i128 den)
{
    const i128 rest = den - r;
    return r < rest ? -1 : r > rest ? 1 : 0;
}
bool halfOrMore(i128 r, i128 den) { return comparedToHalf(r, den) >= 0; }

// num / 10^shift rounded half away from zero (shift >= 0).
i128 shiftRoundAway(i128 num, int shift)
{
    if (shift == 0) return num;
    if (shift > kMaxPow) return 0; // |num| < 1.8e38 is below half of 10^39
    if (uint64_t m; magnitude64(num, shift, m)) {
        const i128 q = i128(quotientRoundedAway(m, kPow10x64[std::size_t(shift)]));
        return num < 0 ? -q : q;
    }
    // The magnitude is divided and the sign put back afterwards, so -2.5 goes to -3 just as 2.5
    // goes to 3.
    const i128 den = pow10Table()[shift];
    const i128 mag = abs128(num);
    i128 q = mag / den;
    if (halfOrMore(mag % den, den)) ++q;
    return num < 0 ? -q : q;
}

// num / 10^shift rounded half to even (shift >= 0).
i128 shiftRoundEven(i128 num, int shift)
{
    if (shift == 0) return num;
    if (shift > kMaxPow) return 0;
    if (uint64_t m; magnitude64(num, shift, m)) {
        const uint64_t den = kPow10x64[std::size_t(shift)];
        const uint64_t r = m % den, q = m / den;
        // A tie moves up only from an odd quotient: with shift 1, 25 gives q = 2 and stays 2,
        // while 35 gives q = 3 and becomes 4. The 128-bit branch below must keep the same rule.
        const bool up = r > den - r || (r == den - r && (q % 2) != 0);
        const i128 v = i128(q + (up ? 1 : 0));
        return num < 0 ? -v : v;
    }
    const i128 den = pow10Table()[shift];
    const i128 mag = abs128(num);
    i128 q = mag / den;
    const int half = comparedToHalf(mag % den, den);
    if (half > 0 || (half == 0 && (q % 2) != 0)) ++q;
    return num < 0 ? -q : q;
}

// v * 10^n, false on overflow.
bool scaleUp(i128 v, int n, i128& out)
{
    // n must not be negative. Zero stays zero at any scale, so it succeeds even where the power
    // itself has no table entry.
    if (n > kMaxPow) return v == 0 ? (out = 0, true) : false;
    return !__builtin_mul_overflow(v, pow10Table()[n], &out);
}

// The range check for results that must fit 64 bits. Callers multiply in 128 bits first and check
// here afterwards; narrowing earlier would let the product wrap unnoticed.
int64_t toInt64(i128 v)
{
    if (v > std::numeric_limits<int64_t>::max() || v < std::numeric_limits<int64_t>::min())
        throw CurrencyOverflow("Currency overflow");
    return int64_t(v);
}

} // namespace

// ---- reading ------------------------------------------------------------------------------

bool readShortDecimal(std::string_view t, char separator, ShortDecimal& d)
{
    const std::size_t n = t.size();
    // Twenty characters leave room for 19 digits and a separator. Twenty digits without a
    // separator can wrap v, but the digit count below rejects them before v is handed out.
    if (n == 0 || n > 20)
        return false;
    uint64_t v = 0;
    std::size_t sep = n;
    for (std::size_t i = 0; i < n; ++i) {
        // A character below '0' becomes a huge unsigned value, so one comparison rejects both
        // sides of the digit range.
        const unsigned digit = static_cast<unsigned>(t[i] - '0');
        if (digit <= 9)
            v = v * 10 + digit;
        else if (t[i] == separator && sep == n)
            sep = i;
        else
            return false;
    }
    const std::size_t digits = sep == n ? n : n - 1;
    if (digits == 0 || digits > 19)
        return false;
    // The output is written only on success. "1234,56" gives digits 123456, whole 4, places 2;
    // ",5" gives 5, 0, 1.
    d.digits = v;
    d.whole = int(sep);
    d.places = sep == n ? 0 : int(n - sep - 1);
    return true;
}

// d.places indexes the table directly and must lie in 0..19, which readShortDecimal ensures.
// Beyond 15 digits the conversion of d.digits may itself round, and the result is then no longer
// sure to be the nearest double.
double shortDecimalToDouble(const ShortDecimal& d)
{
    static constexpr double kPow[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,
                                      1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19};
    // Up to 15 digits and the power of ten are both exact doubles: one division rounds the
    // exact quotient to the nearest double, as reading the text does.
    return static_cast<double>(d.digits) / kPow[d.places];
}

long double shortDecimalToLongDouble(const ShortDecimal& d)
{
    // Up to 19 digits and 10^19 are exact long doubles: the same single rounding.
    long double p = 1;
    for (int k = 0; k < d.places; ++k) p *= 10;
    return static_cast<long double>(d.digits) / p;
}

namespace {

// The usual amount: optional sign, 1 to 14 whole digits, at most four decimals. It needs
// neither rounding nor a range check (below 10^14 units), so it is read in one pass; any other
// text returns false and goes through the general reading.
bool readPlainAmount(std::string_view t, char sep1, char sep2, int64_t& raw)
{
    const char* p = t.data();
    const char* const end = p + t.size();
    bool negative = false;
    if (p != end && (*p == '-' || *p == '+')) negative = *p++ == '-';
    const char* const start = p;
    uint64_t whole = 0;
    // The loop stops after 14 digits. A fifteenth is then found where a separator is expected,
    // which sends the text to the general reading.
    while (p != end && p - start < 14) {
        const unsigned d = static_cast<unsigned>(*p - '0');
        if (d > 9) break;
        whole = whole * 10 + d;
        ++p;
    }
    if (p == start) return false;
    uint64_t frac = 0;
    int places = 0;
    if (p != end) {
        if (*p != sep1 && *p != sep2) return false;
        for (++p; p != end && places < 4; ++p, ++places) {
            const unsigned d = static_cast<unsigned>(*p - '0');
            if (d > 9) return false;
            frac = frac * 10 + d;
        }
        if (p != end) return false;
    }
    static constexpr uint64_t kFill[] = {10000, 1000, 100, 10, 1};
    // kFill pads the decimals to four: "12,5" has frac 5 and places 1, so 12 x 10000 + 5 x 1000 =
    // 125000. The largest result is 10^18 - 1, well inside 64 bits.
    const auto r = static_cast<int64_t>(whole * 10000 + frac * kFill[places]);
    raw = negative ? -r : r;
    return true;
}

} // namespace

AmountRead readAmount(std::string_view t, char sep1, char sep2, int64_t& raw)
{
    // A refusal here means only that the text is not of the simple form; raw is still untouched
    // and the scan restarts from the first character.
    if (readPlainAmount(t, sep1, sep2, raw)) return AmountRead::Ok;
    const std::size_t n = t.size();
    std::size_t i = 0;
    bool negative = false;
    if (i < n && (t[i] == '-' || t[i] == '+')) negative = t[i++] == '-';
    // Whole part: a Currency holds below 10^15 units, so 15 significant digits are enough to
    // know; past them the text is only checked.
    uint64_t whole = 0;
    int significant = 0;
    bool digit = false;
    for (; i < n; ++i) {
        const unsigned d = static_cast<unsigned>(t[i] - '0');
        if (d > 9) break;
        digit = true;
        if (significant > 0 || d != 0) {
            // Leading zeros do not count. From the seventeenth significant digit on only the
            // counter grows, so whole cannot wrap however long the text is.
            if (++significant <= 16) whole = whole * 10 + d;
        }
    }
    uint64_t frac = 0;
    int places = 0;
    int next = -1;            // the fifth decimal
    bool restNonZero = false; // any decimal after it
    if (i < n && (t[i] == sep1 || t[i] == sep2)) {
        for (++i; i < n; ++i) {
            const unsigned d = static_cast<unsigned>(t[i] - '0');
            if (d > 9) break;
            digit = true;
            if (places < 4) {
                frac = frac * 10 + d;
                ++places;
            } else if (next < 0) {
                next = int(d);
            } else if (d != 0) {
                restNonZero = true;
            }
        }
    }
    // Form is judged before size, so a long text with a stray character is Invalid and not
    // OutOfRange.
    if (i != n || !digit)
        return AmountRead::Invalid;
    if (significant > 16)
        return AmountRead::OutOfRange;
    static constexpr uint64_t kFill[] = {10000, 1000, 100, 10, 1};
    i128 r = i128(whole) * 10000 + frac * kFill[places];
    // Half to even on the digits themselves: 1,00005 has r = 10000, even, and stays; 1,00015 has r
    // = 10001 and becomes 10002; 1,000051 is above the tie because of its last digit and becomes
    // 10001.
    if (next > 5 || (next == 5 && (restNonZero || (r % 2) != 0)))
        ++r;
    if (negative) r = -r;
    // Checked after rounding and sign: rounding can push an amount over the limit, and the
    // negative side reaches one unit further than the positive.
    if (r > std::numeric_limits<int64_t>::max() || r < std::numeric_limits<int64_t>::min())
        return AmountRead::OutOfRange;
    raw = int64_t(r);
    return AmountRead::Ok;
}

// ---- exact values -------------------------------------------------------------------------

Decimal Decimal::normalised() const
{
    i128 u = units_;
    int p = places_;
    while (p > 0 && u % 10 == 0) {
        u /= 10;
        --p;
    }
    return Decimal(u, p);
}

Decimal Decimal::ofReadDouble(double value)
{
    if (!std::isfinite(value))
        throw std::invalid_argument("Valor nao numerico");
    if (std::fabs(value) >= 1e18)
        throw CurrencyOverflow("Currency overflow");
    // The shortest fixed text that reads back to the value: the decimal it was meant to hold.
    char buf[400];
    // Shortest output carries at most 17 significant digits, so 1.65 arrives as "1.65" and becomes
    // 165 with 2 places. Fixed notation spares the loop below from handling an exponent; the
    // buffer has room for the long run of zeros of the tiniest doubles.
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    std::string_view t(buf, std::size_t(res.ptr - buf));
    bool negative = !t.empty() && t.front() == '-';
    if (negative) t.remove_prefix(1);
    i128 u = 0;
    int places = 0;
    bool afterPoint = false;
    for (std::size_t k = 0; k < t.size(); ++k) {
        const char c = t[k];
        if (c == '.') { afterPoint = true; continue; }
        // Far below a ten-thousandth of a cent, the tail of a tiny value is rounded away.
        if (afterPoint && places == 24) {
            if (c >= '5') ++u;
            break;
        }
        u = u * 10 + (c - '0');
        if (afterPoint) ++places;
    }
    return Decimal(negative ? -u : u, places).normalised();
}

// Both the digits and the count of decimals are limited, and trailing zeros count until the end: a
// 39th decimal is refused even when it is 0. "5." and ".5" are accepted, a lone separator or sign
// is not.
std::optional<Decimal> Decimal::parse(std::string_view t, char separator)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) negative = t[i++] == '-';
    i128 u = 0;
    int places = 0;
    bool sep = false, digit = false;
    for (; i < t.size(); ++i) {
        const char c = t[i];
        if (c == separator && !sep) { sep = true; continue; }
        if (c < '0' || c > '9') return std::nullopt;
        if (__builtin_mul_overflow(u, i128(10), &u) || __builtin_add_overflow(u, i128(c - '0'), &u))
            return std::nullopt;
        digit = true;
        if (sep) {
            if (++places > kMaxPow) return std::nullopt;
        }
    }
    if (!digit) return std::nullopt;
    return Decimal(negative ? -u : u, places).normalised();
}

Decimal Decimal::operator*(const Decimal& o) const
{
    const Decimal a = normalised(), b = o.normalised();
    i128 u;
    // The places simply add up, as in 1.5 x 0.25: 15 x 25 = 375 with 1 + 2 places, 0.375.
    if (__builtin_mul_overflow(a.units_, b.units_, &u) || a.places_ + b.places_ > 3 * kMaxPow)
        throw CurrencyOverflow("Currency overflow");
    return Decimal(u, a.places_ + b.places_);
}

Decimal Decimal::operator+(const Decimal& o) const
{
    const Decimal a = normalised(), b = o.normalised();
    // Both operands are brought to the larger count of decimals before adding: 1.5 + 0.25 becomes
    // 150 + 25 with 2 places. Scaling can overflow even where the values themselves are modest,
    // hence the three checks.
    const int p = a.places_ > b.places_ ? a.places_ : b.places_;
    i128 x, y, s;
    if (!scaleUp(a.units_, p - a.places_, x) || !scaleUp(b.units_, p - b.places_, y)
        || __builtin_add_overflow(x, y, &s))
        throw CurrencyOverflow("Currency overflow");
    return Decimal(s, p);
}

Decimal Decimal::operator-() const { return Decimal(-units_, places_); }
Decimal Decimal::operator-(const Decimal& o) const { return *this + (-o); }

Decimal Decimal::dividedBy(const Decimal& divisor, int places, Rounding rounding) const
{
    if (places < 0 || places > 18)
        throw std::invalid_argument("Casas decimais fora do limite");
    const Decimal a = normalised(), b = divisor.normalised();
    if (b.units_ == 0)
        throw std::domain_error("Divisao por zero");
    // a / b to `places` decimals: a.units x 10^(b.places + places) / (b.units x 10^a.places).
    const int shift = b.places_ + places - a.places_;
    i128 num = a.units_, den = b.units_;
    // A negative shift scales the divisor up instead of cutting digits off the dividend, so the
    // remainder stays exact.
    if ((shift >= 0 && !scaleUp(num, shift, num)) || (shift < 0 && !scaleUp(den, -shift, den)))
        throw CurrencyOverflow("Currency overflow");
    // comparedToHalf needs a positive divisor; flipping both signs leaves the quotient unchanged
    // and lets num alone carry the sign.
    if (den < 0) {
        den = -den;
        num = -num;
    }
    const i128 mag = abs128(num);
    i128 q = mag / den;
    const int half = comparedToHalf(mag % den, den);
    // 0.125 / 1 to 2 places has num 125 and den 10: q = 12 with remainder 5, a tie.
    // HalfAwayFromZero gives 0.13, HalfEven keeps 0.12.
    if (half > 0 || (half == 0 && (rounding == Rounding::HalfAwayFromZero || q % 2 != 0))) ++q;
    return Decimal(num < 0 ? -q : q, places);
}

// Compares by exact subtraction, so 1.5 equals 1.50. The == and < built on it can therefore throw
// CurrencyOverflow when the two values cannot be brought to a common scale.
int Decimal::compare(const Decimal& o) const
{
    const Decimal d = *this - o;
    return d.sign();
}

int64_t Decimal::roundedUnits(int places) const
{
    if (places < 0 || places > 18)
        throw std::invalid_argument("Casas decimais fora do limite");
    // With no decimals to drop this is a pure scaling and nothing is rounded.
    if (places_ <= places) {
        i128 v;
        if (!scaleUp(units_, places - places_, v))
            throw CurrencyOverflow("Currency overflow");
        return toInt64(v);
    }
    return toInt64(shiftRoundAway(units_, places_ - places));
}

Currency Decimal::cents() const
{
    // Whole cents times 100 are ten-thousandths: 1.005 rounds to 101 cents and gives raw 10100.
    // centsTiesToEven gives 10000 for the same value.
    return Currency::fromRaw(toInt64(i128(roundedUnits(2)) * 100));
}

Currency Decimal::centsTiesToEven() const
{
    i128 c;
    if (places_ <= 2) {
        if (!scaleUp(units_, 2 - places_, c))
            throw CurrencyOverflow("Currency overflow");
    } else {
        c = shiftRoundEven(units_, places_ - 2);
    }
    return Currency::fromRaw(toInt64(i128(toInt64(c)) * 100));
}

Currency Decimal::toCurrency() const
{
    if (places_ <= 4) {
        i128 v;
        if (!scaleUp(units_, 4 - places_, v))
            throw CurrencyOverflow("Currency overflow");
        return Currency::fromRaw(toInt64(v));
    }
    // Rounds straight from the exact units. Going through cents or a double first would round
    // twice and could turn a near tie into a tie.
    return Currency::fromRaw(toInt64(shiftRoundEven(units_, places_ - 4)));
}

double Decimal::toDouble() const
{
    // "<units>e-<places>" read back: one correct rounding of the exact value.
    char buf[96];
    i128 mag = abs128(units_);
    char digits[48];
    int n = 0;
    // Digits come out lowest first and are reversed below; do-while makes zero yield one digit. At
    // most 39 digits arise, so both buffers suffice.
    do {
        digits[n++] = char('0' + int(mag % 10));
        mag /= 10;
    } while (mag != 0);
    int k = 0;
    if (units_ < 0) buf[k++] = '-';
    while (n > 0) buf[k++] = digits[--n];
    buf[k++] = 'e';
    buf[k++] = '-';
    auto r = std::to_chars(buf + k, buf + sizeof buf, places_);
    double v = 0;
    std::from_chars(buf, r.ptr, v);
    return v;
}

std::string Decimal::format(int places, char separator) const
{
    const int64_t v = roundedUnits(places);
    // Negating in unsigned arithmetic also covers the lowest int64_t, whose positive counterpart
    // does not fit the signed type.
    const uint64_t mag = v < 0 ? uint64_t(0) - uint64_t(v) : uint64_t(v);
    std::string digits = std::to_string(mag);
    // Pads so that at least one digit stands before the separator: 0.05 with 2 places has digits
    // "5", padded to "005" and split into "0" and "05".
    if (int(digits.size()) <= places)
        digits.insert(0, std::size_t(places + 1 - int(digits.size())), '0');
    std::string out = v < 0 ? "-" : "";
    out += digits.substr(0, digits.size() - std::size_t(places));
    if (places > 0) {
        out += separator;
        out += digits.substr(digits.size() - std::size_t(places));
    }
    return out;
}

// ---- money helpers ------------------------------------------------------------------------

Currency roundCents(Currency amount) { return Decimal::of(amount).cents(); }

Currency percentOf(Currency amount, Currency ratePercent)
{
    // 10.05 at 10% is exactly 1.005 and gives 1.01; rounding happens once, after the division by
    // 100. percentAsMoney keeps 1.0050 for the same input.
    return (Decimal::of(amount) * Decimal::of(ratePercent)).percent().cents();
}

Currency percentOf(double amount, double ratePercent)
{
    return percentOf(Currency::fromDouble(amount), Currency::fromDouble(ratePercent));
}

Currency percentOf(Currency amount, double ratePercent)
{
    return percentOf(amount, Currency::fromDouble(ratePercent));
}

Currency percentAsMoney(Currency amount, Currency ratePercent)
{
    return (Decimal::of(amount) * Decimal::of(ratePercent)).percent().toCurrency();
}

// 100.00 x 1 / 3 gives num 10^10 and den 3000000, so q = 3333 and the share is 33.33. Each share
// is rounded on its own: three of them make 99.99, so a caller that needs the exact total must
// place the difference itself.
Currency shareCents(Currency total, Currency part, Currency whole)
{
    if (whole.raw() == 0)
        throw std::domain_error("Rateio sobre total zero");
    // total x part / whole in ten-thousandths is total.raw x part.raw / whole.raw; in cents, / 100 more.
    i128 num;
    if (__builtin_mul_overflow(i128(total.raw()), i128(part.raw()), &num))
        throw CurrencyOverflow("Currency overflow");
    i128 den = i128(whole.raw()) * 100;
    if (den < 0) { den = -den; num = -num; }
    const i128 mag = abs128(num);
    i128 q = mag / den;
    if (halfOrMore(mag % den, den)) ++q;
    return Currency::fromRaw(toInt64((num < 0 ? -q : q) * 100));
}

Currency divideCents(Currency amount, int64_t parts)
{
    if (parts <= 0)
        throw std::invalid_argument("Divisao por quantidade nao positiva");
    // raw is in ten-thousandths, so the factor 100 makes the quotient come out in cents. 0.05 in 2
    // parts is 500 / 200: q = 2, remainder 100, a tie, so 0.03.
    const i128 den = i128(parts) * 100;
    const i128 mag = abs128(amount.raw());
    i128 q = mag / den;
    if (halfOrMore(mag % den, den)) ++q;
    return Currency::fromRaw(toInt64((amount.raw() < 0 ? -q : q) * 100));
}

Currency percentOverAsMoney(Currency value, Currency base) { return percentOverAsMoney(Decimal::of(value), Decimal::of(base)); }

Currency percentOverAsMoney(const Decimal& value, const Decimal& base)
{
    const Decimal excess = (value - base) * Decimal::ofInteger(100);
    // dividedBy already rounds to the four decimals money holds, so toCurrency only rescales and
    // does not round again. A value below a positive base gives a negative percentage.
    return excess.dividedBy(base, 4, Decimal::Rounding::HalfEven).toCurrency();
}

Currency productCentsOfReadDoubles(double a, double b) { return (Decimal::ofReadDouble(a) * Decimal::ofReadDouble(b)).cents(); }

bool hasAtMostDecimals(double value, int places)
{
    if (!std::isfinite(value) || places < 0 || places > 8)
        return false;
    const double scale = std::pow(10.0, places);
    const double rounded = std::round(value * scale) / scale;
    // The tolerance grows with the value, as the spacing of doubles does, and has a floor for
    // values below 1. With 4 places, 1.2345000000000002 is off by about 2e-16 against an allowance
    // near 4e-15 and passes; 1.23451 is off by 1e-5 and fails.
    return std::fabs(value - rounded) <= 16 * std::numeric_limits<double>::epsilon() * std::max(1.0, std::fabs(value));
}

Currency roundCentsOfReadDouble(double amount) { return Decimal::ofReadDouble(amount).cents(); }

} // namespace qv

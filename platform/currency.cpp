#include "currency.h"

#include "decimal.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

int64_t checked(__int128 v)
{
    if (v > std::numeric_limits<int64_t>::max() || v < std::numeric_limits<int64_t>::min())
        throw CurrencyOverflow("Currency overflow");
    return int64_t(v);
}

// Integer division rounding half to even.
__int128 divRoundEven(__int128 num, __int128 den)
{
    if (den < 0) { num = -num; den = -den; }
    __int128 q = num / den;
    __int128 r = num % den;
    if (r < 0) { r = -r; }
    __int128 twice = r * 2;
    bool negative = num < 0;
    if (twice > den || (twice == den && (q % 2 != 0)))
        q += negative ? -1 : 1;
    return q;
}

} // namespace

Currency Currency::fromLongDouble(long double value)
{
    if (!std::isfinite(value))
        throw std::invalid_argument("Currency from a non-finite value");
    long double scaled = value * kScale;
    if (scaled >= 9.2233720368547758e18L || scaled <= -9.2233720368547758e18L)
        throw CurrencyOverflow("Currency overflow");
    // rintl rounds like nearbyintl (the default mode: ties to even) without saving and restoring
    // the floating-point environment, which made it the most expensive step of reading amounts.
    return fromRaw(int64_t(std::rintl(scaled)));
}

Currency Currency::fromDouble(double value)
{
    // The product is taken in extended precision so that e.g. 1.00005 is not already
    // rounded by the multiplication itself.
    const long double scaled = static_cast<long double>(value) * kScale;
    if (!std::isfinite(scaled))
        throw std::invalid_argument("Currency from a non-finite value");
    // Near a tie of the fifth decimal the binary value lies a hair off it (16.08425 is held as
    // 16.0842500000000008...): there the decimal the double was meant to hold decides, as storing
    // its text does. Elsewhere the product rounds to the same ten-thousandth. The distance to the
    // nearest whole ten-thousandth is within half of one, and as far from a half as the fraction
    // above the whole part below is (both differences are exact in extended precision).
    const long double nearest = std::rintl(scaled);
    if (std::fabs(std::fabs(scaled - nearest) - 0.5L) <= 1e-15L * (1.0L + std::fabs(scaled)) && std::fabs(value) < 1e14)
        return qv::Decimal::ofReadDouble(value).toCurrency();
    if (scaled >= 9.2233720368547758e18L || scaled <= -9.2233720368547758e18L)
        throw CurrencyOverflow("Currency overflow");
    return fromRaw(int64_t(nearest));
}

Currency Currency::parse(const std::string& text)
{
    std::string_view t(text);
    while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
    while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
    int64_t raw = 0;
    switch (qv::readAmount(t, '.', raw)) {
    case qv::AmountRead::Ok: break;
    case qv::AmountRead::Invalid: throw std::invalid_argument("Not a decimal number: \"" + text + "\"");
    case qv::AmountRead::OutOfRange: throw CurrencyOverflow("Currency overflow");
    }
    return fromRaw(raw);
}

std::string Currency::toString() const
{
    __int128 v = raw_;
    bool negative = v < 0;
    if (negative) v = -v;
    int64_t units = int64_t(v / kScale);
    int frac = int(v % kScale);
    std::string s = std::to_string(units);
    std::string f = std::to_string(frac);
    s += '.';
    s += std::string(4 - f.size(), '0') + f;
    return negative ? "-" + s : s;
}

Currency Currency::operator-() const { return fromRaw(checked(-__int128(raw_))); }
Currency& Currency::operator+=(Currency o) { raw_ = checked(__int128(raw_) + o.raw_); return *this; }
Currency& Currency::operator-=(Currency o) { raw_ = checked(__int128(raw_) - o.raw_); return *this; }
Currency& Currency::operator*=(Currency o)
{
    raw_ = checked(divRoundEven(__int128(raw_) * o.raw_, kScale));
    return *this;
}
Currency& Currency::operator/=(Currency o)
{
    if (o.raw_ == 0) throw std::domain_error("Currency division by zero");
    raw_ = checked(divRoundEven(__int128(raw_) * kScale, o.raw_));
    return *this;
}
Currency Currency::mulInt(int64_t n) const { return fromRaw(checked(__int128(raw_) * n)); }

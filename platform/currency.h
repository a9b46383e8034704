// Fixed-point money: a signed 64-bit integer holding the value times 10,000.
#pragma once

#include <compare>
#include <cstdint>
#include <stdexcept>
#include <string>

class CurrencyOverflow : public std::overflow_error {
public:
    using std::overflow_error::overflow_error;
};

class Currency {
public:
    static constexpr int64_t kScale = 10000;

    constexpr Currency() = default;
    // Whole units (Currency(5) is 5.0000).
    constexpr Currency(int units) : raw_(int64_t(units) * kScale) {}

    // A double read from a text (a stored field, a JSON number, a typed box) held as money: value
    // x 10,000 to the nearest integer, a tie of the decimal the double was meant to hold (its
    // shortest text, 16.08425 for 16.08425) going to even, as storing that text does (16.0842).
    // Throws on NaN, infinity or a value outside the range.
    static Currency fromDouble(double value);
    static Currency fromLongDouble(long double value);
    static constexpr Currency fromRaw(int64_t raw) { Currency c; c.raw_ = raw; return c; }
    // Reads a dot-decimal text ("-12.3456"); more than four decimals round half to even.
    // Throws std::invalid_argument on anything else.
    static Currency parse(const std::string& text);

    constexpr int64_t raw() const { return raw_; }
    double toDouble() const { return double(raw_) / kScale; }
    long double toLongDouble() const { return static_cast<long double>(raw_) / kScale; }
    // Dot-decimal text with exactly four decimals, as stored ("-12.3400").
    std::string toString() const;

    Currency operator-() const;
    Currency& operator+=(Currency o);
    Currency& operator-=(Currency o);
    // Products and quotients of two amounts round half to even at four decimals.
    Currency& operator*=(Currency o);
    Currency& operator/=(Currency o);
    friend Currency operator+(Currency a, Currency b) { return a += b; }
    friend Currency operator-(Currency a, Currency b) { return a -= b; }
    friend Currency operator*(Currency a, Currency b) { return a *= b; }
    friend Currency operator/(Currency a, Currency b) { return a /= b; }
    Currency mulInt(int64_t n) const;

    friend constexpr auto operator<=>(Currency a, Currency b) = default;
    friend constexpr bool operator==(Currency a, Currency b) = default;

private:
    int64_t raw_ = 0;
};

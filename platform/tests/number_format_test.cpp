#include "number_format.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <optional>
#include <cstdlib>
#include <random>
#include <string>
#include <gtest/gtest.h>

using namespace qv;

TEST(NumberFormat, FixedAndGrouped)
{
    EXPECT_EQ(formatFixed(1234.5L, 2), "1234,50");
    EXPECT_EQ(formatFixed(-0.001L, 2), "0,00");
    EXPECT_EQ(formatFixed(0.125L, 2), "0,13");    // exact tie rounds away from zero
    EXPECT_EQ(formatFixed(-0.125L, 2), "-0,13");
    EXPECT_EQ(formatNumber(1234567.891L, 2), "1.234.567,89");
    EXPECT_EQ(formatNumber(-123.0L, 0), "-123");
    EXPECT_EQ(formatNumber(999.0L, 1), "999,0");
}

TEST(NumberFormat, GeneralForm)
{
    struct Case { double v; const char* out; } cases[] = {
        {0, "0"}, {1.5, "1,5"}, {100, "100"}, {0.1 + 0.2, "0,3"}, {-2.25, "-2,25"},
        {123456789012345.0, "123456789012345"}, {1e15, "1E+15"}, {0.00001, "0,00001"},
        {0.000001, "1E-6"}, {1.0 / 3, "0,333333333333333"},
    };
    for (auto c : cases) EXPECT_EQ(formatGeneral(c.v), c.out) << c.v;
}

TEST(NumberFormat, TypedNumbersKeepTheirGroupingAndRefuseADecimalPoint)
{
    struct Caso {
        const char* texto;
        std::optional<long double> valor;
    } casos[] = {
        {"1.234,56", 1234.56L}, {"1.234", 1234}, {"-1.234,5", -1234.5L}, {"12.345.678", 12345678},
        {"24,95", 24.95L}, {" 0,65 ", 0.65L}, {"1234", 1234}, {"+1.000,", 1000},
        {"24.95", std::nullopt}, {"0.65", std::nullopt}, {"1.5", std::nullopt}, {"1.2345", std::nullopt},
        {"1234.567", std::nullopt}, {".123", std::nullopt}, {"1..234", std::nullopt}, {"1.234.5", std::nullopt},
        {"1.234,5.6", std::nullopt}, {"1.234E3", std::nullopt}, {"-", std::nullopt}, {"", std::nullopt},
    };
    for (const auto& c : casos) {
        const auto lido = parseTypedNumber(c.texto);
        ASSERT_EQ(lido.has_value(), c.valor.has_value()) << c.texto;
        if (c.valor) {
            EXPECT_EQ(*lido, *c.valor) << c.texto;
        }
    }
}

TEST(NumberFormat, StrictParsing)
{
    EXPECT_DOUBLE_EQ(double(*parseNumber("12,5")), 12.5);
    EXPECT_DOUBLE_EQ(double(*parseNumber(" -3 ")), -3);
    EXPECT_DOUBLE_EQ(double(*parseNumber("1,5E3")), 1500);
    EXPECT_DOUBLE_EQ(double(*parseNumber("+1,5")), 1.5);
    EXPECT_DOUBLE_EQ(double(*parseNumber("1E+2")), 100);
    for (const char* bad : {"", "1.234,5", "12,5,1", "abc", "1E", "--1", ",", "+-1", "+"})
        EXPECT_FALSE(parseNumber(bad)) << bad;
    // Every value is the long double nearest to the text, the sign of a zero kept.
    for (const char* t : {"0,1", "-0,3", "1,", ",5", "-0", "123456789,0123456789", "9999999999999999999",
                          "99999999999999999999", "0,000000000000000000000000001", "0,0000000000000000000000000001",
                          "3,14159265358979323846", "1,5e-3"}) {
        std::string ponto(t);
        for (char& c : ponto)
            if (c == ',') c = '.';
        const long double esperado = std::strtold(ponto.c_str(), nullptr);
        const auto lido = parseNumber(t);
        ASSERT_TRUE(lido) << t;
        EXPECT_EQ(*lido, esperado) << t;
        EXPECT_EQ(std::signbit(*lido), std::signbit(esperado)) << t;
    }
    EXPECT_EQ(*parseInt32("-2147483648"), INT32_MIN);
    EXPECT_FALSE(parseInt32("2147483648"));
    EXPECT_FALSE(parseInt32("1,5"));
    EXPECT_FALSE(parseInt32(""));
}

TEST(NumberFormat, IgnoresTheProcessLocale)
{
    // A desktop session may run with a decimal-comma locale; the results must not change.
    const char* locales[] = {"pt_BR.UTF-8", "de_DE.UTF-8", "C.UTF-8"};
    for (const char* loc : locales) {
        if (!std::setlocale(LC_ALL, loc)) continue;
        EXPECT_EQ(formatFixed(1234.5L, 2), "1234,50") << loc;
        EXPECT_EQ(formatGeneral(0.1 + 0.2), "0,3") << loc;
        EXPECT_EQ(formatGeneral(1e20), "1E+20") << loc;
        EXPECT_DOUBLE_EQ(double(*parseNumber("12,5")), 12.5) << loc;
    }
    std::setlocale(LC_ALL, "C");
}

namespace {

// Fixed notation as printf gives it (the exact binary value rounded half to even), exact ties
// then taken away from zero and a negative zero printed without its sign: what formatFixed
// promises, written the slow way.
std::string fixedByPrintf(long double value, int decimals)
{
    char buf[512];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    std::string s(buf, r.ptr);
    const long double scaled = value * std::pow(10.0L, decimals);
    if (std::fabs(scaled - std::trunc(scaled)) == 0.5L) {
        const long double t = std::trunc(scaled) + (value < 0 ? -1 : 1);
        r = std::to_chars(buf, buf + sizeof buf, t / std::pow(10.0L, decimals), std::chars_format::fixed, decimals);
        s.assign(buf, r.ptr);
    }
    if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
    for (char& c : s)
        if (c == '.') c = ',';
    return s;
}

} // namespace

TEST(NumberFormat, FixedAgreesWithPrintfRoundingOnEveryKindOfValue)
{
    const long double fixed[] = {0.0L, -0.0L, 0.5L, -0.5L, 1.5L, 2.5L, 0.125L, -0.125L, 0.005L, 1.005L, 2.675L,
                                 12.99L, 1.65L, 7.6L, 18.0L, 3.5L, 0.1L + 0.2L, 1e-30L, -1e-30L, 4.9e-324L,
                                 123456789012345.678L, 9007199254740993.0L, 1e18L, 1e20L, 1e25L, -1e25L, 1e38L,
                                 1e300L, 1.0L / 3, 2.0L / 3, 0.45L, 0.055L, 999999.995L};
    for (long double v : fixed)
        for (int d = 0; d <= 18; ++d)
            ASSERT_EQ(formatFixed(v, d), fixedByPrintf(v, d)) << static_cast<double>(v) << " " << d;

    std::mt19937_64 gen(55);
    std::uniform_int_distribution<int> places(0, 18), exponent(-40, 70), cents(-1000000, 1000000);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (int n = 0; n < 200000; ++n) {
        const int d = places(gen);
        long double v;
        switch (n % 4) {
        case 0: v = std::ldexp(static_cast<long double>(unit(gen)), exponent(gen)); break;   // any magnitude
        case 1: v = static_cast<double>(cents(gen)) / 100; break;                             // money as doubles
        case 2: v = static_cast<long double>(cents(gen)) / 1000; break;                       // long double ties
        default: v = std::ldexp(static_cast<long double>(cents(gen)), -places(gen)); break;  // exact binary ties
        }
        ASSERT_EQ(formatFixed(v, d), fixedByPrintf(v, d)) << static_cast<double>(v) << " " << d;
    }
}

#include "number_format.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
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

#include "currency.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>

TEST(Currency, FromDoubleHoldsTheDecimalItWasMeantToHold)
{
    // Away from a tie the nearest ten-thousandth of the value; at a tie of the fifth decimal the
    // decimal the double was read from decides, ties to even as storing its text does (0.00005
    // is held slightly above the half and 0.00015 slightly below it, 16.08425 above).
    struct Case { double in; int64_t raw; } cases[] = {
        {1.0, 10000}, {2.5, 25000}, {1234.56789, 12345679}, {-1234.56789, -12345679}, {0.1 + 0.2, 3000},
        {0.00005, 0}, {0.00015, 2}, {-0.00015, -2}, {0.00025, 2}, {0.000051, 1},
        {16.08425, 160842}, {16.08435, 160844}, {-16.08425, -160842}, {1.00005, 10000}, {1.00015, 10002},
        {99999999.99995, 1000000000000}, {std::nextafter(16.08425, 0.0), 160842}, {16.084251, 160843},
    };
    for (auto c : cases) EXPECT_EQ(Currency::fromDouble(c.in).raw(), c.raw) << c.in;
    // Parsing the same text gives the same amount.
    EXPECT_EQ(Currency::fromDouble(16.08425), Currency::parse("16.08425"));
}

TEST(Currency, ParseAndPrintRoundTrip)
{
    EXPECT_EQ(Currency::parse("12.34").toString(), "12.3400");
    EXPECT_EQ(Currency::parse("-0.00005").raw(), 0);
    EXPECT_EQ(Currency::parse("0.00015").raw(), 2);
    EXPECT_EQ(Currency::parse(" -7 ").toString(), "-7.0000");
    EXPECT_EQ(Currency::fromRaw(-1).toString(), "-0.0001");
    for (const char* bad : {"", "-", "1,5", "1.2.3", "abc", "1e5", "."})
        EXPECT_THROW(Currency::parse(bad), std::invalid_argument) << bad;
}

TEST(Currency, ArithmeticIsExactAndRoundsProducts)
{
    Currency a = Currency::parse("10.0001"), b = Currency::parse("3");
    EXPECT_EQ((a + b).toString(), "13.0001");
    EXPECT_EQ((a - b).toString(), "7.0001");
    EXPECT_EQ((a * b).toString(), "30.0003");
    EXPECT_EQ((Currency(10) / Currency(3)).toString(), "3.3333");
    EXPECT_EQ((Currency::parse("0.0001") * Currency::parse("0.5")).raw(), 0);   // tie to even
    EXPECT_EQ((Currency::parse("0.0003") * Currency::parse("0.5")).raw(), 2);
    EXPECT_THROW(Currency(1) / Currency(), std::domain_error);
}

TEST(Currency, OverflowThrowsInsteadOfWrapping)
{
    Currency max = Currency::fromRaw(std::numeric_limits<int64_t>::max());
    EXPECT_THROW(max + Currency::fromRaw(1), CurrencyOverflow);
    EXPECT_THROW(-max - Currency(1), CurrencyOverflow);
    EXPECT_THROW(max * Currency(2), CurrencyOverflow);
    EXPECT_THROW(Currency::fromDouble(1e16), CurrencyOverflow);
    EXPECT_THROW(Currency::fromDouble(std::numeric_limits<double>::quiet_NaN()), std::invalid_argument);
}

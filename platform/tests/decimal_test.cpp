#include "decimal.h"

#include <charconv>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>

using qv::Decimal;

namespace {

Currency money(const char* text) { return Currency::parse(text); }

} // namespace

// Products of an amount by a rate and their rounding to cents, half away from zero on the
// exact product: amounts and rates given as money, and the same given as doubles (1.65 is held
// just below itself in binary and must still count as 1.65).
TEST(DecimalExato, ProductsOfAmountAndRateRoundHalfAwayFromZero)
{
    struct Case {
        const char* amount;
        const char* rate;
        const char* expected;
    } cases[] = {
        // the audited products
        {"10.00", "1.65", "0.1700"},
        {"150.00", "1.65", "2.4800"},
        {"106.25", "7.6", "8.0800"},
        {"303.08", "1.65", "5.0000"},
        // half-cent ties both ways, and just below a tie
        {"1.00", "0.5", "0.0100"},
        {"3.00", "0.5", "0.0200"},     // 0.015 up, not to even
        {"2.50", "0.1", "0.0000"},     // 0.0025
        {"4.99", "0.1", "0.0000"},     // 0.00499
        {"-1.00", "0.5", "-0.0100"},
        {"-150.00", "1.65", "-2.4800"},
        {"-106.25", "7.6", "-8.0800"},
        // rates with four places
        {"1000.00", "0.6525", "6.5300"},  // 6.525
        {"200.00", "1.2345", "2.4700"},   // 2.469
        {"100.00", "1.2345", "1.2300"},   // 1.2345
        {"1000.00", "0.0005", "0.0100"},  // 0.005
        {"333.33", "18.1234", "60.4100"}, // 60.410729...
        {"0.00", "7.6", "0.0000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qv::percentOf(money(c.amount), money(c.rate)).toString(), c.expected)
            << c.amount << " x " << c.rate << "%";
        EXPECT_EQ(qv::percentOf(std::stod(c.amount), std::stod(c.rate)).toString(), c.expected)
            << c.amount << " x " << c.rate << "% as doubles";
    }
}

// A 990-item document whose every COFINS is an exact half cent: rounding each item in binary
// floating point loses 0.01 wherever the product lands just below the half.
TEST(DecimalExato, SumOfManyTiedItemsLosesNoCent)
{
    Currency total;
    for (int i = 0; i < 990; ++i)
        total += qv::percentOf(106.25, 7.6);
    EXPECT_EQ(total.toString(), "7999.2000"); // 990 x 8.08
}

TEST(DecimalExato, RoundingToCentsAndTheMoneyRangeEnds)
{
    struct Case {
        int64_t raw;
        int64_t cents;
    } cases[] = {
        {50, 100},        {-50, -100},   {49, 0},     {-49, 0},     {150, 200},  {250, 300},
        {26750, 26800},   {-26750, -26800},
        {std::numeric_limits<int64_t>::max(), 9223372036854775800},  // 922337203685477.5807
        {std::numeric_limits<int64_t>::min(), -9223372036854775800}, // -922337203685477.5808
    };
    for (const Case& c : cases)
        EXPECT_EQ(qv::roundCents(Currency::fromRaw(c.raw)).raw(), c.cents) << c.raw;
    // Doubles taken as the decimal they were meant to hold: 2.675 and 1.005 are stored below the tie.
    EXPECT_EQ(qv::roundCentsOfReadDouble(2.675).toString(), "2.6800");
    EXPECT_EQ(qv::roundCentsOfReadDouble(1.005).toString(), "1.0100");
    EXPECT_EQ(qv::roundCentsOfReadDouble(-1.005).toString(), "-1.0100");
    EXPECT_EQ(qv::roundCentsOfReadDouble(0.1 + 0.2).toString(), "0.3000");
    // An amount left just below 10 by earlier binary sums is still 10 for its tax.
    EXPECT_EQ(qv::percentOf(std::nextafter(10.0, 0.0), 1.65).toString(), "0.1700");
    // A product past the range is refused, never wrapped.
    EXPECT_THROW(qv::percentOf(Currency::fromRaw(std::numeric_limits<int64_t>::max()), Currency(200)),
                 CurrencyOverflow);
    EXPECT_THROW(qv::roundCentsOfReadDouble(std::numeric_limits<double>::quiet_NaN()), std::invalid_argument);
    // Shares of a total to the cent.
    EXPECT_EQ(qv::divideCents(money("100.00"), 3).toString(), "33.3300");
    EXPECT_EQ(qv::divideCents(money("0.05"), 2).toString(), "0.0300");   // 0.025
    EXPECT_EQ(qv::divideCents(money("-0.05"), 2).toString(), "-0.0300");
    EXPECT_THROW(qv::divideCents(money("1"), 0), std::invalid_argument);
    // Apportioned shares: 100.00 x 1 / 3 and a tie of 0.025.
    EXPECT_EQ(qv::shareCents(money("100.00"), money("1"), money("3")).toString(), "33.3300");
    EXPECT_EQ(qv::shareCents(money("0.05"), money("1"), money("2")).toString(), "0.0300");
    EXPECT_EQ(qv::shareCents(money("-0.05"), money("1"), money("2")).toString(), "-0.0300");
    EXPECT_EQ(qv::percentAsMoney(money("10.00"), money("1.65")).toString(), "0.1650");
    EXPECT_EQ(qv::percentAsMoney(money("0.01"), money("0.5")).toString(), "0.0000");  // 0.00005: ties to even
    // Exact ties to the even cent where a layout asks for it: 0.125, 0.375 and 1.015 (held below the tie).
    EXPECT_EQ(Decimal::parse("0.125")->centsTiesToEven().toString(), "0.1200");
    EXPECT_EQ(Decimal::parse("0.375")->centsTiesToEven().toString(), "0.3800");
    EXPECT_EQ(Decimal::ofReadDouble(1.015).centsTiesToEven().toString(), "1.0200");
    EXPECT_EQ(Decimal::parse("-0.125")->centsTiesToEven().toString(), "-0.1200");
    EXPECT_EQ(Decimal::parse("0.1251")->centsTiesToEven().toString(), "0.1300");
    // Quantity by unit price, each with more than four places.
    EXPECT_EQ(qv::productCentsOfReadDoubles(3.0, 0.335).toString(), "1.0100");     // 1.005
    EXPECT_EQ(qv::productCentsOfReadDoubles(1.5, 10.123456).toString(), "15.1900"); // 15.185184
}

TEST(Decimal, AtMostSoManyDecimals)
{
    struct Case {
        double value;
        int places;
        bool fits;
    };
    const Case cases[] = {
        {1.2346, 4, true}, {1.23456, 4, false}, {0.0001, 4, true}, {0.00001, 4, false}, {3, 0, true}, {3.5, 0, false},
        {-1.23456, 4, false}, {1.235, 3, true},
        // the binary remainder of a computed value is no further decimal
        {3 * 0.4115, 4, true}, {0.1 + 0.2, 1, true},
        // a further decimal of a large value still is one
        {99999.99995, 4, false}, {999999999.9999, 4, true}, {999999999.99995, 4, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qv::hasAtMostDecimals(c.value, c.places), c.fits) << c.value << " " << c.places;
    EXPECT_FALSE(qv::hasAtMostDecimals(std::nan(""), 4));
    EXPECT_FALSE(qv::hasAtMostDecimals(std::numeric_limits<double>::infinity(), 4));
}

// Money rounded to fewer decimals, half away from zero: the constant-divisor form the file
// writers use and the general one give the same units, at ties, on both signs and at the ends of
// the money range; and the general rounding gives the same on either side of the 64-bit magnitude
// (2^64 - 1 and 2^64 units) and of a divisor of 10^19.
TEST(DecimalExato, MoneyRoundedToFewerDecimalsHalfAwayFromZero)
{
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max(), kMin = std::numeric_limits<int64_t>::min();
    struct Case {
        int64_t raw;
        int64_t units[5];  // rounded to 0, 1, 2, 3 and 4 decimals
    } cases[] = {
        {0, {0, 0, 0, 0, 0}},
        {5000, {1, 5, 50, 500, 5000}},               // 0.5
        {-5000, {-1, -5, -50, -500, -5000}},
        {4999, {0, 5, 50, 500, 4999}},               // 0.4999
        {-4999, {0, -5, -50, -500, -4999}},
        {15, {0, 0, 0, 2, 15}},                      // 0.0015
        {-15, {0, 0, 0, -2, -15}},
        {26750, {3, 27, 268, 2675, 26750}},          // 2.675
        {-26749, {-3, -27, -267, -2675, -26749}},
        {kMax, {922337203685478, 9223372036854776, 92233720368547758, 922337203685477581, kMax}},
        {kMin, {-922337203685478, -9223372036854776, -92233720368547758, -922337203685477581, kMin}},
    };
    for (const Case& c : cases) {
        const int64_t got[5] = {qv::roundedMoneyUnits<0>(c.raw), qv::roundedMoneyUnits<1>(c.raw),
                                qv::roundedMoneyUnits<2>(c.raw), qv::roundedMoneyUnits<3>(c.raw),
                                qv::roundedMoneyUnits<4>(c.raw)};
        for (int casas = 0; casas <= 4; ++casas) {
            EXPECT_EQ(got[casas], c.units[casas]) << c.raw << " to " << casas;
            EXPECT_EQ(Decimal::of(Currency::fromRaw(c.raw)).roundedUnits(casas), c.units[casas]) << c.raw << " to " << casas;
        }
    }
    struct Largo {
        const char* texto;
        int casas;
        int64_t units;
    } largos[] = {
        {"1844674407370955161.5", 0, 1844674407370955162},   // 2^64 - 1 units: a tie, away from zero
        {"-1844674407370955161.5", 0, -1844674407370955162},
        {"1844674407370955161.6", 0, 1844674407370955162},   // 2^64 units
        {"1844674407370955161.4", 0, 1844674407370955161},
        {"0.5000000000000000001", 0, 1},                      // a divisor of 10^19
        {"0.4999999999999999999", 0, 0},
        {"-0.5000000000000000000001", 0, -1},                 // past it
        {"0.49999999999999999999", 0, 0},
        {"12.344999999999999999", 2, 1234},
        {"-12.345000000000000001", 2, -1235},
    };
    for (const Largo& l : largos)
        EXPECT_EQ(Decimal::parse(l.texto)->roundedUnits(l.casas), l.units) << l.texto;
    // Ties to even (held as money) on both sides of the 64-bit magnitude: 2^64 - 1 and 2^64 + 9
    // hundred-thousandths, each a tie of the fifth decimal.
    EXPECT_EQ(Decimal::parse("184467440737095.51615")->toCurrency().raw(), 1844674407370955162);
    EXPECT_EQ(Decimal::parse("184467440737095.51625")->toCurrency().raw(), 1844674407370955162);
    EXPECT_EQ(Decimal::parse("-184467440737095.51615")->toCurrency().raw(), -1844674407370955162);
    EXPECT_EQ(Decimal::parse("0.00005")->toCurrency().raw(), 0);
    EXPECT_EQ(Decimal::parse("0.00015")->toCurrency().raw(), 2);
    EXPECT_EQ(Decimal::parse("-0.00025")->toCurrency().raw(), -2);
}

// Formulas computed on exact amounts round their true value; a double that was read from a text
// rounds the decimal it was read from; a rate read from a text is held at four decimals by the
// storing rule before it multiplies (worked by hand).
TEST(DecimalExato, FormulasRoundTheirExactValue)
{
    struct Caso {
        const char* caso;
        Currency calculado;
        const char* esperado;
    };
    const Caso casos[] = {
        {"soma de três parcelas com meio centavo", (Decimal::of(money("3374.54")) + Decimal::of(money("8386.205")) + Decimal::of(money("715.89"))).cents(), "12476.6400"},
        {"preço × custo novo ÷ custo atual", qv::shareCents(money("241.05"), money("405.90"), money("811.80")), "120.5300"},  // 120.525
        {"preço × custo novo ÷ custo atual, outro meio centavo", qv::shareCents(money("3271.53"), money("1"), money("2")), "1635.7700"},  // 1635.765
        {"negativo, meio centavo para longe do zero", (Decimal::of(money("-0.005"))).cents(), "-0.0100"},
        {"double lido de um texto", qv::roundCentsOfReadDouble(8386.205), "8386.2100"},
        {"produto de doubles lidos", qv::productCentsOfReadDoubles(2.0, 1635.7625), "3271.5300"},  // 3271.525
        {"taxa com empate na quinta casa, como gravada", qv::percentOf(10000.0, 16.08425), "1608.4200"},  // 16.0842 %
        {"taxa sem empate", qv::percentOf(10000.0, 16.08435), "1608.4400"},  // 16.0844 %
        {"dinheiro × taxa lida", qv::percentOf(money("10000"), 16.08425), "1608.4200"},
    };
    for (const Caso& c : casos) EXPECT_EQ(c.calculado.toString(), c.esperado) << c.caso;
}

// Quotients round on the exact remainder: a true tie goes away from zero or to the even digit as
// asked, a quotient just off a tie goes to its nearer side, and a percentage over a base is held
// as money (worked by hand).
TEST(DecimalExato, QuotientsRoundOnTheExactRemainder)
{
    using R = Decimal::Rounding;
    struct Caso {
        const char* caso;
        const char* dividendo;
        const char* divisor;
        int casas;
        R arredondamento;
        const char* esperado;
    };
    const Caso casos[] = {
        {"empate, para longe do zero", "1", "8", 2, R::HalfAwayFromZero, "0.13"},     // 0.125
        {"empate, para o par", "1", "8", 2, R::HalfEven, "0.12"},
        {"empate negativo, para longe do zero", "-1", "8", 2, R::HalfAwayFromZero, "-0.13"},
        {"empate negativo, para o par", "-3", "8", 2, R::HalfEven, "-0.38"},          // -0.375
        {"divisor negativo", "1", "-8", 2, R::HalfAwayFromZero, "-0.13"},
        {"dízima", "2", "3", 5, R::HalfAwayFromZero, "0.66667"},
        {"quase empate fica abaixo", "1249999", "10000000", 2, R::HalfAwayFromZero, "0.12"},
        {"divisor com casas", "49.9", "0.25", 0, R::HalfAwayFromZero, "200"},           // 199.6
        {"mais casas no dividendo", "0.0005", "1", 3, R::HalfEven, "0.000"},
        // At the top of the exact range the divisor is near 10^38 and twice the remainder would
        // pass 2^127: 1.49999999999999999999999999999999999999 / 1.5 = 0.99999999999999999999999999999999999999333...
        // rounds up to 1 either way; (1.5 - 10^-38) / 1.5 is above half of 1.
        {"divisor perto de 10^38, longe do zero", "1.49999999999999999999999999999999999999", "1.5", 0,
         R::HalfAwayFromZero, "1"},
        {"divisor perto de 10^38, para o par", "1.49999999999999999999999999999999999999", "1.5", 0, R::HalfEven, "1"},
        {"divisor perto de 10^38, negativo", "-1.49999999999999999999999999999999999999", "1.5", 0,
         R::HalfAwayFromZero, "-1"},
        // 0.75 - 10^-38 over 1.5 is just below one half: 0.
        {"divisor perto de 10^38, abaixo da metade", "0.74999999999999999999999999999999999999", "1.5", 0,
         R::HalfAwayFromZero, "0"},
    };
    for (const Caso& c : casos) {
        const Decimal q = Decimal::parse(c.dividendo)->dividedBy(*Decimal::parse(c.divisor), c.casas, c.arredondamento);
        EXPECT_EQ(q.format(c.casas), c.esperado) << c.caso;
    }
    EXPECT_THROW(Decimal::ofInteger(1).dividedBy(Decimal(), 2), std::domain_error);

    struct Margem {
        const char* valor;
        const char* base;
        const char* esperado;
    };
    const Margem margens[] = {
        {"49.90", "20.13", "147.8887"},   // 2977 / 20.13 = 147.888723...
        {"49.90", "20.125", "147.9503"},  // 147.950310...
        {"10", "8", "25.0000"},
        {"27.90", "18.50", "50.8108"},
        {"6", "8", "-25.0000"},
        {"1", "16", "-93.7500"},
        {"10", "3", "233.3333"},
    };
    for (const Margem& m : margens)
        EXPECT_EQ(qv::percentOverAsMoney(money(m.valor), money(m.base)).toString(), m.esperado) << m.valor << " / " << m.base;
    // a fifth-decimal tie is held by the storing rule, ties to even: 0.0001 over 200 is 0.00005 %
    EXPECT_EQ(qv::percentOverAsMoney(money("200.0001"), money("200")).toString(), "0.0000");
    EXPECT_EQ(qv::percentOverAsMoney(money("200.0003"), money("200")).toString(), "0.0002");
    EXPECT_THROW(qv::percentOverAsMoney(money("1"), Currency()), std::domain_error);
}

// Rounding a value of 38 decimals to none divides by 10^38: the remainder is compared with what
// is left to the divisor, never doubled (twice 10^38 - 1 passes the top of the 128-bit range).
TEST(DecimalExato, RoundingAtTheTopOfTheExactRange)
{
    struct Caso {
        const char* valor;
        int64_t esperado;  // rounded to no decimals, half away from zero
    };
    const Caso casos[] = {
        {"0.99999999999999999999999999999999999999", 1},    // 1 - 10^-38: above half
        {"-0.99999999999999999999999999999999999999", -1},
        {"0.50000000000000000000000000000000000000", 1},    // a true tie goes away from zero
        {"0.49999999999999999999999999999999999999", 0},    // just below half
        {"1.49999999999999999999999999999999999999", 1},
    };
    for (const Caso& c : casos) {
        const Decimal d = *Decimal::parse(c.valor);
        EXPECT_EQ(d.roundedUnits(0), c.esperado) << c.valor;
        EXPECT_EQ(d.format(0), std::to_string(c.esperado)) << c.valor;
    }
    // Ties to even on a 40-decimal product: 0.09999999999999999999 squared is
    // 0.0099999999999999999980000000000000000001, held to the cent 0.01 (the third decimal is 9).
    const Decimal a = *Decimal::parse("0.09999999999999999999");
    EXPECT_EQ((a * a).centsTiesToEven(), money("0.01"));
    EXPECT_EQ((-(a * a)).centsTiesToEven(), money("-0.01"));
}

TEST(DecimalExato, ReadingAmountsExactly)
{
    struct Case {
        const char* text;
        qv::AmountRead status;
        int64_t raw;
    } cases[] = {
        {"0", qv::AmountRead::Ok, 0},
        {"1234,56", qv::AmountRead::Ok, 12345600},
        {"-0,0001", qv::AmountRead::Ok, -1},
        {"+7", qv::AmountRead::Ok, 70000},
        {",5", qv::AmountRead::Ok, 5000},
        {"5,", qv::AmountRead::Ok, 50000},
        {"0,00005", qv::AmountRead::Ok, 0},  // beyond four places: ties to even
        {"0,00015", qv::AmountRead::Ok, 2},
        {"0,000050001", qv::AmountRead::Ok, 1},
        {"-0,00015", qv::AmountRead::Ok, -2},
        {"000000000000000000001,5", qv::AmountRead::Ok, 15000},
        {"922337203685477,5807", qv::AmountRead::Ok, std::numeric_limits<int64_t>::max()},
        {"-922337203685477,5808", qv::AmountRead::Ok, std::numeric_limits<int64_t>::min()},
        {"922337203685477,5808", qv::AmountRead::OutOfRange, 0},
        {"99999999999999999999", qv::AmountRead::OutOfRange, 0},
        {"", qv::AmountRead::Invalid, 0},
        {"-", qv::AmountRead::Invalid, 0},
        {",", qv::AmountRead::Invalid, 0},
        {"1,2,3", qv::AmountRead::Invalid, 0},
        {"1.5", qv::AmountRead::Invalid, 0},
        {" 1", qv::AmountRead::Invalid, 0},
        {"1e5", qv::AmountRead::Invalid, 0},
        {"99999999999999999999x", qv::AmountRead::Invalid, 0},
        // Either side of the short reading's limits (14 whole digits, four decimals).
        {"99999999999999,9999", qv::AmountRead::Ok, 999999999999999999},
        {"-12345678901234", qv::AmountRead::Ok, -123456789012340000},
        {"123456789012345,6789", qv::AmountRead::Ok, 1234567890123456789},
        {"1,23456", qv::AmountRead::Ok, 12346},
        {"-1,23455", qv::AmountRead::Ok, -12346},
        {"1,2x", qv::AmountRead::Invalid, 0},
        {"12 ", qv::AmountRead::Invalid, 0},
        {"+,", qv::AmountRead::Invalid, 0},
    };
    for (const Case& c : cases) {
        int64_t raw = 0;
        EXPECT_EQ(qv::readAmount(c.text, ',', raw), c.status) << c.text;
        if (c.status == qv::AmountRead::Ok) {
            EXPECT_EQ(raw, c.raw) << c.text;
        }
    }
    int64_t raw = 0;
    EXPECT_EQ(qv::readAmount("12.5", '.', ',', raw), qv::AmountRead::Ok);
    EXPECT_EQ(raw, 125000);
    EXPECT_EQ(qv::readAmount("12,5", '.', ',', raw), qv::AmountRead::Ok);
    EXPECT_EQ(raw, 125000);
}

// Short decimals read to the nearest double, as a correctly rounded text reading gives.
TEST(DecimalExato, ShortDecimalsReadToTheNearestDouble)
{
    for (const char* text : {"1.65", "0.1", "106.25", "123456789.012345", "0.000000000000001", "7", "5."}) {
        qv::ShortDecimal d;
        ASSERT_TRUE(qv::readShortDecimal(text, '.', d)) << text;
        const std::string_view t(text);
        double expected = 0;
        std::from_chars(t.data(), t.data() + t.size(), expected);
        EXPECT_EQ(qv::shortDecimalToDouble(d), expected) << text;
        EXPECT_EQ(static_cast<double>(qv::shortDecimalToLongDouble(d)), expected) << text;
    }
    qv::ShortDecimal d;
    for (const char* bad : {"", ".", "-1", "1.2.3", " 1", "12345678901234567890", "1e5"})
        EXPECT_FALSE(qv::readShortDecimal(bad, '.', d)) << bad;
}

TEST(DecimalExato, FormattingAndParsingAreExact)
{
    struct Case {
        const char* text;
        int places;
        const char* expected;
    } cases[] = {
        {"1234.565", 2, "1234,57"}, {"-1234.565", 2, "-1234,57"}, {"-0.004", 2, "0,00"},
        {"-0.005", 2, "-0,01"},     {"0.5", 0, "1"},              {"-2.5", 0, "-3"},
        {"0.0001", 4, "0,0001"},    {"12", 3, "12,000"},          {"0.123456789012345678", 18, "0,123456789012345678"},
    };
    for (const Case& c : cases) {
        auto d = Decimal::parse(c.text);
        ASSERT_TRUE(d) << c.text;
        EXPECT_EQ(d->format(c.places, ','), c.expected) << c.text;
    }
    EXPECT_EQ(Decimal::parse("1,65", ',')->toDouble(), 1.65);
    EXPECT_EQ(*Decimal::parse("1.650") * *Decimal::parse("2"), *Decimal::parse("3.3"));
    EXPECT_EQ(Decimal::parse("0.00005")->toCurrency().raw(), 0); // the storing rule: ties to even
    EXPECT_EQ(Decimal::parse("0.00015")->toCurrency().raw(), 2);
    for (const char* bad : {"", "-", "1,5", "1.2.3", "abc", "1e5", "123456789012345678901234567890123456789012"})
        EXPECT_FALSE(Decimal::parse(bad)) << bad;
}

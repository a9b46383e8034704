/*
 * Checks the cash-session rules as plain functions and a totals record: how cash numbers are
 * normalized and compared, how movements add up, and how a typed opening amount is read. The
 * totals tests feed movements through Somar and then call Fechar, which works out the balance they
 * compare.
 */
#include "uCaixa.h"

#include <gtest/gtest.h>

using namespace caixa;

TEST(Caixa, CashNumberRules)
{
    // "XXX" in any case stands for no number: it normalizes to an empty text, and the route form
    // turns empty back into "XXX".
    struct { const char* numero; const char* normal; const char* rota; } casos[] = {
        {"", "", "XXX"}, {"xxx", "", "XXX"}, {" XxX ", "", "XXX"}, {" 001 ", "001", "001"}, {"a1", "a1", "a1"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(NormalizarNumeroCaixa(c.numero), c.normal) << c.numero;
        EXPECT_EQ(NumeroCaixaRota(c.numero), c.rota) << c.numero;
    }
    EXPECT_TRUE(MesmoNumeroCaixa("", "xxx"));
    EXPECT_TRUE(MesmoNumeroCaixa("a1", " A1"));
    // Numbers are compared as text, so leading zeros count.
    EXPECT_FALSE(MesmoNumeroCaixa("001", "1"));
}

TEST(Caixa, TotalsOfASession)
{
    TTotaisCaixa t;
    const Currency dez = Currency::parse("10.00");
    t.Somar("C", Currency::parse("100.00"), dez, Currency());
    t.Somar("D", Currency::parse("30.00"), dez, Currency());
    // An unknown type adds to neither Recebido nor Pago, yet its third amount still counts as
    // supply: 3 x 10.00 = 30.00.
    t.Somar("X", Currency::parse("5.00"), dez, Currency());
    for (const char* tipo : {"DC", "TC"}) t.Somar(tipo, Currency::parse("0.10"), Currency(), Currency());
    for (const char* tipo : {"DD", "TD"}) t.Somar(tipo, Currency::parse("0.05"), Currency(), Currency::parse("1.00"));
    t.Fechar();
    EXPECT_EQ(t.Recebido, Currency::parse("100.20"));
    EXPECT_EQ(t.Pago, Currency::parse("30.10"));
    EXPECT_EQ(t.Suprimento, Currency::parse("30.00"));
    EXPECT_EQ(t.Sangria, Currency::parse("2.00"));
    // 100.20 received - 30.10 paid + 30.00 supplies - 2.00 withdrawals = 98.10.
    EXPECT_EQ(t.Total, Currency::parse("98.10"));
}

TEST(Caixa, TheOpeningAmountIsCashInTheDrawer)
{
    // 100,00 of change at the opening, one cash sale of 27,50: 127,50 expected in the drawer;
    // a withdrawal of 20,00 and a payment of 7,50 leave 100,00.
    TTotaisCaixa t;
    t.Abertura = Currency::parse("100.00");
    t.Somar("C", Currency::parse("27.50"), Currency(), Currency());
    t.Fechar();
    EXPECT_EQ(t.Total, Currency::parse("127.50"));
    t.Somar("D", Currency::parse("7.50"), Currency(), Currency::parse("20.00"));
    // A second closing recomputes the balance from the running sums instead of adding to the
    // earlier 127.50.
    t.Fechar();
    EXPECT_EQ(t.Total, Currency::parse("100.00"));
}

TEST(Caixa, OpeningAmountAsTyped)
{
    // The comma marks decimals and dots must separate full groups of three digits, so "1.5" is
    // refused rather than read as 1,5 or 15. Blank text means zero.
    struct { const char* texto; std::optional<const char*> valor; } casos[] = {
        {"", "0.00"},          {" 100 ", "100.00"},   {"27,50", "27.50"},     {"1.500,00", "1500.00"},
        {"12.345.678,9", "12345678.90"},              {"0,00", "0.00"},       {"1.5", std::nullopt},
        {"1.50,00", std::nullopt}, {".500,00", std::nullopt}, {"-1,00", std::nullopt}, {"abc", std::nullopt},
        {"10,0,0", std::nullopt},  {"1e30", std::nullopt},
    };
    for (const auto& c : casos) {
        const auto lido = LerValorAbertura(c.texto);
        if (c.valor) {
            // ASSERT leaves the test here, before an empty optional could be dereferenced below.
            ASSERT_TRUE(lido) << c.texto;
            EXPECT_EQ(*lido, Currency::parse(*c.valor)) << c.texto;
        } else {
            EXPECT_FALSE(lido) << c.texto;
        }
    }
}

#include "uCaixa.h"

#include <gtest/gtest.h>

using namespace caixa;

TEST(Caixa, CashNumberRules)
{
    struct { const char* numero; const char* normal; const char* rota; } casos[] = {
        {"", "", "XXX"}, {"xxx", "", "XXX"}, {" XxX ", "", "XXX"}, {" 001 ", "001", "001"}, {"a1", "a1", "a1"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(NormalizarNumeroCaixa(c.numero), c.normal) << c.numero;
        EXPECT_EQ(NumeroCaixaRota(c.numero), c.rota) << c.numero;
    }
    EXPECT_TRUE(MesmoNumeroCaixa("", "xxx"));
    EXPECT_TRUE(MesmoNumeroCaixa("a1", " A1"));
    EXPECT_FALSE(MesmoNumeroCaixa("001", "1"));
}

TEST(Caixa, TotalsOfASession)
{
    TTotaisCaixa t;
    const Currency dez = Currency::parse("10.00");
    t.Somar("C", Currency::parse("100.00"), dez, Currency());
    t.Somar("D", Currency::parse("30.00"), dez, Currency());
    t.Somar("X", Currency::parse("5.00"), dez, Currency());
    for (const char* tipo : {"DC", "TC"}) t.Somar(tipo, Currency::parse("0.10"), Currency(), Currency());
    for (const char* tipo : {"DD", "TD"}) t.Somar(tipo, Currency::parse("0.05"), Currency(), Currency::parse("1.00"));
    t.Fechar();
    EXPECT_EQ(t.Recebido, Currency::parse("100.20"));
    EXPECT_EQ(t.Pago, Currency::parse("30.10"));
    EXPECT_EQ(t.Suprimento, Currency::parse("30.00"));
    EXPECT_EQ(t.Sangria, Currency::parse("2.00"));
    EXPECT_EQ(t.Total, Currency::parse("98.10"));
}

/*
 * Checks the card-closing filter text, the running totals of ticked installments and the message
 * shown after execution, against literal expected values.
 */
#include "uFechamentoCartao.h"

#include <gtest/gtest.h>

using namespace fechamento_cartao;

TEST(FechamentoCartao, SearchFilterAndTotals)
{
    const TDateTime ini = *qv::tryEncodeDate(2026, 3, 1), fim = *qv::tryEncodeDate(2026, 3, 31);
    EXPECT_EQ(Filtro("12", "Nenhum", ini, fim), "id=12");
    EXPECT_EQ(Filtro("12", "Emissão", ini, fim), "id=12&emissaoi=2026-03-01&emissaof=2026-03-31");
    EXPECT_EQ(Filtro("12", "Vencimento", ini, fim), "id=12&vencimentoi=2026-03-01&vencimentof=2026-03-31");
    // The substitution and lower-casing reach the group id too, not just the fixed parts of the
    // filter.
    EXPECT_EQ(Filtro("A/B", "Nenhum", ini, fim), "id=a!@b");

    TTotais t;
    t.Marcar(true, Currency::parse("100.00"), Currency::parse("2.50"));
    t.Marcar(true, Currency::parse("100.00"), Currency::parse("2.50"));
    EXPECT_EQ(t.Valor, Currency::parse("200.00"));
    EXPECT_EQ(t.Taxa, Currency::parse("5.00"));
    EXPECT_EQ(t.Receber(), Currency::parse("195.00"));
    // Unticking takes back what ticking added: 200.00 falls to 100.00 and the fee from 5.00 to
    // 2.50, which leaves 97.50 to receive.
    t.Marcar(false, Currency::parse("100.00"), Currency::parse("2.50"));
    EXPECT_EQ(t.Receber(), Currency::parse("97.50"));

    EXPECT_EQ(MensagemExecucao(3, 0), "Aviso#Registros executados com sucesso");   // a success is news, not a warning
    // The arguments are executed, then failed; the total in the text is their sum, 2 + 1 = 3.
    EXPECT_EQ(MensagemExecucao(2, 1), "Alerta#1 de 3 registros não foram executados. Os demais foram executados com sucesso.");
    EXPECT_EQ(MensagemExecucao(0, 2), "Alerta#Nenhum dos 2 registros foi executado.");
}

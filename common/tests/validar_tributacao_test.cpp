/*
 * Pins the exact text that ValidarTributacaoProduto returns for tax rules and items. The IPI,
 * PIS/COFINS and revenue-nature tests start from a rule that regraValida fills so that it draws no
 * message, then spoil a few fields. Comparing the whole string also proves that no other check
 * spoke. The two arguments are independent: a null rule leaves only the ICMS checks of the item,
 * and a null item leaves only the checks of the rule.
 */
#include <gtest/gtest.h>

#include "classTributacao.h"
#include "classTributacao_Item.h"
#include "uFuncoesAdicionais.h"

namespace {

Currency taxa(double v) { return Currency::fromDouble(v); }

// A row and a rule with no problem at all.
// Record classes are not copied: the rule is filled in place (every field the check reads).
void regraValida(TClassTributacao& t)
{
    // Code 99 passes with this zero rate and also with a rate of 7 (see the Ipi cases), so IPI
    // stays silent in the PIS/COFINS tests.
    t.Cst_Ipi = "99";
    t.Ipi = Currency();
    // Cleared because output code 01 with a revenue nature draws a message. It also lets a test
    // call this function again on the same object to undo its previous case.
    t.Natureza_Receita_Pis_Cofins.clear();
    // 01 on the output side and 50 on the input side both demand a rate, so the codes and the
    // rates below must be changed together.
    t.Cst_Pis_Sai = t.Cst_Cofins_Sai = "01";
    t.Pis_Sai = taxa(1.65);
    t.Cofins_Sai = taxa(7.6);
    t.Cst_Pis_Ent = t.Cst_Cofins_Ent = "50";
    t.Pis_Ent = taxa(1.65);
    t.Cofins_Ent = taxa(7.6);
}

std::string validar(const TClassTributacao* t, const TClassTributacao_Item* i)
{
    return TFuncoesAdicionais::ValidarTributacaoProduto(t, i);
}

} // namespace

TEST(ValidarTributacao, RegraCompletaNaoTemProblemas)
{
    TClassTributacao t;
    regraValida(t);
    TClassTributacao_Item i;
    i.Cst_Icms = "000";
    i.Icms = taxa(18);
    EXPECT_EQ(validar(&t, &i), "");
    // With both pointers null there is nothing to check, and the result is the empty text.
    EXPECT_EQ(validar(nullptr, nullptr), "");
}

TEST(ValidarTributacao, Icms)
{
    // A row with an empty expected text proves that the combination is accepted. Where two checks
    // fail, the messages follow each other in a fixed order, as in the 060 row with MVA 10 and FCP
    // ST 1: ST and MVA first, FCP ST second.
    struct { const char* cst; double icms, mva, st, fcp, fcpSt; const char* esperado; } casos[] = {
        {"000", 0, 0, 0, 0, 0, "Para CST ICMS 000 à Alíquota deve estar preenchida.\r"},
        {"0101", 18, 0, 0, 0, 0, "Para CST ICMS 0101 à Alíquota deve ser 0.\r"},
        {"0201", 18, 40, 18, 0, 0, ""},
        {"0201", 18, 0, 18, 0, 0, "Para CST ICMS 0201 ST e MVA devem estar preenchidos.\r"},
        {"9000", 0, 0, 0, 0, 0, "CST ICMS Inválido\r"},
        {"00", 0, 0, 0, 0, 0, "CST ICMS Inválido\r"},
        {"099", 0, 0, 0, 0, 0, "CST ICMS Inválido\r"},   // rejected twice, shown once
        {"", 0, 0, 0, 0, 0, "CST ICMS em branco\r"},
        {"   ", 0, 0, 0, 0, 0, "CST ICMS em branco\r"},
        {"00000", 0, 0, 0, 0, 0, "CST ICMS Inválido\r"},
        {"A00", 0, 0, 0, 0, 0, "CST ICMS Inválido\r"},
        {"040", 0, 0, 0, 2, 0, "Para CST ICMS 040 FCP deve ser 0.\r"},
        // Exempt, untaxed and suspended codes keep the rate the operation would have owed: the
        // ICMS relief (vICMSDeson) is worked out from it, as the layout asks.
        {"040", 7, 0, 0, 0, 0, ""},
        {"041", 18, 0, 0, 0, 0, ""},
        {"050", 12, 0, 0, 0, 0, ""},
        {"030", 18, 40, 18, 0, 0, ""},
        {"060", 18, 0, 0, 0, 0, "Para CST ICMS 060 à Alíquota deve ser 0.\r"},
        {"060", 0, 10, 0, 0, 1, "Para CST ICMS 060 ST e MVA devem ser 0.\rPara CST ICMS 060 FCP ST deve ser 0.\r"},
        {"090", 0, 0, 0, 0, 0, ""},
        {"0900", 5, 5, 5, 0, 0, ""},
        {"051", 0, 0, 0, 0, 0, ""},
        {"0é1", 0, 0, 0, 0, 0, "CST ICMS Inválido\r"},
    };
    for (const auto& c : casos) {
        // A new item for each row keeps the rates of one row from reaching the next.
        TClassTributacao_Item i;
        i.Cst_Icms = c.cst;
        i.Icms = taxa(c.icms);
        i.Mva = taxa(c.mva);
        i.Icms_St = taxa(c.st);
        i.Fcp = taxa(c.fcp);
        i.Fcp_St = taxa(c.fcpSt);
        EXPECT_EQ(validar(nullptr, &i), c.esperado) << c.cst;
    }
}

TEST(ValidarTributacao, Ipi)
{
    // Code 50 demands a rate and 52 demands zero, while 99 accepts a rate. A blank code has its
    // own message, apart from the one for unknown (07) or overlong (999) codes.
    struct { const char* cst; double ipi; const char* esperado; } casos[] = {
        {"", 0, "CST IPI em branco.\r"},
        {"50", 0, "Para CST IPI 50 à Alíquota deve estar preenchida.\r"},
        {"50", 10, ""},
        {"01", 0, ""},
        {"52", 5, "Para CST IPI 52 à Alíquota deve ser 0.\r"},
        {"99", 7, ""},
        {"49", 0, ""},
        {"07", 0, "CST IPI inválido.\r"},
        {"999", 0, "CST IPI inválido.\r"},
    };
    for (const auto& c : casos) {
        TClassTributacao t;
        // Refilled before the two IPI fields are overwritten, so that the PIS/COFINS part adds
        // nothing to the expected text.
        regraValida(t);
        t.Cst_Ipi = c.cst;
        t.Ipi = taxa(c.ipi);
        EXPECT_EQ(validar(&t, nullptr), c.esperado) << c.cst;
    }
}

TEST(ValidarTributacao, PisCofins)
{
    // The same text serves the input side, the output side and malformed codes, so the message
    // alone does not tell which side was refused.
    const std::string invalido =
        "CST PIS/COFINS inválido.(01 a 49 para saida e 50 a 98 para entrada, 99 para saida ou entrada).\r";
    {   // both output codes 01 without rate: one message
        TClassTributacao t;
        regraValida(t);
        t.Pis_Sai = t.Cofins_Sai = Currency();
        EXPECT_EQ(validar(&t, nullptr), "Para CST PIS/COFINS 01 à Alíquota deve estar preenchida.\r");
    }
    {   // a rate below half a cent counts as zero
        TClassTributacao t;
        regraValida(t);
        // Only PIS changes and COFINS keeps 7.6, so one zero rate of the pair is enough for the
        // message. The next value, 0.005, already counts as filled, which fixes the boundary.
        t.Pis_Sai = taxa(0.004);
        EXPECT_EQ(validar(&t, nullptr), "Para CST PIS/COFINS 01 à Alíquota deve estar preenchida.\r");
        t.Pis_Sai = taxa(0.005);
        EXPECT_EQ(validar(&t, nullptr), "");
    }
    {   // input 01 and output 98 are invalid codes for their side
        TClassTributacao t;
        regraValida(t);
        // PIS and COFINS change together, otherwise the message about differing codes would be
        // added.
        t.Cst_Pis_Ent = t.Cst_Cofins_Ent = "01";
        EXPECT_EQ(validar(&t, nullptr), invalido);
        // Puts the input pair back to 50, so that the output code is the only fault in the second
        // half.
        regraValida(t);
        t.Cst_Pis_Sai = t.Cst_Cofins_Sai = "98";
        EXPECT_EQ(validar(&t, nullptr), invalido);
    }
    {   // 99 on both sides needs no rate; a zero-rate code with a rate
        TClassTributacao t;
        regraValida(t);
        t.Cst_Pis_Sai = t.Cst_Cofins_Sai = t.Cst_Pis_Ent = t.Cst_Cofins_Ent = "99";
        EXPECT_EQ(validar(&t, nullptr), "");
        // The rates 1.65 and 7.6 are still there from regraValida: 99 accepted them, 70 does not.
        t.Cst_Pis_Ent = t.Cst_Cofins_Ent = "70";
        EXPECT_EQ(validar(&t, nullptr), "Para CST PIS/COFINS 70 à Alíquota deve ser 0.\r");
    }
    {   // malformed codes
        TClassTributacao t;
        regraValida(t);
        t.Cst_Pis_Sai = t.Cst_Cofins_Sai = "1";
        EXPECT_EQ(validar(&t, nullptr), invalido);
        t.Cst_Pis_Sai = t.Cst_Cofins_Sai = "AB";
        EXPECT_EQ(validar(&t, nullptr), invalido);
        // A blank output pair is accepted even with its rates filled, unlike a blank IPI code.
        t.Cst_Pis_Sai = t.Cst_Cofins_Sai = "";
        EXPECT_EQ(validar(&t, nullptr), "");
    }
    {   // input codes differ
        TClassTributacao t;
        regraValida(t);
        t.Cst_Cofins_Ent = "51";
        EXPECT_EQ(validar(&t, nullptr),
                  "CST COFINS de Entrada diferente do CST PIS de Entrada. Os dois devem ser iguais.\r");
        regraValida(t);
        // The trailing blank makes the pair differ, yet the code is not reported as invalid.
        t.Cst_Cofins_Sai = "01 ";   // compared as stored
        EXPECT_EQ(validar(&t, nullptr),
                  "CST COFINS de Saida diferente do CST PIS de Saida. Os dois devem ser iguais.\r");
    }
}

TEST(ValidarTributacao, NaturezaDaReceita)
{
    TClassTributacao t;
        regraValida(t);
    t.Cst_Pis_Sai = t.Cst_Cofins_Sai = "04";
    // Zero rates go with code 04, so the missing revenue nature is all that is left to report.
    t.Pis_Sai = t.Cofins_Sai = Currency();
    EXPECT_EQ(validar(&t, nullptr), "Para CST PIS/COFINS 04, de Saida, a natureza da receita deve estar preenchida.\r");
    t.Natureza_Receita_Pis_Cofins = "101";
    EXPECT_EQ(validar(&t, nullptr), "");

    regraValida(t);
    t.Natureza_Receita_Pis_Cofins = "101";
    EXPECT_EQ(validar(&t, nullptr), "Para CST PIS/COFINS 01, de Saida, a natureza da receita não deve estar preenchida.\r");
    // The nature "101" is still set from the step above, so 49 refuses it just as 01 does.
    t.Cst_Pis_Sai = t.Cst_Cofins_Sai = "49";
    EXPECT_EQ(validar(&t, nullptr), "Para CST PIS/COFINS 49, de Saida, a natureza da receita não deve estar preenchida.\r");
    regraValida(t);
    EXPECT_EQ(validar(&t, nullptr), "");
}

TEST(ValidarTributacao, MensagensNaOrdemDasVerificacoes)
{
    TClassTributacao_Item i;
    i.Cst_Icms = "000";
    // Left unfilled on purpose: the blank IPI code, the zero input rate and the blank COFINS input
    // code each produce one message, while the blank output pair produces none.
    TClassTributacao t;
    t.Cst_Pis_Ent = "50";
    EXPECT_EQ(validar(&t, &i),
              "Para CST ICMS 000 à Alíquota deve estar preenchida.\r"
              "CST IPI em branco.\r"
              "Para CST PIS/COFINS 50 à Alíquota deve estar preenchida.\r"
              "CST COFINS de Entrada diferente do CST PIS de Entrada. Os dois devem ser iguais.\r");
}

// Installment split, tax difference, due dates, the credit-sale day and manual edits.
#include <gtest/gtest.h>

#include "uParcelamento.h"

using namespace qv::registro;

namespace {

// Amounts are given as decimal text so that no binary double literal enters the expected values.
Currency M(const char* t) { return Currency::parse(t); }
TDateTime D(int a, int m, int d) { return qv::encodeDate(a, m, d); }

// Adds n default rows; the functions under test then fill in values, numbers and dates.
void linhas(TListaParcelas& l, int n)
{
    for (int i = 0; i < n; ++i) l.Add();
}

// The pointer to member lets one loop total Valor, ValorTotal or a share field. An empty list
// gives 0.
Currency somaValores(const TListaParcelas& l, Currency TClassRegistro::*campo)
{
    Currency s;
    for (std::size_t i = 0; i < l.Count(); ++i) s += l[i]->*campo;
    return s;
}

} // namespace

TEST(Parcelamento, DivisaoComRestoNaPrimeira)
{
    struct Caso {
        const char* total;
        int n;
        const char* primeira;
        const char* demais;
    };
    // The share is rounded to the cent and the first row takes the difference, which can go either
    // way. 100 / 3 gives 33.33, 0.01 is missing, so the first gets 33.34. 200 / 3 gives 66.67,
    // 0.01 too much, so the first gets 66.66. 1000 / 360 gives 2.78, which adds up to 1000.80, so
    // the first drops to 1.98.
    const Caso casos[] = {
        {"100", 3, "33.34", "33.33"},  {"200", 3, "66.66", "66.67"}, {"100", 1, "100", "100"},
        {"0", 4, "0", "0"},            {"-100", 3, "-33.34", "-33.33"}, {"0.01", 3, "0.01", "0"},
        {"1000", 360, "1.98", "2.78"}, {"999999.99", 7, "142857.15", "142857.14"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.total) + " / " + std::to_string(c.n));
        TListaParcelas l;
        linhas(l, c.n);
        TTotaisParcelamento t;
        t.Produtos = M(c.total);
        EXPECT_EQ(ReorganizarParcelas(l, t, false, false, D(2024, 3, 1), D(2024, 3, 1)), M(c.total));
        EXPECT_EQ(l[0]->Valor, M(c.primeira));
        EXPECT_EQ(l[0]->ValorTotal, M(c.primeira));
        // Starts at the second row, so with a single installment the "demais" column is not
        // compared.
        for (std::size_t i = 1; i < l.Count(); ++i) ASSERT_EQ(l[i]->Valor, M(c.demais)) << i;
        EXPECT_EQ(somaValores(l, &TClassRegistro::ValorTotal), M(c.total));
        // Rows are numbered from 1, so the last one carries the row count.
        EXPECT_EQ(l[static_cast<std::size_t>(c.n) - 1]->NumeroParcela, c.n);
        // ValorOriginal holds the whole amount that was split, not the row's own share.
        EXPECT_EQ(l[0]->ValorOriginal, M(c.total));
    }
}

TEST(Parcelamento, PartesDeJurosDescontoFreteDespesa)
{
    TListaParcelas l;
    linhas(l, 3);
    TTotaisParcelamento t;
    t.Produtos = M("300");
    t.Juros = M("10");
    t.Desconto = M("20");
    t.DescontoFinanceiro = M("5");
    t.Frete = M("0.02");
    t.Despesa = M("-1");
    Currency total = ReorganizarParcelas(l, t, false, false, D(2024, 3, 1), D(2024, 3, 1));
    // 300 + 10 - 20 - 5 + 0.02 - 1 = 284.02: the financial discount lowers the total although no
    // row shows a share of it.
    EXPECT_EQ(total, M("284.02"));
    const char* juros[] = {"3.34", "3.33", "3.33"};
    const char* desconto[] = {"6.66", "6.67", "6.67"};  // the financial discount is not a share
    // 0.02 / 3 rounds to 0.01, three of which make 0.03, so the first row gives the extra cent
    // back and ends at 0.
    const char* frete[] = {"0", "0.01", "0.01"};
    const char* despesa[] = {"-0.34", "-0.33", "-0.33"};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(l[i]->Juros, M(juros[i]));
        EXPECT_EQ(l[i]->Desconto, M(desconto[i]));
        EXPECT_EQ(l[i]->Frete, M(frete[i]));
        EXPECT_EQ(l[i]->Despesa, M(despesa[i]));
    }
    // However the separate shares round, the rows' Valor must still add up to the returned total.
    EXPECT_EQ(somaValores(l, &TClassRegistro::Valor), total);
}

TEST(Parcelamento, VencimentosMensaisNoFimDoMes)
{
    struct Caso {
        TDateTime hoje;
        std::vector<TDateTime> esperado;
    };
    // Each date is one month after the previous one, not after the first. Once February cuts 31 to
    // 28 or 29, the later dates stay on that day and do not go back to 31.
    const Caso casos[] = {
        {D(2023, 1, 31), {D(2023, 1, 31), D(2023, 2, 28), D(2023, 3, 28), D(2023, 4, 28)}},
        {D(2024, 1, 31), {D(2024, 1, 31), D(2024, 2, 29), D(2024, 3, 29), D(2024, 4, 29)}},
        {D(2024, 12, 31), {D(2024, 12, 31), D(2025, 1, 31), D(2025, 2, 28), D(2025, 3, 28)}},
        {D(2024, 8, 30), {D(2024, 8, 30), D(2024, 9, 30), D(2024, 10, 30), D(2024, 11, 30)}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(qv::formatDateBR(c.hoje));
        EXPECT_EQ(VencimentosMensais(c.hoje, 4), c.esperado);
        TListaParcelas l;
        linhas(l, 4);
        TTotaisParcelamento t;
        t.Produtos = M("10");
        // Issue date and today are set three days apart to tell them apart: due dates start from
        // today, while Prazo counts from the issue date, so the first row has 3 and not 0.
        const TDateTime emissao = c.hoje - 3;
        ReorganizarParcelas(l, t, false, false, emissao, c.hoje);
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(l[i]->Vencimento, c.esperado[i]);
            EXPECT_EQ(l[i]->Prazo, static_cast<int>(c.esperado[i] - emissao));
        }
    }
}

TEST(Parcelamento, PlanoPadraoESomenteValoresNaoMexemNasDatas)
{
    TListaParcelas l;
    linhas(l, 2);
    for (std::size_t i = 0; i < 2; ++i) {
        l[i]->Vencimento = D(2024, 5, 10);
        l[i]->Prazo = 30;
        // A wrong number on purpose, so that the renumbering to 2 below can be seen.
        l[i]->NumeroParcela = 9;
    }
    TTotaisParcelamento t;
    t.Produtos = M("10");
    // With the fourth argument true the amounts and numbers are redone, but the due dates stay.
    ReorganizarParcelas(l, t, false, true, D(2024, 4, 10), D(2024, 4, 10));
    EXPECT_EQ(l[1]->Vencimento, D(2024, 5, 10));
    EXPECT_EQ(l[1]->NumeroParcela, 2);
    // The third argument true also keeps the dates. Today is moved to 01/06 so that a recalculated
    // due date would differ from 10/05.
    ReorganizarParcelas(l, t, true, false, D(2024, 4, 10), D(2024, 6, 1));
    EXPECT_EQ(l[1]->Vencimento, D(2024, 5, 10));
    EXPECT_EQ(l[1]->Prazo, 30);

    TListaParcelas vazia;
    // With no rows the total is still returned and none is created to hold it.
    EXPECT_EQ(ReorganizarParcelas(vazia, t, false, false, 0, 0), M("10"));
    EXPECT_TRUE(vazia.Vazia());
}

TEST(Parcelamento, TermoEntreDatas)
{
    // The order of the two dates does not matter: 29 days of February and 31 of March make 60 both
    // ways.
    EXPECT_EQ(TermoEntreDatas(D(2024, 3, 31), D(2024, 1, 31)), 60);
    EXPECT_EQ(TermoEntreDatas(D(2024, 1, 31), D(2024, 3, 31)), 60);
    // From 19:12 on one day to 18:00 on the next is 0.95 of a day. Whole elapsed days count, so
    // the result is 0 although the calendar date changes.
    EXPECT_EQ(TermoEntreDatas(D(2024, 1, 2) + 0.75, D(2024, 1, 1) + 0.8), 0);
    EXPECT_EQ(TermoEntreDatas(D(2024, 1, 1), D(2024, 1, 1)), 0);
}

TEST(Parcelamento, PlanoPadraoDividido)
{
    using V = std::vector<std::string>;
    EXPECT_EQ(DividirPrazoPadrao(" 30-60-90 "), (V{"30", "60", "90"}));
    // The empty piece in the middle is kept so that the later ones hold their position: "60" is
    // still the third installment's term. An empty piece at the end is dropped.
    EXPECT_EQ(DividirPrazoPadrao("30--60"), (V{"30", "", "60"}));
    EXPECT_EQ(DividirPrazoPadrao("30-60-"), (V{"30", "60"}));
    EXPECT_EQ(DividirPrazoPadrao("0"), (V{"0"}));
    EXPECT_TRUE(DividirPrazoPadrao("  ").empty());
    // Positions count from 1. An empty piece, text that is not a number and a position past the
    // end give 0 days instead of an error.
    const V plano{"30", "", "x", "45"};
    EXPECT_EQ(PrazoDoPlano(plano, 1), 30);
    EXPECT_EQ(PrazoDoPlano(plano, 2), 0);
    EXPECT_EQ(PrazoDoPlano(plano, 3), 0);
    EXPECT_EQ(PrazoDoPlano(plano, 4), 45);
    EXPECT_EQ(PrazoDoPlano(plano, 5), 0);
    // The typed count does not go below 1, so zero and unreadable text both mean a single
    // installment.
    EXPECT_EQ(NumeroParcelasDigitado("0"), 1);
    EXPECT_EQ(NumeroParcelasDigitado("abc"), 1);
    EXPECT_EQ(NumeroParcelasDigitado(" 12 "), 12);
}

TEST(Parcelamento, DiaFiado)
{
    struct Caso {
        const char* nome;
        TDateTime vencimento;
        const char* controle;
        const char* dia;
        TDateTime hoje;
        TDateTime esperado;
    };
    // The configured day replaces the day of the due date, cut to the month's length: 31 in April
    // becomes 30/04. If that is before today it moves on a month from the cut date, giving 30/05
    // and not 31/05. Today itself does not count as past. The control name is matched without
    // regard to case or outer blanks, and a day that is blank, unreadable or zero leaves the due
    // date alone.
    const Caso casos[] = {
        {"dia 31 em abril", D(2024, 4, 5), "Fiado", "31", D(2024, 4, 1), D(2024, 4, 30)},
        {"ja passou", D(2024, 4, 5), "fiado", "31", D(2024, 5, 1), D(2024, 5, 30)},
        {"hoje e o proprio dia", D(2024, 4, 5), " FIADO ", "10", D(2024, 4, 10), D(2024, 4, 10)},
        {"fevereiro bissexto", D(2024, 2, 1), "Fiado", "30", D(2024, 1, 1), D(2024, 2, 29)},
        {"outra forma", D(2024, 4, 5), "QRCode Pix", "31", D(2024, 4, 1), D(2024, 4, 5)},
        {"dia em branco", D(2024, 4, 5), "Fiado", " ", D(2024, 4, 1), D(2024, 4, 5)},
        {"dia ilegivel", D(2024, 4, 5), "Fiado", "dez", D(2024, 4, 1), D(2024, 4, 5)},
        {"dia zero", D(2024, 4, 5), "Fiado", "0", D(2024, 4, 1), D(2024, 4, 5)},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(AplicarDiaFiado(c.vencimento, c.controle, c.dia, c.hoje), c.esperado);
    }
}

namespace {

TFormaPagamentoParcela formaBoleto()
{
    TFormaPagamentoParcela f;
    f.Referencia = 4;
    f.Descricao = "Boleto";
    f.Banco_Ref = 2;
    f.Banco_Desc = "Banco";
    f.PlanoContas_Ref = 8;
    f.GerarBoleto = "Sim";
    // It is this field, not the description "Boleto", that makes the credit-sale day apply to rows
    // built from this form.
    f.TipoControle = "Fiado";
    return f;
}

TContextoParcela contexto(const char* tipo = "C")
{
    TContextoParcela c;
    c.DataEmissao = D(2024, 1, 10);
    c.ParcelaRef = 55;
    c.TipoRegistro = tipo;
    // The header's bank and account, 91 and 92, differ from the form's 2 and 8, so a test can tell
    // which source a row was filled from.
    c.BancoCabecalho_Ref = 91;
    c.PlanoContasCabecalho_Ref = 92;
    c.DiaFiado = "15";
    c.Hoje = D(2024, 1, 10);
    return c;
}

} // namespace

TEST(Parcelamento, NovaParcelaPorLado)
{
    TListaParcelas l;
    // On an empty list the row is added, and the returned value is its index.
    auto i = AdicionarParcela(l, false, 0, formaBoleto(), 30, contexto());
    ASSERT_EQ(i, 0u);
    const TClassRegistro& p = *l[0];
    // A row added by hand is numbered -1; the real number comes from a later step such as
    // ReorganizarParcelas.
    EXPECT_EQ(p.NumeroParcela, -1);
    EXPECT_EQ(p.Executado, "Não");
    EXPECT_EQ(p.Banco_Ref, 2);
    EXPECT_EQ(p.GerarBoleto, "Sim");
    EXPECT_EQ(p.Prazo, 30);
    EXPECT_EQ(p.Vencimento, D(2024, 2, 15));  // 09/02 moved to the credit-sale day
    EXPECT_EQ(p.Parcela_Ref, 55);

    l[0]->Frete = M("3");
    // With the second argument true the row at the index is rewritten in place. On side "D" bank
    // and account come from the header, not from the payment form.
    AdicionarParcela(l, true, 0, formaBoleto(), 0, contexto("D"));
    EXPECT_EQ(l.Count(), 1u);
    EXPECT_EQ(l[0]->Banco_Ref, 91);
    EXPECT_EQ(l[0]->PlanoContas_Ref, 92);
    EXPECT_EQ(l[0]->Vencimento, D(2024, 1, 10));  // no credit-sale day on the paying side
    EXPECT_EQ(l[0]->Frete, M("3"));               // freight share kept

    // Same index 0, but with the second argument false a new row goes to the end.
    AdicionarParcela(l, false, 0, formaBoleto(), 0, contexto());
    EXPECT_EQ(l.Count(), 2u);
    l[1]->NumeroParcela = 0;
    AdicionarParcela(l, false, 1, formaBoleto(), 0, contexto());
    EXPECT_EQ(l.Count(), 2u);  // a row numbered 0 is rewritten

    std::vector<std::string> plano{"30", "60", "90"};
    TContextoParcela semFiado = contexto();
    // Without a credit-sale day the plan's terms reach the due dates unshifted, so they can be
    // checked directly.
    semFiado.DiaFiado.clear();
    Reparcelar(l, 3, plano, formaBoleto(), semFiado);
    ASSERT_EQ(l.Count(), 3u);
    EXPECT_EQ(l[2]->Prazo, 90);
    // 10/01/2024 plus 90 days, across a February of 29 days, is 09/04.
    EXPECT_EQ(l[2]->Vencimento, D(2024, 4, 9));
    // Fewer installments than rows removes the surplus, even though the plan still lists three
    // terms.
    Reparcelar(l, 1, plano, formaBoleto(), semFiado);
    EXPECT_EQ(l.Count(), 1u);
}

TEST(Parcelamento, DiferencaDeImpostosRateadaUmaVez)
{
    TListaParcelas l;
    linhas(l, 2);
    l[0]->Valor = l[0]->ValorTotal = M("60");
    l[1]->Valor = l[1]->ValorTotal = M("40");
    bool rateado = false;
    // Shares follow the row totals: 10 x 60 / 100 = 6 and 10 x 40 / 100 = 4. The flag is set by
    // the call, and the second call below finds it true and changes nothing.
    ReorganizarParcelasImpostosNF(l, M("10"), rateado);
    EXPECT_TRUE(rateado);
    EXPECT_EQ(l[0]->Valor, M("66"));
    EXPECT_EQ(l[1]->ValorTotal, M("44"));
    EXPECT_EQ(l[1]->RateamentoImpostos, M("4"));
    ReorganizarParcelasImpostosNF(l, M("10"), rateado);
    EXPECT_EQ(l[0]->Valor, M("66"));

    // Earlier shares are taken back; what rounding misses goes to the first row.
    TListaParcelas t;
    linhas(t, 3);
    for (std::size_t i = 0; i < 3; ++i) t[i]->Valor = t[i]->ValorTotal = M("33.33");
    // The first row already holds a share of 5 inside its 38.33. It must come off before weighing:
    // back at 33.33 the rows are equal, get 0.33 each, and the missing cent makes the first 0.34
    // and its value 33.67.
    t[0]->RateamentoImpostos = M("5");
    t[0]->Valor = t[0]->ValorTotal = M("38.33");
    bool r2 = false;
    ReorganizarParcelasImpostosNF(t, M("1"), r2);
    EXPECT_EQ(somaValores(t, &TClassRegistro::RateamentoImpostos), M("1"));
    EXPECT_EQ(t[0]->RateamentoImpostos, M("0.34"));
    EXPECT_EQ(t[0]->Valor, M("33.67"));

    // Rows adding up to 0: equal weights.
    TListaParcelas z;
    linhas(z, 3);
    bool r3 = false;
    // A zero sum cannot serve as divisor. With equal weights -10 gives -3.33 per row, and the
    // first takes -3.34.
    ReorganizarParcelasImpostosNF(z, M("-10"), r3);
    EXPECT_EQ(somaValores(z, &TClassRegistro::Valor), M("-10"));
    EXPECT_EQ(z[1]->RateamentoImpostos, M("-3.33"));
}

namespace {

// Three installments of 100 due 10/02, 10/03 and 10/04.
void tresDeCem(TListaParcelas& l)
{
    for (int i = 0; i < 3; ++i) {
        auto& p = l.Add();
        p.NumeroParcela = i + 1;
        p.Valor = p.ValorTotal = M("100");
        p.Vencimento = qv::incMonth(D(2024, 2, 10), i);
    }
}

// Comparing the whole list checks the number of rows and their amounts at once.
std::vector<Currency> valores(const TListaParcelas& l)
{
    std::vector<Currency> v;
    for (std::size_t i = 0; i < l.Count(); ++i) v.push_back(l[i]->ValorTotal);
    return v;
}

} // namespace

TEST(Parcelamento, EdicaoManualDoValor)
{
    const TContextoParcela ctx = contexto();
    {
        TListaParcelas l;
        tresDeCem(l);
        // The edited row and those before it stand; what is left, 300 - 150, is spread over the
        // rows after it, 75 each.
        auto r = AlterarValorParcela(l, 0, M("150"), M("100"), M("300"), formaBoleto(), ctx);
        EXPECT_TRUE(r.Aceito);
        EXPECT_EQ(valores(l), (std::vector<Currency>{M("150"), M("75"), M("75")}));
        EXPECT_EQ(r.PosicaoAtual, 1u);
    }
    {
        TListaParcelas l;
        tresDeCem(l);
        // The edited row takes the whole total, so the rows after it have nothing left and are
        // removed.
        AlterarValorParcela(l, 0, M("300"), M("100"), M("300"), formaBoleto(), ctx);
        EXPECT_EQ(valores(l), (std::vector<Currency>{M("300")}));
    }
    {
        TListaParcelas l;
        tresDeCem(l);
        // Lowering the last row leaves 50 with no later row to take it, so a new one is added a
        // month after the last due date. It falls on 10/05: the credit-sale day 15 from the
        // context is not applied.
        auto r = AlterarValorParcela(l, 2, M("50"), M("100"), M("300"), formaBoleto(), ctx);
        ASSERT_TRUE(r.NovaParcela);
        EXPECT_EQ(valores(l), (std::vector<Currency>{M("100"), M("100"), M("50"), M("50")}));
        EXPECT_EQ(l[3]->Vencimento, D(2024, 5, 10));
        EXPECT_EQ(l[3]->NumeroParcela, 4);
        EXPECT_EQ(l[3]->Prazo, static_cast<int>(D(2024, 5, 10) - ctx.DataEmissao));
        EXPECT_EQ(l[3]->ValorOriginal, M("300"));
    }
    {
        TListaParcelas l;
        tresDeCem(l);
        // 250 is within the total but does not fit beside the 100 of the row before. It is cut to
        // 200, and the last row goes.
        AlterarValorParcela(l, 1, M("250"), M("100"), M("300"), formaBoleto(), ctx);
        EXPECT_EQ(valores(l), (std::vector<Currency>{M("100"), M("200")}));
    }
    {
        TListaParcelas l;
        tresDeCem(l);
        // 199.99 over two rows rounds to 100 each, one cent too much, which comes off the first of
        // the two.
        AlterarValorParcela(l, 0, M("100.01"), M("100"), M("300"), formaBoleto(), ctx);
        EXPECT_EQ(valores(l), (std::vector<Currency>{M("100.01"), M("99.99"), M("100")}));
    }
    // Zero, negative and above the whole total are refused outright, and the list must stay as it
    // was.
    for (const char* recusado : {"0", "-1", "300.01"}) {
        SCOPED_TRACE(recusado);
        TListaParcelas l;
        tresDeCem(l);
        auto r = AlterarValorParcela(l, 1, M(recusado), M("100"), M("300"), formaBoleto(), ctx);
        EXPECT_FALSE(r.Aceito);
        EXPECT_EQ(valores(l), (std::vector<Currency>{M("100"), M("100"), M("100")}));
        EXPECT_EQ(l[1]->Valor, M("100"));
    }
}

TEST(Parcelamento, EdicaoDePrazoEVencimento)
{
    TClassRegistro p;
    AlterarPrazoParcela(p, 45, D(2024, 1, 31));
    EXPECT_EQ(p.Vencimento, D(2024, 3, 16));
    AlterarVencimentoParcela(p, D(2024, 1, 1), D(2024, 1, 31));
    // The due date lies before the issue date here, and the term still comes out as a positive 30
    // days.
    EXPECT_EQ(p.Prazo, 30);
}

// Apportioning of the record discount, freight and expenses over the item lines.
#include <gtest/gtest.h>

#include "uRateioRegistro.h"

using namespace qv::registro;

namespace {

Currency M(const char* t) { return Currency::parse(t); }

// A line counts for apportioning when it has a product and a value; produto 0 or valor "0" builds
// one that must be left out.
struct Linha {
    const char* valor;              // quantity 1 at this unit price; ValorTotal the same
    int produto = 1;
};

// The caller gets ownership and must keep the pointer while using the reference it takes from it.
std::unique_ptr<TListaObjetos<TClassRegistroItem>> itensDe(std::initializer_list<Linha> linhas)
{
    auto lista = std::make_unique<TListaObjetos<TClassRegistroItem>>();
    auto& itens = *lista;
    for (const auto& l : linhas) {
        auto& i = itens.Add();
        i.Produto_Ref = l.produto;
        i.Quantidade = Currency(1);
        i.ValorUnitario = M(l.valor).toDouble();
        i.ValorTotal = M(l.valor);
    }
    return lista;
}

// The values go in by position: discount, freight, expenses, then the installments' total, which
// already has the discount taken off and the other two added.
TTotaisRateio totais(const char* desconto, const char* frete, const char* despesa, const char* valorTotal)
{
    return {M(desconto), M(frete), M(despesa), M(valorTotal)};
}

Currency soma(const TListaObjetos<TClassRegistroItem>& itens, Currency TClassRegistroItem::*campo)
{
    Currency s;
    for (std::size_t i = 0; i < itens.Count(); ++i) s += itens[i]->*campo;
    return s;
}

} // namespace

TEST(Rateio, TabelaDeCasos)
{
    struct Caso {
        const char* nome;
        TTotaisRateio t;
        std::initializer_list<Linha> linhas;
        std::vector<const char*> desconto, frete, despesa, total;
    };
    // The last column is the line's ValorTotal afterwards. It falls by the discount alone; freight
    // and expenses stay in their own fields. In the second case 10 over three near-equal lines
    // rounds to 3.33 each, and the missing cent goes to the first: 3.34, leaving 29.99.
    const Caso casos[] = {
        {"desconto exato", totais("10", "0", "0", "90"), {{"50"}, {"50"}},
         {"5", "5"}, {"0", "0"}, {"0", "0"}, {"45", "45"}},
        {"resto do desconto no primeiro", totais("10", "0", "0", "90"), {{"33.33"}, {"33.33"}, {"33.34"}},
         {"3.34", "3.33", "3.33"}, {"0", "0", "0"}, {"0", "0", "0"}, {"29.99", "30", "30.01"}},
        // the installments' 107 hold the freight: the ratio is 7 / 100, not 7 / 107
        {"frete proporcional aos itens", totais("0", "7", "0", "107"), {{"60"}, {"40"}},
         {"0", "0"}, {"4.2", "2.8"}, {"0", "0"}, {"60", "40"}},
        {"frete 10 sobre 300 e 200", totais("0", "10", "0", "510"), {{"300"}, {"200"}},
         {"0", "0"}, {"6", "4"}, {"0", "0"}, {"300", "200"}},
        {"despesas sobre 300 e 200", totais("0", "0", "5", "505"), {{"300"}, {"200"}},
         {"0", "0"}, {"0", "0"}, {"3", "2"}, {"300", "200"}},
        // 10 / 300 = 0.03333: 3.33 each, the cent left to the first
        {"resto do frete no primeiro", totais("0", "10", "0", "310"), {{"100"}, {"100"}, {"100"}},
         {"0", "0", "0"}, {"3.34", "3.33", "3.33"}, {"0", "0", "0"}, {"100", "100", "100"}},
        // the discount over the lines' 500, the freight over the 450 left after it
        {"desconto e frete juntos", totais("50", "10", "0", "460"), {{"300"}, {"200"}},
         {"30", "20"}, {"6", "4"}, {"0", "0"}, {"270", "180"}},
        {"despesas e frete juntos", totais("0", "3", "1", "104"), {{"100"}},
         {"0"}, {"3"}, {"1"}, {"100"}},
        {"um item so", totais("0.01", "0", "0", "9.99"), {{"10"}},
         {"0.01"}, {"0"}, {"0"}, {"9.99"}},
        {"linhas sem produto ou sem valor ficam de fora", totais("2", "0", "0", "18"), {{"0"}, {"10", 0}, {"20"}},
         {"0", "0", "2"}, {"0", "0", "0"}, {"0", "0", "0"}, {"0", "10", "18"}},
        {"desconto negativo nao e rateado", totais("-5", "0", "0", "105"), {{"60"}, {"40"}},
         {"0", "0"}, {"0", "0"}, {"0", "0"}, {"60", "40"}},
        {"despesa negativa nao e rateada", totais("0", "0", "-3", "97"), {{"97"}},
         {"0"}, {"0"}, {"0"}, {"97"}},
        {"base zero", totais("0", "0", "0", "0"), {{"10"}},
         {"0"}, {"0"}, {"0"}, {"10"}},
        // Exact proportion to the cent: 123,45 x 60.000 / 100.000 = 74,07 and x 40.000 / 100.000
        // = 49,38, nothing left over (a ratio of five decimals, 0,00123, gave 73,80 + 0,45 and 49,20).
        {"frete em proporcao exata", totais("0", "123.45", "0", "100123.45"), {{"60000"}, {"40000"}},
         {"0", "0"}, {"74.07", "49.38"}, {"0", "0"}, {"60000", "40000"}},
        {"desconto em proporcao exata", totais("123.45", "0", "0", "99876.55"), {{"60000"}, {"40000"}},
         {"74.07", "49.38"}, {"0", "0"}, {"0", "0"}, {"59925.93", "39950.62"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        auto lista = itensDe(c.linhas);
        auto& itens = *lista;
        auto r = RatearDescontoFreteDespesa(c.t, itens);
        // Completo() means nothing was left over. It also holds for the negative discount and
        // expense cases, where the amount is not shared out and the lines stay unchanged.
        EXPECT_TRUE(r.Completo());
        EXPECT_FALSE(r.MargemDispensada);
        // Stops before the loop if the row's columns and its lines differ in number, since the
        // columns are read by the same index.
        ASSERT_EQ(itens.Count(), c.desconto.size());
        for (std::size_t i = 0; i < itens.Count(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(itens[i]->Desconto, M(c.desconto[i]));
            EXPECT_EQ(itens[i]->Rateio_Frete, M(c.frete[i]));
            EXPECT_EQ(itens[i]->Rateio_Despesa, M(c.despesa[i]));
            EXPECT_EQ(itens[i]->ValorTotal, M(c.total[i]));
        }
    }
}

TEST(Rateio, RestoQueAMargemBarraNaoFicaSemRatear)
{
    // A 100 % discount: with the 0.01 margin 0.02 would be left over; the lines go down to 0.
    auto lista = itensDe({{"0.50"}, {"9.50"}});
        auto& itens = *lista;
    auto r = RatearDescontoFreteDespesa(totais("10", "0", "0", "0"), itens);
    EXPECT_TRUE(r.Completo());
    // The margin would keep 0.01 on each line: 0.49 + 9.49 takes 9.98 of the 10. It is given up to
    // place the last 0.02, and this flag tells the caller so.
    EXPECT_TRUE(r.MargemDispensada);
    EXPECT_EQ(soma(itens, &TClassRegistroItem::Desconto), M("10"));
    EXPECT_EQ(itens[0]->ValorTotal, Currency());
    EXPECT_EQ(itens[1]->ValorTotal, Currency());
}

TEST(Rateio, DescontoMaiorQueOsItensEInformado)
{
    auto lista = itensDe({{"3"}, {"2"}});
        auto& itens = *lista;
    // The lines are worth 5 against a discount of 8. They go down to 0 and not below, and the
    // remaining 3 is handed back.
    auto r = RatearDescontoFreteDespesa(totais("8", "1", "0", "0"), itens);
    EXPECT_FALSE(r.Completo());
    EXPECT_EQ(r.DescontoNaoRateado, M("3"));
    // What was placed plus what is reported must equal the requested discount, so no amount
    // disappears.
    EXPECT_EQ(soma(itens, &TClassRegistroItem::Desconto) + r.DescontoNaoRateado, M("8"));
    EXPECT_EQ(itens[0]->ValorTotal, Currency());
    EXPECT_EQ(itens[1]->ValorTotal, Currency());

    // Freight with no line to take it is reported as well.
    auto listaVazia = itensDe({{"0"}});
    auto& vazios = *listaVazia;
    // The one line has no value and cannot carry a share, so the whole 4 comes back.
    auto rv = RatearDescontoFreteDespesa(totais("0", "4", "0", "4"), vazios);
    EXPECT_EQ(rv.FreteNaoRateado, M("4"));
}

TEST(Rateio, SemFreteZeraRateioAnteriorESobretaxaNaoEntra)
{
    auto lista = itensDe({{"50"}});
        auto& itens = *lista;
    // Shares as an earlier run would leave them. They must be cleared even when the new totals are
    // zero, or old freight would stay on the item.
    itens[0]->Rateio_Frete = M("9");
    itens[0]->Rateio_Despesa = M("1");
    itens[0]->AcressimoItem = M("5");
    itens[0]->DescontoItem = M("2");
    itens[0]->ValorTotal = M("53");  // 50 - 2 + 5 on the items tab
    RatearDescontoFreteDespesa(totais("0", "0", "0", "53"), itens);
    EXPECT_EQ(itens[0]->Rateio_Frete, Currency());
    EXPECT_EQ(itens[0]->Rateio_Despesa, Currency());
    // The line total is rebuilt from price and item discount, 50 - 2; the surcharge of 5 that was
    // in the 53 is left out.
    EXPECT_EQ(itens[0]->ValorTotal, M("48"));
}

TEST(Rateio, SomasFechamComOsTotaisEmMuitasLinhas)
{
    TListaObjetos<TClassRegistroItem> itens;
    Currency bruto;
    for (int i = 0; i < 97; ++i) {
        auto& it = itens.Add();
        it.Produto_Ref = i + 1;
        it.Quantidade = Currency(1 + i % 4);
        it.ValorUnitario = (137 + i * 91) / 100.0;
        // Built from whole cents times 100 to reach raw ten-thousandths, so the expected sum
        // carries no rounding from the double price above.
        it.ValorTotal = Currency::fromRaw((1 + i % 4) * (137 + i * 91) * 100);
        bruto += it.ValorTotal;
    }
    const Currency D = M("123.45"), F = M("67.89"), De = M("10.01");
    // With 97 uneven lines many shares round. The sums below must still match to the cent, and the
    // total passed is built as the installments would hold it.
    auto r = RatearDescontoFreteDespesa(TTotaisRateio{D, F, De, bruto - D + F + De}, itens);
    EXPECT_TRUE(r.Completo());
    EXPECT_EQ(soma(itens, &TClassRegistroItem::Desconto), D);
    EXPECT_EQ(soma(itens, &TClassRegistroItem::Rateio_Frete), F);
    EXPECT_EQ(soma(itens, &TClassRegistroItem::Rateio_Despesa), De);
    EXPECT_EQ(soma(itens, &TClassRegistroItem::ValorTotal), bruto - D);
}

TEST(Rateio, TotaisVemDasParcelas)
{
    TListaObjetos<TClassRegistro> parcelas;
    for (const char* v : {"45", "45"}) {
        auto& p = parcelas.Add();
        p.ValorTotal = M(v);
        p.Desconto = M("5");
        p.Frete = M("0.5");
    }
    auto lista = itensDe({{"50"}, {"50"}});
        auto& itens = *lista;
    // This overload adds up the installments first: discount 5 + 5, freight 0.5 + 0.5, total 90.
    // Two lines of 50 then take 5 of discount and half of the 1 of freight each.
    auto r = RatearDescontoFreteDespesa(parcelas, itens);
    EXPECT_TRUE(r.Completo());
    EXPECT_EQ(itens[0]->Desconto, M("5"));
    EXPECT_EQ(soma(itens, &TClassRegistroItem::Rateio_Frete), M("1"));
}

// The figures of break-down and recipe runs.
#include <gtest/gtest.h>

#include "uCalculoProducao.h"

namespace {

Currency M(double v) { return Currency::fromDouble(v); }

} // namespace

// Each case breaks down q units, of which d are discarded, at a unit cost. In the first, 10 - 1 =
// 9 units split 70/30 into 6.3 and 2.7, the cost of 10 x 10 = 100 splits into 70 and 30, and the
// sale is 6.3 x 20 + 2.7 x 5 = 139.5.
TEST(CalculoProducao, DesmembramentoRepartePelaParticipacaoComDescarteCustoEImpostos)
{
    struct Caso {
        double q, d;
        double custo;
        std::vector<double> partes, vendas;
        std::vector<double> quantidades, custosTotais;
        double totalCusto, totalVenda;
    } casos[] = {
        // the discard's cost stays with the components: 70 + 30 over 6,3 + 2,7 units
        {10, 1, 10, {70, 30}, {20, 5}, {6.3, 2.7}, {70, 30}, 100, 139.5},
        {10, 0, 10, {70, 30}, {0, 0}, {7, 3}, {70, 30}, 100, 0},
        {3, 0, 9.99, {33.33, 33.33, 33.34}, {1, 1, 1}, {0.9999, 0.9999, 1.0002}, {9.9890, 9.9890, 9.9920}, 29.97, 3},
    };
    for (const Caso& c : casos) {
        std::vector<TComponenteDesmembramento> v;
        for (std::size_t i = 0; i < c.partes.size(); ++i) {
            TComponenteDesmembramento x;
            x.Percentual = M(c.partes[i]);
            x.Venda = M(c.vendas[i]);
            v.push_back(x);
        }
        // The tax base is split by share, so 70% of 50 gives 35, while the rate of 18 is the same
        // for each component.
        TImpostosRetidos imp;
        imp.BC_ST_Ret = M(50);
        imp.Aliq_ST_Ret = M(18);
        const TTotaisProducao t = RecalcularDesmembramento(v, c.q, c.d, M(c.custo), imp);
        EXPECT_EQ(t.Custo, M(c.totalCusto)) << c.q << "/" << c.d;
        EXPECT_EQ(t.Venda, M(c.totalVenda)) << c.q << "/" << c.d;
        for (std::size_t i = 0; i < v.size(); ++i) {
            // Quantities are doubles and need a tolerance; money is compared exactly.
            EXPECT_NEAR(v[i].Quantidade, c.quantidades[i], 1e-9) << i;
            EXPECT_EQ(v[i].CustoTotal, M(c.custosTotais[i])) << i;
            EXPECT_EQ(v[i].Impostos.BC_ST_Ret, M(50) * v[i].Percentual / Currency(100)) << i;   // apportioned
            EXPECT_EQ(v[i].Impostos.Aliq_ST_Ret, M(18)) << i;                                  // copied
        }
    }
}

TEST(CalculoProducao, CustoUnitarioDoComponenteSemQuantidadeNaoEEnviado)
{
    std::vector<TComponenteDesmembramento> v(2);
    v[0].Percentual = M(70);
    v[1].Percentual = M(30);
    RecalcularDesmembramento(v, 10, 1, M(10), {});
    // The cost of 100 rests on the 9 units that remain: 70 / 6.3 and 30 / 2.7 both give 11.1111.
    for (const auto& c : v) EXPECT_NEAR(CustoUnitarioComponente(c)->toDouble(), 11.1111, 0.0001);
    // discard 0: each component costs what the main product cost
    RecalcularDesmembramento(v, 10, 0, M(10), {});
    for (const auto& c : v) EXPECT_EQ(*CustoUnitarioComponente(c), M(10));
    // everything discarded: quantities 0, no unit cost (never the whole total as unit cost)
    RecalcularDesmembramento(v, 10, 10, M(10), {});
    for (const auto& c : v) EXPECT_FALSE(CustoUnitarioComponente(c).has_value());
}

TEST(CalculoProducao, ReceitaRendimentoSegueAContagemAteDiferirECustoEmCentesimos)
{
    // The first number is the quantity for one recipe; the second is the calculated quantity,
    // which each run overwrites.
    std::vector<TIngredienteReceita> ing{{2, 0, M(1.5), {}}, {0.5, 0, M(10), {}}};
    double rendimento = 10;
    // The yield is passed by reference. It equals the recipe's own 10, so it follows the count and
    // becomes 3 x 10 = 30; the sale is 30 x 2 = 60.
    TTotaisProducao t = RecalcularReceita(ing, 3, 10, rendimento, M(2));
    EXPECT_DOUBLE_EQ(rendimento, 30);
    EXPECT_DOUBLE_EQ(ing[0].Quantidade, 6);
    EXPECT_DOUBLE_EQ(ing[1].Quantidade, 1.5);
    EXPECT_EQ(t.Custo, M(24));   // 6 x 1,50 + 1,5 x 10
    EXPECT_EQ(t.Venda, M(60));
    // back to one recipe: the quantities follow, the yield (no longer the recipe's) stays
    t = RecalcularReceita(ing, 1, 10, rendimento, M(2));
    EXPECT_DOUBLE_EQ(rendimento, 30);
    EXPECT_DOUBLE_EQ(ing[0].Quantidade, 2);
    // a recipe without yield leaves the ingredients alone
    double semRendimento = 0;
    t = RecalcularReceita(ing, 5, 0, semRendimento, M(2));
    EXPECT_EQ(t.Custo, Currency());
    // Still the 2 left by the run before, not 5 x 2 = 10.
    EXPECT_DOUBLE_EQ(ing[0].Quantidade, 2);

    // The unit cost in whole cents: 10 / 3 gives 333, and 0.05 / 2 is 2.5 cents, rounded up to 3.
    // A yield of zero or less gives no value.
    struct Caso {
        double custo, rendimento;
        std::optional<std::int64_t> centesimos;
    } casos[] = {{37.5, 10, 375}, {10, 3, 333}, {0.05, 2, 3}, {100, 0, std::nullopt}, {100, -1, std::nullopt}};
    for (const Caso& c : casos) EXPECT_EQ(CustoReceitaCentesimos(M(c.custo), c.rendimento), c.centesimos) << c.custo << "/" << c.rendimento;
}

TEST(CalculoProducao, TextoDaRentabilidade)
{
    // The percentage is taken over the sale, not the cost: 150 - 100 = 50, and 50 / 150 is 33.33%.
    // A sale of zero or less gives the fixed zero text, whatever the cost, so nothing is divided
    // by zero.
    struct Caso {
        double venda, custo;
        const char* texto;
    } casos[] = {{0, 100, "0,00 (0%)"}, {-5, 0, "0,00 (0%)"}, {150, 100, "50,00 (33,33%)"}, {100, 120, "-20,00 (-20,00%)"}};
    for (const Caso& c : casos) EXPECT_EQ(TextoRentabilidade(M(c.venda), M(c.custo)), c.texto) << c.venda;
}

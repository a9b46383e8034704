// IBS, CBS and IS of an item in the transition years, single-phase values and the insurance
// apportioning.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "datetime.h"
#include "uDadosNF.h"

namespace {

// An eligible item: exit note, issuer outside Simples Nacional, classification code set.
TNotaFiscalClass NotaReforma(int ano)
{
    TNotaFiscalClass nf;
    nf.Operacao = "5.102";
    // The year is the one input that varies. It selects the transition rule, while the day and
    // month stay the same.
    nf.Emissao = qv::encodeDate(ano, 3, 10);
    nf.Simples_Nacional_Emitente = "Não";
    nf.IsIncluirDespesaIcms = false;  // a CFOP set to keep insurance and expenses out of the ICMS base
    // The figures are chosen so that each component leaves a different trace in the base; a wrong
    // base then shows which part was added or left out.
    TItensNotaFiscalClass it;
    it.Operacao = "5.102";
    it.CST = "000";
    it.Quantidade = 10;
    it.Valor_Unitario = 100;          // gross 1000
    it.Rateamento_Frete = 50;
    it.Rateamento_Seguro = 20;
    it.Rateamento_Despesas_Acessorias = 30;
    it.Desconto = 100;                // product value 900
    it.ICMS = 10;                     // base 950 (freight), ICMS 95
    it.FCP = 2;                       // FCP 19
    it.PIS = 1;
    it.COFINS = 5;
    it.ClassTrib = "000001";
    // Rates are percentages: 0.1 means 0.1%, a factor of 0.001. They are parsed from text so that
    // no binary fraction gets in.
    it.AliquotaIBS_Estado = Currency::parse("0.1");
    it.AliquotaIBS_Municipio = Currency::parse("0.05");
    it.Aliquota_CBS = Currency::parse("0.9");
    // The destination state's share is optional on the item. Setting it adds 7 + 3 to what the
    // years 2026 to 2032 deduct.
    TPartilhaICMSClass partilha;
    partilha.Valor_ICMS_UF_Destino = 7;
    partilha.Valor_FCP_UF_Destino = 3;
    it.PartilhaICMS = partilha;
    nf.Itens.push_back(it);
    return nf;
}

// Results are written into the note passed in, and the return value says whether the calculation
// succeeded. Callers must check it before reading the items or the totals.
bool Calcular(TNotaFiscalClass& nf, const std::string& modelo = "55")
{
    TDadosNF dados;
    return dados.CalcularDadosFiscais(nf, modelo, "0 - Normal", true);
}

} // namespace

// Three rules, tested at their limits: 2026 deducts PIS and COFINS too, 2027 to 2032 deduct ICMS,
// FCP and the destination share (95 + 19 + 10 = 124), and 2033 deducts nothing.
TEST(IbsCbs, BaseNosAnosDeTransicao)
{
    // gross 1000 + freight 50 + insurance 20 + expenses 30 - discount 100 = 1000;
    // ICMS 95, FCP 19, destination 7 + 3; PIS/COFINS on 1000 - 95 = 905: 9.05 and 45.25.
    struct { int ano; const char* base; } casos[] = {
        {2026, "821.70"},   // 1000 - 124 - 54.30
        {2027, "876.00"},   // 1000 - 124
        {2032, "876.00"},
        {2033, "1000.00"},  // nothing deducted any more
    };
    for (auto c : casos) {
        auto nf = NotaReforma(c.ano);
        ASSERT_TRUE(Calcular(nf)) << c.ano;
        const auto& it = nf.Itens[0];
        EXPECT_EQ(it.Valor_Base_IBS_CBS, Currency::parse(c.base)) << c.ano;
        // The expected taxes start from the base just checked, so a wrong base is reported once as
        // such. For 821.70 the state's IBS is 0.8217 before any rounding by the conversion.
        const long double b = it.Valor_Base_IBS_CBS.toLongDouble();
        EXPECT_EQ(it.Valor_IBS_Estado, Currency::fromLongDouble(b * 0.001L)) << c.ano;
        EXPECT_EQ(it.Valor_CBS, Currency::fromLongDouble(b * 0.009L)) << c.ano;
        // With a single item the note total must equal the item's value, which shows that the
        // totals are filled in as well.
        EXPECT_DOUBLE_EQ(nf.Valor_Total_Base_IBS_CBS, it.Valor_Base_IBS_CBS.toDouble()) << c.ano;
        EXPECT_DOUBLE_EQ(nf.Valor_Total_CBS, it.Valor_CBS.toDouble()) << c.ano;
    }
}

// IS is 10% of the base before IS is added: 876.00 gives 87.60, and from 2027 on the two are
// summed to 963.60. In 2026 the tax is computed, 82.17, but the base stays at 821.70.
TEST(IbsCbs, ImpostoSeletivoSomadoDepoisDe2026)
{
    for (int ano : {2026, 2027, 2033}) {
        auto nf = NotaReforma(ano);
        nf.Itens[0].Cst_IS = "000";
        nf.Itens[0].Aliquota_IS = Currency(10);
        ASSERT_TRUE(Calcular(nf));
        const auto& it = nf.Itens[0];
        if (ano == 2026) {
            EXPECT_EQ(it.Valor_IS, Currency::parse("82.17"));
            EXPECT_EQ(it.Valor_Base_IBS_CBS, Currency::parse("821.70")); // IS not added
        } else if (ano == 2027) {
            EXPECT_EQ(it.Valor_IS, Currency::parse("87.60"));
            EXPECT_EQ(it.Valor_Base_IBS_CBS, Currency::parse("963.60"));
        } else {
            EXPECT_EQ(it.Valor_IS, Currency(100));
            EXPECT_EQ(it.Valor_Base_IBS_CBS, Currency(1100));
        }
        EXPECT_DOUBLE_EQ(nf.Valor_Total_IS, it.Valor_IS.toDouble());
    }
}

TEST(IbsCbs, ItensForaDaTransicaoUsamOValorDoProduto)
{
    struct Caso {
        const char* nome;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*ajuste)(TNotaFiscalClass&);
        const char* modelo;
    };
    const Caso casos[] = {
        {"nota de 2025", [](TNotaFiscalClass& nf) { nf.Emissao = qv::encodeDate(2025, 12, 31); }, "55"},
        {"emitente no Simples", [](TNotaFiscalClass& nf) { nf.Simples_Nacional_Emitente = "SIM"; }, "55"},
        {"nota de entrada", [](TNotaFiscalClass& nf) { nf.Operacao = "1.102"; }, "55"},
        {"exportacao", [](TNotaFiscalClass& nf) { nf.Itens[0].Operacao = "7.102"; }, "55"},
        {"sem classificacao", [](TNotaFiscalClass& nf) { nf.Itens[0].ClassTrib = "  "; }, "55"},
    };
    for (const Caso& c : casos) {
        auto nf = NotaReforma(2027);
        nf.Itens[0].Cst_IS = "000";
        nf.Itens[0].Aliquota_IS = Currency(2);
        c.ajuste(nf);
        ASSERT_TRUE(Calcular(nf, c.modelo)) << c.nome;
        EXPECT_EQ(nf.Itens[0].Valor_Base_IBS_CBS, Currency(900)) << c.nome;
        EXPECT_EQ(nf.Itens[0].Valor_IS, Currency(18)) << c.nome;
    }
    // A service note: the base is the service value with its expenses.
    auto servico = NotaReforma(2027);
    servico.Itens[0].Aliquota_IS = Currency(2);
    ASSERT_TRUE(Calcular(servico, "SE"));
    // 900 plus the accessory expenses of 30. Freight and insurance stay out of it.
    EXPECT_EQ(servico.Itens[0].Valor_Base_IBS_CBS, Currency(930));
}

// Reduction comes first, then deferral: 0.1% cut by 60% is 0.04%, which on 1000 gives 0.40, and
// half of it deferred leaves 0.20. The municipal part has neither and stays at 0.05%, or 0.50.
TEST(IbsCbs, ReducaoEDiferimento)
{
    auto nf = NotaReforma(2033);
    auto& it = nf.Itens[0];
    // With charges and discount at zero, and nothing deducted in 2033, the base is the round gross
    // value of 1000.
    it.Rateamento_Frete = it.Rateamento_Seguro = it.Rateamento_Despesas_Acessorias = 0;
    it.Desconto = 0;
    it.AliquotaIBS_Estado = Currency::parse("0.1");
    it.ReducaoBaseIBS_Estado = Currency(60);
    it.DiferimentoIBS_Estado = Currency(50);
    ASSERT_TRUE(Calcular(nf));
    EXPECT_EQ(nf.Itens[0].Valor_Base_IBS_CBS, Currency(1000));
    EXPECT_EQ(nf.Itens[0].Valor_IBS_Estado, Currency::parse("0.2"));
    EXPECT_EQ(nf.Itens[0].Valor_IBS_Municipio, Currency::parse("0.5"));
}

TEST(IbsCbs, BaseNegativaFazOCalculoFalharSemTocarOsTotais)
{
    auto nf = NotaReforma(2027);
    // The base would be 1000 - 95 - 19 - 2000 - 3 = -1117.
    nf.Itens[0].PartilhaICMS->Valor_ICMS_UF_Destino = 2000; // more than the item is worth
    // A marker value: if it is still there after the failure, that total was not overwritten by a
    // half-finished calculation.
    nf.Valor_Total_NF = 123;
    EXPECT_FALSE(Calcular(nf));
    EXPECT_EQ(nf.Valor_Total_NF, 123);
}

TEST(IbsCbs, CalcularBaseIBSCBS)
{
    TComponentesBaseIBSCBS c;
    // Half a cent rounds up, so 100.005 becomes 100.01.
    c.ValorBrutoProdutos = Currency::parse("100.005");
    EXPECT_EQ(CalcularBaseIBSCBS(2030, c), Currency::parse("100.01"));
    c.Desconto = Currency(200);
    EXPECT_THROW(CalcularBaseIBSCBS(2030, c), std::invalid_argument);
    // The discount is cleared so that the year is the one remaining reason for the exception,
    // which has the same type as the one for a negative base.
    c.Desconto = Currency();
    try {
        CalcularBaseIBSCBS(2025, c);
        // Reached only if nothing was thrown; without it the test would pass silently.
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Vigencia de IBS/CBS anterior a 2026.");
    }
}

TEST(Monofasico, ValoresRetidosAnteriormente)
{
    auto nf = NotaReforma(2027);
    auto& it = nf.Itens[0];
    // The spaces around the code check that it is trimmed before the comparison.
    it.ClassTrib = " 620006 ";
    // The products need rounding to cents in both directions: 3.333 x 0.1 = 0.3333 gives 0.33, and
    // 3.333 x 0.2 = 0.6666 gives 0.67. The quantity itself keeps its three decimals.
    it.Quantidade = 3.333;
    it.ValorUnit_IBS_MonoRet = 0.1;
    it.ValorUnit_CBS_MonoRet = 0.2;
    ASSERT_TRUE(Calcular(nf));
    EXPECT_EQ(nf.Itens[0].Valor_IBS_MonoRet, Currency::parse("0.33"));
    EXPECT_EQ(nf.Itens[0].Valor_CBS_MonoRet, Currency::parse("0.67"));
    EXPECT_EQ(nf.Itens[0].Quantidade_MonoRet, Currency::parse("3.333"));
    // Single-phase classification: no IBS, CBS or IS at all.
    EXPECT_EQ(nf.Itens[0].Valor_Base_IBS_CBS, Currency());
    EXPECT_EQ(nf.Itens[0].Valor_CBS, Currency());

    auto so1 = NotaReforma(2027);
    so1.Itens[0].ClassTrib = "620006";
    // The CBS unit value is left unset, and one unit value alone does not start the calculation.
    // Otherwise 10 x 0.1 would replace the 7 with 1.00.
    so1.Itens[0].ValorUnit_IBS_MonoRet = 0.1;
    so1.Itens[0].Valor_IBS_MonoRet = Currency(7);
    ASSERT_TRUE(Calcular(so1));
    EXPECT_EQ(so1.Itens[0].Valor_IBS_MonoRet, Currency(7)); // kept as it came
}

TEST(Monofasico, Auxiliares)
{
    EXPECT_EQ(ArredondarValorMonofasico(Currency::parse("0.005")), Currency::parse("0.01"));
    EXPECT_EQ(ArredondarValorMonofasico(Currency::parse("1.2349")), Currency::parse("1.23"));
    // The largest value accepted, 13 digits before the decimal point. One more cent must throw
    // rather than be cut off.
    const Currency maximo = Currency::parse("9999999999999.99");
    EXPECT_EQ(ArredondarValorMonofasico(maximo), maximo);
    EXPECT_THROW(ArredondarValorMonofasico(maximo + Currency::parse("0.01")), std::runtime_error);
    EXPECT_THROW(ArredondarValorMonofasico(Currency::parse("-0.01")), std::runtime_error);

    // Not all of the six values may be combined. The first two add up to 2, but the first together
    // with the third or the sixth is rejected. A negative or non-finite value is rejected even
    // when it stands alone.
    EXPECT_THROW(SomarValoresMonofasicos(1, 0, 0, 0, 0, 1), std::runtime_error);
    EXPECT_DOUBLE_EQ(SomarValoresMonofasicos(1, 1, 0, 0, 0, 0), 2);
    EXPECT_THROW(SomarValoresMonofasicos(1, 0, 1, 0, 0, 0), std::runtime_error);
    EXPECT_DOUBLE_EQ(SomarValoresMonofasicos(0, 0, 5, 0, 0, 0), 5);
    EXPECT_THROW(SomarValoresMonofasicos(0, -1, 0, 0, 0, 0), std::runtime_error);
    EXPECT_THROW(SomarValoresMonofasicos(0, 0, 0, std::nan(""), 0, 0), std::runtime_error);
    EXPECT_THROW(ValidarValorMonofasico(std::numeric_limits<double>::infinity()), std::runtime_error);

    // The prefix 620 has to open the trimmed code: "62" is too short and "000620" has it at the
    // wrong end. For 620006 the whole code must match, so an extra digit fails.
    EXPECT_TRUE(isClassTribMonofasico(" 620001"));
    EXPECT_FALSE(isClassTribMonofasico("62"));
    EXPECT_FALSE(isClassTribMonofasico("000620"));
    EXPECT_TRUE(isClassTrib620006(" 620006 "));
    EXPECT_FALSE(isClassTrib620006("6200061"));
}

TEST(RateioSeguro, ArredondamentoAcumulado)
{
    std::vector<int64_t> parcelas(3);
    // Rounding is applied to the running sum, not to each share: 333.33 becomes 333, 666.67
    // becomes 667, and the end is 1000. The differences are 333, 334 and 333, so nothing is lost.
    RatearSeguroPorPeso({Currency(100), Currency(100), Currency(100)}, parcelas, 1000);
    EXPECT_EQ(parcelas, (std::vector<int64_t>{333, 334, 333}));

    std::vector<int64_t> p4(4);
    RatearSeguroPorPeso({Currency(0), Currency(3), Currency(1), Currency(0)}, p4, 101);
    EXPECT_EQ(p4, (std::vector<int64_t>{0, 76, 25, 0})); // 75.75 -> 76; remainder to the last weight

    // The slots start at 9 to show that they are overwritten. Weights that are all zero are
    // accepted when there is nothing to share out.
    std::vector<int64_t> zeros(2, 9);
    RatearSeguroPorPeso({Currency(0), Currency(0)}, zeros, 0);
    EXPECT_EQ(zeros, (std::vector<int64_t>{0, 0}));
}

TEST(RateioSeguro, Erros)
{
    std::vector<int64_t> p2(2);
    // Returns the message so that the different errors, which share one exception type, can be
    // told apart. "sem erro" stands for a call that did not throw.
    auto mensagem = [&](std::vector<Currency> pesos, std::vector<int64_t>& parcelas, int64_t valor) {
        try {
            RatearSeguroPorPeso(pesos, parcelas, valor);
        } catch (const std::invalid_argument& e) {
            return std::string(e.what());
        }
        return std::string("sem erro");
    };
    EXPECT_EQ(mensagem({Currency(0), Currency(0)}, p2, 1000), "Seguro sem itens elegiveis para rateio.");
    // These weights add up to zero as well, but the negative weight is what gets reported.
    EXPECT_EQ(mensagem({Currency(1), Currency(-1)}, p2, 10), "Peso negativo no rateio do seguro.");
    // One weight for two slots: the caller must size the output to match the weights.
    EXPECT_EQ(mensagem({Currency(1)}, p2, 10), "Parametros invalidos para rateio do seguro.");
    EXPECT_EQ(mensagem({Currency(1), Currency(1)}, p2, -1), "Parametros invalidos para rateio do seguro.");
}

// PIS and COFINS that land on an exact half cent round up, in the IBS/CBS base deductions of
// 2026 and in the note totals alike (1.65 is held just below itself in binary).
TEST(IbsCbs, PisECofinsEmMeioCentavo)
{
    struct {
        double preco;
        const char* pis;
        const char* cofins;
        const char* base;
    } casos[] = {
        {10.00, "0.17", "0.76", "9.07"},      // 0.165 and 0.76
        {150.00, "2.48", "11.40", "136.12"},  // 2.475 and 11.40
        {106.25, "1.75", "8.08", "96.42"},    // 1.753125 and 8.075
    };
    for (auto c : casos) {
        auto nf = NotaReforma(2026);
        auto& it = nf.Itens[0];
        it.Quantidade = 1;
        it.Valor_Unitario = c.preco;
        // With charges, discount, ICMS and the destination share removed, the base is the price
        // less PIS and COFINS: 10.00 - 0.17 - 0.76 = 9.07.
        it.Rateamento_Frete = it.Rateamento_Seguro = it.Rateamento_Despesas_Acessorias = it.Desconto = 0;
        it.ICMS = it.FCP = 0;
        it.PartilhaICMS.reset();
        // As a double, 1.65 is slightly too small, so a naive 150.00 x 1.65% would land just under
        // 2.475 and round to 2.47 instead of 2.48.
        it.PIS = 1.65;
        it.COFINS = 7.6;
        ASSERT_TRUE(Calcular(nf)) << c.preco;
        EXPECT_EQ(nf.Itens[0].Valor_Base_IBS_CBS, Currency::parse(c.base)) << c.preco;
        EXPECT_EQ(Currency::fromDouble(nf.Valor_Total_PIS), Currency::parse(c.pis)) << c.preco;
        EXPECT_EQ(Currency::fromDouble(nf.Valor_Total_COFINS), Currency::parse(c.cofins)) << c.preco;
    }
    // 990 such items: every cent is kept in the totals.
    auto nf = NotaReforma(2026);
    auto modelo = nf.Itens[0];
    modelo.Quantidade = 1;
    modelo.Valor_Unitario = 106.25;
    modelo.Rateamento_Frete = modelo.Rateamento_Seguro = modelo.Rateamento_Despesas_Acessorias = modelo.Desconto = 0;
    modelo.ICMS = modelo.FCP = 0;
    modelo.PartilhaICMS.reset();
    modelo.PIS = 1.65;
    modelo.COFINS = 7.6;
    // Totals are sums of item values already rounded: 990 x 8.08 = 7999.20. Rounding just once at
    // the end would give 990 x 8.075 = 7994.25.
    nf.Itens.assign(990, modelo);
    ASSERT_TRUE(Calcular(nf));
    EXPECT_EQ(Currency::fromDouble(nf.Valor_Total_COFINS), Currency::parse("7999.20"));
    EXPECT_EQ(Currency::fromDouble(nf.Valor_Total_PIS), Currency::parse("1732.50"));
    // 990 x 96.42, so the base total is also built from the rounded bases of the items.
    EXPECT_EQ(Currency::fromDouble(nf.Valor_Total_Base_IBS_CBS), Currency::parse("95455.80"));
}

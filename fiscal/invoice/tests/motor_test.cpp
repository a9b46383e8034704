// The tax engine: product items (ICMS, reductions, FCP, IPI, ST by each method), service
// items, PIS/COFINS, note totals and repeated runs.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "datetime.h"
#include "mem_table.h"
#include "number_format.h"
#include "uArredondamentoFiscal.h"
#include "uDadosNF.h"

namespace {

TNotaFiscalClass NotaSaida(int ano = 2025)
{
    TNotaFiscalClass nf;
    nf.Operacao = "5.102";
    nf.Emissao = qv::encodeDate(ano, 6, 15);
    nf.Simples_Nacional_Emitente = "Não";
    nf.Simples_Nacional_Destinatario = "Não";
    return nf;
}

TItensNotaFiscalClass Item(double qtd, double preco)
{
    TItensNotaFiscalClass it;
    it.Operacao = "5.102";
    it.CST = "000";
    it.Quantidade = qtd;
    it.Valor_Unitario = preco;
    return it;
}

bool Calcular(TNotaFiscalClass& nf, const std::string& consumidor = "0 - Normal", const std::string& modelo = "55")
{
    TDadosNF dados;
    return dados.CalcularDadosFiscais(nf, modelo, consumidor, true);
}

} // namespace

TEST(Arredondamento, TerceiraDecimalDecide)
{
    struct { double entrada, esperado; } casos[] = {
        {2.0049, 2.00}, {2.005, 2.01}, {-2.005, -2.01}, {2.675, 2.68}, {-2.675, -2.68},
        {2.665, 2.67}, {0.125, 0.13}, {1.005, 1.01}, {1.0049999, 1.00}, {0, 0},
        {999999999.994, 999999999.99}, {1e12 + 0.125, 1e12 + 0.13},
    };
    for (auto c : casos)
        EXPECT_DOUBLE_EQ(fiscal::Arredondar2(c.entrada), c.esperado) << c.entrada;
    EXPECT_EQ(fiscal::Arredondar2(std::numeric_limits<double>::infinity()), 0.0);
    EXPECT_EQ(fiscal::Arredondar2(std::nan("")), 0.0);
}

TEST(Arredondamento, LeituraDeTextoBrasileiro)
{
    EXPECT_DOUBLE_EQ(fiscal::LerNumero("10"), 10);
    EXPECT_DOUBLE_EQ(fiscal::LerNumero("10,5"), 10.5);
    EXPECT_DOUBLE_EQ(fiscal::LerNumero("1.234,56"), 1234.56);
    EXPECT_EQ(fiscal::LerNumero(""), 0);
    EXPECT_EQ(fiscal::LerNumero("*"), 0);
    EXPECT_EQ(fiscal::LerNumero("1E5"), 0);
}

// The IPI rate travels as text: what the writers put there (a money field's text, a number's
// text) reads back as the same rate, and a text that could mean two rates is refused naming the
// item, so that "16.01" never becomes 1601 % (or 1,601 %) on an invoice.
TEST(MotorProduto, AliquotaDeIpiEmTextoLidaSemAmbiguidade)
{
    struct Caso {
        const char* texto;
        bool aceito;
        double ipi;  // the IPI of 1 x 100,00 at the rate the text holds, worked by hand
    };
    const Caso casos[] = {
        {"10", true, 10},        {"16,01", true, 16.01},   {" 7,5 ", true, 7.5},  {",5", true, 0.5},
        {"0,0001", true, 0},      // 100,00 x 0,0001 % = 0,0001: no cent
        {"", true, 0},            {"*", true, 0},        {"0", true, 0},
        {"16.01", false, 0},     {"1.601,00", false, 0},   {"16,01,0", false, 0}, {"-5", false, 0},
        {"+5", false, 0},        {"1E1", false, 0},        {"dez", false, 0},     {"5%", false, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        auto nf = NotaSaida();
        auto it = Item(1, 100);
        it.Referencia = 3;
        it.Descricao = "PARAFUSO";
        it.IPI = c.texto;
        nf.Itens.push_back(it);
        TDadosNF dados;
        const bool ok = dados.CalcularDadosFiscais(nf, "55", "0 - Normal", true);
        ASSERT_EQ(ok, c.aceito) << dados.Erro;
        if (c.aceito) {
            EXPECT_DOUBLE_EQ(nf.Itens[0].Valor_IPI, c.ipi);
            EXPECT_TRUE(dados.Erro.empty());
        } else {
            EXPECT_NE(dados.Erro.find("alíquota de IPI do item 3 (PARAFUSO)"), std::string::npos) << dados.Erro;
            EXPECT_NE(dados.Erro.find(std::string("\"") + c.texto + "\""), std::string::npos) << dados.Erro;
            EXPECT_NE(dados.Erro.find("16,01"), std::string::npos) << dados.Erro;  // how to write it
        }
    }
    // The writers: a money field's text and a number's text, as the invoice tab and the item
    // tab's estimate build it, read back as the rate they came from.
    for (const char* r : {"16.01", "0.0001", "7.5", "100", "12345.6789"}) {
        const Currency taxa = Currency::parse(r);
        EXPECT_DOUBLE_EQ(fiscal::LerAliquotaTexto(qv::Value::money(taxa).asString(), "IPI"), taxa.toDouble()) << r;
        EXPECT_DOUBLE_EQ(fiscal::LerAliquotaTexto(qv::formatGeneral(taxa.toDouble()), "IPI"), taxa.toDouble()) << r;
    }
}

// Exit note of 2025, one item with freight, IPI written as text, PIS/COFINS deducted.
TEST(MotorProduto, ExemploCompletoDeSaida)
{
    auto nf = NotaSaida();
    auto it = Item(2, 50);
    it.Rateamento_Frete = 10;
    it.ICMS = 18;
    it.IPI = "10";
    it.PIS = 1.65;
    it.COFINS = 7.6;
    nf.Itens.push_back(it);
    ASSERT_TRUE(Calcular(nf));
    const auto& r = nf.Itens[0];
    // The IPI is charged on the goods and the freight the buyer pays: 10 % of 110,00.
    EXPECT_DOUBLE_EQ(r.Valor_IPI, 11);
    EXPECT_DOUBLE_EQ(r.Valor_Base_IPI, 110);
    EXPECT_DOUBLE_EQ(r.Valor_Base_ICMS, 110);
    EXPECT_DOUBLE_EQ(r.Valor_ICMS, 19.8);
    EXPECT_DOUBLE_EQ(r.Reducao_Base, -10);
    EXPECT_NEAR(r.Valor_Base_PIS_COFINS, 90.2, 1e-9);
    EXPECT_DOUBLE_EQ(nf.Valor_Total_PIS, 1.49);
    EXPECT_DOUBLE_EQ(nf.Valor_Total_COFINS, 6.86);
    EXPECT_EQ(r.Valor_Base_IBS_CBS, Currency(100));
    EXPECT_EQ(r.Valor_IBS_Estado, Currency());
    EXPECT_DOUBLE_EQ(nf.Valor_Total_Produtos, 100);
    EXPECT_DOUBLE_EQ(nf.Valor_Total_NF, 121);
    EXPECT_DOUBLE_EQ(nf.Valor_Total_Base_ICMS, 110);
    EXPECT_DOUBLE_EQ(nf.Valor_Total_ICMS, 19.8);
    EXPECT_DOUBLE_EQ(nf.Valor_Total_IPI, 11);
    EXPECT_DOUBLE_EQ(nf.Valor_Total_Base_IPI, 110);
}

TEST(MotorProduto, ReducaoDeBaseDoIcms)
{
    // The ICMS worked by hand: 18 % of the reduced base, to the cent (66.67 x 18 % = 12.0006).
    struct { double reducao, base, reducaoSaida, icms; } casos[] = {
        {0, 100, 0, 18}, {100, 100, 0, 18}, {40, 60, 40, 10.8}, {10, 90, 10, 16.2}, {33.33, 66.67, 33.33, 12},
    };
    for (auto c : casos) {
        auto nf = NotaSaida();
        auto it = Item(1, 100);
        it.ICMS = 18;
        it.Reducao_Base = c.reducao;
        nf.Itens.push_back(it);
        ASSERT_TRUE(Calcular(nf));
        EXPECT_DOUBLE_EQ(nf.Itens[0].Valor_Base_ICMS, c.base) << c.reducao;
        EXPECT_DOUBLE_EQ(nf.Itens[0].Reducao_Base, c.reducaoSaida) << c.reducao;
        EXPECT_DOUBLE_EQ(nf.Itens[0].Valor_ICMS, c.icms) << c.reducao;
    }
}

// The freight the seller charges is part of the ICMS base (LC 87/96 art. 13 §1º II b), so a
// reduction of the base cuts it as it cuts the goods: 1 x 1.000,00 + freight 50,00 at 33,33 % off
// and 18 % is 1.050,00 x 0,6667 = 700,035 -> 700,04 and 126,0072 -> 126,01 for every code that
// reduces the base (the freight added after the reduction gave 716,70 and 129,01).
TEST(MotorProduto, FreteNaBaseReduzidaDoIcms)
{
    struct Caso {
        const char* nome;
        const char* cst;
        const char* operacao;
        double diferimento, fcp, mva, icmsSt, reducaoSt;
        const char* motivo;
        double base, icms, valorFcp, baseSt, icmsSt_, desonerado;
    };
    const Caso casos[] = {
        {"CST 20", "020", "5.102", 0, 0, 0, 0, 0, "", 700.04, 126.01, 0, 0, 0, 0},
        // CST 51: 126,01 x 33,33 % = 41,9991 -> 42,00 deferred, 84,01 due; FCP 2 % of 700,04 =
        // 14,0008 -> 14,00.
        {"CST 51 com FCP", "051", "5.102", 33.33, 2, 0, 0, 0, "", 700.04, 84.01, 14, 0, 0, 0},
        // CST 70: the ST base from the whole operation, (1.050,00 + 40 %) = 1.470,00, its own
        // reduction 33,33 %: 980,049 -> 980,05; 18 % = 176,409 -> 176,41 less the own 126,01 = 50,40.
        {"CST 70", "070", "5.102", 0, 0, 40, 18, 33.33, "", 700.04, 126.01, 0, 980.05, 50.40, 0},
        // A relief beside the reduction (motive 9): 1.050,00 x 18 % = 189,00 owed without it,
        // less the 126,01 charged: 62,99.
        {"CST 20 com desoneracao", "020", "5.102", 0, 0, 0, 0, 0, "9 - Outros", 700.04, 126.01, 0, 0, 0, 62.99},
        // An import "por dentro": (1.000,00 + 50,00) x 0,6667 / 0,82 = 853,7012 -> 853,70; 18 % =
        // 153,666 -> 153,67.
        {"importacao", "020", "3.102", 0, 0, 0, 0, 0, "", 853.70, 153.67, 0, 0, 0, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        auto nf = NotaSaida();
        nf.Operacao = c.operacao;
        auto it = Item(1, 1000);
        it.Operacao = c.operacao;
        it.CST = c.cst;
        it.ICMS = 18;
        it.Reducao_Base = 33.33;
        it.Rateamento_Frete = 50;
        it.Diferimento_ICMS = c.diferimento;
        it.FCP = c.fcp;
        it.MVA = c.mva;
        it.ICMS_ST = c.icmsSt;
        it.Reducao_Base_ST = c.reducaoSt;
        it.Motivo_Desoneracao = c.motivo;
        nf.Itens.push_back(it);
        ASSERT_TRUE(Calcular(nf));
        const auto& r = nf.Itens[0];
        EXPECT_DOUBLE_EQ(r.Valor_Base_ICMS, c.base);
        EXPECT_DOUBLE_EQ(nf.Valor_Total_Base_ICMS, c.base);
        EXPECT_DOUBLE_EQ(r.Valor_ICMS, c.icms);
        EXPECT_DOUBLE_EQ(r.Valor_FCP, c.valorFcp);
        EXPECT_DOUBLE_EQ(r.Valor_Base_ICMS_ST, c.baseSt);
        EXPECT_DOUBLE_EQ(r.Valor_ICMS_ST, c.icmsSt_);
        EXPECT_DOUBLE_EQ(r.Valor_ICMS_Desonerado, c.desonerado);
    }
}

// The ICMS a state relieves (vICMSDeson) as the document states it, and the note's total, which
// loses it when the rule says it is deducted (indDeduzDeson 1). Each row worked by hand from the
// layout's rule for the group: the ICMS owed without the relief (the whole base at the rule's
// rate, to the cent) less the ICMS charged (to the cent), for CST 20, 70 and 90; the ICMS owed for
// CST 30, 40, 41 and 50, which charge none of their own.
TEST(MotorProduto, DesoneracaoDoIcmsEOTotalDaNota)
{
    struct Caso {
        const char* nome;
        const char* cst;
        double qtd, preco, icms, reducao, ipi;
        const char* consumidor;
        bool deduz;
        double baseIcms, valorIcms, desonerado, totalNota;
    };
    const Caso casos[] = {
        // A Free Trade Zone sale (SUFRAMA), CST 40 at the interstate 7 %: 1.000,00 x 7 % = 70,00,
        // no ICMS charged; deducted: 1.000,00 - 70,00 = 930,00.
        {"CST 40 Zona Franca deduzida", "040", 10, 100, 7, 0, 0, "0 - Normal", true, 0, 0, 70, 930},
        // Not deducted: the total keeps the 1.000,00.
        {"CST 40 sem deduzir", "040", 10, 100, 7, 0, 0, "0 - Normal", false, 0, 0, 70, 1000},
        // CST 41 and 50 alike: 1.000,00 x 18 % = 180,00.
        {"CST 41", "041", 10, 100, 18, 0, 0, "0 - Normal", true, 0, 0, 180, 820},
        {"CST 50", "050", 10, 100, 18, 0, 0, "0 - Normal", false, 0, 0, 180, 1000},
        // CST 20, 999,99 at 18 % with 33,33 % off: owed 179,9982 -> 180,00; charged 666,69 x 18 %
        // = 120,0042 -> 120,00; relieved 60,00, each rounded once.
        {"CST 20 arredondada uma vez", "020", 1, 999.99, 18, 33.33, 0, "0 - Normal", true, 666.69, 120, 60, 939.99},
        // To a final consumer the IPI is in the ICMS base (CF art. 155 §2º XI; LC 87/96 art. 13
        // §2º) and so in the relief's: 1.000,00 + IPI 10 % = 1.100,00; owed 198,00; charged
        // 733,37 x 18 % = 132,0066 -> 132,01; relieved 65,99; kept: 1.100,00.
        {"CST 20 consumidor final com IPI", "020", 10, 100, 18, 33.33, 10, "1 - Consumidor Final", false, 733.37, 132.01,
         65.99, 1100},
        // CST 40 to a final consumer with the IPI: 1.100,00 x 18 % = 198,00; deducted: 902,00.
        {"CST 40 consumidor final com IPI", "040", 10, 100, 18, 0, 10, "1 - Consumidor Final", true, 0, 0, 198, 902},
        // Between contributors for resale the IPI stays out (LC 87/96 art. 13 §2º): 180,00.
        {"CST 40 revenda com IPI", "040", 10, 100, 18, 0, 10, "0 - Normal", true, 0, 0, 180, 920},
        // A CST that relieves nothing (00) states none, whatever the rule's motive.
        {"CST 00 sem desoneracao", "000", 10, 100, 18, 0, 0, "0 - Normal", true, 1000, 180, 0, 1000},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        auto nf = NotaSaida();
        auto it = Item(c.qtd, c.preco);
        it.CST = c.cst;
        it.ICMS = c.icms;
        it.Reducao_Base = c.reducao;
        it.IPI = c.ipi > 0 ? std::to_string(static_cast<int>(c.ipi)) : "";
        it.Motivo_Desoneracao = "9 - Outros";
        it.Deduz_Desoneracao = c.deduz;
        nf.Itens.push_back(it);
        ASSERT_TRUE(Calcular(nf, c.consumidor));
        EXPECT_DOUBLE_EQ(nf.Itens[0].Valor_Base_ICMS, c.baseIcms);
        EXPECT_DOUBLE_EQ(nf.Itens[0].Valor_ICMS, c.valorIcms);
        EXPECT_DOUBLE_EQ(nf.Itens[0].Valor_ICMS_Desonerado, c.desonerado);
        EXPECT_DOUBLE_EQ(nf.Valor_Total_ICMS_Desonerado, c.desonerado);
        EXPECT_DOUBLE_EQ(nf.Valor_Total_NF, c.totalNota);
        // The rate of the relief stays the item's: the document works the relief from it.
        EXPECT_DOUBLE_EQ(nf.Itens[0].ICMS, c.icms);
    }
    // A rule without a motive relieves nothing, and the total is the goods'.
    auto nf = NotaSaida();
    auto it = Item(10, 100);
    it.CST = "040";
    it.ICMS = 7;
    nf.Itens.push_back(it);
    ASSERT_TRUE(Calcular(nf));
    EXPECT_DOUBLE_EQ(nf.Itens[0].Valor_ICMS_Desonerado, 0);
    EXPECT_DOUBLE_EQ(nf.Itens[0].Valor_ICMS, 0);
    EXPECT_DOUBLE_EQ(nf.Valor_Total_NF, 1000);
}

TEST(MotorProduto, ValorDoProdutoArredondadoNaTerceiraDecimal)
{
    struct { double preco, esperado; } casos[] = {{2.0049, 2.00}, {2.005, 2.01}, {-2.005, -2.01}};
    for (auto c : casos) {
        auto nf = NotaSaida();
        nf.Itens.push_back(Item(1, c.preco));
        ASSERT_TRUE(Calcular(nf));
        EXPECT_DOUBLE_EQ(nf.Valor_Total_Produtos, c.esperado) << c.preco;
    }
}

TEST(MotorProduto, FcpEDiferimento)
{
    auto nf = NotaSaida();
    auto it = Item(1, 200);
    it.ICMS = 18;
    it.FCP = 2;
    it.Diferimento_ICMS = 33.33;
    nf.Itens.push_back(it);
    ASSERT_TRUE(Calcular(nf));
    const auto& r = nf.Itens[0];
    EXPECT_DOUBLE_EQ(r.Valor_Base_FCP, 200);
    EXPECT_DOUBLE_EQ(r.Valor_FCP, 4);
    // 36.00 less round2(36 x 33.33 %) = 36 - 12.00
    EXPECT_DOUBLE_EQ(r.Valor_ICMS, 24);
    EXPECT_DOUBLE_EQ(nf.Valor_Total_ICMS, 24);
}

// A reduced base is worked on the exact kept fraction: 10 % off 0,35 keeps 0,315 (ICMS base
// 0,32); the ST base 0,32 + 40 % = 0,45 kept at 90 % is 0,405, a true half cent: 0,41. The
// quotient of the kept base by V in doubles (0,8999999999999999) made it 0,40.
TEST(MotorProduto, BaseReduzidaNaFracaoExata)
{
    // Each reduction once, on its own base: the own one on the ICMS base, the ST one on the ST
    // base (the margin taken on the unreduced operation), each base rounded to the cent.
    struct { double preco, reducao, reducaoSt, mva, baseIcms, baseSt; } casos[] = {
        {0.35, 10, 10, 40, 0.32, 0.44},   // 0,315 -> 0,32; ST (0,35 + 0,14) x 0,9 = 0,441 -> 0,44
        {0.61, 10, 10, 0, 0.55, 0.55},    // 0,549 -> 0,55; ST 0,61 x 0,9 = 0,549 -> 0,55
        {100, 40, 0, 35, 60, 135},        // own 60; ST 100 x 1,35, the own reduction not in it
        {100, 40, 40, 35, 60, 81},        // ST 135 x 0,6
    };
    for (auto c : casos) {
        auto nf = NotaSaida();
        auto it = Item(1, c.preco);
        it.ICMS = 18;
        it.ICMS_ST = 18;
        it.Reducao_Base = c.reducao;
        it.Reducao_Base_ST = c.reducaoSt;
        it.MVA = c.mva;
        nf.Itens.push_back(it);
        ASSERT_TRUE(Calcular(nf));
        EXPECT_DOUBLE_EQ(nf.Itens[0].Valor_Base_ICMS, c.baseIcms) << c.preco;
        EXPECT_DOUBLE_EQ(nf.Itens[0].Valor_Base_ICMS_ST, c.baseSt) << c.preco;
    }
}

// Insurance and other expenses paid by the buyer are part of the ICMS base by law: a new note
// (and a CFOP saved before the setting existed) computes so; only a CFOP the shop's accountant
// set to "Não" leaves them out.
TEST(MotorProduto, SeguroEOutrasDespesasNaBaseDoIcms)
{
    struct Caso {
        const char* cfop;  // the CFOP's "Incluir Despesas na Base ICMS" text; nullptr: a new note
        double base, icms;
    };
    const Caso casos[] = {
        // The IPI is charged on the operation's value (RIPI art. 190): 10 % of 1.000,00 + freight
        // 50,00 + insurance 10,00 + other 20,00 = 108,00. ICMS base: 1.000,00 + IPI 108,00 (final
        // consumer) + 50,00 + 10,00 + 20,00 = 1.188,00; 18 % = 213,84.
        {nullptr, 1188, 213.84},
        {"", 1188, 213.84},
        {"Sim", 1188, 213.84},
        // Kept out of the ICMS base by the accountant's choice (not out of the IPI's): 1.000 +
        // 108 + 50 = 1.158,00; 18 % = 208,44.
        {"Não", 1158, 208.44},
        {"NAO", 1158, 208.44},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.cfop ? c.cfop : "nota nova");
        auto nf = NotaSaida();
        if (c.cfop) nf.IsIncluirDespesaIcms = IncluirDespesaNaBaseIcms(c.cfop);
        auto it = Item(10, 100);
        it.ICMS = 18;
        it.IPI = "10";
        it.Rateamento_Frete = 50;
        it.Rateamento_Seguro = 10;
        it.Rateamento_Despesas_Acessorias = 20;
        nf.Itens.push_back(it);
        ASSERT_TRUE(Calcular(nf, "1 - Consumidor Final"));
        EXPECT_DOUBLE_EQ(nf.Itens[0].Valor_Base_ICMS, c.base);
        EXPECT_DOUBLE_EQ(nf.Itens[0].Valor_ICMS, c.icms);
        EXPECT_DOUBLE_EQ(nf.Valor_Total_Base_ICMS, c.base);
        EXPECT_DOUBLE_EQ(nf.Itens[0].Valor_Base_IPI, 1080);
        EXPECT_DOUBLE_EQ(nf.Itens[0].Valor_IPI, 108);
        EXPECT_DOUBLE_EQ(nf.Valor_Total_IPI, 108);
    }
    // An import's IPI is on its customs value, the item's value: 10 % of 1.000,00, whatever the
    // freight of the note.
    auto nf = NotaSaida();
    nf.Operacao = "3.102";
    auto it = Item(10, 100);
    it.Operacao = "3.102";
    it.IPI = "10";
    it.Rateamento_Frete = 50;
    nf.Itens.push_back(it);
    ASSERT_TRUE(Calcular(nf));
    EXPECT_DOUBLE_EQ(nf.Itens[0].Valor_Base_IPI, 1000);
    EXPECT_DOUBLE_EQ(nf.Itens[0].Valor_IPI, 100);
}

TEST(MotorProduto, ImportacaoPorDentro)
{
    auto nf = NotaSaida();
    nf.Operacao = "3.102";
    auto it = Item(1, 100);
    it.Operacao = "3.102";
    it.ICMS = 18;
    it.PIS = 1.65;
    it.COFINS = 7.6;
    nf.Itens.push_back(it);
    ASSERT_TRUE(Calcular(nf));
    const auto& r = nf.Itens[0];
    EXPECT_DOUBLE_EQ(r.Valor_Base_ICMS, 133.23);
    EXPECT_DOUBLE_EQ(r.Valor_ICMS, 23.98);
    // The note total carries the product, the import's PIS and COFINS and its ICMS.
    EXPECT_NEAR(nf.Valor_Total_NF, 100 + 9.25 + 23.98, 1e-9);
}

TEST(MotorProduto, IpiPorUnidadeSomenteNaSaida)
{
    auto nf = NotaSaida();
    auto it = Item(3, 10);
    it.IPI = "5";
    it.IPI_Por_Unidade = 1.5;
    nf.Itens.push_back(it);
    ASSERT_TRUE(Calcular(nf));
    EXPECT_DOUBLE_EQ(nf.Itens[0].Valor_IPI, 4.5);
    EXPECT_EQ(nf.Itens[0].IPI, "*");
    EXPECT_DOUBLE_EQ(nf.Itens[0].Valor_Base_IPI, 0);
    EXPECT_DOUBLE_EQ(nf.Valor_Total_Base_IPI, 0);

    auto entrada = NotaSaida();
    entrada.Operacao = "1.102";
    entrada.Itens.push_back(it);
    ASSERT_TRUE(Calcular(entrada));
    EXPECT_DOUBLE_EQ(entrada.Itens[0].Valor_IPI, 1.5); // 5 % of 30
    EXPECT_DOUBLE_EQ(entrada.Itens[0].Valor_Base_IPI, 30);
}

TEST(MotorProduto, FreteForaDaBaseNaEntradaDeDestinatarioSimples)
{
    auto nf = NotaSaida();
    nf.Operacao = "1.102";
    nf.Simples_Nacional_Destinatario = "SIM";
    auto it = Item(1, 100);
    it.Operacao = "1.102";
    it.ICMS = 12;
    it.Rateamento_Frete = 20;
    nf.Itens.push_back(it);
    ASSERT_TRUE(Calcular(nf));
    EXPECT_DOUBLE_EQ(nf.Itens[0].Valor_Base_ICMS, 100);

    nf.Simples_Nacional_Destinatario = "Não";
    ASSERT_TRUE(Calcular(nf));
    EXPECT_DOUBLE_EQ(nf.Itens[0].Valor_Base_ICMS, 120);
}

// ICMS-ST: one row per method, with the values each must give.
TEST(MotorProduto, SubstituicaoTributariaPorMetodo)
{
    struct Caso {
        const char* nome;
        std::string consumidor;
        double precoSugerido, mva, icmsSt, pautaValor, pautaBase, reducaoSt;
        double baseSt, valorSt;
        double frete = 0;   // the item's share of the freight charged to the buyer
        bool simples = false;   // issuer in Simples Nacional
        double reducao = 0;     // the own ICMS base's reduction
        double preco = 10;      // unit price of the 10 units
        const char* cst = "000";
    };
    const Caso casos[] = {
        // V = 100, ICMS 18 %, IPI 10 %.
        {"margem, comprador normal", "0 - Normal", 0, 40, 18, 0, 0, 0, 154, 9.72},
        {"margem, consumidor final", "1 - Consumidor Final", 0, 40, 18, 0, 0, 0, 154, 7.92},
        {"margem sem aliquota de ST", "0 - Normal", 0, 40, 0, 0, 0, 0, 154, 0},
        {"aliquota de ST sem margem nem pauta", "0 - Normal", 0, 0, 18, 0, 0, 0, 110, 1.8},
        {"margem com reducao da base ST", "0 - Normal", 0, 40, 18, 0, 0, 50, 77, 0},
        {"preco sugerido", "0 - Normal", 15, 0, 18, 0, 0, 0, 150, 9},
        {"preco sugerido vence a margem", "0 - Normal", 15, 40, 18, 0, 0, 0, 150, 9},
        {"valor de pauta", "0 - Normal", 0, 0, 0, 2.5, 14, 0, 140, 25},
        {"base de pauta", "0 - Normal", 0, 0, 18, 0, 14, 0, 140, 7.2},
        {"nenhum metodo", "0 - Normal", 0, 0, 0, 0, 0, 0, 0, 0},
        // Freight 5 charged to the buyer enters the own ICMS the ST deducts and the IPI's base
        // (10 % of 105 = 10,50): own base 105, own ICMS 18,90; ST base (105 + 10,50) x 1,40 =
        // 161,70, ST 29,106 -> 29,11 - 18,90.
        {"margem com frete, comprador normal", "0 - Normal", 0, 40, 18, 0, 0, 0, 161.7, 10.21, 5},
        // Final consumer: own base 100 + IPI 10,50 + freight 5 = 115,50, own ICMS 20,79; ST base
        // 115,50 x 1,40 = 161,70, ST 29,11 - 20,79.
        {"margem com frete, consumidor final", "1 - Consumidor Final", 0, 40, 18, 0, 0, 0, 161.7, 8.32, 5},
        // Suggested price 15 x 10 = 150, ST 27,00 less the own 18 % of 105.
        {"preco sugerido com frete", "0 - Normal", 15, 0, 18, 0, 0, 0, 150, 8.1, 5},
        // The rows below: 10 x 100,00 = 1.000,00, IPI 10 % = 100,00, MVA 40 %, ICMS and ST 18 %.
        // Simples seller (CSOSN 201), freight 50,00 paid by the buyer: the ST base includes the
        // freight whatever the seller's regime, and so does the IPI's (10 % of 1.050,00 =
        // 105,00): (1.000 + 105 + 50) x 1,40 = 1.617,00; ST 18 % = 291,06 less the own ICMS on
        // the operation, (1.000 + 50) x 18 % = 189,00: 102,06.
        {"Simples, CSOSN 201, com frete", "0 - Normal", 0, 40, 18, 0, 0, 0, 1617, 102.06, 50, true, 0, 100, "0201"},
        // CST 70, both bases reduced by 33,33 %: own base 1.000 x 66,67 % = 666,70, own ICMS
        // 120,006 -> 120,01; ST base (1.000 + 100) x 1,40 = 1.540,00 x 66,67 % = 1.026,718 ->
        // 1.026,72; ST 184,8096 -> 184,81 less 120,01 = 64,80.
        {"CST 70, as duas reducoes", "0 - Normal", 0, 40, 18, 0, 0, 33.33, 1026.72, 64.8, 0, false, 33.33, 100,
         "070"},
        // Only the own base reduced: ST base 1.540,00 whole; 277,20 less 120,01 = 157,19.
        {"CST 70, so a reducao propria", "0 - Normal", 0, 40, 18, 0, 0, 0, 1540, 157.19, 0, false, 33.33, 100, "070"},
    };
    for (const Caso& c : casos) {
        auto nf = NotaSaida();
        if (c.simples) nf.Simples_Nacional_Emitente = "Sim";
        auto it = Item(10, c.preco);
        it.CST = c.cst;
        it.Reducao_Base = c.reducao;
        it.ICMS = 18;
        it.IPI = "10";
        it.PrecoSugerido = c.precoSugerido;
        it.MVA = c.mva;
        it.ICMS_ST = c.icmsSt;
        it.Valor_ICMS_ST_Pauta = c.pautaValor;
        it.Valor_Base_ICMS_ST_Pauta = c.pautaBase;
        it.Reducao_Base_ST = c.reducaoSt;
        it.Rateamento_Frete = c.frete;
        nf.Itens.push_back(it);
        ASSERT_TRUE(Calcular(nf, c.consumidor)) << c.nome;
        EXPECT_DOUBLE_EQ(nf.Itens[0].Valor_Base_ICMS_ST, c.baseSt) << c.nome;
        EXPECT_DOUBLE_EQ(nf.Itens[0].Valor_ICMS_ST, c.valorSt) << c.nome;
        EXPECT_GE(nf.Itens[0].Valor_ICMS_ST, 0) << c.nome;
        EXPECT_DOUBLE_EQ(nf.Valor_Total_ICMS_ST, c.valorSt) << c.nome;
        EXPECT_DOUBLE_EQ(nf.Valor_Total_Base_ICMS_ST, c.baseSt) << c.nome;
    }
}

// Interstate ST from the published margin: MVA ajustada = [(1 + MVA) x (1 - ALQ inter) /
// (1 - ALQ intra)] - 1, to two places, then the margin method on it. Each row: 10 x 100,00, IPI
// 10 %, own ICMS at the interstate rate.
TEST(MotorProduto, MargemAjustadaDaVendaInterestadual)
{
    struct Caso {
        const char* nome;
        const char* mva;
        const char* inter;
        const char* intra;
        const char* ajustada;
        double baseSt, valorSt;
    };
    const Caso casos[] = {
        // SP -> MG: 1,40 x 0,88 / 0,82 - 1 = 50,2439 % -> 50,24 %; (1.000 + 100) x 1,5024 =
        // 1.652,64; 18 % = 297,4752 -> 297,48 less the own 12 % of 1.000,00 (120,00) = 177,48.
        {"SP para MG", "40", "12", "18", "50.24", 1652.64, 177.48},
        // Goods from the South to the North at 7 %, internal 17 %: 1,35 x 0,93 / 0,83 - 1 =
        // 51,2650... % -> 51,27 %; 1.100 x 1,5127 = 1.663,97; 17 % = 282,8749 -> 282,87 less 70,00
        // = 212,87.
        {"7 % para 17 %", "35", "7", "17", "51.27", 1663.97, 212.87},
        // Imported goods at 4 %, internal 20 %: 1,50 x 0,96 / 0,80 - 1 = 80 %; 1.100 x 1,80 =
        // 1.980,00; 20 % = 396,00 less 40,00 = 356,00.
        {"importado a 4 %", "50", "4", "20", "80", 1980, 356},
        // An internal rate not above the interstate one leaves the margin as published: 40 %;
        // 1.100 x 1,40 = 1.540,00; 12 % = 184,80 less 120,00 = 64,80.
        {"interna igual a interestadual", "40", "12", "12", "40", 1540, 64.8},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const Currency inter = Currency::parse(c.inter), intra = Currency::parse(c.intra);
        const Currency mva = MvaAjustada(Currency::parse(c.mva), inter, intra);
        EXPECT_EQ(mva, Currency::parse(c.ajustada));
        auto nf = NotaSaida();
        nf.Operacao = "6.102";
        auto it = Item(10, 100);
        it.Operacao = "6.102";
        it.CST = "010";
        it.ICMS = inter.toDouble();
        it.IPI = "10";
        it.MVA = mva.toDouble();
        it.ICMS_ST = intra.toDouble();
        nf.Itens.push_back(it);
        ASSERT_TRUE(Calcular(nf));
        EXPECT_DOUBLE_EQ(nf.Itens[0].Valor_Base_ICMS_ST, c.baseSt);
        EXPECT_DOUBLE_EQ(nf.Itens[0].Valor_ICMS_ST, c.valorSt);
    }
    EXPECT_EQ(MvaAjustada(Currency(), Currency(12), Currency(18)), Currency());
    EXPECT_TRUE(isMvaOriginal("Sim"));
    EXPECT_FALSE(isMvaOriginal(""));
    EXPECT_FALSE(isMvaOriginal("Não"));
}

// A customer's return of goods repeats the taxes of the sale it returns, in proportion to the
// quantity returned: the IPI stays in the ST base and in a final consumer's ICMS base, and the
// seller's regime decides the freight, as on the sale.
TEST(MotorProduto, DevolucaoRepeteOsImpostosDaVenda)
{
    struct Caso {
        const char* nome;
        const char* cfop;        // the note's CFOP
        bool devolucao;          // the record is a return
        std::string consumidor;
        double qtd, frete;
        double mva;
        double baseIcms, icms, ipi, baseSt, st;
    };
    const Caso casos[] = {
        // 10 x 100,00, freight 50,00, IPI 10 % of 1.050,00 = 105,00, ICMS 18 %, MVA 40 %: own base
        // 1.050,00, ICMS 189,00; ST base (1.000 + 105 + 50) x 1,40 = 1.617,00; ST 291,06 - 189,00 =
        // 102,06. The sale and its return (by the record or by the CFOP alone) alike.
        {"venda", "5.102", false, "0 - Normal", 10, 50, 40, 1050, 189, 105, 1617, 102.06},
        {"devolucao 1.202", "1.202", true, "0 - Normal", 10, 50, 40, 1050, 189, 105, 1617, 102.06},
        {"devolucao 1.411 pelo CFOP", "1.411", false, "0 - Normal", 10, 50, 40, 1050, 189, 105, 1617, 102.06},
        {"devolucao interestadual 2.202", "2.202", true, "0 - Normal", 10, 50, 40, 1050, 189, 105, 1617, 102.06},
        // Half returned, the freight's share with it: IPI 10 % of 525,00 = 52,50; own base
        // 525,00, ICMS 94,50; ST base (500 + 52,50 + 25) x 1,40 = 808,50; ST 145,53 - 94,50 = 51,03.
        {"metade devolvida", "1.202", true, "0 - Normal", 5, 25, 40, 525, 94.5, 52.5, 808.5, 51.03},
        // A final consumer's sale and return, no ST: base 1.000 + IPI 105 + 50 = 1.155,00, ICMS
        // 207,90.
        {"venda a consumidor final", "5.102", false, "1 - Consumidor Final", 10, 50, 0, 1155, 207.9, 105, 0, 0},
        {"devolucao de consumidor final", "1.202", true, "1 - Consumidor Final", 10, 50, 0, 1155, 207.9, 105, 0, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        auto nf = NotaSaida();
        nf.Operacao = c.cfop;
        nf.Is_NF_Devolucao = c.devolucao;
        auto it = Item(c.qtd, 100);
        it.Operacao = c.cfop;
        it.ICMS = 18;
        it.IPI = "10";
        it.MVA = c.mva;
        it.ICMS_ST = c.mva > 0 ? 18 : 0;
        it.Rateamento_Frete = c.frete;
        nf.Itens.push_back(it);
        ASSERT_TRUE(Calcular(nf, c.consumidor));
        const auto& r = nf.Itens[0];
        EXPECT_DOUBLE_EQ(r.Valor_Base_ICMS, c.baseIcms);
        EXPECT_DOUBLE_EQ(r.Valor_ICMS, c.icms);
        EXPECT_DOUBLE_EQ(r.Valor_IPI, c.ipi);
        EXPECT_DOUBLE_EQ(r.Valor_Base_ICMS_ST, c.baseSt);
        EXPECT_DOUBLE_EQ(r.Valor_ICMS_ST, c.st);
    }
    // An entry that is no return (a purchase) keeps the IPI out of the ST base: (1.000 + 50) x
    // 1,40 = 1.470,00.
    auto compra = NotaSaida();
    compra.Operacao = "1.102";
    auto it = Item(10, 100);
    it.Operacao = "1.102";
    it.ICMS = 18;
    it.IPI = "10";
    it.MVA = 40;
    it.ICMS_ST = 18;
    it.Rateamento_Frete = 50;
    compra.Itens.push_back(it);
    ASSERT_TRUE(Calcular(compra));
    EXPECT_DOUBLE_EQ(compra.Itens[0].Valor_Base_ICMS_ST, 1470);
    EXPECT_TRUE(DevolucaoDeVenda("1.202 - Devolucao de venda"));
    EXPECT_TRUE(DevolucaoDeVenda("2411"));
    EXPECT_FALSE(DevolucaoDeVenda("1.102"));
    EXPECT_FALSE(DevolucaoDeVenda("5.202"));
}

// Goods bought with the ST retained by a Simples Nacional supplier (CSOSN 202: 24 units, ST base
// 168,00, ST 8,64; the product holds 7,00 and 0,36 a unit) and sent back to it: the return
// repeats the supplier's ST for the quantity returned and charges it back (4 x 5,00 = 20,00 with
// 4 x 7,00 = 28,00 of base and 4 x 0,36 = 1,44 of ST: 21,44). The resale of the same goods
// (5.405) states none: the retained ST is the product's figures, not a tax of the sale.
TEST(MotorProduto, DevolucaoAoFornecedorRepeteAStDaCompra)
{
    struct Caso {
        const char* nome;
        const char* cfop;
        bool devolucao;   // the record is a return
        double qtd, fcpStPorUnidade;
        double baseSt, st, baseFcpSt, fcpSt, total;
    };
    const Caso casos[] = {
        {"5.411 de um registro de devolucao", "5.411", true, 4, 0, 28, 1.44, 0, 0, 21.44},
        {"5.202 pelo CFOP", "5.202", false, 4, 0, 28, 1.44, 0, 0, 21.44},
        {"6.411 de outro estado", "6.411", true, 4, 0, 28, 1.44, 0, 0, 21.44},
        // 3 units: 21,00 and 1,08; the FCP-ST retained (0,14 a unit on 7,00): 21,00 and 0,42.
        {"com FCP-ST retido", "5.411", true, 3, 0.14, 21, 1.08, 21, 0.42, 16.50},
        {"revenda 5.405", "5.405", false, 4, 0, 0, 0, 0, 0, 20},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        auto nf = NotaSaida();
        nf.Simples_Nacional_Emitente = "Sim";
        nf.Operacao = c.cfop;
        nf.Is_NF_Devolucao = c.devolucao;
        auto it = Item(c.qtd, 5);
        it.Operacao = c.cfop;
        it.CST = "0500";
        it.Valor_Base_ICMS_ST_Obs = 7;
        it.ICMS_ST_Obs = 0.36;
        it.Aliquota_ICMS_ST_Obs = 18;
        it.ICMS_Obs = 0.9;
        if (c.fcpStPorUnidade > 0) {
            it.Valor_Base_FCP_ST_Obs = 7;
            it.Aliq_FCP_ST_Obs = 2;
            it.FCP_ST_Obs = c.fcpStPorUnidade;
        }
        nf.Itens.push_back(it);
        ASSERT_TRUE(Calcular(nf));
        const auto& r = nf.Itens[0];
        EXPECT_DOUBLE_EQ(r.Valor_Base_ICMS_ST, c.baseSt);
        EXPECT_DOUBLE_EQ(r.Valor_ICMS_ST, c.st);
        EXPECT_DOUBLE_EQ(r.Valor_Base_FCP_ST, c.baseFcpSt);
        EXPECT_DOUBLE_EQ(r.Valor_FCP_ST, c.fcpSt);
        EXPECT_DOUBLE_EQ(nf.Valor_Total_Base_ICMS_ST, c.baseSt);
        EXPECT_DOUBLE_EQ(nf.Valor_Total_ICMS_ST, c.st);
        EXPECT_DOUBLE_EQ(nf.Valor_Total_NF, c.total);
        EXPECT_DOUBLE_EQ(r.Valor_ICMS, 0);
    }
    EXPECT_TRUE(DevolucaoDeCompra("5.411 - Devolucao de compra"));
    EXPECT_TRUE(DevolucaoDeCompra("6202"));
    EXPECT_TRUE(DevolucaoDeCompra("7.201"));
    EXPECT_FALSE(DevolucaoDeCompra("5.405"));
    EXPECT_FALSE(DevolucaoDeCompra("1.202"));
    EXPECT_FALSE(DevolucaoDeCompra("7.102"));
}

TEST(MotorProduto, FcpStDescontaOFcpProprioENuncaFicaNegativo)
{
    auto nf = NotaSaida();
    auto it = Item(1, 100);
    it.ICMS = 18;
    it.FCP = 2;
    it.MVA = 40;
    it.ICMS_ST = 18;
    it.FCP_ST = 2;
    nf.Itens.push_back(it);
    ASSERT_TRUE(Calcular(nf));
    EXPECT_DOUBLE_EQ(nf.Itens[0].Valor_Base_FCP_ST, 140);
    EXPECT_DOUBLE_EQ(nf.Itens[0].Valor_FCP_ST, 0.8); // 2.80 - 2.00 own FCP
    EXPECT_DOUBLE_EQ(nf.Valor_Total_FCP_ST, 0.8);

    // Own FCP above the FCP-ST share: nothing is due, the amount is not negative.
    nf.Itens[0].FCP = 5;
    nf.Itens[0].FCP_ST = 1;
    ASSERT_TRUE(Calcular(nf));
    EXPECT_DOUBLE_EQ(nf.Itens[0].Valor_FCP_ST, 0);
    EXPECT_DOUBLE_EQ(nf.Valor_Total_FCP_ST, 0);
}

TEST(MotorProduto, FemSomaAAliquotaUmaSoVez)
{
    auto nf = NotaSaida();
    nf.Aliquota_Soma_FEM = 2;
    auto it = Item(1, 100);
    it.ICMS = 18;
    it.Calcular_FEM = true;
    nf.Itens.push_back(it);
    ASSERT_TRUE(Calcular(nf));
    EXPECT_DOUBLE_EQ(nf.Itens[0].ICMS, 20);
    EXPECT_DOUBLE_EQ(nf.Itens[0].Aliquota_FEM, 20);
    EXPECT_DOUBLE_EQ(nf.Itens[0].Valor_ICMS, 20);
    EXPECT_DOUBLE_EQ(nf.Itens[0].Valor_FEM, 20);
    ASSERT_TRUE(Calcular(nf));
    EXPECT_DOUBLE_EQ(nf.Itens[0].ICMS, 20);
    EXPECT_DOUBLE_EQ(nf.Itens[0].Valor_ICMS, 20);
}

TEST(MotorProduto, SimplesNacionalMantemSomenteIcmsDoCsosn900)
{
    for (bool invertido : {false, true}) {
        auto nf = NotaSaida();
        nf.Simples_Nacional_Emitente = "Sim";
        auto a = Item(1, 100);
        a.CST = "0900";
        a.ICMS = 18;
        auto b = Item(1, 200);
        b.CST = "0102";
        b.ICMS = 18;
        if (invertido) std::swap(a, b);
        nf.Itens = {a, b};
        ASSERT_TRUE(Calcular(nf));
        const auto& i900 = invertido ? nf.Itens[1] : nf.Itens[0];
        const auto& i102 = invertido ? nf.Itens[0] : nf.Itens[1];
        EXPECT_DOUBLE_EQ(i900.Valor_ICMS, 18);
        EXPECT_DOUBLE_EQ(i102.Valor_Base_ICMS, 0);
        EXPECT_DOUBLE_EQ(i102.ICMS, 0);
        EXPECT_DOUBLE_EQ(i102.Valor_ICMS, 0);
        EXPECT_DOUBLE_EQ(nf.Valor_Total_Base_ICMS, 100);
        EXPECT_DOUBLE_EQ(nf.Valor_Total_ICMS, 18);
    }
}

TEST(MotorProduto, BasePisCofinsNaoFicaNegativa)
{
    auto nf = NotaSaida();
    auto it = Item(1, 100);
    it.ICMS = 18;
    it.PIS = 1.65;
    it.Valor_II = 1000; // import duty and customs expenses enter the base via the expense flag
    nf.IsIncluirDespesaIcms = true;
    nf.Itens.push_back(it);
    ASSERT_TRUE(Calcular(nf));
    EXPECT_DOUBLE_EQ(nf.Itens[0].Valor_ICMS, 198);
    EXPECT_DOUBLE_EQ(nf.Itens[0].Valor_Base_PIS_COFINS, 0);
    EXPECT_DOUBLE_EQ(nf.Valor_Total_PIS, 0);
}

TEST(MotorProduto, QuantidadeZeroNaoCalcula)
{
    auto nf = NotaSaida();
    auto it = Item(0, 100);
    it.ICMS = 18;
    it.Valor_ICMS = 7; // stays as it came
    nf.Itens.push_back(it);
    ASSERT_TRUE(Calcular(nf));
    EXPECT_DOUBLE_EQ(nf.Itens[0].Valor_ICMS, 7);
    EXPECT_DOUBLE_EQ(nf.Valor_Total_Produtos, 0);
    EXPECT_DOUBLE_EQ(nf.Valor_Total_ICMS, 0);
}

TEST(Motor, NotaSemItensZeraTotais)
{
    auto nf = NotaSaida();
    nf.Valor_Total_ICMS = 5;
    nf.Valor_Total_NF = 9;
    nf.Valor_Total_ISS = 3;
    ASSERT_TRUE(Calcular(nf));
    EXPECT_EQ(nf.Valor_Total_ICMS, 0);
    EXPECT_EQ(nf.Valor_Total_NF, 0);
    EXPECT_EQ(nf.Valor_Total_ISS, 0);
}

// A second run, with no refill in between, gives exactly what the first gave, even for the
// inputs the computation rewrites (reduction percentage, IPI per unit, FEM rate).
TEST(Motor, SegundaExecucaoDaOMesmoResultado)
{
    auto nf = NotaSaida();
    nf.Aliquota_Soma_FEM = 1;
    auto a = Item(3, 33.33);
    a.ICMS = 18;
    a.Reducao_Base = 40;
    a.IPI_Por_Unidade = 0.7;
    a.MVA = 35;
    a.ICMS_ST = 20;
    a.Calcular_FEM = true;
    a.PIS = 1.65;
    a.COFINS = 7.6;
    auto b = Item(2, 10);
    b.ICMS = 12;
    b.IPI = "7,5";
    nf.Itens = {a, b};
    ASSERT_TRUE(Calcular(nf));
    const auto primeira = nf;
    ASSERT_TRUE(Calcular(nf));
    for (size_t i = 0; i < nf.Itens.size(); ++i) {
        EXPECT_EQ(nf.Itens[i].Reducao_Base, primeira.Itens[i].Reducao_Base);
        EXPECT_EQ(nf.Itens[i].Valor_Base_ICMS, primeira.Itens[i].Valor_Base_ICMS);
        EXPECT_EQ(nf.Itens[i].Valor_ICMS, primeira.Itens[i].Valor_ICMS);
        EXPECT_EQ(nf.Itens[i].Valor_IPI, primeira.Itens[i].Valor_IPI);
        EXPECT_EQ(nf.Itens[i].Valor_ICMS_ST, primeira.Itens[i].Valor_ICMS_ST);
        EXPECT_EQ(nf.Itens[i].ICMS_ST, primeira.Itens[i].ICMS_ST);
        EXPECT_EQ(nf.Itens[i].Valor_FEM, primeira.Itens[i].Valor_FEM);
    }
    EXPECT_EQ(nf.Valor_Total_NF, primeira.Valor_Total_NF);
    EXPECT_EQ(nf.Valor_Total_ICMS_ST, primeira.Valor_Total_ICMS_ST);
    EXPECT_DOUBLE_EQ(primeira.Itens[0].Reducao_Base, 99.99 - primeira.Itens[0].Valor_Base_ICMS);

    // A caller that refills an input changes the result.
    nf.Itens[0].Reducao_Base = 0;
    ASSERT_TRUE(Calcular(nf));
    EXPECT_GT(nf.Itens[0].Valor_Base_ICMS, primeira.Itens[0].Valor_Base_ICMS);
}

// Service notes: ISS always, INSS/IR/CSLL only with ReterIss exactly "Sim".
TEST(MotorServico, RetencoesEBases)
{
    auto nf = NotaSaida();
    nf.ReterIss = "Sim";
    nf.ReterPisCofins = "Sim";
    auto it = Item(2, 150);
    it.Desconto = 20;
    it.Rateamento_Despesas_Acessorias = 10;
    it.ISS = 5;
    it.INSS = 11;
    it.IR = 1.5;
    it.CSLL = 1;
    it.PIS = 0.65;
    it.COFINS = 3;
    it.ICMS = 18;
    nf.Itens.push_back(it);
    ASSERT_TRUE(Calcular(nf, "0", "SE"));
    const auto& r = nf.Itens[0];
    EXPECT_DOUBLE_EQ(r.Valor_Base_ISS, 290);
    EXPECT_DOUBLE_EQ(r.Valor_ISS, 14.5);
    EXPECT_DOUBLE_EQ(r.Valor_INSS, 31.9);
    EXPECT_DOUBLE_EQ(r.Valor_IR, 4.35);
    EXPECT_DOUBLE_EQ(r.Valor_CSLL, 2.9);
    EXPECT_DOUBLE_EQ(r.Valor_Base_PIS_COFINS, 290);
    EXPECT_DOUBLE_EQ(r.Valor_ICMS, 0); // ICMS members untouched
    EXPECT_DOUBLE_EQ(nf.Aliq_INSS, 11);
    EXPECT_DOUBLE_EQ(nf.Valor_Total_ISS, 14.5);
    EXPECT_DOUBLE_EQ(nf.Valor_Total_Produtos, 290 + 20);
    EXPECT_DOUBLE_EQ(nf.Valor_Total_NF, 290);
    EXPECT_EQ(r.Valor_Base_IBS_CBS, Currency(290));

    for (const char* outro : {"SIM", "sim", "Não", ""}) {
        nf.ReterIss = outro;
        nf.ReterPisCofins = outro;
        ASSERT_TRUE(Calcular(nf, "0", "SE"));
        EXPECT_DOUBLE_EQ(nf.Itens[0].Valor_INSS, 0) << outro;
        EXPECT_DOUBLE_EQ(nf.Itens[0].Valor_Base_PIS_COFINS, 0) << outro;
        EXPECT_DOUBLE_EQ(nf.Aliq_INSS, 0) << outro;
        EXPECT_DOUBLE_EQ(nf.Valor_Total_ISS, 14.5) << outro;
    }
}

// The withholding totals are the exact sum of base x rate, rounded once: 5001,9999 x 2,0001 %
// is 100,0449999999, so 100,04; and two items of 0,125 + 0,0025 make 0,1275, so 0,13.
TEST(MotorServico, TotaisRetidosNoValorExato)
{
    struct Linha { double preco, despesas, taxa; };
    struct Caso { std::vector<Linha> itens; double iss, ir; };
    const Caso casos[] = {
        {{{5001.99, 0.0099, 2.0001}}, 100.04, 100.04},
        {{{2.5, 0, 5}, {0.05, 0, 5}}, 0.13, 0.13},
    };
    for (const Caso& c : casos) {
        auto nf = NotaSaida();
        nf.ReterIss = "Sim";
        for (const Linha& l : c.itens) {
            auto it = Item(1, l.preco);
            it.Rateamento_Despesas_Acessorias = l.despesas;
            it.ISS = l.taxa;
            it.IR = l.taxa;
            nf.Itens.push_back(it);
        }
        ASSERT_TRUE(Calcular(nf, "0", "SE"));
        EXPECT_DOUBLE_EQ(nf.Valor_Total_ISS, c.iss) << c.itens[0].preco;
        EXPECT_DOUBLE_EQ(nf.Valor_Total_IR, c.ir) << c.itens[0].preco;
    }
}

TEST(MotorServico, AliquotaDaNotaEDoUltimoItemComTaxa)
{
    struct { double a, b, esperado; } casos[] = {{11, 0, 11}, {0, 11, 11}, {11, 5, 5}};
    for (auto c : casos) {
        auto nf = NotaSaida();
        nf.ReterIss = "Sim";
        auto i1 = Item(1, 100);
        i1.INSS = c.a;
        auto i2 = Item(1, 100);
        i2.INSS = c.b;
        nf.Itens = {i1, i2};
        ASSERT_TRUE(Calcular(nf, "0", "SE"));
        EXPECT_DOUBLE_EQ(nf.Aliq_INSS, c.esperado);
    }
}

TEST(MotorServico, ModeloEmMinusculasEProdutoEQuantidadeZeroNadaSoma)
{
    auto nf = NotaSaida();
    auto it = Item(0, 100);
    it.ISS = 5;
    nf.Itens.push_back(it);
    ASSERT_TRUE(Calcular(nf, "0", "SE"));
    EXPECT_DOUBLE_EQ(nf.Itens[0].Valor_ISS, 0);
    EXPECT_DOUBLE_EQ(nf.Valor_Total_Produtos, 0);

    auto produto = NotaSaida();
    auto p = Item(1, 100);
    p.ISS = 5;
    p.ICMS = 18;
    produto.Itens.push_back(p);
    ASSERT_TRUE(Calcular(produto, "0", "se"));
    EXPECT_DOUBLE_EQ(produto.Itens[0].Valor_ISS, 0);
    EXPECT_DOUBLE_EQ(produto.Itens[0].Valor_ICMS, 18);
}

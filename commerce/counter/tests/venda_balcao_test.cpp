// The checkout's rules without a screen: the entry line, discount limits and amounts, the shares
// of the payments (which always add up to the sale's discount and surcharge) and the settings.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "uVendaBalcao.h"

using namespace qv::venda;

namespace {
// Amounts are written with a decimal point, "2.5", while the entry lines under test take a comma,
// "1,5*789".
Currency M(const char* t) { return Currency::parse(t); }
} // namespace

// Each row pairs a typed line with its expected reading: an absent or zero quantity counts as 1,
// and a line with no code after "*" or no number after "kit" is refused.
TEST(VendaBalcao, LinhaDeEntrada)
{
    struct Caso {
        const char* linha;
        bool valida;
        double quantidade;
        const char* codigo;
        bool kit;
    } casos[] = {
        {"3*789", true, 3, "789", false},
        {"*789", true, 1, "789", false},
        {"0*789", true, 1, "789", false},
        {"1,5*789", true, 1.5, "789", false},
        {"789", true, 1, "789", false},
        {"kit5", true, 1, "kit5", true},
        {"2*KIT5", true, 2, "KIT5", true},
        {"3*", false, 3, "", false},
        {"1,2,3*789", false, 1, "", false},
        {"1234567890123456789012345678901234567890", false, 1, "", false},
        {"kit", false, 1, "", true},
        {"", false, 1, "", false},
        {"12k3", false, 1, "", false},
    };
    for (const Caso& c : casos) {
        const TLinhaVenda l = LerLinhaVenda(c.linha);
        EXPECT_EQ(l.Valida, c.valida) << c.linha;
        // For refused rows only Valida is compared; their other columns, such as the 3 of "3*",
        // check nothing.
        if (!c.valida) continue;
        EXPECT_DOUBLE_EQ(l.Quantidade, c.quantidade) << c.linha;
        EXPECT_EQ(l.Codigo, c.codigo) << c.linha;
        EXPECT_EQ(l.Kit, c.kit) << c.linha;
    }
    // A quantity of five decimals is more than the invoice takes: refused, naming the limit.
    EXPECT_FALSE(LerLinhaVenda("1,23456*789").Valida);
    EXPECT_NE(LerLinhaVenda("1,23456*789").Recusa.find("a nota fiscal aceita até 4"), std::string::npos);
    EXPECT_TRUE(LerLinhaVenda("1,2346*789").Valida);
    EXPECT_EQ(LerLinhaVenda("1,2346*789").Recusa, "");
    // The quantity can be read while the line is still incomplete: "4*" gives 4 although a line
    // without a code is refused. A negative or unreadable quantity, or a line without "*", gives
    // 1.
    EXPECT_DOUBLE_EQ(QuantidadeDaLinha("4*"), 4);
    EXPECT_DOUBLE_EQ(QuantidadeDaLinha("-2*"), 1);
    EXPECT_DOUBLE_EQ(QuantidadeDaLinha("x*1"), 1);
    EXPECT_DOUBLE_EQ(QuantidadeDaLinha("123"), 1);
    for (char32_t c : {U'0', U'9', U',', U'*', U'k', U'I', U'T', U'\b'}) EXPECT_TRUE(CaractereVisivel(c)) << int(c);
    for (char32_t c : {U'+', U'-', U'F', U'f', U'B', U'a', U'.'}) EXPECT_FALSE(CaractereVisivel(c)) << int(c);
    // "+" and "-" are accepted as entry although the loop above expects them not to be visible;
    // "F" is neither.
    EXPECT_TRUE(CaractereEntrada(U'+'));
    EXPECT_TRUE(CaractereEntrada(U'-'));
    EXPECT_FALSE(CaractereEntrada(U'F'));
}

TEST(VendaBalcao, ModosLimitesEValoresDeAjuste)
{
    // Each switch turns one half of the mode and keeps the other, so the steps go from value
    // discount to value surcharge, percentage surcharge and percentage discount. The hints name
    // what the key leads to, not the current mode.
    TModoAjuste m = TModoAjuste::DescontoValor;
    EXPECT_EQ(TextoModo(m), "Desconto R$");
    m = TrocarDescontoAcrescimo(m);
    EXPECT_EQ(TextoModo(m), "Acréscimo R$");
    EXPECT_EQ(DicaTipo(m), "Pressione \"-\" para alterar para Desconto");
    m = TrocarValorPercentual(m);
    EXPECT_EQ(TextoModo(m), "Acréscimo %");
    EXPECT_EQ(DicaUnidade(m), "Pressione \"*\" para alterar para R$");
    EXPECT_EQ(TextoModo(TrocarDescontoAcrescimo(m)), "Desconto %");

    // 10 % surcharge on 25,00 is 2,50; 10 % of 33,33 is 3,33
    EXPECT_EQ(ValorDoAjuste(TModoAjuste::AcrescimoPercentual, M("25"), M("10")), M("2.5"));
    EXPECT_EQ(ValorDoAjuste(TModoAjuste::DescontoPercentual, M("33.33"), M("10")), M("3.33"));
    // In a value mode the typed amount is the adjustment itself; the base of 33,33 plays no part.
    EXPECT_EQ(ValorDoAjuste(TModoAjuste::DescontoValor, M("33.33"), M("7")), M("7"));
    // item of 10,00 with no minimum price: 9,99; with a minimum total of 6,00: 4,00 less the sale's discount
    EXPECT_EQ(MaximoDescontoItem(M("10"), {}, {}, {}), M("9.99"));
    EXPECT_EQ(MaximoDescontoItem(M("10"), M("1"), M("6"), M("3")), M("3"));
    // two items of 30,00 total without minimum prices: 29,98
    EXPECT_EQ(MaximoDescontoTotal(M("30"), {}, {}, 2), M("29.98"));
    // The 3,00 raises the limit: 27,00 + 3,00 - 20,00 = 10,00.
    EXPECT_EQ(MaximoDescontoTotal(M("27"), M("3"), M("20"), 2), M("10"));
}

TEST(VendaBalcao, PartesDosPagamentosSomamODescontoEOAcrescimo)
{
    // subtotal 110,00, discount 10,00: 55,00 takes 5,00, the rest takes the other 5,00
    TPartesPagamento p1 = PartesPagamento(M("55"), {}, M("100"), M("110"), M("10"), {}, {}, {});
    // The share is measured against the subtotal, not the total: 55 / 110 x 10,00 = 5,00, where 55
    // / 100 would give 5,50.
    EXPECT_TRUE(p1.Parcial);
    EXPECT_EQ(p1.Desconto, M("5"));
    TPartesPagamento p2 = PartesPagamento(M("45"), M("55"), M("100"), M("110"), M("10"), {}, p1.Desconto, {});
    EXPECT_FALSE(p2.Parcial);
    EXPECT_EQ(p2.Desconto, M("5"));
    // more than the rest completes
    EXPECT_FALSE(PartesPagamento(M("50"), {}, M("30"), M("30"), {}, {}, {}, {}).Parcial);

    // random sales split in random payments: the shares always add up to the totals
    std::mt19937 g(42);
    // The generator has a fixed seed, so a failing sale number can be run again with the same
    // amounts on the same standard library.
    for (int venda = 0; venda < 300; ++venda) {
        const Currency S = Currency::fromRaw(100 * std::uniform_int_distribution<std::int64_t>(100, 100000)(g));
        // The discount is at most half the subtotal, which keeps the total above zero. The
        // smallest subtotal, 10000 raw, allows a discount of 5000, so T.raw() / 100 is at least 50
        // and the range drawn for a payment is never empty.
        const Currency D = Currency::fromRaw(100 * std::uniform_int_distribution<std::int64_t>(0, S.raw() / 200)(g));
        const Currency A = Currency::fromRaw(100 * std::uniform_int_distribution<std::int64_t>(0, 5000)(g));
        const Currency T = S - D + A;
        Currency pago, dado, acres;
        int n = 0;
        while (!Pago(pago, T)) {
            Currency parte = Currency::fromRaw(100 * std::uniform_int_distribution<std::int64_t>(1, T.raw() / 100)(g));
            // The fifth payment takes exactly what is left, so the loop ends even when the random
            // parts are small.
            if (++n > 4) parte = T - pago;
            const TPartesPagamento p = PartesPagamento(parte, pago, T, S, D, A, dado, acres);
            EXPECT_GE(p.Desconto, Currency());
            dado += p.Desconto;
            acres += p.Acrescimo;
            // The running totals change only after the call, because PartesPagamento needs what
            // was paid and shared out before this payment.
            pago += parte;
        }
        // Compared without tolerance: whatever rounding the partial shares leave must be taken up
        // by the payment that completes the sale.
        EXPECT_EQ(dado, D) << venda;
        EXPECT_EQ(acres, A) << venda;
    }
    // A remainder of 0,001 counts as paid, but a whole cent still missing does not.
    EXPECT_TRUE(Pago(M("29.999"), M("30")));
    EXPECT_FALSE(Pago(M("29.99"), M("30")));
    EXPECT_EQ(Moeda(M("1234.5")), "1.234,50");
}

TEST(VendaBalcao, ArquivoDeConfiguracao)
{
    std::random_device rd;
    // The random folder name keeps runs apart, and the nested folder lets the clean-up remove its
    // parent without touching the rest of the temporary directory.
    const auto pasta = std::filesystem::temp_directory_path() / ("cfg_venda_" + std::to_string(rd())) / ".Brenvik";
    TConfiguracaoVenda vazio = LerConfiguracaoVenda(pasta);   // no file: everything off, folder made
    EXPECT_TRUE(std::filesystem::is_directory(pasta));
    EXPECT_FALSE(vazio.SolicitarCPF);
    EXPECT_TRUE(vazio.Serie.empty());
    {
        // The inner block closes the stream, so the text is on disk before the settings are read
        // again.
        std::ofstream f(pasta / "CONFIGURACAO.INI");
        f << "[Venda]\r\nSOLICITAR CPF= s \r\nSERIE=002\r\nDANFE 57=N\r\nIMPRIMIR DANFE DIRETO=Sim\r\nDIGITAR OBS=S\r\n"
             "[OBS Venda]\r\nVolte sempre=\r\nTroca em 7 dias=1\r\n";
    }
    const TConfiguracaoVenda c = LerConfiguracaoVenda(pasta);
    // " s " counts as "S": spaces and case are ignored, but a longer word such as "Sim" is not
    // accepted.
    EXPECT_TRUE(c.SolicitarCPF);
    EXPECT_FALSE(c.Danfe57);
    EXPECT_FALSE(c.ImprimirDireto);   // only "S" turns a flag on
    EXPECT_TRUE(c.DigitarObs);
    EXPECT_FALSE(c.IdentificarClienteInicio);
    EXPECT_EQ(c.Serie, "002");
    // The fixed notes are the key names of their section, in file order; the value after "=" may
    // be empty or "1" without effect.
    EXPECT_EQ(c.ObsFixa, (std::vector<std::string>{"Volte sempre", "Troca em 7 dias"}));
    std::filesystem::remove_all(pasta.parent_path());
}

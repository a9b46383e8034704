// The item-line rules: line computation with its floors and roundings, the stock cut, scale
// labels, kit prices, the typed line of the counter sale, typed numbers and the running totals;
// the installment summary and the due dates that follow a new emission date.
#include <gtest/gtest.h>

#include <cmath>

#include "uItensRegistro.h"
#include "uResumoParcelas.h"

using namespace qv::registro;

namespace {
Currency M(const char* t) { return Currency::parse(t); }
}

TEST(LinhaItem, PisosArredondamentosEValores)
{
    struct Caso {
        double q, preco;
        const char *desconto, *acrescimo, *minimo;
        bool venda, liberar;
        double qEsperada, precoEsperado;
        const char* total;
    };
    const Caso casos[] = {
        {0, 10, "0", "0", "0", true, false, 1, 10, "10"},             // quantity 0 becomes 1
        {-2, 10, "0", "0", "0", true, false, 1, 10, "10"},            // negative too
        {2, 0, "0", "0", "0", true, false, 2, 1, "2"},                // price 0 becomes 1,00
        {2, 4, "0", "0", "5", true, false, 2, 5, "10"},               // a sale is raised to the minimum
        {2, 4, "0", "0", "5", false, false, 2, 4, "8"},               // other kinds are not
        {1.2346, 1, "0", "0", "0", true, false, 1.235, 1, "1.24"},    // three decimals of quantity
        {1, 2.346, "0", "0", "0", true, false, 1, 2.35, "2.35"},      // two decimals of price
        {1, 2.346, "0", "0", "0", true, true, 1, 2.346, "2.35"},      // unless the decimals are freed
        {3, 9.99, "2", "0.5", "0", true, false, 3, 9.99, "28.47"},    // 3 x 9,99 - 2,00 + 0,50
        {3, 0.335, "0", "0", "0", true, true, 3, 0.335, "1.01"},      // 1,005: the half cent goes up
        // 1,00499999999 is below the half cent, however close: a cut at the third decimal after
        // a nudge took it for 1,005
        {1, 1.00499999999, "0", "0", "0", true, true, 1, 1.00499999999, "1.00"},
    };
    for (const auto& c : casos) {
        TEntradaLinha e;
        e.Produto_Ref = 7;
        e.Quantidade = c.q;
        e.ValorUnitario = c.preco;
        e.DescontoItem = M(c.desconto);
        e.AcressimoItem = M(c.acrescimo);
        e.ValorMinimo = M(c.minimo);
        e.Custo = M("1.5");
        e.Venda = c.venda;
        e.LiberarCasasValorUnitario = c.liberar;
        const TValoresLinha v = NormalizarLinha(e);
        EXPECT_DOUBLE_EQ(v.Quantidade, c.qEsperada) << c.q << " x " << c.preco;
        EXPECT_DOUBLE_EQ(v.ValorUnitario, c.precoEsperado) << c.q << " x " << c.preco;
        EXPECT_EQ(v.ValorTotal, M(c.total)) << c.q << " x " << c.preco;
        EXPECT_EQ(v.CustoTotal, ArredondarLinha(c.qEsperada * 1.5));
        EXPECT_EQ(v.QuantidadeTotal, Currency::fromDouble(c.qEsperada));
    }
    // Without a product nothing is computed: quantity and price are 0.
    TEntradaLinha vazia;
    vazia.Quantidade = 3;
    vazia.ValorUnitario = 5;
    const TValoresLinha v = NormalizarLinha(vazia);
    EXPECT_EQ(v.Quantidade, 0);
    EXPECT_EQ(v.ValorUnitario, 0);
    EXPECT_EQ(v.ValorTotal, Currency());
}

TEST(LinhaItem, CorteDeEstoque)
{
    // Balance 3 and 1 unit on another line: 2 may still go out.
    const double disponivel = EstoqueDisponivel(3, 1);
    bool cortou = false;
    EXPECT_DOUBLE_EQ(CortarPeloEstoque(5, disponivel, cortou), 2);
    EXPECT_TRUE(cortou);
    EXPECT_DOUBLE_EQ(CortarPeloEstoque(2, disponivel, cortou), 2);
    EXPECT_FALSE(cortou);
    EXPECT_DOUBLE_EQ(CortarPeloEstoque(1, disponivel, cortou), 1);
    EXPECT_FALSE(cortou);
}

TEST(EtiquetaBalanca, TabelaDeLayouts)
{
    struct Caso {
        const char* codigo;
        const char* tipo;
        const char* produto;
        std::int64_t valor;
        bool preco;
    };
    const Caso casos[] = {
        {"2001200015007", "A", "12", 1500, true},   {"2001200015007", "B", "12", 1500, false},
        {"2000120015007", "C", "12", 1500, true}, {"2000120015007", "D", "12", 1500, false},
        {"2000012015007", "E", "12", 1500, false},  {"2000012015007", "F", "12", 1500, true},
    };
    for (const auto& c : casos) {
        const auto e = DecodificarEtiquetaBalanca(c.codigo, c.tipo);
        ASSERT_TRUE(e) << c.codigo << " " << c.tipo;
        EXPECT_EQ(e->CodigoProduto, c.produto) << c.tipo;
        EXPECT_EQ(e->ValorEhPreco, c.preco) << c.tipo;
        EXPECT_EQ(e->Valor, c.valor) << c.tipo;
    }
    // Not a label: another first digit, 8 characters or fewer, no scale kind; a field that holds
    // anything but digits is no product (never product 0).
    EXPECT_FALSE(DecodificarEtiquetaBalanca("1001200015007", "B"));
    EXPECT_FALSE(DecodificarEtiquetaBalanca("20012000", "B"));
    EXPECT_FALSE(DecodificarEtiquetaBalanca("2001200015007", ""));
    EXPECT_FALSE(DecodificarEtiquetaBalanca("2001200015007", "G"));
    EXPECT_FALSE(DecodificarEtiquetaBalanca("20A1200015007", "B"));
    EXPECT_FALSE(DecodificarEtiquetaBalanca("2001200X15007", "B"));
    EXPECT_FALSE(DecodificarEtiquetaBalanca("2     00015007", "B"));
}

TEST(EtiquetaBalanca, QuantidadeDoValor)
{
    // Quantity label "B": characters 6-12 hold 1500; empty CasasEtiqueta divides by 1000.
    const auto b = *DecodificarEtiquetaBalanca("2001200015007", "B");
    EXPECT_DOUBLE_EQ(QuantidadeEtiqueta(b, "", 0, 1), 1.5);
    EXPECT_DOUBLE_EQ(QuantidadeEtiqueta(b, "2", 0, 1), 15);          // "2": hundredths
    EXPECT_DOUBLE_EQ(QuantidadeEtiqueta(b, "", 0, 2), 3);            // times the incoming quantity
    EXPECT_DOUBLE_EQ(AplicarRegraUnidade(1.5, b, "un"), 1500);        // sold by unit
    EXPECT_DOUBLE_EQ(AplicarRegraUnidade(1.5, b, "KG"), 1.5);
    EXPECT_DOUBLE_EQ(AplicarRegraUnidade(1.5, b, "UN", false), 1.5);  // the rule is an option
    // Price label "A": 15,00 over the product's price; a price of 0 gives 1.
    const auto a = *DecodificarEtiquetaBalanca("2001200015007", "A");
    EXPECT_DOUBLE_EQ(QuantidadeEtiqueta(a, "", 10, 1), 1.5);
    EXPECT_DOUBLE_EQ(QuantidadeEtiqueta(a, "3", 10, 1), 0.15);       // "3": thousandths
    EXPECT_DOUBLE_EQ(QuantidadeEtiqueta(a, "", 0, 1), 1);
    EXPECT_DOUBLE_EQ(QuantidadeEtiqueta(a, "", 7, 1), 2.143);        // 15 / 7 to three decimals
    EXPECT_DOUBLE_EQ(AplicarRegraUnidade(1.5, a, "UN"), 1.5);         // not for price labels
}

TEST(Kit, FatorERestoAoCentavo)
{
    // Kit 100,00 whose items add up to 90,00: factor 100/90; three items of 30,00 become 33,33
    // each, 99,99 together, and the last line takes 0,01 as a surcharge.
    const double fator = FatorKit(M("100"), M("90"));
    EXPECT_NEAR(fator, 100.0 / 90.0, 1e-12);
    Currency soma;
    for (int i = 0; i < 3; ++i) soma += ArredondarLinha(30 * fator);
    EXPECT_EQ(soma, M("99.99"));
    EXPECT_EQ(RestoKit(M("100"), soma), M("0.01"));
    EXPECT_EQ(RestoKit(M("100"), M("100.02")), M("-0.02"));
    EXPECT_EQ(FatorKit(M("100"), Currency()), 0);
}

TEST(LinhaDigitada, QuantidadeCodigoEKit)
{
    struct Caso {
        const char* linha;
        double q;
        const char* codigo;
        bool kit;
        const char* refKit;
    };
    const Caso casos[] = {
        {"3*45", 3, "45", false, ""},   {"0*45", 1, "45", false, ""},   {"x*45", 1, "45", false, ""},
        {"-2*45", 1, "45", false, ""},  {"1,5*45", 1.5, "45", false, ""}, {"45", 1, "45", false, ""},
        {"KIT15", 1, "KIT15", true, "15"}, {"2*kit15", 2, "kit15", true, "15"}, {" 2 * kit 15 ", 2, "kit 15", true, "15"},
    };
    for (const auto& c : casos) {
        const TLinhaDigitada l = InterpretarLinhaDigitada(c.linha);
        EXPECT_DOUBLE_EQ(l.Quantidade, c.q) << c.linha;
        EXPECT_EQ(l.Codigo, c.codigo) << c.linha;
        EXPECT_EQ(l.Kit, c.kit) << c.linha;
        EXPECT_EQ(l.RefKit, c.refKit) << c.linha;
    }
}

TEST(LinhaDigitada, NumerosEmPtBR)
{
    EXPECT_DOUBLE_EQ(*LerNumeroDigitado("1.234,56"), 1234.56);
    EXPECT_DOUBLE_EQ(*LerNumeroDigitado(" 3,5 "), 3.5);
    EXPECT_DOUBLE_EQ(*LerNumeroDigitado("-2"), -2);
    EXPECT_DOUBLE_EQ(*LerNumeroDigitado("1.500,50"), 1500.5);   // as the boxes show amounts
    EXPECT_DOUBLE_EQ(*LerNumeroDigitado("-12.345.678"), -12345678);
    for (const char* ruim : {"", "  ", "abc", "12abc", "1,2,3", "R$ 5", "1.23,4", "12.3456", ".500"}) EXPECT_FALSE(LerNumeroDigitado(ruim)) << ruim;
}

TEST(LinhaDigitada, QuantidadeDeNotaTemAte4Casas)
{
    // The NF-e's qCom takes four decimals.
    const std::pair<double, bool> casos[] = {{1.2346, true}, {1.23456, false}, {0.0001, true}, {0.00001, false}, {3, true},
                                             {999999.9999, true}, {1.23450, true}, {-1.23456, false},
                                             {3 * 0.4115, true}};
    for (const auto& [q, cabe] : casos) {
        EXPECT_EQ(QuantidadeCabeNaNota(q), cabe) << q;
        EXPECT_EQ(RecusaQuantidadeNota(q).empty(), cabe) << q;
    }
    EXPECT_FALSE(QuantidadeCabeNaNota(std::nan("")));
    EXPECT_EQ(RecusaQuantidadeNota(1.23456),
              "Quantidade 1,23456 com mais de 4 casas decimais: a nota fiscal aceita até 4. Digite a quantidade com até 4 "
              "casas (1,2346).");
}

TEST(TotaisItens, EntraSaiEConfereComASoma)
{
    const TValoresTotalizados a{M("28.47"), M("0.5"), M("2"), M("3"), M("4.5"), M("0")};
    const TValoresTotalizados b{M("10.01"), M("0"), M("0"), M("1.235"), M("1"), M("9")};
    TTotaisItens t;
    t.Ajustar("+", a);
    t.Ajustar("+", b);
    t.Ajustar("-", a);
    TTotaisItens soB;
    soB.Ajustar("x", b);   // any text other than "-" adds
    EXPECT_EQ(t, soB);
    EXPECT_EQ(t.Produtos, M("10.01"));
    EXPECT_EQ(t.Quantidade, M("1.235"));
    EXPECT_DOUBLE_EQ(Rentabilidade(M("150"), M("100")), 50);
    EXPECT_DOUBLE_EQ(Rentabilidade(M("150"), Currency()), 0);
}

// The side panel's profitability lines, worked by hand: the item's on the line's exact cost
// (Custo x Quantidade), the total's on the lines' rounded CustoTotal, both held as money.
TEST(Rentabilidade, ItemSobreOCustoExatoETotalSobreOsCustosDasLinhas)
{
    struct Caso {
        const char* nome;
        const char* valorTotal;
        const char* custo;
        double quantidade;
        double esperado;
    };
    const Caso itens[] = {
        {"custo de duas casas", "49.90", "20.13", 1, 147.8887},
        {"custo de tres casas", "49.90", "20.125", 1, 147.9503},
        {"quantidade fracionada", "74.85", "20.125", 1.5, 147.9503},   // 44.6625 / 30.1875
        {"abaixo do custo", "15", "20", 1, -25},
        {"sem custo", "10", "0", 1, 0},
        {"quantidade zero", "10", "5", 0, 0},
    };
    for (const Caso& c : itens)
        EXPECT_DOUBLE_EQ(RentabilidadeItem(M(c.valorTotal), M(c.custo), c.quantidade), c.esperado) << c.nome;
    EXPECT_DOUBLE_EQ(Rentabilidade(M("49.90"), M("20.13")), 147.8887);
    EXPECT_DOUBLE_EQ(Rentabilidade(M("100"), M("300")), -66.6667);
}

TEST(ResumoParcelas, UmaEntradaPorForma)
{
    EXPECT_EQ(CalcularResumo({"Boleto", "Boleto", "PIX"}), "2xBoleto - 1xPIX");
    EXPECT_EQ(CalcularResumo({"PIX", "Boleto", "PIX", "Dinheiro"}), "2xPIX - 1xBoleto - 1xDinheiro");
    EXPECT_EQ(CalcularResumo({}), "");
}

TEST(ResumoParcelas, VencimentosSeguemANovaEmissaoComOProprioPrazo)
{
    const TDateTime antiga = qv::encodeDate(2026, 1, 10), nova = qv::encodeDate(2026, 2, 1);
    TListaParcelas l;
    const int prazos[] = {0, 30, 60};
    for (int p : prazos) {
        auto& r = l.Add();
        r.Prazo = p;
        r.Vencimento = antiga + p;
    }
    // From the second installment on: each keeps its own term (never the term of another row).
    AjustarDataVencimento(l, 1, nova);
    EXPECT_EQ(l[0]->Vencimento, antiga);
    EXPECT_EQ(l[1]->Vencimento, nova + 30);
    EXPECT_EQ(l[2]->Vencimento, nova + 60);
    EXPECT_EQ(l[2]->Prazo, 60);
}

// The sale's money and the stored-sale checks, without a screen.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <random>

#include "uValoresRegistro.h"
#include "uVendaPDV.h"

using namespace qv::pdv;
using qv::registro::Arredondar2;

namespace {

// Parses a literal written with a decimal point straight into Currency, so an amount such as
// "10.005" reaches the code under test with its third decimal and without a detour through a
// double.
Currency M(const char* t) { return Currency::parse(t); }

// One sale line as text. The product defaults to 1; a case passes 0 to get a line without a
// product, which is expected to take no share of the discount.
struct Item {
    const char* quantidade;
    const char* unitario;
    int produto = 1;
};

void itens(TListaObjetos<TClassRegistroItem>& lista, std::initializer_list<Item> linhas)
{
    for (const Item& l : linhas) {
        auto& i = lista.Add();
        i.Produto_Ref = l.produto;
        i.Quantidade = M(l.quantidade);
        i.ValorUnitario = M(l.unitario).toDouble();
        // The total is worked out from the parsed Currency price, not from the double stored in
        // ValorUnitario, and rounded to cents, so floating-point noise cannot reach the expected
        // sums.
        i.ValorTotal = Arredondar2(i.Quantidade * M(l.unitario));
    }
}

// Appends one installment. The total is given by the caller and is not derived here, so a case
// that should pass has to supply the net figure itself: items of 30 with a discount of 1 need
// "29".
void parcela(TListaObjetos<TClassRegistro>& lista, const char* total, const char* desconto, const char* frete = "0",
             const char* despesa = "0")
{
    auto& p = lista.Add();
    p.ValorTotal = M(total);
    p.Desconto = M(desconto);
    p.Frete = M(frete);
    p.Despesa = M(despesa);
}

// Adds up one Currency field over all items; the pointer to member picks the field, so the same
// loop serves the discount, the freight and expense shares and the line totals. An empty list
// gives zero.
Currency soma(const TListaObjetos<TClassRegistroItem>& l, Currency TClassRegistroItem::*campo)
{
    Currency s;
    for (std::size_t i = 0; i < l.Count(); ++i) s += l[i]->*campo;
    return s;
}

} // namespace

// Pins three results of the totals: the total rounded to cents, whether it differs from the one
// already displayed, and whether the installments must be divided again. The last is expected when
// it is forced by reorganizar, or when the total changed and alterarValor is set.
TEST(TotaisVenda, TotalEmCentavosEComparadoComOExibido)
{
    struct Caso {
        const char* nome;
        const char* produtos;
        const char* desconto;
        const char* financeiro;
        const char* juros;
        const char* frete;
        const char* despesas;
        const char* exibido;
        bool reorganizar, alterarValor;
        const char* total;
        bool alterado, redividir;
    };
    // In "todas as partes" the discount and the financeiro amount are subtracted and the rest is
    // added: 100 - 10 - 5 + 2.50 + 7 + 3 = 97.50. In "total negativo" 5 - 10 stays at -5; it is
    // not raised to zero.
    const Caso casos[] = {
        // 10,005 is shown as 10,01 and is the result; shown again it is "unchanged".
        {"tres casas arredondadas", "10.005", "0", "0", "0", "0", "0", "0", false, true, "10.01", true, true},
        {"mesmo total nao redivide", "10.005", "0", "0", "0", "0", "0", "10.01", false, true, "10.01", false, false},
        {"IsReorganizar sempre redivide", "10.005", "0", "0", "0", "0", "0", "10.01", true, false, "10.01", false, true},
        {"mudou sem pedido de divisao", "50", "0", "0", "0", "0", "0", "0", false, false, "50", true, false},
        {"todas as partes", "100", "10", "5", "2.50", "7", "3", "0", false, true, "97.50", true, true},
        {"total negativo", "5", "10", "0", "0", "0", "0", "0", false, true, "-5", true, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The entry is filled by position, so the order of these values must follow the order of
        // the fields in TEntradaTotaisVenda. Most are of the same type, and the compiler would
        // accept two of them swapped.
        TEntradaTotaisVenda e{M(c.produtos), M(c.desconto), M(c.financeiro), M(c.juros), M(c.frete),
                              M(c.despesas), M(c.exibido), c.reorganizar, c.alterarValor};
        const auto r = CalcularTotaisVenda(e);
        EXPECT_EQ(r.Total, M(c.total));
        EXPECT_EQ(r.TotalAlterado, c.alterado);
        EXPECT_EQ(r.ReorganizarParcelas, c.redividir);
        EXPECT_FALSE(r.RatearImpostosNF);
        // Freight and expenses also come back as one sum, 7 + 3 = 10 in "todas as partes", while
        // both remain part of the total.
        EXPECT_EQ(r.FreteDespesas, M(c.frete) + M(c.despesas));
    }
}

TEST(RateioVenda, ExemplosTrabalhados)
{
    {
        // An even split of 1.00 over three equal lines gives 0.33 each and leaves one cent over.
        // That cent is expected on the first line, hence 0.34, 0.33 and 0.33, and a first line of
        // 10 - 0.34 = 9.66.
        SCOPED_TRACE("3 x 10,00 com desconto de 1,00");
        TListaObjetos<TClassRegistroItem> l;
        TListaObjetos<TClassRegistro> p;
        itens(l, {{"1", "10"}, {"1", "10"}, {"1", "10"}});
        parcela(p, "29", "1");
        std::string erro;
        ASSERT_TRUE(RatearVendaPDV(p, l, erro));
        EXPECT_TRUE(erro.empty());
        EXPECT_EQ(l[0]->Desconto, M("0.34"));
        EXPECT_EQ(l[1]->Desconto, M("0.33"));
        EXPECT_EQ(l[2]->Desconto, M("0.33"));
        EXPECT_EQ(l[0]->ValorTotal, M("9.66"));
        EXPECT_EQ(soma(l, &TClassRegistroItem::ValorTotal), M("29"));
    }
    {
        // The split follows the value of each line: 10 * 60 / 100 = 6 and 10 * 40 / 100 = 4, with
        // no cent left to place.
        SCOPED_TRACE("60 e 40 com desconto de 10,00");
        TListaObjetos<TClassRegistroItem> l;
        TListaObjetos<TClassRegistro> p;
        itens(l, {{"1", "60"}, {"1", "40"}});
        parcela(p, "90", "10");
        std::string erro;
        ASSERT_TRUE(RatearVendaPDV(p, l, erro));
        EXPECT_EQ(l[0]->Desconto, M("6"));
        EXPECT_EQ(l[1]->Desconto, M("4"));
        EXPECT_EQ(l[0]->ValorTotal, M("54"));
        EXPECT_EQ(l[1]->ValorTotal, M("36"));
    }
    {
        SCOPED_TRACE("item de 0,01 e item sem produto ficam sem parte");
        TListaObjetos<TClassRegistroItem> l;
        TListaObjetos<TClassRegistro> p;
        // The gross value is 0.01 + 20 + 50 = 70.01, and 68.01 after the discount of 2. The line
        // with product 0 stays out of the split, and the one-cent line's proportional part is far
        // below a cent, so the line of 50 carries the whole discount.
        itens(l, {{"1", "0.01"}, {"1", "20", 0}, {"1", "50"}});
        parcela(p, "68.01", "2");
        std::string erro;
        ASSERT_TRUE(RatearVendaPDV(p, l, erro));
        EXPECT_EQ(l[0]->Desconto, Currency());
        EXPECT_EQ(l[0]->ValorTotal, M("0.01"));
        EXPECT_EQ(l[1]->Desconto, Currency());
        EXPECT_EQ(l[1]->ValorTotal, M("20"));
        EXPECT_EQ(l[2]->Desconto, M("2"));
    }
    {
        SCOPED_TRACE("frete retirado depois de rateado");
        TListaObjetos<TClassRegistroItem> l;
        TListaObjetos<TClassRegistro> p;
        itens(l, {{"1", "30"}});
        // Shares left on the item by an earlier split. The installment below has no freight or
        // expenses, so the call has to overwrite both with zero and not merely skip them.
        l[0]->Rateio_Frete = M("5");
        l[0]->Rateio_Despesa = M("1");
        parcela(p, "30", "0");
        std::string erro;
        ASSERT_TRUE(RatearVendaPDV(p, l, erro));
        EXPECT_EQ(l[0]->Rateio_Frete, Currency());   // no stale share saved with the sale
        EXPECT_EQ(l[0]->Rateio_Despesa, Currency());
    }
}

// A discount of 8 over items worth 3 + 2 = 5 cannot be spread without a negative line. The call
// must return false and fill the error text, which is compared in full.
TEST(RateioVenda, DescontoMaiorQueOsProdutosRecusaAGravacao)
{
    TListaObjetos<TClassRegistroItem> l;
    TListaObjetos<TClassRegistro> p;
    itens(l, {{"1", "3"}, {"1", "2"}});
    parcela(p, "0", "8");
    std::string erro;
    EXPECT_FALSE(RatearVendaPDV(p, l, erro));
    EXPECT_EQ(erro, "Desconto maior que o valor dos produtos.");
}

// Checks the properties of the split on 300 generated sales: each share total matches the
// installments to the cent, no line is discounted by more than its value, and no line ends below
// zero.
TEST(RateioVenda, AleatorioFechaEmCentavosSemPassarDoTeto)
{
    // The fixed seed repeats the same sales on each run with the same standard library, and the
    // trace below gives the number of the failing round. Adding or reordering draws changes all
    // the sales that follow.
    std::mt19937 gerador(20261218);
    for (int rodada = 0; rodada < 300; ++rodada) {
        SCOPED_TRACE(rodada);
        std::uniform_int_distribution<int> nItens(1, 12), qtd(1, 5), centavos(1, 50000), nParcelas(1, 4);
        TListaObjetos<TClassRegistroItem> l;
        Currency bruto;
        const int n = nItens(gerador);
        for (int i = 0; i < n; ++i) {
            auto& it = l.Add();
            // Starts at 1 because a line with product 0 takes no share; with such lines a large
            // discount might not fit on the others.
            it.Produto_Ref = i + 1;
            it.Quantidade = Currency(qtd(gerador));
            // The raw value counts ten-thousandths, so cents are multiplied by 100: 1234 cents
            // become raw 123400, which is 12.34.
            const Currency unit = Currency::fromRaw(std::int64_t(centavos(gerador)) * 100);
            it.ValorUnitario = unit.toDouble();
            it.ValorTotal = Arredondar2(it.Quantidade * unit);
            bruto += it.ValorTotal;
        }
        // discount up to the items' value less one cent a line; freight and expenses any size
        const std::int64_t tetoDesc = bruto.raw() / 100 - n;
        // The distribution needs its lower bound to be no greater than its upper one, which the
        // max guarantees. Three lines of 0.01 give 3 - 3 = 0, so the only possible discount is
        // zero.
        std::uniform_int_distribution<std::int64_t> desc(0, std::max<std::int64_t>(0, tetoDesc)), extra(0, 20000);
        const Currency D = Currency::fromRaw(desc(gerador) * 100), F = Currency::fromRaw(extra(gerador) * 100),
                       De = Currency::fromRaw(extra(gerador) * 100);
        // the installments carry the totals split unevenly
        TListaObjetos<TClassRegistro> p;
        const int np = nParcelas(gerador);
        // What is still to be handed out to the installments. The total starts at the items' gross
        // value less the discount plus freight and expenses, which is the net amount the sale has
        // to close at.
        Currency restoD = D, restoF = F, restoDe = De, restoT = bruto - D + F + De;
        for (int k = 0; k < np; ++k) {
            auto& pa = p.Add();
            const bool ultima = k == np - 1;
            // Each installment but the last takes half of what remains, rounded to cents, and the
            // last takes all the rest, so the parts add up exactly whatever the rounding did. A
            // discount of 1.00 over three installments becomes 0.50, 0.25 and 0.25.
            pa.Desconto = ultima ? restoD : Arredondar2(restoD / Currency(2));
            pa.Frete = ultima ? restoF : Arredondar2(restoF / Currency(2));
            pa.Despesa = ultima ? restoDe : Arredondar2(restoDe / Currency(2));
            pa.ValorTotal = ultima ? restoT : Arredondar2(restoT / Currency(2));
            restoD -= pa.Desconto;
            restoF -= pa.Frete;
            restoDe -= pa.Despesa;
            restoT -= pa.ValorTotal;
        }
        // Kept before the call because the split lowers ValorTotal in place; the cap check further
        // down needs the value each line had before its discount.
        std::vector<Currency> antes;
        for (std::size_t i = 0; i < l.Count(); ++i) antes.push_back(l[i]->ValorTotal);
        std::string erro;
        ASSERT_TRUE(RatearVendaPDV(p, l, erro)) << erro;
        EXPECT_EQ(soma(l, &TClassRegistroItem::Desconto), D);
        EXPECT_EQ(soma(l, &TClassRegistroItem::Rateio_Frete), F);
        EXPECT_EQ(soma(l, &TClassRegistroItem::Rateio_Despesa), De);
        // the items add up to the installments, to the cent
        Currency parcelas;
        for (std::size_t k = 0; k < p.Count(); ++k) parcelas += p[k]->ValorTotal;
        // An item's total is reduced by its discount but does not include its freight and expense
        // shares, so F and De are added before comparing with the installments, which do include
        // them.
        EXPECT_EQ(soma(l, &TClassRegistroItem::ValorTotal) + F + De, parcelas);
        for (std::size_t i = 0; i < l.Count(); ++i) {
            // No remainder by 100 in the raw value means that the share is a whole number of
            // cents.
            EXPECT_EQ(l[i]->Desconto.raw() % 100, 0);
            EXPECT_LE(l[i]->Desconto, antes[i]);                 // no share above its cap
            EXPECT_GE(l[i]->ValorTotal, Currency());
        }
    }
}

// Covers which obstacle is reported when a stored sale is imported, an empty text meaning that it
// is accepted. Several cases carry two obstacles at once to fix which message wins.
TEST(ImportacaoVenda, VerificacoesNaOrdem)
{
    struct Caso {
        const char* nome;
        std::vector<TParcelaImportada> linhas;
        std::string esperado;
    };
    // No lines and a zero reference both count as in use. Transfer is recognised despite blanks
    // and letter case, and wins over an executed installment on the same line; executed in turn
    // wins over a linked invoice. The invoice is looked at on the first line only, so the 9 on a
    // second line is accepted.
    const Caso casos[] = {
        {"aceita", {{10, "PDV", "Não", 0}, {11, "PDV", "nao", 0}}, ""},
        {"sem linhas", {}, kMsgEmUso},
        {"referencia zero", {{0, "PDV", "", 0}}, kMsgEmUso},
        {"transferencia com brancos e caixa", {{10, "PDV", "", 0}, {11, "  transferencia ", "", 0}}, kMsgTransferencia},
        {"parcela executada", {{10, "PDV", "", 0}, {11, "PDV", "sim", 0}}, kMsgExecutada},
        {"transferencia antes de executada na mesma linha", {{10, "Transferencia", "SIM", 0}}, kMsgTransferencia},
        {"executada vence a nota", {{10, "PDV", "Sim", 5}}, kMsgExecutada},
        {"nota vinculada", {{10, "PDV", "", 5}}, kMsgNotaVinculada},
        {"nota so conta na primeira", {{10, "PDV", "", 0}, {11, "PDV", "", 9}}, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(VerificarImportacaoVenda(c.linhas), c.esperado);
    }
    // The first reference is used when it is set, and zero falls back to the second: (0, 42) gives
    // 42 and (7, 42) gives 7.
    EXPECT_EQ(ReferenciaImportacao(0, 42), 42);
    EXPECT_EQ(ReferenciaImportacao(7, 42), 7);
}

// Fixes the field name for each filter name and type. The type matters for "id", which is the
// reference as an Integer but the registration date as a DateTime, and not for "razaoempresa".
// Matching is case sensitive: "Razaoempresa" is not recognised and comes back unchanged.
TEST(ImportacaoVenda, MapeamentoDosFiltros)
{
    const struct {
        const char *filtro, *tipo, *campo;
    } casos[] = {
        {"razaoempresa", "String", "empresa_Razao"},     {"razaoempresa", "DateTime", "empresa_Razao"},
        {"codempresa", "Integer", "empresa_Ref"},        {"tipo", "String", "tipoRegistro"},
        {"tipodoc", "String", "tipoDocumento_Desc"},     {"numdoc", "String", "documento"},
        {"id", "Integer", "referencia"},                 {"id", "DateTime", "dataCadastro"},
        {"descricao", "String", "descricao"},            {"datavenci;datavencif", "DateTime", "vencimento"},
        {"datai;dataf", "DateTime", "dataCadastro"},     {"Razaoempresa", "String", "Razaoempresa"},
    };
    for (const auto& c : casos) EXPECT_EQ(CampoFiltroConsultaRegistro(c.filtro, c.tipo), c.campo) << c.filtro << " " << c.tipo;
}

// ---- the checks before a save ----

namespace {

// GCC 12 sees an overlapping copy in the inlined string assignments below that cannot happen
// (its -Wrestrict false positive on short literals); the warning is quieted for this function only.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
qv::registro::TEntradaGravacao vendaValida()
{
    // A sale that passes all the checks, so each case changes only what it is about. The credit
    // limit and the credit reader stay at their defaults, which leaves the credit check out unless
    // a case sets a limit.
    qv::registro::TEntradaGravacao e;
    e.Total = Currency::parse("150.00");
    e.SubTotal = Currency::parse("150.00");
    e.ModeloRegistro = "IT";
    e.TipoRegistro = "C";
    e.QuantidadeTotal = 1;
    e.StatusEmpresa = "Ativo";
    return e;
}
#pragma GCC diagnostic pop

} // namespace

TEST(ValidarVendaPDV, ChecagensNaOrdemComSeusTextos)
{
    using qv::pdv::CobrancaDigitada;
    // The message ends with the available credit, written with a decimal comma; each case appends
    // the amount it expects.
    const std::string credito = "Valor da venda maior que o crédito disponível do Cliente. Crédito disponível: ";
    struct Caso {
        const char* nome;
        std::function<void(qv::registro::TEntradaGravacao&)> montar;
        bool servidor;
        std::string esperado;
    };
    // Builds a credit reader that returns a fixed amount. It keeps only the pointer, which is fine
    // for the string literals passed here because they live as long as the program.
    auto usado = [](const char* v) { return [v] { return std::optional<Currency>(Currency::parse(v)); }; };
    const std::vector<Caso> casos = {
        {"valid", [](auto&) {}, true, ""},
        {"zero total", [](auto& e) { e.Total = Currency(); }, true, "Valor Zerado. Registro não pode ser gravado"},
        {"zero sub total", [](auto& e) { e.SubTotal = Currency(); }, true,
         "Sub Total com valor zerado ou negativo. Registro não pode ser gravado."},
        {"credit 1000 used 900 sale 150",
         [&](auto& e) {
             // Available credit is 1000 - 900 = 100, less than the sale of 150, so the sale is
             // refused and the message shows 100,00.
             e.LimiteCredito = Currency::parse("1000");
             e.CreditoUtilizado = usado("900");
         },
         true, credito + "100,00"},
        {"credit replaces the zero total",
         [&](auto& e) {
             // Two checks fail here: the total is zero, and it still exceeds the available 1000 -
             // 1000.01 = -0.01. The credit message is the one returned.
             e.Total = Currency();
             e.LimiteCredito = Currency::parse("1000");
             e.CreditoUtilizado = usado("1000.01");
         },
         true, credito + "-0,01"},
        {"imported 120 accepted up to 220",
         [&](auto& e) {
             // The imported sale's own 120 is given back to the credit: 1000 - 900 + 120 = 220. A
             // total equal to that is accepted, and the next case is refused for one cent more.
             e.Total = e.SubTotal = Currency::parse("220.00");
             e.LimiteCredito = Currency::parse("1000");
             e.CreditoUtilizado = usado("900");
             e.ValorInicialRegistroAtual = Currency::parse("120");
         },
         true, ""},
        {"imported 120 refused at 220.01",
         [&](auto& e) {
             e.Total = e.SubTotal = Currency::parse("220.01");
             e.LimiteCredito = Currency::parse("1000");
             e.CreditoUtilizado = usado("900");
             e.ValorInicialRegistroAtual = Currency::parse("120");
         },
         true, credito + "220,00"},
        {"credit unreadable, server gone",
         [](auto& e) {
             // An empty result means that the used credit is unknown, which refuses the sale
             // instead of counting as zero. The server's state selects the text: this case gets
             // the no-server message, the next one the failed-query message.
             e.LimiteCredito = Currency::parse("1000");
             e.CreditoUtilizado = [] { return std::optional<Currency>(); };
         },
         false, qv::pdv::kMsgCreditoSemServidor},
        {"credit unreadable, server answers",
         [](auto& e) {
             e.LimiteCredito = Currency::parse("1000");
             e.CreditoUtilizado = [] { return std::optional<Currency>(); };
         },
         true, "Não foi possível consultar o crédito utilizado do Cliente. Registro não pode ser gravado."},
        {"no limit: credit never read", [](auto& e) { e.CreditoUtilizado = [] { return std::optional<Currency>(); }; },
         false, ""},
        {"inactive", [](auto& e) { e.StatusEmpresa = "inativo"; }, true,
         "Empresa Inativa!\rSomente empresas ativas podem ser utilizadas."},
        {"bagging value without company", [](auto& e) { e.Sacaria = CobrancaDigitada("  ", "5,00"); }, true,
         "Empresa Sacaria não está preenchida e possui valor.\rFavor preencher a empresa Sacaria."},
        {"bagging company without value", [](auto& e) { e.Sacaria = CobrancaDigitada("12", "0,00"); }, true,
         "Empresa Sacaria está preenchida e não possui valor.\rFavor preencher o valor Sacaria."},
        {"unloading value without company", [](auto& e) { e.Descarga = CobrancaDigitada("", "1,50"); }, true,
         "Empresa Descarga não está preenchida e possui valor.\rFavor preencher a empresa Descarga."},
        {"unloading company without value", [](auto& e) { e.Descarga = CobrancaDigitada("7", ""); }, true,
         "Empresa Descarga está preenchida e não possui valor.\rFavor preencher o valor Descarga."},
        {"weighing value without company", [](auto& e) { e.Balanca = CobrancaDigitada("", "1.234,56"); }, true,
         "Empresa Balança não está preenchida e possui valor.\rFavor preencher a empresa Balança."},
        {"weighing company (not a number) without value", [](auto& e) { e.Balanca = CobrancaDigitada("abc", "0"); },
         true, "Empresa Balança está preenchida e não possui valor.\rFavor preencher o valor Balança."},
        {"all charges complete",
         [](auto& e) {
             // A charge needs both company and value, or neither. The cases around this one show
             // that blanks count as no company, "abc" counts as one, and an empty or zero value
             // counts as none.
             e.Sacaria = CobrancaDigitada("3", "2,00");
             e.Descarga = CobrancaDigitada("4", "3,00");
             e.Balanca = CobrancaDigitada("5", "4,00");
         },
         true, ""},
        {"missing value comes after every missing company",
         [](auto& e) {
             // Bagging lacks its value and weighing lacks its company. The weighing message wins,
             // so the company checks of all charges come before the value checks.
             e.Sacaria = CobrancaDigitada("3", "0");
             e.Balanca = CobrancaDigitada("", "4,00");
         },
         true, "Empresa Balança não está preenchida e possui valor.\rFavor preencher a empresa Balança."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Built anew for each case, so that changes made by one case do not carry over to the
        // next.
        qv::registro::TEntradaGravacao e = vendaValida();
        c.montar(e);
        const std::string msg = qv::pdv::ValidarVendaPDV(e, [&] { return c.servidor; });
        EXPECT_EQ(msg, c.esperado);
    }
}

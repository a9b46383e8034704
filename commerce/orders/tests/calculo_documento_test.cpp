// Totals, apportioning and the rules of quotes and purchase orders.
#include <gtest/gtest.h>

#include "classOrcamentoCompleto.h"
#include "classOrdemCompraCompleto.h"
#include "uCalculoDocumento.h"
#include "uRegrasDocumento.h"

using namespace qv::documento;

namespace {

// Amounts are parsed from text, so an expected value such as 0.05 never passes through a binary
// double.
Currency C(const char* s) { return Currency::parse(s); }

// Builds a line as it stands before apportioning: quantity 2 at 5 with a discount of 1 totals 9.
// The share fields are left at their defaults for the function under test to fill.
TLinhaRateio Linha(std::int32_t produto, const char* quantidade, double unitario, const char* descontoItem = "0",
                   const char* acressimoItem = "0")
{
    TLinhaRateio l;
    l.Produto_Ref = produto;
    l.Quantidade = C(quantidade);
    l.ValorUnitario = unitario;
    l.DescontoItem = C(descontoItem);
    l.AcressimoItem = C(acressimoItem);
    l.ValorTotal = l.Quantidade * Currency::fromDouble(unitario) - l.DescontoItem + l.AcressimoItem;
    return l;
}

// One apportioning case. The four expected lists run parallel to linhas and are read by the same
// index, so each needs one entry per line; a shorter list would be read past its end.
struct CasoRateio {
    const char* nome;
    TTipoDocumento tipo;
    // Given in the order discount, freight, expense and installments' total.
    TSomasParcelas somas;
    std::vector<TLinhaRateio> linhas;
    // total is the expected line value after the discount; freight and expense are shares kept
    // beside it and never added to it.
    std::vector<const char*> desconto, frete, despesa, total;
};

} // namespace

// Runs each case through RatearDescontoFreteDespesa and compares every share exactly. The cases
// cover both document types, since a purchase order also weighs the discounts and additions its
// lines already carry.
TEST(RateioDocumento, SharesComeOutToTheCent)
{
    // Rounding goes both ways. 0.05 over three equal lines is 0.0167 each: two lines take 0.02 and
    // the last gets the 0.01 that remains. 0.04 is 0.0133 each: all take 0.01 and the spare cent
    // goes to the first. A line with product 0 takes no share, so the other line carries the whole
    // discount. In the order with additions, each line keeps its own 1 of the 3 in expenses and
    // the remaining 1 is split by 10 and 20, giving 1.33 and 1.67.
    const std::vector<CasoRateio> casos = {
        // the ratios divide by the lines' 100, not by the installments' 90 (or 510, 505...)
        {"desconto 10 sobre 30 e 70", TTipoDocumento::Orcamento, {C("10"), C("0"), C("0"), C("90")},
         {Linha(1, "1", 30), Linha(2, "1", 70)}, {"3", "7"}, {"0", "0"}, {"0", "0"}, {"27", "63"}},
        {"frete 10 sobre 300 e 200", TTipoDocumento::Orcamento, {C("0"), C("10"), C("0"), C("510")},
         {Linha(1, "1", 300), Linha(2, "1", 200)}, {"0", "0"}, {"6", "4"}, {"0", "0"}, {"300", "200"}},
        {"ordem: frete 10 sobre 300 e 200", TTipoDocumento::OrdemCompra, {C("0"), C("10"), C("0"), C("510")},
         {Linha(1, "1", 300), Linha(2, "1", 200)}, {"0", "0"}, {"6", "4"}, {"0", "0"}, {"300", "200"}},
        {"despesas 5 sobre 300 e 200", TTipoDocumento::Orcamento, {C("0"), C("0"), C("5"), C("505")},
         {Linha(1, "1", 300), Linha(2, "1", 200)}, {"0", "0"}, {"0", "0"}, {"3", "2"}, {"300", "200"}},
        // the discount over the lines' 500, the freight over the 450 left after it
        {"desconto e frete juntos", TTipoDocumento::Orcamento, {C("50"), C("10"), C("0"), C("460")},
         {Linha(1, "1", 300), Linha(2, "1", 200)}, {"30", "20"}, {"6", "4"}, {"0", "0"}, {"270", "180"}},
        {"frete 0,05 sobre tres linhas", TTipoDocumento::Orcamento, {C("0"), C("0.05"), C("0"), C("30.05")},
         {Linha(1, "1", 10), Linha(2, "1", 10), Linha(3, "1", 10)}, {"0", "0", "0"}, {"0.02", "0.02", "0.01"},
         {"0", "0", "0"}, {"10", "10", "10"}},
        // 10 / 300,01 = 0,03333: 3,33 on each line of 100, the cent left to the first line
        {"linha de 0,01 nada leva na primeira passada, a sobra do frete vai inteira para a primeira", TTipoDocumento::Orcamento, {C("0"), C("10"), C("0"), C("310.01")},
         {Linha(1, "1", 0.01), Linha(2, "1", 100), Linha(3, "1", 100), Linha(4, "1", 100)}, {"0", "0", "0", "0"},
         {"0.01", "3.33", "3.33", "3.33"}, {"0", "0", "0", "0"}, {"0.01", "100", "100", "100"}},
        {"sem desconto no cabecalho a linha guarda o seu", TTipoDocumento::Orcamento, {C("0"), C("0"), C("0"), C("18")},
         {Linha(1, "2", 5, "1"), Linha(2, "1", 10, "1")}, {"1", "1"}, {"0", "0"}, {"0", "0"}, {"9", "9"}},
        {"frete negativo fica fora", TTipoDocumento::Orcamento, {C("0"), C("-5"), C("0"), C("15")},
         {Linha(1, "1", 10), Linha(2, "1", 10)}, {"0", "0"}, {"0", "0"}, {"0", "0"}, {"10", "10"}},
        {"sobra do desconto na segunda passada", TTipoDocumento::Orcamento, {C("0.04"), C("0"), C("0"), C("30")},
         {Linha(1, "1", 10), Linha(2, "1", 10), Linha(3, "1", 10)}, {"0.02", "0.01", "0.01"}, {"0", "0", "0"},
         {"0", "0", "0"}, {"9.98", "9.99", "9.99"}},
        {"linha sem produto fica fora", TTipoDocumento::Orcamento, {C("1"), C("0"), C("0"), C("19")},
         {Linha(0, "1", 10), Linha(2, "1", 10)}, {"0", "1"}, {"0", "0"}, {"0", "0"}, {"10", "9"}},
        {"ordem: desconto igual aos descontos das linhas", TTipoDocumento::OrdemCompra, {C("3"), C("0"), C("0"), C("27")},
         {Linha(1, "1", 10, "1"), Linha(2, "1", 20, "2")}, {"1", "2"}, {"0", "0"}, {"0", "0"}, {"9", "18"}},
        {"ordem: desconto alem do das linhas", TTipoDocumento::OrdemCompra, {C("4"), C("0"), C("0"), C("26")},
         {Linha(1, "1", 10, "1"), Linha(2, "1", 20, "2")}, {"1.33", "2.67"}, {"0", "0"}, {"0", "0"}, {"8.67", "17.33"}},
        {"ordem: acrescimo das linhas fica na despesa", TTipoDocumento::OrdemCompra, {C("0"), C("0"), C("3"), C("33")},
         {Linha(1, "1", 10, "0", "1"), Linha(2, "1", 20, "0", "1")}, {"0", "0"}, {"0", "0"}, {"1.33", "1.67"},
         {"10", "20"}},
        // Exact proportion to the cent: 123,45 x 60.000 / 100.000 = 74,07 and x 40.000 / 100.000 =
        // 49,38 (a ratio of five decimals, 0,00123, gave 73,80 and 49,20 with 0,45 left to the first).
        {"orcamento: frete em proporcao exata", TTipoDocumento::Orcamento, {C("0"), C("123.45"), C("0"), C("100123.45")},
         {Linha(1, "1", 60000), Linha(2, "1", 40000)}, {"0", "0"}, {"74.07", "49.38"}, {"0", "0"}, {"60000", "40000"}},
        {"ordem: desconto em proporcao exata", TTipoDocumento::OrdemCompra, {C("123.45"), C("0"), C("0"), C("99876.55")},
         {Linha(1, "1", 60000), Linha(2, "1", 40000)}, {"74.07", "49.38"}, {"0", "0"}, {"0", "0"},
         {"59925.93", "39950.62"}},
    };
    for (const CasoRateio& c : casos) {
        SCOPED_TRACE(c.nome);
        // A working copy, because the function writes the shares into the lines it receives and
        // the cases are const.
        std::vector<TLinhaRateio> linhas = c.linhas;
        TResultadoRateio r = RatearDescontoFreteDespesa(c.tipo, c.somas, linhas);
        // Stops at a refusal and prints its text, as comparing the shares would then mean nothing.
        ASSERT_TRUE(r.Ok()) << r.Recusa;
        for (std::size_t i = 0; i < linhas.size(); ++i) {
            // Adds the line index to a failure message, next to the case name.
            SCOPED_TRACE(i);
            EXPECT_EQ(linhas[i].Desconto, C(c.desconto[i]));
            EXPECT_EQ(linhas[i].Rateio_Frete, C(c.frete[i]));
            EXPECT_EQ(linhas[i].Rateio_Despesa, C(c.despesa[i]));
            EXPECT_EQ(linhas[i].ValorTotal, C(c.total[i]));
        }
    }
}

// Checks the sums instead of single shares: whatever rounding does on each line, no cent may be
// lost or created over the whole document.
TEST(RateioDocumento, EverythingSpreadAddsUpToTheInstallments)
{
    // Awkward ratios over many lines: the lines' shares add up exactly to the installments' sums.
    std::vector<TLinhaRateio> linhas;
    Currency soma;
    for (int i = 1; i <= 37; ++i) {
        // Unit prices climb from 1.37 to 14.69, so the line totals run from 4.11 to 44.07 and the
        // ratios are rarely round.
        linhas.push_back(Linha(i, "3", 1.0 + i * 0.37));
        soma += linhas.back().ValorTotal;
    }
    // The last value is what the installments must add up to: the lines' total less the discount,
    // plus freight and expense. It needs soma complete, so it comes after the loop.
    const TSomasParcelas somas{C("17.77"), C("9.99"), C("3.01"), soma - C("17.77") + C("9.99") + C("3.01")};
    TResultadoRateio r = RatearDescontoFreteDespesa(TTipoDocumento::Orcamento, somas, linhas);
    ASSERT_TRUE(r.Ok());
    Currency d, f, e;
    for (const TLinhaRateio& l : linhas) {
        d += l.Desconto;
        f += l.Rateio_Frete;
        e += l.Rateio_Despesa;
        // Holds line by line as well: only the discount share lowers the line's value.
        EXPECT_EQ(l.ValorTotal, l.Quantidade * Currency::fromDouble(l.ValorUnitario) - l.Desconto);
    }
    EXPECT_EQ(d, somas.Desconto);
    EXPECT_EQ(f, somas.Frete);
    EXPECT_EQ(e, somas.Despesa);
    // No part of the discount may be reported as left over when the lines could absorb it all.
    EXPECT_EQ(r.DescontoNaoRateado, Currency());
}

// A refusal needs two things together: an installments' total of zero or less, and at least one
// sum above zero to spread. Negative sums count as nothing to spread, so the case of three -1
// passes even with a total of 0.
TEST(RateioDocumento, ZeroOrNegativeInstallmentsTotalRefusesWhenSomethingIsToBeSpread)
{
    struct Caso {
        TSomasParcelas somas;
        bool recusa;
    };
    const std::vector<Caso> casos = {
        {{C("1"), C("0"), C("0"), C("0")}, true},
        {{C("0"), C("2"), C("0"), C("-3")}, true},
        {{C("0"), C("0"), C("1"), C("0")}, true},
        {{C("0"), C("0"), C("0"), C("0")}, false},   // nothing to spread: lines keep their own discounts
        {{C("-1"), C("-1"), C("-1"), C("0")}, false},
    };
    for (const Caso& c : casos) {
        std::vector<TLinhaRateio> linhas = {Linha(1, "1", 10, "1")};
        // Kept to prove that a refusal leaves the line's discount and total as they were.
        const std::vector<TLinhaRateio> antes = linhas;
        TResultadoRateio r = RatearDescontoFreteDespesa(TTipoDocumento::Orcamento, c.somas, linhas);
        EXPECT_EQ(!r.Ok(), c.recusa);
        if (c.recusa) {
            EXPECT_EQ(linhas[0].Desconto, antes[0].Desconto);
            EXPECT_EQ(linhas[0].ValorTotal, antes[0].ValorTotal);
        } else {
            // With no discount in the header the line keeps its own 1 instead of being reset to
            // zero.
            EXPECT_EQ(linhas[0].Desconto, C("1"));
            EXPECT_EQ(linhas[0].Rateio_Frete, Currency());
        }
    }
}

TEST(TotaisDocumento, TotalAndWhenInstallmentsAreSplitAgain)
{
    // Only the second value is deducted: 100 - 10.5 + 1.25 + 3 + 0.75 = 94.5.
    EXPECT_EQ(TotalDocumento({C("100"), C("10.5"), C("1.25"), C("3"), C("0.75")}), C("94.5"));
    // The total is not held at zero: 0.1 - 0.2 gives -0.1, and refusing such a document is left to
    // ValidarGravacao.
    EXPECT_EQ(TotalDocumento({C("0.1"), C("0.2"), C("0"), C("0"), C("0")}), C("-0.1"));
    struct Caso {
        bool mudou, reorganizar, alterarValor, esperado;
    };
    // A request to reorganize is enough by itself, even when the total did not change.
    // alterarValor counts only together with a changed total, and a changed total alone does
    // nothing.
    for (const Caso& c : std::vector<Caso>{{true, false, false, false}, {true, true, false, true}, {true, false, true, true},
                                           {false, false, true, false}, {false, true, false, true}, {false, false, false, false}})
        EXPECT_EQ(ReorganizarParcelasAposTotal(c.mudou, c.reorganizar, c.alterarValor), c.esperado);
}

TEST(ParcelasDocumento, SavingCopiesTheStoredValueAndLeavesTheRowAsShown)
{
    // A stored row of 90,00 with 10,00 of freight shows 100,00 and is sent back as 90,00, every
    // time the save is tried.
    TParcelaTela linha;
    // The value on screen is the stored one with discount taken off and freight added, here 90 +
    // 10 = 100.
    linha.Valor = ValorParcelaEdicao(C("90"), C("0"), C("0"), C("10"), C("0"));
    ASSERT_EQ(linha.Valor, C("100"));
    linha.Frete = C("10");
    linha.Desconto = C("5");
    // Worked out again with the discount of 5: 90 - 5 + 10 = 95. Saving has to undo this and
    // arrive at 90.
    linha.Valor = ValorParcelaEdicao(C("90"), C("5"), C("0"), C("10"), C("0"));
    linha.NumeroParcela = 1;
    TCabecalhoDocumento cab;
    cab.Descricao = "Reforma";
    cab.Banco_Ref = 7;
    cab.PlanoContas_Ref = 9;
    cab.Vendedor_Ref = 3;
    // Differs on purpose from the header's bank 7, so the checks below can tell which of the two
    // was used.
    linha.Banco_Ref = 2;
    // The same row is saved twice into a new object. If the first pass wrote 90 back into the row,
    // the second would work out 90 + 5 - 10 = 85 and fail.
    for (int tentativa = 0; tentativa < 2; ++tentativa) {
        TClassOrcamento o;
        // The type and model fields are passed separately because the two classes name them
        // differently, which lets one function fill both. 42 ends up as the company and 5 as the
        // user.
        PreencherParcela(TTipoDocumento::Orcamento, linha, cab, 42, 5, o, o.TipoOrcamento, o.ModeloOrcamento);
        EXPECT_EQ(o.Valor, C("90"));
        EXPECT_EQ(o.TipoOrcamento, "C");
        EXPECT_EQ(o.ModeloOrcamento, "IT");
        EXPECT_EQ(o.Empresa_Ref, 42);
        EXPECT_EQ(o.Usuario_Ref, 5);
        EXPECT_EQ(o.Banco_Ref, 2);   // a quote keeps the installment's bank
        EXPECT_EQ(o.Descricao, "Reforma");
        // The row still shows 95 after each save.
        EXPECT_EQ(linha.Valor, C("95"));
    }
    // The same row and header saved as an order: the type becomes D instead of C, and bank 2 of
    // the row gives way to the header's 7.
    TClassOrdemCompra oc;
    PreencherParcela(TTipoDocumento::OrdemCompra, linha, cab, 42, 5, oc, oc.TipoOrdemCompra, oc.ModeloOrdemCompra);
    EXPECT_EQ(oc.TipoOrdemCompra, "D");
    EXPECT_EQ(oc.Banco_Ref, 7);   // a purchase order takes the header's bank and account
    EXPECT_EQ(oc.PlanoContas_Ref, 9);
    EXPECT_EQ(oc.Vendedor_Ref, 3);
}

// Covers the rules that block changing, deleting and saving. An empty text means allowed, and
// messages are compared letter for letter, so rewording one means changing it here too.
TEST(RegrasDocumento, EditSaveAndDeleteRefusals)
{
    const auto O = TTipoDocumento::Orcamento, P = TTipoDocumento::OrdemCompra;
    struct Caso {
        TTipoDocumento tipo;
        std::string executado;
        const char* valor;
        std::string modelo, alteracao, exclusao;
    };
    // The order of the checks shows in the quote that is both executed and zero: changing it
    // reports the zero value, while deleting it reports the execution. A zero value does not block
    // models PD and TR. With an empty execution state, a zero quote may be changed but still not
    // deleted.
    const std::vector<Caso> casos = {
        {O, "Sim", "10", "IT", "Orçamento Executado. Não pode ser alterado ou visualizado.",
         "Alerta#Orçamento não pode ser excluído, pois o mesmo esta executado."},
        {O, "Sim", "0", "IT", "Orçamento com Valor Zerado. Não pode ser alterado ou visualizado.",
         "Alerta#Orçamento não pode ser excluído, pois o mesmo esta executado."},
        {O, "Não", "0", "IT", "Orçamento com Valor Zerado. Não pode ser alterado ou visualizado.",
         "Alerta#Orçamento não pode ser excluído, pois o mesmo esta zerado."},
        {O, "Não", "0", "PD", "", ""},
        {O, "", "0", "IT", "", "Alerta#Orçamento não pode ser excluído, pois o mesmo esta zerado."},
        {O, "Não", "5", "IT", "", ""},
        {P, "Sim", "10", "IT", "Ordem de Compra Executada. Não pode ser alterada ou visualizada.",
         "Alerta#Ordem de Compra não pode ser excluída, pois a mesma esta executada."},
        {P, "Não", "0", "TR", "", ""},
        {P, "Não", "0", "IT", "Ordem de Compra com Valor Zerado. Não pode ser alterada ou visualizada.",
         "Alerta#Ordem de Compra não pode ser excluída, pois a mesma esta zerada."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.executado + "/" + c.valor + "/" + c.modelo);
        EXPECT_EQ(ValidarAlteracao(c.tipo, true, c.executado, C(c.valor), c.modelo), c.alteracao);
        // With false as the second argument the same row is never refused, whatever its state or
        // value.
        EXPECT_EQ(ValidarAlteracao(c.tipo, false, c.executado, C(c.valor), c.modelo), "");
        EXPECT_EQ(ValidarExclusao(c.tipo, c.executado, C(c.valor), c.modelo), c.exclusao);
    }
    EXPECT_EQ(ValidarGravacao(O, C("0"), C("5")), "Valor Zerado. Orcamento não pode ser gravado");
    EXPECT_EQ(ValidarGravacao(P, C("-1"), C("5")), "Valor Zerado. Ordemde Compra não pode ser gravada");
    // The second amount is the subtotal, tested here with a valid total so that its own message
    // comes out.
    EXPECT_EQ(ValidarGravacao(O, C("5"), C("0")), "Sub Total com valor zerado ou negativo. Orcamento não pode ser gravado.");
    EXPECT_EQ(ValidarGravacao(P, C("5"), C("-2")),
              "Sub Total com valor zerado ou negativo. Ordem de Compra não pode ser gravada.");
    // One cent in both amounts is enough to save.
    EXPECT_EQ(ValidarGravacao(P, C("0.01"), C("0.01")), "");
}

// Covers the mapping of search filters to table fields, then the colours, font sizes and labels of
// the side summary.
TEST(RegrasDocumento, FiltersAndLateralSummary)
{
    const auto O = TTipoDocumento::Orcamento, P = TTipoDocumento::OrdemCompra;
    struct Caso {
        TTipoDocumento tipo;
        std::string filtro, tipoFiltro, campo;
    };
    // The filter type can outweigh the name: id as Integer gives referencia, but id as DateTime
    // gives dataCadastro. Two date limits joined by a semicolon lead to one field, tipo depends on
    // the document, and a name without a mapping, such as obs, comes back unchanged.
    for (const Caso& c : std::vector<Caso>{{O, "tipo", "String", "tipoOrcamento"},
                                           {P, "tipo", "String", "tipoOrdemCompra"},
                                           {O, "id", "Integer", "referencia"},
                                           {P, "razaoempresa", "String", "empresa_Razao"},
                                           {O, "codempresa", "Integer", "empresa_Ref"},
                                           {O, "tipodoc", "String", "tipoDocumento_Desc"},
                                           {P, "numdoc", "String", "documento"},
                                           {O, "datavenci;datavencf", "DateTime", "vencimento"},
                                           {P, "datacadi;datacadf", "DateTime", "dataCadastro"},
                                           {O, "id", "DateTime", "dataCadastro"},
                                           {O, "obs", "String", "obs"}})
        EXPECT_EQ(RetornarFiltroTabela(c.tipo, c.filtro, c.tipoFiltro), c.campo) << c.filtro;
    // Colours are alpha, red, green, blue: C is green on a quote and red on a purchase order.
    EXPECT_EQ(CorValorTotal(O, "C"), 0xFF008000u);
    EXPECT_EQ(CorValorTotal(O, "D"), 0xFFFF0000u);
    EXPECT_EQ(CorValorTotal(P, "C"), 0xFFFF0000u);
    // The match is exact: SIM keeps the normal size 10, unlike ValidarExecucaoOrdemCompra, which
    // accepts any letter case.
    EXPECT_EQ(TamanhoFonteExecutado("Sim"), 20);
    EXPECT_EQ(TamanhoFonteExecutado("SIM"), 10);
    EXPECT_EQ(TamanhoFonteExecutado(""), 10);
    TResumoLateral o = ResumoLateral(O, 12, "18/12/2026", "Ana");
    EXPECT_EQ(o.Referencia, "Ref.Pedido : 12");
    EXPECT_EQ(o.Vendedor, "   Vendedor : Ana");
    // A reference of 0 is printed as it is, not left blank. The label for the person also changes,
    // from Vendedor to Comprador.
    TResumoLateral p = ResumoLateral(P, 0, "18/12/2026", "Rui");
    EXPECT_EQ(p.Referencia, "Ref.Orçamento : 0");
    EXPECT_EQ(p.Data, "Data Emissão : 18/12/2026");
    EXPECT_EQ(p.Vendedor, "   Comprador : Rui");
}

// Covers which report is chosen, or why none is, and then which file format and number it is
// fetched with.
TEST(RegrasDocumento, ReportChoiceAndFormat)
{
    const auto O = TTipoDocumento::Orcamento, P = TTipoDocumento::OrdemCompra;
    struct Caso {
        TTipoDocumento tipo;
        int parcela;
        std::string tipoDoc, modelo, impressao, recusa, nome;
        int numero;
    };
    const std::string primeira = "Alerta#Para imprimir deve selecionar a primeira parcela do Orçamento.";
    const std::string mercadorias = "Alerta#Impressão está disponível somente para pedidos ou compras de mercadorias";
    // Only quotes insist on the first installment; an order prints from the second. T in either
    // case picks the thermal layout for a quote and is ignored for an order. A refusal comes with
    // an empty name and number 0.
    for (const Caso& c : std::vector<Caso>{{O, 1, "C", "IT", "", "", "Orcamento", 53},
                                           {O, 1, "C", "IT", "t", "", "Orcamento_Termico", 54},
                                           {O, 1, "C", "IT", "T", "", "Orcamento_Termico", 54},
                                           {O, 2, "C", "IT", "", primeira, "", 0},
                                           {P, 2, "D", "IT", "T", "", "OrdemCompra", 113},
                                           {P, 1, "DD", "IT", "", mercadorias, "", 0},
                                           {O, 1, "DC", "IT", "", mercadorias, "", 0},
                                           {P, 1, "D", "DV", "", mercadorias, "", 0}}) {
        TEscolhaRelatorio e = EscolherRelatorio(c.tipo, c.parcela, c.tipoDoc, c.modelo, c.impressao);
        EXPECT_EQ(e.Recusa, c.recusa);
        EXPECT_EQ(e.Nome, c.nome);
        EXPECT_EQ(e.Numero, c.numero);
    }
    EXPECT_EQ(EscolherRelatorio(P, 1, "D", "IT", "").TextoEspera, "Gerando OrdemCompra...");
    EXPECT_EQ(EscolherRelatorio(O, 1, "C", "IT", "").TextoEspera, "Gerando Orcamento...");

    struct Formato {
        TTipoDocumento tipo;
        bool pdf;
        std::string email;
        bool fr3;
        int resgate;
    };
    // For a quote only the pdf flag matters, and an e-mail address changes nothing. For an order
    // an address also switches away from Fr3, but one made of spaces counts as empty.
    for (const Formato& f : std::vector<Formato>{{O, true, "", false, 53},
                                                 {O, false, "", true, 7000053},
                                                 {O, false, "a@b", true, 7000053},
                                                 {P, false, "", true, 7000113},
                                                 {P, false, "  ", true, 7000113},
                                                 {P, false, "fornecedor@x.com", false, 113},
                                                 {P, true, "", false, 113}}) {
        const int numero = f.tipo == O ? 53 : 113;
        TFormatoRelatorio r = FormatoRelatorio(f.tipo, numero, f.pdf, f.email);
        EXPECT_EQ(r.Fr3, f.fr3) << f.email;
        // The Fr3 version is fetched under the report number plus 7000000, so 53 becomes 7000053
        // and 113 becomes 7000113.
        EXPECT_EQ(r.NumeroResgate, f.resgate);
    }
}

TEST(RegrasDocumento, ExecutionLimitAndRecovery)
{
    const std::string limite = "Usuário não possui permissão para executar Ordem de Compra com este valor!";
    struct Caso {
        bool admin;
        double limiteOC;
        const char* total;
        std::string executado, esperado;
    };
    // The limit is inclusive: 100 passes a limit of 100 and 100.01 does not, while a limit of 0
    // blocks even one cent. Administrators skip the limit but not the check for an executed order.
    // The limit is checked first, so 10 against a limit of 5 gives the limit message though the
    // order is already executed.
    for (const Caso& c : std::vector<Caso>{{false, 0, "0.01", "Não", limite},
                                           {false, 100, "100", "Não", ""},
                                           {false, 100, "100.01", "", limite},
                                           {true, 0, "99999", "Não", ""},
                                           {true, 0, "10", "SIM", "Ordem de Compra já executada!"},
                                           {false, 50, "10", "sim", "Ordem de Compra já executada!"},
                                           {false, 5, "10", "Sim", limite}})
        EXPECT_EQ(ValidarExecucaoOrdemCompra(c.admin, c.limiteOC, C(c.total), c.executado), c.esperado) << c.total;

    const std::string executado =
        "Alerta#Registro executados não podem ser excluídos! \rPara excluir, recupere o pagamento e em seguida efetue a exclusão.";
    const std::string nota = "Alerta#Registro não pode ser excluído, pois existe uma NF emitida vinculada a ele.";
    // Without any installment there is nothing to block the recovery.
    EXPECT_EQ(ValidarRecuperacaoOrdemCompra({}), "");
    EXPECT_EQ(ValidarRecuperacaoOrdemCompra({{"Não", 0}, {"Não", 0}}), "");
    // One executed installment is enough to refuse the whole order, even when it is not the first.
    EXPECT_EQ(ValidarRecuperacaoOrdemCompra({{"Não", 0}, {"Sim", 0}}), executado);
    // A number other than 0 in the second field stands for a linked NF, and its message is the one
    // returned although the other row is executed.
    EXPECT_EQ(ValidarRecuperacaoOrdemCompra({{"Não", 3}, {"Sim", 0}}), nota);
}

// Follows a suggestion from the stock figures to the total, then retypes one quantity several
// times.
TEST(SugestaoCompra, SuggestedQuantitiesTotalsAndRetyping)
{
    std::vector<TLinhaSugestao> linhas;
    // Minimum 10 less stock 4 gives 6, at 7.5 each 45; the second product gives 5 - 8 = -3, at 3
    // each -9.
    AdicionarSugestao(linhas, 1, "CAFE", 10, 4, C("7.5"));    // 6 to order
    AdicionarSugestao(linhas, 2, "ACUCAR", 5, 8, C("3"));     // above its minimum: -3, lowers the total
    AdicionarSugestao(linhas, 3, "  ", 9, 0, C("1"));         // no description: left out
    // Must hold before the rows are indexed below.
    ASSERT_EQ(linhas.size(), 2u);
    EXPECT_DOUBLE_EQ(linhas[0].QuantidadePedido, 6);
    EXPECT_EQ(linhas[0].ValorTotal, C("45"));
    EXPECT_EQ(linhas[1].ValorTotal, C("-9"));
    EXPECT_EQ(TotalSugestao(linhas), C("36"));
    struct Caso {
        const char* texto;
        bool aceito;
        const char* total;
    };
    // The cases build on one another, as all retype the same row while the other stays at -9. 2,5
    // gives 18.75 - 9 = 9.75, and the two refused texts leave that total standing. In 1.000,5 the
    // dot groups thousands and the comma marks decimals: 1000.5 x 7.5 = 7503.75, less 9 is
    // 7494.75.
    for (const Caso& c : std::vector<Caso>{{"0", true, "-9"}, {"2,5", true, "9.75"}, {"abc", false, "9.75"}, {"", false, "9.75"},
                                           {"1.000,5", true, "7494.75"}}) {
        EXPECT_EQ(AlterarQuantidadeSugestao(linhas[0], c.texto), c.aceito) << c.texto;
        EXPECT_EQ(TotalSugestao(linhas), C(c.total)) << c.texto;
    }
}

// Settling installments through the record data module against the stand-in: the proposal read,
// executions with their item list, the closing's check, closing and undoing, the delivery date.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "datetime.h"
#include "uDmRegistroCompleto.h"
#include "uServidorRegistroTeste.h"

namespace {

// Fixture for settling installments: Venda stores a sale through dm, DaProposta builds the payment
// a user would confirm, and Executado asks the server how a row stands. All of them go through the
// one dm, so each search puts its own result in dm.Tabela() and a value needed later must be
// copied out first.
class Liquidacao : public ServidorRegistroTeste {
protected:
    // A sale of `valores.size()` installments of one customer; the rows' keys in order.
    std::vector<std::int32_t> Venda(std::vector<const char*> valores, std::int32_t empresa = 9)
    {
        // The installments go in as one aggregate, so they share a single parcela_ref and get
        // numbers 1, 2, 3 in the order of `valores`.
        TClassRegistroCompleto v;
        int n = 0;
        for (const char* valor : valores) {
            TClassRegistro& p = v.ListaRegistro->Add();
            p.NumeroParcela = ++n;
            p.TipoRegistro.assign(1, 'C');
            p.ModeloRegistro = "IT";
            p.Valor = p.ValorTotal = Currency::parse(valor);
            p.Vencimento = qv::today() + 30;
            p.Empresa_Ref = empresa;
            p.Executado = "Não";
            p.MovimentaFinanceiro = "Sim";
        }
        // EXPECT is used because the ASSERT macros return without a value, which a helper with a
        // result cannot do. A failed save is reported here and the test goes on.
        EXPECT_TRUE(dm.Incluir(v)) << testing::PrintToString(textos());
        // The order by referencia is what lets a test match refs[i] to valores[i]; r[0] then also
        // serves as the parcela_ref of the sale.
        EXPECT_TRUE(dm.Buscar("parcela_ref=" + std::to_string(dm.RefRetornoIncluir) + "&order=referencia"));
        std::vector<std::int32_t> refs;
        for (dm.Tabela().first(); !dm.Tabela().eof(); dm.Tabela().next())
            refs.push_back(static_cast<std::int32_t>(dm.Tabela().field("referencia").asInteger()));
        return refs;
    }
    std::string Executado(std::int32_t ref)
    {
        // Reads the row again from the server, so the result shows what was stored and not what dm
        // held before the settlement.
        EXPECT_TRUE(dm.Buscar("id=" + std::to_string(ref)));
        return dm.Tabela().field("executado").asString();
    }
    // The execution as the payment panel sends it: the proposal read, then the user's changes.
    std::unique_ptr<TClassExecucaoPagamento> DaProposta(std::int32_t ref)
    {
        EXPECT_TRUE(dm.ExecutarPagamentoBuscar("id=" + std::to_string(ref)));
        qv::MemTable& t = dm.TabelaExecucaoPagamento();
        // The values are copied out of the proposal table, so the object stays usable after dm
        // reads another proposal. The item list is left empty; a test that settles several rows
        // fills it.
        auto p = std::make_unique<TClassExecucaoPagamento>();
        TClassExecucaoPagamento& e = *p;
        e.Referencia = static_cast<std::int32_t>(t.field("Referencia").asInteger());
        e.Valor = t.field("Valor").asCurrency();
        e.Juros = t.field("Juros").asCurrency();
        e.Desconto = t.field("Desconto").asCurrency();
        e.ValorTotal = t.field("ValorTotal").asCurrency();
        e.Vencimento = t.field("Vencimento").asDateTime();
        // Date and "Sim" are the user's part. Sent without further change, the object settles the
        // full amount of the one row.
        e.Pagamento = qv::today();
        e.Executado = "Sim";
        return p;
    }

    TDmRegistroCompleto dm;
};

} // namespace

TEST_F(Liquidacao, PartialAndMultiplePaymentsTravelWithTheirItems)
{
    const auto r = Venda({"100.00", "50.00"});
    ASSERT_EQ(r.size(), 2u);
    auto prop = DaProposta(r[0]);
    TClassExecucaoPagamento& e = *prop;
    EXPECT_EQ(e.Referencia, r[0]);
    EXPECT_EQ(e.Valor, Currency::parse("100"));
    // Reading the proposal settles nothing: the row is still open here.
    EXPECT_EQ(dm.TabelaExecucaoPagamento().field("Executado").asString(), "Não");

    // Both ticked: one execution carrying two items.
    e.Valor = e.ValorTotal = Currency::parse("150");
    // r[0] is listed as an item too, although it is already the Referencia of the execution; the
    // total of 150 covers both rows, 100 + 50.
    for (std::int32_t ref : r) e.ListaExecucaoPagamentoItem->Add().Registro_Ref = ref;
    ASSERT_TRUE(dm.ExecucaoPagamentoAlterar(e)) << testing::PrintToString(textos());
    EXPECT_EQ(Executado(r[0]), "Sim");
    EXPECT_EQ(Executado(r[1]), "Sim");

    // Recovery of one of them.
    auto rec = DaProposta(r[1]);
    // The same call undoes a settlement when Executado is "Não". With no items in the list it acts
    // on the row in Referencia, here r[1].
    rec->Executado = "Não";
    ASSERT_TRUE(dm.ExecucaoPagamentoAlterar(*rec));
    EXPECT_EQ(Executado(r[1]), "Não");

    // A partial payment leaves the remainder open as a new row of the record.
    auto parte = DaProposta(r[1]);
    // Valor stays at 50 and only ValorTotal drops to 20, so 50 - 20 = 30 must remain open.
    parte->ValorTotal = Currency::parse("20");
    ASSERT_TRUE(dm.ExecucaoPagamentoAlterar(*parte));
    // r[0] works as the parcela_ref here. It is settled and r[1] is settled for 20, so the single
    // open row is the new one with 30.
    ASSERT_TRUE(dm.Buscar("parcela_ref=" + std::to_string(r[0]) + "&executado=Não"));
    ASSERT_EQ(dm.Tabela().recordCount(), 1);
    EXPECT_EQ(dm.Tabela().field("valorTotal").asCurrency(), Currency::parse("30"));
}

TEST_F(Liquidacao, FailuresAreReportedAndNothingIsExecuted)
{
    const auto r = Venda({"100.00"});
    // Emptying the recorder first ties the texts checked below to the call that follows, not to
    // the sale's set-up.
    gravador->Limpar();
    EXPECT_FALSE(dm.ExecutarPagamentoBuscar("id=999999"));
    EXPECT_FALSE(textos().empty());

    auto acima = DaProposta(r[0]);
    // One cent over the open 100.00 is the smallest excess that must be refused.
    acima->ValorTotal = Currency::parse("100.01");
    gravador->Limpar();
    EXPECT_FALSE(dm.ExecucaoPagamentoAlterar(*acima));
    EXPECT_FALSE(textos().empty());
    EXPECT_EQ(Executado(r[0]), "Não");
}

TEST_F(Liquidacao, ClosingIsCheckedMadeAndUndone)
{
    const auto a = Venda({"100.00", "50.00", "30.00"});
    // A second sale for company 77, while the first one uses the default 9; the refused check
    // needs rows of two companies.
    const auto outro = Venda({"10.00"}, 77);

    // The server's reason for a refused check is what the user reads.
    TClassExecucaoPagamento mistura;
    mistura.Referencia = a[0];
    for (std::int32_t ref : {a[0], outro[0]}) mistura.ListaExecucaoPagamentoItem->Add().Registro_Ref = ref;
    gravador->Limpar();
    EXPECT_FALSE(dm.FechamentoContaVerificarParcelas(mistura));
    // Exactly one message is expected, so the server's reason may not come with a second, general
    // text.
    ASSERT_EQ(textos().size(), 1u);
    EXPECT_EQ(textos()[0], "As parcelas devem ser da mesma empresa.");

    ASSERT_TRUE(dm.FechamentoContaBuscar("id=" + std::to_string(a[0])));
    TClassExecucaoPagamento f;
    f.Referencia = a[0];
    f.Vencimento = qv::today() + 10;
    // The closing's total is the sum of its rows: 100 + 50 + 30 = 180.
    f.Valor = f.ValorTotal = Currency::parse("180");
    for (std::int32_t ref : a) f.ListaExecucaoPagamentoItem->Add().Registro_Ref = ref;
    ASSERT_TRUE(dm.FechamentoContaVerificarParcelas(f)) << testing::PrintToString(textos());
    ASSERT_TRUE(dm.FechamentoContaAlterar(f)) << testing::PrintToString(textos());
    for (std::int32_t ref : a) EXPECT_EQ(Executado(ref), "Sim");

    // The closing appears as one row of its own with origem TRANSFERENCIA, and its key is what
    // undoes the closing.
    ASSERT_TRUE(dm.Buscar("origem=TRANSFERENCIA"));
    ASSERT_EQ(dm.Tabela().recordCount(), 1);
    // The key is copied to a string now because Executado below searches again and replaces the
    // contents of dm.Tabela().
    const std::string conta = std::to_string(dm.Tabela().field("referencia").asInteger());
    EXPECT_EQ(dm.Tabela().field("valorTotal").asCurrency(), Currency::parse("180"));
    ASSERT_TRUE(dm.FechamentoContaDeletar(conta)) << testing::PrintToString(textos());
    for (std::int32_t ref : a) EXPECT_EQ(Executado(ref), "Não");
    // Key "0" stands for no closing and counts as success.
    EXPECT_TRUE(dm.FechamentoContaDeletar("0"));
}

TEST_F(Liquidacao, DeliveryDateIsWrittenAndCleared)
{
    const auto r = Venda({"10.00", "20.00"});
    const TDateTime dia = qv::encodeDate(2026, 5, 4);
    // The object carries just the key and the date, so the call must work without the other fields
    // of the record.
    auto gravar = [&](std::int32_t ref, TDateTime d) {
        TClassRegistro o;
        o.Referencia = ref;
        o.DataEntrega = d;
        return dm.GravarDataEntrega(o);
    };
    ASSERT_TRUE(gravar(r[0], dia)) << testing::PrintToString(textos());
    ASSERT_TRUE(dm.Buscar("parcela_ref=" + std::to_string(r[0])));
    // Only r[0] was sent, yet both rows must show the date: it belongs to the whole record.
    ASSERT_EQ(dm.Tabela().recordCount(), 2);
    for (dm.Tabela().first(); !dm.Tabela().eof(); dm.Tabela().next())
        EXPECT_DOUBLE_EQ(dm.Tabela().field("dataEntrega").asDateTime(), dia);
    // Date 0 is the empty TDateTime and clears the field on both rows. The check accepts anything
    // below 1, that is, no whole day.
    ASSERT_TRUE(gravar(r[0], 0));
    ASSERT_TRUE(dm.Buscar("parcela_ref=" + std::to_string(r[0])));
    for (dm.Tabela().first(); !dm.Tabela().eof(); dm.Tabela().next())
        EXPECT_LT(dm.Tabela().field("dataEntrega").asDateTime(), 1);
    gravador->Limpar();
    EXPECT_FALSE(gravar(999999, dia));
    EXPECT_FALSE(textos().empty());
}

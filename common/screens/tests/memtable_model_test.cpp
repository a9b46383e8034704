// The grid model over an in-memory table: visible rows only, values read from the rows the
// table stores, the table's cursor never moved, and a fresh view after each change.
#include <gtest/gtest.h>

#include <tuple>

#include "uBindSource.h"
#include "uMemTableModel.h"

TEST(MemTableModel, LinhasVisiveisSemMoverOCursor)
{
    qv::MemTable t;
    t.addField("referencia", qv::FieldType::Integer);
    t.addField("nome", qv::FieldType::Text);
    t.addField("valor", qv::FieldType::Money);
    t.open();
    for (int i = 1; i <= 5; ++i) {
        t.append();
        t.field("referencia").setAsInteger(i);
        t.field("nome").setAsString(std::string("N").append(std::to_string(i)));
        t.field("valor").setAsCurrency(Currency::fromDouble(i * 1.5));
        t.post();
    }
    TBindSource fonte;
    fonte.SetDataSet(&t);
    TMemTableModel m(&fonte);
    m.DefinirColunas({{"nome", "Nome"}, {"valor", "Valor", true}, {"inexistente", "X"}});
    t.moveTo(2);
    ASSERT_EQ(m.rowCount(), 5);
    EXPECT_EQ(m.data(m.index(4, 0), Qt::DisplayRole).toString(), "N5");
    EXPECT_EQ(m.data(m.index(0, 1), Qt::DisplayRole).toString(), "1,50");
    EXPECT_EQ(m.data(m.index(0, 2), Qt::DisplayRole).toString(), "");
    EXPECT_EQ(t.recNo(), 2);

    t.setFilter([](const qv::RowView& r) { return r.value("referencia").asInteger() % 2 == 1; });
    ASSERT_EQ(m.rowCount(), 3);
    EXPECT_EQ(m.data(m.index(1, 0), Qt::DisplayRole).toString(), "N3");

    // An edit shows once posted.
    t.moveTo(2);
    t.edit();
    t.field("nome").setAsString("Tres");
    EXPECT_EQ(m.data(m.index(1, 0), Qt::DisplayRole).toString(), "N3");
    t.post();
    EXPECT_EQ(m.data(m.index(1, 0), Qt::DisplayRole).toString(), "Tres");

    // Another table, or none: the old rows are never read again.
    fonte.SetDataSet(nullptr);
    EXPECT_EQ(m.rowCount(), 0);
    EXPECT_FALSE(m.data(m.index(0, 0), Qt::DisplayRole).isValid());
}

// A unit price kept as a plain number shows the places of money ("27,90", not "27,9") and keeps
// its extra ones; a quantity keeps its own form.
TEST(MemTableModel, PrecoComAsCasasDoDinheiro)
{
    qv::MemTable t;
    t.addField("ValorUnitario", qv::FieldType::Double);
    t.addField("Quantidade", qv::FieldType::Double);
    t.open();
    const std::tuple<double, double, const char*, const char*> casos[] = {
        {27.9, 1.5, "27,90", "1,5"}, {1.2345, 2, "1,2345", "2"}, {1500, 0.25, "1500,00", "0,25"}, {0, 1, "0,00", "1"}};
    for (const auto& [preco, quantidade, p, q] : casos) {
        t.append();
        t.field("ValorUnitario").setAsFloat(preco);
        t.field("Quantidade").setAsFloat(quantidade);
        t.post();
    }
    TBindSource fonte;
    fonte.SetDataSet(&t);
    TMemTableModel m(&fonte);
    m.DefinirColunas({{"ValorUnitario", "Valor Unitário", true}, {"Quantidade", "Quantidade"}});
    int linha = 0;
    for (const auto& [preco, quantidade, p, q] : casos) {
        EXPECT_EQ(m.data(m.index(linha, 0), Qt::DisplayRole).toString().toStdString(), p) << preco;
        EXPECT_EQ(m.data(m.index(linha, 1), Qt::DisplayRole).toString().toStdString(), q) << quantidade;
        ++linha;
    }
}

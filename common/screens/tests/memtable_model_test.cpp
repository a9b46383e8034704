// The grid model over an in-memory table: visible rows only, values read from the rows the
// table stores, the table's cursor never moved, and a fresh view after each change.
#include <gtest/gtest.h>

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

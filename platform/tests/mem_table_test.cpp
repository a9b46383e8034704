#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <functional>

#include "mem_table.h"

using qv::FieldType;
using qv::MemTable;
using qv::Value;

namespace {

// referencia, nome, valor: a small table in the order given.
void fill(MemTable& t, std::initializer_list<std::tuple<int, const char*, double>> rows)
{
    for (const auto& [ref, nome, valor] : rows) {
        t.append();
        t["referencia"].setAsInteger(ref);
        t["nome"].setAsString(nome);
        t["valor"].setAsCurrency(Currency::fromDouble(valor));
        t.post();
    }
}

void shape(MemTable& t)
{
    t.addField("referencia", FieldType::Integer);
    t.addField("nome", FieldType::Text, 50);
    t.addField("valor", FieldType::Money);
    t.addField("obs", FieldType::Memo);
    t.addField("foto", FieldType::Blob);
    t.addField("data", FieldType::DateTime);
    t.addField("ativo", FieldType::Boolean);
    t.addField("peso", FieldType::Double);
    t.open();
}

std::vector<std::int64_t> refs(MemTable& t)
{
    std::vector<std::int64_t> r;
    for (t.first(); !t.eof(); t.next()) r.push_back(t["referencia"].asInteger());
    return r;
}

} // namespace

TEST(MemTable, StatesPostAndCancel)
{
    MemTable t;
    shape(t);
    EXPECT_EQ(t.state(), MemTable::State::Browse);
    EXPECT_TRUE(t.eof());
    EXPECT_THROW(t["nome"].setAsString("x"), std::logic_error);

    t.append();
    EXPECT_EQ(t.state(), MemTable::State::Insert);
    EXPECT_EQ(t.recordCount(), 0);  // not yet posted
    t["referencia"].setAsInteger(7);
    t["nome"].setAsString("Ana");
    t["foto"].setValue(Value::bytes(std::string("\0\x01\xff", 3)));
    EXPECT_EQ(t["nome"].asString(), "Ana");  // read from the edit buffer
    t.post();
    EXPECT_EQ(t.state(), MemTable::State::Browse);
    ASSERT_EQ(t.recordCount(), 1);
    EXPECT_EQ(t["foto"].asString(), std::string("\0\x01\xff", 3));

    t.edit();
    t["nome"].setAsString("Bia");
    t.cancel();
    EXPECT_EQ(t["nome"].asString(), "Ana");
    t.edit();
    t["nome"].setAsString("Bia");
    t.post();
    EXPECT_EQ(t["nome"].asString(), "Bia");

    t.insert();
    t.cancel();
    EXPECT_EQ(t.recordCount(), 1);
    t.remove();
    EXPECT_EQ(t.recordCount(), 0);
    EXPECT_THROW(t.remove(), std::logic_error);
}

TEST(MemTable, BlankInsertRowAndMovingOff)
{
    MemTable t;
    shape(t);
    // What a read answered "Sem registros!" leaves: open, one blank row being inserted.
    t.append();
    EXPECT_EQ(t.state(), MemTable::State::Insert);
    EXPECT_TRUE(t["nome"].isNull());
    t.first();  // moving off an untouched blank row drops it
    EXPECT_EQ(t.state(), MemTable::State::Browse);
    EXPECT_EQ(t.recordCount(), 0);

    fill(t, {{1, "a", 1}, {2, "b", 2}});
    t.first();
    t.edit();
    t["nome"].setAsString("changed");
    t.next();  // moving off a modified row posts it
    EXPECT_EQ(t.state(), MemTable::State::Browse);
    t.first();
    EXPECT_EQ(t["nome"].asString(), "changed");

    t.append();
    t["referencia"].setAsInteger(3);
    EXPECT_TRUE(t.locate("referencia", Value::integer(1)));  // posts the new row, then finds 1
    EXPECT_EQ(t.recordCount(), 3);
    EXPECT_EQ(t["nome"].asString(), "changed");

    // Editing an empty table starts a new row.
    t.emptyTable();
    t.edit();
    EXPECT_EQ(t.state(), MemTable::State::Insert);
}

TEST(MemTable, CursorBounds)
{
    MemTable t;
    shape(t);
    fill(t, {{1, "a", 1}, {2, "b", 2}, {3, "c", 3}});
    t.first();
    EXPECT_TRUE(t.bof());
    EXPECT_EQ(t.recNo(), 1);
    t.prior();
    EXPECT_TRUE(t.bof());
    EXPECT_EQ(t.recNo(), 1);
    t.last();
    EXPECT_TRUE(t.eof());
    t.next();
    EXPECT_TRUE(t.eof());
    EXPECT_EQ(t.recNo(), 3);
    EXPECT_TRUE(t.moveTo(2));
    EXPECT_EQ(t["referencia"].asInteger(), 2);
    EXPECT_FALSE(t.moveTo(4));
    EXPECT_EQ(refs(t), (std::vector<std::int64_t>{1, 2, 3}));
    // Insert goes before the current row in an unsorted table.
    t.moveTo(2);
    t.insert();
    t["referencia"].setAsInteger(9);
    t.post();
    EXPECT_EQ(t.recNo(), 2);
    EXPECT_EQ(refs(t), (std::vector<std::int64_t>{1, 9, 2, 3}));
}

TEST(MemTable, SortFilterAndLocate)
{
    MemTable t;
    shape(t);
    fill(t, {{30, "Carla", 3}, {10, "ana", 1}, {20, "Bruno", 2}, {10, "dup", 4}});
    t.setSortFields("referencia");
    EXPECT_EQ(refs(t), (std::vector<std::int64_t>{10, 10, 20, 30}));
    t.first();
    EXPECT_EQ(t["nome"].asString(), "ana");  // ties keep insertion order
    // A posted row moves to its sorted place and stays current.
    t.append();
    t["referencia"].setAsInteger(15);
    t.post();
    EXPECT_EQ(t.recNo(), 3);
    t.first();
    t.edit();
    t["referencia"].setAsInteger(99);
    t.post();
    EXPECT_EQ(t.recNo(), 5);
    EXPECT_EQ(refs(t), (std::vector<std::int64_t>{10, 15, 20, 30, 99}));
    EXPECT_THROW(t.setSortFields("nada"), std::invalid_argument);

    t.setFilter([](const qv::RowView& r) { return r.value("valor").asCurrency() >= Currency(2); });
    EXPECT_EQ(refs(t), (std::vector<std::int64_t>{10, 20, 30}));  // "dup" (4), Bruno, Carla
    EXPECT_FALSE(t.locate("nome", Value::text("ana"), {true, false}));  // filtered out
    t.clearFilter();
    EXPECT_TRUE(t.locate("nome", Value::text("ANA"), {true, false}));
    EXPECT_EQ(t["referencia"].asInteger(), 99);
    EXPECT_FALSE(t.locate("nome", Value::text("ANA")));
    EXPECT_EQ(t["referencia"].asInteger(), 99);  // unchanged when not found
    EXPECT_TRUE(t.locate("nome", Value::text("Br"), {false, true}));
    EXPECT_EQ(t["referencia"].asInteger(), 20);
    EXPECT_TRUE(t.locate({"referencia", "nome"}, {Value::integer(10), Value::text("dup")}));
    EXPECT_TRUE(t.locate("valor", Value::money(Currency(3))));
    EXPECT_EQ(t["nome"].asString(), "Carla");

    // A row posted while filtered out leaves the cursor on a visible row.
    t.setFilter([](const qv::RowView& r) { return r.value("referencia").asInteger() < 50; });
    t.append();
    t["referencia"].setAsInteger(60);
    t.post();
    EXPECT_EQ(t.recordCount(), 4);
    EXPECT_GE(t.recNo(), 1);
    t.clearFilter();
    EXPECT_EQ(t.recordCount(), 6);
}

// Column look-up by name on a wide table: every name found at its own position in any letter case,
// names that differ only past their eighth byte or by one letter kept apart, others not found, also
// after the columns are made again and in a copy.
TEST(MemTable, ColumnsByNameOnAWideTable)
{
    auto nome = [](int i) {
        std::string n = i % 3 == 0 ? "Cst_Icms_" : i % 3 == 1 ? "Valor_Unitario_Item_" : "Q";
        return n + std::to_string(i);
    };
    auto maiusc = [](std::string s) {
        for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return s;
    };
    auto conferir = [&](const MemTable& t, int colunas) {
        for (int i = 0; i < colunas; ++i) {
            ASSERT_EQ(t.fieldIndex(nome(i)), i) << nome(i);
            ASSERT_EQ(t.fieldIndex(maiusc(nome(i))), i) << nome(i);
            ASSERT_EQ(t.fieldIndex(nome(i) + "x"), -1) << nome(i);
        }
        EXPECT_EQ(t.fieldIndex(""), -1);
        EXPECT_EQ(t.fieldIndex("Valor_Unitario_Item_"), -1);
    };
    MemTable t;
    for (int i = 0; i < 300; ++i) t.addField(nome(i), FieldType::Integer);
    conferir(t, 300);
    EXPECT_THROW(t.addField(maiusc(nome(7)), FieldType::Text), std::invalid_argument);
    t.open();
    t.append();
    t.field(maiusc(nome(299))).setAsInteger(5);
    t.post();

    MemTable copia;
    copia.copyFrom(t);
    conferir(copia, 300);
    EXPECT_EQ(copia.field(nome(299)).asInteger(), 5);

    t.clearFields();
    EXPECT_EQ(t.fieldIndex(nome(0)), -1);
    for (int i = 0; i < 20; ++i) t.addField(nome(i), FieldType::Integer);
    conferir(t, 20);
    EXPECT_EQ(t.fieldIndex(nome(20)), -1);

    // Bytes that differ in the letter-case bit but are no letters keep names apart.
    MemTable sinais;
    for (const char* n : {"Campo[1]_x", "Campo{1}_x", "A@b", "A`b", "Aliq_Fcp_St@", "Aliq_Fcp_St`"}) sinais.addField(n, FieldType::Text);
    EXPECT_EQ(sinais.fieldIndex("CAMPO[1]_X"), 0);
    EXPECT_EQ(sinais.fieldIndex("campo{1}_X"), 1);
    EXPECT_EQ(sinais.fieldIndex("a`B"), 3);
    EXPECT_EQ(sinais.fieldIndex("ALIQ_FCP_ST@"), 4);
    EXPECT_EQ(sinais.fieldIndex("Campo{1}_x"), 1);
    EXPECT_EQ(sinais.fieldIndex("Campo[1]_x"), 0);

}

TEST(MemTable, TypedColumnsAndConversions)
{
    MemTable t;
    shape(t);
    EXPECT_THROW(t.addField("NOME", FieldType::Text), std::invalid_argument);
    EXPECT_EQ(t.fieldIndex("VALOR"), 2);
    EXPECT_THROW(t.field("nada"), std::out_of_range);
    t.append();
    t["referencia"].setAsString("42");
    t["valor"].setAsString("1234,5678");
    EXPECT_THROW(t["valor"].setAsString("1.234,5"), std::invalid_argument);  // no thousands separators
    t["peso"].setAsString("0,5");
    t["ativo"].setAsString("True");
    t["data"].setAsString("05/01/2024");
    EXPECT_THROW(t["referencia"].setAsString("abc"), std::invalid_argument);
    t.post();
    EXPECT_EQ(t["referencia"].value().kind(), Value::Kind::Integer);
    EXPECT_EQ(t["referencia"].asInteger(), 42);
    EXPECT_EQ(t["valor"].asCurrency().raw(), 12345678);
    EXPECT_EQ(t["valor"].asString(), "1234,5678");
    EXPECT_DOUBLE_EQ(t["peso"].asFloat(), 0.5);
    EXPECT_TRUE(t["ativo"].asBoolean());
    EXPECT_EQ(t["data"].asDateTime(), qv::encodeDate(2024, 1, 5));
    EXPECT_EQ(t["data"].asString(), "05/01/2024");
    EXPECT_EQ(t["obs"].asString(), "");
    // Closing drops the rows, not the columns.
    t.close();
    EXPECT_FALSE(t.active());
    EXPECT_THROW(t.first(), std::logic_error);
    t.open();
    EXPECT_EQ(t.recordCount(), 0);
    EXPECT_EQ(t.fieldCount(), 8);
}

TEST(MemTable, ChangeNotifications)
{
    MemTable t;
    shape(t);
    std::vector<MemTable::Change> seen;
    t.setChangeHandler([&](MemTable::Change c) { seen.push_back(c); });
    fill(t, {{1, "a", 1}});
    EXPECT_NE(std::find(seen.begin(), seen.end(), MemTable::Change::Data), seen.end());
    seen.clear();
    t.first();
    EXPECT_EQ(seen, (std::vector<MemTable::Change>{MemTable::Change::Cursor}));
}

TEST(MemTableStoredRows, CopyKeepsVisibleRowsAndStoredNumbersReachRowsThroughAFilter)
{
    MemTable src;
    shape(src);
    fill(src, {{1, "A", 1}, {2, "B", 2}, {3, "C", 3}, {4, "D", 4}});
    src.setFilter([](const qv::RowView& r) { return r.value("referencia").asInteger() != 2; });
    src.moveTo(2);

    MemTable copy;
    copy.copyFrom(src);
    EXPECT_EQ(copy.fieldCount(), src.fieldCount());
    EXPECT_FALSE(copy.filtered());
    EXPECT_EQ(refs(copy), (std::vector<std::int64_t>{1, 3, 4}));
    EXPECT_EQ(src["referencia"].asInteger(), 3);   // the source keeps its row and filter
    EXPECT_EQ(src.recordCount(), 3);

    ASSERT_EQ(copy.storedRowCount(), 3u);
    EXPECT_EQ(copy.storedValue(2, 0).asInteger(), 4);
    copy.setFilter([](const qv::RowView& r) { return r.value("referencia").asInteger() != 3; });
    EXPECT_TRUE(copy.moveToStoredRow(2));
    EXPECT_EQ(copy["referencia"].asInteger(), 4);
    EXPECT_EQ(copy.currentStoredRow(), 2);
    EXPECT_FALSE(copy.moveToStoredRow(1));   // hidden by the filter: the cursor stays
    EXPECT_FALSE(copy.moveToStoredRow(9));
    EXPECT_EQ(copy["referencia"].asInteger(), 4);

    // An edit in place keeps the numbers.
    copy.edit();
    copy["nome"].setAsString("D2");
    copy.post();
    EXPECT_EQ(copy.currentStoredRow(), 2);
    EXPECT_EQ(copy.storedValue(2, 1).asString(), "D2");

    MemTable empty;
    EXPECT_EQ(empty.currentStoredRow(), -1);
}

TEST(MemTableStoredRows, FilterSeesTheStoredNumberOfEachRow)
{
    MemTable t;
    shape(t);
    fill(t, {{10, "A", 1}, {20, "B", 2}, {30, "C", 3}});
    std::vector<bool> aceitas{true, false, true};
    t.setFilter([&](const qv::RowView& r) { return aceitas.at(r.storedRow()); });
    EXPECT_EQ(refs(t), (std::vector<std::int64_t>{10, 30}));
}

// Texts around the length kept in place and binary bytes keep every byte through copies, moves
// and the table's rows; equality and order read the bytes, not the way they are kept.
TEST(MemTableValue, TextsOfEveryLengthSurviveCopiesAndMoves)
{
    const std::string zeros("a\0b\0c", 5);
    const std::vector<std::string> textos = {"", "x", std::string(13, 'm'), std::string(14, 'n'), std::string(15, 'o'),
                                             std::string(100000, 'p'), zeros, std::string(30, '\0')};
    for (const std::string& texto : textos) {
        for (const Value& v : {Value::text(texto), Value::bytes(texto)}) {
            Value copia = v;
            EXPECT_EQ(copia.asString(), texto) << texto.size();
            EXPECT_EQ(copia, v);
            Value movido = std::move(copia);
            EXPECT_EQ(movido.asString(), texto);
            EXPECT_TRUE(copia.isNull());   // NOLINT: a moved-from value reads as null
            Value outro = Value::integer(7);
            outro = movido;
            EXPECT_EQ(outro.asString(), texto);
            outro = outro;   // self-assignment keeps the text
            EXPECT_EQ(outro.asString(), texto);
            outro = Value::text(texto + "!");
            EXPECT_NE(outro, movido);
            EXPECT_EQ(qv::compareValues(movido, outro), -1);
        }
    }
    MemTable t;
    shape(t);
    for (std::size_t i = 0; i < textos.size(); ++i) {
        t.append();
        t["referencia"].setAsInteger(static_cast<std::int64_t>(i));
        t["obs"].setValue(Value::text(textos[i]));
        t["foto"].setValue(Value::bytes(textos[i]));
        t.post();
    }
    MemTable c;
    c.copyFrom(t);
    std::size_t i = 0;
    for (c.first(); !c.eof(); c.next(), ++i) {
        EXPECT_EQ(c["obs"].asString(), textos[i]);
        EXPECT_EQ(c["foto"].value(), Value::bytes(textos[i]));
    }
    EXPECT_EQ(i, textos.size());
    // Numbers of every kind keep their value and kind.
    EXPECT_EQ(Value::money(Currency::fromRaw(-123456789)).asCurrency().raw(), -123456789);
    EXPECT_EQ(Value::integer(INT64_MIN).asInteger(), INT64_MIN);
    EXPECT_DOUBLE_EQ(Value::number(-0.125).asDouble(), -0.125);
    EXPECT_TRUE(Value::boolean(true).asBoolean());
    EXPECT_NE(Value::integer(1), Value::boolean(true));
    EXPECT_EQ(Value::dateTime(46000.5), Value::dateTime(46000.5));
}

// Rows appended from another table of the same columns: the visible rows asked for (fewer at the
// end), values as they are, the last one current; a table of other columns is refused.
TEST(MemTableStoredRows, RowsAppendedFromAnotherTableAreItsVisibleRowsFromThePositionGiven)
{
    MemTable src;
    shape(src);
    fill(src, {{1, "A", 1}, {2, "B", 2}, {3, "C", 3}, {4, "D", 4}, {5, "E", 5}});
    src.setFilter([](const qv::RowView& r) { return r.value("referencia").asInteger() != 2; });   // 1 3 4 5
    src.moveTo(1);
    src.edit();
    src["obs"].setAsString(std::string(40, 'l'));   // a text longer than those kept in place
    src.post();
    struct Caso {
        int desde, quantos;
        std::vector<std::int64_t> esperadas;
    };
    for (const Caso& c : std::vector<Caso>{{1, 2, {1, 3}}, {3, 50, {4, 5}}, {4, 1, {5}}, {5, 3, {}}, {0, 2, {}}}) {
        MemTable lote;
        shape(lote);
        fill(lote, {{9, "Z", 9}});
        lote.appendRowsOf(src, c.desde, c.quantos);
        std::vector<std::int64_t> esperadas{9};
        esperadas.insert(esperadas.end(), c.esperadas.begin(), c.esperadas.end());
        EXPECT_EQ(lote["referencia"].asInteger(), esperadas.back()) << c.desde;   // the last one current
        EXPECT_EQ(lote.state(), MemTable::State::Browse);
        EXPECT_EQ(refs(lote), esperadas) << c.desde;
    }
    MemTable lote;
    shape(lote);
    lote.setSortFields("nome");
    fill(lote, {{9, "BB", 9}});
    lote.appendRowsOf(src, 1, 2);
    EXPECT_EQ(refs(lote), (std::vector<std::int64_t>{1, 9, 3}));   // each row at its sort place
    lote.first();
    EXPECT_EQ(lote["obs"].asString(), std::string(40, 'l'));
    EXPECT_EQ(lote["valor"].asCurrency(), Currency::fromDouble(1));
    EXPECT_EQ(src.recordCount(), 4);

    MemTable outra;
    outra.addField("referencia", FieldType::Text);
    outra.open();
    EXPECT_THROW(outra.appendRowsOf(src, 1, 1), std::invalid_argument);
    EXPECT_EQ(outra.recordCount(), 0);
    EXPECT_THROW(src.appendRowsOf(src, 1, 1), std::invalid_argument);
}

// A stored row keeps apart null, the empty value of each type (zero, false, an empty text), true
// and any other value, in every column of a wide table (past the first 32 and 64 columns too):
// read at the cursor, by stored number and by filters, after edits that turn one into another,
// and in copies, which share their rows but never each other's edits.
TEST(MemTableStoredRows, WideRowsKeepNullsEmptiesAndValuesOfEveryTypeApart)
{
    const FieldType tipos[] = {FieldType::Integer, FieldType::Text,     FieldType::Memo, FieldType::Money,
                               FieldType::Double,  FieldType::Boolean, FieldType::DateTime, FieldType::Blob};
    constexpr int kColunas = 150;
    auto tipoDe = [&](int c) { return tipos[c % 8]; };
    // The value of column c in a row of pattern p: null, empty, another value, or (Double and
    // DateTime) a negative zero.
    auto valor = [&](int p, int c) -> Value {
        switch ((p + c) % 4) {
        case 0: return Value();
        case 1:
            switch (tipoDe(c)) {
            case FieldType::Integer: return Value::integer(0);
            case FieldType::Money: return Value::money(Currency());
            case FieldType::Double: return Value::number(0);
            case FieldType::Boolean: return Value::boolean(false);
            case FieldType::DateTime: return Value::dateTime(0);
            case FieldType::Blob: return Value::bytes("");
            default: return Value::text("");
            }
        case 2:
            switch (tipoDe(c)) {
            case FieldType::Integer: return Value::integer(-c - 1);
            case FieldType::Money: return Value::money(Currency::fromRaw(c * 10001 + p));
            case FieldType::Double: return Value::number(c + 0.25);
            case FieldType::Boolean: return Value::boolean(true);
            case FieldType::DateTime: return Value::dateTime(46000.5 + c);
            case FieldType::Blob: {
                std::string b("\0b", 2);
                b += std::to_string(c);
                return Value::bytes(b);
            }
            default: return Value::text(std::string(static_cast<std::size_t>(c % 40), 'x') + std::to_string(p));
            }
        default:
            if (tipoDe(c) == FieldType::Double) return Value::number(-0.0);
            if (tipoDe(c) == FieldType::DateTime) return Value::dateTime(-0.0);
            if (tipoDe(c) == FieldType::Integer) return Value::integer(1);
            return Value();
        }
    };
    auto mesmo = [](const Value& lido, const Value& esperado) {
        if (!(lido == esperado)) return false;
        if (esperado.kind() == Value::Kind::Double || esperado.kind() == Value::Kind::DateTime)
            return std::signbit(lido.asDouble()) == std::signbit(esperado.asDouble());
        return true;
    };
    MemTable t;
    for (int c = 0; c < kColunas; ++c) {
        std::string nome = "c";
        nome += std::to_string(c);
        t.addField(nome, tipoDe(c));
    }
    t.open();
    constexpr int kLinhas = 8;
    for (int p = 0; p < kLinhas; ++p) {
        t.append();
        for (int c = 0; c < kColunas; ++c) t.field(c).setValue(valor(p, c));
        t.post();
    }
    t.append();   // a row of nulls but its last column
    t.field(kColunas - 1).setValue(valor(2, kColunas - 1));
    t.post();

    auto conferir = [&](MemTable& m, const std::function<Value(int, int)>& esperado) {
        ASSERT_EQ(m.recordCount(), kLinhas + 1);
        for (int p = 0; p <= kLinhas; ++p) {
            m.moveTo(p + 1);
            for (int c = 0; c < kColunas; ++c) {
                const Value e = esperado(p, c);
                ASSERT_TRUE(mesmo(m.field(c).value(), e)) << "linha " << p << " coluna " << c;
                ASSERT_TRUE(mesmo(m.storedValue(static_cast<std::size_t>(p), c), e)) << "linha " << p << " coluna " << c;
            }
        }
        int vistas = 0;
        m.setFilter([&](const qv::RowView& r) {
            for (int c = 0; c < kColunas; ++c)
                if (!mesmo(r.value(c), esperado(static_cast<int>(r.storedRow()), c))) return false;
            ++vistas;
            return true;
        });
        EXPECT_EQ(m.recordCount(), kLinhas + 1);
        EXPECT_EQ(vistas, kLinhas + 1);
        m.clearFilter();
    };
    auto inicial = [&](int p, int c) { return p < kLinhas ? valor(p, c) : (c == kColunas - 1 ? valor(2, c) : Value()); };
    conferir(t, inicial);

    MemTable copia;
    copia.copyFrom(t);
    conferir(copia, inicial);
    // Each value of row 3 turned into the next pattern's, in the copy only.
    copia.moveTo(4);
    copia.edit();
    for (int c = 0; c < kColunas; ++c) copia.field(c).setValue(valor(4, c));
    copia.post();
    auto editada = [&](int p, int c) { return p == 3 ? valor(4, c) : inicial(p, c); };
    conferir(copia, editada);
    conferir(t, inicial);
    // An edit of the source leaves the copy as it was.
    t.moveTo(1);
    t.edit();
    t.field(kColunas - 1).clear();
    t.post();
    conferir(copia, editada);
    EXPECT_TRUE(t.storedValue(0, kColunas - 1).isNull());

    // A column added later reads null in every row until a row is given a value in it.
    copia.addField("nova", FieldType::Money);
    copia.moveTo(kLinhas + 1);
    EXPECT_TRUE(copia.field("nova").isNull());
    copia.edit();
    copia.field("nova").setAsCurrency(Currency::fromRaw(5));
    copia.post();
    EXPECT_EQ(copia.field("nova").asCurrency().raw(), 5);
    EXPECT_TRUE(mesmo(copia.field(kColunas - 1).value(), valor(2, kColunas - 1)));
    copia.moveTo(1);
    EXPECT_TRUE(copia.field("nova").isNull());
}

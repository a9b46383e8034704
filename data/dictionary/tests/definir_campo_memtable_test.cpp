/*
 * Checks how a dictionary table becomes the columns of an in-memory table, and how dictionary type
 * names map to column types. DefinirCampoMemTable gets a table number, and its columns are
 * compared with the field list that DefBancoDados gives for the same number. TipoColunaDicionario
 * is then tried alone, one type name at a time.
 */
#include <gtest/gtest.h>

#include "uDefinirCampoMemTable.h"

TEST(DefinirCampoMemTable, ColunasDoDicionario)
{
    qv::MemTable t;
    std::vector<std::string> msgs;
    ASSERT_TRUE(DefinirCampoMemTable(11, t, msgs, ContextoDicionario{}));  // notafiscal
    EXPECT_TRUE(msgs.empty());
    DefBancoDados d(11, "", ContextoDicionario{});
    EXPECT_EQ(t.fieldCount(), static_cast<int>(d.ListaCampos().size()) - 1);  // ImagemAuxiliar has no column
    EXPECT_EQ(t.fieldIndex("imagemAuxiliar"), -1);
    // Dictionary order, NomeNaClasse with a lower-case first letter.
    EXPECT_EQ(t.fieldDef(0).name, "referencia");
    EXPECT_EQ(t.fieldDef(4).name, "numero");  // right after the skipped field
    EXPECT_EQ(t.fieldDef(t.fieldIndex("dHRecbto")).type, qv::FieldType::DateTime);
    EXPECT_EQ(t.fieldDef(t.fieldIndex("status")).size, 30);
    EXPECT_EQ(t.fieldDef(t.fieldIndex("valorTotal")).type, qv::FieldType::Money);
    EXPECT_EQ(t.fieldDef(t.fieldIndex("obs")).type, qv::FieldType::Memo);

    qv::MemTable e;
    ASSERT_TRUE(DefinirCampoMemTable(24, e, msgs, ContextoDicionario{}));  // transportadora
    EXPECT_GE(e.fieldIndex("inscEstadual"), 0);
    EXPECT_EQ(e.fieldIndex("InscricaoEstadual"), -1);

    qv::MemTable r;
    ASSERT_TRUE(DefinirCampoMemTable(18, r, msgs, ContextoDicionario{}));
    EXPECT_EQ(r.fieldDef(0).name, "checkItem");
    EXPECT_EQ(r.fieldDef(0).type, qv::FieldType::Boolean);
    qv::MemTable b;
    ASSERT_TRUE(DefinirCampoMemTable(1, b, msgs, ContextoDicionario{}));
    EXPECT_EQ(b.fieldDef(b.fieldIndex("repositorio_Crt")).type, qv::FieldType::Blob);
    EXPECT_GE(b.fieldIndex("digitoAG"), 0);
}

TEST(DefinirCampoMemTable, SemTabela)
{
    qv::MemTable t;
    std::vector<std::string> msgs;
    // Number 0 fails silently, while 6, which has no table either, fails with one message. Neither
    // call may leave a column behind in t.
    EXPECT_FALSE(DefinirCampoMemTable(0, t, msgs, ContextoDicionario{}));
    EXPECT_TRUE(msgs.empty());
    EXPECT_FALSE(DefinirCampoMemTable(6, t, msgs, ContextoDicionario{}));
    ASSERT_EQ(msgs.size(), 1u);
    // rfind with position 0 can match only at the very start, so this tests the prefix and leaves
    // the rest of the message free.
    EXPECT_EQ(msgs[0].rfind("Definição de Tabela desativada!", 0), 0u);
    EXPECT_EQ(t.fieldCount(), 0);
}

TEST(DefinirCampoMemTable, TiposDasColunas)
{
    struct Caso { const char* tipo; bool cria; qv::FieldType coluna; };
    // Type names match by exact case: "String" makes a Text column and "string" makes none. Rows
    // marked false carry {} as their column, which the loop never compares.
    const Caso casos[] = {{"Integer", true, qv::FieldType::Integer}, {"String", true, qv::FieldType::Text},
                          {"DateTime", true, qv::FieldType::DateTime}, {"Currency", true, qv::FieldType::Money},
                          {"Double", true, qv::FieldType::Double}, {"Memo", true, qv::FieldType::Memo},
                          {"Boolean", true, qv::FieldType::Boolean}, {"CheckItem", true, qv::FieldType::Boolean},
                          {"Blob", true, qv::FieldType::Blob}, {"ImagemAuxiliar", false, {}},
                          {"Numero", false, {}}, {"string", false, {}}};
    for (const auto& c : casos) {
        qv::FieldType t{};
        EXPECT_EQ(TipoColunaDicionario(c.tipo, t), c.cria) << c.tipo;
        if (c.cria) {
            EXPECT_EQ(t, c.coluna) << c.tipo;
        }
    }
}

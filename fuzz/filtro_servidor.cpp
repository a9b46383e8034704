// The stand-in server's advanced-filter grammar.
// Promise: a condition outside the grammar raises FilterError; an accepted one compiles to SQL
// that SQLite prepares and runs with exactly its bound values (outside text never becomes SQL).
#include "apoio_fuzz.h"

#include <filter_expression.h>
#include <record_store.h>
#include <sqlite_db.h>
#include <table_info.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, std::size_t tamanho)
{
    using namespace qv::server;
    static const TableInfo* produto = findTable("produto");
    static qv::SqliteDatabase base = [] {
        qv::SqliteDatabase b(":memory:");
        b.execute("CREATE TABLE records (company INTEGER, table_id INTEGER, ref INTEGER, deleted INTEGER,"
                  " changed_at TEXT, data TEXT)");
        b.execute("INSERT INTO records VALUES (1, 17, 1, 0, '2024-01-01 00:00:00', "
                  "'{\"descricao\":\"a\",\"venda\":1.5,\"ultimaAlteracao\":\"2024-01-01T00:00:00.000\"}')");
        return b;
    }();
    fuzz::Exigir(produto != nullptr, "tabela produto ausente do dicionário");
    SqlFragment f;
    try {
        f = compileCondition(fuzz::Texto(dados, tamanho), *produto);
    } catch (const FilterError&) {
        return 0;
    } catch (const std::exception& e) {
        fuzz::ExcecaoInesperada(e);
    }
    // Every literal travels as a bound value: one placeholder per value, and no quote of
    // the condition's own in the SQL text.
    std::size_t marcas = 0;
    for (char c : f.sql) {
        fuzz::Exigir(c != '\'' && c != '"' && c != ';', "texto de fora no SQL: " + f.sql);
        marcas += c == '?';
    }
    fuzz::Exigir(marcas == f.values.size(), "valores a mais ou a menos: " + f.sql);
    try {
        auto st = base.prepare("SELECT count(*) FROM records WHERE " + f.sql);
        bindValues(st, f.values, 1);
        st.step();
    } catch (const std::exception& e) {
        fuzz::Falhar(std::string("condição aceita que o SQLite recusa: ") + e.what() + " em " + f.sql);
    }
    return 0;
}

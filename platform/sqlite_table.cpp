/*
 * Turns the result of a prepared statement into an in-memory table in two passes. The first steps
 * the statement to its end and keeps every row, because a column's type depends on all its values.
 * The second picks one type per column, declares the fields, opens the table and copies the rows
 * in. Parameters must be bound beforehand, and memory holds both copies of the rows until the
 * function returns.
 */
#include "sqlite_table.h"

#include "datetime.h"

#include <sqlite3.h>

#include <vector>

namespace qv {

namespace {

Value columnValue(SqliteStatement& st, int i)
{
    switch (sqlite3_column_type(st.handle(), i)) {
    case SQLITE_NULL: return {};
    case SQLITE_INTEGER: return Value::integer(st.columnInt64(i));
    case SQLITE_FLOAT: return Value::number(st.columnDouble(i));
    case SQLITE_BLOB: return Value::bytes(st.columnBlob(i));
    default: return Value::text(st.columnText(i));
    }
}

// The length test comes first so that reading positions 4 and 7 stays within the string.
bool isoDateTime(const Value& v)
{
    if (v.kind() != Value::Kind::Text) return false;
    const std::string s = v.asString();
    return s.size() >= 10 && s[4] == '-' && s[7] == '-' && fromIso8601(s).has_value();
}

} // namespace

std::unique_ptr<MemTable> tableFromQuery(SqliteStatement& st, const QueryTableOptions& options)
{
    // Taken before the first step, so a query without rows still yields its fields.
    const int n = st.columnCount();
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i) names.push_back(st.columnName(i));
    std::vector<std::vector<Value>> rows;
    while (st.step()) {
        auto& row = rows.emplace_back();
        row.reserve(std::size_t(n));
        for (int i = 0; i < n; ++i) row.push_back(columnValue(st, i));
        // A throw here leaves before any table is built.
        if (options.onRow) options.onRow(row);
    }
    auto t = std::make_unique<MemTable>();
    std::vector<FieldType> types;
    std::vector<bool> forced;
    for (int c = 0; c < n; ++c) {
        // The flags start true and each non-null value can only clear them: 1 and 2.5 clear whole
        // but keep number, giving Double. Without any, a column of nulls would pass as Integer.
        bool whole = true, number = true, date = true, any = false;
        for (const auto& r : rows) {
            const Value& v = r[std::size_t(c)];
            if (v.isNull()) continue;
            any = true;
            whole = whole && v.kind() == Value::Kind::Integer;
            number = number && (v.kind() == Value::Kind::Integer || v.kind() == Value::Kind::Double);
            date = date && isoDateTime(v);
        }
        const bool force = options.numericColumn && options.toNumber && options.numericColumn(names[std::size_t(c)]);
        FieldType type = force ? FieldType::Double
                         : !any ? FieldType::Text
                         : whole ? FieldType::Integer
                         : number ? FieldType::Double
                         : date ? FieldType::DateTime
                                : FieldType::Text;
        types.push_back(type);
        forced.push_back(force);
        t->addField(names[std::size_t(c)], type);
    }
    t->open();
    for (const auto& r : rows) {
        t->append();
        for (int c = 0; c < n; ++c) {
            const Value& v = r[std::size_t(c)];
            if (v.isNull()) continue;
            if (forced[std::size_t(c)]) t->setValue(c, Value::number(options.toNumber(v)));
            else if (types[std::size_t(c)] == FieldType::DateTime) t->setValue(c, Value::dateTime(*fromIso8601(v.asString())));
            else t->setValue(c, v);
        }
        t->post();
    }
    t->first();
    return t;
}

} // namespace qv

// The advanced-filter condition: a small grammar turned into SQL over the stored record JSON.
//
//   condition  := or
//   or         := and { "or" and }
//   and        := unary { "and" unary }
//   unary      := "not" unary | "(" or ")" | predicate
//   predicate  := operand ( compare operand
//                         | ["not"] "like" operand
//                         | ["not"] "between" operand "and" operand
//                         | "is" ["not"] "null" )
//   compare    := "=" | "<>" | "!=" | "<" | "<=" | ">" | ">="
//   operand    := field | number | 'string' (a quote doubled inside)
//
// Keywords ignore letter case. A field is a name of the table (member or column name, letter
// case ignored), optionally after one qualifier ("p.Descricao"). Anything else (semicolons,
// comments, functions, sub-queries) is refused. Literals become bound values; fields become
// json_extract over the record column with the member path bound as well.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "sql_fragment.h"
#include "table_info.h"

namespace qv::server {

// Throws FilterError naming what is wrong and where.
SqlFragment compileCondition(std::string_view text, const TableInfo& table);

// The same over the record store's own rows, where every row's reference member equals its key
// column `ref`: the table's reference compared with whole numbers ("referencia = 5", "referencia
// between 1 and 50") reads that column, so that a read by a key range or a list of keys goes
// through the key's index instead of testing every row. Any other use of the field is left as
// compileCondition writes it.
SqlFragment compileStoredCondition(std::string_view text, const TableInfo& table);

// The bounds that a condition sets on one field for every row it keeps, taken from its
// comparisons of that field with a text ("between", "=", "<", "<=", ">", ">=") that the whole
// condition requires: joined to it by "and" only, outside any "or" and "not". Each bound is the
// first such text of its side, in the form compileCondition binds it (a date as
// normaliseDateLiteral writes it); a strict comparison gives its text as an inclusive bound, so
// every row the condition keeps lies within them. Nothing for a side no such comparison sets.
// Throws FilterError as compileCondition does.
struct FieldBounds {
    std::optional<std::string> from, to;
};
FieldBounds requiredBounds(std::string_view text, const TableInfo& table, const FieldInfo& field);

// The SQL expression of one field over the record column `data`, with its path bound
// (date-times compared by their first 19 characters, "yyyy-mm-ddThh:mm:ss").
SqlFragment fieldExpression(const FieldInfo& field);

// A date or date-time literal brought to the stored form "yyyy-mm-ddThh:mm:ss"; a bare date
// gets 00:00:00, or 23:59:59 when `upperBound`. Other text is returned unchanged.
std::string normaliseDateLiteral(std::string_view text, bool upperBound);

} // namespace qv::server

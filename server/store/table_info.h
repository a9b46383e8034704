// The table dictionary as the server sees it: which resource names are tables, and the JSON
// member names and types of their fields. Member names are the dictionary's class-property
// names with the first letter lower-cased.
#pragma once

#include "text.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qv::server {

struct FieldInfo {
    std::string column;   // the dictionary's field (column) name
    std::string member;   // JSON member name
    std::string type;     // "String", "Integer", "Currency", "Double", "DateTime", "Boolean", "Memo", "Blob"
    bool isText() const { return type == "String" || type == "Memo"; }
    bool isInteger() const { return type == "Integer"; }
    bool isNumber() const { return type == "Currency" || type == "Double"; }
    bool isDateTime() const { return type == "DateTime"; }
    bool isBoolean() const { return type == "Boolean"; }
};

struct TableInfo {
    std::int32_t id = 0;
    std::string name;
    std::vector<FieldInfo> fields;   // dictionary order; pseudo-fields without data left out
    // Lower-case member and column names to their field (made once with the catalogue).
    std::unordered_map<std::string, const FieldInfo*> byLowerName;

    // By member or column name, letter case ignored; nullptr when the table has no such field.
    const FieldInfo* field(std::string_view name) const;
    // The first date-time field, or nullptr.
    const FieldInfo* firstDateTime() const;
};

// By resource name (letter case ignored; the lowest id wins for a name used twice).
const TableInfo* findTable(std::string_view name);
const TableInfo* findTableById(std::int32_t id);
// Every table of the dictionary, by id.
std::vector<const TableInfo*> allTables();

// A table, and a field's JSON member, that the dictionary must hold: a route naming one it
// lacks is a programming fault, raised as std::logic_error naming it.
const TableInfo& dictionaryTable(std::string_view name);
const std::string& dictionaryMember(const TableInfo& table, std::string_view field);

// ASCII letter case helpers used across the server.
bool equalsIgnoreCase(std::string_view a, std::string_view b);
bool isAsciiLetter(char c);
bool isAsciiDigit(char c);

// A decimal number written with a full stop ("-12.5", "1e3"), whatever the process locale:
// leading blanks and a "+" sign are skipped; anything left over after the number, or a value
// out of the double range, gives nothing.
std::optional<double> parseDecimal(std::string_view text);

} // namespace qv::server

// Reading members of stored record JSON by name (letter case ignored) and the small conditions
// that routes put on stored rows. Shared by the routes of every issue.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "json_member.h"
#include "record_store.h"
#include "sql_fragment.h"

namespace qv::server {

// A member to change, by name, letter case ignored; nullptr when absent (reading: memberNoCase
// and textNoCase of json_member.h).
nlohmann::json* member(nlohmann::json& obj, std::string_view name);
// An integer member, or a text holding one (0 otherwise, and for a number beyond the 64-bit range).
std::int64_t integer(const nlohmann::json& obj, std::string_view name);
// A Boolean member (false when absent or not Boolean).
bool boolean(const nlohmann::json& obj, std::string_view name);
// A number member, or a text holding a dot-decimal number (0 otherwise).
double number(const nlohmann::json& obj, std::string_view name);
// The same of a member's value already found (nullptr: none).
std::int64_t integerValue(const nlohmann::json* member);
double numberValue(const nlohmann::json* member);

// The value of a filter key (keys are lower case), or nothing.
std::optional<std::string> filterValue(const std::vector<std::pair<std::string, std::string>>& filter,
                                       const std::string& key);

// Conditions on a stored member: text equal ignoring case, integer equal.
SqlFragment equalsText(const std::string& memberName, const std::string& value);
SqlFragment equalsInteger(const std::string& memberName, std::int64_t value);
// A member's value in SQL with its JSON path written as a literal, so that an index on the same
// expression (RecordStore::indexExpression) serves conditions on it; the member must be a plain
// name (letters, digits, "_").
std::string memberSql(const std::string& memberName);
// A date-time member as the lists' period compares it (its first 19 characters,
// "yyyy-mm-ddThh:mm:ss"), written as memberSql writes the member, so that a table's index of the
// same expression serves the period.
std::string dateTimeSql(const std::string& memberName);
// The name of the index (RecordStore::indexTableExpression) of a table of long history by
// dateTimeSql of its first date-time member, which the lists' period reads through.
inline constexpr const char* kPeriodIndex = "periodo";
// A CNPJ or CPF member as numbers are compared: blanks and the mask's punctuation (".", "-", "/",
// ",", "(", ")") left out, letters upper-cased.
std::string numberSql(const std::string& memberName);
// The rows whose reference is one of `refs` (none when it is empty).
SqlFragment refIn(const std::vector<std::int64_t>& refs);
// References in order, each once, as reads that together take exactly them, in their order: a run
// of at least `shortestRun` consecutive references is one range ("ref BETWEEN ? AND ?"), which
// walks its rows as they lie; the references between such runs go in lists ("ref IN (...)") of
// at most `mostInList`, each a look-up a row. Runs joined by OR in one read would have SQLite
// test every row of the table instead. None when there are no references.
std::vector<SqlFragment> refReads(const std::vector<std::int64_t>& refs, std::size_t shortestRun, std::size_t mostInList);

// The live rows of a table of a company that meet the conditions, in key order.
std::vector<nlohmann::json> liveRows(RecordStore& store, std::int32_t company, const TableInfo& table,
                                     std::vector<SqlFragment> conditions);
// The live rows whose integer member equals `value` (and that meet the other conditions), found
// through the member's own index where it has one (RecordStore::indexMember): a company's long
// history is then not read row by row for each look-up.
std::vector<nlohmann::json> liveRowsWith(RecordStore& store, std::int32_t company, const TableInfo& table,
                                         const std::string& memberName, std::int64_t value,
                                         std::vector<SqlFragment> conditions = {});

// The live user record of a login (trimmed) in the company, if any.
std::optional<nlohmann::json> userByLogin(RecordStore& store, std::int32_t company, const std::string& login);
// A user record flagged administrator or master.
bool isAdministrator(const nlohmann::json& user);
// The caller's user record (by its login, trimmed) is flagged administrator or master.
bool userIsAdministrator(RecordStore& store, std::int32_t company, const std::string& login);

} // namespace qv::server

/*
 * Turns loosely typed JSON rows into C++ values and builds the SQL conditions that pick such rows
 * from the store. The value readers give 0, false or nothing for a missing or unfit member instead
 * of throwing. The condition builders return SQL text with its bound values in placeholder order,
 * and the row readers hand these to the store and parse each text that comes back. The user checks
 * at the end combine both halves: a row found by login, then its flags.
 */
#include "row_access.h"

#include <algorithm>
#include <limits>

#include "json_text.h"
#include "table_info.h"
#include "text.h"

namespace qv::server {

using Json = nlohmann::json;

Json* member(Json& obj, std::string_view name)
{
    // The caller's object is not const, so casting away the const of the look-up's result is legal
    // and lets the member be changed in place.
    return const_cast<Json*>(memberNoCase(obj, name));
}

std::int64_t integer(const Json& obj, std::string_view name) { return integerValue(memberNoCase(obj, name)); }

std::int64_t integerValue(const Json* m)
{
    if (!m)
        return 0;
    // A number beyond the 64-bit range reads as no number (it would wrap round to another key).
    constexpr double kLimit = 9.2e18;
    // This test goes before the signed one, because is_number_integer() is also true for unsigned
    // numbers and 2^63 would turn negative there.
    if (m->is_number_unsigned())
        return m->get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                   ? static_cast<std::int64_t>(m->get<std::uint64_t>())
                   : 0;
    if (m->is_number_integer())
        return m->get<std::int64_t>();
    if (m->is_number_float()) {
        const double d = m->get<double>();
        // The range test must precede the cast, which is undefined for a double that does not fit.
        // A fraction is cut toward zero (12.9 gives 12), and NaN fails both comparisons and gives
        // 0.
        return d > -kLimit && d < kLimit ? static_cast<std::int64_t>(d) : 0;
    }
    if (m->is_string()) {
        // Stricter than for a JSON number: the text "12.0" gives 12, but "12.5" gives 0.
        if (auto n = parseDecimal(m->get<std::string>());
            n && *n > -kLimit && *n < kLimit && *n == static_cast<double>(static_cast<std::int64_t>(*n)))
            return static_cast<std::int64_t>(*n);
    }
    return 0;
}

bool boolean(const Json& obj, std::string_view name)
{
    const Json* m = memberNoCase(obj, name);
    // The number 1 or the text "true" counts as false.
    return m && m->is_boolean() && m->get<bool>();
}

double number(const Json& obj, std::string_view name) { return numberValue(memberNoCase(obj, name)); }

double numberValue(const Json* m)
{
    if (!m)
        return 0;
    if (m->is_number())
        return m->get<double>();
    if (m->is_string())
        if (auto d = parseDecimal(m->get<std::string>()))
            return *d;
    return 0;
}

std::optional<std::string> filterValue(const std::vector<std::pair<std::string, std::string>>& filter,
                                       const std::string& key)
{
    // Keys are compared exactly, and the first of duplicate keys wins.
    for (const auto& [k, v] : filter)
        if (k == key)
            return v;
    return std::nullopt;
}

SqlFragment equalsText(const std::string& memberName, const std::string& value)
{
    return SqlFragment{"lower(json_extract(data, ?)) = lower(?)", {std::string("$." + memberName), value}};
}

std::string memberSql(const std::string& memberName)
{
    // The name is written into the SQL text itself, not bound, so a quote or any other special
    // character must be refused here.
    if (memberName.empty() || memberName.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_") !=
                                  std::string::npos)
        throw std::invalid_argument("membro inválido: " + memberName);
    return "json_extract(data, '$." + memberName + "')";
}

std::string dateTimeSql(const std::string& memberName) { return "substr(" + memberSql(memberName) + ", 1, 19)"; }

std::string numberSql(const std::string& memberName)
{
    std::string e = "trim(" + memberSql(memberName) + ")";
    // Each pass wraps the expression so far in one more replace(), so "12.345.678/0001-90" is
    // compared as "12345678000190".
    for (const char* c : {".", "-", "/", ",", "(", ")", " "}) e = "replace(" + e + ", '" + c + "', '')";
    return "upper(" + e + ")";
}

SqlFragment refIn(const std::vector<std::int64_t>& refs)
{
    // The constant 0 is false for each row; the text stays a valid condition to combine with
    // others.
    if (refs.empty()) return SqlFragment{"0", {}};
    SqlFragment f{"ref IN (", {}};
    for (std::size_t i = 0; i < refs.size(); ++i) {
        f.sql += i ? ", ?" : "?";
        f.values.emplace_back(refs[i]);
    }
    f.sql += ")";
    return f;
}

std::vector<SqlFragment> refReads(const std::vector<std::int64_t>& refs, std::size_t shortestRun, std::size_t mostInList)
{
    std::vector<SqlFragment> reads;
    std::vector<std::int64_t> list;
    const auto flush = [&] {
        if (list.empty()) return;
        reads.push_back(refIn(list));
        list.clear();
    };
    // With refs 1, 2, 3, 7, 9, 10, shortestRun 3 and mostInList 2, the reads are BETWEEN 1 AND 3,
    // IN (7, 9) and IN (10).
    for (std::size_t i = 0; i < refs.size();) {
        std::size_t j = i;
        while (j + 1 < refs.size() && refs[j + 1] == refs[j] + 1) ++j;
        if (j - i + 1 >= std::max<std::size_t>(shortestRun, 1)) {
            // The pending list holds earlier references, so it goes out before the range to keep
            // the order.
            flush();
            reads.push_back(SqlFragment{"ref BETWEEN ? AND ?", {refs[i], refs[j]}});
        } else {
            for (std::size_t k = i; k <= j; ++k) {
                list.push_back(refs[k]);
                if (list.size() >= std::max<std::size_t>(mostInList, 1)) flush();
            }
        }
        i = j + 1;
    }
    flush();
    return reads;
}

SqlFragment equalsInteger(const std::string& memberName, std::int64_t value)
{
    return SqlFragment{memberSql(memberName) + " = ?", {value}};
}

std::vector<Json> liveRows(RecordStore& store, std::int32_t company, const TableInfo& table,
                           std::vector<SqlFragment> conditions)
{
    ReadQuery q;
    q.deleted = false;
    q.conditions = std::move(conditions);
    std::vector<Json> out;
    for (const std::string& s : store.read(company, table, q))
        out.push_back(qv::jsonValue(s));
    return out;
}

std::vector<Json> liveRowsWith(RecordStore& store, std::int32_t company, const TableInfo& table, const std::string& memberName,
                               std::int64_t value, std::vector<SqlFragment> conditions)
{
    conditions.push_back(equalsInteger(memberName, value));
    // The index condition is added beside the equality, which still decides the match when there
    // is no index.
    if (auto indexed = store.indexedMemberCondition(company, table, memberName, value))
        conditions.push_back(std::move(*indexed));
    return liveRows(store, company, table, std::move(conditions));
}

std::optional<Json> userByLogin(RecordStore& store, std::int32_t company, const std::string& login)
{
    const TableInfo* users = findTable("usuario");
    if (!users || company <= 0) return std::nullopt;
    for (Json& u : liveRows(store, company, *users, {equalsText("login", qv::trim(login))}))
        return std::move(u);
    return std::nullopt;
}

bool isAdministrator(const Json& user) { return boolean(user, "administrador") || boolean(user, "master"); }

bool userIsAdministrator(RecordStore& store, std::int32_t company, const std::string& login)
{
    const std::optional<Json> user = userByLogin(store, company, login);
    return user && isAdministrator(*user);
}

} // namespace qv::server

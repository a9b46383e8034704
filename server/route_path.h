// Small readers of path routes ("<Name>/<a>/<b>/..."), shared by the routes of later issues.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "server.h"
#include "table_info.h"

namespace qv::server {

// A path segment without the standard keys the client may append to the last one
// ("1&databasecliente=1&versaodb=..."); empty when absent.
inline std::string pathSegment(const RequestContext& ctx, std::size_t i)
{
    if (i >= ctx.segments.size())
        return {};
    const std::string& s = ctx.segments[i];
    return s.substr(0, s.find('&'));
}

// A reference above 0 written in decimal digits only, or nothing.
inline std::optional<std::int64_t> positiveReference(const std::string& s)
{
    if (s.empty() || s.size() > 18 || !std::all_of(s.begin(), s.end(), isAsciiDigit))
        return std::nullopt;
    const std::int64_t n = std::stoll(s);
    return n > 0 ? std::optional<std::int64_t>(n) : std::nullopt;
}

// The company segment at `index`, when present, is the caller's.
inline bool companySegmentMatches(const RequestContext& ctx, std::size_t index)
{
    return index >= ctx.segments.size() || pathSegment(ctx, index) == std::to_string(ctx.principal.company);
}

// A table of the dictionary that the route cannot work without.
inline const TableInfo& requiredTable(const char* name)
{
    const TableInfo* t = findTable(name);
    if (!t)
        throw std::logic_error(std::string("tabela ausente do dicionário: ") + name);
    return *t;
}

// A filter whose keys are renamed to the table's fields or accepted and dropped, before it is
// read as records.
struct KeyRule {
    const char* key;     // lower case
    const char* field;   // nullptr: accepted and ignored
};

inline std::vector<std::pair<std::string, std::string>> applyRules(const std::vector<std::pair<std::string, std::string>>& in,
                                                                   std::initializer_list<KeyRule> rules)
{
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& [k, v] : in) {
        const KeyRule* rule = nullptr;
        for (const KeyRule& r : rules)
            if (k == r.key)
                rule = &r;
        if (!rule)
            out.emplace_back(k, v);
        else if (rule->field)
            out.emplace_back(rule->field, v);
    }
    return out;
}

} // namespace qv::server

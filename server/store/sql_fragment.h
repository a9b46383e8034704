// A piece of SQL made by the server together with the values bound to its '?' placeholders.
// Text from outside only ever travels in `values`.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace qv::server {

using SqlValue = std::variant<std::nullptr_t, std::int64_t, double, std::string>;

struct SqlFragment {
    std::string sql;
    std::vector<SqlValue> values;
    bool empty() const { return sql.empty(); }
};

// A request whose filter the server cannot accept (unknown field, malformed condition, bad
// value). The message is shown to the client.
class FilterError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace qv::server

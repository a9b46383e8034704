// JSON texts of stored records, fast. The compact text of a JSON value, byte for byte what nlohmann::json::dump() writes (members in
// the value's order, the same escapes and number forms, and the same exception for a text that
// is not valid UTF-8), written in runs: long texts (stored documents) cost a copy, not a
// character-by-character pass.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace qv {

std::string jsonText(const nlohmann::json& value);

// The value nlohmann::json::parse(text) gives (the same types and values; a member named twice
// keeps its last value), read in one pass with no per-character buffering. A text it does not
// read plainly (not JSON, a byte-order mark, deep nesting, integers of 19 digits or more, floats
// that are zero by underflow or beyond a double) goes to nlohmann's parser, which gives its
// value or raises its own error.
nlohmann::json jsonValue(std::string_view text);

} // namespace qv

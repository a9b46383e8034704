// The compact text of a JSON value, byte for byte what nlohmann::json::dump() writes (members in
// the value's order, the same escapes and number forms, and the same exception for a text that
// is not valid UTF-8), written in runs: long texts (stored documents) cost a copy, not a
// character-by-character pass.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace qv {

std::string jsonText(const nlohmann::json& value);

} // namespace qv

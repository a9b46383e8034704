// Parsing outside JSON texts within limits: a size limit checked before parsing and a nesting
// limit checked on the raw text (outside strings), so that a hostile text can exhaust neither
// memory nor the stack. Invalid UTF-8 inside strings is refused by the parser.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <stdexcept>
#include <string_view>

namespace qv {

class JsonLimitError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct JsonLimits {
    std::size_t maxBytes = std::size_t(64) << 20;   // the XML layer's limit
    int maxDepth = 64;
};

// Deepest nesting of "[" and "{" outside strings, up to the end of the text or a NUL outside a
// string (where the JSON parser ends it too); counting stops once it exceeds `stopAbove`.
int jsonNestingDepth(std::string_view text, int stopAbove);

// The text is within both limits (its size, then its nesting).
bool jsonWithinLimits(std::string_view text, const JsonLimits& limits = {});

// Raises JsonLimitError: "Texto JSON maior que o limite de N bytes.", "Texto JSON com mais de N
// níveis de aninhamento." or "Texto JSON inválido: <parser message>".
nlohmann::json parseJsonLimited(std::string_view text, const JsonLimits& limits = {});

// The same parse that never raises: a text beyond the limits or not JSON gives a discarded value
// (is_discarded()), as the parser's own non-throwing form does.
nlohmann::json parseJsonOrDiscarded(std::string_view text, const JsonLimits& limits = {});
// The same, keeping the members in the order the text gives them.
nlohmann::ordered_json parseOrderedJsonOrDiscarded(std::string_view text, const JsonLimits& limits = {});

} // namespace qv

#include "json_limits.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstring>
#include <string>

namespace qv {

int jsonNestingDepth(std::string_view t, int stopAbove)
{
    // Strings are skipped a run at a time, from escape to escape up to the closing quote.
    const char* p = t.data();
    const char* const end = p + t.size();
    int level = 0, deepest = 0;
    while (p < end) {
        const char c = *p++;
        if (c == '"') {
            // Each search starts past the previous one: linear whatever the escapes.
            const char* quote = nullptr;
            while (p < end) {
                if (!quote || quote < p) {
                    quote = static_cast<const char*>(std::memchr(p, '"', static_cast<std::size_t>(end - p)));
                    if (!quote) {
                        p = end;   // an unterminated string runs to the end
                        break;
                    }
                }
                const auto* escape = static_cast<const char*>(std::memchr(p, '\\', static_cast<std::size_t>(quote - p)));
                if (!escape) {
                    p = quote + 1;
                    break;
                }
                p = escape + 2;   // the escaped character never closes the string
            }
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++level);
            if (deepest > stopAbove) break;
        } else if (c == ']' || c == '}') {
            --level;
        }
    }
    return deepest;
}

nlohmann::json parseJsonLimited(std::string_view text, const JsonLimits& limits)
{
    if (text.size() > limits.maxBytes)
        throw JsonLimitError("Texto JSON maior que o limite de " + std::to_string(limits.maxBytes) + " bytes.");
    if (jsonNestingDepth(text, limits.maxDepth) > limits.maxDepth)
        throw JsonLimitError("Texto JSON com mais de " + std::to_string(limits.maxDepth) + " níveis de aninhamento.");
    try {
        return nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& e) {
        throw JsonLimitError(std::string("Texto JSON inválido: ") + e.what());
    }
}

nlohmann::json parseJsonOrDiscarded(std::string_view text, const JsonLimits& limits)
{
    if (text.size() > limits.maxBytes || jsonNestingDepth(text, limits.maxDepth) > limits.maxDepth)
        return nlohmann::json(nlohmann::json::value_t::discarded);
    return nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
}

nlohmann::ordered_json parseOrderedJsonOrDiscarded(std::string_view text, const JsonLimits& limits)
{
    if (text.size() > limits.maxBytes || jsonNestingDepth(text, limits.maxDepth) > limits.maxDepth)
        return nlohmann::ordered_json(nlohmann::ordered_json::value_t::discarded);
    return nlohmann::ordered_json::parse(text.begin(), text.end(), nullptr, false);
}

} // namespace qv

#include "json_limits.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>

namespace qv {

int jsonNestingDepth(std::string_view t, int stopAbove)
{
    int level = 0, deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < t.size(); ++i) {
        char c = t[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') deepest = std::max(deepest, ++level);
        else if (c == ']' || c == '}') --level;
        if (deepest > stopAbove) break;
    }
    return deepest;
}

bool jsonWithinLimits(std::string_view text, const JsonLimits& limits)
{
    return text.size() <= limits.maxBytes && jsonNestingDepth(text, limits.maxDepth) <= limits.maxDepth;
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
    if (!jsonWithinLimits(text, limits))
        return nlohmann::json(nlohmann::json::value_t::discarded);
    return nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
}

nlohmann::ordered_json parseOrderedJsonOrDiscarded(std::string_view text, const JsonLimits& limits)
{
    if (!jsonWithinLimits(text, limits))
        return nlohmann::ordered_json(nlohmann::ordered_json::value_t::discarded);
    return nlohmann::ordered_json::parse(text.begin(), text.end(), nullptr, false);
}

} // namespace qv

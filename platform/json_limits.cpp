#include "json_limits.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>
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
        } else if (c == '\0') {
            break;   // the JSON parser ends the text at a NUL outside strings: nothing after it is read
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++level);
            if (deepest > stopAbove) break;
        } else if (c == ']' || c == '}') {
            --level;
        }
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

namespace {

// Builds the ordered document as the parser's own builder does, but appends each member to its
// object instead of first looking for it among the members already read (a linear search per
// member: quadratic in a row of a hundred columns). Repeated names are looked for once the object
// is complete and, when there are any, the object is rebuilt as the parser's own builder leaves it:
// the name where it first came, with its last value.
class OrderedBuilder {
public:
    using Json = nlohmann::ordered_json;

    explicit OrderedBuilder(Json& root) : root_(root) {}

    bool null() { return value(nullptr); }
    bool boolean(bool v) { return value(v); }
    bool number_integer(Json::number_integer_t v) { return value(v); }
    bool number_unsigned(Json::number_unsigned_t v) { return value(v); }
    bool number_float(Json::number_float_t v, const Json::string_t&) { return value(v); }
    bool string(Json::string_t& v) { return value(std::move(v)); }
    bool binary(Json::binary_t& v) { return value(Json::binary(std::move(v))); }
    bool start_object(std::size_t)
    {
        stack_.push_back(value(Json::value_t::object, true));
        return true;
    }
    bool key(Json::string_t& name)
    {
        auto& members = static_cast<Json::object_t::Container&>(*stack_.back()->get_ptr<Json::object_t*>());
        members.emplace_back(std::move(name), nullptr);
        member_ = &members.back().second;
        return true;
    }
    bool end_object()
    {
        Json& object = *stack_.back();
        stack_.pop_back();
        keepLastOfRepeatedNames(object);
        return true;
    }
    bool start_array(std::size_t)
    {
        stack_.push_back(value(Json::value_t::array, true));
        return true;
    }
    bool end_array()
    {
        stack_.pop_back();
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

private:
    template <class V>
    bool value(V&& v)
    {
        value(std::forward<V>(v), false);
        return true;
    }
    template <class V>
    Json* value(V&& v, bool)
    {
        if (stack_.empty()) {
            root_ = Json(std::forward<V>(v));
            return &root_;
        }
        Json& parent = *stack_.back();
        if (parent.is_array()) {
            parent.get_ptr<Json::array_t*>()->emplace_back(std::forward<V>(v));
            return &parent.get_ptr<Json::array_t*>()->back();
        }
        *member_ = Json(std::forward<V>(v));
        return member_;
    }

    static void keepLastOfRepeatedNames(Json& object)
    {
        auto& members = *object.get_ptr<Json::object_t*>();
        if (members.size() < 2)
            return;
        std::vector<std::string_view> names;
        names.reserve(members.size());
        for (const auto& m : members)
            names.emplace_back(m.first);
        std::sort(names.begin(), names.end());
        if (std::adjacent_find(names.begin(), names.end()) == names.end())
            return;
        Json rebuilt = Json::object();
        for (auto& m : members)
            rebuilt[m.first] = std::move(m.second);
        object = std::move(rebuilt);
    }

    Json& root_;
    std::vector<Json*> stack_;
    Json* member_ = nullptr;
};

} // namespace

nlohmann::ordered_json parseOrderedJsonOrDiscarded(std::string_view text, const JsonLimits& limits)
{
    if (!jsonWithinLimits(text, limits))
        return nlohmann::ordered_json(nlohmann::ordered_json::value_t::discarded);
    nlohmann::ordered_json document;
    OrderedBuilder builder(document);
    if (!nlohmann::ordered_json::sax_parse(text.begin(), text.end(), &builder))
        return nlohmann::ordered_json(nlohmann::ordered_json::value_t::discarded);
    return document;
}

} // namespace qv

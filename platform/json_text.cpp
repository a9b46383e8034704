#include "json_text.h"

#include <cstdint>
#include <cstring>

namespace qv {

namespace {

// Thrown when a text is not valid UTF-8: the whole value is then written by dump(), which
// raises its own error.
struct NotUtf8 {};

// Length of the well-formed UTF-8 sequence that starts at p (a byte of 0x80 or above); throws
// NotUtf8 when there is none.
std::size_t utf8Length(const unsigned char* p, const unsigned char* end)
{
    const unsigned char c = *p;
    std::size_t n;
    unsigned char lo = 0x80, hi = 0xBF;   // the range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else {
        throw NotUtf8{};
    }
    if (static_cast<std::size_t>(end - p) < n || p[1] < lo || p[1] > hi) throw NotUtf8{};
    for (std::size_t i = 2; i < n; ++i)
        if (p[i] < 0x80 || p[i] > 0xBF) throw NotUtf8{};
    return n;
}

void appendText(std::string& out, const std::string& s)
{
    static const char hex[] = "0123456789abcdef";
    out.reserve(out.size() + s.size() + 2);
    out += '"';
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const auto* end = p + s.size();
    const auto* run = p;
    while (p < end) {
        // Eight bytes at a time while none is a control character, '"', '\\' or above 0x7F.
        constexpr std::uint64_t ones = 0x0101010101010101ULL, highs = 0x8080808080808080ULL;
        while (end - p >= 8) {
            std::uint64_t w;
            std::memcpy(&w, p, 8);
            const std::uint64_t quote = w ^ (ones * '"'), backslash = w ^ (ones * '\\');
            const std::uint64_t special = ((w - ones * 0x20) & ~w) | ((quote - ones) & ~quote) |
                                          ((backslash - ones) & ~backslash) | w;
            if (special & highs) break;
            p += 8;
        }
        if (p == end) break;
        const unsigned char c = *p;
        if (c >= 0x80) {
            p += utf8Length(p, end);
            continue;
        }
        if (c >= 0x20 && c != '"' && c != '\\') {
            ++p;
            continue;
        }
        out.append(reinterpret_cast<const char*>(run), p - run);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 0xF];
        }
        run = ++p;
    }
    out.append(reinterpret_cast<const char*>(run), end - run);
    out += '"';
}

void append(std::string& out, const nlohmann::json& v)
{
    switch (v.type()) {
    case nlohmann::json::value_t::object: {
        out += '{';
        bool first = true;
        for (auto it = v.begin(); it != v.end(); ++it) {
            if (!first) out += ',';
            first = false;
            appendText(out, it.key());
            out += ':';
            append(out, it.value());
        }
        out += '}';
        break;
    }
    case nlohmann::json::value_t::array: {
        out += '[';
        bool first = true;
        for (const auto& e : v) {
            if (!first) out += ',';
            first = false;
            append(out, e);
        }
        out += ']';
        break;
    }
    case nlohmann::json::value_t::string: appendText(out, v.get_ref<const std::string&>()); break;
    default: out += v.dump(); break;
    }
}

} // namespace

std::string jsonText(const nlohmann::json& value)
{
    std::string out;
    try {
        append(out, value);
    } catch (const NotUtf8&) {
        return value.dump();
    }
    return out;
}

} // namespace qv

/*
 * Writes JSON values as compact text and reads them back on a fast path, handing to nlohmann's
 * dump() and parse() whatever that path does not settle. Writing walks the value recursively and
 * appends to one string; reading is a recursive descent with a single cursor over the caller's
 * bytes. Both sides use the same UTF-8 check, and both give up by throwing a private type that the
 * public functions catch. The partial result is then dropped and the library starts again from the
 * whole input, so the value or the error the caller gets is the library's.
 */
#include "json_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "text.h"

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
        // After 0xE0 a second byte under 0xA0 would spell a code point below U+0800 in three
        // bytes; after 0xED one above 0x9F would spell a surrogate (0xED 0xA0 0x80 is U+D800).
        // UTF-8 allows neither.
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        // The same for four bytes: 0xF0 must not spell anything below U+10000, nor 0xF4 anything
        // above U+10FFFF.
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else {
        throw NotUtf8{};
    }
    // The length is tested first, so p[1] is read only when the sequence fits before the end.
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
    // First byte not yet copied to `out`; p runs ahead of it over bytes that need no escape.
    const auto* run = p;
    while (p < end) {
        // Eight bytes at a time while none is a control character, '"', '\\' or above 0x7F.
        constexpr std::uint64_t ones = 0x0101010101010101ULL, highs = 0x8080808080808080ULL;
        while (end - p >= 8) {
            std::uint64_t w;
            std::memcpy(&w, p, 8);
            const std::uint64_t quote = w ^ (ones * '"'), backslash = w ^ (ones * '\\');
            // A byte under 0x20 borrows into its high bit: 0x0A - 0x20 leaves 0xEA. The XORs turn
            // a quote or a backslash into 0, which minus 1 does the same. A borrow can spill into
            // the next byte and mark it wrongly, but only above a byte that is itself marked, so
            // the answer to whether the word holds one is exact.
            const std::uint64_t special = ((w - ones * 0x20) & ~w) | ((quote - ones) & ~quote) |
                                          ((backslash - ones) & ~backslash) | w;
            // The word does not say which byte it was: the code below takes one byte, and the
            // outer loop then tries a whole word again.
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
    // Numbers, booleans and null take the library's own form, so float digits cannot differ from
    // dump().
    default: out += v.dump(); break;
    }
}

// Reads what nlohmann's parser reads the same way; throws NotPlain where that parser decides.
struct NotPlain {};

// Recursive descent over [p_, end_): the methods that read a value start on its first character
// and leave p_ just after it. A throw leaves p_ and depth_ where they were, so a Reader serves for
// one text.
class Reader {
public:
    Reader(const char* begin, const char* end) : p_(begin), end_(end) {}

    nlohmann::json document()
    {
        nlohmann::json v = value();
        blanks();
        if (p_ != end_) throw NotPlain{};
        return v;
    }

private:
    // Bounds the recursion, which costs stack for each level: 100 open containers pass and the
    // 101st throws.
    static constexpr int kMaxDepth = 100;

    void blanks()
    {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r')) ++p_;
    }
    // Skips blanks and returns the next character without consuming it; after it p_ < end_ holds,
    // so callers may read *p_.
    char next()
    {
        blanks();
        if (p_ == end_) throw NotPlain{};
        return *p_;
    }
    void word(std::string_view w)
    {
        if (static_cast<std::size_t>(end_ - p_) < w.size() || std::string_view(p_, w.size()) != w) throw NotPlain{};
        p_ += w.size();
    }

    nlohmann::json value()
    {
        switch (next()) {
        case '{': return object();
        case '[': return array();
        case '"': {
            std::string s;
            text(s);
            return nlohmann::json(std::move(s));
        }
        // word() checks these letters alone: in `truex` the x is refused by whoever reads next.
        case 't': word("true"); return true;
        case 'f': word("false"); return false;
        case 'n': word("null"); return nullptr;
        default: return number();
        }
    }

    nlohmann::json object()
    {
        if (++depth_ > kMaxDepth) throw NotPlain{};
        ++p_;
        nlohmann::json o = nlohmann::json::object();
        auto& members = o.get_ref<nlohmann::json::object_t&>();
        if (next() == '}') {
            ++p_;
        } else {
            for (;;) {
                // Also refuses a trailing comma: in {"a":1,} the character here is '}'.
                if (next() != '"') throw NotPlain{};
                std::string key;
                text(key);
                if (next() != ':') throw NotPlain{};
                ++p_;
                members[std::move(key)] = value();   // the last of a repeated name stays
                const char c = next();
                ++p_;
                if (c == '}') break;
                if (c != ',') throw NotPlain{};
            }
        }
        --depth_;
        return o;
    }

    nlohmann::json array()
    {
        if (++depth_ > kMaxDepth) throw NotPlain{};
        ++p_;
        nlohmann::json a = nlohmann::json::array();
        auto& elements = a.get_ref<nlohmann::json::array_t&>();
        if (next() == ']') {
            ++p_;
        } else {
            for (;;) {
                // value() refuses the ']' after a trailing comma, since number() finds no digit
                // there.
                elements.push_back(value());
                const char c = next();
                ++p_;
                if (c == ']') break;
                if (c != ',') throw NotPlain{};
            }
        }
        --depth_;
        return a;
    }

    static int hexDigit(char c)
    {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        throw NotPlain{};
    }
    unsigned codeUnit()
    {
        if (end_ - p_ < 4) throw NotPlain{};
        unsigned u = 0;
        for (int i = 0; i < 4; ++i) u = u * 16 + static_cast<unsigned>(hexDigit(p_[i]));
        p_ += 4;
        return u;
    }
    // A string from its opening quote; runs without escapes are copied whole.
    void text(std::string& out)
    {
        ++p_;
        const char* run = p_;
        for (;;) {
            if (p_ == end_) throw NotPlain{};
            const auto c = static_cast<unsigned char>(*p_);
            if (c == '"') break;
            if (c < 0x20) throw NotPlain{};
            if (c >= 0x80) {
                try {
                    p_ += utf8Length(reinterpret_cast<const unsigned char*>(p_), reinterpret_cast<const unsigned char*>(end_));
                } catch (const NotUtf8&) {
                    // jsonValue() catches NotPlain alone; parse() then raises the library's error.
                    throw NotPlain{};
                }
                continue;
            }
            if (c != '\\') {
                ++p_;
                continue;
            }
            out.append(run, p_);
            if (++p_ == end_) throw NotPlain{};
            switch (*p_++) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                unsigned cp = codeUnit();
                if (cp >= 0xDC00 && cp <= 0xDFFF) throw NotPlain{};
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') throw NotPlain{};
                    p_ += 2;
                    const unsigned low = codeUnit();
                    if (low < 0xDC00 || low > 0xDFFF) throw NotPlain{};
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                }
                appendUtf8(out, static_cast<char32_t>(cp));
                break;
            }
            default: throw NotPlain{};
            }
            run = p_;
        }
        out.append(run, p_);
        ++p_;
    }

    nlohmann::json number()
    {
        const char* start = p_;
        const bool negative = *p_ == '-';
        if (negative) ++p_;
        auto digits = [&] {
            const char* d = p_;
            while (p_ < end_ && *p_ >= '0' && *p_ <= '9') ++p_;
            return static_cast<std::size_t>(p_ - d);
        };
        const char* intStart = p_;
        const std::size_t intDigits = digits();
        // value() sends here whatever starts no other value, so a stray letter ends as zero
        // digits; 01 is refused because JSON allows no leading zero.
        if (intDigits == 0 || (*intStart == '0' && intDigits > 1)) throw NotPlain{};
        bool integral = true, allZero = std::all_of(intStart, p_, [](char c) { return c == '0'; });
        if (p_ < end_ && *p_ == '.') {
            ++p_;
            const char* f = p_;
            if (digits() == 0) throw NotPlain{};
            allZero = allZero && std::all_of(f, p_, [](char c) { return c == '0'; });
            integral = false;
        }
        if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
            ++p_;
            if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
            if (digits() == 0) throw NotPlain{};
            integral = false;
        }
        if (integral) {
            // Eighteen digits stay below 2^63 (about 9.22e18), so neither the sum nor the negation
            // below can overflow.
            if (intDigits > 18) throw NotPlain{};
            std::uint64_t u = 0;
            for (const char* d = intStart; d < p_; ++d) u = u * 10 + static_cast<std::uint64_t>(*d - '0');
            // Signed only with a minus: -5 is an int64 and 5 a uint64, the types the library's
            // parser gives.
            if (negative) return nlohmann::json(static_cast<std::int64_t>(-static_cast<std::int64_t>(u)));
            return nlohmann::json(u);
        }
        // A zero written as such is settled here, sign kept (-0.0), because isnormal() below
        // refuses every zero, including one reached by underflow.
        if (allZero) return nlohmann::json(negative ? -0.0 : 0.0);
        double d = 0;
        const auto r = std::from_chars(start, p_, d);
        if (r.ec != std::errc() || r.ptr != p_ || !std::isnormal(d)) throw NotPlain{};
        return nlohmann::json(d);
    }

    const char* p_;
    const char* end_;
    int depth_ = 0;
};

} // namespace

nlohmann::json jsonValue(std::string_view text)
{
    try {
        return Reader(text.data(), text.data() + text.size()).document();
    } catch (const NotPlain&) {
        return nlohmann::json::parse(text);
    }
}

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

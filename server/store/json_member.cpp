#include "json_member.h"

#include "json_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace qv::server {

namespace {

using Json = nlohmann::json;

// The store's parse refuses a text nested deeper than this (json_limits.h).
constexpr int kMostNesting = 64;

// A pass over a JSON text that checks it as the parser does, without building anything.
struct Scan {
    const char* begin;
    const char* p;
    const char* end;
    bool escaped = false;   // the last string read holds an escape

    std::size_t at() const { return static_cast<std::size_t>(p - begin); }
    void blanks()
    {
        while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r'))
            ++p;
    }
    // Only blanks after the value (the parser takes a nul character for the end of the text).
    bool rest()
    {
        blanks();
        return p == end || *p == '\0';
    }
    static bool digit(char c) { return c >= '0' && c <= '9'; }
    bool digits()   // one or more
    {
        if (p >= end || !digit(*p))
            return false;
        while (p < end && digit(*p))
            ++p;
        return true;
    }
    bool hex4(unsigned& v)
    {
        if (end - p < 4)
            return false;
        v = 0;
        for (int i = 0; i < 4; ++i, ++p) {
            const char c = *p;
            v <<= 4;
            if (digit(c))
                v |= static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f')
                v |= static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                v |= static_cast<unsigned>(c - 'A' + 10);
            else
                return false;
        }
        return true;
    }
    // At the backslash; a \u escape of a high surrogate must be followed by one of a low surrogate.
    bool escape()
    {
        escaped = true;
        ++p;
        if (p >= end)
            return false;
        switch (*p++) {
        case '"': case '\\': case '/': case 'b': case 'f': case 'n': case 'r': case 't':
            return true;
        case 'u': {
            unsigned code = 0;
            if (!hex4(code) || (code >= 0xDC00 && code <= 0xDFFF))
                return false;
            if (code < 0xD800 || code > 0xDBFF)
                return true;
            if (end - p < 2 || p[0] != '\\' || p[1] != 'u')
                return false;
            p += 2;
            unsigned low = 0;
            return hex4(low) && low >= 0xDC00 && low <= 0xDFFF;
        }
        default:
            return false;
        }
    }
    // One character of two to four bytes, as UTF-8 allows it (no overlong forms, no surrogates,
    // nothing above U+10FFFF).
    bool utf8()
    {
        const auto in = [this](std::ptrdiff_t i, unsigned char low, unsigned char high) {
            if (end - p <= i)
                return false;
            const auto c = static_cast<unsigned char>(p[i]);
            return c >= low && c <= high;
        };
        const auto c = static_cast<unsigned char>(*p);
        int size = 0;
        if (c >= 0xC2 && c <= 0xDF)
            size = in(1, 0x80, 0xBF) ? 2 : 0;
        else if (c == 0xE0)
            size = in(1, 0xA0, 0xBF) && in(2, 0x80, 0xBF) ? 3 : 0;
        else if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF)
            size = in(1, 0x80, 0xBF) && in(2, 0x80, 0xBF) ? 3 : 0;
        else if (c == 0xED)
            size = in(1, 0x80, 0x9F) && in(2, 0x80, 0xBF) ? 3 : 0;
        else if (c == 0xF0)
            size = in(1, 0x90, 0xBF) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
        else if (c >= 0xF1 && c <= 0xF3)
            size = in(1, 0x80, 0xBF) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
        else if (c == 0xF4)
            size = in(1, 0x80, 0x8F) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
        p += size;
        return size > 0;
    }
    // None of the eight bytes at `at` is a quote, a backslash, below 0x20 or from 0x80 up (each
    // test below finds every such byte, and at times one more, which the byte loop then reads).
    static bool plainWord(const char* at)
    {
        constexpr std::uint64_t ones = 0x0101010101010101u, highs = 0x8080808080808080u;
        std::uint64_t w;
        std::memcpy(&w, at, sizeof w);
        const auto hasZero = [](std::uint64_t x) { return (x - ones) & ~x & highs; };
        const std::uint64_t below20 = (w - ones * 0x20) & ~w & highs;
        return ((w & highs) | below20 | hasZero(w ^ (ones * '"')) | hasZero(w ^ (ones * '\\'))) == 0;
    }
    // At the opening quote; past the closing one.
    bool string()
    {
        escaped = false;
        ++p;
        for (;;) {
            // Eight bytes at a time while none of them needs a look (a quote, a backslash, a
            // control character or a byte of a longer UTF-8 character); then byte by byte.
            while (end - p >= 8 && plainWord(p))
                p += 8;
            while (p < end) {
                const auto c = static_cast<unsigned char>(*p);
                if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80)
                    break;
                ++p;
            }
            if (p >= end)
                return false;
            const auto c = static_cast<unsigned char>(*p);
            if (c == '"') {
                ++p;
                return true;
            }
            if (c < 0x20)
                return false;
            if (c == '\\' ? !escape() : !utf8())
                return false;
        }
    }
    bool number()
    {
        const char* first = p;
        if (p < end && *p == '-')
            ++p;
        const char* whole = p;
        if (p < end && *p == '0')
            ++p;
        else if (!digits())
            return false;
        const std::ptrdiff_t wholeDigits = p - whole;
        if (p < end && *p == '.') {
            ++p;
            if (!digits())
                return false;
        }
        bool exponent = false;
        if (p < end && (*p == 'e' || *p == 'E')) {
            exponent = true;
            ++p;
            if (p < end && (*p == '+' || *p == '-'))
                ++p;
            if (!digits())
                return false;
        }
        // The parser refuses a number beyond the range of a double; one without an exponent and
        // with fewer whole digits than the largest double has is within it.
        if (exponent || wholeDigits > 308)
            return !Json::parse(std::string_view(first, static_cast<std::size_t>(p - first)), nullptr, false).is_discarded();
        return true;
    }
    bool word(std::string_view w)
    {
        if (static_cast<std::size_t>(end - p) < w.size() || std::memcmp(p, w.data(), w.size()) != 0)
            return false;
        p += w.size();
        return true;
    }
    // A value within containers nested `depth` deep.
    bool value(int depth)
    {
        if (p >= end)
            return false;
        switch (*p) {
        case '"': return string();
        case 't': return word("true");
        case 'f': return word("false");
        case 'n': return word("null");
        case '{': case '[': return container(depth + 1);
        default: return number();
        }
    }
    bool container(int depth)
    {
        if (depth > kMostNesting)
            return false;
        const bool object = *p == '{';
        const char close = object ? '}' : ']';
        ++p;
        blanks();
        if (p < end && *p == close) {
            ++p;
            return true;
        }
        for (;;) {
            if (object) {
                if (p >= end || *p != '"' || !string())
                    return false;
                blanks();
                if (p >= end || *p != ':')
                    return false;
                ++p;
                blanks();
            }
            if (!value(depth))
                return false;
            blanks();
            if (p >= end)
                return false;
            if (*p == ',') {
                ++p;
                blanks();
                continue;
            }
            if (*p != close)
                return false;
            ++p;
            return true;
        }
    }
};

} // namespace

// The names a reader looks for: each by its place among them, in the order of their names (where
// the rows' members go), and by the name in lower case (ASCII letters), so that a member's name is
// looked up once instead of against every name.
struct NameLookup {
    std::vector<std::string> names;
    std::vector<std::string> quoted;               // each as a text writes it, with its colon
    std::vector<std::size_t> sorted;               // the places, in the order of the names
    std::vector<std::pair<std::string, std::size_t>> lower;   // sorted
    // Bit n set: a name is n bytes long (a name of 64 bytes or more sets them all), so that the
    // members of a row with no name of their length are passed over at once.
    std::uint64_t lengths = 0;

    explicit NameLookup(std::vector<std::string> given) : names(std::move(given))
    {
        for (std::size_t i = 0; i < names.size(); ++i) {
            quoted.push_back(Json(names[i]).dump() + ":");
            sorted.push_back(i);
            lower.emplace_back(lowered(names[i]), i);
            lengths |= names[i].size() < 64 ? std::uint64_t(1) << names[i].size() : ~std::uint64_t(0);
        }
        std::sort(sorted.begin(), sorted.end(), [this](std::size_t a, std::size_t b) { return names[a] < names[b]; });
        std::sort(lower.begin(), lower.end());
    }
    static std::string lowered(std::string_view s)
    {
        std::string out(s);
        for (char& c : out)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return out;
    }
    // Each name equal to `key` but for letter case: found(place, whether exactly).
    template <class Found>
    void match(std::string_view key, std::string& scratch, Found&& found) const
    {
        // Letter case changes no byte's count: a name of another length is none of these.
        if (!(lengths >> std::min<std::size_t>(key.size(), 63) & 1))
            return;
        scratch.assign(key);
        for (char& c : scratch)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        auto it = std::lower_bound(lower.begin(), lower.end(), scratch,
                                   [](const std::pair<std::string, std::size_t>& a, const std::string& b) { return a.first < b; });
        for (; it != lower.end() && it->first == scratch; ++it)
            found(it->second, names[it->second] == key);
    }
};

bool walkTopMembers(std::string_view text, const std::function<void(const TopMember&)>& member, std::size_t& close)
{
    Scan s{text.data(), text.data(), text.data() + text.size()};
    if (text.substr(0, 3) == "\xEF\xBB\xBF")   // the parser skips a byte-order mark
        s.p += 3;
    s.blanks();
    if (s.p >= s.end || *s.p != '{')
        return false;
    ++s.p;
    TopMember m;
    m.before = s.at();
    std::string decoded;   // a name written with escapes
    s.blanks();
    if (s.p < s.end && *s.p == '}') {
        close = s.at();
        ++s.p;
        return s.rest();
    }
    for (;;) {
        if (s.p >= s.end || *s.p != '"')
            return false;
        const char* name = s.p;
        if (!s.string())
            return false;
        m.keyEnd = s.at();
        if (!s.escaped) {
            m.key = std::string_view(name + 1, static_cast<std::size_t>(s.p - name - 2));
        } else {
            decoded = Json::parse(name, s.p).get<std::string>();
            m.key = decoded;
        }
        s.blanks();
        if (s.p >= s.end || *s.p != ':')
            return false;
        ++s.p;
        s.blanks();
        m.valueBegin = s.at();
        if (!s.value(1))
            return false;
        m.valueEnd = s.at();
        member(m);
        ++m.index;
        m.before = m.valueEnd;
        s.blanks();
        if (s.p >= s.end)
            return false;
        if (*s.p == ',') {
            ++s.p;
            s.blanks();
            continue;
        }
        if (*s.p != '}')
            return false;
        close = s.at();
        ++s.p;
        return s.rest();
    }
}

Json topMemberValue(std::string_view text, const TopMember& m)
{
    const std::string_view v = text.substr(m.valueBegin, m.valueEnd - m.valueBegin);
    switch (v.front()) {
    case '{': case '[': return Json::array();
    case 't': return true;
    case 'f': return false;
    case 'n': return nullptr;
    case '"':
        if (v.find('\\') == std::string_view::npos)
            return std::string(v.substr(1, v.size() - 2));
        return Json::parse(v);
    default:
        break;
    }
    // A whole number as the parser keeps it: unsigned when not negative, else signed; any other
    // (a fraction, an exponent, beyond 64 bits) as the parser reads it.
    if (v.find_first_of(".eE") == std::string_view::npos) {
        if (v.front() == '-') {
            Json::number_integer_t n = 0;
            const auto r = std::from_chars(v.data(), v.data() + v.size(), n);
            if (r.ec == std::errc() && r.ptr == v.data() + v.size())
                return n;
        } else {
            Json::number_unsigned_t n = 0;
            const auto r = std::from_chars(v.data(), v.data() + v.size(), n);
            if (r.ec == std::errc() && r.ptr == v.data() + v.size())
                return n;
        }
    }
    return Json::parse(v);
}

void appendJsonNumber(std::string& out, double value)
{
    // nlohmann::json writes a whole number of up to fifteen digits as its digits and ".0"; minus
    // zero keeps its sign there, so it goes through the library.
    if (value > -1e15 && value < 1e15 && value == static_cast<double>(static_cast<std::int64_t>(value)) &&
        !(value == 0 && std::signbit(value))) {
        char digits[24];
        const auto r = std::to_chars(digits, digits + sizeof digits, static_cast<std::int64_t>(value));
        out.append(digits, r.ptr).append(".0");
        return;
    }
    out += Json(value).dump();
}

RowMembers::RowMembers(std::vector<std::string> names)
    : names_(std::make_shared<NameLookup>(std::move(names))), slots_(names_->names.size())
{
}

bool RowMembers::read(std::string_view text)
{
    for (Slot& s : slots_)
        s = Slot();
    std::size_t close = 0;
    std::string scratch;
    return walkTopMembers(
        text,
        [&](const TopMember& m) {
            std::optional<Json> value;   // read once, if asked for
            names_->match(m.key, scratch, [&](std::size_t i, bool exact) {
                Slot& s = slots_[i];
                if (!exact && (s.exact || (s.found && !(m.key <= s.key))))
                    return;
                if (!value)
                    value = topMemberValue(text, m);
                s = {true, exact, std::string(m.key), *value};
            });
        },
        close);
}

RowMembers::Json RowMembers::taken(std::string_view text)
{
    Json out = Json::object();
    bool single = read(text);
    for (std::size_t i = 0; single && i < slots_.size(); ++i)
        if (const Json* v = get(i)) {
            single = !v->is_structured();   // read as an empty list: the document has it
            out[names_->names[i]] = *v;
        }
    if (single)
        return out;
    const Json doc = qv::jsonValue(text);
    out = Json::object();
    for (const std::string& m : names_->names)
        if (const Json* v = memberNoCase(doc, m))
            out[m] = *v;
    return out;
}

RowText::RowText(std::vector<std::string> names)
    : names_(std::make_shared<NameLookup>(std::move(names))), slots_(names_->names.size())
{
}

bool RowText::read(const std::string& text)
{
    text_ = &text;
    for (Slot& slot : slots_)
        slot = Slot();
    members_ = 0;
    close_ = 0;
    plain_ = true;
    const NameLookup& names = *names_;
    std::size_t passed = 0;   // of the names in their order, those before every name read so far
    std::string scratch;
    return walkTopMembers(
        text,
        [&](const TopMember& m) {
            // A name not in the row goes before the first member whose name comes after its own.
            for (; passed < names.sorted.size() && names.names[names.sorted[passed]] < m.key; ++passed) {
                Slot& slot = slots_[names.sorted[passed]];
                if (!slot.found) {
                    slot.placed = true;
                    slot.insertAt = m.before;
                    slot.insertFirst = m.index == 0;
                }
            }
            names.match(m.key, scratch, [&](std::size_t i, bool exact) {
                Slot& slot = slots_[i];
                if (!exact) {
                    plain_ = false;
                    return;
                }
                if (slot.found)
                    plain_ = false;
                slot.found = true;
                slot.keyEnd = m.keyEnd;
                slot.valueEnd = m.valueEnd;
                slot.value = topMemberValue(text, m);
            });
            ++members_;
        },
        close_);
}

std::optional<std::string> RowText::with(const std::vector<std::pair<std::size_t, std::string>>& values) const
{
    std::string out;
    if (!appendWith(values, out))
        return std::nullopt;
    return out;
}

bool RowText::appendWith(const std::vector<std::pair<std::size_t, std::string>>& values, std::string& out) const
{
    const std::string& t = *text_;
    const std::vector<std::string>& names = names_->names;
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    // After a value (or the object's opening) comes a blank, a comma or the closing brace.
    const auto afterValue = [&](std::size_t at) { return at < t.size() && (blank(t[at]) || t[at] == ',' || t[at] == '}'); };
    if (close_ >= t.size() || t[close_] != '}')
        return false;
    // Each edit replaces [from, to) of the text; a member added has `slot` (those added at one
    // place go in the order of their names).
    struct Edit {
        std::size_t from, to;
        std::size_t slot;
        const std::string* value;
        bool add, first;   // added: first in the object, so followed by a comma
    };
    std::vector<Edit> edits;
    edits.reserve(values.size());
    for (const auto& [i, value] : values) {
        const Slot& slot = slots_[i];
        if (!slot.found) {
            const std::size_t at = slot.placed ? slot.insertAt : close_;
            const bool first = slot.placed ? slot.insertFirst : members_ == 0;
            if (slot.placed && (first ? at == 0 || t[at - 1] != '{' : !afterValue(at)))
                return false;
            edits.push_back({at, at, i, &value, true, first});
            continue;
        }
        std::size_t from = slot.keyEnd;   // past the name: blanks, the colon, blanks
        if (from == 0 || t[from - 1] != '"')
            return false;
        while (from < slot.valueEnd && (blank(t[from]) || t[from] == ':'))
            ++from;
        if (from >= slot.valueEnd || !afterValue(slot.valueEnd) || blank(t[slot.valueEnd - 1]))
            return false;
        edits.push_back({from, slot.valueEnd, i, &value, false, false});
    }
    std::sort(edits.begin(), edits.end(), [&names](const Edit& a, const Edit& b) {
        if (a.from != b.from)
            return a.from < b.from;
        if (a.add != b.add)
            return a.add < b.add;
        return a.add && names[a.slot] < names[b.slot];
    });
    if (out.capacity() - out.size() < t.size() + 64 * edits.size())
        out.reserve(std::max(2 * out.capacity(), out.size() + t.size() + 64 * edits.size()));
    std::size_t done = 0;
    bool addedBefore = false;   // a member added at the close, after another added there
    for (const Edit& e : edits) {
        out.append(t, done, e.from - done);
        if (!e.add) {
            out += *e.value;
        } else if (e.first && e.from != close_) {
            out.append(names_->quoted[e.slot]).append(*e.value).append(",");
        } else {
            if (!e.first || addedBefore)
                out += ',';
            out.append(names_->quoted[e.slot]).append(*e.value);
            if (e.from == close_)
                addedBefore = true;
        }
        done = e.to;
    }
    out.append(t, done, std::string::npos);
    return true;
}

} // namespace qv::server

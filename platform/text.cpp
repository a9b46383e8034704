/*
 * Everything that looks beyond ASCII rests on nextCodePoint, which decodes one sequence or steps
 * over one bad byte, and appendUtf8, which encodes. Case mapping, comparison and accent folding
 * walk the text with it and treat ASCII apart as a short cut, copying or comparing invalid bytes
 * as they are. Validation uses asciiRunEnd to jump to the bytes that need decoding. No state is
 * kept between calls, and the functions return new strings, append to the caller's or move the
 * caller's position.
 */
#include "text.h"

#include <bit>

#include <cstdint>
#include <cstring>

namespace qv {

namespace {

// A text may hold a real U+FFFD, so this value alone does not prove an error; callers that must
// tell the two apart use the `valid` flag.
constexpr char32_t kReplacement = 0xFFFD;

// Takes unsigned char on purpose: as a signed char, the bytes of "é" would be negative and count
// as blanks.
bool isBlank(unsigned char c) { return c <= 0x20; }

// In Latin-1 the small letters lie 0x20 above the capitals: é 0xE9 gives É 0xC9. The gap 0xF7 is
// the sign ÷, which would otherwise become ×. ß (0xDF) falls outside the range and is kept.
char32_t upperOf(char32_t c)
{
    if (c >= 'a' && c <= 'z') return c - 0x20;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
    switch (c) {
    case 0xFF: return 0x178;    // ÿ -> Ÿ
    case 0x161: return 0x160;   // š
    case 0x17E: return 0x17D;   // ž
    case 0x153: return 0x152;   // œ
    default: return c;
    }
}

// Mirrors upperOf, and both must change together. 0xD7 is ×, not a letter.
char32_t lowerOf(char32_t c)
{
    if (c >= 'A' && c <= 'Z') return c + 0x20;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
    switch (c) {
    case 0x178: return 0xFF;
    case 0x160: return 0x161;
    case 0x17D: return 0x17E;
    case 0x152: return 0x153;
    default: return c;
    }
}

// Base letters of U+00C0 ... U+00FF; '\0' marks a character kept as it is.
constexpr const char* kFolded[64] = {
    "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I", "I",
    "D", "N", "O", "O", "O", "O", "O", nullptr, "O", "U", "U", "U", "U", "Y", "TH", "ss",
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",
    "d", "n", "o", "o", "o", "o", "o", nullptr, "o", "u", "u", "u", "u", "y", "th", "y",
};

// `map` must keep ASCII within ASCII, as the first branch stores its result in one char. With
// upperOf and lowerOf the result has as many bytes as the input, since the accented pairs all take
// two bytes on either side.
template <typename Map>
std::string mapCodePoints(std::string_view utf8, Map map)
{
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        unsigned char c = static_cast<unsigned char>(utf8[pos]);
        if (c < 0x80) {
            out += static_cast<char>(map(c));
            ++pos;
            continue;
        }
        std::size_t start = pos;
        bool valid = true;
        char32_t cp = nextCodePoint(utf8, pos, &valid);
        if (!valid)
            out.append(utf8.substr(start, pos - start));   // keep foreign bytes untouched
        else
            appendUtf8(out, map(cp));
    }
    return out;
}

} // namespace

std::string trimLeft(std::string_view text)
{
    std::size_t b = 0;
    while (b < text.size() && isBlank(static_cast<unsigned char>(text[b]))) ++b;
    return std::string(text.substr(b));
}

std::string trimRight(std::string_view text)
{
    std::size_t e = text.size();
    while (e > 0 && isBlank(static_cast<unsigned char>(text[e - 1]))) --e;
    return std::string(text.substr(0, e));
}

// The inner call's string lives until the outer one has made its own copy, so the view passed
// between them stays valid.
std::string trim(std::string_view text) { return trimLeft(trimRight(text)); }

std::string toUpperAscii(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string toLowerAscii(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string toUpperPt(std::string_view utf8) { return mapCodePoints(utf8, upperOf); }
std::string toLowerPt(std::string_view utf8) { return mapCodePoints(utf8, lowerOf); }

bool equalsIgnoreCasePt(std::string_view a, std::string_view b)
{
    // Character by character, as toUpperPt(a) == toUpperPt(b) but without building either copy:
    // bytes that do not form valid UTF-8 compare as they are.
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[j]);
        if (x < 0x80 && y < 0x80) {
            if (upperOf(x) != upperOf(y)) return false;
            ++i;
            ++j;
            continue;
        }
        std::size_t si = i, sj = j;
        bool vx = true, vy = true;
        char32_t cx = nextCodePoint(a, i, &vx), cy = nextCodePoint(b, j, &vy);
        // Needed because a bad byte and a real U+FFFD decode to the same value yet are not equal.
        if (vx != vy) return false;
        // Bad bytes must match exactly. Good characters are compared in upper case, so "ÿ" equals
        // "Ÿ".
        if (!vx ? a.substr(si, i - si) != b.substr(sj, j - sj) : upperOf(cx) != upperOf(cy)) return false;
    }
    return i == a.size() && j == b.size();
}

std::string removeAccents(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        unsigned char c = static_cast<unsigned char>(utf8[pos]);
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++pos;
            continue;
        }
        std::size_t start = pos;
        bool valid = true;
        char32_t cp = nextCodePoint(utf8, pos, &valid);
        const char* folded = nullptr;
        // The table has 64 entries for U+00C0 to U+00FF, so the range check guards the index: ç,
        // 0xE7, reads entry 39, "c". A null entry, as for × and ÷, leads to the copy below.
        // Invalid bytes give U+FFFD, which matches none of the branches.
        if (valid && cp >= 0xC0 && cp <= 0xFF) folded = kFolded[cp - 0xC0];
        else if (cp == 0x160) folded = "S";
        else if (cp == 0x161) folded = "s";
        else if (cp == 0x17D) folded = "Z";
        else if (cp == 0x17E) folded = "z";
        else if (cp == 0x178) folded = "Y";
        else if (cp == 0x152) folded = "OE";
        else if (cp == 0x153) folded = "oe";
        if (folded) out += folded;
        else out.append(utf8.substr(start, pos - start));
    }
    return out;
}

// `pos` must be below s.size(), as the first byte is read without a check. *valid is only ever set
// to false, so the caller sets it to true beforehand and may carry one flag through several calls.
char32_t nextCodePoint(std::string_view s, std::size_t& pos, bool* valid)
{
    // Passes over one byte only, whatever length the first byte announced, so the bytes after it
    // are looked at again: in C3 41 the C3 is bad and the "A" is still read.
    auto fail = [&]() {
        ++pos;
        if (valid) *valid = false;
        return kReplacement;
    };
    unsigned char c = static_cast<unsigned char>(s[pos]);
    if (c < 0x80) {
        ++pos;
        return c;
    }
    int extra;
    char32_t cp;
    char32_t minimum;
    // The first byte gives the number of bytes to follow and the top bits of the value; `minimum`
    // is the smallest value that needs that length. A stray continuation byte, 0x80 to 0xBF,
    // matches none of the patterns.
    if ((c & 0xE0) == 0xC0) { extra = 1; cp = c & 0x1F; minimum = 0x80; }
    else if ((c & 0xF0) == 0xE0) { extra = 2; cp = c & 0x0F; minimum = 0x800; }
    else if ((c & 0xF8) == 0xF0) { extra = 3; cp = c & 0x07; minimum = 0x10000; }
    else return fail();
    // The index of the last byte needed must lie inside the text: C3 alone has pos + 1 equal to
    // the size and fails.
    if (pos + static_cast<std::size_t>(extra) >= s.size()) return fail();
    for (int i = 1; i <= extra; ++i) {
        unsigned char n = static_cast<unsigned char>(s[pos + i]);
        if ((n & 0xC0) != 0x80) return fail();
        cp = (cp << 6) | (n & 0x3F);
    }
    // Refuses overlong forms, such as C0 80 for 0 where the minimum is 0x80, and the surrogates,
    // which UTF-8 may not hold.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return fail();
    pos += extra + 1;
    return cp;
}

std::size_t asciiRunEnd(std::string_view text, std::size_t pos)
{
    // 32 and then eight bytes at a time, then byte by byte.
    while (pos + 32 <= text.size()) {
        std::uint64_t w[4];
        // memcpy because the text may start at any address; reading it through a uint64_t pointer
        // would need alignment.
        std::memcpy(w, text.data() + pos, 32);
        // Some byte in these 32 is not ASCII. `pos` has not moved, so the loop below finds which
        // one.
        if ((w[0] | w[1] | w[2] | w[3]) & 0x8080808080808080ull) break;
        pos += 32;
    }
    while (pos + 8 <= text.size()) {
        std::uint64_t w;
        std::memcpy(&w, text.data() + pos, 8);
        // The first byte with its top bit set ends the run, found in the word itself.
        if (const std::uint64_t altos = w & 0x8080808080808080ull) {
            // In little-endian order the first byte is the lowest: if byte 3 is the first with its
            // top bit set, the lowest set bit is 31, and 31 / 8 = 3. In big-endian order it is the
            // highest, with 24 zeros before it, and 24 / 8 = 3 too.
            const int bit = std::endian::native == std::endian::little ? std::countr_zero(altos)
                                                                        : std::countl_zero(altos);
            return pos + static_cast<std::size_t>(bit) / 8;
        }
        pos += 8;
    }
    while (pos < text.size() && static_cast<unsigned char>(text[pos]) < 0x80) ++pos;
    return pos;
}

bool isValidUtf8(std::string_view text)
{
    std::size_t pos = 0;
    bool valid = true;
    while (pos < text.size() && valid) {
        pos = asciiRunEnd(text, pos);
        if (pos >= text.size()) break;
        // Always moves `pos` on, so the loop ends; a bad byte clears `valid` and stops it.
        nextCodePoint(text, pos, &valid);
    }
    return valid;
}

std::u32string utf8ToCodePoints(std::string_view utf8)
{
    std::u32string out;
    // A code point takes at least one byte, so the byte count is always room enough.
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) out += nextCodePoint(utf8, pos);
    return out;
}

void appendUtf8(std::string& out, char32_t cp)
{
    // Done before the length is chosen, so what is appended is always valid UTF-8.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
    // The bytes built first and appended at once.
    char b[4];
    std::size_t n;
    if (cp < 0x80) {
        b[0] = static_cast<char>(cp);
        n = 1;
    } else if (cp < 0x800) {
        // é, U+00E9: 0xE9 >> 6 is 3, giving C3, and the low six bits, 0x29, give A9.
        b[0] = static_cast<char>(0xC0 | (cp >> 6));
        b[1] = static_cast<char>(0x80 | (cp & 0x3F));
        n = 2;
    } else if (cp < 0x10000) {
        b[0] = static_cast<char>(0xE0 | (cp >> 12));
        b[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        b[2] = static_cast<char>(0x80 | (cp & 0x3F));
        n = 3;
    } else {
        b[0] = static_cast<char>(0xF0 | (cp >> 18));
        b[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        b[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        b[3] = static_cast<char>(0x80 | (cp & 0x3F));
        n = 4;
    }
    out.append(b, n);
}

std::string codePointsToUtf8(std::u32string_view cps)
{
    std::string out;
    out.reserve(cps.size());
    for (char32_t cp : cps) appendUtf8(out, cp);
    return out;
}

std::string replaceAll(std::string_view text, std::string_view from, std::string_view to)
{
    // An empty `from` would be found at every position without moving `pos`, and the loop would
    // not end.
    if (from.empty()) return std::string(text);
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (true) {
        std::size_t f = text.find(from, pos);
        if (f == std::string_view::npos) break;
        out.append(text.substr(pos, f - pos));
        out.append(to);
        // Goes on after the match in the source, so text just inserted is not searched: replacing
        // "a" by "aa" in "aa" gives "aaaa".
        pos = f + from.size();
    }
    out.append(text.substr(pos));
    return out;
}

std::string replaceAllIgnoreCase(std::string_view text, std::string_view from, std::string_view to)
{
    if (from.empty() || from.size() > text.size()) return std::string(text);
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    std::string out;
    out.reserve(text.size());
    // `copied` marks how far the source has been written out; the text between it and `pos` is
    // appended in one piece at the next match. In "x<br>y" the match at 1 appends "x", and both
    // then stand at 5.
    std::size_t pos = 0, copied = 0;
    while (pos + from.size() <= text.size()) {
        std::size_t i = 0;
        while (i < from.size() && lower(text[pos + i]) == lower(from[i])) ++i;
        if (i < from.size()) {
            ++pos;
            continue;
        }
        out.append(text.substr(copied, pos - copied));
        out.append(to);
        pos += from.size();
        copied = pos;
    }
    out.append(text.substr(copied));
    return out;
}

} // namespace qv

/*
 * Converts text between UTF-8 and the two single-byte sets, copying ASCII runs in bulk and the
 * rest one character at a time. toUtf8 widens bytes through charsetToCodePoint; fromUtf8 decodes
 * characters and narrows them through codePointToCharset, whose -1 leads to the '?' or the
 * exception. Both directions read the same table, so the position of an entry fixes the mapping
 * both ways.
 */
#include "encoding.h"

#include "text.h"

#include <cstdio>

namespace qv {

namespace {

// Windows-1252 bytes 0x80-0x9F; the undefined ones keep their C1 control code point.
constexpr char32_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

char32_t charsetToCodePoint(unsigned char byte, Charset source)
{
    // Outside 0x80-0x9F both sets agree with the first 256 code points of Unicode, so the byte is
    // its own code point. Byte 0x80 takes entry 0, U+20AC.
    if (source == Charset::Windows1252 && byte >= 0x80 && byte <= 0x9F) return kCp1252High[byte - 0x80];
    return byte;
}

int codePointToCharset(char32_t cp, Charset target)
{
    if (target == Charset::Latin1) return cp <= 0xFF ? static_cast<int>(cp) : -1;
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
    // The index of the match gives the byte: U+2122 is entry 25, so it becomes 0x99. U+0080 is not
    // in the table and has no byte in Windows-1252.
    for (int i = 0; i < 32; ++i)
        if (kCp1252High[i] == cp) return 0x80 + i;
    return -1;
}

std::string toUtf8(std::string_view bytes, Charset source)
{
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        // Runs of ASCII are the same bytes in UTF-8: copy them whole.
        std::size_t ascii = asciiRunEnd(bytes, pos);
        out.append(bytes.data() + pos, ascii - pos);
        pos = ascii;
        // The run may have reached the end, hence the check. The cast stops bytes from 0x80 up
        // turning negative where char is signed.
        if (pos < bytes.size()) appendUtf8(out, charsetToCodePoint(static_cast<unsigned char>(bytes[pos++]), source));
    }
    return out;
}

std::string fromUtf8(std::string_view utf8, Charset target, Unmappable policy)
{
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        // Runs of ASCII are the same bytes in both single-byte sets: copy them whole.
        std::size_t ascii = asciiRunEnd(utf8, pos);
        if (ascii > pos) {
            out.append(utf8.data() + pos, ascii - pos);
            pos = ascii;
            continue;
        }
        // nextCodePoint moves pos, so the offset for the error message is kept first.
        std::size_t start = pos;
        bool valid = true;
        char32_t cp = nextCodePoint(utf8, pos, &valid);
        int byte = valid ? codePointToCharset(cp, target) : -1;
        if (byte >= 0) {
            out += static_cast<char>(byte);
            continue;
        }
        if (policy == Unmappable::Throw) {
            char what[96];
            if (valid)
                std::snprintf(what, sizeof what, "character U+%04X at byte %zu has no %s form",
                              static_cast<unsigned>(cp), start,
                              target == Charset::Latin1 ? "Latin-1" : "Windows-1252");
            else
                std::snprintf(what, sizeof what, "invalid UTF-8 byte 0x%02X at byte %zu",
                              static_cast<unsigned>(static_cast<unsigned char>(utf8[start])), start);
            throw EncodingError(what);
        }
        out += '?';
    }
    return out;
}

} // namespace qv

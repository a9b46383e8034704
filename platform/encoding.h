// The one conversion table between UTF-8 (used everywhere inside) and the two 8-bit character
// sets that some file formats fix: Windows-1252 and ISO-8859-1 (Latin-1).
//
// Policy:
//  - Decoding never fails. Latin-1 maps byte b to U+00b. Windows-1252 maps 0x80-0x9F to its
//    printable extras (euro sign, quotes, dashes, ...); the five bytes it leaves undefined
//    (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the control characters U+0081 ... U+009D, so every
//    byte sequence survives a round trip.
//  - Encoding a character that the target set lacks (or a byte that is not valid UTF-8) either
//    writes '?' (Unmappable::Replace, the default: one '?' per character) or throws
//    EncodingError (Unmappable::Throw) naming the character and its byte offset.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace qv {

enum class Charset { Windows1252, Latin1 };
enum class Unmappable { Replace, Throw };

class EncodingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string fromUtf8(std::string_view utf8, Charset target, Unmappable policy = Unmappable::Replace);
std::string toUtf8(std::string_view bytes, Charset source);

// The code point of one byte of the set; and the byte of a code point (-1 when it has none).
char32_t charsetToCodePoint(unsigned char byte, Charset source);
int codePointToCharset(char32_t codePoint, Charset target);

inline std::string utf8ToCp1252(std::string_view s, Unmappable p = Unmappable::Replace)
{
    return fromUtf8(s, Charset::Windows1252, p);
}
inline std::string cp1252ToUtf8(std::string_view s) { return toUtf8(s, Charset::Windows1252); }
inline std::string utf8ToLatin1(std::string_view s, Unmappable p = Unmappable::Replace)
{
    return fromUtf8(s, Charset::Latin1, p);
}
inline std::string latin1ToUtf8(std::string_view s) { return toUtf8(s, Charset::Latin1); }

} // namespace qv

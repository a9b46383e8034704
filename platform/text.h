// UTF-8 text helpers: trimming, Portuguese-aware letter case and accent folding, and code point
// decoding. Letter case covers ASCII and the accented Latin letters (Latin-1 range plus the few
// Windows-1252 extras); every other character is left as it is. Nothing reads the process locale.
#pragma once

#include <string>
#include <string_view>

namespace qv {

// Blanks are every character up to and including the space (tabs, CR, LF and other controls).
std::string trim(std::string_view text);
std::string trimLeft(std::string_view text);
std::string trimRight(std::string_view text);

// "ação" -> "AÇÃO", "ÉDEN" -> "éden". ß stays as it is; ÿ and Ÿ pair up.
// Letters a-z / A-Z only; every other byte (UTF-8 sequences included) is kept as it is, whatever
// the process locale.
std::string toUpperAscii(std::string_view text);
std::string toLowerAscii(std::string_view text);
std::string toUpperPt(std::string_view utf8);
std::string toLowerPt(std::string_view utf8);
bool equalsIgnoreCasePt(std::string_view a, std::string_view b);

// "Conceição à Ñandú" -> "Conceicao a Nandu". Letters with marks become their base letter,
// "Æ" -> "AE", "æ" -> "ae", "ß" -> "ss", "Œ" -> "OE", "œ" -> "oe"; everything else is kept.
std::string removeAccents(std::string_view utf8);

bool isValidUtf8(std::string_view text);
// The end of the run of ASCII bytes (below 0x80) of `text` that starts at `pos` (text.size()
// when the rest is all ASCII).
std::size_t asciiRunEnd(std::string_view text, std::size_t pos = 0);

// Every occurrence of `from` replaced by `to`, left to right, in one pass (an empty `from`
// leaves the text unchanged).
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to);
// The same with ASCII letters of `from` matched in any case ("<BR>" also replaces "<br>").
std::string replaceAllIgnoreCase(std::string_view text, std::string_view from, std::string_view to);

// Reads the code point starting at pos and moves pos past it. An invalid byte yields U+FFFD,
// moves pos by one and sets *valid (when given) to false.
char32_t nextCodePoint(std::string_view utf8, std::size_t& pos, bool* valid = nullptr);

// Decodes UTF-8; each byte that does not start a valid sequence (overlong forms, surrogates,
// values above U+10FFFF, truncated sequences) becomes U+FFFD, so decoding never fails.
std::u32string utf8ToCodePoints(std::string_view utf8);
std::string codePointsToUtf8(std::u32string_view codePoints);
void appendUtf8(std::string& out, char32_t codePoint);   // invalid code points append U+FFFD

} // namespace qv

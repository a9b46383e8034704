// Base64 (RFC 4648 alphabet, '=' padding).
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace qv {

std::string base64Encode(std::string_view bytes);
// MIME form (RFC 2045): a CR LF after every 76 characters and after the last line; empty input
// gives an empty text.
std::string base64EncodeMime(std::string_view bytes);

// Decoding skips CR, LF, blanks and tabs anywhere. Refused: any other character outside the
// alphabet, padding anywhere but at the end, more than two '=', data after the padding, and a
// length (without the skipped characters) that leaves a lone final character. Padding may be
// missing at the end.
std::optional<std::string> tryBase64Decode(std::string_view text);
// As tryBase64Decode, throwing std::invalid_argument on refused input.
std::string base64Decode(std::string_view text);

} // namespace qv

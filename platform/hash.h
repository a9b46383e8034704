// Message digests through OpenSSL 3 (EVP), as raw bytes or hexadecimal text.
#pragma once

#include <string>
#include <string_view>

namespace qv {

enum class HashAlgorithm { Md5, Sha1, Sha256 };

std::string digest(HashAlgorithm algorithm, std::string_view bytes);   // raw digest bytes
std::string toHex(std::string_view bytes, bool upperCase = false);

// Lower-case hexadecimal digests.
std::string md5Hex(std::string_view bytes);
std::string sha1Hex(std::string_view bytes);
std::string sha256Hex(std::string_view bytes);
// HMAC-SHA256 of `bytes` under `key` (raw 32 bytes).
std::string hmacSha256(std::string_view key, std::string_view bytes);

} // namespace qv

/*
 * Computes digests and HMACs through OpenSSL and writes bytes as hexadecimal. The three named
 * helpers chain digest into toHex, while hmacSha256 stands apart and returns raw bytes. A failure
 * in the library surfaces as std::runtime_error, not as an empty result.
 */
#include "hash.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <memory>
#include <stdexcept>

namespace qv {

namespace {

// Each algorithm looked up once: given by its old name at each use, the library looks up its
// implementation again every time (a digest per request is made of each caller's token).
const EVP_MD* algorithmOf(HashAlgorithm algorithm)
{
    // The first call fetches all three, whichever is asked for, and the pointers are kept for the
    // life of the process. A failed fetch stays null and is not retried; digest turns it into an
    // exception.
    static EVP_MD* const md5 = EVP_MD_fetch(nullptr, "MD5", nullptr);
    static EVP_MD* const sha1 = EVP_MD_fetch(nullptr, "SHA1", nullptr);
    static EVP_MD* const sha256 = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    return algorithm == HashAlgorithm::Md5 ? md5 : algorithm == HashAlgorithm::Sha1 ? sha1 : sha256;
}

} // namespace

std::string digest(HashAlgorithm algorithm, std::string_view bytes)
{
    const EVP_MD* md = algorithmOf(algorithm);
    // The deleter frees the context on the throwing path as well.
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    // The || chain stops at the first failing step, so no later step runs on a null or
    // uninitialised context.
    if (!ctx || !md || EVP_DigestInit_ex(ctx.get(), md, nullptr) != 1 ||
        EVP_DigestUpdate(ctx.get(), bytes.data(), bytes.size()) != 1 ||
        EVP_DigestFinal_ex(ctx.get(), out, &len) != 1)
        throw std::runtime_error("the digest could not be computed");
    // The length is passed because raw digests may hold zero bytes; MD5 gives 16 bytes, SHA-256
    // gives 32.
    return std::string(reinterpret_cast<const char*>(out), len);
}

std::string toHex(std::string_view bytes, bool upperCase)
{
    const char* digits = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char c : bytes) {
        // Without the cast a negative char would index before the digits. 0xAB splits into 10 and
        // 11, giving "ab".
        unsigned char b = static_cast<unsigned char>(c);
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

std::string md5Hex(std::string_view bytes) { return toHex(digest(HashAlgorithm::Md5, bytes)); }
std::string sha1Hex(std::string_view bytes) { return toHex(digest(HashAlgorithm::Sha1, bytes)); }
std::string sha256Hex(std::string_view bytes) { return toHex(digest(HashAlgorithm::Sha256, bytes)); }

std::string hmacSha256(std::string_view key, std::string_view bytes)
{
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(bytes.data()),
              bytes.size(), out, &len))
        throw std::runtime_error("the HMAC could not be computed");
    return std::string(reinterpret_cast<const char*>(out), len);
}

} // namespace qv

/*
 * Draws random bytes from OpenSSL and builds unbiased bounded numbers and alphanumeric tokens on
 * top of them.
 */
#include "random.h"

#include <openssl/rand.h>

#include <cstring>
#include <stdexcept>

namespace qv {

std::string randomBytes(std::size_t count)
{
    std::string out(count, '\0');
    if (count > 0 &&
        RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(count)) != 1)
        throw std::runtime_error("the random generator failed");
    return out;
}

std::uint64_t randomBelow(std::uint64_t bound)
{
    if (bound == 0) throw std::invalid_argument("randomBelow: the bound must be positive");
    // Rejection sampling: values in the incomplete last block would favour small results.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % bound;
    // For a bound of 62 the limit is UINT64_MAX - 15, a multiple of 62; the 16 values from there
    // up are drawn again.
    for (;;) {
        std::uint64_t v;
        std::string b = randomBytes(sizeof v);
        std::memcpy(&v, b.data(), sizeof v);
        if (v < limit) return v % bound;
    }
}

std::string randomToken(std::size_t count)
{
    static constexpr char kAlphabet[] =
        "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    std::string out;
    out.reserve(count);
    // The 62 is kAlphabet's length without its terminating zero, so both must change together.
    for (std::size_t i = 0; i < count; ++i) out += kAlphabet[randomBelow(62)];
    return out;
}

} // namespace qv

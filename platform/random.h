// Random values from the operating system's cryptographic generator (OpenSSL RAND_bytes).
#pragma once

#include <cstdint>
#include <string>

namespace qv {

std::string randomBytes(std::size_t count);            // throws std::runtime_error on failure
std::uint64_t randomBelow(std::uint64_t bound);        // uniform in [0, bound); bound > 0
// count characters drawn uniformly from the digits and the letters of both cases.
std::string randomToken(std::size_t count);

} // namespace qv

// A payload (the installer's zip) carried at the end of a file and found again through a
// fixed-size trailer that closes the file:
//
//   "QVPACOTE" | offset of the payload (8 bytes) | its size (8 bytes) |
//   SHA-256 of the payload (32 bytes) | "QVPACOTE"          numbers little-endian, 64 bytes in all
//
// A file without the trailer, with sizes that do not add up to the file, or with a payload whose
// digest differs is refused with PayloadError saying which.
#pragma once

#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace qv {

class PayloadError : public std::runtime_error {
public:
    enum class Kind { Unreadable, Missing, Damaged };
    PayloadError(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

constexpr std::size_t kPayloadTrailerSize = 64;

// Writes output = program's bytes + payload's bytes + trailer (mode 0755, replaced whole).
// Throws std::system_error or PayloadError (Unreadable) when a file cannot be read or written.
void appendPayload(const std::filesystem::path& program, const std::filesystem::path& payload,
                   const std::filesystem::path& output);

// The payload carried by the bytes of a whole file; PayloadError when there is none or it is damaged.
std::string payloadOf(std::string_view fileBytes);

// Saves the payload carried by `file` as `destination` (replaced whole), reading only the trailer
// and the payload. PayloadError when the file cannot be read, carries none, or it is damaged.
void extractPayload(const std::filesystem::path& file, const std::filesystem::path& destination);

} // namespace qv

#include "appended_payload.h"

#include "atomic_file.h"
#include "hash.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kMark = "QVPACOTE";
constexpr std::size_t kDigestSize = 32;

void putNumber(std::string& out, std::uint64_t v)
{
    for (int i = 0; i < 8; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::uint64_t getNumber(const char* p)
{
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(p[i]);
    return v;
}

struct Location {
    std::uint64_t offset = 0, size = 0;
    std::string digest;
};

// Where the trailer of a file of `fileSize` bytes puts the payload.
Location locate(std::uint64_t fileSize, std::string_view trailer)
{
    if (fileSize < kPayloadTrailerSize || trailer.size() != kPayloadTrailerSize ||
        trailer.substr(0, kMark.size()) != kMark || trailer.substr(kPayloadTrailerSize - kMark.size()) != kMark)
        throw PayloadError(PayloadError::Kind::Missing, "the file carries no payload");
    Location l;
    l.offset = getNumber(trailer.data() + 8);
    l.size = getNumber(trailer.data() + 16);
    l.digest = std::string(trailer.substr(24, kDigestSize));
    const std::uint64_t end = fileSize - kPayloadTrailerSize;
    if (l.offset > end || l.size != end - l.offset)
        throw PayloadError(PayloadError::Kind::Damaged, "the payload's sizes do not add up to the file");
    return l;
}

void checkDigest(const Location& l, std::string_view payload)
{
    if (digest(HashAlgorithm::Sha256, payload) != l.digest)
        throw PayloadError(PayloadError::Kind::Damaged, "the payload's digest does not match");
}

class ReadOnlyFile {
public:
    explicit ReadOnlyFile(const fs::path& file) : fd_(::open(file.c_str(), O_RDONLY | O_CLOEXEC))
    {
        if (fd_ < 0) throw PayloadError(PayloadError::Kind::Unreadable, "cannot read " + file.string() + ": " + std::strerror(errno));
    }
    ~ReadOnlyFile() { ::close(fd_); }
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    std::uint64_t size() const
    {
        struct stat st {};
        if (::fstat(fd_, &st) != 0) throw PayloadError(PayloadError::Kind::Unreadable, std::strerror(errno));
        return static_cast<std::uint64_t>(st.st_size);
    }
    std::string read(std::uint64_t at, std::size_t count) const
    {
        std::string bytes(count, '\0');
        std::size_t done = 0;
        while (done < count) {
            ssize_t n = ::pread(fd_, bytes.data() + done, count - done, static_cast<off_t>(at + done));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) throw PayloadError(PayloadError::Kind::Unreadable, std::strerror(errno));
            if (n == 0) throw PayloadError(PayloadError::Kind::Damaged, "the file ends inside the payload");
            done += static_cast<std::size_t>(n);
        }
        return bytes;
    }

private:
    int fd_;
};

} // namespace

void appendPayload(const fs::path& program, const fs::path& payload, const fs::path& output)
{
    std::string bytes = readWholeFile(program);
    const std::string carried = readWholeFile(payload);
    const std::uint64_t offset = bytes.size();
    bytes += carried;
    bytes += kMark;
    putNumber(bytes, offset);
    putNumber(bytes, carried.size());
    bytes += digest(HashAlgorithm::Sha256, carried);
    bytes += kMark;
    writeFileAtomically(output, bytes);
    if (::chmod(output.c_str(), 0755) != 0)
        throw PayloadError(PayloadError::Kind::Unreadable,
                           "cannot make " + output.string() + " executable: " + std::strerror(errno));
}

std::string payloadOf(std::string_view fileBytes)
{
    if (fileBytes.size() < kPayloadTrailerSize) throw PayloadError(PayloadError::Kind::Missing, "the file carries no payload");
    const Location l = locate(fileBytes.size(), fileBytes.substr(fileBytes.size() - kPayloadTrailerSize));
    const std::string_view payload = fileBytes.substr(static_cast<std::size_t>(l.offset), static_cast<std::size_t>(l.size));
    checkDigest(l, payload);
    return std::string(payload);
}

void extractPayload(const fs::path& file, const fs::path& destination)
{
    ReadOnlyFile f(file);
    const std::uint64_t size = f.size();
    if (size < kPayloadTrailerSize) throw PayloadError(PayloadError::Kind::Missing, "the file carries no payload");
    const Location l = locate(size, f.read(size - kPayloadTrailerSize, kPayloadTrailerSize));
    const std::string payload = f.read(l.offset, static_cast<std::size_t>(l.size));
    checkDigest(l, payload);
    writeFileAtomically(destination, payload);
}

} // namespace qv

/*
 * Lists the entry names of a zip archive, or extracts it under a destination folder within a byte
 * limit. Extraction walks the archive twice: readEntry first vets each header and resolves its
 * target path, then extractFile unpacks in the same order. Both passes move the one cursor inside
 * the minizip handle, so entries[i] matches the current entry only while the two walks stay in
 * step. Each file is written under a temporary name and renamed when complete. Failures are thrown
 * as ZipError with a kind, and entries extracted before one stay on disk.
 */
#include "zip_extract.h"

#include "encoding.h"
#include "paths.h"
#include "random.h"
#include "text.h"

#include <minizip/unzip.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv {

namespace fs = std::filesystem;

namespace {

constexpr unsigned long kUtf8NameFlag = 1u << 11;
constexpr unsigned long kEncryptedFlag = 1u;
constexpr int kMadeByUnix = 3;

struct Closer {
    void operator()(void* z) const { if (z) unzClose(z); }
};
using ZipHandle = std::unique_ptr<void, Closer>;

struct Entry {
    std::string name;        // decoded
    bool directory = false;
    unsigned mode = 0;       // Unix permission bits, 0 when unknown
    std::uint64_t size = 0;  // declared uncompressed size
    // Set only when readEntry is given a destination. It throws rather than return without a
    // target then, so extractZip dereferences this unchecked.
    std::optional<fs::path> target;
};

ZipHandle open(const fs::path& archive)
{
    std::error_code ec;
    if (!fs::is_regular_file(archive, ec))
        throw ZipError(ZipError::Kind::Damaged, "the zip archive " + archive.string() + " does not exist", archive.string());
    unzFile z = unzOpen64(archive.c_str());
    if (!z) throw ZipError(ZipError::Kind::Damaged, "the file " + archive.string() + " is not a readable zip archive", archive.string());
    return ZipHandle(z);
}

// Reads the current entry's header; throws for an entry that must not be extracted when
// a destination is given.
Entry readEntry(unzFile z, const fs::path* destination)
{
    unz_file_info64 info{};
    char raw[4096];
    if (unzGetCurrentFileInfo64(z, &info, raw, sizeof raw, nullptr, 0, nullptr, 0) != UNZ_OK)
        throw ZipError(ZipError::Kind::Damaged, "the zip archive's directory is damaged");
    // At most 4095 bytes are kept. A longer name is cut when listing and refused below when
    // extracting.
    std::string bytes(raw, std::min<std::size_t>(info.size_filename, sizeof raw - 1));
    Entry e;
    // A name without the UTF-8 flag is still taken as UTF-8 if its bytes are valid, otherwise as
    // Windows-1252: a lone byte E9 becomes "é".
    e.name = (info.flag & kUtf8NameFlag) || isValidUtf8(bytes) ? bytes : cp1252ToUtf8(bytes);
    e.directory = !e.name.empty() && (e.name.back() == '/' || e.name.back() == '\\');
    e.size = info.uncompressed_size;
    if (!destination) return e;

    if (info.size_filename >= sizeof raw) throw ZipError(ZipError::Kind::Refused, "zip entry name too long: " + e.name, e.name);
    if (info.flag & kEncryptedFlag) throw ZipError(ZipError::Kind::Refused, "encrypted zip entry not supported: " + e.name, e.name);
    // The high byte of the version field tells which system made the entry. Only for Unix are the
    // upper 16 bits of the external attributes read as a file mode: 0x81A40000 gives octal 100644,
    // a regular file with mode 0644.
    if (static_cast<int>(info.version >> 8) == kMadeByUnix) {
        unsigned mode = static_cast<unsigned>(info.external_fa >> 16);
        unsigned type = mode & S_IFMT;
        if (type == S_IFLNK) throw ZipError(ZipError::Kind::Refused, "zip entry is a symbolic link: " + e.name, e.name);
        // Type 0 means the archive recorded none; the trailing slash of the name then decides
        // whether it is a folder.
        if (type != 0 && type != S_IFREG && type != S_IFDIR)
            throw ZipError(ZipError::Kind::Refused, "zip entry is a special file: " + e.name, e.name);
        if (type == S_IFDIR) e.directory = true;
        // Drops set-id and sticky bits and write access for group and others: 0666 becomes 0644,
        // 04777 becomes 0755.
        e.mode = mode & 0755;
    }
    e.target = paths::joinUnder(*destination, e.name);
    if (!e.target) throw ZipError(ZipError::Kind::Refused, "zip entry escapes the target folder: " + e.name, e.name);
    return e;
}

// Bytes still allowed to be written, counted down as files are written.
struct Budget {
    std::uint64_t left;
    // Stays fixed, for the check of declared sizes and for the error text.
    std::uint64_t limit;
};

std::string tooLarge(const std::string& name, std::uint64_t limit)
{
    return "the zip archive holds more than the " + std::to_string(limit) +
           " bytes allowed (at entry " + name + ")";
}

// The archive's cursor must be on the entry e was read from. Once the temporary file exists,
// errors are recorded in failure instead of thrown, so that the entry, the descriptor and the
// temporary file are all cleaned up before the single throw at the end.
void extractFile(unzFile z, const Entry& e, Budget& budget)
{
    const fs::path& target = *e.target;
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    if (ec) throw ZipError(ZipError::Kind::System, "cannot create the folder for " + e.name + ": " + ec.message(), e.name, ec.value());
    // symlink_status does not follow links, so a link to a folder is not counted as a folder here;
    // the rename later replaces the link itself.
    if (fs::is_directory(fs::symlink_status(target, ec)))
        throw ZipError(ZipError::Kind::Refused, "zip entry " + e.name + " would replace a folder", e.name);

    if (unzOpenCurrentFile(z) != UNZ_OK) throw ZipError(ZipError::Kind::Damaged, "cannot read zip entry " + e.name, e.name);
    std::string tempName = ".";
    tempName += target.filename().string();
    tempName += ".part";
    tempName += randomToken(8);
    // Placed beside the target, since rename cannot cross file systems.
    fs::path temp = target.parent_path() / tempName;
    // O_EXCL makes the open fail if the name is already taken, rather than write into an existing
    // file.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        unzCloseCurrentFile(z);
        const int erro = errno;
        throw ZipError(ZipError::Kind::System, "cannot create " + temp.string() + ": " + std::strerror(erro), e.name, erro);
    }
    std::string failure;
    ZipError::Kind kind = ZipError::Kind::Damaged;
    int erro = 0;
    char buf[65536];
    for (;;) {
        int n = unzReadCurrentFile(z, buf, sizeof buf);
        if (n < 0) {
            failure = "zip entry " + e.name + " is damaged";
            break;
        }
        if (n == 0) break;
        // Counts the bytes really unpacked, because the sizes checked beforehand are only what the
        // archive declares. The test precedes the subtraction, so left cannot wrap below zero.
        if (static_cast<std::uint64_t>(n) > budget.left) {
            failure = tooLarge(e.name, budget.limit);
            kind = ZipError::Kind::TooLarge;
            break;
        }
        budget.left -= static_cast<std::uint64_t>(n);
        const char* p = buf;
        std::size_t left = static_cast<std::size_t>(n);
        while (left > 0 && failure.empty()) {
            // write may accept only part of the buffer, so the loop goes on from where it stopped;
            // an interrupted call is simply repeated.
            ssize_t w = ::write(fd, p, left);
            if (w < 0) {
                if (errno == EINTR) continue;
                erro = errno;
                kind = ZipError::Kind::System;
                failure = "cannot write " + target.string() + ": " + std::strerror(erro);
            } else {
                p += w;
                left -= static_cast<std::size_t>(w);
            }
        }
        if (!failure.empty()) break;
    }
    // minizip reports a checksum mismatch on closing an entry that was read to its end, so this
    // result must be looked at before the rename.
    int closed = unzCloseCurrentFile(z);
    if (failure.empty() && closed == UNZ_CRCERROR) failure = "zip entry " + e.name + " fails its checksum";
    // Set through the descriptor, before the file appears under its final name. With mode 0 the
    // permissions given at creation remain.
    if (failure.empty() && e.mode != 0) ::fchmod(fd, e.mode);
    // close can report a write error that came late, so it too must succeed before the target is
    // replaced.
    if (::close(fd) != 0 && failure.empty()) {
        erro = errno;
        kind = ZipError::Kind::System;
        failure = "cannot write " + target.string();
    }
    if (failure.empty() && ::rename(temp.c_str(), target.c_str()) != 0) {
        erro = errno;
        kind = ZipError::Kind::System;
        failure = "cannot replace " + target.string() + ": " + std::strerror(erro);
    }
    if (!failure.empty()) {
        ::unlink(temp.c_str());
        throw ZipError(kind, failure, e.name, erro);
    }
}

} // namespace

std::vector<std::string> listZipEntries(const fs::path& archive)
{
    ZipHandle z = open(archive);
    std::vector<std::string> out;
    for (int r = unzGoToFirstFile(z.get()); r == UNZ_OK; r = unzGoToNextFile(z.get()))
        out.push_back(readEntry(z.get(), nullptr).name);
    return out;
}

std::vector<fs::path> extractZip(const fs::path& archive, const fs::path& destination,
                                 const ZipProgress& progress, const ZipLimits& limits)
{
    ZipHandle z = open(archive);
    std::error_code ec;
    fs::create_directories(destination, ec);
    if (ec) throw ZipError(ZipError::Kind::System, "cannot create the folder " + destination.string() + ": " + ec.message(), destination.string(), ec.value());

    // First pass: every entry is checked before anything is written.
    std::vector<Entry> entries;
    int r = unzGoToFirstFile(z.get());
    for (; r == UNZ_OK; r = unzGoToNextFile(z.get())) entries.push_back(readEntry(z.get(), &destination));
    // The walk has to stop at the end of the list; any other code means the directory could not be
    // read through.
    if (r != UNZ_END_OF_LIST_OF_FILE) throw ZipError(ZipError::Kind::Damaged, "the zip archive's directory is damaged");
    Budget budget{limits.maxTotalBytes, limits.maxTotalBytes};
    std::uint64_t declared = 0;
    for (const Entry& e : entries) {
        // declared never exceeds the limit, so the subtraction cannot wrap, while adding first
        // could overflow. With a limit of 100 and 60 declared, an entry of 50 is refused because
        // 50 is more than 40.
        if (e.size > budget.limit - declared) throw ZipError(ZipError::Kind::TooLarge, tooLarge(e.name, budget.limit), e.name);
        declared += e.size;
    }

    std::vector<fs::path> written;
    r = unzGoToFirstFile(z.get());
    for (std::size_t i = 0; i < entries.size(); ++i, r = unzGoToNextFile(z.get())) {
        if (r != UNZ_OK) throw ZipError(ZipError::Kind::Damaged, "the zip archive's directory is damaged");
        const Entry& e = entries[i];
        if (e.directory) {
            // Succeeds when the folder already exists. The mode recorded for a folder entry is not
            // applied.
            fs::create_directories(*e.target, ec);
            if (ec) throw ZipError(ZipError::Kind::System, "cannot create the folder " + e.target->string() + ": " + ec.message(), e.name, ec.value());
        } else {
            extractFile(z.get(), e, budget);
        }
        // One path per entry in archive order, folders included; a name that occurs twice is
        // listed twice, the later file having replaced the earlier.
        written.push_back(*e.target);
        if (progress) progress(i + 1, entries.size());
    }
    return written;
}

} // namespace qv

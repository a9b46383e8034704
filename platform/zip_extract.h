// Extraction of zip archives (minizip).
//
// Every entry name is checked before anything is written: an archive holding an entry that
// would land outside the target folder (an absolute path, a drive letter, a ".." component, a
// path through a symbolic link already in the target) or that is a symbolic link or another
// special file is refused as a whole, and so is an encrypted entry. Back-slashes in names count
// as separators. Each file is written to a temporary name beside it and renamed into place
// once its checksum is verified, so a damaged archive never leaves a half-written file; files
// already extracted before a damaged entry stay. Existing files are replaced.
// Names flagged as UTF-8 are taken as they are; other names are taken as UTF-8 when valid and
// otherwise read as Windows-1252. Unix permission bits of the entries are kept, less set-id
// bits and group/other write. A size limit bounds what an archive may write: an archive whose
// entries declare more is refused before anything is written, and one whose entries turn out
// larger than they declared stops when the limit is passed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace qv {

// What went wrong, so that a caller can tell its user what to do: a damaged or unreadable
// archive, an entry refused by the checks above, an archive beyond the size limit, or a file or
// folder that could not be written (systemError() then holds the errno value).
class ZipError : public std::runtime_error {
public:
    enum class Kind { Damaged, Refused, TooLarge, System };
    explicit ZipError(const std::string& message) : std::runtime_error(message) {}
    ZipError(Kind kind, const std::string& message, std::string entry = {}, int systemError = 0)
        : std::runtime_error(message), kind_(kind), entry_(std::move(entry)), systemError_(systemError)
    {
    }
    Kind kind() const { return kind_; }
    const std::string& entry() const { return entry_; }   // the entry or path concerned, when known
    int systemError() const { return systemError_; }

private:
    Kind kind_ = Kind::Damaged;
    std::string entry_;
    int systemError_ = 0;
};

// Called after each entry with the number of entries done and the total.
using ZipProgress = std::function<void(std::size_t done, std::size_t total)>;

struct ZipLimits {
    std::uint64_t maxTotalBytes = std::numeric_limits<std::uint64_t>::max();   // all files together
};

// Extracts every entry of the archive under destination (created when missing) and returns the
// paths written (files and folders). Throws ZipError for a missing, unreadable, damaged,
// oversized or refused archive, with the entry's name in the message.
std::vector<std::filesystem::path> extractZip(const std::filesystem::path& archive,
                                              const std::filesystem::path& destination,
                                              const ZipProgress& progress = {},
                                              const ZipLimits& limits = {});

// The entry names of an archive as they would be extracted (decoded, not checked).
std::vector<std::string> listZipEntries(const std::filesystem::path& archive);

} // namespace qv

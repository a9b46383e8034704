// Reading the entries of a zip archive held in memory (minizip), for formats that are zip
// containers read part by part (spreadsheets).
//
// Nothing is written anywhere. Every read is bounded: an entry larger than the per-entry limit
// and reads that together inflate more than the total limit are refused, whether the archive
// declared the sizes truthfully or not. Encrypted entries are refused. Names are looked up
// without regard to letter case and with back-slashes taken as separators.
#pragma once

#include "zip_extract.h"   // ZipError

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

struct ZipReadLimits {
    std::uint64_t maxEntryBytes = std::uint64_t(64) << 20;
    std::uint64_t maxTotalBytes = std::uint64_t(256) << 20;   // every read of this reader together
};

class ZipMemoryReader {
public:
    // The bytes must outlive the reader. Throws ZipError when they are not a readable archive.
    explicit ZipMemoryReader(std::string_view bytes, const ZipReadLimits& limits = {});
    ~ZipMemoryReader();
    ZipMemoryReader(const ZipMemoryReader&) = delete;
    ZipMemoryReader& operator=(const ZipMemoryReader&) = delete;

    // Entry names as stored (decoded to UTF-8).
    const std::vector<std::string>& names() const { return names_; }
    bool contains(std::string_view name) const;
    // The entry's inflated bytes; nothing when there is no such entry. Throws ZipError for a
    // damaged, encrypted or oversized entry, naming it.
    std::optional<std::string> read(std::string_view name);
    // Bytes inflated so far by this reader.
    std::uint64_t bytesRead() const { return totalRead_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::vector<std::string> names_;
    ZipReadLimits limits_;
    std::uint64_t totalRead_ = 0;
};

} // namespace qv

/*
 * Packs a list of items into a deflated archive, and builds such a list from a folder tree.
 * writeZip hands the items in order to writeItem, which gets the time from dosTime and the mode
 * from modeOf, then streams the source file or the in-memory data into minizip. The target is
 * replaced only after the temporary archive has been closed successfully.
 */
#include "zip_write.h"

#include "random.h"

#include <minizip/zip.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace qv {

namespace fs = std::filesystem;

namespace {

// The high byte marks Unix as the host, which tells extractors that the upper half of external_fa
// holds a Unix mode.
constexpr uLong kMadeByUnix = (3u << 8) | 20;

struct Closer {
    void operator()(void* z) const { if (z) zipClose(z, nullptr); }
};
using ZipHandle = std::unique_ptr<void, Closer>;

void dosTime(const fs::path& source, zip_fileinfo& info)
{
    struct stat st {};
    std::time_t t = 0;
    if (!source.empty() && ::stat(source.c_str(), &st) == 0) t = st.st_mtime;
    else t = std::time(nullptr);
    std::tm tm {};
    localtime_r(&t, &tm);
    info.tmz_date.tm_sec = static_cast<uInt>(tm.tm_sec);
    info.tmz_date.tm_min = static_cast<uInt>(tm.tm_min);
    info.tmz_date.tm_hour = static_cast<uInt>(tm.tm_hour);
    info.tmz_date.tm_mday = static_cast<uInt>(tm.tm_mday);
    info.tmz_date.tm_mon = static_cast<uInt>(tm.tm_mon);
    // minizip takes the full year but counts months from 0, so only the year is shifted: 126
    // becomes 2026.
    info.tmz_date.tm_year = static_cast<uInt>(tm.tm_year + 1900);
}

unsigned modeOf(const ZipItem& item)
{
    if (item.mode != 0) return item.mode;
    bool folder = !item.name.empty() && item.name.back() == '/';
    if (!item.source.empty()) {
        struct stat st {};
        if (::stat(item.source.c_str(), &st) != 0)
            throw ZipError("cannot read " + item.source.string() + ": " + std::strerror(errno));
        // Drops the set-id and sticky bits: 0104755 becomes 0100755.
        return static_cast<unsigned>(st.st_mode) & (S_IFMT | 0777);
    }
    return folder ? (S_IFDIR | 0755) : (S_IFREG | 0644);
}

void writeItem(zipFile z, const ZipItem& item)
{
    zip_fileinfo info {};
    dosTime(item.source, info);
    unsigned mode = modeOf(item);
    // 0100644 is 0x81A4 and gives 0x81A40000; a folder with 040755 ends up as 0x41ED0010 once the
    // DOS bit is added.
    info.external_fa = static_cast<uLong>(mode) << 16;
    if ((mode & S_IFMT) == S_IFDIR) info.external_fa |= 0x10;   // the DOS folder attribute
    // A mode set by the caller must include the type bits, since S_IFREG decides here whether
    // source is read.
    const bool fromFile = !item.source.empty() && (mode & S_IFMT) == S_IFREG;
    std::error_code ec;
    std::uintmax_t size = fromFile ? fs::file_size(item.source, ec) : item.data.size();
    // The choice has to be made before the entry is opened. Sizes that do not fit the 32-bit
    // fields need zip64, and an unknown size is treated as such.
    const int zip64 = ec || size >= 0xFFFFFFFFu ? 1 : 0;
    if (zipOpenNewFileInZip4_64(z, item.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY,
                                nullptr, 0, kMadeByUnix, 0, zip64) != ZIP_OK)
        throw ZipError("cannot add the zip entry " + item.name);
    auto put = [&](const char* p, std::size_t n) {
        if (n > 0 && zipWriteInFileInZip(z, p, static_cast<unsigned>(n)) != ZIP_OK)
            throw ZipError("cannot write the zip entry " + item.name);
    };
    if (fromFile) {
        std::ifstream in(item.source, std::ios::binary);
        if (!in) throw ZipError("cannot read " + item.source.string());
        std::vector<char> buf(1 << 16);
        while (in) {
            in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
            put(buf.data(), static_cast<std::size_t>(in.gcount()));
        }
        if (in.bad()) throw ZipError("cannot read " + item.source.string());
    } else {
        // Pieces of at most 1 MiB keep each length within the unsigned parameter; 2.5 MiB goes out
        // as 1, 1 and 0.5.
        for (std::size_t at = 0; at < item.data.size(); at += 1u << 20)
            put(item.data.data() + at, std::min<std::size_t>(1u << 20, item.data.size() - at));
    }
    if (zipCloseFileInZip(z) != ZIP_OK) throw ZipError("cannot write the zip entry " + item.name);
}

} // namespace

void writeZip(const fs::path& archive, const std::vector<ZipItem>& items)
{
    std::string tempName = ".";
    tempName += archive.filename().string();
    tempName += ".part";
    tempName += randomToken(8);
    // Kept in the target's folder so that the rename stays on one file system and can replace the
    // target in one step.
    fs::path temp = archive.parent_path() / tempName;
    try {
        ZipHandle z(zipOpen64(temp.c_str(), APPEND_STATUS_CREATE));
        if (!z) throw ZipError("cannot create " + temp.string() + ": " + std::strerror(errno));
        for (const ZipItem& item : items) writeItem(z.get(), item);
        // The central directory is written here, so the result must be checked. release keeps
        // Closer from closing the handle a second time.
        if (zipClose(z.release(), nullptr) != ZIP_OK) throw ZipError("cannot write " + archive.string());
        if (::rename(temp.c_str(), archive.c_str()) != 0)
            throw ZipError("cannot replace " + archive.string() + ": " + std::strerror(errno));
    } catch (...) {
        std::error_code ec;
        // Unwinding has already closed the handle. The error_code overload keeps a failed removal
        // from replacing the original exception.
        fs::remove(temp, ec);
        throw;
    }
}

std::vector<ZipItem> zipItemsOfFolder(const fs::path& folder, const std::string& prefix)
{
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) throw ZipError("the folder " + folder.string() + " does not exist");
    std::vector<fs::path> found;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        fs::file_status st = it->symlink_status();
        if (!fs::is_regular_file(st) && !fs::is_directory(st))
            throw ZipError("cannot pack " + it->path().string() + ": not a plain file or folder");
        found.push_back(it->path());
    }
    if (ec) throw ZipError("cannot read the folder " + folder.string() + ": " + ec.message());
    // A path sorts before the longer paths that begin with it, so each folder precedes its
    // contents.
    std::sort(found.begin(), found.end());

    std::vector<ZipItem> items;
    if (!prefix.empty()) items.push_back({prefix, {}, folder, 0});
    for (const fs::path& p : found) {
        // The prefix is joined as it stands and needs its own trailing slash: App/ and bin/run
        // give App/bin/run.
        std::string name = prefix + p.lexically_relative(folder).generic_string();
        if (fs::is_directory(fs::symlink_status(p))) name += '/';
        items.push_back({name, {}, p, 0});
    }
    return items;
}

} // namespace qv

/*
 * Lets minizip read an archive straight from the caller's byte view through a set of file
 * callbacks. The constructor walks the central directory once and keeps a lookup key and a
 * directory position for each entry; contains and read search those keys, and read jumps to the
 * stored position before inflating. The minizip handle, its file position and the running byte
 * total are state that read changes, so one reader must not serve several threads at once.
 */
#include "zip_read.h"
#include "atomic_file.h"

#include "encoding.h"
#include "text.h"

#include <minizip/unzip.h>

#include <algorithm>
#include <cstring>

namespace qv {

namespace {

constexpr unsigned long kUtf8NameFlag = 1u << 11;
constexpr unsigned long kEncryptedFlag = 1u;

// The archive's bytes seen as a read-only file by minizip.
struct MemoryFile {
    std::string_view bytes;
    std::uint64_t position = 0;
};

// The opaque pointer doubles as the stream handle, so nothing is allocated here and memClose has
// nothing to free.
voidpf ZCALLBACK memOpen(voidpf opaque, const void*, int mode)
{
    if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ) return nullptr;
    static_cast<MemoryFile*>(opaque)->position = 0;
    return opaque;
}

uLong ZCALLBACK memRead(voidpf, voidpf stream, void* buf, uLong size)
{
    auto* f = static_cast<MemoryFile*>(stream);
    if (f->position >= f->bytes.size()) return 0;
    std::uint64_t n = std::min<std::uint64_t>(size, f->bytes.size() - f->position);
    std::memcpy(buf, f->bytes.data() + f->position, static_cast<std::size_t>(n));
    f->position += n;
    return static_cast<uLong>(n);
}

uLong ZCALLBACK memWrite(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK memTell(voidpf, voidpf stream) { return static_cast<MemoryFile*>(stream)->position; }

long ZCALLBACK memSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto* f = static_cast<MemoryFile*>(stream);
    std::uint64_t base = 0;
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET: base = 0; break;
    case ZLIB_FILEFUNC_SEEK_CUR: base = f->position; break;
    case ZLIB_FILEFUNC_SEEK_END: base = f->bytes.size(); break;
    default: return -1;
    }
    // Compared by subtraction so that base + offset cannot wrap. With 100 bytes and base 60,
    // offset 40 lands at the end, while 50 fails because 60 > 50. From the end, only offset 0
    // passes.
    if (offset > f->bytes.size() || base > f->bytes.size() - offset) return -1;
    f->position = base + offset;
    return 0;
}

int ZCALLBACK memClose(voidpf, voidpf) { return 0; }
int ZCALLBACK memError(voidpf, voidpf) { return 0; }

// Lower-cased with forward slashes and no leading slash: the form names are compared in.
std::string nameKey(std::string_view name)
{
    std::string k = toLowerAscii(name);
    std::replace(k.begin(), k.end(), '\\', '/');
    std::size_t b = k.find_first_not_of('/');
    // \XL\Book.xml becomes xl/book.xml; a name made of slashes alone gives an empty key.
    return b == std::string::npos ? std::string() : k.substr(b);
}

} // namespace

struct ZipMemoryReader::Impl {
    MemoryFile file;
    unzFile zip = nullptr;
    // Position of each entry in the central directory, by name key, in archive order.
    std::vector<std::pair<std::string, unz64_file_pos>> entries;
    ~Impl()
    {
        // Runs before the members are destroyed, so the MemoryFile still exists while minizip
        // closes it.
        if (zip) unzClose(zip);
    }
};

ZipMemoryReader::ZipMemoryReader(std::string_view bytes, const ZipReadLimits& limits)
    : impl_(std::make_unique<Impl>()), limits_(limits)
{
    impl_->file.bytes = bytes;
    zlib_filefunc64_def io{};
    io.zopen64_file = memOpen;
    io.zread_file = memRead;
    io.zwrite_file = memWrite;
    io.ztell64_file = memTell;
    io.zseek64_file = memSeek;
    io.zclose_file = memClose;
    io.zerror_file = memError;
    // minizip keeps this address, which stays valid because Impl lives on the heap and is not
    // moved.
    io.opaque = &impl_->file;
    impl_->zip = unzOpen2_64("memory", &io);
    if (!impl_->zip) throw ZipError("não é um arquivo zip");
    int r = unzGoToFirstFile(impl_->zip);
    for (; r == UNZ_OK; r = unzGoToNextFile(impl_->zip)) {
        unz_file_info64 info{};
        char raw[1024];
        if (unzGetCurrentFileInfo64(impl_->zip, &info, raw, sizeof raw, nullptr, 0, nullptr, 0) != UNZ_OK)
            throw ZipError("o diretório do arquivo zip está danificado");
        std::string name(raw, std::min<std::size_t>(info.size_filename, sizeof raw - 1));
        // A lone byte E9 is not valid UTF-8, so an unflagged name holding it is converted and
        // reads é.
        if (!(info.flag & kUtf8NameFlag) && !isValidUtf8(name)) name = cp1252ToUtf8(name);
        unz64_file_pos pos{};
        if (unzGetFilePos64(impl_->zip, &pos) != UNZ_OK) throw ZipError("o diretório do arquivo zip está danificado");
        impl_->entries.emplace_back(nameKey(name), pos);
        names_.push_back(std::move(name));
    }
    if (r != UNZ_END_OF_LIST_OF_FILE && r != UNZ_OK) throw ZipError("o diretório do arquivo zip está danificado");
}

ZipMemoryReader::~ZipMemoryReader() = default;

bool ZipMemoryReader::contains(std::string_view name) const
{
    const std::string key = nameKey(name);
    return std::any_of(impl_->entries.begin(), impl_->entries.end(), [&](const auto& e) { return e.first == key; });
}

std::optional<std::string> ZipMemoryReader::read(std::string_view name)
{
    const std::string key = nameKey(name);
    // With duplicate keys the first entry in archive order wins.
    auto it = std::find_if(impl_->entries.begin(), impl_->entries.end(), [&](const auto& e) { return e.first == key; });
    if (it == impl_->entries.end()) return std::nullopt;
    const std::string shown(name);
    unzFile z = impl_->zip;
    if (unzGoToFilePos64(z, &it->second) != UNZ_OK) throw ZipError("a parte " + shown + " não foi encontrada no arquivo zip");
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(z, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        throw ZipError("o diretório do arquivo zip está danificado na parte " + shown);
    if (info.flag & kEncryptedFlag) throw ZipError("a parte " + shown + " está cifrada");
    // The min keeps the subtraction from wrapping below zero. With a total limit of 256 MiB, 250
    // already read and 64 allowed per entry, 6 remain and allowed becomes 6.
    const std::uint64_t left = limits_.maxTotalBytes - std::min(totalRead_, limits_.maxTotalBytes);
    const std::uint64_t allowed = std::min(limits_.maxEntryBytes, left);
    auto tooLarge = [&] {
        return ZipError("a parte " + shown + " descompactada passa dos " + sizeText(allowed) + " permitidos");
    };
    // Testing the declared size first also bounds the reserve below.
    if (info.uncompressed_size > allowed) throw tooLarge();
    if (unzOpenCurrentFile(z) != UNZ_OK) throw ZipError("a parte " + shown + " não pode ser lida");
    std::string out;
    out.reserve(static_cast<std::size_t>(info.uncompressed_size));
    char buf[65536];
    for (;;) {
        int n = unzReadCurrentFile(z, buf, sizeof buf);
        if (n < 0) {
            unzCloseCurrentFile(z);
            throw ZipError("a parte " + shown + " está danificada");
        }
        if (n == 0) break;
        // The declared size may be too small, so the real output is checked before each append;
        // the bytes inflated so far still count towards the total.
        if (out.size() + static_cast<std::size_t>(n) > allowed) {
            unzCloseCurrentFile(z);
            totalRead_ += out.size();
            throw tooLarge();
        }
        out.append(buf, static_cast<std::size_t>(n));
    }
    totalRead_ += out.size();
    // minizip reports a checksum mismatch on closing, once all the data was read, so the result
    // must be tested before the bytes are returned.
    if (unzCloseCurrentFile(z) == UNZ_CRCERROR) throw ZipError("a parte " + shown + " falhou na soma de verificação");
    return out;
}

} // namespace qv

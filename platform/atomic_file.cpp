#include "atomic_file.h"

#include "random.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void fail(const std::string& what, const fs::path& p, int err)
{
    throw std::system_error(err, std::generic_category(), what + " " + p.string());
}

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() { if (fd_ >= 0) ::close(fd_); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    int release() { int f = fd_; fd_ = -1; return f; }
private:
    int fd_;
};

} // namespace

void writeFileAtomically(const fs::path& target, std::string_view bytes, unsigned newFileMode)
{
    fs::path folder = target.parent_path();
    if (folder.empty()) folder = ".";

    fs::path temp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        std::string name = ".";
        name += target.filename().string();
        name += ".tmp";
        name += randomToken(8);
        temp = folder / name;
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(newFileMode & 07777));
        if (fd < 0 && errno != EEXIST) fail("cannot create the temporary file", temp, errno);
    }
    if (fd < 0) fail("cannot create the temporary file", temp, EEXIST);
    Fd file(fd);
    bool done = false;
    struct Cleanup {
        const fs::path& p;
        bool& done;
        ~Cleanup() { if (!done) ::unlink(p.c_str()); }
    } cleanup{temp, done};

    struct stat st {};
    if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        ::fchmod(file.get(), st.st_mode & 07777);

    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(file.get(), data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail("cannot write", temp, errno);
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    if (::fsync(file.get()) != 0) fail("cannot flush", temp, errno);
    if (::close(file.release()) != 0) fail("cannot close", temp, errno);
    if (::rename(temp.c_str(), target.c_str()) != 0) fail("cannot replace", target, errno);
    done = true;

    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);   // best effort: some file systems refuse fsync on folders
        ::close(dir);
    }
}

std::string sizeText(std::uintmax_t bytes, bool up)
{
    constexpr std::uintmax_t mega = std::uintmax_t(1) << 20;
    if (bytes < mega) return std::to_string(bytes) + " bytes";
    const std::uintmax_t tenths = up ? (bytes * 10 + mega - 1) / mega : bytes * 10 / mega;
    std::string text = std::to_string(tenths / 10);
    if (tenths % 10 != 0) {
        text += ',';
        text += static_cast<char>('0' + tenths % 10);
    }
    return text + " MB";
}

namespace {

std::string readOpen(const fs::path& file, int fd, std::uintmax_t maxBytes)
{
    Fd f(fd);
    struct stat st {};
    if (::fstat(f.get(), &st) != 0) fail("cannot read", file, errno);
    const auto size = static_cast<std::uintmax_t>(st.st_size);
    if (size > maxBytes) throw FileTooLargeError(file, size, maxBytes);
    std::string out;
    if (S_ISREG(st.st_mode)) out.reserve(static_cast<std::size_t>(size));
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(f.get(), buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail("cannot read", file, errno);
        }
        if (n == 0) break;
        if (static_cast<std::uintmax_t>(n) > maxBytes - out.size())
            throw FileTooLargeError(file, out.size() + static_cast<std::uintmax_t>(n), maxBytes);
        out.append(buf, static_cast<std::size_t>(n));
    }
    return out;
}

int openForReading(const fs::path& file)
{
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) fail("cannot open", file, errno);
    return fd;
}

} // namespace

FileTooLargeError::FileTooLargeError(const fs::path& file, std::uintmax_t size, std::uintmax_t limit)
    : std::runtime_error("O arquivo " + file.string() + " tem " + sizeText(size, true) + " e passa do limite de " +
                         sizeText(limit, false) + " para este tipo de arquivo: confira se escolheu o arquivo certo."),
      size_(size), limit_(limit)
{
}

std::string readWholeFile(const fs::path& file)
{
    return readOpen(file, openForReading(file), UINTMAX_MAX);
}

std::string readWholeFile(const fs::path& file, std::uintmax_t maxBytes)
{
    return readOpen(file, openForReading(file), maxBytes);
}

FileSpan readFileSpan(const fs::path& file, std::uintmax_t offset, std::size_t length)
{
    Fd f(openForReading(file));
    struct stat st {};
    if (::fstat(f.get(), &st) != 0) fail("cannot read", file, errno);
    FileSpan span;
    span.size = static_cast<std::uintmax_t>(st.st_size);
    if (offset >= span.size) return span;
    const auto wanted = static_cast<std::size_t>(std::min<std::uintmax_t>(length, span.size - offset));
    span.bytes.resize(wanted);
    std::size_t got = 0;
    while (got < wanted) {
        ssize_t n = ::pread(f.get(), span.bytes.data() + got, wanted - got, static_cast<off_t>(offset + got));
        if (n < 0) {
            if (errno == EINTR) continue;
            fail("cannot read", file, errno);
        }
        if (n == 0) break;   // shortened since its size was taken
        got += static_cast<std::size_t>(n);
    }
    span.bytes.resize(got);
    return span;
}

namespace {

std::string reasonOf(NotARegularFileError::Kind kind)
{
    switch (kind) {
    case NotARegularFileError::Kind::Missing: return "ele não existe";
    case NotARegularFileError::Kind::NoAccess: return "não há permissão para chegar até ele";
    case NotARegularFileError::Kind::Folder: return "é uma pasta, não um arquivo";
    case NotARegularFileError::Kind::Device: break;
    }
    return "não é um arquivo comum (é um dispositivo ou outra entrada do sistema)";
}

} // namespace

NotARegularFileError::NotARegularFileError(const fs::path& file, Kind kind)
    : std::runtime_error("O arquivo " + file.string() + " não pode ser lido: " + reasonOf(kind)), kind_(kind),
      reason_(reasonOf(kind))
{
}

std::string readRegularFile(const fs::path& file, std::uintmax_t maxBytes)
{
    using Kind = NotARegularFileError::Kind;
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    if (ec && ec != std::errc::no_such_file_or_directory) throw NotARegularFileError(file, Kind::NoAccess);
    if (!fs::exists(status)) throw NotARegularFileError(file, Kind::Missing);
    if (fs::is_directory(status)) throw NotARegularFileError(file, Kind::Folder);
    if (!fs::is_regular_file(status)) throw NotARegularFileError(file, Kind::Device);
    // Opened without waiting (a pipe put in its place since would block the open), then checked
    // again on what was opened.
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) fail("cannot open", file, errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw NotARegularFileError(file, Kind::Device);
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return readOpen(file, fd, maxBytes);
}

} // namespace qv

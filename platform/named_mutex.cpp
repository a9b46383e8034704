/*
 * Maps a mutex name to a lock file and holds an exclusive flock() on it. lock() opens the file,
 * polls until the deadline and stores the descriptor in fd_ only once the lock is taken, so fd_ >=
 * 0 means held, which unlock() and the destructor rely on. unlock() leaves the file on disk:
 * deleting it could let two holders lock different files under one path.
 */
#include "named_mutex.h"

#include "paths.h"

#include <cerrno>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace qv {

namespace {

std::string fileNameOf(const std::string& name)
{
    std::string out;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '-' || c == '_' || c == '.';
        out += ok ? c : '_';
    }
    // An empty name gives "_.lock", and ".a" gives "_.a.lock".
    if (out.empty() || out[0] == '.') out = std::string(1, '_') += out;
    out += ".lock";
    return out;
}

} // namespace

NamedMutex::NamedMutex(std::string name) : name_(std::move(name)) {}

NamedMutex::NamedMutex(std::string name, std::filesystem::path folder)
    : name_(std::move(name)), folder_(std::move(folder))
{
}

NamedMutex::~NamedMutex() { unlock(); }

std::filesystem::path NamedMutex::lockFile() const
{
    return (folder_.empty() ? paths::runtimeDir() : folder_) / fileNameOf(name_);
}

bool NamedMutex::lock(std::chrono::milliseconds timeout)
{
    if (fd_ >= 0) return true;
    std::filesystem::path file = lockFile();
    std::error_code ec;
    // A failure here is not reported; open() below then fails and throws.
    std::filesystem::create_directories(file.parent_path(), ec);
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        throw std::system_error(errno, std::generic_category(), "cannot open the lock file " + file.string());

    const auto deadline = std::chrono::steady_clock::now() + timeout;
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            fd_ = fd;
            return true;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            // close() may change errno, so it is saved first.
            int err = errno;
            ::close(fd);
            throw std::system_error(err, std::generic_category(), "cannot lock " + file.string());
        }
        auto now = std::chrono::steady_clock::now();
        if (now >= deadline) break;
        // Pauses run 1, 2, 4, 8, 16, then 20 ms, cut at the deadline. A zero timeout still makes
        // one attempt.
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
        pause = std::min(pause * 2, std::chrono::milliseconds(20));
    }
    ::close(fd);
    return false;
}

void NamedMutex::unlock()
{
    if (fd_ < 0) return;
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
}

} // namespace qv

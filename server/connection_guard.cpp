#include "connection_guard.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <set>

namespace qv::server {

namespace {

std::string key(const std::string& address, int port) { return address + "|" + std::to_string(port); }

// The local port of a socket and its peer as "address|port"; false for any other descriptor.
bool endpoints(int fd, int& localPort, std::string& peer)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISSOCK(st.st_mode)) return false;
    sockaddr_storage local {}, remote {};
    socklen_t n = sizeof local;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &n) != 0) return false;
    n = sizeof remote;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&remote), &n) != 0) return false;
    char text[INET6_ADDRSTRLEN] = {};
    if (local.ss_family == AF_INET && remote.ss_family == AF_INET) {
        localPort = ntohs(reinterpret_cast<sockaddr_in*>(&local)->sin_port);
        const auto* r = reinterpret_cast<sockaddr_in*>(&remote);
        ::inet_ntop(AF_INET, &r->sin_addr, text, sizeof text);
        peer = key(text, ntohs(r->sin_port));
        return true;
    }
    if (local.ss_family == AF_INET6 && remote.ss_family == AF_INET6) {
        localPort = ntohs(reinterpret_cast<sockaddr_in6*>(&local)->sin6_port);
        const auto* r = reinterpret_cast<sockaddr_in6*>(&remote);
        ::inet_ntop(AF_INET6, &r->sin6_addr, text, sizeof text);
        peer = key(text, ntohs(r->sin6_port));
        return true;
    }
    return false;
}

// Calls `visit` with each descriptor the process holds until it returns true.
template <class Visit>
void eachDescriptor(Visit visit)
{
    DIR* dir = ::opendir("/proc/self/fd");
    if (!dir) return;
    while (dirent* e = ::readdir(dir)) {
        char* end = nullptr;
        const long fd = std::strtol(e->d_name, &end, 10);
        if (!end || *end != '\0' || end == e->d_name || fd == ::dirfd(dir)) continue;
        if (visit(static_cast<int>(fd))) break;
    }
    ::closedir(dir);
}

} // namespace

ConnectionGuard::ConnectionGuard(int port, std::chrono::milliseconds deadline, std::chrono::milliseconds period,
                                 std::uint64_t bodyBytesPerSecond, Clock clock)
    : port_(port), deadline_(deadline), period_(period), bodyRate_(std::max<std::uint64_t>(1, bodyBytesPerSecond)),
      clock_(std::move(clock))
{
    thread_ = std::thread([this] { watch(); });
}

ConnectionGuard::~ConnectionGuard()
{
    {
        std::lock_guard g(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void ConnectionGuard::set(const std::string& address, int port, State state)
{
    std::lock_guard g(mutex_);
    progress_[key(address, port)] = Progress{state, now(), {}};
}

void ConnectionGuard::headersRead(const std::string& address, int port, std::uint64_t bodyBytes)
{
    const std::chrono::milliseconds allowance{bodyBytes / bodyRate_ * 1000 + bodyBytes % bodyRate_ * 1000 / bodyRate_};
    std::lock_guard g(mutex_);
    progress_.insert_or_assign(key(address, port), Progress{State::Reading, now(), allowance});
}
void ConnectionGuard::routeStarted(const std::string& address, int port) { set(address, port, State::Running); }
void ConnectionGuard::routeEnded(const std::string& address, int port) { set(address, port, State::Reading); }

std::uint64_t ConnectionGuard::cutConnections() const
{
    std::lock_guard g(mutex_);
    return cut_;
}

void ConnectionGuard::watch()
{
    // The first look comes one period after the start: at the start there is nothing to cut, and
    // a look then would run beside the first requests and beside a test's own scanNow, whose
    // connections a look that listed the descriptors before they came would forget or date
    // from its older clock reading.
    std::unique_lock lock(mutex_);
    while (!wake_.wait_for(lock, period_, [this] { return stopping_; })) {
        lock.unlock();
        scan();
        lock.lock();
    }
}

void ConnectionGuard::scan()
{
    const auto now = this->now();
    std::set<int> present;
    eachDescriptor([&](int fd) {
        int localPort = 0;
        std::string peer;
        if (!endpoints(fd, localPort, peer) || localPort != port_) return false;
        present.insert(fd);
        std::lock_guard g(mutex_);
        auto s = seen_.find(fd);
        if (s == seen_.end() || s->second.peer != peer) {
            // A connection not met before (or a descriptor reused by another one, whose record
            // goes); what the server already said of this caller stays.
            if (s != seen_.end()) progress_.erase(s->second.peer);
            seen_[fd] = Seen{peer, now};
            return false;
        }
        auto p = progress_.find(peer);
        if (p != progress_.end() && p->second.state == State::Running) return false;
        // Bytes of an answer not yet taken by the caller: the answer is still going out (a large
        // page to a busy caller); that is not a slow request. What the caller sends restarts
        // nothing: a request is whole within its time, or cut.
        int unsent = 0;
        if (::ioctl(fd, TIOCOUTQ, &unsent) == 0 && unsent > 0) {
            s->second.since = now;
            if (p != progress_.end()) p->second.since = now;
            return false;
        }
        const auto since = p == progress_.end() ? s->second.since : std::max(s->second.since, p->second.since);
        const auto allowance = p == progress_.end() ? std::chrono::milliseconds(0) : p->second.allowance;
        if (now - since < deadline_ + allowance) return false;
        // Still the same connection? Then it has held a worker too long without a whole request.
        int again = 0;
        std::string peerAgain;
        if (endpoints(fd, again, peerAgain) && peerAgain == peer) {
            ::shutdown(fd, SHUT_RDWR);
            ++cut_;
            seen_.erase(fd);
            progress_.erase(peer);
        }
        return false;
    });
    std::lock_guard g(mutex_);
    for (auto it = seen_.begin(); it != seen_.end();) {
        if (!present.count(it->first)) {
            progress_.erase(it->second.peer);
            it = seen_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace qv::server

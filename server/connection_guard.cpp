#include "connection_guard.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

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

} // namespace

ConnectionGuard::ConnectionGuard(int port, std::chrono::milliseconds deadline, std::chrono::milliseconds period)
    : port_(port), deadline_(deadline), period_(period)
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
    progress_[key(address, port)] = Progress{state, std::chrono::steady_clock::now()};
}

void ConnectionGuard::headersRead(const std::string& address, int port) { set(address, port, State::Reading); }
void ConnectionGuard::routeStarted(const std::string& address, int port) { set(address, port, State::Running); }
void ConnectionGuard::routeEnded(const std::string& address, int port) { set(address, port, State::Reading); }

std::uint64_t ConnectionGuard::cutConnections() const
{
    std::lock_guard g(mutex_);
    return cut_;
}

void ConnectionGuard::watch()
{
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        lock.unlock();
        scan();
        lock.lock();
        wake_.wait_for(lock, period_, [this] { return stopping_; });
    }
}

void ConnectionGuard::scan()
{
    const auto now = std::chrono::steady_clock::now();
    std::set<int> present;
    DIR* dir = ::opendir("/proc/self/fd");
    if (!dir) return;
    while (dirent* e = ::readdir(dir)) {
        char* end = nullptr;
        const long fd = std::strtol(e->d_name, &end, 10);
        if (!end || *end != '\0' || end == e->d_name || fd == ::dirfd(dir)) continue;
        int localPort = 0;
        std::string peer;
        if (!endpoints(static_cast<int>(fd), localPort, peer) || localPort != port_) continue;
        present.insert(static_cast<int>(fd));
        std::lock_guard g(mutex_);
        auto s = seen_.find(static_cast<int>(fd));
        if (s == seen_.end() || s->second.peer != peer) {
            // A connection not met before (or a descriptor reused by another one, whose record
            // goes); what the server already said of this caller stays.
            if (s != seen_.end()) progress_.erase(s->second.peer);
            seen_[static_cast<int>(fd)] = Seen{peer, now};
            continue;
        }
        auto p = progress_.find(peer);
        if (p != progress_.end() && p->second.state == State::Running) continue;
        // Bytes waiting unread: the connection waits for a worker (a worker reading it drains
        // them at once). Its time counts from when a worker takes it.
        // Bytes of an answer not yet taken by the caller: the answer is still going out (a large
        // page to a busy caller); that is not a slow request either.
        int pending = 0, unsent = 0;
        if ((::ioctl(static_cast<int>(fd), FIONREAD, &pending) == 0 && pending > 0) ||
            (::ioctl(static_cast<int>(fd), TIOCOUTQ, &unsent) == 0 && unsent > 0)) {
            s->second.since = now;
            if (p != progress_.end()) p->second.since = now;
            continue;
        }
        const auto since = p == progress_.end() ? s->second.since : std::max(s->second.since, p->second.since);
        if (now - since < deadline_) continue;
        // Still the same connection? Then it has held a worker too long without a whole request.
        int again = 0;
        std::string peerAgain;
        if (endpoints(static_cast<int>(fd), again, peerAgain) && peerAgain == peer) {
            ::shutdown(static_cast<int>(fd), SHUT_RDWR);
            ++cut_;
            seen_.erase(static_cast<int>(fd));
            progress_.erase(peer);
        }
    }
    ::closedir(dir);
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

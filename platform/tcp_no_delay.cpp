#include "tcp_no_delay.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <vector>
#include <cstdlib>

#include <dirent.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv {

namespace {

// An address as 16 bytes (an IPv4 one as IPv6 writes it mapped), and its port.
struct Endpoint {
    std::array<unsigned char, 16> address{};
    int port = 0;
};

std::optional<Endpoint> endpointOf(const sockaddr_storage& a)
{
    Endpoint e;
    if (a.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(a);
        e.address[10] = e.address[11] = 0xff;
        std::memcpy(e.address.data() + 12, &v4.sin_addr, 4);
        e.port = ntohs(v4.sin_port);
        return e;
    }
    if (a.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(a);
        std::memcpy(e.address.data(), &v6.sin6_addr, 16);
        e.port = ntohs(v6.sin6_port);
        return e;
    }
    return std::nullopt;
}

// The peer of a connected TCP socket of IPv4 or IPv6; nothing for anything else.
std::optional<Endpoint> tcpPeer(int fd)
{
    int type = 0;
    socklen_t n = sizeof type;
    if (::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &n) != 0 || type != SOCK_STREAM)
        return std::nullopt;
    sockaddr_storage peer{};
    n = sizeof peer;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &n) != 0)
        return std::nullopt;   // listening, or not connected yet
    return endpointOf(peer);
}

// The addresses of a host: an address as it is written, a name as the resolver gives it (kept:
// a request is not made to wait for the resolver again).
std::vector<std::array<unsigned char, 16>> addressesOf(const std::string& host)
{
    static std::mutex mutex;
    static std::map<std::string, std::vector<std::array<unsigned char, 16>>> known;
    {
        std::lock_guard g(mutex);
        if (auto it = known.find(host); it != known.end()) return it->second;
    }
    std::vector<std::array<unsigned char, 16>> found;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // "[::1]" as a URL writes it.
    const std::string name = host.size() > 2 && host.front() == '[' && host.back() == ']' ? host.substr(1, host.size() - 2) : host;
    addrinfo* list = nullptr;
    if (::getaddrinfo(name.c_str(), nullptr, &hints, &list) != 0)
        return found;   // not resolved now: not kept, tried again with the next request
    for (const addrinfo* a = list; a; a = a->ai_next) {
        sockaddr_storage s{};
        std::memcpy(&s, a->ai_addr, std::min<std::size_t>(a->ai_addrlen, sizeof s));
        if (auto e = endpointOf(s); e && std::find(found.begin(), found.end(), e->address) == found.end())
            found.push_back(e->address);
    }
    ::freeaddrinfo(list);
    std::lock_guard g(mutex);
    known[host] = found;
    return found;
}

} // namespace

int sendWithoutDelayTo(const std::string& host, int port)
{
    if (port <= 0 || host.empty())
        return 0;
    const std::vector<std::array<unsigned char, 16>> addresses = addressesOf(host);
    if (addresses.empty())
        return 0;   // a host the resolver does not know: its requests go with the system's delay
    DIR* dir = ::opendir("/proc/self/fd");
    if (!dir)
        return 0;   // no /proc here: the requests go all the same, with the system's delay
    const int own = ::dirfd(dir);
    int changed = 0;
    while (const dirent* e = ::readdir(dir)) {
        char* end = nullptr;
        const long fd = std::strtol(e->d_name, &end, 10);
        if (end == e->d_name || *end != '\0' || fd == own)
            continue;
        struct stat st{};
        if (::fstat(static_cast<int>(fd), &st) != 0 || !S_ISSOCK(st.st_mode))
            continue;
        const std::optional<Endpoint> peer = tcpPeer(static_cast<int>(fd));
        if (!peer || peer->port != port || std::find(addresses.begin(), addresses.end(), peer->address) == addresses.end())
            continue;
        int on = 0;
        socklen_t n = sizeof on;
        if (::getsockopt(static_cast<int>(fd), IPPROTO_TCP, TCP_NODELAY, &on, &n) != 0 || on)
            continue;
        on = 1;
        if (::setsockopt(static_cast<int>(fd), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) == 0)
            ++changed;
    }
    ::closedir(dir);
    return changed;
}

} // namespace qv

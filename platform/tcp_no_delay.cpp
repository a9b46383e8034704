#include "tcp_no_delay.h"

#include <cerrno>
#include <cstdlib>

#include <dirent.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv {

namespace {

// The peer port of a connected TCP socket of IPv4 or IPv6; 0 for anything else.
int tcpPeerPort(int fd)
{
    int type = 0;
    socklen_t n = sizeof type;
    if (::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &n) != 0 || type != SOCK_STREAM)
        return 0;
    sockaddr_storage peer{};
    n = sizeof peer;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &n) != 0)
        return 0;   // listening, or not connected yet
    if (peer.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in&>(peer).sin_port);
    if (peer.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6&>(peer).sin6_port);
    return 0;
}

} // namespace

int sendWithoutDelayToPort(int port)
{
    if (port <= 0)
        return 0;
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
        if (tcpPeerPort(static_cast<int>(fd)) != port)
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

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include "tcp_no_delay.h"

namespace {

struct Socket {
    int fd = -1;
    explicit Socket(int f) : fd(f) {}
    ~Socket()
    {
        if (fd >= 0) ::close(fd);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
};

// A listening socket on loopback and its port.
int listenOnLoopback(Socket& s)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::bind(s.fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    EXPECT_EQ(::listen(s.fd, 4), 0);
    socklen_t n = sizeof a;
    EXPECT_EQ(::getsockname(s.fd, reinterpret_cast<sockaddr*>(&a), &n), 0);
    return ntohs(a.sin_port);
}

void connectTo(const Socket& s, int port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    ASSERT_EQ(::connect(s.fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
}

bool noDelay(const Socket& s)
{
    int on = 0;
    socklen_t n = sizeof on;
    EXPECT_EQ(::getsockopt(s.fd, IPPROTO_TCP, TCP_NODELAY, &on, &n), 0);
    return on != 0;
}

} // namespace

TEST(TcpNoDelay, OnlyTheConnectionsToThePortAreChangedAndOnlyOnce)
{
    Socket server(::socket(AF_INET, SOCK_STREAM, 0)), other(::socket(AF_INET, SOCK_STREAM, 0));
    const int port = listenOnLoopback(server);
    const int otherPort = listenOnLoopback(other);
    Socket toServer(::socket(AF_INET, SOCK_STREAM, 0)), secondToServer(::socket(AF_INET, SOCK_STREAM, 0)),
        toOther(::socket(AF_INET, SOCK_STREAM, 0)), unconnected(::socket(AF_INET, SOCK_STREAM, 0));
    connectTo(toServer, port);
    connectTo(secondToServer, port);
    connectTo(toOther, otherPort);
    Socket accepted(::accept(server.fd, nullptr, nullptr));
    ASSERT_GE(accepted.fd, 0);

    EXPECT_EQ(qv::sendWithoutDelayToPort(port), 2);
    EXPECT_TRUE(noDelay(toServer));
    EXPECT_TRUE(noDelay(secondToServer));
    // The other port's connection, the server's own end (its peer is the client's port), the
    // listening and the unconnected sockets keep the system's default.
    EXPECT_FALSE(noDelay(toOther));
    EXPECT_FALSE(noDelay(accepted));
    EXPECT_FALSE(noDelay(server));
    EXPECT_FALSE(noDelay(unconnected));
    // Already without delay: nothing left to change.
    EXPECT_EQ(qv::sendWithoutDelayToPort(port), 0);
    EXPECT_EQ(qv::sendWithoutDelayToPort(0), 0);
}

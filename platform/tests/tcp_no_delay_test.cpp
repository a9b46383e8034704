#include <gtest/gtest.h>

#include <arpa/inet.h>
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

// A listening socket on every loopback address (127.0.0.0/8) and its port.
int listenOnLoopback(Socket& s)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    EXPECT_EQ(::bind(s.fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    EXPECT_EQ(::listen(s.fd, 8), 0);
    socklen_t n = sizeof a;
    EXPECT_EQ(::getsockname(s.fd, reinterpret_cast<sockaddr*>(&a), &n), 0);
    return ntohs(a.sin_port);
}

void connectTo(const Socket& s, int port, const char* host = "127.0.0.1")
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    ASSERT_EQ(::inet_pton(AF_INET, host, &a.sin_addr), 1);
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

// Only the connections to the server's host and port change, once: another host on the same port,
// another port of the same host and the server's own end keep the system's default; the host may
// be named.
TEST(TcpNoDelay, OnlyTheConnectionsToTheHostAndPortAreChangedAndOnlyOnce)
{
    for (const char* host : {"127.0.0.1", "localhost"}) {
        SCOPED_TRACE(host);
        Socket server(::socket(AF_INET, SOCK_STREAM, 0)), other(::socket(AF_INET, SOCK_STREAM, 0));
        const int port = listenOnLoopback(server);
        const int otherPort = listenOnLoopback(other);
        Socket toServer(::socket(AF_INET, SOCK_STREAM, 0)), secondToServer(::socket(AF_INET, SOCK_STREAM, 0)),
            toOther(::socket(AF_INET, SOCK_STREAM, 0)), toOtherHost(::socket(AF_INET, SOCK_STREAM, 0)),
            unconnected(::socket(AF_INET, SOCK_STREAM, 0));
        connectTo(toServer, port);
        connectTo(secondToServer, port);
        connectTo(toOther, otherPort);
        connectTo(toOtherHost, port, "127.0.0.2");
        Socket accepted(::accept(server.fd, nullptr, nullptr));
        ASSERT_GE(accepted.fd, 0);

        EXPECT_EQ(qv::sendWithoutDelayTo(host, port), 2);
        EXPECT_TRUE(noDelay(toServer));
        EXPECT_TRUE(noDelay(secondToServer));
        EXPECT_FALSE(noDelay(toOtherHost));
        // The other port's connection, the server's own end (its peer is the client's port), the
        // listening and the unconnected sockets keep the system's default.
        EXPECT_FALSE(noDelay(toOther));
        EXPECT_FALSE(noDelay(accepted));
        EXPECT_FALSE(noDelay(server));
        EXPECT_FALSE(noDelay(unconnected));
        // Already without delay: nothing left to change.
        EXPECT_EQ(qv::sendWithoutDelayTo(host, port), 0);
        EXPECT_EQ(qv::sendWithoutDelayTo(host, 0), 0);
        EXPECT_EQ(qv::sendWithoutDelayTo("127.0.0.2", port), 1);
    }
}

// Keeps slow callers from holding the server's connections and workers. The intake tells the
// guard of every connection it takes (the guard keeps its own list: it never has to look the
// process's descriptors up, which it could not do once they are all in use) and of each request's
// progress; a watcher thread cuts the connections that take too long:
//  - a connection waiting for its next request (none of it sent yet) after the deadline counted
//    from when it was met or its last answer went out (a connection whose answer is still going
//    out to a busy caller is not waiting);
//  - a request whose head (request line and headers) is not whole within the deadline counted
//    from its first byte, whatever the caller keeps sending (bytes trickled into an endless
//    header restart nothing);
//  - a request whose head is in but whose body falls behind the least rate: past the deadline,
//    counted from its first byte, the bytes received must keep up with that rate for the time
//    beyond the deadline, over the whole length of the body (so a large body sent steadily is
//    taken, and one trickled is cut however large it says it is).
// While the server holds a request (queued for a worker, its checks, its route, its answer) the
// guard never cuts it and that time is not the caller's: a request's clock stops then and goes on
// if the server reads more of its body afterwards.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace qv::server {

class ConnectionGuard {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    using Id = std::uint64_t;

    // `bodyBytesPerSecond`: the least rate at which a request body is expected to come;
    // `clock` empty: the steady clock.
    ConnectionGuard(std::chrono::milliseconds deadline, std::chrono::milliseconds period,
                    std::uint64_t bodyBytesPerSecond = 64 * 1024, Clock clock = {});
    ~ConnectionGuard();
    ConnectionGuard(const ConnectionGuard&) = delete;
    ConnectionGuard& operator=(const ConnectionGuard&) = delete;

    // A connection taken from the listener, on descriptor `fd`: it waits for its first request.
    void opened(Id id, int fd);
    // `bytes` of a request came from the caller; `headWhole`: its head has all come. The first
    // byte after an answer (or of a new connection) starts the request's clock.
    void received(Id id, std::size_t bytes, bool headWhole);
    // The server holds the request (a worker is to take it, or works on it): not cut, and the
    // time it holds it is not counted.
    void held(Id id);
    // The server reads the rest of the request's body from the caller: its clock goes on.
    void bodyFollows(Id id);
    // The answer is out. `pending`: bytes of the next request already taken (they start its
    // clock now).
    void answered(Id id, std::size_t pending = 0, bool headWhole = false);
    // The connection ends: called before its descriptor is closed, so that the guard never shuts
    // a descriptor that another connection has taken since.
    void closed(Id id);

    std::uint64_t cutConnections() const;
    // Connections open now (taken and not yet closed), and those whose request the server holds.
    std::size_t openConnections() const;
    std::size_t heldRequests() const;
    // Request bytes received in all (tests wait on it before driving the clock).
    std::uint64_t bytesReceived() const;
    // Looks at the connections now (besides the watcher's own rounds), for tests that drive the
    // clock.
    void scanNow() { scan(); }

private:
    enum class State { Idle, Head, Body, Held, Cut };
    struct Connection {
        int fd = -1;
        State state = State::Idle;
        State resumeTo = State::Body;                    // where a hold goes back to (bodyFollows)
        std::chrono::steady_clock::time_point since;     // the request's first byte (idle: the last answer)
        std::chrono::steady_clock::time_point heldAt;    // when the server began to hold it
        std::uint64_t bytes = 0;                         // of the request so far
    };
    void watch();
    void scan();
    // Whether the request, read for `elapsed` with `bytes` in, has fallen behind.
    bool late(const Connection& c, std::chrono::steady_clock::duration elapsed) const;
    std::chrono::steady_clock::time_point now() const { return clock_ ? clock_() : std::chrono::steady_clock::now(); }

    const std::chrono::milliseconds deadline_;
    const std::chrono::milliseconds period_;
    const std::uint64_t bodyRate_;
    const Clock clock_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::map<Id, Connection> connections_;
    std::uint64_t cut_ = 0;
    std::uint64_t bytes_ = 0;
    std::thread thread_;
};

} // namespace qv::server

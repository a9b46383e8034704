// Keeps slow callers from holding the server's workers: a connection that has not finished
// sending a request (its headers, or the body that follows them) within the deadline is cut,
// while a request whose route is running is never touched. The server reports each request's
// progress by the caller's address and port; a watcher thread looks at the process's own
// sockets (/proc/self/fd) accepted on the server's port. A request's time runs from when its
// connection was met or its last answer went out, whatever the caller keeps sending meanwhile
// (bytes trickled into an endless header restart nothing); once its headers are in, the body they
// announce adds the time it takes at the least rate accepted, so a large body sent steadily is
// still taken. A request queued for a worker or whose route runs is not waiting for its caller,
// nor is a connection whose answer is still going out.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace qv::server {

class ConnectionGuard {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // `bodyBytesPerSecond`: the least rate at which an announced body is expected to come;
    // `clock` empty: the steady clock.
    ConnectionGuard(int port, std::chrono::milliseconds deadline, std::chrono::milliseconds period,
                    std::uint64_t bodyBytesPerSecond = 64 * 1024, Clock clock = {});
    ~ConnectionGuard();
    ConnectionGuard(const ConnectionGuard&) = delete;
    ConnectionGuard& operator=(const ConnectionGuard&) = delete;

    // The request's headers are in; the `bodyBytes` they announce are being read.
    void headersRead(const std::string& address, int port, std::uint64_t bodyBytes = 0);
    // The route runs: the connection is not cut until the answer is sent.
    void routeStarted(const std::string& address, int port);
    // The answer is out; the connection waits for the next request.
    void routeEnded(const std::string& address, int port);

    std::uint64_t cutConnections() const;
    // Looks at the connections now (besides the watcher's own rounds), for tests that drive the
    // clock.
    void scanNow() { scan(); }

private:
    enum class State { Reading, Running };
    struct Progress {
        State state = State::Reading;
        std::chrono::steady_clock::time_point since;
        std::chrono::milliseconds allowance{0};   // the announced body's time, beyond the deadline
    };
    struct Seen {
        std::string peer;
        std::chrono::steady_clock::time_point since;
    };
    void watch();
    void scan();
    void set(const std::string& address, int port, State state);
    std::chrono::steady_clock::time_point now() const { return clock_ ? clock_() : std::chrono::steady_clock::now(); }

    const int port_;
    const std::chrono::milliseconds deadline_;
    const std::chrono::milliseconds period_;
    const std::uint64_t bodyRate_;
    const Clock clock_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::map<std::string, Progress> progress_;   // by "address|port" of the caller
    std::map<int, Seen> seen_;                    // by file descriptor
    std::uint64_t cut_ = 0;
    std::thread thread_;
};

} // namespace qv::server

// The server's HTTP front: connections wait in one watching thread until a whole request has come
// in (its headers and the body they announce, or a large body's first part), and only then take a
// worker, which serves that one request and hands the connection back. A client that opens a
// connection and sends nothing, or half a request, holds no worker: however many of them there
// are, a normal request is served at once. The connection guard still cuts the ones that take too
// long (it shuts their socket, and the watcher closes it). A request whose head (request line and
// headers) grows past kMaxHeadBytes is answered here, 414 or 431, before any worker holds it: what
// the caller sends after that is read and dropped until it closes or the guard cuts it.
#pragma once

#include <httplib.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace qv::server {

class ConnectionGuard;
class WorkerPool;

// The most a request's head (its request line and headers, up to the blank line) may take.
constexpr std::size_t kMaxHeadBytes = 64 * 1024;
// Why the bytes that start a request are refused before a worker reads them: 414 for a request
// line without end past the limit, 431 for headers past it; 0 while they may still become a
// request.
int oversizedHead(const std::string& bytes);

class IntakeServer : public httplib::Server {
public:
    explicit IntakeServer(std::size_t workers);
    ~IntakeServer() override;

    // The guard told of each request waiting for and leaving a worker (set once it exists).
    void setGuard(ConnectionGuard* guard);
    // Closes the waiting connections and waits for the workers (after stop()).
    void stopIntake();
    // Connections taken from the listener so far.
    std::uint64_t accepted() const { return accepted_.load(); }

    struct Connection {
        int fd = -1;
        std::string buffer;   // read from the socket, not yet taken by a request
        std::string address;
        int port = 0;
        bool draining = false;   // refused on its head: what comes is dropped until the end
    };

private:
    bool process_and_close_socket(socket_t sock) override;
    void admit(std::shared_ptr<Connection> c);
    void dispatch(std::shared_ptr<Connection> c);
    void serve(std::shared_ptr<Connection> c);
    void watch();
    void close(const std::shared_ptr<Connection>& c);
    void refuseHead(const std::shared_ptr<Connection>& c, int status);

    std::unique_ptr<WorkerPool> pool_;
    int epoll_ = -1;
    int wake_ = -1;
    std::mutex mutex_;
    std::map<int, std::shared_ptr<Connection>> waiting_;   // by descriptor
    std::set<int> serving_;
    bool stopping_ = false;
    std::atomic<ConnectionGuard*> guard_{nullptr};
    std::atomic<std::uint64_t> accepted_{0};
    std::thread watcher_;
};

} // namespace qv::server

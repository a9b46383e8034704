// The server's HTTP front: connections wait in one watching thread until a whole request has come
// in (its headers and the body they announce, or a large body's first part), and only then take a
// worker, which serves that one request and hands the connection back. A client that opens a
// connection and sends nothing, or half a request, holds no worker: however many of them there
// are, a normal request is served at once. The connection guard still cuts the ones that take too
// long (it shuts their socket, and the watcher closes it).
#pragma once

#include <httplib.h>

#include <atomic>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace qv::server {

class ConnectionGuard;

class IntakeServer : public httplib::Server {
public:
    explicit IntakeServer(std::size_t workers);
    ~IntakeServer() override;

    // The guard told of each request waiting for and leaving a worker (set once it exists).
    void setGuard(ConnectionGuard* guard);
    // Closes the waiting connections and waits for the workers (after stop()).
    void stopIntake();

    struct Connection {
        int fd = -1;
        std::string buffer;   // read from the socket, not yet taken by a request
        std::string address;
        int port = 0;
    };

private:
    bool process_and_close_socket(socket_t sock) override;
    void admit(std::shared_ptr<Connection> c);
    void dispatch(std::shared_ptr<Connection> c);
    void serve(std::shared_ptr<Connection> c);
    void watch();
    void close(const std::shared_ptr<Connection>& c);

    std::unique_ptr<httplib::ThreadPool> pool_;
    int epoll_ = -1;
    int wake_ = -1;
    std::mutex mutex_;
    std::map<int, std::shared_ptr<Connection>> waiting_;   // by descriptor
    std::set<int> serving_;
    bool stopping_ = false;
    std::atomic<ConnectionGuard*> guard_{nullptr};
    std::thread watcher_;
};

} // namespace qv::server

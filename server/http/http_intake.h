// The server's HTTP front: connections wait in one watching thread until a whole request has come
// in (its headers and the body they announce, or a large body's first part), and only then take a
// worker, which serves that one request and hands the connection back (while most workers are
// free, it first waits a moment on the connection, and serves the caller's next request itself
// when it comes whole in that moment). A client that opens a
// connection and sends nothing, or half a request, holds no worker: however many of them there
// are, a normal request is served at once. The connection guard still cuts the ones that take too
// long (it shuts their socket, and the watcher closes it); the intake tells it of every connection
// and of each request's progress. A request whose head (request line and headers) grows past
// kMaxHeadBytes is answered here, 414 or 431, before any worker holds it: what the caller sends
// after that is read and dropped until it closes or the guard cuts it. Past the most connections
// the intake keeps open at once, a new connection is answered 503 and closed before any worker
// holds it, and so is one from an address that holds its share of them already; and no one caller
// (one user, however its credentials are spelled or whichever of its tokens it sends, and one
// company) has more than its share of the workers reading bodies from it: a large body beyond that
// share is answered 503 on its headers.
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace qv::server {

class ConnectionGuard;

// The workers that serve the requests taken in, the one fallen idle last taking the next. A
// client's requests one after the other then run on one thread, its stack, the allocator's memory
// it freed and the processor's caches still warm; taken from one queue by whichever worker the
// system woke, one caller's requests went round dozens of threads, every one of which kept its own
// allocator arena (the process's memory grew with the number of workers, not with the requests at
// once).
class WorkerPool {
public:
    explicit WorkerPool(std::size_t count);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Runs the task on an idle worker, or on the first to finish (true: it waits in the queue for
    // one); once the pool has stopped and every worker has left, on the caller's thread.
    bool enqueue(std::function<void()> task);
    // Lets the workers finish what they hold and what is queued, then waits for them.
    void shutdown();
    // Workers waiting for a task (for tests that wait for the pool to settle).
    std::size_t idle() const;
    // Tasks waiting for a worker, and the workers there are.
    std::size_t queued() const;
    std::size_t size() const;

private:
    struct Worker {
        std::condition_variable wake;
        std::function<void()> task;
        std::thread thread;
    };
    void run(Worker& w);

    mutable std::mutex mutex_;
    std::vector<std::unique_ptr<Worker>> workers_;
    std::vector<Worker*> idle_;                  // the last to fall idle at the back
    std::deque<std::function<void()>> queued_;   // taken in while every worker was busy
    std::size_t running_ = 0;
    bool stopping_ = false;
};

// The most a request's head (its request line and headers, up to the blank line) may take.
constexpr std::size_t kMaxHeadBytes = 64 * 1024;
// Why the bytes that start a request are refused before a worker reads them: 414 for a request
// line without end past the limit, 431 for headers past it; 0 while they may still become a
// request.
int oversizedHead(const std::string& bytes);

// Whose share of the workers a request's body is read on: its user and its company, as the server
// finds them from the credentials (decoded "user:password" of Basic, or the header's value as
// sent). An empty company: the user's share only.
struct CallerShare {
    std::string user;
    std::string company;
};
using CallerResolver = std::function<CallerShare(const std::string& credentials)>;

struct IntakeLimits {
    // The most connections open at once (0: no limit of the intake's own), and the most of them
    // one address may hold (0: half of that most, at least one).
    std::size_t maxConnections = 0;
    std::size_t connectionsPerAddress = 0;
    // The workers one user's bodies, and one company's, may hold at once (0: a quarter of the
    // workers, and half of them; at least one).
    std::size_t bodyReadersPerCaller = 0;
    std::size_t bodyReadersPerCompany = 0;
    // Who a request's credentials stand for (empty: each set of credentials, however spelled,
    // is a caller of its own).
    CallerResolver resolver;
    // A request whose head is still not whole this long after its first byte gives up its place
    // to a new connection when the places run out, as an idle connection does (0: never), and
    // the clock that measures it (empty: the steady clock).
    std::chrono::milliseconds headYieldAfter{2000};
    std::function<std::chrono::steady_clock::time_point()> clock;
};

class IntakeServer : public httplib::Server {
public:
    IntakeServer(std::size_t workers, ConnectionGuard* guard, IntakeLimits limits = {});
    ~IntakeServer() override;

    // Closes the waiting connections and waits for the workers (after stop()).
    void stopIntake();
    // Connections taken from the listener so far, and those refused for being past the most.
    std::uint64_t accepted() const { return accepted_.load(); }
    std::uint64_t refusedConnections() const { return refused_.load(); }
    // Idle connections closed to make room for new ones.
    std::uint64_t idleClosed() const { return idleClosed_.load(); }
    // Connections closed for it while their requests were still in their heads past headYieldAfter.
    std::uint64_t slowHeadsClosed() const { return slowHeadsClosed_.load(); }
    // Connections refused because their address held its share of them.
    std::uint64_t refusedForAddress() const { return refusedForAddress_.load(); }
    std::size_t connectionsPerAddress() const { return connectionsPerAddress_; }
    std::size_t openConnections() const { return open_.load(); }
    // Workers reading a body now, for all callers (a worker gives its place back once the
    // request's answer is out).
    std::size_t bodyReaders() const;

    // For the server's handlers, on the worker serving a request of an intake: the server works
    // on the request (its checks, its route), which the guard does not count against the caller;
    // or the request's body is now read from the caller, whose clock then goes on.
    static void requestHeld();
    static void requestBodyFollows();

    struct Connection {
        std::uint64_t id = 0;
        int fd = -1;
        std::string buffer;   // read from the socket, not yet taken by a request
        std::string address;
        int port = 0;
        bool draining = false;      // refused on its head: what comes is dropped until the end
        bool bodyPending = false;   // the request a worker takes has more body to read
        CallerShare caller;         // whose share the request's body is read on
        ConnectionGuard* guard = nullptr;
        std::chrono::steady_clock::time_point idleSince;   // waiting with nothing of a request (admit)
        std::chrono::steady_clock::time_point headSince;   // the first byte of the request in `buffer`
    };

private:
    bool process_and_close_socket(socket_t sock) override;
    void admit(std::shared_ptr<Connection> c);
    void dispatch(std::shared_ptr<Connection> c);
    void serve(std::shared_ptr<Connection> c);
    // Serves one request of the connection; true when the next one is here whole and the worker
    // goes on with it (waitForNext), false when the connection was handed on.
    bool serveOne(std::shared_ptr<Connection>& c);
    // After an answer, with nothing of a next request come: waits a moment on the connection for
    // it while most workers are free (true: it came whole and is this worker's), else hands the
    // connection on as the watch would.
    bool waitForNext(std::shared_ptr<Connection>& c);
    // Reads what has come on the connection, up to a whole request's worth; `ended` when the
    // caller closed or the connection failed. Gives the bytes read.
    static std::size_t take(Connection& c, bool& ended);
    // Where a connection goes once what came was taken (the watch's and waitForNext's way): to a
    // worker when a request is ready (or the connection ended with part of one), closed when it
    // ended with nothing, back to the watch otherwise; a head past the limit refused first.
    void afterTake(std::shared_ptr<Connection> c, bool ended);
    void watchAgain(std::shared_ptr<Connection> c);
    void watch();
    void close(const std::shared_ptr<Connection>& c);
    // Makes room for a new connection: closes the one that has waited longest for its next
    // request with nothing of it come yet (of `address`; of any address when empty), else the one
    // whose request has been longest in its head, past headYieldAfter (told so with 408); false
    // when no connection waits so.
    bool closeLongestIdle(const std::string& address);
    // A request's head begun in `c` now, when none was (its bytes have just come).
    void headBegun(Connection& c, bool wasEmpty);
    std::chrono::steady_clock::time_point now() const { return clock_ ? clock_() : std::chrono::steady_clock::now(); }
    // Answers a connection refused before it holds anything with 503 and `message`, and closes it.
    void refuseConnection(int sock, const std::string& message);
    CallerShare shareOf(const std::string& bytes) const;
    void refuseHead(const std::shared_ptr<Connection>& c, int status);
    // Answers `status` with a JSON error at once and drops what the caller sends after it.
    void refuseAndDrain(const std::shared_ptr<Connection>& c, const std::string& statusLine, const std::string& message);

    ConnectionGuard* guard_;
    const std::size_t maxConnections_;
    const std::size_t connectionsPerAddress_;
    const std::size_t bodyReadersPerCaller_;
    const std::size_t bodyReadersPerCompany_;
    const CallerResolver resolver_;
    const std::chrono::milliseconds headYieldAfter_;
    const std::function<std::chrono::steady_clock::time_point()> clock_;
    std::unique_ptr<WorkerPool> pool_;
    int epoll_ = -1;
    int wake_ = -1;
    int lingerWake_ = -1;   // readable while lingering workers are called off their connections
    mutable std::mutex mutex_;
    std::map<int, std::shared_ptr<Connection>> waiting_;   // by descriptor
    // Waiting on their workers for their callers' next requests (waitForNext), by connection;
    // lingered_ is told whenever one's wait ends.
    std::map<std::uint64_t, std::shared_ptr<Connection>> lingering_;
    std::condition_variable lingered_;
    std::set<int> serving_;
    std::map<std::string, std::size_t> bodyReaders_;        // workers reading bodies, by user
    std::map<std::string, std::size_t> companyReaders_;     // the same by company
    std::mutex addressMutex_;
    std::map<std::string, std::size_t> byAddress_;          // connections open, by address
    bool stopping_ = false;
    std::atomic<std::uint64_t> accepted_{0};
    std::atomic<std::uint64_t> refused_{0};
    std::atomic<std::uint64_t> refusedForAddress_{0};
    std::atomic<std::uint64_t> idleClosed_{0};
    std::atomic<std::uint64_t> slowHeadsClosed_{0};
    std::atomic<std::uint64_t> nextId_{0};
    std::atomic<std::size_t> open_{0};   // connections taken and not yet closed
    std::thread watcher_;
};

} // namespace qv::server

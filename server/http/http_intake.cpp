#include "http_intake.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <malloc.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base64.h"
#include "connection_guard.h"
#include "hash.h"
#include "text.h"

namespace qv::server {

WorkerPool::WorkerPool(std::size_t count)
{
    workers_.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        workers_.push_back(std::make_unique<Worker>());
        Worker* w = workers_.back().get();
        w->thread = std::thread([this, w] { run(*w); });
    }
}

WorkerPool::~WorkerPool() { shutdown(); }

bool WorkerPool::enqueue(std::function<void()> task)
{
    std::unique_lock g(mutex_);
    if (stopping_ && idle_.empty() && running_ == 0) {
        // No worker is left to take it: it runs here (on a connection being shut, it ends at once).
        g.unlock();
        task();
        return false;
    }
    if (idle_.empty()) {
        queued_.push_back(std::move(task));
        return true;
    }
    Worker* w = idle_.back();
    idle_.pop_back();
    w->task = std::move(task);
    ++running_;
    g.unlock();
    w->wake.notify_one();
    return false;
}

void WorkerPool::shutdown()
{
    {
        std::lock_guard g(mutex_);
        if (stopping_) return;
        stopping_ = true;
    }
    for (auto& w : workers_) w->wake.notify_one();
    for (auto& w : workers_)
        if (w->thread.joinable()) w->thread.join();
}

std::size_t WorkerPool::idle() const
{
    std::lock_guard g(mutex_);
    return idle_.size();
}

std::size_t WorkerPool::size() const { return workers_.size(); }

std::size_t WorkerPool::queued() const
{
    std::lock_guard g(mutex_);
    return queued_.size();
}

void WorkerPool::run(Worker& w)
{
    std::unique_lock g(mutex_);
    for (;;) {
        if (!w.task && !queued_.empty()) {
            w.task = std::move(queued_.front());
            queued_.pop_front();
            ++running_;
        }
        if (!w.task) {
            if (stopping_) break;
            idle_.push_back(&w);
            w.wake.wait(g, [&] { return w.task || stopping_; });
            if (!w.task) {
                // Stopping while idle: leaves the idle list, still taking what was queued.
                idle_.erase(std::find(idle_.begin(), idle_.end(), &w));
                continue;
            }
        }
        std::function<void()> task = std::move(w.task);
        w.task = nullptr;
        g.unlock();
        task();
        g.lock();
        --running_;
    }
}

namespace {

// What a request may carry before a worker takes it even though more is to come: a body larger
// than this is read by the worker as it arrives.
constexpr std::size_t kWholeRequestBytes = 256 * 1024;
// How long a worker waits on a socket for the rest of a large body, or to send (the guard cuts a
// connection that stalls for its deadline first).
constexpr int kSocketWaitMs = 5000;
// How long a worker that has answered waits on the connection for the caller's next request
// (waitForNext) before handing it to the watch.
constexpr int kLingerMs = 1;

// The accepting thread hands each socket to the intake at once.
class HandOver : public httplib::TaskQueue {
public:
    void enqueue(std::function<void()> fn) override { fn(); }
    void shutdown() override {}
};

// Before the server waits for more of a request it has begun to take: acknowledges at once what
// the connection has received. A client that writes a request's head and its body in separate
// pieces (ours does: Qt's HTTP layer leaves TCP_NODELAY off, so small writes wait to be joined) holds
// the rest of the body until the head is acknowledged, and on a kept connection the system would
// delay that acknowledgement (40 ms or more) in the hope of sending it with an answer.
void acknowledgeAtOnce(int fd)
{
#ifdef TCP_QUICKACK
    int yes = 1;
    // A refusal here (a socket the caller has just closed) only leaves the acknowledgement to the
    // system's own time: the request is read all the same.
    (void)::setsockopt(fd, IPPROTO_TCP, TCP_QUICKACK, &yes, sizeof yes);
#else
    (void)fd;
#endif
}

// Where a request's head ends (the blank line) and how long the blank line is; npos: not yet.
std::size_t headEnd(const std::string& bytes, std::size_t& skip)
{
    std::size_t end = bytes.find("\r\n\r\n");
    skip = 4;
    // A bare blank line counts only before the CRLF one (the body after it is not searched).
    const std::size_t lf = std::string_view(bytes).substr(0, end == std::string::npos ? bytes.size() : end + 2).find("\n\n");
    if (lf != std::string::npos && (end == std::string::npos || lf < end)) {
        end = lf;
        skip = 2;
    }
    return end;
}

bool headWhole(const std::string& bytes)
{
    std::size_t skip = 0;
    return headEnd(bytes, skip) != std::string::npos;
}

// How far the request at the front of the bytes has come: not far enough for a worker; its
// headers and the body their Content-Length announces are in; or, for a body larger than what
// waits here (or a chunked one), its headers (the worker answers a refusal on them at once, or
// reads the body as it comes). A head without its end never goes to a worker (oversizedHead
// refuses it first).
enum class Ready { No, BodyFollows, Whole };
Ready requestReady(const std::string& bytes)
{
    std::size_t skip = 0;
    const std::size_t end = headEnd(bytes, skip);
    if (end == std::string::npos)
        return Ready::No;
    const std::string head = qv::toLowerAscii(bytes.substr(0, end));
    if (head.find("transfer-encoding:") != std::string::npos)
        return Ready::BodyFollows;
    std::size_t length = 0;
    for (std::size_t at = head.find('\n'); at != std::string::npos; at = head.find('\n', at + 1)) {
        const std::size_t lineEnd = head.find('\n', at + 1);
        std::string line = head.substr(at + 1, lineEnd == std::string::npos ? std::string::npos : lineEnd - at - 1);
        if (line.rfind("content-length:", 0) == 0) {
            length = 0;
            for (char ch : line.substr(15))
                if (ch >= '0' && ch <= '9') {
                    length = length * 10 + static_cast<std::size_t>(ch - '0');
                    if (length > kWholeRequestBytes) break;
                }
        }
    }
    if (bytes.size() >= end + skip + length)
        return Ready::Whole;
    return length >= kWholeRequestBytes ? Ready::BodyFollows : Ready::No;
}

// The credentials a request's Authorization header carries: the decoded text of Basic (so that
// two encodings of it are one), else the value as sent; empty without any.
std::string credentialsOf(const std::string& bytes)
{
    std::size_t skip = 0;
    const std::size_t end = headEnd(bytes, skip);
    const std::string_view head(bytes.data(), end == std::string::npos ? bytes.size() : end);
    for (std::size_t at = head.find('\n'); at != std::string_view::npos; at = head.find('\n', at + 1)) {
        std::size_t lineEnd = head.find('\n', at + 1);
        std::string_view line = head.substr(at + 1, lineEnd == std::string_view::npos ? std::string_view::npos : lineEnd - at - 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos || qv::toLowerAscii(std::string(line.substr(0, colon))) != "authorization")
            continue;
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
        if (value.size() > 6 && qv::toLowerAscii(std::string(value.substr(0, 6))) == "basic ")
            if (auto decoded = qv::tryBase64Decode(value.substr(6))) return *decoded;
        return std::string(value);
    }
    return {};
}

// After a request that moved more than this (its body and its answer), the memory it freed goes
// back to the system: a large sale parsed into its documents leaves hundreds of megabytes free in
// the worker's allocator arena, which the allocator would keep for ever.
constexpr std::size_t kGiveBackAfterBytes = std::size_t(1) << 20;

// The connection a worker serves now (for the server's handlers that tell the guard of it).
thread_local IntakeServer::Connection* servedNow = nullptr;

// A request's bytes: first what the intake read, then the socket. What the request takes of the
// intake's bytes is counted, not cut off at each read (the headers are read a byte at a time, and
// cutting the front of a large body off each time moved the rest of it once a byte); it is cut
// off once, when the request is done, so the next request on the connection starts after it.
class ConnectionStream : public httplib::Stream {
public:
    explicit ConnectionStream(IntakeServer::Connection& c) : c_(c) {}
    // Bytes the request read and its answer wrote.
    std::size_t moved() const { return moved_; }
    ~ConnectionStream() override { c_.buffer.erase(0, taken_); }
    ConnectionStream(const ConnectionStream&) = delete;
    ConnectionStream& operator=(const ConnectionStream&) = delete;
    bool is_readable() const override { return taken_ < c_.buffer.size() || wait(POLLIN); }
    bool is_writable() const override { return wait(POLLOUT); }
    ssize_t read(char* ptr, std::size_t size) override
    {
        if (taken_ < c_.buffer.size()) {
            const std::size_t n = std::min(size, c_.buffer.size() - taken_);
            std::memcpy(ptr, c_.buffer.data() + taken_, n);
            taken_ += n;
            moved_ += n;
            if (taken_ == c_.buffer.size()) {
                // All taken: the memory goes at once, not when the request ends.
                std::string().swap(c_.buffer);
                taken_ = 0;
            }
            return static_cast<ssize_t>(n);
        }
        // The rest of a large body, read as it comes: the caller may send it at once.
        acknowledgeAtOnce(c_.fd);
        if (!wait(POLLIN)) return -1;
        ssize_t n;
        do n = ::recv(c_.fd, ptr, size, 0);
        while (n < 0 && errno == EINTR);
        if (n > 0) {
            moved_ += static_cast<std::size_t>(n);
            if (c_.guard) c_.guard->received(c_.id, static_cast<std::size_t>(n), true);
        }
        return n;
    }
    ssize_t write(const char* ptr, std::size_t size) override
    {
        if (!wait(POLLOUT)) return -1;
        ssize_t n;
        do n = ::send(c_.fd, ptr, size, MSG_NOSIGNAL);
        while (n < 0 && errno == EINTR);
        if (n > 0) moved_ += static_cast<std::size_t>(n);
        return n;
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override
    {
        ip = c_.address;
        port = c_.port;
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override
    {
        sockaddr_storage a{};
        socklen_t n = sizeof a;
        ip.clear();
        port = 0;
        if (::getsockname(c_.fd, reinterpret_cast<sockaddr*>(&a), &n) == 0) endpoint(a, ip, port);
    }
    socket_t socket() const override { return c_.fd; }

    static void endpoint(const sockaddr_storage& a, std::string& ip, int& port)
    {
        char text[INET6_ADDRSTRLEN] = {};
        if (a.ss_family == AF_INET) {
            const auto* v4 = reinterpret_cast<const sockaddr_in*>(&a);
            ::inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
            port = ntohs(v4->sin_port);
        } else if (a.ss_family == AF_INET6) {
            const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&a);
            ::inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
            port = ntohs(v6->sin6_port);
        }
        ip = text;
    }

private:
    bool wait(short events) const
    {
        pollfd p{c_.fd, events, 0};
        int r;
        do r = ::poll(&p, 1, kSocketWaitMs);
        while (r < 0 && errno == EINTR);
        return r > 0 && (p.revents & (events | POLLHUP | POLLERR));
    }
    IntakeServer::Connection& c_;
    std::size_t taken_ = 0;   // bytes of c_.buffer the request has read
    std::size_t moved_ = 0;
};

} // namespace

int oversizedHead(const std::string& bytes)
{
    std::size_t skip = 0;
    const std::size_t end = headEnd(bytes, skip);
    const std::size_t head = end == std::string::npos ? bytes.size() : end;
    if (head <= kMaxHeadBytes)
        return 0;
    const std::size_t line = bytes.find('\n');
    return line == std::string::npos || line > kMaxHeadBytes ? 414 : 431;
}

IntakeServer::IntakeServer(std::size_t workers, ConnectionGuard* guard, IntakeLimits limits)
    : guard_(guard), maxConnections_(limits.maxConnections),
      connectionsPerAddress_(limits.connectionsPerAddress ? limits.connectionsPerAddress
                                                          : std::max<std::size_t>(1, limits.maxConnections / 2)),
      bodyReadersPerCaller_(limits.bodyReadersPerCaller ? limits.bodyReadersPerCaller : std::max<std::size_t>(1, workers / 4)),
      bodyReadersPerCompany_(std::max(limits.bodyReadersPerCompany ? limits.bodyReadersPerCompany : std::max<std::size_t>(1, workers / 2),
                                      limits.bodyReadersPerCaller ? limits.bodyReadersPerCaller : std::max<std::size_t>(1, workers / 4))),
      resolver_(std::move(limits.resolver)), headYieldAfter_(limits.headYieldAfter), clock_(std::move(limits.clock)),
      pool_(std::make_unique<WorkerPool>(workers))
{
    new_task_queue = [] { return new HandOver; };
    epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
    wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    lingerWake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (epoll_ < 0 || wake_ < 0 || lingerWake_ < 0) throw std::runtime_error("Não foi possível preparar a espera de conexões");
    epoll_event e{};
    e.events = EPOLLIN;
    e.data.fd = wake_;
    ::epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &e);
    watcher_ = std::thread([this] { watch(); });
}

IntakeServer::~IntakeServer()
{
    stopIntake();
    if (epoll_ >= 0) ::close(epoll_);
    if (wake_ >= 0) ::close(wake_);
    if (lingerWake_ >= 0) ::close(lingerWake_);
}

void IntakeServer::requestHeld()
{
    if (servedNow && servedNow->guard) servedNow->guard->held(servedNow->id);
}

void IntakeServer::requestBodyFollows()
{
    if (servedNow && servedNow->bodyPending && servedNow->guard) servedNow->guard->bodyFollows(servedNow->id);
}

void IntakeServer::stopIntake()
{
    std::map<int, std::shared_ptr<Connection>> waiting;
    {
        std::lock_guard g(mutex_);
        if (stopping_ && !watcher_.joinable()) return;
        stopping_ = true;
        waiting.swap(waiting_);
        for (int fd : serving_) ::shutdown(fd, SHUT_RDWR);   // a worker waiting on one wakes up
    }
    const std::uint64_t one = 1;
    (void)!::write(wake_, &one, sizeof one);
    (void)!::write(lingerWake_, &one, sizeof one);
    if (watcher_.joinable()) watcher_.join();
    for (auto& [fd, c] : waiting) close(c);
    if (pool_) pool_->shutdown();
}

void IntakeServer::refuseConnection(int sock, const std::string& message)
{
    // A few hundred bytes into an empty send buffer; nothing read of it.
    const std::string body = nlohmann::json{{"error", message}}.dump();
    const std::string answer = "HTTP/1.1 503 Service Unavailable\r\nContent-Type: application/json; charset=utf-8\r\n"
                               "Retry-After: 5\r\nContent-Length: " + std::to_string(body.size()) +
                               "\r\nConnection: close\r\n\r\n" + body;
    ssize_t sent;
    do sent = ::send(sock, answer.data(), answer.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    while (sent < 0 && errno == EINTR);
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
}

bool IntakeServer::process_and_close_socket(socket_t sock)
{
    accepted_.fetch_add(1);
    // Past the most connections at once, an idle one makes room (the newest is a caller's that
    // works); with none idle, the newest is told so and closed, before it holds anything.
    // (A place freed meanwhile, by a connection that ended while the room was sought, is taken.)
    if (maxConnections_ > 0 && open_.load() >= maxConnections_ && !closeLongestIdle({}) && open_.load() >= maxConnections_) {
        refused_.fetch_add(1);
        refuseConnection(sock, "Servidor com o máximo de conexões abertas (" + std::to_string(maxConnections_) +
                                   "): aguarde alguns segundos e tente de novo");
        return true;
    }
    auto c = std::make_shared<Connection>();
    c->id = nextId_.fetch_add(1) + 1;
    c->fd = sock;
    c->guard = guard_;
    sockaddr_storage a{};
    socklen_t n = sizeof a;
    if (::getpeername(sock, reinterpret_cast<sockaddr*>(&a), &n) == 0) ConnectionStream::endpoint(a, c->address, c->port);
    if (maxConnections_ > 0) {
        // One address holds at most its share of the connections: the others' stay free for them.
        // Its own idle connections make room for a new one of it first.
        std::unique_lock g(addressMutex_);
        while (byAddress_[c->address] >= connectionsPerAddress_) {
            g.unlock();
            const bool room = closeLongestIdle(c->address);
            g.lock();
            if (room || byAddress_[c->address] < connectionsPerAddress_) continue;
            g.unlock();
            refused_.fetch_add(1);
            refusedForAddress_.fetch_add(1);
            refuseConnection(sock, "Conexões demais abertas a partir do endereço " + c->address + " (" +
                                       std::to_string(connectionsPerAddress_) +
                                       "): feche as que não usa, aguarde alguns segundos e tente de novo");
            return true;
        }
        ++byAddress_[c->address];
    }
    open_.fetch_add(1);
    if (guard_) guard_->opened(c->id, sock);
    admit(std::move(c));
    return true;
}

CallerShare IntakeServer::shareOf(const std::string& bytes) const
{
    const std::string credentials = credentialsOf(bytes);
    if (credentials.empty()) return {};
    if (resolver_) return resolver_(credentials);
    return {qv::sha256Hex(credentials), {}};
}

std::size_t IntakeServer::bodyReaders() const
{
    std::lock_guard g(mutex_);
    std::size_t n = 0;
    for (const auto& [caller, readers] : bodyReaders_) n += readers;
    return n;
}

bool IntakeServer::closeLongestIdle(const std::string& address)
{
    std::shared_ptr<Connection> oldest;
    bool slowHead = false;
    {
        std::unique_lock g(mutex_);
        const auto of = [&](const Connection& c) { return address.empty() || c.address == address; };
        auto best = waiting_.end();
        std::chrono::steady_clock::time_point bestSince{};
        for (;;) {
            // An idle connection, from when it began to wait; a request still in its head past
            // the short time a caller that works takes to send one (headers trickled a line at a
            // time), from the end of that time: the one that has waited so longest gives up its
            // place.
            const auto at = now();
            for (auto it = waiting_.begin(); it != waiting_.end(); ++it) {
                const Connection& c = *it->second;
                if (c.draining || !of(c)) continue;
                std::chrono::steady_clock::time_point since;
                if (c.buffer.empty())
                    since = c.idleSince;
                else if (headYieldAfter_.count() > 0 && !headWhole(c.buffer) && c.headSince + headYieldAfter_ <= at)
                    since = c.headSince + headYieldAfter_;
                else
                    continue;
                // The same moment: the one met first.
                if (best == waiting_.end() || since < bestSince || (since == bestSince && c.id < best->second->id)) {
                    best = it;
                    bestSince = since;
                }
            }
            if (best != waiting_.end()) {
                slowHead = !best->second->buffer.empty();
                break;
            }
            // One whose worker waits a moment for its next request (waitForNext) is idle too:
            // once the wait is over it waits here, is in hand, or has ended (its place is free,
            // which the caller finds).
            auto lingering = std::find_if(lingering_.begin(), lingering_.end(), [&](const auto& l) { return of(*l.second); });
            if (lingering == lingering_.end() || stopping_) return false;
            const std::uint64_t id = lingering->first;
            lingered_.wait(g, [&] { return stopping_ || lingering_.find(id) == lingering_.end(); });
        }
        oldest = best->second;
        waiting_.erase(best);
        ::epoll_ctl(epoll_, EPOLL_CTL_DEL, oldest->fd, nullptr);
    }
    if (slowHead) {
        slowHeadsClosed_.fetch_add(1);
        // Told why before it goes (a few hundred bytes into an empty send buffer).
        const auto ms = headYieldAfter_.count();
        const std::string after = ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
        const std::string body = nlohmann::json{{"error", "Os cabeçalhos da requisição não chegaram inteiros em " + after +
                                                              " e o servidor precisou da conexão: envie a requisição de novo"}}
                                     .dump();
        const std::string answer = "HTTP/1.1 408 Request Timeout\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: " +
                                   std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
        ssize_t sent;
        do sent = ::send(oldest->fd, answer.data(), answer.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
        while (sent < 0 && errno == EINTR);
    } else {
        idleClosed_.fetch_add(1);
    }
    close(oldest);
    return true;
}

void IntakeServer::headBegun(Connection& c, bool wasEmpty)
{
    if (wasEmpty && !c.buffer.empty()) c.headSince = now();
}

void IntakeServer::admit(std::shared_ptr<Connection> c)
{
    std::lock_guard g(mutex_);
    if (stopping_) {
        close(c);
        return;
    }
    if (c->buffer.empty()) c->idleSince = now();
    epoll_event e{};
    e.events = EPOLLIN | EPOLLRDHUP | EPOLLONESHOT;
    e.data.fd = c->fd;
    const int fd = c->fd;
    waiting_[fd] = c;
    if (::epoll_ctl(epoll_, EPOLL_CTL_MOD, fd, &e) != 0 && ::epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &e) != 0) {
        waiting_.erase(fd);
        close(c);
    }
}

void IntakeServer::dispatch(std::shared_ptr<Connection> c)
{
    const bool bodyFollows = requestReady(c->buffer) == Ready::BodyFollows;
    // Who the body is read for, found before the intake's lock (the server looks the token up).
    CallerShare caller;
    if (bodyFollows) caller = shareOf(c->buffer);
    {
        std::lock_guard g(mutex_);
        if (stopping_) {
            close(c);
            return;
        }
        if (bodyFollows) {
            // A worker is to read this body as it comes: one user's bodies, and one company's,
            // hold no more than their share of the workers, however many are sent at once.
            const auto held = [](const std::map<std::string, std::size_t>& m, const std::string& key) {
                auto it = m.find(key);
                return it == m.end() ? std::size_t(0) : it->second;
            };
            const bool userFull = held(bodyReaders_, caller.user) >= bodyReadersPerCaller_;
            const bool companyFull = !caller.company.empty() && held(companyReaders_, caller.company) >= bodyReadersPerCompany_;
            if (userFull || companyFull) {
                refuseAndDrain(c, "503 Service Unavailable",
                               userFull ? "Muitos envios ao mesmo tempo do mesmo usuário (" + std::to_string(bodyReadersPerCaller_) +
                                              "): aguarde os anteriores terminarem e envie de novo"
                                        : "Muitos envios ao mesmo tempo da mesma empresa (" + std::to_string(bodyReadersPerCompany_) +
                                              "): aguarde os anteriores terminarem e envie de novo");
                if (guard_) guard_->answered(c->id);
            } else {
                ++bodyReaders_[caller.user];
                if (!caller.company.empty()) ++companyReaders_[caller.company];
                c->caller = std::move(caller);
                c->bodyPending = true;
            }
        }
        if (!c->draining) serving_.insert(c->fd);
    }
    if (c->draining) {
        admit(std::move(c));
        return;
    }
    // Queued for a worker: not a slow request (the server holds it until its answer is out, unless
    // the worker reads more of its body from the caller).
    if (guard_) guard_->held(c->id);
    if (pool_->enqueue([this, c] { serve(c); })) {
        // Every worker is busy: those waiting on their connections for a next request stop
        // waiting and take what is queued.
        std::lock_guard g(mutex_);
        if (!lingering_.empty()) {
            const std::uint64_t one = 1;
            (void)!::write(lingerWake_, &one, sizeof one);
        }
    }
}

void IntakeServer::serve(std::shared_ptr<Connection> c)
{
    while (c && serveOne(c))
        ;
}

bool IntakeServer::serveOne(std::shared_ptr<Connection>& c)
{
    bool closed = false;
    bool served = false;
    std::size_t moved = 0;
    {
        ConnectionStream stream(*c);
        servedNow = c.get();
        served = process_request(stream, false, closed, nullptr);
        servedNow = nullptr;
        moved = stream.moved();
    }   // what the request read is cut off the buffer here
    if (moved > kGiveBackAfterBytes) ::malloc_trim(0);
    {
        std::lock_guard g(mutex_);
        serving_.erase(c->fd);
        if (c->bodyPending) {
            auto it = bodyReaders_.find(c->caller.user);
            if (it != bodyReaders_.end() && --it->second == 0) bodyReaders_.erase(it);
            if (!c->caller.company.empty()) {
                auto co = companyReaders_.find(c->caller.company);
                if (co != companyReaders_.end() && --co->second == 0) companyReaders_.erase(co);
            }
            c->bodyPending = false;
            c->caller = {};
        }
    }
    if (!served || closed) {
        close(c);
        return false;
    }
    headBegun(*c, true);   // what came behind the answered request begins the next one's head
    if (guard_) guard_->answered(c->id, c->buffer.size(), headWhole(c->buffer));
    // The next request may already be here whole (sent right behind the last), or past the limit.
    if (const int refusal = oversizedHead(c->buffer))
        refuseHead(c, refusal);
    if (!c->draining && requestReady(c->buffer) != Ready::No) {
        dispatch(std::move(c));
        return false;
    }
    return waitForNext(c);
}

bool IntakeServer::waitForNext(std::shared_ptr<Connection>& c)
{
    // A caller that sends its requests one after another sends the next within a moment of
    // reading the answer: while most workers are free, this one waits that moment on the
    // connection and serves what comes whole, without handing the connection to the watch and
    // back. Anything else goes on as the watch would take it. Under load (half of the workers
    // busy or more) no worker waits so: each answer's connection goes back to the watch at once,
    // and the workers go round all the callers.
    bool wait = false;
    if (c->buffer.empty() && !c->draining) {
        std::lock_guard g(mutex_);
        wait = !stopping_ && pool_->idle() > lingering_.size() + pool_->size() / 2;
        if (wait) lingering_[c->id] = c;
    }
    if (!wait) {
        watchAgain(std::move(c));
        return false;
    }
    // The wait also ends once other callers' requests are queued for a worker (dispatch) or the
    // intake stops.
    pollfd p[2] = {{c->fd, POLLIN | POLLRDHUP, 0}, {lingerWake_, POLLIN, 0}};
    int ready;
    do ready = ::poll(p, 2, kLingerMs);
    while (ready < 0 && errno == EINTR);
    bool ended = false;
    const std::size_t came = ready > 0 && p[0].revents != 0 ? take(*c, ended) : 0;
    headBegun(*c, true);
    if (guard_ && came > 0) guard_->received(c->id, came, headWhole(c->buffer));
    // Served here unless other callers' requests wait for a worker meanwhile: it then takes its
    // place behind them.
    bool here = false;
    if (!ended && !oversizedHead(c->buffer) && requestReady(c->buffer) == Ready::Whole) {
        std::lock_guard g(mutex_);
        here = !stopping_ && pool_->queued() == 0;
        if (here) serving_.insert(c->fd);
    }
    const std::uint64_t id = c->id;
    if (here) {
        if (guard_) guard_->held(c->id);
    } else {
        // The connection has its next place before the wait is over (closeLongestIdle waits for it).
        afterTake(c, ended);
    }
    {
        std::lock_guard g(mutex_);
        lingering_.erase(id);
        if (lingering_.empty()) {
            // The last to stop waiting takes the call back, so that the next waits wait.
            std::uint64_t calls = 0;
            (void)!::read(lingerWake_, &calls, sizeof calls);
        }
    }
    lingered_.notify_all();
    if (!here) c.reset();
    return here;
}

void IntakeServer::afterTake(std::shared_ptr<Connection> c, bool ended)
{
    const int fd = c->fd;
    if (c->draining) {
        c->buffer.clear();
        if (!ended) {
            admit(std::move(c));
            return;
        }
    } else if (const int refusal = oversizedHead(c->buffer)) {
        refuseHead(c, refusal);
        if (!ended) {
            admit(std::move(c));
            return;
        }
    }
    if (ended && c->buffer.empty()) {
        ::epoll_ctl(epoll_, EPOLL_CTL_DEL, fd, nullptr);
        close(c);
    } else if (requestReady(c->buffer) != Ready::No || ended) {
        ::epoll_ctl(epoll_, EPOLL_CTL_DEL, fd, nullptr);
        dispatch(std::move(c));   // a request cut short is refused by the worker
    } else {
        // Part of a request is in: let the caller send the rest now.
        watchAgain(std::move(c));
    }
}

void IntakeServer::watchAgain(std::shared_ptr<Connection> c)
{
    if (!c->buffer.empty()) acknowledgeAtOnce(c->fd);
    admit(std::move(c));
}

std::size_t IntakeServer::take(Connection& c, bool& ended)
{
    char chunk[16384];
    std::size_t came = 0;
    ended = false;
    while (c.buffer.size() < kWholeRequestBytes) {
        const ssize_t got = ::recv(c.fd, chunk, sizeof chunk, MSG_DONTWAIT);
        if (got > 0) {
            c.buffer.append(chunk, static_cast<std::size_t>(got));
            came += static_cast<std::size_t>(got);
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        ended = got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
        break;
    }
    return came;
}

void IntakeServer::close(const std::shared_ptr<Connection>& c)
{
    // The guard first: it never shuts a descriptor once it may belong to another connection.
    if (guard_) guard_->closed(c->id);
    ::shutdown(c->fd, SHUT_RDWR);
    ::close(c->fd);
    if (maxConnections_ > 0) {
        std::lock_guard g(addressMutex_);
        auto it = byAddress_.find(c->address);
        if (it != byAddress_.end() && --it->second == 0) byAddress_.erase(it);
    }
    open_.fetch_sub(1);
}

// Answers a head past the limit at once and keeps the connection only to drop what follows (a
// connection closed with unread bytes would reset, and the caller might never read the answer).
void IntakeServer::refuseHead(const std::shared_ptr<Connection>& c, int status)
{
    const std::string limit = std::to_string(kMaxHeadBytes);
    const std::string message =
        status == 414 ? "Endereço da requisição maior que o limite de " + limit + " bytes: encurte o endereço ou os filtros e envie de novo"
                      : "Cabeçalhos da requisição maiores que o limite de " + limit + " bytes: envie menos cabeçalhos e tente de novo";
    refuseAndDrain(c, status == 414 ? "414 URI Too Long" : "431 Request Header Fields Too Large", message);
}

void IntakeServer::refuseAndDrain(const std::shared_ptr<Connection>& c, const std::string& statusLine, const std::string& message)
{
    const std::string body = nlohmann::json{{"error", message}}.dump();
    const std::string answer = "HTTP/1.1 " + statusLine + "\r\nContent-Type: application/json; charset=utf-8\r\n" +
                               (statusLine.rfind("503", 0) == 0 ? "Retry-After: 5\r\n" : "") + "Content-Length: " +
                               std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    // A few hundred bytes into an empty send buffer: a caller that takes nothing loses the answer,
    // not the server a thread.
    ssize_t sent;
    do sent = ::send(c->fd, answer.data(), answer.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    while (sent < 0 && errno == EINTR);
    ::shutdown(c->fd, SHUT_WR);
    c->buffer.clear();
    c->buffer.shrink_to_fit();
    c->draining = true;
}

void IntakeServer::watch()
{
    epoll_event events[64];
    for (;;) {
        const int n = ::epoll_wait(epoll_, events, 64, -1);
        if (n < 0 && errno != EINTR) return;
        for (int i = 0; i < n; ++i) {
            const int fd = events[i].data.fd;
            if (fd == wake_) return;
            std::shared_ptr<Connection> c;
            {
                std::lock_guard g(mutex_);
                auto it = waiting_.find(fd);
                if (it == waiting_.end()) continue;
                c = it->second;
                waiting_.erase(it);
            }
            // Take what has come (never more than a whole request's worth before a worker takes
            // over); the caller closing, or the guard cutting it, ends the connection.
            bool ended = false;
            const bool wasEmpty = c->buffer.empty();
            const std::size_t came = take(*c, ended);
            headBegun(*c, wasEmpty);
            // What a refused connection sends counts as a head that never ends: the guard cuts it
            // at its deadline.
            if (guard_ && came > 0) guard_->received(c->id, came, !c->draining && headWhole(c->buffer));
            afterTake(std::move(c), ended);
        }
    }
}

} // namespace qv::server

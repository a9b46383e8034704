#include "connection_guard.h"

#include <sys/ioctl.h>
#include <sys/socket.h>

#include <algorithm>

namespace qv::server {

ConnectionGuard::ConnectionGuard(std::chrono::milliseconds deadline, std::chrono::milliseconds period,
                                 std::uint64_t bodyBytesPerSecond, Clock clock)
    : deadline_(deadline), period_(period), bodyRate_(std::max<std::uint64_t>(1, bodyBytesPerSecond)),
      clock_(std::move(clock))
{
    thread_ = std::thread([this] { watch(); });
}

ConnectionGuard::~ConnectionGuard()
{
    {
        std::lock_guard g(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void ConnectionGuard::opened(Id id, int fd)
{
    std::lock_guard g(mutex_);
    Connection c;
    c.fd = fd;
    c.since = now();
    connections_[id] = c;
}

void ConnectionGuard::received(Id id, std::size_t bytes, bool headWhole)
{
    std::lock_guard g(mutex_);
    bytes_ += bytes;
    auto it = connections_.find(id);
    if (it == connections_.end() || bytes == 0) return;
    Connection& c = it->second;
    switch (c.state) {
    case State::Idle:
        c.since = now();
        c.bytes = bytes;
        c.state = headWhole ? State::Body : State::Head;
        break;
    case State::Head:
        c.bytes += bytes;
        if (headWhole) c.state = State::Body;
        break;
    case State::Body:
    case State::Held:
        c.bytes += bytes;
        break;
    case State::Cut:
        break;
    }
}

void ConnectionGuard::held(Id id)
{
    std::lock_guard g(mutex_);
    auto it = connections_.find(id);
    if (it == connections_.end()) return;
    Connection& c = it->second;
    if (c.state == State::Held || c.state == State::Cut) return;
    c.resumeTo = c.state == State::Head ? State::Head : State::Body;
    c.state = State::Held;
    c.heldAt = now();
}

void ConnectionGuard::bodyFollows(Id id)
{
    std::lock_guard g(mutex_);
    auto it = connections_.find(id);
    if (it == connections_.end() || it->second.state != State::Held) return;
    Connection& c = it->second;
    // The time the server held it was not the caller's.
    c.since += now() - c.heldAt;
    c.state = c.resumeTo;
}

void ConnectionGuard::answered(Id id, std::size_t pending, bool headWhole)
{
    std::lock_guard g(mutex_);
    auto it = connections_.find(id);
    if (it == connections_.end() || it->second.state == State::Cut) return;
    Connection& c = it->second;
    c.since = now();
    c.bytes = pending;
    c.state = pending == 0 ? State::Idle : headWhole ? State::Body : State::Head;
}

void ConnectionGuard::closed(Id id)
{
    std::lock_guard g(mutex_);
    connections_.erase(id);
}

std::uint64_t ConnectionGuard::cutConnections() const
{
    std::lock_guard g(mutex_);
    return cut_;
}

std::size_t ConnectionGuard::openConnections() const
{
    std::lock_guard g(mutex_);
    return connections_.size();
}

std::size_t ConnectionGuard::heldRequests() const
{
    std::lock_guard g(mutex_);
    return static_cast<std::size_t>(
        std::count_if(connections_.begin(), connections_.end(), [](const auto& c) { return c.second.state == State::Held; }));
}

std::uint64_t ConnectionGuard::bytesReceived() const
{
    std::lock_guard g(mutex_);
    return bytes_;
}

void ConnectionGuard::watch()
{
    // The first look comes one period after the start: at the start there is nothing to cut.
    std::unique_lock lock(mutex_);
    while (!wake_.wait_for(lock, period_, [this] { return stopping_; })) {
        lock.unlock();
        scan();
        lock.lock();
    }
}

bool ConnectionGuard::late(const Connection& c, std::chrono::steady_clock::duration elapsed) const
{
    if (elapsed < deadline_) return false;
    if (c.state != State::Body) return true;   // a connection still idle, or a head not yet whole
    // Past the deadline the body keeps up with the least rate for the time beyond it.
    const auto beyond = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed - deadline_).count();
    const auto owed = static_cast<std::uint64_t>(beyond) / 1000 * bodyRate_ + static_cast<std::uint64_t>(beyond) % 1000 * bodyRate_ / 1000;
    return c.bytes < owed;
}

void ConnectionGuard::scan()
{
    std::lock_guard g(mutex_);
    const auto now = this->now();
    for (auto& [id, c] : connections_) {
        if (c.state == State::Held || c.state == State::Cut) continue;
        if (c.state == State::Idle) {
            // Bytes of an answer not yet taken by the caller: the answer is still going out (a
            // large page to a busy caller); that is not a slow request.
            int unsent = 0;
            if (::ioctl(c.fd, TIOCOUTQ, &unsent) == 0 && unsent > 0) {
                c.since = now;
                continue;
            }
        }
        if (!late(c, now - c.since)) continue;
        // The descriptor is still this connection's: the intake tells the guard before closing it,
        // under this lock.
        ::shutdown(c.fd, SHUT_RDWR);
        c.state = State::Cut;
        ++cut_;
    }
}

} // namespace qv::server

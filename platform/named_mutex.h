// A mutex shared by processes and threads, named by text: an exclusive flock() on a file named
// after the mutex in the run-time folder (paths::runtimeDir()). Each NamedMutex opens its own
// file description, so two objects of the same name exclude each other even inside one process.
// The lock is released by unlock(), by the destructor, or by the system when the process ends.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>

namespace qv {

class NamedMutex {
public:
    // Characters other than letters, digits, '-', '_' and '.' in the name become '_'
    // (a Windows mutex name such as "Global\\IdMap" becomes "Global_IdMap.lock").
    explicit NamedMutex(std::string name);
    // The same lock with its file in `folder` instead of the run-time folder (a lock that
    // belongs to a data folder, whoever's run-time folder the holder has).
    NamedMutex(std::string name, std::filesystem::path folder);
    ~NamedMutex();
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;

    // Waits at most timeout for the lock; true when taken. Throws std::system_error when the lock
    // file cannot be created. A second lock() on a held object answers true at once.
    bool lock(std::chrono::milliseconds timeout);
    void unlock();
    bool isLocked() const { return fd_ >= 0; }

    const std::string& name() const { return name_; }
    std::filesystem::path lockFile() const;

private:
    std::string name_;
    std::filesystem::path folder_;   // empty: paths::runtimeDir()
    int fd_ = -1;
};

// Scoped lock: owns() tells whether the lock was taken within the timeout.
class NamedMutexLock {
public:
    NamedMutexLock(NamedMutex& mutex, std::chrono::milliseconds timeout)
        : mutex_(mutex), owns_(mutex.lock(timeout)) {}
    ~NamedMutexLock() { if (owns_) mutex_.unlock(); }
    NamedMutexLock(const NamedMutexLock&) = delete;
    NamedMutexLock& operator=(const NamedMutexLock&) = delete;
    bool owns() const { return owns_; }
    explicit operator bool() const { return owns_; }

private:
    NamedMutex& mutex_;
    bool owns_;
};

} // namespace qv

// Record locks and login sessions, per company, held in memory while the server runs.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <tuple>

namespace qv::server {

class LockTable {
public:
    enum class Release { Released, NotHeld, HeldByOther };

    // Takes (or keeps) the lock of a record for the user; false when another user holds it.
    bool lock(std::int32_t company, const std::string& table, std::int64_t ref, std::int32_t user, std::int32_t login);
    // True when nobody but `user` holds the record.
    bool isFree(std::int32_t company, const std::string& table, std::int64_t ref, std::int32_t user) const;
    Release release(std::int32_t company, const std::string& table, std::int64_t ref, std::int32_t user);
    // Every lock of the user, or only those taken under one login (login > 0); returns how many.
    int releaseAll(std::int32_t company, std::int32_t user, std::int32_t login);

    void openSession(std::int32_t company, std::int32_t user, std::int32_t login);
    void closeSession(std::int32_t company, std::int32_t user, std::int32_t login);
    bool hasSession(std::int32_t company, std::int32_t user, std::int32_t login) const;

private:
    struct Holder {
        std::int32_t user;
        std::int32_t login;
    };
    using Key = std::tuple<std::int32_t, std::string, std::int64_t>;   // company, table (lower case), ref
    mutable std::mutex mutex_;
    std::map<Key, Holder> locks_;
    std::set<std::tuple<std::int32_t, std::int32_t, std::int32_t>> sessions_;
};

} // namespace qv::server

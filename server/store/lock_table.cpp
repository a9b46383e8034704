/*
 * Keeps record locks and open login sessions in two separate collections behind one mutex. Methods
 * hold the mutex for their whole body, so a check and the change after it are one step. Closing a
 * session leaves its locks in place; release or releaseAll drops them.
 */
#include "lock_table.h"

#include "table_info.h"

namespace qv::server {

bool LockTable::lock(std::int32_t company, const std::string& table, std::int64_t ref, std::int32_t user,
                     std::int32_t login)
{
    std::lock_guard g(mutex_);
    Key key{company, qv::toLowerAscii(table), ref};
    auto it = locks_.find(key);
    if (it != locks_.end() && it->second.user != user)
        return false;
    // A repeated lock by the same user also replaces the login: taken under login 5, then under 7,
    // it is no longer dropped by releaseAll for login 5.
    locks_[key] = Holder{user, login};
    return true;
}

bool LockTable::isFree(std::int32_t company, const std::string& table, std::int64_t ref, std::int32_t user) const
{
    // The answer may be outdated once the mutex is released; only lock() checks and takes in one
    // step.
    std::lock_guard g(mutex_);
    auto it = locks_.find(Key{company, qv::toLowerAscii(table), ref});
    return it == locks_.end() || it->second.user == user;
}

LockTable::Release LockTable::release(std::int32_t company, const std::string& table, std::int64_t ref,
                                      std::int32_t user)
{
    std::lock_guard g(mutex_);
    auto it = locks_.find(Key{company, qv::toLowerAscii(table), ref});
    if (it == locks_.end())
        return Release::NotHeld;
    if (it->second.user != user)
        return Release::HeldByOther;
    locks_.erase(it);
    return Release::Released;
}

int LockTable::releaseAll(std::int32_t company, std::int32_t user, std::int32_t login)
{
    std::lock_guard g(mutex_);
    int count = 0;
    for (auto it = locks_.begin(); it != locks_.end();) {
        if (std::get<0>(it->first) == company && it->second.user == user && (login <= 0 || it->second.login == login)) {
            // erase gives the next element, so only the other branch advances the iterator.
            it = locks_.erase(it);
            ++count;
        } else {
            ++it;
        }
    }
    return count;
}

void LockTable::openSession(std::int32_t company, std::int32_t user, std::int32_t login)
{
    std::lock_guard g(mutex_);
    // A set holds one entry per triple: a session opened twice ends with one close.
    sessions_.insert({company, user, login});
}

void LockTable::closeSession(std::int32_t company, std::int32_t user, std::int32_t login)
{
    std::lock_guard g(mutex_);
    sessions_.erase({company, user, login});
}

bool LockTable::hasSession(std::int32_t company, std::int32_t user, std::int32_t login) const
{
    std::lock_guard g(mutex_);
    return sessions_.count({company, user, login}) > 0;
}

} // namespace qv::server

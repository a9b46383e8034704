// The tokens handed out to the users' sessions, one row each in a small SQLite base of the server's
// own beside the settings (ServidorLocal_tokens.db, its owner's only): a login writes one row and a
// request reads its token by key, neither under the settings' lock nor the record store's (a long
// save holding the records never delays a login). Rows keep the SHA-256 digest of a token, never
// the token, with its user and when it was last used (seconds since the epoch).
#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

#include "sqlite_db.h"

namespace qv::server {

class TokenStore {
public:
    explicit TokenStore(const std::filesystem::path& file);

    struct Lease {
        std::int32_t user = 0;
        std::int64_t lastUse = 0;
    };
    // A new token of the user (kept if the digest is there already).
    void add(const std::string& sha256, std::int32_t user, std::int64_t now);
    std::optional<Lease> find(const std::string& sha256);
    // The token's last use, when it is later than the one kept.
    void touch(const std::string& sha256, std::int64_t now);
    void remove(const std::string& sha256);
    // Every token of the user but `keep` (a digest; empty: all).
    void removeUser(std::int32_t user, const std::string& keep = {});
    // The tokens last used before `before`: they have ended.
    void removeUnusedSince(std::int64_t before);
    std::size_t count();

private:
    std::mutex mutex_;
    SqliteDatabase db_;
    SqliteStatement insert_, find_, touch_, remove_, removeUser_, removeOld_;
};

} // namespace qv::server

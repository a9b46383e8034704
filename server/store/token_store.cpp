#include "token_store.h"

#include "record_store.h"

namespace qv::server {

namespace {

SqliteDatabase openTokens(const std::filesystem::path& file)
{
    SqliteDatabase db(ownerOnlyDatabase(file));
    db.enableWal();
    // A token is looked up at every request: the base stays small and its pages in memory; a row
    // lost to a power cut only ends a session.
    db.execute("PRAGMA synchronous = NORMAL");
    db.execute("CREATE TABLE IF NOT EXISTS tokens ("
               " sha256 TEXT PRIMARY KEY NOT NULL, user INTEGER NOT NULL, last_use INTEGER NOT NULL) WITHOUT ROWID");
    db.execute("CREATE INDEX IF NOT EXISTS tokens_user ON tokens (user)");
    db.execute("CREATE INDEX IF NOT EXISTS tokens_last_use ON tokens (last_use)");
    return db;
}

} // namespace

TokenStore::TokenStore(const std::filesystem::path& file)
    : db_(openTokens(file)),
      insert_(db_.prepare("INSERT OR IGNORE INTO tokens (sha256, user, last_use) VALUES (?, ?, ?)")),
      find_(db_.prepare("SELECT user, last_use FROM tokens WHERE sha256 = ?")),
      touch_(db_.prepare("UPDATE tokens SET last_use = ? WHERE sha256 = ? AND last_use < ?")),
      remove_(db_.prepare("DELETE FROM tokens WHERE sha256 = ?")),
      removeUser_(db_.prepare("DELETE FROM tokens WHERE user = ? AND sha256 <> ?")),
      removeOld_(db_.prepare("DELETE FROM tokens WHERE last_use < ?"))
{
}

void TokenStore::add(const std::string& sha256, std::int32_t user, std::int64_t now)
{
    std::lock_guard g(mutex_);
    insert_.reset();
    insert_.bindAll(sha256, static_cast<std::int64_t>(user), now);
    insert_.execute();
}

std::optional<TokenStore::Lease> TokenStore::find(const std::string& sha256)
{
    std::lock_guard g(mutex_);
    find_.reset();
    find_.bind(1, sha256);
    if (!find_.step())
        return std::nullopt;
    Lease l{find_.columnInt(0), find_.columnInt64(1)};
    find_.reset();
    return l;
}

void TokenStore::touch(const std::string& sha256, std::int64_t now)
{
    std::lock_guard g(mutex_);
    touch_.reset();
    touch_.bindAll(now, sha256, now);
    touch_.execute();
}

void TokenStore::remove(const std::string& sha256)
{
    std::lock_guard g(mutex_);
    remove_.reset();
    remove_.bind(1, sha256);
    remove_.execute();
}

void TokenStore::removeUser(std::int32_t user, const std::string& keep)
{
    std::lock_guard g(mutex_);
    removeUser_.reset();
    removeUser_.bindAll(static_cast<std::int64_t>(user), keep);
    removeUser_.execute();
}

void TokenStore::removeUnusedSince(std::int64_t before)
{
    std::lock_guard g(mutex_);
    removeOld_.reset();
    removeOld_.bind(1, before);
    removeOld_.execute();
}

std::size_t TokenStore::count()
{
    std::lock_guard g(mutex_);
    auto st = db_.prepare("SELECT count(*) FROM tokens");
    return st.step() ? static_cast<std::size_t>(st.columnInt64(0)) : 0;
}

} // namespace qv::server

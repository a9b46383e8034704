#include "token_store.h"

#include <sqlite3.h>

#include <ctime>
#include <fstream>
#include <string_view>
#include <vector>

#include "record_store.h"

namespace qv::server {

namespace {

bool busy(const SqliteError& e)
{
    const int code = e.code() & 0xff;
    return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

// A file that is no sound base of ours: writing to it again cannot help.
bool damaged(const SqliteError& e)
{
    const int code = e.code() & 0xff;
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB || code == SQLITE_FORMAT || code == SQLITE_SCHEMA;
}

void prepareTokens(SqliteDatabase& db)
{
    db.enableWal();
    // A row lost to a power cut only ends a session.
    db.execute("PRAGMA synchronous = NORMAL");
    db.execute("CREATE TABLE IF NOT EXISTS tokens ("
               " sha256 TEXT PRIMARY KEY NOT NULL, user INTEGER NOT NULL, last_use INTEGER NOT NULL) WITHOUT ROWID");
    db.execute("CREATE INDEX IF NOT EXISTS tokens_user ON tokens (user)");
    db.execute("CREATE INDEX IF NOT EXISTS tokens_last_use ON tokens (last_use)");
}

// Whether the file still starts as a base of ours: one written over by another program (its
// pages still in this connection's cache and log) would otherwise take writes it then loses.
bool soundHeader(const std::filesystem::path& file)
{
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return false;   // removed: the connection writes to nothing
    std::ifstream in(file, std::ios::binary);
    char head[16] = {};
    if (!in.read(head, sizeof head)) return !in.gcount();   // empty: SQLite writes its header first
    return std::string_view(head, sizeof head) == std::string_view("SQLite format 3\0", 16);
}

} // namespace

TokenStore::TokenStore(const std::filesystem::path& file, Log log, std::chrono::milliseconds busyWait)
    : file_(file), log_(std::move(log)), busyWait_(busyWait)
{
    open();
}

void TokenStore::open()
{
    std::lock_guard f(fileMutex_);
    try {
        db_.open(ownerOnlyDatabase(file_));
        db_.setBusyTimeout(static_cast<int>(busyWait_.count()));
        prepareTokens(db_);
        auto st = db_.prepare("SELECT sha256, user, last_use FROM tokens");
        std::lock_guard g(rowsMutex_);
        while (st.step()) {
            const std::int64_t lastUse = st.columnInt64(2);
            rows_[st.columnText(0)] = Row{st.columnInt(1), lastUse, lastUse};
        }
        return;
    } catch (const SqliteError& e) {
        std::lock_guard g(rowsMutex_);
        rows_.clear();
        db_.close();
        setAside(e.what(), busy(e));
    }
    openFresh();
}

void TokenStore::openFresh()
{
    try {
        db_.open(ownerOnlyDatabase(file_));
        db_.setBusyTimeout(static_cast<int>(busyWait_.count()));
        prepareTokens(db_);
    } catch (const SqliteError& e) {
        // Sessions go on in memory: each write tries the file again.
        db_.close();
        say("Arquivo de sessões " + file_.string() + " não pôde ser criado (" + e.what() +
            "): as sessões ficam só na memória até ele poder ser gravado; confira o espaço e as permissões da pasta");
    }
}

void TokenStore::setAside(const std::string& why, bool held)
{
    char stamp[32] = {};
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    ::localtime_r(&t, &tm);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    std::filesystem::path aside;
    std::error_code ec;
    if (!std::filesystem::exists(file_, ec)) {
        say("Arquivo de sessões " + file_.string() + " não existe mais: feito de novo com as sessões em uso");
        return;
    }
    for (int n = 0;; ++n) {
        aside = file_;
        aside += held ? ".ocupado-" : ".danificado-";
        aside += stamp;
        if (n) {
            aside += '-';
            aside += std::to_string(n);
        }
        if (!std::filesystem::exists(aside, ec)) break;
    }
    std::filesystem::rename(file_, aside, ec);
    if (ec) {
        say("Arquivo de sessões " + file_.string() + " não pôde ser aberto (" + why + ") nem guardado à parte (" +
            ec.message() + "): apague-o ou mova-o com o servidor parado");
        return;
    }
    // Its log of changes goes with it; the shared index belongs to the old file only.
    for (const char* suffix : {"-wal", "-journal"}) {
        std::filesystem::path from = file_, to = aside;
        from += suffix;
        to += suffix;
        if (std::filesystem::exists(from, ec)) std::filesystem::rename(from, to, ec);
    }
    std::filesystem::path shm = file_;
    shm += "-shm";
    std::filesystem::remove(shm, ec);
    say("Arquivo de sessões " + file_.string() + " não pôde ser aberto (" + why + "): guardado como " + aside.string() +
        " e começado de novo; quem estava conectado e perdeu a sessão entra de novo");
}

void TokenStore::flush(bool wait)
{
    // One thread writes at a time, every change made until it lets the file go: its own and those
    // of the threads that found the file taken meanwhile and went on (a login does not queue
    // behind the others' writes). Once it has let go it looks again, so that a change whose
    // thread found it still taken is written too.
    for (;;) {
        std::unique_lock f(fileMutex_, std::try_to_lock);
        if (!f.owns_lock()) return;   // the thread writing now takes the change
        if (!writeChanges(wait)) return;   // kept in memory: a later write takes it
        f.unlock();
        std::lock_guard g(rowsMutex_);
        if (dirty_.empty()) return;
    }
}

bool TokenStore::writeChanges(bool wait, bool durable)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::vector<std::pair<std::string, std::optional<Row>>> work;
        {
            std::lock_guard g(rowsMutex_);
            for (const std::string& d : dirty_) {
                auto it = rows_.find(d);
                work.emplace_back(d, it == rows_.end() ? std::nullopt : std::optional<Row>(it->second));
            }
            dirty_.clear();
        }
        if (work.empty()) return true;
        try {
            if (!db_.isOpen()) openFresh();
            if (!db_.isOpen()) throw SqliteError("o arquivo não abriu", SQLITE_CANTOPEN);
            if (!soundHeader(file_)) throw SqliteError("o arquivo não é mais uma base de sessões", SQLITE_NOTADB);
            db_.setBusyTimeout(wait ? static_cast<int>(busyWait_.count()) : 0);
            // An ended token must not come back after a power cut either.
            struct Synchronous {
                SqliteDatabase& db;
                bool full;
                ~Synchronous()
                {
                    try {
                        if (full) db.execute("PRAGMA synchronous = NORMAL");
                    } catch (const SqliteError&) {
                        // left at FULL: the later writes of this connection are only slower
                    }
                }
            } synchronous{db_, durable};
            if (durable) db_.execute("PRAGMA synchronous = FULL");
            SqliteTransaction tx(db_);
            auto put = db_.prepare("INSERT OR REPLACE INTO tokens (sha256, user, last_use) VALUES (?, ?, ?)");
            auto drop = db_.prepare("DELETE FROM tokens WHERE sha256 = ?");
            for (const auto& [digest, row] : work) {
                SqliteStatement& st = row ? put : drop;
                st.reset();
                if (row) st.bindAll(digest, static_cast<std::int64_t>(row->user), row->lastUse);
                else st.bind(1, digest);
                st.execute();
            }
            tx.commit();
            std::lock_guard g(rowsMutex_);
            for (const auto& [digest, row] : work) {
                auto it = rows_.find(digest);
                if (row && it != rows_.end() && it->second.savedUse < row->lastUse) it->second.savedUse = row->lastUse;
            }
            if (busySaid_) say("Arquivo de sessões " + file_.string() + " livre de novo: as sessões foram gravadas");
            busySaid_ = false;
            return true;
        } catch (const SqliteError& e) {
            {
                std::lock_guard g(rowsMutex_);
                for (const auto& w : work) dirty_.insert(w.first);
            }
            if (busy(e) || !damaged(e)) {
                // Kept in memory, written with a later change once the file can be written.
                if (!busySaid_)
                    say("Arquivo de sessões " + file_.string() + (busy(e) ? " ocupado por outro programa" : " não pôde ser gravado") +
                        " (" + e.what() + "): as sessões seguem na memória e são gravadas quando ele for liberado");
                busySaid_ = true;
                return false;
            }
            // Damaged while serving: set aside, and the rows in memory make the new file.
            db_.close();
            setAside(e.what(), false);
            openFresh();
            std::lock_guard g(rowsMutex_);
            for (auto& [digest, row] : rows_) {
                row.savedUse = -1;
                dirty_.insert(digest);
            }
        }
    }
    return false;   // made anew and damaged again: the rows stay in memory
}

void TokenStore::add(const std::string& sha256, std::int32_t user, std::int64_t now)
{
    {
        std::lock_guard g(rowsMutex_);
        if (rows_.count(sha256)) return;
        rows_[sha256] = Row{user, now, -1};
        dirty_.insert(sha256);
    }
    flush(true);
}

std::optional<TokenStore::Lease> TokenStore::find(const std::string& sha256)
{
    std::lock_guard g(rowsMutex_);
    auto it = rows_.find(sha256);
    if (it == rows_.end()) return std::nullopt;
    return Lease{it->second.user, it->second.lastUse};
}

void TokenStore::touch(const std::string& sha256, std::int64_t now, std::int64_t writeAfter)
{
    {
        std::lock_guard g(rowsMutex_);
        auto it = rows_.find(sha256);
        if (it == rows_.end() || it->second.lastUse >= now) return;
        it->second.lastUse = now;
        if (now - it->second.savedUse < writeAfter && it->second.savedUse >= 0) return;
        dirty_.insert(sha256);
    }
    flush(false);
}

bool TokenStore::end(const std::function<bool(const std::string&, const Row&)>& which)
{
    // The file is this thread's until the end is in it: a thread writing now is waited for
    // instead of being left to write the end later.
    std::lock_guard f(fileMutex_);
    std::vector<std::pair<std::string, Row>> ended;
    {
        std::lock_guard g(rowsMutex_);
        for (auto it = rows_.begin(); it != rows_.end();) {
            if (which(it->first, it->second)) {
                dirty_.insert(it->first);
                ended.emplace_back(it->first, it->second);
                it = rows_.erase(it);
            } else {
                ++it;
            }
        }
    }
    if (ended.empty() || writeChanges(true, true)) return true;
    // The file still holds the tokens it held: they stay, in memory too, so that the answer
    // (refused) and what a restart finds agree. A token the file never held has ended for good.
    bool kept = false;
    std::lock_guard g(rowsMutex_);
    for (const auto& [digest, row] : ended) {
        if (row.savedUse < 0) continue;
        rows_.emplace(digest, row);
        kept = true;
    }
    return !kept;
}

bool TokenStore::remove(const std::string& sha256)
{
    return end([&](const std::string& digest, const Row&) { return digest == sha256; });
}

bool TokenStore::removeUser(std::int32_t user, const std::string& keep)
{
    return end([&](const std::string& digest, const Row& row) { return row.user == user && digest != keep; });
}

void TokenStore::removeUnusedSince(std::int64_t before)
{
    {
        std::lock_guard g(rowsMutex_);
        for (auto it = rows_.begin(); it != rows_.end();) {
            if (it->second.lastUse < before) {
                dirty_.insert(it->first);
                it = rows_.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Ended tokens no request can use any more: they leave the file with a later write if it is busy now.
    flush(false);
}

std::size_t TokenStore::count()
{
    std::lock_guard g(rowsMutex_);
    return rows_.size();
}

std::size_t TokenStore::unsaved()
{
    std::lock_guard g(rowsMutex_);
    return dirty_.size();
}

} // namespace qv::server

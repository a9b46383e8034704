// The tokens handed out to the users' sessions, one row each in a small SQLite base of the server's
// own beside the settings (ServidorLocal_tokens.db, its owner's only). Rows keep the SHA-256 digest
// of a token, never the token, with its user and when it was last used (seconds since the epoch).
//
// The rows are held in memory and the file follows them: a request finds its token without reading
// the file, so a file that another program holds (a backup, a shell left open) delays no request;
// only a login, which writes its new token, waits for the file a little, and if the file is still
// busy the token is kept in memory and written once the file is free. A file that cannot be opened
// or written (damaged, not a base) is set aside under another name, kept for whoever looks into it
// and named in the log, and a new one is made from the rows in memory (at start: empty, so a lost
// token only ends its session).
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>

#include "sqlite_db.h"

namespace qv::server {

class TokenStore {
public:
    using Log = std::function<void(const std::string&)>;
    // `log`: where the store says it set a file aside or found it busy (empty: nowhere);
    // `busyWait`: how long a login waits for a file another program holds.
    explicit TokenStore(const std::filesystem::path& file, Log log = {},
                        std::chrono::milliseconds busyWait = std::chrono::milliseconds(2000));

    struct Lease {
        std::int32_t user = 0;
        std::int64_t lastUse = 0;
    };
    // A new token of the user (kept if the digest is there already); written to the file at once,
    // waiting for it at most `busyWait`, by this thread or, when another writes the file now, by
    // that one right after its own write.
    void add(const std::string& sha256, std::int32_t user, std::int64_t now);
    std::optional<Lease> find(const std::string& sha256);
    // The token's last use, when it is later than the one kept; the file is written when its copy
    // is `writeAfter` seconds or more behind, without waiting for it.
    void touch(const std::string& sha256, std::int64_t now, std::int64_t writeAfter = 0);
    // Ends the token. An end is in the file when this returns true, so that no crash brings the
    // token back; false: the file could not take it (another program holds it past `busyWait`,
    // or it cannot be written), and the token stays as it was, in memory and in the file.
    bool remove(const std::string& sha256);
    // Every token of the user but `keep` (a digest; empty: all), ended as `remove` ends one.
    bool removeUser(std::int32_t user, const std::string& keep = {});
    // The tokens last used before `before`: they have ended.
    void removeUnusedSince(std::int64_t before);
    std::size_t count();
    // Rows changed in memory and not yet in the file (a busy file).
    std::size_t unsaved();
    const std::filesystem::path& file() const { return file_; }

private:
    struct Row {
        std::int32_t user = 0;
        std::int64_t lastUse = 0;
        std::int64_t savedUse = -1;   // the last use the file holds (-1: not in the file)
    };
    // Opens the file and reads its rows; one that cannot be opened is set aside and made anew.
    void open();
    void openFresh();
    // `held`: another program holds the file (it is named so), else it is damaged.
    void setAside(const std::string& why, bool held);
    // Writes the changed rows to the file; `wait`: for the file another program holds, up to
    // `busyWait` (otherwise not at all). Never waits for another thread writing: that one writes
    // the change too.
    void flush(bool wait);
    // Under fileMutex_: writes the changed rows; false when they stay in memory (a busy or
    // damaged file). `durable`: committed to the disk, not only handed to the system.
    bool writeChanges(bool wait, bool durable = false);
    // Ends the tokens `which` picks, in the file before it returns (see `remove`).
    bool end(const std::function<bool(const std::string&, const Row&)>& which);
    void say(const std::string& text) const
    {
        if (log_) log_(text);
    }

    const std::filesystem::path file_;
    const Log log_;
    const std::chrono::milliseconds busyWait_;
    std::mutex rowsMutex_;
    std::unordered_map<std::string, Row> rows_;
    std::set<std::string> dirty_;   // digests whose row the file does not hold as it is
    std::mutex fileMutex_;
    SqliteDatabase db_;
    bool busySaid_ = false;         // the log has told the file is busy (until it is written again)
};

} // namespace qv::server

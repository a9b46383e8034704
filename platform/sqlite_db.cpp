/*
 * Wraps SQLite connections, prepared statements, rows and transactions in owning objects, and
 * turns SQLite's error codes into SqliteError. A database prepares statements; a statement is
 * bound, stepped and read column by column, then reset for another run. Each connection has its
 * own wait state for locks held by others, while the clock that measures the wait is shared by the
 * whole process. A transaction rolls back when it is destroyed without a commit, so an exception
 * undoes the work.
 */
#include "sqlite_db.h"

#include <fcntl.h>
#include <unistd.h>

#include "text.h"

#include <sqlite3.h>

#include <mutex>
#include <utility>

namespace qv {

std::string quoteIdentifier(std::string_view name)
{
    // A zero byte would end the SQL early wherever it is passed as a C string.
    if (name.empty() || name.find('\0') != std::string_view::npos)
        throw SqliteError("invalid SQL identifier", SQLITE_MISUSE);
    std::string out = "\"";
    for (char c : name) {
        // An inner quote is doubled, so a"b becomes "a""b" and stays one identifier.
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

// ---------------------------------------------------------------- database

struct SqliteBusyWait {
    // Limit and start of the current wait. SQLite holds a plain pointer to this object, so it must
    // keep its address while the handler is set.
    std::chrono::milliseconds limit{0};
    std::chrono::steady_clock::time_point start;
};

namespace {

std::mutex busyClockMutex;
SqliteDatabase::BusyClock busyClock;

std::chrono::steady_clock::time_point busyNow()
{
    SqliteDatabase::BusyClock clock;
    {
        // The clock is copied under the lock and called after it is released, so a clock that
        // calls setBusyClock does not deadlock.
        std::lock_guard l(busyClockMutex);
        clock = busyClock;
    }
    return clock ? clock() : std::chrono::steady_clock::now();
}

} // namespace

extern "C" {
// SQLite's busy handler: `attempt` restarts at 0 for every statement that meets the lock.
static int qvWaitWhileBusy(void* state, int attempt)
{
    auto* wait = static_cast<SqliteBusyWait*>(state);
    const auto now = busyNow();
    // Returning 0 makes SQLite give up with SQLITE_BUSY, and 1 makes it try again. The limit is
    // compared with elapsed time, not with a number of attempts, because a sleep can last longer
    // than the millisecond asked for.
    if (attempt == 0) wait->start = now;
    if (now - wait->start >= wait->limit) return 0;
    sqlite3_sleep(1);
    return 1;
}
}

// Applies to the waits of every connection in the process; an empty clock brings steady_clock
// back.
void SqliteDatabase::setBusyClock(BusyClock clock)
{
    std::lock_guard l(busyClockMutex);
    busyClock = std::move(clock);
}

SqliteDatabase::SqliteDatabase() = default;

SqliteDatabase::SqliteDatabase(const std::filesystem::path& file, Mode mode) { open(file, mode); }

SqliteDatabase::~SqliteDatabase() { close(); }

// Moving busy_ moves only the owning pointer. The wait state stays where it is, so the address
// registered with SQLite remains valid.
SqliteDatabase::SqliteDatabase(SqliteDatabase&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)), busy_(std::move(other.busy_))
{
}

SqliteDatabase& SqliteDatabase::operator=(SqliteDatabase&& other) noexcept
{
    if (this != &other) {
        close();
        db_ = std::exchange(other.db_, nullptr);
        busy_ = std::move(other.busy_);
    }
    return *this;
}

// SQLite keeps only the error of the latest call on a connection, so this has to be called before
// any other call on it.
void SqliteDatabase::fail(const std::string& what) const
{
    int code = db_ ? sqlite3_extended_errcode(db_) : SQLITE_MISUSE;
    std::string msg = what;
    if (db_) msg += ": " + std::string(sqlite3_errmsg(db_));
    throw SqliteError(msg, code);
}

void SqliteDatabase::open(const std::filesystem::path& file, Mode mode)
{
    // SQLite counts the memory it holds under one lock of the whole process, taken at each of its
    // allocations: connections used by many threads at once queued on it. Nothing reads those
    // counts. Told before SQLite starts (the first open); if something started it earlier, the
    // call is refused and SQLite goes on counting, as before.
    static const int uncounted = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    (void)uncounted;
    close();
    // Serialized mode gives the connection a mutex, which SqliteRow needs to hold the connection
    // while it reads.
    int flags = SQLITE_OPEN_FULLMUTEX;
    switch (mode) {
    case Mode::ReadWriteCreate: flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE; break;
    case Mode::ReadWrite: flags |= SQLITE_OPEN_READWRITE; break;
    case Mode::ReadOnly: flags |= SQLITE_OPEN_READONLY; break;
    }
    const std::string nome = file.string();
    // An empty name, ":memory:" and "file:" URIs are not plain paths, so no file is created for
    // them.
    if (mode == Mode::ReadWriteCreate && !nome.empty() && nome != ":memory:" && nome.rfind("file:", 0) != 0) {
        // A new database is readable by its owner only (company data, tokens); SQLite gives its
        // journal and write-ahead files the database file's mode.
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        // O_EXCL makes the call fail for an existing file, which keeps its mode and content. Other
        // failures are passed over too, as sqlite3_open_v2 reports them below. SQLite takes the
        // new empty file as an empty database.
        if (fd >= 0) ::close(fd);
    }
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still returns a handle that holds the message. Message and code
        // are copied before that handle is closed.
        std::string msg = "cannot open the database " + file.string() + ": " +
                          (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        int code = db ? sqlite3_extended_errcode(db) : rc;
        sqlite3_close_v2(db);
        throw SqliteError(msg, code);
    }
    db_ = db;
    sqlite3_extended_result_codes(db_, 1);
    setBusyTimeout(5000);
    // SQLite keeps this setting per connection, so it is repeated at each open.
    execute("PRAGMA foreign_keys = ON");
}

void SqliteDatabase::close()
{
    if (db_) {
        // With statements still alive, sqlite3_close_v2 postpones the real closing until the last
        // of them is finalized.
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

void SqliteDatabase::setBusyTimeout(int milliseconds)
{
    if (!db_) throw SqliteError("the database is not open", SQLITE_MISUSE);
    if (milliseconds <= 0) {
        // Without a handler, a locked database fails at once with SQLITE_BUSY.
        sqlite3_busy_handler(db_, nullptr, nullptr);
        return;
    }
    if (!busy_) busy_ = std::make_unique<SqliteBusyWait>();
    busy_->limit = std::chrono::milliseconds(milliseconds);
    sqlite3_busy_handler(db_, &qvWaitWhileBusy, busy_.get());
}

bool SqliteDatabase::enableWal()
{
    SqliteStatement st = prepare("PRAGMA journal_mode = WAL");
    return st.step() && toLowerPt(st.columnText(0)) == "wal";
}

// Runs all statements in the text, separated by semicolons, and discards any rows they return.
void SqliteDatabase::execute(const char* sql)
{
    if (!db_) throw SqliteError("the database is not open", SQLITE_MISUSE);
    char* err = nullptr;
    int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        std::string msg = err ? err : sqlite3_errstr(rc);
        sqlite3_free(err);
        throw SqliteError("SQL failed: " + msg, sqlite3_extended_errcode(db_));
    }
}

SqliteStatement SqliteDatabase::prepare(std::string_view sql)
{
    if (!db_) throw SqliteError("the database is not open", SQLITE_MISUSE);
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, &tail);
    if (rc != SQLITE_OK) fail("cannot prepare \"" + std::string(sql) + "\"");
    // A text with only blanks or comments compiles without error but yields no statement.
    if (!stmt) throw SqliteError("empty SQL statement", SQLITE_MISUSE);
    // The statement gets its owner before the tail is checked, so the throw below also finalizes
    // it. "SELECT 1; " passes, and "SELECT 1; SELECT 2" is refused.
    SqliteStatement out(db_, stmt);
    // A second statement in the text would be silently ignored: refuse it.
    if (tail && !trim(std::string_view(tail, sql.data() + sql.size() - tail)).empty() &&
        trim(std::string_view(tail, sql.data() + sql.size() - tail)) != ";")
        throw SqliteError("only one SQL statement may be prepared at a time", SQLITE_MISUSE);
    return out;
}

std::int64_t SqliteDatabase::lastInsertRowId() const { return sqlite3_last_insert_rowid(db_); }

int SqliteDatabase::changes() const { return sqlite3_changes(db_); }

bool SqliteDatabase::tableExists(std::string_view table)
{
    // NOCASE folds ASCII letters only, as SQLite does for table names. Views do not count as
    // tables here.
    SqliteStatement st = prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE");
    st.bind(1, table);
    return st.step();
}

bool SqliteDatabase::inTransaction() const { return db_ && sqlite3_get_autocommit(db_) == 0; }

std::filesystem::path SqliteDatabase::file() const
{
    // SQLite gives an empty name for an in-memory database, so the path is empty there as well as
    // for a closed connection.
    const char* f = db_ ? sqlite3_db_filename(db_, "main") : nullptr;
    return f ? std::filesystem::path(f) : std::filesystem::path();
}

void SqliteDatabase::transaction(const std::function<void()>& work)
{
    SqliteTransaction t(*this);
    // If work throws, commit is skipped and the destructor of t rolls back before the exception
    // reaches the caller.
    work();
    t.commit();
}

// ---------------------------------------------------------------- statement

SqliteStatement::SqliteStatement(SqliteStatement&& o) noexcept
    : db_(std::exchange(o.db_, nullptr)), stmt_(std::exchange(o.stmt_, nullptr)) {}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& o) noexcept
{
    if (this != &o) {
        sqlite3_finalize(stmt_);
        db_ = std::exchange(o.db_, nullptr);
        stmt_ = std::exchange(o.stmt_, nullptr);
    }
    return *this;
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(stmt_); }

void SqliteStatement::check(int rc, const char* what) const
{
    if (rc == SQLITE_OK) return;
    std::string msg = std::string(what) + ": " + sqlite3_errmsg(db_);
    if (const char* sql = sqlite3_sql(stmt_)) msg += " (in \"" + std::string(sql) + "\")";
    throw SqliteError(msg, sqlite3_extended_errcode(db_));
}

// Parameters are numbered from 1, and each bind returns the statement so that calls can be
// chained. SQLite refuses a bind between a step that returned a row and the next reset.
SqliteStatement& SqliteStatement::bind(int i, std::nullptr_t)
{
    check(sqlite3_bind_null(stmt_, i), "cannot bind a parameter");
    return *this;
}
SqliteStatement& SqliteStatement::bind(int i, int v)
{
    check(sqlite3_bind_int(stmt_, i, v), "cannot bind a parameter");
    return *this;
}
SqliteStatement& SqliteStatement::bind(int i, std::int64_t v)
{
    check(sqlite3_bind_int64(stmt_, i, v), "cannot bind a parameter");
    return *this;
}
SqliteStatement& SqliteStatement::bind(int i, double v)
{
    check(sqlite3_bind_double(stmt_, i, v), "cannot bind a parameter");
    return *this;
}
SqliteStatement& SqliteStatement::bind(int i, bool v) { return bind(i, v ? 1 : 0); }
SqliteStatement& SqliteStatement::bind(int i, std::string_view t)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's text may end right after the
    // call. A view with a null data pointer binds NULL, while "" binds an empty text.
    check(sqlite3_bind_text64(stmt_, i, t.data(), t.size(), SQLITE_TRANSIENT, SQLITE_UTF8),
          "cannot bind a parameter");
    return *this;
}
SqliteStatement& SqliteStatement::bind(int i, const char* t)
{
    return t ? bind(i, std::string_view(t)) : bind(i, nullptr);
}
SqliteStatement& SqliteStatement::bind(int i, Blob b)
{
    check(sqlite3_bind_blob64(stmt_, i, b.bytes.data(), b.bytes.size(), SQLITE_TRANSIENT),
          "cannot bind a parameter");
    return *this;
}

int SqliteStatement::parameterIndex(std::string_view name) const
{
    // The name includes its prefix, as in ":id". The copy supplies the terminating zero that a
    // view may lack.
    int i = sqlite3_bind_parameter_index(stmt_, std::string(name).c_str());
    if (i == 0) throw SqliteError("unknown SQL parameter " + std::string(name), SQLITE_RANGE);
    return i;
}

// A reset keeps the bound values; this sets them back to NULL.
void SqliteStatement::clearBindings() { sqlite3_clear_bindings(stmt_); }

bool SqliteStatement::step()
{
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // The reset keeps the connection's error message, so check can still report it afterwards.
    sqlite3_reset(stmt_);   // leaves the statement usable after the error
    check(rc, "SQL failed");
    return false;
}

int SqliteStatement::execute()
{
    // Rows are discarded, but a statement that returns some must run to its end to complete its
    // work.
    while (step()) {
    }
    // The count belongs to the latest INSERT, UPDATE or DELETE on the connection, so after another
    // kind of statement it is still the earlier one's.
    int n = sqlite3_changes(db_);
    sqlite3_reset(stmt_);
    return n;
}

void SqliteStatement::reset() { sqlite3_reset(stmt_); }

int SqliteStatement::columnCount() const { return sqlite3_column_count(stmt_); }

void SqliteStatement::checkColumn(int column) const
{
    // SQLite leaves the result undefined for a column outside the range, hence the check before
    // each read.
    if (column < 0 || column >= sqlite3_column_count(stmt_))
        throw SqliteError("column " + std::to_string(column) + " out of range", SQLITE_RANGE);
}

std::string SqliteStatement::columnName(int column) const
{
    checkColumn(column);
    const char* n = sqlite3_column_name(stmt_, column);
    return n ? n : "";
}

int SqliteStatement::columnIndex(std::string_view name) const
{
    // The first match wins when two columns share a name. The -1 for an unknown name is refused by
    // checkColumn if it is passed on to a reader.
    for (int i = 0, n = columnCount(); i < n; ++i)
        if (equalsIgnoreCasePt(sqlite3_column_name(stmt_, i), name)) return i;
    return -1;
}

bool SqliteStatement::isNull(int c) const
{
    checkColumn(c);
    return sqlite3_column_type(stmt_, c) == SQLITE_NULL;
}
std::int64_t SqliteStatement::columnInt64(int c) const
{
    checkColumn(c);
    return sqlite3_column_int64(stmt_, c);
}
int SqliteStatement::columnInt(int c) const
{
    checkColumn(c);
    return sqlite3_column_int(stmt_, c);
}
double SqliteStatement::columnDouble(int c) const
{
    checkColumn(c);
    return sqlite3_column_double(stmt_, c);
}
bool SqliteStatement::columnBool(int c) const { return columnInt64(c) != 0; }
std::string SqliteStatement::columnText(int c) const { return std::string(columnTextView(c)); }
std::string_view SqliteStatement::columnTextView(int c) const
{
    checkColumn(c);
    const unsigned char* t = sqlite3_column_text(stmt_, c);
    // The length is asked after the text, because the conversion to UTF-8 can change it. The view
    // lasts until the next step, reset or conversion of this column. NULL and an empty text both
    // give an empty view; columnOptionalText tells them apart.
    int n = sqlite3_column_bytes(stmt_, c);
    return t ? std::string_view(reinterpret_cast<const char*>(t), static_cast<std::size_t>(n)) : std::string_view();
}
std::string SqliteStatement::columnBlob(int c) const
{
    checkColumn(c);
    const void* b = sqlite3_column_blob(stmt_, c);
    int n = sqlite3_column_bytes(stmt_, c);
    return b ? std::string(static_cast<const char*>(b), static_cast<std::size_t>(n)) : std::string();
}
std::optional<std::int64_t> SqliteStatement::columnOptionalInt64(int c) const
{
    // The type is asked before the value, since SQLite no longer defines it after a conversion.
    if (isNull(c)) return std::nullopt;
    return columnInt64(c);
}
std::optional<double> SqliteStatement::columnOptionalDouble(int c) const
{
    if (isNull(c)) return std::nullopt;
    return columnDouble(c);
}
std::optional<std::string> SqliteStatement::columnOptionalText(int c) const
{
    if (isNull(c)) return std::nullopt;
    return columnText(c);
}

// ---------------------------------------------------------------- row

// The values are the statement's own (unprotected, in SQLite's words): read only while the
// connection's lock is held, which this object does for its whole life.
SqliteRow::SqliteRow(const SqliteStatement& st) : lock_(sqlite3_db_mutex(sqlite3_db_handle(st.handle())))
{
    // The mutex is recursive: the same thread can go on using the connection, while other threads
    // wait until this row is destroyed.
    sqlite3_mutex_enter(lock_);
    try {
        // The count is 0 when the statement has no current row, and at() then refuses every
        // column.
        const int n = sqlite3_data_count(st.handle());
        values_.reserve(static_cast<std::size_t>(n));
        for (int c = 0; c < n; ++c) values_.push_back(sqlite3_column_value(st.handle(), c));
    } catch (...) {
        // A constructor that throws does not run its destructor, so the lock is released here if
        // values_ cannot grow.
        sqlite3_mutex_leave(lock_);
        throw;
    }
}

SqliteRow::~SqliteRow() { sqlite3_mutex_leave(lock_); }

sqlite3_value* SqliteRow::at(int c) const
{
    if (c < 0 || c >= columnCount()) throw SqliteError("column " + std::to_string(c) + " out of range", SQLITE_RANGE);
    return values_[static_cast<std::size_t>(c)];
}

bool SqliteRow::isNull(int c) const { return sqlite3_value_type(at(c)) == SQLITE_NULL; }
std::int64_t SqliteRow::int64(int c) const { return sqlite3_value_int64(at(c)); }
double SqliteRow::real(int c) const { return sqlite3_value_double(at(c)); }
std::string_view SqliteRow::text(int c) const
{
    sqlite3_value* v = at(c);
    const unsigned char* t = sqlite3_value_text(v);
    // As with columnTextView, the length is valid only after the text was fetched, and the view
    // points into SQLite's own memory.
    const int n = sqlite3_value_bytes(v);
    return t ? std::string_view(reinterpret_cast<const char*>(t), static_cast<std::size_t>(n)) : std::string_view();
}
std::string SqliteRow::blob(int c) const
{
    sqlite3_value* v = at(c);
    const void* b = sqlite3_value_blob(v);
    const int n = sqlite3_value_bytes(v);
    return b ? std::string(static_cast<const char*>(b), static_cast<std::size_t>(n)) : std::string();
}

// ---------------------------------------------------------------- transaction

SqliteTransaction::SqliteTransaction(SqliteDatabase& db, bool immediate) : db_(db)
{
    // IMMEDIATE takes the write lock now, so waiting for another writer happens here and not at
    // the first write inside the transaction.
    db_.execute(immediate ? "BEGIN IMMEDIATE" : "BEGIN");
}

SqliteTransaction::~SqliteTransaction()
{
    // SQLite ends a transaction by itself after some errors, hence the second condition. The
    // direct call ignores a failure, because a destructor must not throw.
    if (open_ && db_.inTransaction()) sqlite3_exec(db_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void SqliteTransaction::commit()
{
    if (!open_) throw SqliteError("the transaction has already ended", SQLITE_MISUSE);
    db_.execute("COMMIT");
    // Set only after success: when COMMIT fails, for example on a lock, it can be tried again or
    // left to the destructor to roll back.
    open_ = false;
}

void SqliteTransaction::rollback()
{
    if (!open_) return;
    // Cleared first, so the destructor does not repeat a ROLLBACK that failed.
    open_ = false;
    if (db_.inTransaction()) db_.execute("ROLLBACK");
}

} // namespace qv

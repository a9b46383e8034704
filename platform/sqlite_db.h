// A small RAII layer over the SQLite 3 C API.
//
// Values reach SQL only as bound parameters of a prepared statement: no function here puts a
// value into SQL text. Dynamic identifiers (table and column names made by code) go through
// quoteIdentifier(). Every failure throws SqliteError with SQLite's message and code.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_value;
struct sqlite3_mutex;

namespace qv {

class SqliteError : public std::runtime_error {
public:
    SqliteError(const std::string& what, int code) : std::runtime_error(what), code_(code) {}
    int code() const { return code_; }   // SQLite's (extended) result code
private:
    int code_;
};

// A blob parameter (bytes kept apart from text parameters).
struct Blob {
    std::string_view bytes;
};

// "name" -> "\"name\"", doubling embedded double quotes; throws SqliteError for an empty
// name or one holding a NUL byte.
std::string quoteIdentifier(std::string_view name);

class SqliteStatement;
struct SqliteBusyWait;

class SqliteDatabase {
public:
    enum class Mode { ReadWriteCreate, ReadWrite, ReadOnly };

    SqliteDatabase();
    // Opens (see open()).
    explicit SqliteDatabase(const std::filesystem::path& file, Mode mode = Mode::ReadWriteCreate);
    ~SqliteDatabase();
    SqliteDatabase(SqliteDatabase&& other) noexcept;
    SqliteDatabase& operator=(SqliteDatabase&& other) noexcept;
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    // Opens the file (":memory:" for a private in-memory base), with foreign keys on and a busy
    // timeout of 5000 ms. Closes a base already open first.
    void open(const std::filesystem::path& file, Mode mode = Mode::ReadWriteCreate);
    void close();
    bool isOpen() const { return db_ != nullptr; }

    // How long a statement that meets the base locked by another connection keeps trying before
    // it fails with SQLITE_BUSY. It tries again every millisecond: SQLite's own wait sleeps up to
    // 100 ms between tries and loses every one of them to a writer that takes the lock again at
    // once, so a base written without pause looked locked for the whole wait.
    void setBusyTimeout(int milliseconds);
    // The clock the busy wait measures with (tests: called once per try, from the waiting
    // thread); empty: the steady clock. Process-wide.
    using BusyClock = std::function<std::chrono::steady_clock::time_point()>;
    static void setBusyClock(BusyClock clock);
    // Switches the journal to write-ahead logging; false when the base cannot use it (in memory).
    bool enableWal();

    // Runs statements that take no values (DDL, PRAGMA, BEGIN ...). SQL text only.
    void execute(const char* sql);
    SqliteStatement prepare(std::string_view sql);

    std::int64_t lastInsertRowId() const;
    int changes() const;
    bool tableExists(std::string_view table);
    bool inTransaction() const;
    // The file of the main base as SQLite resolved it (empty for a base in memory or when closed).
    std::filesystem::path file() const;

    // Runs work inside a transaction: committed when work returns, rolled back when it throws
    // (the exception then goes on to the caller).
    void transaction(const std::function<void()>& work);

    sqlite3* handle() const { return db_; }

private:
    [[noreturn]] void fail(const std::string& what) const;
    friend class SqliteStatement;
    sqlite3* db_ = nullptr;
    std::unique_ptr<SqliteBusyWait> busy_;   // the busy handler's state; its address is SQLite's
};

class SqliteStatement {
public:
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&& other) noexcept;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;
    ~SqliteStatement();

    // Parameters count from 1, or are named (":name", "@name", "$name", with the prefix).
    // Text is copied by SQLite, so temporaries are fine. Return *this for chaining.
    SqliteStatement& bind(int index, std::nullptr_t);
    SqliteStatement& bind(int index, int value);
    SqliteStatement& bind(int index, std::int64_t value);
    SqliteStatement& bind(int index, double value);
    SqliteStatement& bind(int index, bool value);   // 1 / 0
    SqliteStatement& bind(int index, std::string_view text);
    SqliteStatement& bind(int index, const char* text);   // nullptr binds NULL
    SqliteStatement& bind(int index, const std::string& text) { return bind(index, std::string_view(text)); }
    SqliteStatement& bind(int index, Blob blob);
    template <typename T>
    SqliteStatement& bind(int index, const std::optional<T>& value)
    {
        return value ? bind(index, *value) : bind(index, nullptr);
    }
    template <typename T>
    SqliteStatement& bind(std::string_view name, const T& value) { return bind(parameterIndex(name), value); }
    // Binds the values to parameters 1, 2, ... in order.
    template <typename... T>
    SqliteStatement& bindAll(const T&... values)
    {
        int i = 0;
        (bind(++i, values), ...);
        return *this;
    }
    int parameterIndex(std::string_view name) const;   // throws when the name is unknown
    void clearBindings();

    // Next row: true while one is available.
    bool step();
    // Runs a statement that returns no rows to completion; returns the rows changed.
    int execute();
    void reset();   // keeps the bindings

    int columnCount() const;
    std::string columnName(int column) const;
    int columnIndex(std::string_view name) const;   // -1 when missing (case-insensitive)
    bool isNull(int column) const;
    std::int64_t columnInt64(int column) const;
    int columnInt(int column) const;
    double columnDouble(int column) const;
    bool columnBool(int column) const;
    std::string columnText(int column) const;      // NULL reads as ""
    // The same bytes without a copy: valid until the next step, reset or read of that column.
    std::string_view columnTextView(int column) const;
    std::string columnBlob(int column) const;      // bytes
    std::optional<std::int64_t> columnOptionalInt64(int column) const;
    std::optional<double> columnOptionalDouble(int column) const;
    std::optional<std::string> columnOptionalText(int column) const;

    sqlite3_stmt* handle() const { return stmt_; }

private:
    friend class SqliteDatabase;
    SqliteStatement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
    void check(int rc, const char* what) const;
    void checkColumn(int column) const;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
};

// The current row of a statement, read column after column under one hold of the connection's
// lock: each read of a statement's column takes and leaves that lock (connections are opened
// serialized), twice for a type test and its value, which for a wide row of many rows costs more
// than the values themselves. Made after a step that gave a row; the statement's other calls wait
// until it is gone, and so does any other thread using the connection (keep it to the row).
class SqliteRow {
public:
    explicit SqliteRow(const SqliteStatement& st);
    ~SqliteRow();
    SqliteRow(const SqliteRow&) = delete;
    SqliteRow& operator=(const SqliteRow&) = delete;

    int columnCount() const { return static_cast<int>(values_.size()); }
    bool isNull(int column) const;
    std::int64_t int64(int column) const;
    double real(int column) const;
    // The bytes without a copy, as SqliteStatement::columnTextView.
    std::string_view text(int column) const;
    std::string blob(int column) const;

private:
    sqlite3_value* at(int column) const;
    sqlite3_mutex* lock_;
    std::vector<sqlite3_value*> values_;
};

// Transaction guard: begins on creation, rolls back on destruction unless commit() was called.
class SqliteTransaction {
public:
    explicit SqliteTransaction(SqliteDatabase& db, bool immediate = true);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;
    void commit();
    void rollback();

private:
    SqliteDatabase& db_;
    bool open_ = true;
};

} // namespace qv

// Records of every company kept as JSON in one SQLite base, with the server's change log.
// Thread-safe: one connection guarded by a mutex, its writes committed in groups (see write()).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <mutex>
#include <stdexcept>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "sqlite_db.h"
#include "sql_fragment.h"
#include "table_info.h"

namespace qv::server {

// Who writes: taken from the request's credentials.
struct Author {
    std::int32_t company = 0;
    std::int32_t user = 0;
    std::string userName;
    std::string userEmail;
    std::string systemVersion;
};

struct ReadQuery {
    std::optional<std::int64_t> id;
    std::optional<bool> deleted;                 // false: only live rows; true: only deleted ones
    std::optional<std::string> changedSince;     // "yyyy-mm-dd hh:mm:ss": rows changed since then
    std::int64_t page = 0;                       // 1-based; 0 with pageSize 0: every row
    std::int64_t pageSize = 0;
    std::vector<const FieldInfo*> order;         // then by reference
    bool descending = false;                     // the order (reference included) reversed
    std::vector<SqlFragment> conditions;         // ANDed
};

// A value a record cannot hold (an amount beyond the money range, a quantity beyond the stated
// range, a negative quantity on a line that may not have one): the write is refused, naming the
// member, and nothing of it is kept. The server answers it with 400 and the message.
class RefusedValue : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The largest amount a record holds (what the exact money core adds without overflow) and the
// largest quantity (a line's, a stock balance).
constexpr double kMaxRecordAmount = 900000000000000.0;   // 900.000.000.000.000,00
constexpr double kMaxRecordQuantity = 999999999.999;     // 999.999.999,999

class RecordStore {
public:
    explicit RecordStore(const std::filesystem::path& file);

    // The stored JSON texts of the matching rows, in order.
    std::vector<std::string> read(std::int32_t company, const TableInfo& table, const ReadQuery& query);
    // The same given to `row` one at a time as the read finds them, in one text the read writes
    // each row into (`row` may change it; nothing of it is kept after the call), so that a read of
    // a large table never holds its rows all at once.
    void readEach(std::int32_t company, const TableInfo& table, const ReadQuery& query,
                  const std::function<void(std::string&)>& row);
    // The references of the same rows, in the same order, without reading their data.
    std::vector<std::int64_t> readRefs(std::int32_t company, const TableInfo& table, const ReadQuery& query);
    std::optional<nlohmann::json> get(std::int32_t company, const TableInfo& table, std::int64_t ref);
    // Of each of the references (those not stored are left out), read together: the members named
    // that its row has, each under the name asked and found as memberNoCase finds it in the row
    // get() gives, without building the rows' documents.
    std::map<std::int64_t, nlohmann::json> getMany(std::int32_t company, const TableInfo& table, const std::set<std::int64_t>& refs,
                                                   const std::vector<std::string>& members);

    // Stores a new record under the next reference of the table and returns it. Members are
    // reduced to the table's fields under their dictionary names; the server sets "referencia"
    // and, when the table has them, "ultimaAlteracao" and "dataCadastro" (when empty). Inserts and
    // updates throw RefusedValue for a value out of range (checkValues).
    std::int64_t insert(const Author& author, const TableInfo& table, const nlohmann::json& record);
    // The same taking the record's values over instead of copying them.
    std::int64_t insert(const Author& author, const TableInfo& table, nlohmann::json&& record);
    // Replaces the fields given in the record; false when no such record exists.
    bool update(const Author& author, const TableInfo& table, std::int64_t ref, const nlohmann::json& record);
    // Marks the record deleted (its "status" becomes "Excluido" when the table has one);
    // false when no such live record exists.
    bool markDeleted(const Author& author, const TableInfo& table, std::int64_t ref);

    // The JSON image stored with a log row, or nothing.
    std::optional<std::string> logImage(std::int32_t company, std::int64_t logRef);

    // The server's clock as the change keys and "ultimaAlteracao" carry it.
    // Both are local time without a zone; one write stamps its change key and its
    // "ultimaAlteracao" from the same reading.
    static std::string nowKey();       // "yyyy-mm-dd hh:mm:ss.zzz"
    static std::string nowRecord();    // "yyyy-mm-ddThh:mm:ss.zzz"

    // Runs work (which may call the store's other operations) as one transaction under the
    // store's lock: all of its writes are kept, or none when it throws. Like every write it
    // returns once its writes are on the disk (see write()).
    void batch(const std::function<void()>& work);

    // The reference the next insert into the table will get for the company.
    std::int64_t nextReference(std::int32_t company, const TableInfo& table);
    // References of the company's live rows whose member equals the value, in order.
    // An index of an expression of every row (by company and table), for reads whose conditions
    // hold the same expression (row_access.h's memberSql and numberSql write it with the JSON path
    // as a literal). `name` is a plain name; `expression` comes from this program, never a request.
    void indexExpression(const std::string& name, const std::string& expression);
    // The live rows' references whose expression, indexed under `name`, equals `value`, read
    // through that index.
    std::vector<std::int64_t> refsByIndex(std::int32_t company, const TableInfo& table, const std::string& name,
                                          const std::string& expression, const SqlValue& value);
    std::vector<std::int64_t> liveRefsWhere(std::int32_t company, const TableInfo& table, const std::string& member,
                                            std::int64_t value);
    // An index of one table's rows (live and deleted) by a whole-number member, such as the key
    // that links a document's items to it; `member` is named as the rows hold it (a plain name).
    // liveRefsWhere on that member reads through it too.
    void indexMember(const TableInfo& table, const std::string& member);
    // An index of one table's rows (live and deleted) by an expression of their data, `name` (a
    // plain lower-case name) telling it from the table's other indexes: a read of the table whose
    // conditions compare the same expression (RecordStore::read names the table as a literal, as
    // the index is written) can go through it instead of reading every row. `expression` comes
    // from this program, never a request.
    void indexTableExpression(const TableInfo& table, const std::string& name, const std::string& expression);
    // The same for an expression that gives a moment as text ("2026-12-01 10:00:00" or
    // "2026-12-01T10:00:00..."), with a second index of its first ten characters, the day (named
    // `name` + "_dia"): indexedKeyCondition then finds a period's first and last keys from each
    // day's first and last entries, without reading every moment of the period.
    void indexTableMoment(const TableInfo& table, const std::string& name, const std::string& expression);
    // A condition of a read of the table that keeps, through such indexes, the company's rows
    // whose indexed expression lies within [from, to] (a missing bound is open) for any of the
    // given indexes (name, expression): the references are gathered from the indexes alone, and the
    // read then takes those rows in key order (a page stops at its last row). Nothing when one of
    // them is not an index of the table or both bounds are missing. `key` names the record key
    // in the read (the store's column, or a report's view of the table under its alias).
    struct IndexedExpression {
        std::string name, expression;
    };
    std::optional<SqlFragment> indexedRangeCondition(std::int32_t company, const TableInfo& table,
                                                     const std::vector<IndexedExpression>& indexes,
                                                     const std::optional<std::string>& from,
                                                     const std::optional<std::string>& to,
                                                     const std::string& key = "ref");
    // As indexedRangeCondition, for rows that lie in any of `anyOf`: each a list of ranges of such
    // indexes ([from, to] of each, or [from, to) where `toExcluded`; a missing bound open) that a
    // row lies within all of. Nothing when one of them is not an index of the table, a range has
    // neither bound or a list is empty.
    struct IndexedRange {
        IndexedExpression index;
        std::optional<std::string> from, to;
        bool toExcluded = false;
    };
    std::optional<SqlFragment> indexedRangesCondition(std::int32_t company, const TableInfo& table,
                                                      const std::vector<std::vector<IndexedRange>>& anyOf,
                                                      const std::string& key = "ref");
    // The keys of the company's rows (live and deleted) that lie in any of `anyOf`, as
    // indexedRangesCondition takes them, read from the indexes alone and joined here: in key
    // order, each once. A read that takes them as runs of keys (refReads) then reads its rows as
    // the keys lie, not one look-up a row. Nothing where indexedRangesCondition gives nothing.
    std::optional<std::vector<std::int64_t>> indexedRefs(std::int32_t company, const TableInfo& table,
                                                         const std::vector<std::vector<IndexedRange>>& anyOf);
    // A condition on the record key (`key`, as in indexedRangeCondition) that every row of the
    // company within [from, to] of any of such indexes meets, for a read in key order (a list's
    // page, which stops at its last row): when those rows lie close together in key order (at
    // least four in five of the keys from the first of them to the last are theirs, as when
    // records are written as their days come), the keys from the first to the last, which such a
    // read walks from the first row, stopping at its page's last; otherwise
    // indexedRangeCondition's list of their keys; "0" when there is none. It asks for no more than
    // the keys: the read keeps its own test of the expression (where it names the indexed
    // expression, behind a unary "+", so that SQLite does not read the index's range and sort it
    // instead). Nothing where indexedRangeCondition gives nothing.
    std::optional<SqlFragment> indexedKeyCondition(std::int32_t company, const TableInfo& table,
                                                   const std::vector<IndexedExpression>& indexes,
                                                   const std::optional<std::string>& from,
                                                   const std::optional<std::string>& to, const std::string& key = "ref");
    // A condition of a read of the table (RecordStore::read) that keeps the company's rows whose
    // member equals `value`, looked up in that index; nothing when the member has none.
    std::optional<SqlFragment> indexedMemberCondition(std::int32_t company, const TableInfo& table,
                                                      const std::string& member, std::int64_t value);
    // An index of one table's rows (live and deleted) by a whole-number member and then a text
    // member, both named as the rows hold them (say, a document's key and the kind of the row), and
    // the condition of a read that keeps the company's rows whose two members equal the values,
    // looked up in it: the rows of other kinds are never read (nor their data parsed). Nothing when
    // the table has no index of that pair.
    void indexMemberPair(const TableInfo& table, const std::string& member, const std::string& text);
    std::optional<SqlFragment> indexedMemberPairCondition(std::int32_t company, const TableInfo& table,
                                                          const std::string& member, std::int64_t value,
                                                          const std::string& text, const std::string& textValue);
    // The same for the rows whose whole-number member is any of `values` (none when it is empty),
    // so that the rows of many documents are read in one look-up.
    std::optional<SqlFragment> indexedMemberPairCondition(std::int32_t company, const TableInfo& table,
                                                          const std::string& member, const std::vector<std::int64_t>& values,
                                                          const std::string& text, const std::string& textValue);

    // Two indexes of one table's rows by a text member as list filters compare it (the member
    // contains the value, the letter case of A-Z ignored): by the member's whole text upper-cased
    // and by its length. `member` is named as the rows hold it (a plain name).
    void indexTextMember(const TableInfo& table, const std::string& member);
    // A condition of a read of the table that keeps, through those indexes, the company's rows
    // whose member could contain `value`: those whose text equals it (A-Z case ignored) and those
    // whose text is longer; the read's own "contains" condition then decides among them. A value
    // as long as the member's texts (a whole code, a state) is so found without every row being
    // read. Nothing when the member has no such indexes or the value is empty.
    std::optional<SqlFragment> indexedContainsCondition(std::int32_t company, const TableInfo& table,
                                                        const std::string& member, const std::string& value);

    // An index of one table's rows by a moment (an expression as indexTableMoment's, named `name`
    // there) and then a text member as list filters compare it (named as the rows hold it): a
    // period's rows whose member contains a value (say, a month's invoices of one model) are then
    // told from the index alone, without the rows' data being parsed.
    void indexMomentAndText(const TableInfo& table, const std::string& name, const std::string& moment,
                            const std::string& member);
    // The condition of a read that keeps exactly the company's rows whose moment lies within
    // [from, to] (a missing bound is open) and whose member's text (empty when absent) is LIKE
    // `pattern` (escaped with a backslash), all decided in that index: the read needs no test of
    // its own of either, only the keys' span (indexedKeyCondition) to walk. Nothing when the table
    // has no such index or both bounds are missing.
    std::optional<SqlFragment> indexedMomentAndTextCondition(std::int32_t company, const TableInfo& table,
                                                             const std::string& name, const std::string& moment,
                                                             const std::string& member,
                                                             const std::optional<std::string>& from,
                                                             const std::optional<std::string>& to,
                                                             const std::string& pattern);

    // Runs work on the connection under the store's lock (for routes of later issues). Inside a
    // batch it runs within the batch's transaction.
    template <typename F>
    auto withDatabase(F&& work)
    {
        Lock lock(*this);
        return work(db_);
    }

    // Whose turn a thread's work on the store is (a request's company and user; 0 for the
    // server's own work), for as long as it lives. The store's lock goes round the callers that
    // wait for it, one turn each in the order they first came, so that one caller's writes queued
    // on many connections never hold another caller's save for more than one turn of each
    // caller ahead of it.
    class CallerTurn {
    public:
        CallerTurn(std::int32_t company, std::int64_t user);
        ~CallerTurn();
        CallerTurn(const CallerTurn&) = delete;
        CallerTurn& operator=(const CallerTurn&) = delete;

    private:
        std::uint64_t before_;
    };

    // A group of writes closes (is committed) once it has been open for the group's wait (30 ms
    // unless set) or holds kGroupBytes of row text, even while other writes wait to join it: a
    // caller's large document ends the group it joined, and no save waits for more than one such
    // document besides its own.
    static constexpr std::size_t kGroupBytes = 256 * 1024;
    void setGroupWait(std::chrono::steady_clock::duration wait) { groupWait_.store(wait); }

    // Gives back what a burst of reads left: idle read connections beyond a few are closed, and
    // the ones kept free their page caches (they read the file again as needed). Returns the
    // read connections kept idle.
    std::size_t releaseIdleMemory();

    // How many threads wait now for the store's lock, and how many groups of writes were
    // committed so far (for tests of the grouped commits).
    int threadsWaitingForLock() const { return lockWaiters_.load(); }
    std::uint64_t groupsCommitted() const { return groupsCommitted_.load(); }
    // Counts the turns taken on the store's connection: it moves on whenever a thread lets go of
    // the store's lock, and so after every write, commit and use of withDatabase. A row read
    // while it held one value may have changed once it holds another; with the same value, no
    // write can have changed it since that value was taken (taken before the read began).
    std::uint64_t changes() const { return changes_.load(std::memory_order_acquire); }

    // Throws RefusedValue when a member of the (canonical) row is out of range: amounts (money
    // members, and numbers that are neither quantities nor weights) within kMaxRecordAmount,
    // quantities, stock balances, volumes and weights within kMaxRecordQuantity, and no negative
    // quantity on the lines of quotes, purchase orders, deliveries, carts, comandas, the shopping
    // list and kits, nor on a sale's, purchase's or return's lines (a transfer's line may be
    // negative: a production enters its product so).
    void checkValues(std::int32_t company, const TableInfo& table, const nlohmann::json& row, const nlohmann::json* stored);
    // The sum of one user's live cash movements ("Registro_Caixa"), each amount without its sign,
    // in the money's units, as of what this thread's write sees. Kept by the store as the rows
    // change, whoever writes them on its connection: the first ask of a user reads its movements
    // once, the later ones read one row.
    __int128 cashSum(std::int32_t company, std::int64_t user);

private:
    // The store's lock on its one connection, which every write takes. While a thread holds it
    // (a write, a batch, withDatabase) its reads go through that connection too, so that they see
    // what it has not committed; other threads read through reader connections of their own and
    // do not wait for the writes (the file is in WAL mode: a reader sees the last commit).
    //
    // Taken by a thread that does not hold it yet, it counts itself among the threads waiting for
    // it (a write that ends its turn leaves its group open for them), and, unless it comes to
    // join the open group of writes (write()), it commits that group first: whatever it does then
    // on the connection sees, and is committed, as before.
    enum class Turn { Plain, JoinsGroup };
    class Lock {
    public:
        explicit Lock(RecordStore& store, Turn turn = Turn::Plain) : store_(store)
        {
            if (store_.lockOwner_.load() != std::this_thread::get_id())
                store_.turns_.acquire(store_.lockWaiters_);
            if (store_.lockDepth_++ == 0) {
                store_.lockOwner_.store(std::this_thread::get_id());
                if (turn == Turn::Plain && store_.group_)
                    store_.commitGroup();
            }
        }
        ~Lock()
        {
            if (--store_.lockDepth_ == 0) {
                // Whatever the turn wrote or committed is in by now.
                store_.changes_.fetch_add(1, std::memory_order_release);
                store_.lockOwner_.store(std::thread::id());
                store_.turns_.release();
            }
        }
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        RecordStore& store_;
    };
    // A read-only connection to the store's file with its own prepared reads.
    struct Reader {
        SqliteDatabase db;
        std::map<std::string, SqliteStatement, std::less<>> reads;
    };
    std::unique_ptr<Reader> takeReader();
    void giveBackReader(std::unique_ptr<Reader> reader);
    // Runs a read on the store's connection under its lock when this thread holds it already
    // (it sees what its batch has not committed), else on a reader's (the last commit), which
    // neither waits for the writes nor ends their group.
    // The statements of one read (readPrepared): each prepared once per connection by its text,
    // given reset and unbound, and reset again when the read ends, so that none holds the
    // connection's snapshot open.
    class Prepared {
    public:
        Prepared(SqliteDatabase& db, std::map<std::string, SqliteStatement, std::less<>>& cache) : db_(db), cache_(cache)
        {
            if (cache_.size() >= 256)
                cache_.clear();   // before any is in use
        }
        ~Prepared()
        {
            for (SqliteStatement* st : used_) {
                st->reset();
                st->clearBindings();
            }
        }
        Prepared(const Prepared&) = delete;
        Prepared& operator=(const Prepared&) = delete;
        SqliteStatement& operator()(const std::string& sql)
        {
            auto it = cache_.find(sql);
            if (it == cache_.end())
                it = cache_.emplace(sql, db_.prepare(sql)).first;
            it->second.reset();
            it->second.clearBindings();
            used_.push_back(&it->second);
            return it->second;
        }

    private:
        SqliteDatabase& db_;
        std::map<std::string, SqliteStatement, std::less<>>& cache_;
        std::vector<SqliteStatement*> used_;
    };
    // readOnConnection with the connection's prepared reads.
    template <typename F>
    auto readPrepared(F&& work)
    {
        if (lockOwner_.load() == std::this_thread::get_id()) {
            Lock lock(*this);
            Prepared prepared(db_, reads_);
            return work(prepared);
        }
        std::unique_ptr<Reader> reader = takeReader();
        auto result = [&] {
            Prepared prepared(reader->db, reader->reads);
            return work(prepared);
        }();
        giveBackReader(std::move(reader));
        return result;
    }
    template <typename F>
    auto readOnConnection(F&& work)
    {
        if (lockOwner_.load() == std::this_thread::get_id()) {
            Lock lock(*this);
            return work(db_);
        }
        std::unique_ptr<Reader> reader = takeReader();
        auto result = work(reader->db);
        giveBackReader(std::move(reader));
        return result;
    }

    // readEach and readRefs: the column (`data` or `ref`) of each matching row, as the step of
    // the read's statement gives it.
    void readColumn(std::int32_t company, const TableInfo& table, const ReadQuery& query, const char* column,
                    const std::function<void(SqliteStatement&)>& row);
    nlohmann::json canonical(const TableInfo& table, const nlohmann::json& record) const;
    nlohmann::json canonical(const TableInfo& table, nlohmann::json&& record) const;
    std::int64_t insertCanonical(const Author& author, const TableInfo& table, nlohmann::json data);
    // Sets up the users' cash sums on the connection (cashSum): a table of the connection's own
    // and the triggers that change it with each row of the movements written, so that it is kept
    // (and undone) in the same transactions as the rows.
    void keepCashSums();
    std::int64_t nextRef(std::int32_t company, std::int32_t tableId);
    // Each of the indexes is the table's index of that expression (indexTableExpression).
    bool hasExpressionIndexes(const TableInfo& table, const std::vector<IndexedExpression>& indexes);
    // Every list has ranges, each with a bound, of indexes the table has.
    bool rangesIndexed(const TableInfo& table, const std::vector<std::vector<IndexedRange>>& anyOf);
    // Reads the live row, lets `change` edit its JSON, stamps ultimaAlteracao, writes it back
    // (as deleted when asked) and logs it, all in one transaction; false when no live row.
    bool rewriteLive(const Author& author, const TableInfo& table, std::int64_t ref, const char* action, bool deleted,
                     const std::function<void(nlohmann::json&)>& change);
    void writeLog(const Author& author, const TableInfo& table, std::int64_t ref, const std::string& action,
                  const std::string& image, const std::string& stamp);

    // A write (insert, update, deletion, batch) of a thread that does not hold the lock: its work
    // runs under the lock within a savepoint of the open group of writes (begun by the first
    // of them), and the group is committed, with one sync of the disk, by the write that ends its
    // turn when no other thread waits for the lock (or the group holds kMostInGroup writes), or by
    // the next thread that takes the lock for anything else. Each write returns only once the
    // commit that holds it has ended, and throws when that commit failed. A write whose work
    // throws undoes its own savepoint only and throws its own error; the others stay in the
    // group, unless SQLite ended the whole transaction, when every one of them is told so. A
    // thread that holds the lock already (a batch, withDatabase) writes within its transaction.
    void write(const std::function<void()>& work);
    struct Group {
        int writes = 0;                  // under the lock
        std::size_t bytes = 0;           // under the lock: the row text its writes stored
        std::chrono::steady_clock::time_point opened = std::chrono::steady_clock::now();
        bool ended = false;              // under groupMutex_, with what follows
        std::string error;               // empty: committed
        int code = 0;
    };
    static constexpr int kMostInGroup = 64;
    // Commits the open group (under the lock) and tells its writes how it went.
    void commitGroup() noexcept;
    // Ends the open group with an error: it was rolled back.
    void failGroup(const std::string& error, int code) noexcept;
    void endGroup(const std::shared_ptr<Group>& group, std::string error, int code) noexcept;
    // The statement of a fixed SQL text of this store, prepared once and reset for reuse
    // (call it under the store's lock).
    SqliteStatement& statement(const char* sql);

    // The store's lock: held by one thread at a time, handed on in turn to the callers waiting
    // (CallerTurn), each caller's threads in the order they came.
    class Turns {
    public:
        void acquire(std::atomic<int>& waiters);
        void release();

    private:
        // A thread waiting for its turn, woken alone when it comes.
        struct Waiter {
            std::condition_variable handed;
            bool turn = false;
        };
        std::mutex mutex_;
        bool held_ = false;
        std::map<std::uint64_t, std::deque<Waiter*>> waiting_;   // caller -> its threads, in order
        std::deque<std::uint64_t> callers_;                       // whose turn comes next
        std::uint64_t holder_ = 0;                                // whose turn it is while held
    };
    Turns turns_;
    std::atomic<std::chrono::steady_clock::duration> groupWait_{std::chrono::milliseconds(30)};
    // The row text a write stores, counted in the open group (under the lock).
    void countWritten(std::size_t bytes)
    {
        if (group_)
            group_->bytes += bytes;
    }
    int lockDepth_ = 0;                      // under the lock: how many times its holder took it
    std::atomic<std::thread::id> lockOwner_;   // the thread holding the lock, if any
    int batchDepth_ = 0;
    std::atomic<int> lockWaiters_{0};        // threads waiting for the lock they do not hold
    std::atomic<std::uint64_t> groupsCommitted_{0};
    std::atomic<std::uint64_t> changes_{0};
    std::shared_ptr<Group> group_;           // under the lock: the open group of writes, if any
    std::mutex groupMutex_;
    std::condition_variable groupEnded_;
    std::filesystem::path file_;
    SqliteDatabase db_;
    std::mutex readersMutex_;
    std::vector<std::unique_ptr<Reader>> idleReaders_;   // under readersMutex_
    std::map<const char*, SqliteStatement> statements_;   // by the address of their fixed text
    // The statements of reads, by their text (the values are bound and the table named, so the
    // texts repeat for each table and shape of filter); emptied
    // when it holds too many.
    std::map<std::string, SqliteStatement, std::less<>> reads_;
    // The indexes made so far (under indexesMutex_, which a read takes without the store's lock).
    std::mutex indexesMutex_;
    std::set<std::pair<std::int32_t, std::string>> memberIndexes_;   // table id, member as the rows hold it
    std::set<std::pair<std::int32_t, std::string>> textIndexes_;     // the same, of indexTextMember
    std::map<std::pair<std::int32_t, std::string>, std::string> expressionIndexes_;   // (table id, name) -> expression
    // The first and last key of each value of an indexed expression within [from, to], one value
    // after the other through the index's own order (a few look-ups each); nothing when there are
    // more than `most` values, read with readPrepared's statements.
    struct KeySpan {
        std::int64_t first = 0, last = 0;
    };
    std::optional<std::vector<KeySpan>> keySpansByValue(Prepared& prepared, std::int32_t company, const TableInfo& table,
                                                        const IndexedExpression& index,
                                                        const std::optional<std::string>& from,
                                                        const std::optional<std::string>& to, std::size_t most);
};

// The database file (and SQLite's companions, which take its mode) readable by the owner only,
// made before SQLite would create it with the process's default mode.
const std::filesystem::path& ownerOnlyDatabase(const std::filesystem::path& file);

// Binds fragment values starting at parameter `first`; returns the next free index.
int bindValues(SqliteStatement& st, const std::vector<SqlValue>& values, int first);

} // namespace qv::server

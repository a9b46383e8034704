#include "record_store.h"
#include "secret_members.h"
#include "json_limits.h"
#include "json_member.h"
#include "json_text.h"
#include "currency.h"
#include "record_sums.h"
#include "row_access.h"

#include <algorithm>
#include <limits>
#include <chrono>
#include <cmath>
#include <ctime>
#include <cstdio>
#include <iterator>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "text.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv::server {

namespace {

constexpr std::int32_t kLogTable = 29;

// The server's clock read once, in the two forms a change carries: the key that the change-key
// filter ("ultalteracao"/"dataa") compares, and the member "ultimaAlteracao". Both are the
// server's local time without a zone: the clients read moments as the digits stand and send
// them back the same way, and the server clock they align with is local time too.
struct Stamp {
    std::string key;      // "yyyy-mm-dd hh:mm:ss.zzz"
    std::string record;   // "yyyy-mm-ddThh:mm:ss.zzz"
};

Stamp stampNow()
{
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
    int ms = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec, ms);
    Stamp s{buf, buf};
    s.record[10] = 'T';
    return s;
}

// The index of a table's member (it holds memberSql's expression, the path as a literal, which
// its reads name the same way).
std::string memberIndexName(const TableInfo& table, const std::string& member)
{
    return "records_t" + std::to_string(table.id) + "_" + qv::toLowerAscii(member);
}

// The references of the company's rows of the table whose member equals a value, through the
// member's index (the table named as a literal, as the partial index is written, so that it serves).
std::string indexedRefsSql(const TableInfo& table, const std::string& member)
{
    return "SELECT ref FROM records INDEXED BY " + memberIndexName(table, member) + " WHERE company = ? AND table_id = " +
           std::to_string(table.id) + " AND " + memberSql(member) + " = ?";
}

// An index's name as this program writes it: lower-case letters, digits and "_".
void checkIndexName(const std::string& name)
{
    if (name.empty() || name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") != std::string::npos)
        throw std::invalid_argument("nome de índice inválido: " + name);
}

// A text member as a list filter reads it: its text, empty when absent.
std::string textSql(const std::string& member) { return "coalesce(" + memberSql(member) + ", '')"; }

} // namespace

int bindValues(SqliteStatement& st, const std::vector<SqlValue>& values, int first)
{
    int i = first;
    for (const SqlValue& v : values) {
        std::visit([&](const auto& x) { st.bind(i, x); }, v);
        ++i;
    }
    return i;
}

void RecordStore::batch(const std::function<void()>& work) { write(work); }

namespace {
thread_local std::uint64_t currentCaller = 0;   // CallerTurn's: whose work this thread does
}

RecordStore::CallerTurn::CallerTurn(std::int32_t company, std::int64_t user) : before_(currentCaller)
{
    currentCaller = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(company)) << 32) |
                    static_cast<std::uint32_t>(user);
}

RecordStore::CallerTurn::~CallerTurn() { currentCaller = before_; }

void RecordStore::Turns::acquire(std::atomic<int>& waiters)
{
    std::unique_lock g(mutex_);
    if (!held_ && callers_.empty()) {
        held_ = true;
        holder_ = currentCaller;
        return;
    }
    Waiter me;
    auto& mine = waiting_[currentCaller];
    if (mine.empty())
        callers_.push_back(currentCaller);
    mine.push_back(&me);
    waiters.fetch_add(1);
    me.handed.wait(g, [&] { return me.turn; });
    waiters.fetch_sub(1);
}

void RecordStore::Turns::release()
{
    std::lock_guard g(mutex_);
    if (callers_.empty()) {
        held_ = false;
        return;
    }
    // The caller that has just had its turn goes behind the others waiting, though more of its
    // own came before them: it takes no second turn in a row while another caller waits.
    if (callers_.size() > 1)
        if (auto had = std::find(callers_.begin(), callers_.end(), holder_); had != callers_.end()) {
            callers_.erase(had);
            callers_.push_back(holder_);
        }
    // The next caller in turn gets it (still held); it goes to the back while more of its own wait.
    const std::uint64_t caller = callers_.front();
    holder_ = caller;
    callers_.pop_front();
    auto it = waiting_.find(caller);
    Waiter* next = it->second.front();
    it->second.pop_front();
    if (it->second.empty())
        waiting_.erase(it);
    else
        callers_.push_back(caller);
    next->turn = true;
    next->handed.notify_one();
}

void RecordStore::write(const std::function<void()>& work)
{
    // Counts a write running on the connection (its own writes then run within it), undone as it
    // ends, however it ends.
    struct Depth {
        int& depth;
        explicit Depth(int& d) : depth(d) { ++depth; }
        ~Depth() { --depth; }
    };
    if (lockOwner_.load() == std::this_thread::get_id()) {
        Lock lock(*this);
        const Depth depth(batchDepth_);
        if (batchDepth_ == 1)
            db_.transaction(work);
        else
            work();
        return;
    }
    std::shared_ptr<Group> mine;
    {
        Lock lock(*this, Turn::JoinsGroup);
        if (!group_) {
            db_.execute("BEGIN IMMEDIATE");
            group_ = std::make_shared<Group>();
        }
        std::exception_ptr failed;
        bool opened = false;
        try {
            db_.execute("SAVEPOINT gravacao");
            opened = true;
            // The work's own writes run within this one (as within a batch).
            const Depth depth(batchDepth_);
            work();
        } catch (...) {
            failed = std::current_exception();
        }
        if (!failed) {
            try {
                db_.execute("RELEASE gravacao");
                ++group_->writes;
                mine = group_;
            } catch (...) {
                failed = std::current_exception();
            }
        }
        if (failed) {
            // Only this write is undone; when SQLite ended the whole transaction (a full disk, an
            // input or output error), every write of the group is lost with it and told so.
            bool undone = false;
            if (opened && db_.inTransaction()) {
                undone = sqlite3_exec(db_.handle(), "ROLLBACK TO gravacao", nullptr, nullptr, nullptr) == SQLITE_OK &&
                         sqlite3_exec(db_.handle(), "RELEASE gravacao", nullptr, nullptr, nullptr) == SQLITE_OK;
            }
            if (!opened && db_.inTransaction())
                undone = true;   // the savepoint never began: nothing of this write is there
            if (!undone) {
                std::string why = "erro desconhecido";
                int code = SQLITE_ERROR;
                try {
                    std::rethrow_exception(failed);
                } catch (const SqliteError& e) {
                    why = e.what();
                    code = e.code();
                } catch (const std::exception& e) {
                    why = e.what();
                }
                failGroup("A gravação foi desfeita com outra que falhou ao mesmo tempo (" + why + "): envie de novo", code);
            }
        }
        // The group stays open for a thread that waits for the lock, while it is young and
        // small; otherwise it is committed now.
        if (group_ && (lockWaiters_.load() == 0 || group_->writes >= kMostInGroup || group_->bytes >= kGroupBytes ||
                       std::chrono::steady_clock::now() - group_->opened >= groupWait_.load()))
            commitGroup();
        if (failed)
            std::rethrow_exception(failed);
    }
    std::unique_lock g(groupMutex_);
    groupEnded_.wait(g, [&] { return mine->ended; });
    if (!mine->error.empty())
        throw SqliteError(mine->error, mine->code);
}

void RecordStore::commitGroup() noexcept
{
    std::shared_ptr<Group> group = std::move(group_);
    group_.reset();
    if (!group)
        return;
    char* err = nullptr;
    const int rc = sqlite3_exec(db_.handle(), "COMMIT", nullptr, nullptr, &err);
    if (rc == SQLITE_OK) {
        groupsCommitted_.fetch_add(1);
        endGroup(group, {}, 0);
        return;
    }
    const std::string why = "A gravação não foi confirmada no disco: " + std::string(err ? err : sqlite3_errstr(rc));
    const int code = sqlite3_extended_errcode(db_.handle());
    sqlite3_free(err);
    if (db_.inTransaction())
        sqlite3_exec(db_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    endGroup(group, why, code);
}

void RecordStore::failGroup(const std::string& error, int code) noexcept
{
    std::shared_ptr<Group> group = std::move(group_);
    group_.reset();
    if (!group)
        return;
    if (db_.inTransaction())
        sqlite3_exec(db_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    endGroup(group, error, code);
}

void RecordStore::endGroup(const std::shared_ptr<Group>& group, std::string error, int code) noexcept
{
    {
        std::lock_guard g(groupMutex_);
        group->ended = true;
        group->error = std::move(error);
        group->code = code;
    }
    groupEnded_.notify_all();
}

std::int64_t RecordStore::nextReference(std::int32_t company, const TableInfo& table)
{
    Lock lock(*this);
    return nextRef(company, table.id);
}

void RecordStore::indexExpression(const std::string& name, const std::string& expression)
{
    checkIndexName(name);
    const std::string sql = "CREATE INDEX IF NOT EXISTS records_x_" + name + " ON records (company, table_id, " + expression + ")";
    Lock lock(*this);
    db_.execute(sql.c_str());
}

std::vector<std::int64_t> RecordStore::refsByIndex(std::int32_t company, const TableInfo& table, const std::string& name,
                                                 const std::string& expression, const SqlValue& value)
{
    checkIndexName(name);
    const std::string sql = "SELECT ref FROM records INDEXED BY records_x_" + name +
                            " WHERE company = ? AND table_id = ? AND deleted = 0 AND " + expression + " = ? ORDER BY ref";
    return readOnConnection([&](SqliteDatabase& db) {
        auto st = db.prepare(sql);
        bindValues(st, {std::int64_t{company}, std::int64_t{table.id}, value}, 1);
        std::vector<std::int64_t> refs;
        while (st.step())
            refs.push_back(st.columnInt64(0));
        return refs;
    });
}

std::vector<std::int64_t> RecordStore::liveRefsWhere(std::int32_t company, const TableInfo& table, const std::string& member,
                                                    std::int64_t value)
{
    bool indexed = false;
    {
        std::lock_guard g(indexesMutex_);
        indexed = memberIndexes_.count({table.id, member}) > 0;
    }
    return readOnConnection([&](SqliteDatabase& db) {
        std::vector<std::int64_t> refs;
        if (indexed) {
            // Through the member's own index (see indexMember): the table's rows are not all read.
            auto st = db.prepare(indexedRefsSql(table, member) + " AND deleted = 0 ORDER BY ref");
            st.bindAll(company, value);
            while (st.step())
                refs.push_back(st.columnInt64(0));
            return refs;
        }
        auto st = db.prepare("SELECT ref FROM records WHERE company = ? AND table_id = ? AND deleted = 0"
                             " AND json_extract(data, ?) = ? ORDER BY ref");
        st.bindAll(company, table.id, "$." + member, value);
        while (st.step())
            refs.push_back(st.columnInt64(0));
        return refs;
    });
}

void RecordStore::indexMember(const TableInfo& table, const std::string& member)
{
    indexTableExpression(table, qv::toLowerAscii(member), memberSql(member));
    std::lock_guard g(indexesMutex_);
    memberIndexes_.emplace(table.id, member);
}

void RecordStore::indexTableExpression(const TableInfo& table, const std::string& name, const std::string& expression)
{
    checkIndexName(name);
    // A partial index: only the table's own rows pay for it when written.
    const std::string sql = "CREATE INDEX IF NOT EXISTS records_t" + std::to_string(table.id) + "_" + name +
                            " ON records (company, " + expression + ", ref) WHERE table_id = " + std::to_string(table.id);
    Lock lock(*this);
    db_.execute(sql.c_str());
    std::lock_guard g(indexesMutex_);
    expressionIndexes_[{table.id, name}] = expression;
}

namespace {

// The day of a moment's text: its first ten characters. A text within two bounds has its day
// within theirs, since the order of texts keeps to the order of their first characters.
std::string dayOfMoment(const std::string& expression) { return "substr(" + expression + ", 1, 10)"; }

} // namespace

void RecordStore::indexTableMoment(const TableInfo& table, const std::string& name, const std::string& expression)
{
    indexTableExpression(table, name, expression);
    indexTableExpression(table, name + "_dia", dayOfMoment(expression));
}

bool RecordStore::hasExpressionIndexes(const TableInfo& table, const std::vector<IndexedExpression>& indexes)
{
    std::lock_guard g(indexesMutex_);
    for (const IndexedExpression& i : indexes) {
        auto it = expressionIndexes_.find({table.id, i.name});
        if (it == expressionIndexes_.end() || it->second != i.expression)
            return false;
    }
    return !indexes.empty();
}

namespace {

// The references of the company's rows of the table, read through one of its expression
// indexes (indexTableExpression), before the index's own terms; the company is its one value.
// The table named as a literal, as the partial indexes are written, so that they serve.
std::string expressionIndexRefsSql(const TableInfo& table, const std::string& indexName)
{
    const std::string id = std::to_string(table.id);
    return "SELECT ref FROM records INDEXED BY records_t" + id + "_" + indexName + " WHERE company = ? AND table_id = " + id;
}

// The references of the company's rows whose indexed expression lies within the bounds, read
// from the index alone.
SqlFragment indexedRefsWithin(std::int32_t company, const TableInfo& table, const RecordStore::IndexedExpression& index,
                              const std::optional<std::string>& from, const std::optional<std::string>& to,
                              bool toExcluded = false)
{
    SqlFragment c{expressionIndexRefsSql(table, index.name), {std::int64_t{company}}};
    if (from) {
        c.sql += " AND " + index.expression + " >= ?";
        c.values.emplace_back(*from);
    }
    if (to) {
        c.sql += " AND " + index.expression + (toExcluded ? " < ?" : " <= ?");
        c.values.emplace_back(*to);
    }
    return c;
}

} // namespace

std::optional<SqlFragment> RecordStore::indexedRangeCondition(std::int32_t company, const TableInfo& table,
                                                              const std::vector<IndexedExpression>& indexes,
                                                              const std::optional<std::string>& from,
                                                              const std::optional<std::string>& to, const std::string& key)
{
    std::vector<std::vector<IndexedRange>> anyOf;
    for (const IndexedExpression& i : indexes)
        anyOf.push_back({IndexedRange{i, from, to}});
    return indexedRangesCondition(company, table, anyOf, key);
}

std::optional<SqlFragment> RecordStore::indexedRangesCondition(std::int32_t company, const TableInfo& table,
                                                               const std::vector<std::vector<IndexedRange>>& anyOf,
                                                               const std::string& key)
{
    if (!rangesIndexed(table, anyOf))
        return std::nullopt;
    // The lists' references joined; a list of several ranges as one compound of its own, kept
    // apart from the others' by its own SELECT: a compound's operators are taken from left to right.
    SqlFragment c{key + " IN (", {}};
    for (const auto& all : anyOf) {
        if (&all != &anyOf.front())
            c.sql += " UNION ";
        const bool several = all.size() > 1;
        if (several)
            c.sql += "SELECT ref FROM (";
        for (const IndexedRange& r : all) {
            if (&r != &all.front())
                c.sql += " INTERSECT ";
            SqlFragment refs = indexedRefsWithin(company, table, r.index, r.from, r.to, r.toExcluded);
            c.sql += refs.sql;
            c.values.insert(c.values.end(), refs.values.begin(), refs.values.end());
        }
        if (several)
            c.sql += ")";
    }
    c.sql += ")";
    return c;
}

bool RecordStore::rangesIndexed(const TableInfo& table, const std::vector<std::vector<IndexedRange>>& anyOf)
{
    if (anyOf.empty())
        return false;
    for (const auto& all : anyOf) {
        if (all.empty())
            return false;
        for (const IndexedRange& r : all)
            if ((!r.from && !r.to) || !hasExpressionIndexes(table, {r.index}))
                return false;
    }
    return true;
}

std::optional<std::vector<std::int64_t>> RecordStore::indexedRefs(std::int32_t company, const TableInfo& table,
                                                                 const std::vector<std::vector<IndexedRange>>& anyOf)
{
    if (!rangesIndexed(table, anyOf))
        return std::nullopt;
    // Each range's keys as its index gives them (in the order of the expression), put in key order;
    // a list's ranges met together, the lists joined. SQLite would gather each compound in a
    // temporary tree of its own.
    return readPrepared([&](Prepared& prepared) {
        std::vector<std::int64_t> joined;
        for (const auto& all : anyOf) {
            std::vector<std::int64_t> within;
            for (const IndexedRange& r : all) {
                const SqlFragment refs = indexedRefsWithin(company, table, r.index, r.from, r.to, r.toExcluded);
                SqliteStatement& st = prepared(refs.sql);
                bindValues(st, refs.values, 1);
                std::vector<std::int64_t> these;
                while (st.step())
                    these.push_back(st.columnInt64(0));
                std::sort(these.begin(), these.end());
                if (&r == &all.front()) {
                    within = std::move(these);
                } else {
                    std::vector<std::int64_t> both;
                    std::set_intersection(within.begin(), within.end(), these.begin(), these.end(), std::back_inserter(both));
                    within = std::move(both);
                }
                if (within.empty())
                    break;
            }
            std::vector<std::int64_t> either;
            either.reserve(joined.size() + within.size());
            std::set_union(joined.begin(), joined.end(), within.begin(), within.end(), std::back_inserter(either));
            joined = std::move(either);
        }
        return joined;
    });
}

std::optional<SqlFragment> RecordStore::indexedKeyCondition(std::int32_t company, const TableInfo& table,
                                                            const std::vector<IndexedExpression>& indexes,
                                                            const std::optional<std::string>& from,
                                                            const std::optional<std::string>& to, const std::string& key)
{
    if ((!from && !to) || !hasExpressionIndexes(table, indexes))
        return std::nullopt;
    // Each index's values within the bounds, one after the other, each giving its first and last
    // key: of a moment with an index of its day, the days within the bounds' days (every row within
    // lies in them). The keys from the first of them all to the last, and, for how close together
    // the rows lie, the keys the spans cover, which are at least as many as the rows.
    constexpr std::size_t kMostValues = 1500;   // about four years of days; more, the rows are counted
    std::vector<KeySpan> spans;
    bool walked = true;
    for (const IndexedExpression& index : indexes) {
        IndexedExpression walk = index;
        std::optional<std::string> lower = from, upper = to;
        {
            std::lock_guard g(indexesMutex_);
            auto day = expressionIndexes_.find({table.id, index.name + "_dia"});
            if (day != expressionIndexes_.end() && day->second == dayOfMoment(index.expression)) {
                walk = {day->first.second, day->second};
                if (lower)
                    lower = lower->substr(0, 10);
                if (upper)
                    upper = upper->substr(0, 10);
            }
        }
        auto found = readPrepared(
            [&](Prepared& prepared) { return keySpansByValue(prepared, company, table, walk, lower, upper, kMostValues); });
        if (!found) {
            walked = false;
            break;
        }
        spans.insert(spans.end(), found->begin(), found->end());
    }
    if (walked) {
        if (spans.empty())
            return SqlFragment{"0", {}};
        std::sort(spans.begin(), spans.end(), [](const KeySpan& a, const KeySpan& b) { return a.first < b.first; });
        std::int64_t covered = 0, reach = spans.front().first - 1, last = spans.front().last;
        for (const KeySpan& s : spans) {
            if (s.last > reach) {
                covered += s.last - std::max(s.first, reach + 1) + 1;
                reach = s.last;
            }
            last = std::max(last, s.last);
        }
        const std::int64_t first = spans.front().first;
        if (5 * covered < 4 * (last - first + 1))
            return indexedRangeCondition(company, table, indexes, from, to, key);
        return SqlFragment{key + " BETWEEN ? AND ?", {first, last}};
    }
    // How many rows lie within, and from which key to which, read from the indexes alone; of
    // several indexes, the most rows one of them holds (the rows of all of them are at least as
    // many) and the keys from the first of them all to the last.
    std::int64_t count = 0, first = 0, last = 0;
    for (const IndexedExpression& index : indexes) {
        const SqlFragment refs = indexedRefsWithin(company, table, index, from, to);
        const auto [n, low, high] = readOnConnection([&](SqliteDatabase& db) {
            auto st = db.prepare("SELECT count(*), min(ref), max(ref) FROM (" + refs.sql + ")");
            bindValues(st, refs.values, 1);
            if (!st.step())
                return std::tuple<std::int64_t, std::int64_t, std::int64_t>{0, 0, 0};
            return std::tuple<std::int64_t, std::int64_t, std::int64_t>{st.columnInt64(0), st.columnInt64(1), st.columnInt64(2)};
        });
        if (n == 0)
            continue;
        first = count > 0 ? std::min(first, low) : low;
        last = count > 0 ? std::max(last, high) : high;
        count = std::max(count, n);
    }
    if (count == 0)
        return SqlFragment{"0", {}};
    if (5 * count < 4 * (last - first + 1))
        return indexedRangeCondition(company, table, indexes, from, to, key);
    return SqlFragment{key + " BETWEEN ? AND ?", {first, last}};
}

std::optional<std::vector<RecordStore::KeySpan>> RecordStore::keySpansByValue(Prepared& prepared, std::int32_t company,
                                                                              const TableInfo& table,
                                                                              const IndexedExpression& index,
                                                                              const std::optional<std::string>& from,
                                                                              const std::optional<std::string>& to, std::size_t most)
{
    const std::string id = std::to_string(table.id);
    const std::string& e = index.expression;
    const std::string rows = " FROM records INDEXED BY records_t" + id + "_" + index.name + " WHERE company = ? AND table_id = " + id;
    const std::string below = to ? " AND " + e + " <= ?" : "";
    // Each a single look-up in the index (company, expression, key).
    SqliteStatement& firstValue = prepared("SELECT min(" + e + ")" + rows + (from ? " AND " + e + " >= ?" : "") + below);
    SqliteStatement& nextValue = prepared("SELECT min(" + e + ")" + rows + " AND " + e + " > ?" + below);
    SqliteStatement& firstKey = prepared("SELECT min(ref)" + rows + " AND " + e + " = ?");
    SqliteStatement& lastKey = prepared("SELECT max(ref)" + rows + " AND " + e + " = ?");
    std::vector<KeySpan> spans;
    int n = 1;
    firstValue.bind(n, std::int64_t{company});
    if (from)
        firstValue.bind(++n, *from);
    if (to)
        firstValue.bind(++n, *to);
    std::optional<std::string> value = firstValue.step() ? firstValue.columnOptionalText(0) : std::nullopt;
    while (value) {
        if (spans.size() == most)
            return std::nullopt;
        KeySpan span;
        firstKey.reset();
        firstKey.bindAll(company, *value);
        lastKey.reset();
        lastKey.bindAll(company, *value);
        if (firstKey.step() && lastKey.step() && !firstKey.isNull(0)) {
            span.first = firstKey.columnInt64(0);
            span.last = lastKey.columnInt64(0);
            spans.push_back(span);
        }
        nextValue.reset();
        nextValue.bind(1, std::int64_t{company}).bind(2, *value);
        if (to)
            nextValue.bind(3, *to);
        value = nextValue.step() ? nextValue.columnOptionalText(0) : std::nullopt;
    }
    return spans;
}

std::optional<SqlFragment> RecordStore::indexedMemberCondition(std::int32_t company, const TableInfo& table,
                                                               const std::string& member, std::int64_t value)
{
    {
        std::lock_guard g(indexesMutex_);
        if (!memberIndexes_.count({table.id, member}))
            return std::nullopt;
    }
    return SqlFragment{"ref IN (" + indexedRefsSql(table, member) + ")", {std::int64_t{company}, value}};
}

namespace {

std::string memberPairName(const std::string& member, const std::string& text)
{
    return qv::toLowerAscii(member) + "_" + qv::toLowerAscii(text);
}

std::string memberPairExpression(const std::string& member, const std::string& text)
{
    return memberSql(member) + ", " + memberSql(text);
}

} // namespace

void RecordStore::indexMemberPair(const TableInfo& table, const std::string& member, const std::string& text)
{
    indexTableExpression(table, memberPairName(member, text), memberPairExpression(member, text));
}

std::optional<SqlFragment> RecordStore::indexedMemberPairCondition(std::int32_t company, const TableInfo& table,
                                                                   const std::string& member, std::int64_t value,
                                                                   const std::string& text, const std::string& textValue)
{
    return indexedMemberPairCondition(company, table, member, std::vector<std::int64_t>{value}, text, textValue);
}

std::optional<SqlFragment> RecordStore::indexedMemberPairCondition(std::int32_t company, const TableInfo& table,
                                                                   const std::string& member,
                                                                   const std::vector<std::int64_t>& values,
                                                                   const std::string& text, const std::string& textValue)
{
    const std::string name = memberPairName(member, text);
    if (!hasExpressionIndexes(table, {{name, memberPairExpression(member, text)}}))
        return std::nullopt;
    if (values.empty())
        return SqlFragment{"0", {}};
    SqlFragment c{"ref IN (" + expressionIndexRefsSql(table, name) + " AND " + memberSql(member) + " IN (", {std::int64_t{company}}};
    for (std::size_t i = 0; i < values.size(); ++i) {
        c.sql += i ? ", ?" : "?";
        c.values.emplace_back(values[i]);
    }
    c.sql += ") AND " + memberSql(text) + " = ?)";
    c.values.emplace_back(textValue);
    return c;
}

void RecordStore::indexTextMember(const TableInfo& table, const std::string& member)
{
    // Partial indexes, as indexMember's: only the table's own rows pay for them when written.
    const std::string name = memberIndexName(table, member);
    const std::string where = " WHERE table_id = " + std::to_string(table.id);
    const std::string byText =
        "CREATE INDEX IF NOT EXISTS " + name + "_texto ON records (company, upper(" + textSql(member) + "), ref)" + where;
    const std::string byLength =
        "CREATE INDEX IF NOT EXISTS " + name + "_tamanho ON records (company, length(" + textSql(member) + "), ref)" + where;
    Lock lock(*this);
    db_.execute(byText.c_str());
    db_.execute(byLength.c_str());
    std::lock_guard g(indexesMutex_);
    textIndexes_.emplace(table.id, member);
}

std::optional<SqlFragment> RecordStore::indexedContainsCondition(std::int32_t company, const TableInfo& table,
                                                                 const std::string& member, const std::string& value)
{
    if (value.empty())
        return std::nullopt;
    {
        std::lock_guard g(indexesMutex_);
        if (!textIndexes_.count({table.id, member}))
            return std::nullopt;
    }
    // A text that contains the value is as long as it, and then equal to it (upper() and LIKE
    // both fold A-Z only), or longer. The table is named as a literal, as the partial indexes
    // are written, so that they serve.
    const std::string name = memberIndexName(table, member);
    const std::string ofTable = " WHERE company = ? AND table_id = " + std::to_string(table.id) + " AND ";
    SqlFragment c;
    c.sql = "ref IN (SELECT ref FROM records INDEXED BY " + name + "_texto" + ofTable + "upper(" + textSql(member) +
            ") = upper(?) UNION ALL SELECT ref FROM records INDEXED BY " + name + "_tamanho" + ofTable + "length(" +
            textSql(member) + ") > length(?))";
    c.values = {std::int64_t{company}, value, std::int64_t{company}, value};
    return c;
}

namespace {

std::string momentAndTextName(const std::string& name, const std::string& member)
{
    return name + "_" + qv::toLowerAscii(member);
}

} // namespace

void RecordStore::indexMomentAndText(const TableInfo& table, const std::string& name, const std::string& moment,
                                     const std::string& member)
{
    indexTableExpression(table, momentAndTextName(name, member), moment + ", " + textSql(member));
}

std::optional<SqlFragment> RecordStore::indexedMomentAndTextCondition(std::int32_t company, const TableInfo& table,
                                                                      const std::string& name, const std::string& moment,
                                                                      const std::string& member,
                                                                      const std::optional<std::string>& from,
                                                                      const std::optional<std::string>& to,
                                                                      const std::string& pattern)
{
    const std::string index = momentAndTextName(name, member);
    if ((!from && !to) || !hasExpressionIndexes(table, {{index, moment + ", " + textSql(member)}}))
        return std::nullopt;
    // Both terms name the index's own expressions, which SQLite then reads from the index. The
    // key behind a unary "+": the read tests each row it walks against these keys (with
    // indexedKeyCondition's span, in key order) instead of seeking each key's row on its own.
    SqlFragment c = indexedRefsWithin(company, table, {index, moment}, from, to);
    c.sql = "+ref IN (" + c.sql + " AND " + textSql(member) + " LIKE ? ESCAPE '\\')";
    c.values.emplace_back(pattern);
    return c;
}

std::string RecordStore::nowKey() { return stampNow().key; }
std::string RecordStore::nowRecord() { return stampNow().record; }

const std::filesystem::path& ownerOnlyDatabase(const std::filesystem::path& file)
{
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        std::filesystem::path f = file;
        f += suffix;
        std::error_code ec;
        if (std::filesystem::exists(f, ec))
            ::chmod(f.c_str(), 0600);
    }
    return file;
}

namespace {
const char* const kInsertRecord =
    "INSERT INTO records (company, table_id, ref, deleted, changed_at, data) VALUES (?, ?, ?, 0, ?, ?)";
}

RecordStore::RecordStore(const std::filesystem::path& file) : file_(file), db_(ownerOnlyDatabase(file))
{
    db_.enableWal();
    db_.execute("CREATE TABLE IF NOT EXISTS records ("
                " company INTEGER NOT NULL, table_id INTEGER NOT NULL, ref INTEGER NOT NULL,"
                " deleted INTEGER NOT NULL DEFAULT 0, changed_at TEXT NOT NULL, data TEXT NOT NULL,"
                " PRIMARY KEY (company, table_id, ref))");
    db_.execute("CREATE INDEX IF NOT EXISTS records_changed ON records (company, table_id, changed_at)");
    db_.execute("CREATE TABLE IF NOT EXISTS log_images ("
                " company INTEGER NOT NULL, log_ref INTEGER NOT NULL, image TEXT NOT NULL,"
                " PRIMARY KEY (company, log_ref))");
    keepCashSums();
    installRecordSums(db_);
}

nlohmann::json RecordStore::canonical(const TableInfo& table, const nlohmann::json& record) const
{
    nlohmann::json out = nlohmann::json::object();
    for (auto it = record.begin(); it != record.end(); ++it) {
        const FieldInfo* f = table.field(it.key());
        if (!f)
            continue;
        out[f->member] = it.value();
    }
    return out;
}

nlohmann::json RecordStore::canonical(const TableInfo& table, nlohmann::json&& record) const
{
    if (!record.is_object())
        return canonical(table, static_cast<const nlohmann::json&>(record));
    nlohmann::json out = nlohmann::json::object();
    for (auto it = record.begin(); it != record.end(); ++it) {
        const FieldInfo* f = table.field(it.key());
        if (!f)
            continue;
        out[f->member] = std::move(it.value());
    }
    return out;
}

SqliteStatement& RecordStore::statement(const char* sql)
{
    auto it = statements_.find(sql);
    if (it == statements_.end())
        it = statements_.emplace(sql, db_.prepare(sql)).first;
    it->second.reset();
    it->second.clearBindings();
    return it->second;
}

std::int64_t RecordStore::nextRef(std::int32_t company, std::int32_t tableId)
{
    static const char* const sql = "SELECT COALESCE(MAX(ref), 0) + 1 FROM records WHERE company = ? AND table_id = ?";
    auto& st = statement(sql);
    st.bindAll(company, tableId);
    st.step();
    const std::int64_t next = st.columnInt64(0);
    st.reset();
    return next;
}

namespace {

// The change log keeps "***" in place of every secret member that was set. The image is the
// record's own text: a table without secrets keeps it as it is, unparsed.
std::string maskSecrets(const TableInfo& table, const std::string& image)
{
    if (!hasSecretMembers(table))
        return image;
    nlohmann::json data = qv::parseJsonOrDiscarded(image);
    if (!data.is_object())
        return image;
    maskSecretMembers(table, data);
    return data.dump();
}

} // namespace

void RecordStore::writeLog(const Author& author, const TableInfo& table, std::int64_t ref, const std::string& action,
                           const std::string& image, const std::string& changedAt)
{
    const TableInfo* logTable = findTableById(kLogTable);
    if (!logTable)
        return;
    std::int64_t logRef = nextRef(author.company, kLogTable);
    nlohmann::json row = {
        {"referencia", logRef},
        {"tabela", table.name},
        {"acao", action},
        {"valorRef", ref},
        {"loginUsuario_Ref", author.user},
        {"loginUsuario_Desc", author.userName},
        {"loginUsuario_email", author.userEmail},
        {"dataHora", nowRecord()},
        {"descricao", action + " " + table.name + " " + std::to_string(ref)},
        {"versaoSistema", author.systemVersion},
    };
    auto& st = statement(kInsertRecord);
    st.bindAll(author.company, kLogTable, logRef, changedAt, row.dump());
    st.execute();
    static const char* const imageSql = "INSERT OR REPLACE INTO log_images (company, log_ref, image) VALUES (?, ?, ?)";
    auto& img = statement(imageSql);
    if (hasSecretMembers(table))
        img.bindAll(author.company, logRef, maskSecrets(table, image));
    else
        img.bindAll(author.company, logRef, image);   // kept as written, not copied
    img.execute();
}

std::vector<std::string> RecordStore::read(std::int32_t company, const TableInfo& table, const ReadQuery& q)
{
    std::vector<std::string> rows;
    readEach(company, table, q, [&rows](std::string& text) { rows.push_back(std::move(text)); });
    return rows;
}

void RecordStore::readEach(std::int32_t company, const TableInfo& table, const ReadQuery& q,
                           const std::function<void(std::string&)>& row)
{
    std::string text;
    readColumn(company, table, q, "data", [&](SqliteStatement& st) {
        text.assign(st.columnTextView(0));
        row(text);
    });
}

std::vector<std::int64_t> RecordStore::readRefs(std::int32_t company, const TableInfo& table, const ReadQuery& q)
{
    std::vector<std::int64_t> refs;
    readColumn(company, table, q, "ref", [&](SqliteStatement& st) { refs.push_back(st.columnInt64(0)); });
    return refs;
}

void RecordStore::readColumn(std::int32_t company, const TableInfo& table, const ReadQuery& q, const char* column,
                             const std::function<void(SqliteStatement&)>& row)
{
    // The table named as a literal, as the partial indexes are written: bound, it would make
    // SQLite test those indexes against each binding and prepare the read again at every use.
    std::string sql = std::string("SELECT ") + column + " FROM records WHERE company = ? AND table_id = " + std::to_string(table.id);
    std::vector<SqlValue> values{std::int64_t{company}};
    if (q.id) {
        sql += " AND ref = ?";
        values.emplace_back(*q.id);
    }
    if (q.deleted) {
        sql += " AND deleted = ?";
        values.emplace_back(std::int64_t{*q.deleted ? 1 : 0});
    }
    if (q.changedSince) {
        sql += " AND changed_at >= ?";
        values.emplace_back(*q.changedSince);
    }
    for (const SqlFragment& c : q.conditions) {
        sql += " AND (" + c.sql + ")";
        values.insert(values.end(), c.values.begin(), c.values.end());
    }
    sql += " ORDER BY ";
    const char* direction = q.descending ? " DESC, " : ", ";
    for (const FieldInfo* f : q.order) {
        sql += f->isText() ? "json_extract(data, ?) COLLATE NOCASE" : "json_extract(data, ?)";
        sql += direction;
        values.emplace_back("$." + f->member);
    }
    sql += q.descending ? "ref DESC" : "ref";
    if (q.pageSize > 0) {
        sql += " LIMIT ? OFFSET ?";
        values.emplace_back(q.pageSize);
        values.emplace_back((q.page > 1 ? q.page - 1 : 0) * q.pageSize);
    }
    const auto readOn = [&](SqliteDatabase& db, std::map<std::string, SqliteStatement, std::less<>>& reads) {
        auto it = reads.find(sql);
        if (it == reads.end()) {
            if (reads.size() >= 256)
                reads.clear();
            it = reads.emplace(sql, db.prepare(sql)).first;
        }
        SqliteStatement& st = it->second;
        // Reset and unbound after use too, so that a read that stops early holds nothing open.
        struct Reset {
            SqliteStatement& st;
            ~Reset()
            {
                st.reset();
                st.clearBindings();
            }
        } reset{st};
        bindValues(st, values, 1);
        while (st.step())
            row(st);
    };
    if (lockOwner_.load() == std::this_thread::get_id()) {
        Lock lock(*this);
        readOn(db_, reads_);
        return;
    }
    std::unique_ptr<Reader> reader = takeReader();
    readOn(reader->db, reader->reads);
    giveBackReader(std::move(reader));
}

std::unique_ptr<RecordStore::Reader> RecordStore::takeReader()
{
    {
        std::lock_guard g(readersMutex_);
        if (!idleReaders_.empty()) {
            std::unique_ptr<Reader> r = std::move(idleReaders_.back());
            idleReaders_.pop_back();
            return r;
        }
    }
    auto r = std::make_unique<Reader>();
    r->db.open(file_, SqliteDatabase::Mode::ReadOnly);
    r->db.setBusyTimeout(5000);
    return r;
}

void RecordStore::giveBackReader(std::unique_ptr<Reader> reader)
{
    // As many kept as reads can run at once (a worker each); one more is closed (and opened again
    // when needed, reading the base's schema anew).
    constexpr std::size_t kIdleReaders = 64;
    std::lock_guard g(readersMutex_);
    if (idleReaders_.size() < kIdleReaders)
        idleReaders_.push_back(std::move(reader));
}

std::size_t RecordStore::releaseIdleMemory()
{
    constexpr std::size_t kKeptWhenQuiet = 4;
    std::vector<std::unique_ptr<Reader>> closing;
    std::lock_guard g(readersMutex_);
    while (idleReaders_.size() > kKeptWhenQuiet) {
        closing.push_back(std::move(idleReaders_.front()));
        idleReaders_.erase(idleReaders_.begin());
    }
    for (const auto& r : idleReaders_)
        sqlite3_db_release_memory(r->db.handle());
    return idleReaders_.size();
}

std::optional<nlohmann::json> RecordStore::get(std::int32_t company, const TableInfo& table, std::int64_t ref)
{
    // Prepared once (a sale's stock moves read each of its products through here).
    static const char* const sql = "SELECT data FROM records WHERE company = ? AND table_id = ? AND ref = ?";
    if (lockOwner_.load() != std::this_thread::get_id()) {
        // The last commit, through a reader: neither waiting for the writes nor ending their group.
        std::unique_ptr<Reader> reader = takeReader();
        auto it = reader->reads.find(sql);
        if (it == reader->reads.end())
            it = reader->reads.emplace(sql, reader->db.prepare(sql)).first;
        SqliteStatement& st = it->second;
        st.reset();
        st.clearBindings();
        st.bindAll(company, table.id, ref);
        std::optional<std::string> stored;
        if (st.step())
            stored = st.columnText(0);
        st.reset();
        st.clearBindings();
        giveBackReader(std::move(reader));
        if (!stored)
            return std::nullopt;
        return nlohmann::json::parse(*stored);
    }
    Lock lock(*this);
    auto& st = statement(sql);
    st.bindAll(company, table.id, ref);
    if (!st.step())
        return std::nullopt;
    const std::string stored = st.columnText(0);
    st.reset();   // the read ends here, whatever follows
    return nlohmann::json::parse(stored);
}

std::map<std::int64_t, nlohmann::json> RecordStore::getMany(std::int32_t company, const TableInfo& table,
                                                          const std::set<std::int64_t>& refs, const std::vector<std::string>& members)
{
    std::map<std::int64_t, nlohmann::json> found;
    if (refs.empty())
        return found;
    // The references as one JSON list: one text of the read, whatever their number.
    const std::string list = nlohmann::json(refs).dump();
    RowMembers row(members);
    // The table named as a literal, as in every read of rows (readColumn): bound, the read was
    // prepared again at each use.
    const std::string sql = "SELECT ref, data FROM records WHERE company = ? AND table_id = " + std::to_string(table.id) +
                            " AND ref IN (SELECT value FROM json_each(?))";
    return readPrepared([&](Prepared& prepared) {
        SqliteStatement& st = prepared(sql);
        st.bindAll(company, list);
        while (st.step())
            found.emplace(st.columnInt64(0), row.taken(st.columnTextView(1)));
        return std::move(found);
    });
}

namespace {

std::string lowerName(std::string_view s) { return qv::toLowerAscii(std::string(s)); }

// A number member: quantities, stock balances, volumes and weights; the other numbers are amounts.
bool isQuantityMember(const std::string& lower)
{
    for (const char* word : {"quantidade", "estoque", "volumes", "peso", "rendimento"})
        if (lower.find(word) != std::string::npos) return true;
    return false;
}

// Lines whose quantities are never negative, whatever document they belong to.
bool linesNeverNegative(const std::string& table)
{
    static const std::set<std::string> tables{"orcamento_item", "ordemcompra_item", "entrega_item", "carrinho",
                                              "comanda",        "cadastrarcomanda", "listacompra",  "kitproduto_item",
                                              "receita_item"};
    return tables.count(table) > 0;
}

std::string quantityText() { return "999.999.999,999"; }

// The most one user's cash movements add up to, in the money's units.
constexpr std::int64_t kCashLimit = std::int64_t(kMaxRecordAmount) * Currency::kScale;

// A cash movement's part of its user's sum: its amount without sign, in the money's units; each
// value is within the range already (the members' own check), and a stored one beyond it counts
// as the whole range.
std::int64_t cashTerm(double amount)
{
    const double d = std::fabs(amount);
    if (!(d <= kMaxRecordAmount)) return std::isnan(d) ? 0 : kCashLimit;
    return Currency::fromDouble(d).raw();
}

// Whether a row whose user member is `m` counts in the sum of `owner`: its member is that number,
// as SQL compares the member's value with a whole number (a text of digits is not).
bool inCashSumOf(const nlohmann::json* m, std::int64_t owner)
{
    if (!m) return false;
    if (m->is_number_unsigned()) return owner >= 0 && m->get<std::uint64_t>() == static_cast<std::uint64_t>(owner);
    if (m->is_number_integer()) return m->get<std::int64_t>() == owner;
    if (m->is_number_float()) return m->get<double>() == static_cast<double>(owner);
    return false;
}


// A cash movement keeps the sums of its cashier's sessions within the range of an amount: the
// live movements of one user, supplies and withdrawals alike, add up to 900.000.000.000.000,00 at
// most (a session adds up some of them), so the one that would pass it is refused. The sums of the
// users are kept as the movements change (keepCashSums), so that a packet of thousands of
// movements does not read all of its cashier's movements again for each of them.
void checkCashMovements(RecordStore& store, std::int32_t company, const TableInfo& table, const nlohmann::json& row,
                        const nlohmann::json* stored)
{
    const FieldInfo* value = table.field("Valor");
    const FieldInfo* user = table.field("Usuario_Ref");
    if (!value || !user || (!memberNoCase(row, value->member) && !memberNoCase(row, user->member))) return;
    const auto current = [&](const FieldInfo& f) {
        const nlohmann::json* m = memberNoCase(row, f.member);
        return m || !stored ? m : memberNoCase(*stored, f.member);
    };
    const std::int64_t term = cashTerm(numberValue(current(*value)));
    const std::int64_t owner = integerValue(current(*user));
    __int128 others = store.cashSum(company, owner);
    // The row changed is in its user's sum as it stands: counted once, as it will be.
    if (stored && inCashSumOf(memberNoCase(*stored, user->member), owner))
        others -= cashTerm(numberValue(memberNoCase(*stored, value->member)));
    if (others + term > kCashLimit)
        throw RefusedValue("Campo \"" + value->member + "\" de " + table.name + ": com este movimento os suprimentos e " +
                           "sangrias do usuário " + std::to_string(owner) +
                           " somariam mais que 900.000.000.000.000,00, o que o fechamento de caixa não soma: corrija o " +
                           "valor e envie de novo");
}

} // namespace

namespace {

// qv_cash_term(type, value): cashTerm of a member's value as json_type and json_extract give it
// (a number, or a text read as numberValue reads one; anything else counts nothing).
void cashTermSql(sqlite3_context* context, int, sqlite3_value** args)
{
    const unsigned char* kind = sqlite3_value_text(args[0]);
    const std::string_view type = kind ? reinterpret_cast<const char*>(kind) : "";
    double amount = 0;
    if (type == "integer" || type == "real")
        amount = sqlite3_value_double(args[1]);
    else if (type == "text") {
        const unsigned char* text = sqlite3_value_text(args[1]);
        if (auto d = parseDecimal(text ? reinterpret_cast<const char*>(text) : "")) amount = *d;
    }
    sqlite3_result_int64(context, cashTerm(amount));
}

// The two halves a term is added in (each sum of halves stays far within 64 bits).
constexpr const char* kHigh = " >> 32";
constexpr const char* kLow = " & 4294967295";

} // namespace

void RecordStore::keepCashSums()
{
    const TableInfo* cash = findTable("Registro_Caixa");
    const FieldInfo* value = cash ? cash->field("Valor") : nullptr;
    const FieldInfo* user = cash ? cash->field("Usuario_Ref") : nullptr;
    if (!value || !user) return;
    const int rc = sqlite3_create_function_v2(db_.handle(), "qv_cash_term", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                              &cashTermSql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw SqliteError(std::string("função das somas do caixa: ") + sqlite3_errmsg(db_.handle()), rc);
    // The user column takes no affinity, so that it compares with the member's value as the
    // movements' reads compare it with a whole number.
    db_.execute("CREATE TEMP TABLE IF NOT EXISTS cash_sums (company INTEGER NOT NULL, user NOT NULL,"
                " high INTEGER NOT NULL, low INTEGER NOT NULL, PRIMARY KEY (company, user))");
    const std::string id = std::to_string(cash->id);
    const auto term = [&](const char* row) {
        return "qv_cash_term(json_type(" + std::string(row) + ".data, '$." + value->member + "'), json_extract(" + row +
               ".data, '$." + value->member + "'))";
    };
    const auto change = [&](const char* row, const char* sign) {
        return "UPDATE cash_sums SET high = high " + std::string(sign) + " (" + term(row) + kHigh + "), low = low " + sign +
               " (" + term(row) + kLow + ") WHERE " + row + ".table_id = " + id + " AND " + row +
               ".deleted = 0 AND company = " + row + ".company AND user = json_extract(" + row + ".data, '$." +
               user->member + "');";
    };
    const std::string triggers[] = {
        "CREATE TEMP TRIGGER IF NOT EXISTS cash_sums_insert AFTER INSERT ON main.records WHEN NEW.table_id = " + id +
            " BEGIN " + change("NEW", "+") + " END",
        "CREATE TEMP TRIGGER IF NOT EXISTS cash_sums_delete AFTER DELETE ON main.records WHEN OLD.table_id = " + id +
            " BEGIN " + change("OLD", "-") + " END",
        "CREATE TEMP TRIGGER IF NOT EXISTS cash_sums_update AFTER UPDATE ON main.records WHEN OLD.table_id = " + id +
            " OR NEW.table_id = " + id + " BEGIN " + change("OLD", "-") + " " + change("NEW", "+") + " END",
    };
    for (const std::string& t : triggers)
        db_.execute(t.c_str());
}

__int128 RecordStore::cashSum(std::int32_t company, std::int64_t user)
{
    const TableInfo* cash = findTable("Registro_Caixa");
    const FieldInfo* value = cash ? cash->field("Valor") : nullptr;
    const FieldInfo* owner = cash ? cash->field("Usuario_Ref") : nullptr;
    if (!value || !owner) return 0;
    Lock lock(*this);
    auto& kept = statement("SELECT high, low FROM cash_sums WHERE company = ? AND user = ?");
    kept.bindAll(company, user);
    if (!kept.step()) {
        kept.reset();
        // Read once: the user's live movements, then kept by the triggers.
        const std::string path = "'$." + value->member + "'";
        const std::string sql = "SELECT coalesce(sum(t" + std::string(kHigh) + "), 0), coalesce(sum(t" + kLow +
                                "), 0) FROM (SELECT qv_cash_term(json_type(data, " + path + "), json_extract(data, " + path +
                                ")) AS t FROM records WHERE company = ? AND table_id = " + std::to_string(cash->id) +
                                " AND deleted = 0 AND " + memberSql(owner->member) + " = ?)";
        auto read = db_.prepare(sql);
        read.bindAll(company, user);
        read.step();
        const std::int64_t high = read.columnInt64(0), low = read.columnInt64(1);
        read.reset();
        auto& add = statement("INSERT INTO cash_sums (company, user, high, low) VALUES (?, ?, ?, ?)");
        add.bindAll(company, user, high, low);
        add.execute();
        return (static_cast<__int128>(high) << 32) + low;
    }
    const __int128 sum = (static_cast<__int128>(kept.columnInt64(0)) << 32) + kept.columnInt64(1);
    kept.reset();
    return sum;
}

void RecordStore::checkValues(std::int32_t company, const TableInfo& table, const nlohmann::json& row,
                              const nlohmann::json* stored)
{
    if (!row.is_object()) return;
    const std::string name = lowerName(table.name);
    std::optional<bool> negativeAllowed;   // looked up once, for a record's line
    for (auto it = row.begin(); it != row.end(); ++it) {
        const FieldInfo* f = table.field(it.key());
        if (!f) continue;
        // Named only in a refusal: a record of a thousand lines checks some ten thousand numbers.
        auto where = [&] { return "Campo \"" + f->member + "\" de " + table.name; };
        if (f->isInteger()) {
            // A whole-number member (a key, a count, a code) is a JSON whole number within the
            // range of the stored keys (64 bits: a bank's slip counter runs past 32), or null.
            const nlohmann::json& v = it.value();
            const bool whole =
                v.is_null() || (v.is_number_unsigned() && v.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<std::int64_t>::max())) ||
                (v.is_number_integer() && !v.is_number_unsigned());
            if (!whole)
                throw RefusedValue(where() + " não é um número inteiro: envie-o como número JSON sem casas decimais e sem aspas");
            continue;
        }
        if (!f->isNumber()) continue;
        // An amount, a quantity or a rate is a JSON number (null empties it); a text, a list, an
        // object or a truth value stored there would break every later read of the row.
        if (it.value().is_null()) continue;
        if (!it.value().is_number())
            throw RefusedValue(where() + " não é um número: envie-o como número JSON (ponto decimal, sem aspas)");
        const std::optional<double> n = it.value().get<double>();
        const std::string member = f->type == "Double" ? lowerName(f->member) : std::string();
        const bool quantity = !member.empty() && isQuantityMember(member);
        if (!std::isfinite(*n) || std::fabs(*n) > (quantity ? kMaxRecordQuantity : kMaxRecordAmount))
            throw RefusedValue(where() + (quantity ? " fora do limite aceito (de -" + quantityText() + " a " + quantityText() + ")"
                                                 : std::string(" fora do limite aceito (900.000.000.000.000,00)")) +
                               ": corrija o valor e envie de novo");
        if (!quantity || *n >= 0 || member.find("quantidade") == std::string::npos) continue;
        if (!negativeAllowed) {
            negativeAllowed = !linesNeverNegative(name);
            if (name == "registro_item") {
                // The record's kind decides: its rows are found by the line's record key.
                const nlohmann::json* key = memberNoCase(row, "registro_Ref");
                if (!key && stored) key = memberNoCase(*stored, "registro_Ref");
                std::optional<nlohmann::json> record;
                if (const TableInfo* records = findTable("registro"); records && key && key->is_number_integer())
                    record = get(company, *records, key->get<std::int64_t>());
                const std::string model = record ? qv::toUpperAscii(qv::trim(textNoCase(*record, "modeloRegistro"))) : "";
                negativeAllowed = model != "IT" && model != "DV";
            }
        }
        if (!*negativeAllowed)
            throw RefusedValue(where() + " negativo: a quantidade de um item não pode ser menor que zero");
    }
    if (name == "registro_caixa") checkCashMovements(*this, company, table, row, stored);
    if (name == "registro") checkRecordSums(db_, company, table, row, stored);
}

std::int64_t RecordStore::insert(const Author& author, const TableInfo& table, const nlohmann::json& record)
{
    return insertCanonical(author, table, canonical(table, record));
}

std::int64_t RecordStore::insert(const Author& author, const TableInfo& table, nlohmann::json&& record)
{
    return insertCanonical(author, table, canonical(table, std::move(record)));
}

std::int64_t RecordStore::insertCanonical(const Author& author, const TableInfo& table, nlohmann::json data)
{
    const Stamp now = stampNow();
    const std::string& changedAt = now.key;
    std::int64_t ref = 0;
    write([&] {
        checkValues(author.company, table, data, nullptr);
        ref = nextRef(author.company, table.id);
        if (table.field("referencia"))
            data[table.field("referencia")->member] = ref;
        else
            data["referencia"] = ref;
        if (const FieldInfo* f = table.field("ultimaAlteracao"))
            data[f->member] = now.record;
        if (const FieldInfo* f = table.field("dataCadastro")) {
            auto it = data.find(f->member);
            if (it == data.end() || it->is_null() || (it->is_string() && (it->get<std::string>().empty() ||
                                                                         it->get<std::string>().rfind("1899-12-30", 0) == 0)))
                data[f->member] = now.record;
        }
        std::string text = qv::jsonText(data);
        countWritten(text.size());
        auto& st = statement(kInsertRecord);
        st.bindAll(author.company, table.id, ref, changedAt, text);
        st.execute();
        if (table.id != kLogTable)
            writeLog(author, table, ref, "incluir", text, changedAt);
    });
    return ref;
}

bool RecordStore::update(const Author& author, const TableInfo& table, std::int64_t ref, const nlohmann::json& record)
{
    const nlohmann::json changes = canonical(table, record);
    return rewriteLive(author, table, ref, "alterar", false, [&](nlohmann::json& data) {
        checkValues(author.company, table, changes, &data);
        for (auto it = changes.begin(); it != changes.end(); ++it)
            data[it.key()] = it.value();
        data[table.field("referencia") ? table.field("referencia")->member : "referencia"] = ref;
    });
}

bool RecordStore::markDeleted(const Author& author, const TableInfo& table, std::int64_t ref)
{
    return rewriteLive(author, table, ref, "excluir", true, [&](nlohmann::json& data) {
        if (const FieldInfo* f = table.field("status"))
            data[f->member] = "Excluido";
    });
}

bool RecordStore::rewriteLive(const Author& author, const TableInfo& table, std::int64_t ref, const char* action,
                              bool deleted, const std::function<void(nlohmann::json&)>& change)
{
    const Stamp now = stampNow();
    const std::string& changedAt = now.key;
    bool found = false;
    write([&] {
        static const char* const selectSql =
            "SELECT data FROM records WHERE company = ? AND table_id = ? AND ref = ? AND deleted = 0";
        auto& sel = statement(selectSql);
        sel.bindAll(author.company, table.id, ref);
        if (!sel.step())
            return;
        found = true;
        const std::string stored = sel.columnText(0);
        sel.reset();   // the read ends here, whatever follows
        nlohmann::json data = nlohmann::json::parse(stored);
        change(data);
        if (const FieldInfo* f = table.field("ultimaAlteracao"))
            data[f->member] = now.record;
        std::string text = qv::jsonText(data);
        countWritten(text.size());
        static const char* const updateSql =
            "UPDATE records SET data = ?, changed_at = ?, deleted = ? WHERE company = ? AND table_id = ? AND ref = ?";
        auto& st = statement(updateSql);
        st.bindAll(text, changedAt, deleted ? 1 : 0, author.company, table.id, ref);
        st.execute();
        writeLog(author, table, ref, action, text, changedAt);
    });
    return found;
}

std::optional<std::string> RecordStore::logImage(std::int32_t company, std::int64_t logRef)
{
    return readOnConnection([&](SqliteDatabase& db) -> std::optional<std::string> {
        auto st = db.prepare("SELECT image FROM log_images WHERE company = ? AND log_ref = ?");
        st.bindAll(company, logRef);
        if (!st.step())
            return std::nullopt;
        return st.columnText(0);
    });
}

} // namespace qv::server

/*
 * Exercises the SQLite wrapper from binding and reading values up to locking between connections
 * and file permissions. Most tests start from an in-memory table and use a row count to see what a
 * failure or rollback left behind. Those about WAL and permissions need real files, which they
 * place under an overridden root folder. Errors are expected as exceptions carrying SQLite's code.
 */
#include "sqlite_db.h"

#include "paths.h"

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>

using namespace qv;

namespace {

// An in-memory database lives as long as its connection, so the connection object itself is
// returned; opening ":memory:" again would give an empty database.
SqliteDatabase memoryBase()
{
    SqliteDatabase db(":memory:");
    db.execute("CREATE TABLE t (id INTEGER PRIMARY KEY, nome TEXT, valor REAL, dados BLOB, n INTEGER)");
    return db;
}

int count(SqliteDatabase& db)
{
    auto st = db.prepare("SELECT COUNT(*) FROM t");
    st.step();
    return st.columnInt(0);
}

} // namespace

TEST(SqliteDb, BoundValuesAreNeverReadAsSql)
{
    SqliteDatabase db = memoryBase();
    auto ins = db.prepare("INSERT INTO t (nome, valor, dados, n) VALUES (?, ?, ?, ?)");
    const std::string hostile = "x'); DROP TABLE t; --";
    // The blob starts with a zero byte, so its length is given explicitly; 1 << 40 does not fit in
    // 32 bits and shows that the value is not narrowed on the way.
    ins.bindAll(hostile, 12.5, Blob{std::string_view("\0\1\2", 3)}, std::int64_t(1) << 40).execute();
    // Both nullptr and an empty optional are stored as NULL, which the second half of the test
    // reads back.
    ins.bindAll("ação", 0.0, nullptr, std::optional<int>{}).execute();
    EXPECT_EQ(db.lastInsertRowId(), 2);

    auto sel = db.prepare("SELECT id, nome, valor, dados, n FROM t WHERE nome = :nome");
    sel.bind(":nome", hostile);
    ASSERT_TRUE(sel.step());
    EXPECT_EQ(sel.columnInt(0), 1);
    EXPECT_EQ(sel.columnText(1), hostile);
    EXPECT_DOUBLE_EQ(sel.columnDouble(2), 12.5);
    EXPECT_EQ(sel.columnBlob(3), std::string("\0\1\2", 3));
    EXPECT_EQ(sel.columnInt64(4), std::int64_t(1) << 40);
    EXPECT_EQ(sel.columnIndex("NOME"), 1);
    EXPECT_EQ(sel.columnIndex("nada"), -1);
    EXPECT_FALSE(sel.step());

    // SQLite refuses new bindings on a statement that has been stepped until it is reset.
    sel.reset();
    sel.bind(":nome", "ação");
    ASSERT_TRUE(sel.step());
    EXPECT_TRUE(sel.isNull(3));
    EXPECT_EQ(sel.columnText(3), "");
    EXPECT_FALSE(sel.columnOptionalInt64(4));
    EXPECT_EQ(sel.columnOptionalText(1), "ação");
    // A column outside the five selected is an exception, while a NULL column reads as empty text.
    EXPECT_THROW(sel.columnText(9), SqliteError);
    EXPECT_THROW(sel.bind(":outro", 1), SqliteError);
    EXPECT_TRUE(db.tableExists("T"));
}

TEST(SqliteDb, ARowReadUnderOneLockGivesTheColumnReadsValues)
{
    SqliteDatabase db = memoryBase();
    auto ins = db.prepare("INSERT INTO t (nome, valor, dados, n) VALUES (?, ?, ?, ?)");
    ins.bindAll("ação", 12.5, Blob{std::string_view("\0\1\2", 3)}, std::int64_t(1) << 40).execute();
    ins.bindAll("7.25", nullptr, nullptr, 3).execute();
    auto sel = db.prepare("SELECT id, nome, valor, dados, n FROM t ORDER BY id");
    ASSERT_TRUE(sel.step());
    {
        // The row holds the lock for as long as it lives, so the block ends it before the
        // statement is stepped again.
        const SqliteRow row(sel);
        EXPECT_EQ(row.columnCount(), 5);
        EXPECT_EQ(row.int64(0), 1);
        EXPECT_EQ(row.text(1), "ação");
        EXPECT_DOUBLE_EQ(row.real(2), 12.5);
        EXPECT_EQ(row.blob(3), std::string("\0\1\2", 3));
        EXPECT_EQ(row.int64(4), std::int64_t(1) << 40);
        EXPECT_FALSE(row.isNull(3));
        EXPECT_THROW(row.text(5), SqliteError);
        EXPECT_THROW(row.isNull(-1), SqliteError);
    }
    ASSERT_TRUE(sel.step());
    {
        // SQLite's own conversions, as the statement's reads make them.
        const SqliteRow row(sel);
        // The text "7.25" is read as a number here, and the integer 3 as text on the next line.
        EXPECT_DOUBLE_EQ(row.real(1), 7.25);
        EXPECT_EQ(row.text(4), "3");
        EXPECT_TRUE(row.isNull(2));
        EXPECT_TRUE(row.isNull(3));
        EXPECT_EQ(row.text(2), "");
        EXPECT_EQ(row.blob(3), "");
    }
    EXPECT_FALSE(sel.step());
    // The lock is given back: the connection goes on with other statements.
    db.execute("DELETE FROM t");
    EXPECT_EQ(count(db), 0);
}

TEST(SqliteDb, ErrorsCarryTheMessageAndCode)
{
    SqliteDatabase db = memoryBase();
    try {
        db.prepare("SELEC x");
        FAIL() << "no exception";
    } catch (const SqliteError& e) {
        // Extended codes keep the primary code in the low eight bits, so the mask matches
        // whichever detail SQLite adds above them.
        EXPECT_EQ(e.code() & 0xFF, SQLITE_ERROR);
        EXPECT_NE(std::string(e.what()).find("syntax error"), std::string::npos) << e.what();
    }
    EXPECT_THROW(db.prepare("SELECT 1; DROP TABLE t"), SqliteError);   // one statement only
    db.execute("CREATE UNIQUE INDEX u ON t(nome)");
    auto ins = db.prepare("INSERT INTO t (nome) VALUES (?)");
    ins.bind(1, "a").execute();
    try {
        // No reset is needed between runs: execute leaves the statement ready for new bindings.
        ins.bind(1, "a").execute();
        FAIL() << "no exception";
    } catch (const SqliteError& e) {
        EXPECT_EQ(e.code(), SQLITE_CONSTRAINT_UNIQUE);
    }
    ins.bind(1, "b").execute();   // the statement is usable after the failure
    EXPECT_EQ(count(db), 2);
    EXPECT_THROW(SqliteDatabase("/no/such/folder/x.db"), SqliteError);
    // A quote inside the name is doubled, so it cannot end the identifier early.
    EXPECT_EQ(quoteIdentifier("Tabela\"Def_1"), "\"Tabela\"\"Def_1\"");
    EXPECT_THROW(quoteIdentifier(""), SqliteError);
}

TEST(SqliteDb, TransactionsRollBackOnException)
{
    SqliteDatabase db = memoryBase();
    auto insert = [&](const char* nome) { db.prepare("INSERT INTO t (nome) VALUES (?)").bind(1, nome).execute(); };
    // The exception still reaches the caller after the rollback, and both inserts are gone.
    EXPECT_THROW(db.transaction([&] {
        insert("a");
        insert("b");
        throw std::runtime_error("falhou");
    }), std::runtime_error);
    EXPECT_EQ(count(db), 0);
    EXPECT_FALSE(db.inTransaction());

    db.transaction([&] { insert("c"); });
    EXPECT_EQ(count(db), 1);
    {
        // Leaving the scope without a commit undoes the insert, so the count stays at 1.
        SqliteTransaction t(db);
        insert("d");
    }   // no commit
    EXPECT_EQ(count(db), 1);
    {
        SqliteTransaction t(db);
        insert("e");
        t.commit();
        EXPECT_THROW(t.commit(), SqliteError);
    }
    EXPECT_EQ(count(db), 2);
}

TEST(SqliteDb, WalAndBusyTimeoutAcrossConnections)
{
    paths::ScopedPlacesOverride places;
    auto file = places.root() / "local.db";
    SqliteDatabase a(file);
    EXPECT_TRUE(a.enableWal());
    a.execute("CREATE TABLE t (id INTEGER PRIMARY KEY, nome TEXT)");
    SqliteDatabase b(file);
    b.setBusyTimeout(50);
    // The write lock is held from here until writing.commit(), which is what the second connection
    // runs into.
    SqliteTransaction writing(a);
    a.prepare("INSERT INTO t (nome) VALUES ('x')").execute();
    // WAL lets the reader see the last committed state while a writer is active.
    auto st = b.prepare("SELECT COUNT(*) FROM t");
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.columnInt(0), 0);
    // Ends the read on b; otherwise b would keep its old snapshot and could not start writing
    // after a has committed.
    st.reset();
    // A second writer waits for the busy timeout and then fails with SQLITE_BUSY.
    try {
        // The failure comes from the constructor, so a transaction asks for the write lock when it
        // begins, not at its first write.
        SqliteTransaction second(b);
        FAIL() << "no exception";
    } catch (const SqliteError& e) {
        EXPECT_EQ(e.code() & 0xFF, SQLITE_BUSY);
    }
    writing.commit();
    SqliteTransaction second(b);
    second.commit();
    // An in-memory database cannot use a write-ahead log, and enableWal reports that by returning
    // false.
    SqliteDatabase memory(":memory:");
    EXPECT_FALSE(memory.enableWal());
}

TEST(SqliteDb, ANewDatabaseAndItsJournalsAreTheOwnersOnly)
{
    qv::paths::ScopedPlacesOverride places;
    // With this mask a file created with the usual 0666 would end up as 0644, so finding 0600
    // shows that the mode does not come from the process mask.
    const mode_t antes = ::umask(022);
    const std::filesystem::path arquivo = places.root() / "DadosLocal_1.db";
    {
        qv::SqliteDatabase db(arquivo);
        db.enableWal();
        db.execute("CREATE TABLE t (a INTEGER)");
        db.execute("INSERT INTO t VALUES (1)");
        // The journal files exist while the connection is open, so they are inspected before the
        // block closes it; the empty suffix is the database file itself.
        for (const char* sufixo : {"", "-wal", "-shm"}) {
            struct stat st {};
            const std::filesystem::path f = arquivo.string() + sufixo;
            ASSERT_EQ(::stat(f.c_str(), &st), 0) << f;
            EXPECT_EQ(st.st_mode & 0777, 0600u) << f;
        }
    }
    // An in-memory database makes no file.
    qv::SqliteDatabase memoria(":memory:");
    EXPECT_FALSE(std::filesystem::exists(":memory:"));
    ::umask(antes);
}

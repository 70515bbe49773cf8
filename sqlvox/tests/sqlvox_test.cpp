#include "sqlvox.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "tcprelay.h"
#include "testdb.h"

using kobtest::Db;
using kobtest::Exec;
using kobtest::Scalar;

namespace {

// Puts text into an E'...' literal the way the server reads it back unchanged.
std::string Literal(const std::string& s) {
    std::string out = "E'";
    for (char c : s) {
        if (c == '\\' || c == '\'') out += '\\';
        out += c;
    }
    return out + "'";
}

TEST(SqlVoxConnect, WrongPasswordOrClosedPortGivesNull) {
    const auto& s = kobtest::Server();
    void* h =
        CSqlVox::Connect(s.host.c_str(), s.user.c_str(), "certainly-wrong", "postgres", s.port);
    EXPECT_EQ(h, nullptr);
    EXPECT_FALSE(CSqlVox::LastConnectError().empty());
    // Port 1 is never a PostgreSQL server.
    h = CSqlVox::Connect("127.0.0.1", s.user.c_str(), s.password.c_str(), "postgres", 1);
    EXPECT_EQ(h, nullptr);
    CSqlVox::Close(nullptr);  // must do nothing
}

TEST(SqlVoxConnect, SessionIsUtf8AndIsoDates) {
    void* h = Db().Handle();
    EXPECT_EQ(Scalar(h, "SHOW client_encoding"), "UTF8");
    EXPECT_EQ(Scalar(h, "SELECT DATE '2026-03-07'"), "2026-03-07");
    EXPECT_TRUE(CSqlVox::SetClientEncoding(h, "UTF8"));
    EXPECT_FALSE(CSqlVox::SetClientEncoding(h, "NO-SUCH-ENCODING"));
    EXPECT_FALSE(CSqlVox::SetClientEncoding(nullptr, "UTF8"));
}

// A database set to send doubles with 15 significant digits, as older servers did by default: a
// connection of the program still reads every digit a value holds.
TEST(SqlVoxConnect, ADoubleIsReadWithEveryDigitItHolds) {
    kobtest::ScratchDatabase other("sqlvoxfloat");
    ASSERT_TRUE(
        Exec(other.Handle(), "ALTER DATABASE " + other.Name() + " SET extra_float_digits = 0"));
    void* h = other.Connect();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(Scalar(h, "SELECT 117.99999999999999::float8"), "117.99999999999999");
    EXPECT_EQ(Scalar(h, "SELECT 0.1::float8 + 0.2::float8"), "0.30000000000000004");
    CSqlVox::Close(h);
}

// Which database a handle reached is known from its connection on, also once the server has
// ended it: two handles on one database agree, another database differs.
TEST(SqlVoxConnect, DatabaseIdTellsDatabasesApartAndOutlivesTheConnection) {
    void* a = Db().Connect();
    void* b = Db().Connect();
    const std::string id = CSqlVox::DatabaseId(a);
    EXPECT_FALSE(id.empty());
    EXPECT_EQ(id, CSqlVox::DatabaseId(b));
    {
        kobtest::ScratchDatabase other("sqlvoxid");
        EXPECT_NE(id, CSqlVox::DatabaseId(other.Handle()));
        EXPECT_FALSE(CSqlVox::DatabaseId(other.Handle()).empty());
    }
    ASSERT_TRUE(
        Exec(b, "select pg_terminate_backend(" + Scalar(a, "select pg_backend_pid()") + ",10000)"));
    {
        CSqlVox q(a);
        EXPECT_FALSE(q.Query("select 1"));
    }
    EXPECT_TRUE(CSqlVox::IsLost(a));
    EXPECT_EQ(id, CSqlVox::DatabaseId(a));
    EXPECT_EQ("", CSqlVox::DatabaseId(nullptr));
    CSqlVox::Close(a);
    CSqlVox::Close(b);
}

TEST(SqlVoxQuery, HostileTextRoundTrips) {
    void* h = Db().Handle();
    ASSERT_TRUE(Exec(h, "CREATE TABLE texts (id serial PRIMARY KEY, t text)"));
    const std::string texts[] = {
        "O'Brien",        "back\\slash",           "trailing\\", "tab\there", "new\nline",
        "\\' or true --", "Zürich Genève Città €", "''",         "",
    };
    for (const std::string& t : texts) {
        CSqlVox ins(h);
        ASSERT_TRUE(ins.Query("INSERT INTO texts (t) VALUES (" + Literal(t) + ") RETURNING id"))
            << ins.GetError();
        int id = ins.InsertID();
        ASSERT_GT(id, 0);
        CSqlVox sel(h);
        ASSERT_TRUE(sel.Query("SELECT t FROM texts WHERE id = " + std::to_string(id)));
        ASSERT_TRUE(sel.StoreResult());
        ASSERT_TRUE(sel.FetchRow());
        EXPECT_EQ(std::string(sel.GetRow(0)), t);
        EXPECT_FALSE(sel.FetchRow());
    }
}

// Parameters travel apart from the statement: any text stands for itself, also as an element of
// an array parameter; the watcher of statements sees the statement with the parameters written
// in, and that text, sent again, gives the same answer.
TEST(SqlVoxQuery, ParametersAndArrayParametersCarryAnyText) {
    void* h = Db().Handle();
    const std::vector<std::string> texts = {
        "O'Brien", "back\\slash", "trailing\\", "quote\"d",    "{a,b}",          "NULL",
        "",        " spaced ",    "comma,here", "Zürich € $1", "\\' or true --",
    };
    std::vector<std::string> watched;
    CSqlVox::WatchStatements([&watched](const std::string& sql) { watched.push_back(sql); });
    for (const std::string& t : texts) {
        CSqlVox q(h);
        ASSERT_TRUE(q.Query("select $1::text, $2::bigint + 1", {t, "41"})) << q.GetError();
        ASSERT_TRUE(q.StoreResult());
        ASSERT_TRUE(q.FetchRow());
        EXPECT_EQ(std::string(q.GetRow(0)), t);
        EXPECT_EQ(q.GetRowLong(1), 42);
    }
    CSqlVox list(h);
    ASSERT_TRUE(list.Query("select x from unnest($1::text[]) with ordinality as u(x, n) order by n",
                           {CSqlVox::ArrayParam(texts)}))
        << list.GetError();
    ASSERT_TRUE(list.StoreResult());
    std::vector<std::string> back;
    while (list.FetchRow()) {
        EXPECT_FALSE(list.IsNull(0));
        back.emplace_back(list.GetRow(0));
    }
    EXPECT_EQ(back, texts);
    CSqlVox::WatchStatements({});
    ASSERT_EQ(watched.size(), texts.size() + 1);
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(watched[i].find("$1::"), std::string::npos) << watched[i];
        EXPECT_EQ(watched[i].find("$2::"), std::string::npos) << watched[i];
        EXPECT_EQ(Scalar(h, watched[i]), texts[i]) << watched[i];
    }
    EXPECT_EQ(Scalar(h, "select count(*) from (" + watched.back() + ") as w"),
              std::to_string(texts.size()));
    EXPECT_EQ(CSqlVox::ArrayParam({}), "{}");
}

// Under a CSqlWaiting a long statement asks whether it is still wanted while it runs and answers
// as usual; when it is no longer wanted the server cancels it, and what follows is not sent until
// the waiting ends.
TEST(SqlVoxWaiting, AStatementNoLongerWantedIsCancelledOnTheServer) {
    void* h = Db().Handle();
    int asked = 0;
    {
        CSqlWaiting waiting(h, [&asked] {
            ++asked;
            return true;
        });
        CSqlVox q(h);
        ASSERT_TRUE(q.Query("select pg_sleep(0.3), 7")) << q.GetError();
        ASSERT_TRUE(q.StoreResult());
        ASSERT_TRUE(q.FetchRow());
        EXPECT_EQ(q.GetRowLong(1), 7);
        EXPECT_GE(asked, 1);
        EXPECT_FALSE(q.Query("select 1/0"));
        EXPECT_EQ(q.GetSqlState(), "22012");
        EXPECT_FALSE(waiting.Cancelled());
    }
    {
        CSqlWaiting waiting(h, [] { return false; });
        CSqlVox q(h);
        EXPECT_FALSE(q.Query("select pg_sleep(600)"));
        EXPECT_EQ(q.GetSqlState(), "57014");  // canceled by the server
        EXPECT_TRUE(waiting.Cancelled());
        int sent = 0;
        CSqlVox::WatchStatements([&sent](const std::string&) { ++sent; });
        EXPECT_FALSE(q.Query("select 1"));
        CSqlVox::WatchStatements({});
        EXPECT_EQ(sent, 0);
    }
    EXPECT_EQ(Scalar(h, "select 1"), "1");
    EXPECT_EQ(PQtransactionStatus(CSqlVox::Native(h)), PQTRANS_IDLE);
}

// A table that a second connection holds locked, so that a statement reading it waits, until
// Unlock() or, should the statement never be stopped, a minute has passed (so that the test ends
// and fails instead of hanging).
class LockedTable {
public:
    explicit LockedTable(const std::string& table) : m_table(table), m_holder(Db().Connect()) {
        Exec(Db().Handle(), "create table " + table + " (x text)");
        Exec(m_holder, "begin; lock table " + table + " in access exclusive mode");
        m_safety = std::thread([this] {
            for (int i = 0; i < 600 && !m_done; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            Unlock();
        });
    }
    ~LockedTable() {
        m_done = true;
        m_safety.join();
        CSqlVox::Close(m_holder);
        Exec(Db().Handle(), "drop table " + m_table);
    }
    // Whether the lock is still held.
    bool Held() const { return !m_unlocked; }
    void Unlock() {
        if (!m_unlocked.exchange(true)) Exec(m_holder, "commit");
    }

private:
    std::string m_table;
    void* m_holder;
    std::atomic<bool> m_done{false};
    std::atomic<bool> m_unlocked{false};
    std::thread m_safety;
};

// A connection to the scratch database through a relay that can hold what it sends.
class RelayedConnection {
public:
    RelayedConnection() : m_handle(m_relay.Connect(Db().Name())) {
        EXPECT_NE(m_handle, nullptr) << CSqlVox::LastConnectError();
    }
    ~RelayedConnection() { CSqlVox::Close(m_handle); }
    kobtest::HeldRelay& Relay() { return m_relay; }
    void* Handle() const { return m_handle; }

private:
    kobtest::HeldRelay m_relay;
    void* m_handle;
};

// A long array parameter: 20,000 references of 27 digits, about 600 KB to send.
std::string LongArray() {
    std::vector<std::string> references;
    for (int i = 0; i < 20000; ++i) {
        std::string digits = std::to_string(i);
        references.push_back(std::string(27 - digits.size(), '0') + digits);
    }
    return CSqlVox::ArrayParam(references);
}

// The connection serves in blocking mode, outside any transaction.
void ExpectIdleAndBlocking(void* h) {
    EXPECT_EQ(Scalar(h, "select 1"), "1");
    EXPECT_EQ(PQisnonblocking(CSqlVox::Native(h)), 0);
    EXPECT_EQ(PQtransactionStatus(CSqlVox::Native(h)), PQTRANS_IDLE);
}

// A statement too large for the link to take at once (the relay holds it): its progress is told
// while it is still being sent, and it answers as usual once the link moves again.
TEST(SqlVoxWaiting, ALargeStatementTellsItsProgressWhileItIsBeingSent) {
    RelayedConnection connection;
    kobtest::HeldRelay& relay = connection.Relay();
    void* h = connection.Handle();
    ASSERT_NE(h, nullptr);
    const std::string references = LongArray();
    relay.Hold();
    int toldWhileHeld = 0;
    size_t passedWhenFirstTold = references.size();
    {
        CSqlWaiting waiting(h, [&] {
            if (relay.Held() && ++toldWhileHeld == 1) passedWhenFirstTold = relay.Passed();
            if (toldWhileHeld == 3) relay.Release();
            return true;
        });
        CSqlVox q(h);
        ASSERT_TRUE(q.Query("select cardinality($1::text[])", {references})) << q.GetError();
        ASSERT_TRUE(q.StoreResult());
        ASSERT_TRUE(q.FetchRow());
        EXPECT_EQ(q.GetRowLong(0), 20000);
    }
    EXPECT_GE(toldWhileHeld, 3);
    EXPECT_LT(passedWhenFirstTold, references.size());
    ExpectIdleAndBlocking(h);
}

// "Annulla" while a large statement is still being sent: the statement fails at once, without
// waiting for the link. Once the link moves, the next statement first finishes the one given up
// and has the server cancel it (it would wait for a lock), and then serves as usual.
TEST(SqlVoxWaiting, AStatementNoLongerWantedWhileItIsBeingSentFailsAtOnce) {
    RelayedConnection connection;
    kobtest::HeldRelay& relay = connection.Relay();
    void* h = connection.Handle();
    ASSERT_NE(h, nullptr);
    LockedTable locked("waiting_locked");
    const std::string references = LongArray();
    relay.Hold();
    bool heldWhenFailed = false;
    size_t passedWhenFailed = 0;
    {
        CSqlWaiting waiting(h, [] { return false; });
        CSqlVox q(h);
        EXPECT_FALSE(
            q.Query("select count(*) from waiting_locked where x = any($1::text[])", {references}));
        heldWhenFailed = relay.Held();
        passedWhenFailed = relay.Passed();
        EXPECT_EQ(q.GetSqlState(), "57014");
        EXPECT_TRUE(waiting.Cancelled());
        int sent = 0;
        CSqlVox::WatchStatements([&sent](const std::string&) { ++sent; });
        EXPECT_FALSE(q.Query("select 1"));
        CSqlVox::WatchStatements({});
        EXPECT_EQ(sent, 0);
    }
    EXPECT_TRUE(heldWhenFailed);
    EXPECT_LT(passedWhenFailed, references.size());
    relay.Release();
    ExpectIdleAndBlocking(h);
    EXPECT_TRUE(locked.Held());  // cancelled, not waited for
}

// "Annulla" after a statement was sent but before the server read it (the relay holds it): the
// server ignores a cancel request that comes while it waits for a statement, so the request is
// made again until the answer comes, and the statement, waiting for a lock, is cancelled.
TEST(SqlVoxWaiting, AStatementTheServerHasNotReadYetIsCancelledAllTheSame) {
    RelayedConnection connection;
    kobtest::HeldRelay& relay = connection.Relay();
    void* h = connection.Handle();
    ASSERT_NE(h, nullptr);
    LockedTable locked("waiting_unread");
    relay.Hold();
    // The statement reaches the server once the first cancel request has come and gone.
    std::atomic<bool> done{false};
    std::thread release([&] {
        while (!done && relay.Ended() < 1)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        relay.Release();
    });
    {
        CSqlWaiting waiting(h, [] { return false; });
        CSqlVox q(h);
        EXPECT_FALSE(q.Query("select count(*) from waiting_unread"));
        EXPECT_EQ(q.GetSqlState(), "57014");
    }
    EXPECT_TRUE(locked.Held());  // cancelled, not waited for
    done = true;
    release.join();
    EXPECT_GE(relay.Accepted(), 2);  // the connection and a cancel request
    ExpectIdleAndBlocking(h);
}

TEST(SqlVoxQuery, NullAndBooleanReading) {
    void* h = Db().Handle();
    CSqlVox q(h);
    ASSERT_TRUE(
        q.Query("SELECT NULL::text, NULL::int, NULL::float8, NULL::boolean, 't'::boolean,"
                " 'f'::boolean, 2::smallint, 0::smallint, -3.25::float8, 12345678::int"));
    ASSERT_TRUE(q.StoreResult());
    EXPECT_EQ(q.NumRows(), 1);
    EXPECT_EQ(q.NumFields(), 10);
    ASSERT_TRUE(q.FetchRow());
    for (int c = 0; c < 4; ++c) {
        ASSERT_NE(q.GetRow(c), nullptr);
        EXPECT_STREQ(q.GetRow(c), "");
        EXPECT_EQ(q.GetRowLong(c), 0);
        EXPECT_EQ(q.GetRowDouble(c), 0.0);
        EXPECT_FALSE(q.GetRowBool(c));
        EXPECT_TRUE(q.IsNull(c));
    }
    EXPECT_TRUE(q.GetRowBool(4));
    EXPECT_FALSE(q.GetRowBool(5));
    EXPECT_TRUE(q.GetRowBool(6));
    EXPECT_FALSE(q.GetRowBool(7));
    EXPECT_DOUBLE_EQ(q.GetRowDouble(8), -3.25);
    EXPECT_EQ(q.GetRowLong(9), 12345678);
    // Out of range columns read as empty, never crash.
    EXPECT_STREQ(q.GetRow(99), "");
    EXPECT_STREQ(q.GetRow(-1), "");
    EXPECT_EQ(q.GetColumnName(99), "");
}

// Rows read once are read again in any order; a row that is not there leaves none current (and
// reads as empty), and FetchRow goes on after the row sought.
TEST(SqlVoxQuery, RowsAreReadAgainInAnyOrder) {
    CSqlVox q(Db().Handle());
    EXPECT_FALSE(q.SeekRow(0));  // nothing stored yet
    ASSERT_TRUE(q.Query("select g, 'riga ' || g from generate_series(0, 4) g"));
    ASSERT_TRUE(q.StoreResult());
    while (q.FetchRow()) {
    }
    for (long row : {3L, 0L, 4L, 3L}) {
        ASSERT_TRUE(q.SeekRow(row));
        EXPECT_EQ(q.GetRowLong(0), row);
        EXPECT_EQ(std::string(q.GetRow(1), q.GetRowLength(1)), "riga " + std::to_string(row));
    }
    ASSERT_TRUE(q.SeekRow(2));
    ASSERT_TRUE(q.FetchRow());
    EXPECT_EQ(q.GetRowLong(0), 3);
    for (long row : {-1L, 5L}) {
        EXPECT_FALSE(q.SeekRow(row));
        EXPECT_STREQ(q.GetRow(1), "");
        EXPECT_TRUE(q.IsNull(0));
    }
    EXPECT_FALSE(q.FetchRow());
}

TEST(SqlVoxQuery, FailuresReportTheServerError) {
    CSqlVox q(Db().Handle());
    EXPECT_FALSE(q.Query("SELECT * FROM no_such_table"));
    EXPECT_EQ(q.GetSqlState(), "42P01");
    EXPECT_NE(q.GetError().find("no_such_table"), std::string::npos);
    EXPECT_FALSE(q.StoreResult());
    EXPECT_FALSE(q.FetchRow());
    EXPECT_EQ(q.NumRows(), 0);
    EXPECT_EQ(q.InsertID(), 0);
    // A statement without rows is still a stored success.
    EXPECT_TRUE(q.Query("SET search_path TO public"));
    EXPECT_TRUE(q.StoreResult());
    EXPECT_EQ(q.NumRows(), 0);
    CSqlVox none(nullptr);
    EXPECT_FALSE(none.Query("SELECT 1"));
}

TEST(SqlVoxQuery, StoredResultSurvivesOtherQueries) {
    void* h = Db().Handle();
    ASSERT_TRUE(Exec(h, "CREATE TABLE walk (n int, name varchar(10))"));
    ASSERT_TRUE(Exec(h, "INSERT INTO walk SELECT g, 'r' || g FROM generate_series(1, 5) g"));
    CSqlVox sel(h);
    ASSERT_TRUE(sel.Query("SELECT n, name FROM walk ORDER BY n"));
    ASSERT_TRUE(sel.StoreResult());
    EXPECT_EQ(sel.GetColumnName(0), "n");
    EXPECT_EQ(sel.GetColumnName(1), "name");
    long n = 0;
    while (sel.FetchRow()) {
        ++n;
        EXPECT_EQ(sel.GetRowLong(0), n);
        EXPECT_EQ(std::string(sel.GetRow(1)), "r" + std::to_string(n));
        CSqlVox alter(h);
        ASSERT_TRUE(alter.Query("ALTER TABLE walk ADD COLUMN c" + std::to_string(n) + " int"));
        ASSERT_TRUE(alter.Query("DELETE FROM walk WHERE n = " + std::to_string(n)));
    }
    EXPECT_EQ(n, 5);
    EXPECT_EQ(Scalar(h, "SELECT count(*) FROM walk"), "0");
}

TEST(SqlVoxBytea, EveryByteValueRoundTrips) {
    void* h = Db().Handle();
    ASSERT_TRUE(Exec(h, "CREATE TABLE blobs (id serial, b bytea)"));
    unsigned char all[256];
    for (int i = 0; i < 256; ++i) all[i] = static_cast<unsigned char>(i);
    CSqlVox q(h);
    long len = q.EscapeBytea(all, sizeof all);
    ASSERT_GT(len, 0);
    std::string escaped(reinterpret_cast<const char*>(q.GetData()), static_cast<size_t>(len));
    EXPECT_EQ(escaped.find('\''), std::string::npos);
    ASSERT_TRUE(q.Query("INSERT INTO blobs (b) VALUES ('" + escaped + "') RETURNING id"));
    int id = q.InsertID();
    ASSERT_TRUE(q.Query("SELECT b, length(b) FROM blobs WHERE id = " + std::to_string(id)));
    ASSERT_TRUE(q.StoreResult());
    ASSERT_TRUE(q.FetchRow());
    EXPECT_EQ(q.GetRowLong(1), 256);
    std::string text = q.GetRow(0);
    ASSERT_EQ(q.UnescapeBytea(text.c_str()), 256);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(q.GetData()), 256),
              std::string(reinterpret_cast<const char*>(all), 256));
    EXPECT_EQ(q.EscapeBytea(all, 0), 2);  // "\x": the empty value
    EXPECT_LT(q.UnescapeBytea(nullptr), 0);
}

TEST(SqlVoxTransaction, RollsBackUnlessCommitted) {
    void* h = Db().Handle();
    ASSERT_TRUE(Exec(h, "CREATE TABLE tr (n int)"));
    {
        CSqlTransaction tr(h);
        ASSERT_TRUE(tr.Begin());
        ASSERT_TRUE(Exec(h, "INSERT INTO tr VALUES (1)"));
        ASSERT_TRUE(Exec(h, "CREATE TABLE tr_made_inside (n int)"));
    }  // no commit: rolled back
    EXPECT_EQ(Scalar(h, "SELECT count(*) FROM tr"), "0");
    EXPECT_EQ(Scalar(h, "SELECT count(*) FROM pg_class WHERE relname = 'tr_made_inside'"), "0");
    {
        CSqlTransaction tr(h);
        ASSERT_TRUE(tr.Begin());
        ASSERT_TRUE(Exec(h, "INSERT INTO tr VALUES (2)"));
        EXPECT_TRUE(tr.Commit());
    }
    EXPECT_EQ(Scalar(h, "SELECT count(*) FROM tr"), "1");
    {
        // A failed statement inside makes the commit fail, and nothing of it stays.
        CSqlTransaction tr(h);
        ASSERT_TRUE(tr.Begin());
        ASSERT_TRUE(Exec(h, "INSERT INTO tr VALUES (3)"));
        CSqlVox bad(h);
        EXPECT_FALSE(bad.Query("INSERT INTO no_such_table VALUES (1)"));
        EXPECT_FALSE(tr.Commit());
    }
    EXPECT_EQ(Scalar(h, "SELECT count(*) FROM tr"), "1");
    EXPECT_EQ(PQtransactionStatus(CSqlVox::Native(h)), PQTRANS_IDLE);
    CSqlTransaction none(nullptr);
    EXPECT_FALSE(none.Begin());
    EXPECT_FALSE(none.Commit());
}

TEST(SqlVoxQuery, WritesTellHowManyRowsTheyTouched) {
    void* h = Db().Handle();
    ASSERT_TRUE(Exec(h, "CREATE TABLE wr (id int primary key, v int)"));
    ASSERT_TRUE(Exec(h, "INSERT INTO wr VALUES (1,0),(2,0),(3,0)"));
    struct Case {
        const char* sql;
        DbWrite result;
        long rows;
    };
    const Case cases[] = {
        {"UPDATE wr SET v=1 WHERE id=2", DbWrite::Done, 1},
        {"UPDATE wr SET v=1 WHERE id>1", DbWrite::Done, 2},
        {"UPDATE wr SET v=1 WHERE id=9", DbWrite::Gone, 0},
        {"DELETE FROM wr WHERE id=9", DbWrite::Gone, 0},
        {"INSERT INTO wr SELECT 4,0 FROM wr WHERE id=9", DbWrite::Gone, 0},
        {"INSERT INTO wr SELECT id+10,0 FROM wr WHERE id=1 RETURNING id", DbWrite::Done, 1},
        {"DELETE FROM wr WHERE id=3", DbWrite::Done, 1},
        {"UPDATE no_such_table SET v=1", DbWrite::Failed, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        CSqlVox q(h);
        EXPECT_EQ(WriteRows(q, c.sql), c.result);
        EXPECT_EQ(q.AffectedRows(), c.rows);
        EXPECT_EQ(q.GetError().empty(), c.result != DbWrite::Failed);
    }
    CSqlVox q(h);
    ASSERT_TRUE(q.Query("INSERT INTO wr SELECT id+20,0 FROM wr WHERE id<3 RETURNING id"));
    EXPECT_EQ(q.AffectedRows(), 2);
    ASSERT_TRUE(q.StoreResult());  // the returning clause's rows stay readable
    EXPECT_EQ(q.NumRows(), 2);
    ASSERT_TRUE(q.Query("SELECT id FROM wr"));
    EXPECT_EQ(q.AffectedRows(), 5);
    ASSERT_TRUE(q.Query("CREATE TEMPORARY TABLE wr_none (n int)"));
    EXPECT_EQ(q.AffectedRows(), 0);
}

// A column stored NULL reads as the empty value of its kind; a dialog that read it so and now
// holds a value changed it on its own, which is written. A NULL where the dialog read a value
// that is not empty was written meanwhile by someone else: a clash. A date has no empty value.
TEST(SqlVoxQuery, AColumnStoredNullCountsAsTheEmptyValueRead) {
    void* h = Db().Handle();
    ASSERT_TRUE(Exec(h,
                     "CREATE TABLE uc (id int primary key, t varchar(20), n smallint, "
                     "m double precision, b boolean, d date)"));
    struct Case {
        const char* column;
        RowColumn::Kind kind;
        const char* empty;   // the literal of what the dialog showed for NULL
        const char* other;   // a value read that is neither empty nor filled (nullptr: none)
        const char* filled;  // what the user filled in
        const char* stored;  // how it reads back
    };
    const Case cases[] = {
        {"t", RowColumn::Text, "E''", "E'X'", "E'CH44 3199'", "CH44 3199"},
        {"n", RowColumn::Number, "0", "(3)", "(-5)", "-5"},
        {"m", RowColumn::Number, "(0.00)", "1.00", "12.50", "12.5"},
        {"b", RowColumn::Bool, "false", nullptr, "true", "t"},
        {"d", RowColumn::Date, "NULL", "'2024-01-01'", "'2024-05-01'", "2024-05-01"},
    };
    int id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        auto write = [&](const char* read, int row, std::vector<std::string>* clashes) {
            return UpdateChangedColumns(h, "uc", " where id=" + std::to_string(row),
                                        {{c.column, "Campo", read, c.kind}},
                                        {{c.column, "Campo", c.filled, c.kind}}, clashes);
        };
        std::vector<std::string> clashes;
        const int filled = ++id;
        ASSERT_TRUE(Exec(h, "INSERT INTO uc (id) VALUES (" + std::to_string(filled) + ")"));
        EXPECT_EQ(write(c.empty, filled, &clashes), DbWrite::Done);
        EXPECT_TRUE(clashes.empty());
        EXPECT_EQ(Scalar(h, std::string("SELECT ") + c.column +
                                " FROM uc WHERE id=" + std::to_string(filled)),
                  c.stored);
        if (!c.other) continue;
        const int emptied = ++id;
        ASSERT_TRUE(Exec(h, "INSERT INTO uc (id) VALUES (" + std::to_string(emptied) + ")"));
        EXPECT_EQ(write(c.other, emptied, &clashes), DbWrite::Clashed);
        EXPECT_EQ(clashes, std::vector<std::string>{"Campo"});
        EXPECT_EQ(Scalar(h, std::string("SELECT count(*) FROM uc WHERE ") + c.column +
                                " IS NULL AND id=" + std::to_string(emptied)),
                  "1");
    }
}

// A number a dialog shows with two decimals, read from a row that holds more: the column keeps
// the value exactly as read beside the literal shown. Changed by the user alone, it is written;
// changed by another workstation meanwhile, even to what the dialog shows, it is a clash and the
// other's value stays.
TEST(SqlVoxQuery, ANumberReadWithMoreDecimalsThanShownIsComparedAsRead) {
    void* h = Db().Handle();
    ASSERT_TRUE(Exec(h, "CREATE TABLE ucx (id int primary key, m double precision)"));
    int id = 0;
    for (const char* stored : {"7.654321", "117.99999999999999", "12.3456", "-0.005", "1e-300"}) {
        SCOPED_TRACE(stored);
        for (bool elsewhere : {false, true}) {
            const std::string where = " where id=" + std::to_string(++id);
            ASSERT_TRUE(
                Exec(h, "INSERT INTO ucx VALUES (" + std::to_string(id) + "," + stored + ")"));
            CSqlVox q(h);
            ASSERT_EQ(SelectRow(q, "SELECT m FROM ucx" + where), DbRead::Found);
            const double read = q.GetRowDouble(0);
            char shown[64];
            std::snprintf(shown, sizeof shown, "(%.2f)", read);
            if (elsewhere) {
                void* other = Db().Connect();
                ASSERT_TRUE(Exec(other, std::string("UPDATE ucx SET m=") + shown + where));
                CSqlVox::Close(other);
            }
            std::vector<std::string> clashes;
            const DbWrite written = UpdateChangedColumns(
                h, "ucx", where,
                {{"m", "Margine", shown, RowColumn::Number, ExactNumberLiteral(read)}},
                {{"m", "Margine", "(15.00)", RowColumn::Number}}, &clashes);
            if (elsewhere) {
                EXPECT_EQ(written, DbWrite::Clashed);
                EXPECT_EQ(clashes, std::vector<std::string>{"Margine"});
                EXPECT_EQ(Scalar(h, "SELECT m=" + std::string(shown) + " FROM ucx" + where), "t");
            } else {
                EXPECT_EQ(written, DbWrite::Done);
                EXPECT_TRUE(clashes.empty());
                EXPECT_EQ(Scalar(h, "SELECT m FROM ucx" + where), "15");
            }
        }
    }
    // The literal reads back as the very double, whatever it is.
    const double values[] = {
        0.1,          117.99999999999999, -2.5,     1e-300, 1.7976931348623157e308,
        std::nan(""), HUGE_VAL,           -HUGE_VAL};
    for (double value : values) {
        const std::string literal = ExactNumberLiteral(value);
        SCOPED_TRACE(literal);
        CSqlVox q(h);
        ASSERT_EQ(SelectRow(q, "SELECT (" + literal + ")::float8"), DbRead::Found);
        const double back = q.GetRowDouble(0);
        if (std::isnan(value))
            EXPECT_TRUE(std::isnan(back));
        else
            EXPECT_EQ(back, value);
    }
}

TEST(SqlVoxVersion, ClientLibraryNumbering) {
    int v = CSqlVox::GetVersion();
    // From version 10 on: major * 10000 + minor.
    EXPECT_GE(v, 100000);
    EXPECT_LT(v % 10000, 100);
}

}  // namespace

namespace {

TEST(SqlVoxQuery, EachRowAsItArrives) {
    void* h = Db().Handle();
    struct Case {
        const char* sql;
        bool ok;
        const char* seen;   // the rows handed over, as "value|length;"
        const char* state;  // SQLSTATE of a failure
        int stopAfter;      // rows after which the callback stops (0: never)
    };
    const Case cases[] = {
        {"select g::text || repeat('x', g) from generate_series(1, 4) g", true,
         "1x|2;2xx|3;3xxx|4;4xxxx|5;", "", 0},
        {"select null::text union all select ''", true, "|0;|0;", "", 0},
        {"select 1 where false", true, "", "", 0},
        // A failure after some rows: those rows were handed over, the rest never comes.
        {"select (10 / (3 - g))::text from generate_series(1, 5) g", false, "5|1;10|2;", "22012",
         0},
        {"select * from no_such_table", false, "", "42P01", 0},
        {"select g::text from generate_series(1, 100) g", false, "1|1;2|1;", "", 2},
    };
    for (const Case& c : cases) {
        CSqlVox q(h);
        std::string seen;
        int rows = 0;
        const bool ok = q.QueryEachRow(c.sql, [&] {
            seen += std::string(q.GetRow(0)) + "|" + std::to_string(q.GetRowLength(0)) + ";";
            return c.stopAfter == 0 || ++rows < c.stopAfter;
        });
        EXPECT_EQ(ok, c.ok) << c.sql;
        EXPECT_EQ(seen, c.seen) << c.sql;
        EXPECT_EQ(q.GetSqlState(), c.state) << c.sql;
        if (!c.ok && *c.state) {
            EXPECT_FALSE(q.GetError().empty()) << c.sql;
        }
        // Nothing stays stored, and the connection serves the next statement.
        EXPECT_FALSE(q.FetchRow()) << c.sql;
        EXPECT_EQ(Scalar(h, "select 'next'"), "next") << c.sql;
    }
    CSqlVox none(nullptr);
    EXPECT_FALSE(none.QueryEachRow("select 1", [] { return true; }));
}

}  // namespace

/*
 * Reads the test server's connection settings from environment variables once, makes uniquely
 * named scratch databases through the server's postgres database and drops them again, and gives
 * tests small query helpers that report failures through gtest. Db is one process-wide scratch
 * database made on first use and dropped at exit; EndSession and the lock wait use it or a given
 * handle to act on other sessions.
 */
#include "testdb.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

#include "sqlvox.h"

namespace kobtest {

namespace {

// An unset and an empty variable both give def.
std::string Env(const char* name, const char* def = "") {
    const char* v = std::getenv(name);
    return (v && *v) ? v : def;
}

// Set-up that cannot go on ends the program with exit code 2 instead of failing single tests.
[[noreturn]] void Die(const std::string& what) {
    std::fprintf(stderr, "test set-up failed: %s\n", what.c_str());
    std::fflush(stderr);
    std::_Exit(2);
}

void* ConnectTo(const std::string& database) {
    const ServerParams& s = Server();
    return CSqlVox::Connect(s.host.c_str(), s.user.c_str(), s.password.c_str(), database.c_str(),
                            s.port);
}

std::unique_ptr<ScratchDatabase> g_db;

}  // namespace

const ServerParams& Server() {
    // Built on the first call only; a missing host or user ends the program, a missing port gives
    // 0.
    static ServerParams params = [] {
        ServerParams p;
        p.host = Env("KOB_TEST_HOST");
        p.user = Env("KOB_TEST_USER");
        p.password = Env("KOB_TEST_PASSWORD");
        p.port = static_cast<unsigned>(std::atoi(Env("KOB_TEST_PORT", "0").c_str()));
        if (p.host.empty() || p.user.empty())
            Die("KOB_TEST_HOST and KOB_TEST_USER are not set: run the tests through the test "
                "command");
        return p;
    }();
    return params;
}

std::string TestDataDir() {
    std::string dir = Env("KOB_TESTDATA_DIR");
#ifdef KOB_TESTDATA_DIR
    // A directory from the environment wins over the compiled-in one.
    if (dir.empty()) dir = KOB_TESTDATA_DIR;
#endif
    return dir;
}

ScratchDatabase::ScratchDatabase(const std::string& prefix) {
    static std::atomic<int> counter{0};
    // The process id and a per-process counter keep names apart between programs run at once and
    // within one, as in seeded_4711_0, then seeded_4711_1.
    m_name = (prefix.empty() ? std::string("kobtest") : prefix) + "_" +
             std::to_string(getpid()) + "_" + std::to_string(counter++);
    void* admin = ConnectTo("postgres");
    if (!admin) Die("cannot reach the test server: " + CSqlVox::LastConnectError());
    {
        CSqlVox q(admin);
        if (!q.Query("CREATE DATABASE " + m_name + " TEMPLATE template0 ENCODING 'UTF8'")) {
            std::string err = q.GetError();
            CSqlVox::Close(admin);
            Die("cannot create " + m_name + ": " + err);
        }
    }
    CSqlVox::Close(admin);
    m_handle = ConnectTo(m_name);
    if (!m_handle) Die("cannot connect to " + m_name + ": " + CSqlVox::LastConnectError());
}

// The own handle is closed first; WITH (FORCE) ends sessions still connected, such as ones from
// Connect. If the server cannot be reached the database stays.
ScratchDatabase::~ScratchDatabase() {
    CSqlVox::Close(m_handle);
    void* admin = ConnectTo("postgres");
    if (!admin) return;
    {
        CSqlVox q(admin);
        q.Query("DROP DATABASE IF EXISTS " + m_name + " WITH (FORCE)");
    }
    CSqlVox::Close(admin);
}

void* ScratchDatabase::Connect() const { return ConnectTo(m_name); }

ScratchDatabase& Db() {
    if (!g_db) {
        g_db = std::make_unique<ScratchDatabase>();
        // The exit handler drops the database at program end; handlers run in reverse order of
        // registration.
        std::atexit([] { g_db.reset(); });
    }
    return *g_db;
}

bool Exec(void* handle, const std::string& sql) {
    CSqlVox q(handle);
    bool ok = q.Query(sql);
    EXPECT_TRUE(ok) << sql << "\n" << q.GetError();
    return ok;
}

std::string Scalar(void* handle, const std::string& sql) {
    CSqlVox q(handle);
    // A query that returns no rows gives an empty string without failing the test.
    bool ok = q.Query(sql) && q.StoreResult();
    EXPECT_TRUE(ok) << sql << "\n" << q.GetError();
    if (!ok || !q.FetchRow()) return std::string();
    return q.GetRow(0);
}

void EndSession(void* handle) {
    // The session's server process id is asked on the session itself, then ended from the shared
    // database's connection.
    const std::string pid = Scalar(handle, "select pg_backend_pid()");
    ASSERT_FALSE(pid.empty());
    // With a time-out the server answers only once the session is gone.
    EXPECT_EQ(Scalar(Db().Handle(), "select pg_terminate_backend(" + pid + ", 10000)"), "t");
}

bool WaitUntilWaitingOnLock(void* watcher, const std::string& condition,
                            const std::atomic<bool>* stop) {
    // 6000 tries 10 ms apart, about a minute; stop, when given and set, ends the wait early with
    // false.
    for (int i = 0; i < 6000 && !(stop && *stop); ++i) {
        // condition is pasted into the SQL; true once any lock matching it is waited for.
        if (Scalar(watcher, "select count(*) from pg_locks where not granted and " + condition) !=
            "0")
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

}  // namespace kobtest

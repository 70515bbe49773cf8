// Test support: scratch databases on the test server.
//
// The test command passes the server in the environment: KOB_TEST_HOST, KOB_TEST_PORT,
// KOB_TEST_USER, KOB_TEST_PASSWORD (a role that may create databases and roles). Every test
// program that includes kob_testdb gets its own scratch database, created before the first test
// and dropped after the last; when the server cannot be reached the program fails (never skips).
#pragma once

#include <atomic>
#include <string>

namespace kobtest {

struct ServerParams {
    std::string host;
    std::string user;
    std::string password;
    unsigned int port = 0;
};

// The server of the test run, from the environment.
const ServerParams& Server();

// The location of the outside test data (the folder shared/testdata).
std::string TestDataDir();

// A database of its own: created on construction, connected, dropped on destruction.
class ScratchDatabase {
public:
    // An empty prefix gives "kobtest"; the name gets the process id and a counter.
    explicit ScratchDatabase(const std::string& prefix = "");
    ~ScratchDatabase();
    ScratchDatabase(const ScratchDatabase&) = delete;
    ScratchDatabase& operator=(const ScratchDatabase&) = delete;

    const std::string& Name() const { return m_name; }
    void* Handle() const { return m_handle; }
    // Opens a further connection to the same database (the caller closes it).
    void* Connect() const;

private:
    std::string m_name;
    void* m_handle = nullptr;
};

// The scratch database of this test program, created on first use and dropped at exit.
ScratchDatabase& Db();

// Runs one statement on a handle and fails the current test with the server's message when it
// fails. Returns true on success.
bool Exec(void* handle, const std::string& sql);

// The first column of the first row of a query, as text; fails the test when the query fails.
std::string Scalar(void* handle, const std::string& sql);

// Has the server end the session of handle (a connection to the test database), from the test
// database's own connection, and waits until it has ended: the next statement on handle fails as
// over a link that was cut, and CSqlVox::IsLost then tells so. Fails the test when it cannot.
void EndSession(void* handle);

// Waits, asking through the connection watcher every 10 ms, until a session waits for a lock
// that pg_locks shows with condition ("locktype='transactionid'", "relation='t'::regclass"): a
// state, not a time. False when none does within a minute, or once stop is set.
bool WaitUntilWaitingOnLock(void* watcher, const std::string& condition,
                            const std::atomic<bool>* stop = nullptr);

}  // namespace kobtest

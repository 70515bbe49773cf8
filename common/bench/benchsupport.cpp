/*
 * Gives the benchmark programs their shared plumbing: connections built from the KOB_TEST_*
 * environment, fatal statement execution, a scratch copy of the seeded database, timing, and the
 * result line. Every set-up failure goes through Die, which prints to stderr and exits with 2, so
 * callers never get back a null handle or a failed Exec. DatabaseCopy connects to the "postgres"
 * database to create the copy, using the seeded database as template, and later to drop it. Result
 * prints the program's time beside a floor measured with RawFetch and the peak memory read by
 * PeakMb.
 */
#include "benchsupport.h"

#include <libpq-fe.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "sqlvox.h"

namespace kobbench {

namespace {

// An unset variable reads as empty, so an unset KOB_TEST_PORT becomes port 0 through atoi in
// Connect.
std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

[[noreturn]] void Die(const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    std::exit(2);
}

}  // namespace

std::string DatabaseName() {
    const std::string name = Env("KOB_BENCH_DB");
    if (name.empty())
        Die("KOB_BENCH_DB is not set: name the seeded database to measure (and the server in "
            "KOB_TEST_HOST, KOB_TEST_PORT, KOB_TEST_USER, KOB_TEST_PASSWORD)");
    return name;
}

void* Connect(const std::string& database) {
    // An empty name means the seeded database from KOB_BENCH_DB; DatabaseCopy passes "postgres" so
    // its statements run outside the database it copies or drops.
    const std::string db = database.empty() ? DatabaseName() : database;
    void* h = CSqlVox::Connect(Env("KOB_TEST_HOST").c_str(), Env("KOB_TEST_USER").c_str(),
                               Env("KOB_TEST_PASSWORD").c_str(), db.c_str(),
                               static_cast<unsigned>(std::atoi(Env("KOB_TEST_PORT").c_str())));
    if (!h) Die("cannot connect to " + db + ": " + CSqlVox::LastConnectError());
    return h;
}

void Exec(void* handle, const std::string& sql) {
    CSqlVox q(handle);
    if (!q.Query(sql)) Die(sql + ": " + q.GetError());
}

DatabaseCopy::DatabaseCopy(const std::string& database) : m_name(database) {
    void* admin = Connect("postgres");
    Exec(admin, "drop database if exists " + m_name);
    // The server copies a template database only when no other session is connected to it, which
    // is why the header asks for every connection to the seeded database to be closed first.
    Exec(admin, "create database " + m_name + " template " + DatabaseName());
    CSqlVox::Close(admin);
}

DatabaseCopy::~DatabaseCopy() {
    // A failed drop is only reported, not fatal, but a failed connection still exits with 2
    // through Connect.
    void* admin = Connect("postgres");
    CSqlVox q(admin);
    if (!q.Query("drop database if exists " + m_name))
        std::fprintf(stderr, "cannot drop %s: %s\n", m_name.c_str(), q.GetError().c_str());
    CSqlVox::Close(admin);
}

double Ms(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since)
        .count();
}

double Best(int runs, const std::function<void()>& f) {
    // -1 marks "no run yet"; with runs of 0 or less the loop never runs and -1 is returned.
    double best = -1;
    for (int i = 0; i < runs; ++i) {
        const auto t = std::chrono::steady_clock::now();
        f();
        const double ms = Ms(t);
        if (best < 0 || ms < best) best = ms;
    }
    return best;
}

double PeakMb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // rfind at position 0 tests that the line starts with "VmHWM:"; the value is in kB, so
        // "VmHWM:   204800 kB" gives 200.0.
        if (line.rfind("VmHWM:", 0) != 0) continue;
        std::istringstream fields(line.substr(6));
        double kb = 0;
        fields >> kb;
        return kb / 1024.0;
    }
    return 0;
}

void Result(const std::string& scenario, double programMs, double floorMs) {
    // The ratio is program over floor, e.g. 150.0 and 50.0 print 3.00; a floor of 0 or less prints
    // 0.00 instead of dividing.
    std::printf("%s\t%.1f\t%.1f\t%.2f\t%.1f\n", scenario.c_str(), programMs, floorMs,
                floorMs > 0 ? programMs / floorMs : 0.0, PeakMb());
    // Flushed so each line shows up at once even when stdout is a pipe.
    std::fflush(stdout);
}

long RawFetch(void* handle, const std::string& sql) {
    PGresult* res = PQexec(CSqlVox::Native(handle), sql.c_str());
    // A statement that returns no rows is not PGRES_TUPLES_OK and counts as a failure.
    if (PQresultStatus(res) != PGRES_TUPLES_OK) {
        std::fprintf(stderr, "%s: %s\n", sql.c_str(), PQerrorMessage(CSqlVox::Native(handle)));
        PQclear(res);
        return -1;
    }
    const int rows = PQntuples(res), cols = PQnfields(res);
    // volatile keeps the sum of value lengths from being optimised away, so the floor really reads
    // every value.
    volatile size_t bytes = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) bytes = bytes + PQgetlength(res, r, c);
    PQclear(res);
    return rows;
}

}  // namespace kobbench

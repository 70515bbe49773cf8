// What the benchmark programs share: the seeded database they measure, named by the
// environment, and their result lines.
//
// Connection: KOB_TEST_HOST, KOB_TEST_PORT, KOB_TEST_USER, KOB_TEST_PASSWORD; the seeded
// database: KOB_BENCH_DB. Without a database name a program exits with 2 and says why on stderr.
// Standard output carries only result lines, tab-separated:
//   scenario  program_ms  floor_ms  ratio  peak_mb
// where floor is the raw fetch of the same rows (or the set-based statement computing the same
// figures) timed in the same run, and peak_mb the process's high-water mark (VmHWM). Anything
// else goes to stderr.
#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace kobbench {

// The seeded database's name from KOB_BENCH_DB; exits with 2 when it is not set.
std::string DatabaseName();

// A connection to database (default: the seeded one); exits with 2 when it cannot be made.
void* Connect(const std::string& database = std::string());

// A statement on the handle; exits with 2 with the server's message when it fails.
void Exec(void* handle, const std::string& sql);

// Makes database a copy of the seeded database (dropping an older copy of that name first) and
// drops it again when the object goes. Every connection to the seeded database must be closed
// while the copy is made.
class DatabaseCopy {
public:
    explicit DatabaseCopy(const std::string& database);
    ~DatabaseCopy();
    DatabaseCopy(const DatabaseCopy&) = delete;
    DatabaseCopy& operator=(const DatabaseCopy&) = delete;
    const std::string& Name() const { return m_name; }

private:
    std::string m_name;
};

// Milliseconds since a point.
double Ms(std::chrono::steady_clock::time_point since);

// The best (smallest) time of runs calls of f, in milliseconds.
double Best(int runs, const std::function<void()>& f);

// The process's peak resident memory (VmHWM) in megabytes; 0 when it cannot be read.
double PeakMb();

// Prints one result line on stdout.
void Result(const std::string& scenario, double programMs, double floorMs);

// The raw libpq fetch of a statement's rows: executes it, touches every value, returns the
// number of rows (-1 when it fails).
long RawFetch(void* handle, const std::string& sql);

}  // namespace kobbench

/*
 * Runs the shared Python seeder against a named database, giving it the test server's connection
 * in the standard PostgreSQL client environment variables. The script's presence is checked first,
 * so a missing seeder fails with its path rather than with a failed run.
 */
#include "seeddb.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "testdb.h"
#include "testrun.h"

namespace kobtest {

bool SeedDatabase(const std::string& name, long documents, long seed) {
    const std::string script = TestDataDir() + "/../tools/seed_db.py";
    struct stat st {};
    if (stat(script.c_str(), &st) != 0) {
        ADD_FAILURE() << "seeder not found: " << script;
        return false;
    }
    // The server goes to the seeder in the client library's variables.
    const ServerParams& s = Server();
    const RunResult r =
        RunProgram({"python3", script, "--documents", std::to_string(documents), "--seed",
                    std::to_string(seed), "--no-baseline", "--no-vacuum"},
                   {"PGHOST=" + s.host, "PGPORT=" + std::to_string(s.port), "PGUSER=" + s.user,
                    "PGPASSWORD=" + s.password, "PGDATABASE=" + name});
    // A program that could not be started counts as failed whatever its status, and the test
    // failure carries the seeder's output.
    if (!r.started || r.status != 0) {
        ADD_FAILURE() << "the seeder failed (exit " << r.status << "):\n" << r.out;
        return false;
    }
    return true;
}

}  // namespace kobtest

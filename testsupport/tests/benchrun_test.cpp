// A benchmark whose set-up fails ends with exit code 2 and leaves nothing behind: neither its
// temporary folder nor a copy of the filled database, also when the failure is the copy itself.
// A floor made of the program's own statements holds every one of them, in their order, and
// sends them again with the same effect. A program's scenarios run one after the other, each in a
// process of its own, and a scenario's peak is the program's before its floor ran. A scenario that
// would wait for an answer to an error box ends instead, with the reason, and so does the run.
#include "benchrun.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "msgbox.h"
#include "sqlvox.h"
#include "tempfolder.h"
#include "testdb.h"
#include "testrun.h"

namespace {

// A helper program built beside this one.
std::string HelperPath(const std::string& name = "benchdie_helper") {
    char self[4096] = {};
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    std::string path(self, n > 0 ? static_cast<size_t>(n) : 0);
    return path.substr(0, path.rfind('/') + 1) + name;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

TEST(BenchSetup, AFailedStepLeavesNoFolderAndNoCopiedDatabase) {
    kobtest::ScratchDatabase filled("kobbenchfilled");
    struct Case {
        const char* what;
        std::string database;  // KOB_BENCH_DB
        size_t lines;          // what the helper printed before failing
    };
    const Case cases[] = {
        {"failure after the copy", filled.Name(), 2},
        {"the copy itself fails", "kobbench_no_such_database", 1},
    };
    for (const Case& c : cases) {
        kobtest::TempFolder tmp;
        const kobtest::RunResult r = kobtest::RunProgram(
            {HelperPath()}, {"KOB_BENCH_DB=" + c.database, "TMPDIR=" + tmp.Path()});
        ASSERT_TRUE(r.started) << HelperPath();
        EXPECT_EQ(r.status, 2) << c.what;
        const std::vector<std::string> printed = Lines(r.out);
        ASSERT_EQ(printed.size(), c.lines) << c.what << ": " << r.out;
        EXPECT_EQ(printed[0].rfind(tmp.Path() + "/kobbench-", 0), 0u) << printed[0];
        EXPECT_FALSE(Exists(printed[0])) << c.what;
        EXPECT_TRUE(tmp.Names().empty()) << c.what;
        // What a failing run left is not left to the next one.
        if (Exists(printed[0])) kobtest::RunProgram({"rm", "-rf", printed[0]});
        EXPECT_EQ(kobtest::Scalar(kobtest::Db().Handle(),
                                  "select count(*) from pg_database where datname like "
                                  "'kobbench_dietest%'"),
                  "0")
            << c.what;
    }
}

TEST(BenchFloor, TheStatementsSentAreKeptInOrderAndSentAgainWithTheSameEffect) {
    kobtest::ScratchDatabase first("kobbenchlog"), second("kobbenchlog");
    for (void* h : {first.Handle(), second.Handle()})
        ASSERT_TRUE(kobtest::Exec(h, "create table T (N int, S text)"));
    void* h = first.Handle();
    kobtest::TempFolder tmp;
    const std::string path = tmp.Path() + "/sent.sql";
    std::vector<std::string> sent;
    {
        kobbench::StatementLog log(path);
        CSqlTransaction transaction(h);
        ASSERT_TRUE(transaction.Begin());
        CSqlVox q(h);
        ASSERT_TRUE(q.Query("insert into T\nvalues (1, E'two\\nlines; 12\\n')"));
        ASSERT_TRUE(q.QueryEachRow("select N from T", [] { return true; }));
        ASSERT_TRUE(transaction.Commit());
        log.Stop();
        ASSERT_TRUE(q.Query("select 'after the stop'"));
        sent = log.Statements();
    }
    const std::vector<std::string> expected = {
        "BEGIN", "insert into T\nvalues (1, E'two\\nlines; 12\\n')", "select N from T", "COMMIT"};
    EXPECT_EQ(sent, expected);
    // A log given a file leaves it, for a floor in another process.
    EXPECT_EQ(kobbench::LoadStatements(path), expected);
    {
        kobbench::StatementLog log;
        CSqlVox q(h);
        ASSERT_TRUE(q.Query("select 'first run'"));
        log.Restart();
        ASSERT_TRUE(q.Query("select 'last run'"));
        EXPECT_EQ(log.Statements(), std::vector<std::string>{"select 'last run'"});
    }

    ASSERT_TRUE(kobbench::Replay(second.Handle(), sent));
    EXPECT_EQ(kobtest::Scalar(second.Handle(), "select N || '|' || S from T"),
              "1|two\nlines; 12\n");
    EXPECT_FALSE(kobbench::Replay(second.Handle(), {"select * from NoSuchTable"}));
}

// A result line of benchscenarios_helper: its scenario "name pid", floor_ms and peak_mb.
struct ResultLine {
    std::string name;
    std::string pid;
    double floorMs = 0;
    double peakMb = 0;
};

// Runs benchscenarios_helper with the arguments; its result lines, each checked for its five
// fields.
std::vector<ResultLine> RunHelper(const std::vector<std::string>& args, int* status) {
    std::vector<std::string> command = {HelperPath("benchscenarios_helper")};
    command.insert(command.end(), args.begin(), args.end());
    const kobtest::RunResult r =
        kobtest::RunProgram(command, {"KOB_BENCH_DB=" + kobtest::Db().Name()});
    EXPECT_TRUE(r.started) << command[0];
    *status = r.status;
    std::vector<ResultLine> lines;
    for (const std::string& line : Lines(r.out)) {
        std::vector<std::string> fields;
        std::istringstream in(line);
        for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
        if (fields.size() != 5) {
            ADD_FAILURE() << "not a result line: " << line;
            continue;
        }
        ResultLine l;
        l.name = fields[0].substr(0, fields[0].find(' '));
        l.pid = fields[0].substr(fields[0].find(' ') + 1);
        l.floorMs = std::stod(fields[2]);
        l.peakMb = std::stod(fields[4]);
        lines.push_back(l);
    }
    return lines;
}

TEST(BenchScenarios, AllRunInTheirOrderAndAFailedOneFailsTheRunWithoutStoppingTheOthers) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::vector<std::string> names;  // of the result lines, in their order
    };
    const Case cases[] = {
        {{}, 1, {"block", "small", "floor", "after"}},
        {{"small"}, 0, {"small"}},
        {{"fails"}, 2, {}},
        {{"nosuch"}, 2, {}},
        {{"small", "floor"}, 2, {}},
    };
    for (const Case& c : cases) {
        const std::string what = ::testing::PrintToString(c.args);
        int status = -1;
        std::vector<std::string> names;
        for (const ResultLine& l : RunHelper(c.args, &status)) names.push_back(l.name);
        EXPECT_EQ(status, c.status) << what;
        EXPECT_EQ(names, c.names) << what;
    }
}

TEST(BenchScenarios, EachRunsInAProcessOfItsOwnWithThePeakTakenBeforeTheFloor) {
    int status = -1;
    const std::vector<ResultLine> lines = RunHelper({}, &status);
    ASSERT_EQ(lines.size(), 4u);
    const ResultLine &block = lines[0], &small = lines[1], &floor = lines[2], &after = lines[3];
    EXPECT_NE(block.pid, small.pid);
    EXPECT_NE(small.pid, floor.pid);
    EXPECT_NE(block.pid, floor.pid);
    EXPECT_EQ(floor.pid, after.pid);
    // The block of 128 MB counts in its own scenario and in no later one.
    EXPECT_GE(block.peakMb, 128);
    EXPECT_LT(small.peakMb, 64);
    // The floor fetched 128 MB, after the peak of its line was taken; the line after it, with
    // no peak noted, has the peak of then.
    EXPECT_GT(floor.floorMs, 0);
    EXPECT_LT(floor.peakMb, 64);
    EXPECT_GE(after.peakMb, 128);
}

TEST(BenchScenarios, AnErrorBoxEndsTheScenarioWithItsReasonInsteadOfWaitingForAClick) {
    // The helper's connection is ended by the server and the failed-statement error is shown.
    // Waited for a bounded time: a benchmark that waits for a click would never end.
    const kobtest::RunResult r = kobtest::RunProgram({HelperPath("benchlost_helper")},
                                                     {"KOB_BENCH_DB=" + kobtest::Db().Name()}, 60);
    ASSERT_TRUE(r.started);
    EXPECT_FALSE(r.timedOut) << "the benchmark waited for an answer";
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(KOB_DB_ERROR.utf8_string()), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("terminating connection due to administrator command"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("scenario lost failed (exit code 2)"), std::string::npos) << r.err;
}

}  // namespace

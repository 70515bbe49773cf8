// Benchmark support: what every benchmark program (an executable named *_bench) shares.
//
// The bench command (scripts/bench.sh) starts a throwaway server and display, fills one database
// with the data set and runs every *_bench program in the build's bin folder. A program reads the
// server from KOB_TEST_HOST, KOB_TEST_PORT, KOB_TEST_USER and KOB_TEST_PASSWORD and the filled
// database's name from KOB_BENCH_DB; it prints only result lines on stdout, tab-separated:
//
//     scenario  program_ms  floor_ms  ratio  peak_mb
//
// where the floor is the raw libpq fetch of the same rows (or the set-based statement computing
// the same figures), or the statements the program sent, sent again raw (StatementLog, Replay),
// measured in the same run. Every scenario runs in a process of its own (RunScenarios), and
// peak_mb is that process's peak resident size once the program's runs are done and before its
// floor runs (Compare, NoteProgramPeak): the memory of that scenario alone, set-up included.
// Everything else goes to stderr. A program that changes data works on a copy of the filled
// database (CopiedDatabase). Files go only into the program's own temporary folder.
#pragma once

#include <wx/modalhook.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace kobbench {

// The filled database's name from KOB_BENCH_DB; without it the process ends with exit code 2.
const std::string& SeededDatabase();

// Ends the process with exit code 2 after a failed set-up step, with the reason on stderr.
// Nothing is left behind: the copies of the filled database that still exist are dropped and
// the program's temporary folder is removed first (exit handlers and destructors do not run).
[[noreturn]] void Die(const std::string& what);

// Ends the process with exit code 2 after a failure in a scenario's work, with the reason on
// stderr, leaving nothing behind as Die does.
[[noreturn]] void Fail(const std::string& what);

// Connects to a database of the bench server; the process ends with exit code 2 when it cannot.
void* Connect(const std::string& database);

// Starts the widget library on the display of the run and installs a private configuration in
// the program's temporary folder (which is also HOME from then on, so nothing is written into
// the user's home folder); the process ends with exit code 2 when either fails. Also
// checks KOB_BENCH_DB first, so a program run without it stops before opening anything. From
// then on no dialog waits for an answer: one that a hook of the program's own does not answer
// (the error box of a failed statement, a question) ends the process through Fail, with the
// dialog's text and, when the program's connection (m_pSQL) is gone, the server's reason.
void StartGui(const char* argv0);
// Answers every dialog at once with "Annulla", after its preparation has run, for a program that
// opens a dialog for the work it measures (registered while it works). A message box is left to
// the hook of StartGui, so that an error still ends the scenario.
class CancelDialogs : public wxModalDialogHook {
protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog*) override {}
};

// Removes the configuration and the temporary folder and stops the widget library.
void StopGui();

// Paints at once what is waiting to be painted in every top-level window, after a round trip to
// the display: a scenario that changes a window ends its clock with this, so that the paint of
// what it changed is in its time however the windowing system schedules its paints.
void PaintNow();

// The program's own temporary folder, created on first use and removed by StopGui (or at exit).
const std::string& TempFolder();

// A copy of the filled database (create database ... template ...), connected, and dropped on
// destruction. Other sessions on the filled database are ended first: a template must be idle.
class CopiedDatabase {
public:
    explicit CopiedDatabase(const std::string& prefix);
    ~CopiedDatabase();
    CopiedDatabase(const CopiedDatabase&) = delete;
    CopiedDatabase& operator=(const CopiedDatabase&) = delete;

    const std::string& Name() const { return m_name; }
    void* Handle() const { return m_handle; }

private:
    std::string m_name;
    void* m_handle = nullptr;
};

// A statement on the handle; the process ends with exit code 2 and the server's message when it
// fails.
void Exec(void* handle, const std::string& sql);

// Milliseconds since a point.
double Ms(std::chrono::steady_clock::time_point since);

// Milliseconds of the fastest of runs calls (the machine is shared: the best run is the one
// least disturbed by others).
double BestMs(int runs, const std::function<void()>& work);

// The raw fetch of a statement's rows: libpq's result with every value read once. Returns the
// number of rows; -1 (with the message on stderr) when the statement fails.
long RawFetch(void* handle, const std::string& sql);
// Milliseconds of the fastest of runs raw fetches of the statements, one after the other.
double FloorMs(void* handle, const std::vector<std::string>& sqls, int runs = 5);

// The statements the program sends while the log watches (CSqlVox::WatchStatements), in their
// order: the floor of a scenario that writes, or whose statements depend on what it reads, is
// these statements sent again raw. They go into a file as they are sent, so that keeping them
// takes none of the scenario's memory; the process ends with exit code 2 when the file cannot be
// written or read.
class StatementLog {
public:
    // Watches from construction, into path, or into a file of its own in the temporary folder
    // (removed with the log) when path is empty.
    explicit StatementLog(const std::string& path = std::string());
    ~StatementLog();
    StatementLog(const StatementLog&) = delete;
    StatementLog& operator=(const StatementLog&) = delete;

    // Forgets what was kept and watches again (for a scenario run several times).
    void Restart();
    // Stops watching; what was kept stays in the file.
    void Stop();
    // Stops watching and reads the statements back.
    std::vector<std::string> Statements();

private:
    std::string m_path;
    bool m_own = false;
    std::FILE* m_file = nullptr;
};

// The statements of a log's file.
std::vector<std::string> LoadStatements(const std::string& path);

// Sends the statements raw, one after the other, every value of every result read once (as
// RawFetch). False, with the message on stderr, when one fails.
bool Replay(void* handle, const std::vector<std::string>& statements);

// The document types of the filled database, and what the list benchmarks open their pages
// on: the type with the most documents and the own account (RIFCNT, VALUTA) with the most
// registrations in the types that are summarised.
struct ListSetup {
    struct Type {
        long rif = 0;
        std::string tabella, tabcnt;
        bool summarised = false;  // NORIEPILOGO false: its registrations are listed
    };
    std::vector<Type> types;
    Type largest;
    std::pair<long, long> account{0, 0};
};
ListSetup ReadListSetup(void* handle);

// The program's work run runs times, then its floor (the raw fetch of the statements on handle)
// as many times; the fastest of each. The peak is noted between the two (NoteProgramPeak).
struct Timing {
    double programMs = 0;
    double floorMs = 0;
};
Timing Compare(int runs, const std::function<void()>& program, void* handle,
               const std::vector<std::string>& floorSqls);
// Compare for work on a window: each of the program's runs ends with PaintNow.
Timing CompareOnScreen(int runs, const std::function<void()>& program, void* handle,
                       const std::vector<std::string>& floorSqls);

// The process's peak resident size in MB (VmHWM), 0 when it cannot be read.
double PeakMb();

// Notes the peak resident size now, once the program's runs are done and before its floor runs:
// the next result line reports it in place of the peak at the time it is printed. A program that
// times with BestMs calls it between its own runs and the floor's.
void NoteProgramPeak();

// Prints one result line on stdout; its peak is the one noted last (and clears it), or the
// peak now when none was noted since the previous line.
void Report(const std::string& scenario, double programMs, double floorMs);
inline void Report(const std::string& scenario, const Timing& t) {
    Report(scenario, t.programMs, t.floorMs);
}

// One scenario of a program: the word that selects it and what runs it, its set-up included
// (and any step its work needs first). run prints the scenario's result line(s) and returns the
// process's exit code.
struct Scenario {
    std::string key;
    std::function<int()> run;
};

// A program's main. Without arguments (as the bench command starts it), runs the program itself
// again once per scenario, in their order, with the scenario's key as its only argument, and
// waits for each: every scenario runs in a fresh process, which inherits the environment, the
// standard output and the standard error, so the result lines come out in order. A scenario
// that fails (exit code other than 0, or a signal) does not stop the ones after it; the return
// value is then 1 (with the scenario's key on stderr), else 0. Without KOB_BENCH_DB the process
// ends with exit code 2 before starting any. With a key, runs that scenario alone in this
// process and returns what it returns; 2 for an unknown key or more arguments.
int RunScenarios(int argc, char** argv, const std::vector<Scenario>& scenarios);

}  // namespace kobbench

#include "benchrun.h"

#include <libpq-fe.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <vector>

#include "memreuse.h"
#include "sqlvox.h"
#include "yield.h"

extern char** environ;

namespace kobbench {

namespace {

std::string Env(const char* name, const char* def = "") {
    const char* v = std::getenv(name);
    return (v && *v) ? v : def;
}

// Every benchmark program's allocator works as the programs' own.
const bool g_memoryKept = KeepFreedMemoryForReuse();

std::string g_temp;
bool g_guiStarted = false;
// The copies of the filled database that exist now: a failed step drops them on its way out.
std::vector<std::string> g_copies;

void RemoveTemp() {
    if (g_temp.empty()) return;
    wxFileName::Rmdir(wxString::FromUTF8(g_temp), wxPATH_RMDIR_RECURSIVE);
    g_temp.clear();
}

// A connection without ending the process when it fails (null then).
void* TryConnect(const std::string& database) {
    const std::string host = Env("KOB_TEST_HOST"), user = Env("KOB_TEST_USER");
    if (host.empty() || user.empty()) return nullptr;
    return CSqlVox::Connect(host.c_str(), user.c_str(), Env("KOB_TEST_PASSWORD").c_str(),
                            database.c_str(),
                            static_cast<unsigned>(std::atoi(Env("KOB_TEST_PORT", "0").c_str())));
}

void DropCopy(const std::string& name) {
    void* admin = TryConnect("postgres");
    if (!admin) return;
    {
        CSqlVox q(admin);
        q.Query("drop database if exists " + name + " with (force)");
    }
    CSqlVox::Close(admin);
}

}  // namespace

namespace {

// Says why on stderr and ends the process with exit code 2, leaving nothing behind.
[[noreturn]] void End(const char* kind, const std::string& what) {
    std::fprintf(stderr, "%s: %s\n", kind, what.c_str());
    std::fflush(stderr);
    // A failure while cleaning up must not come back here.
    static bool dying = false;
    if (!dying) {
        dying = true;
        const std::vector<std::string> copies = g_copies;
        g_copies.clear();
        for (const std::string& name : copies) DropCopy(name);
        RemoveTemp();
    }
    std::_Exit(2);
}

// Nobody answers a benchmark's dialogs: a dialog that would wait for a click (the error box of a
// failed statement, a question) ends the scenario with its text instead. A program that opens a
// dialog on purpose answers it with a hook of its own, registered later and so asked first.
class FailOnModal : public wxModalDialogHook {
protected:
    int Enter(wxDialog* dialog) override {
        std::string text = dialog ? dialog->GetTitle().utf8_string() : std::string();
        if (const auto* box = dynamic_cast<const wxMessageDialogBase*>(dialog)) {
            text += ": " + box->GetMessage().utf8_string();
            if (!box->GetExtendedMessage().empty())
                text += " " + box->GetExtendedMessage().utf8_string();
        }
        // The server's own reason when the connection the program works on is gone.
        if (m_pSQL && CSqlVox::IsLost(m_pSQL)) {
            const PGconn* conn = CSqlVox::Native(m_pSQL);
            const char* reason = conn ? PQerrorMessage(conn) : nullptr;
            if (reason && *reason) text += std::string(" (") + reason + ")";
        }
        while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
        Fail("a dialog would wait for an answer: " + text);
    }
    void Exit(wxDialog*) override {}
};

// Made once and never destroyed: the hook outlives the widget library's own list of hooks.
FailOnModal* const g_failOnModal = new FailOnModal;

}  // namespace

[[noreturn]] void Die(const std::string& what) { End("benchmark set-up failed", what); }

[[noreturn]] void Fail(const std::string& what) { End("benchmark failed", what); }

const std::string& SeededDatabase() {
    static const std::string name = [] {
        std::string n = Env("KOB_BENCH_DB");
        if (n.empty()) Die("KOB_BENCH_DB is not set: run the benchmarks through scripts/bench.sh");
        for (char c : n)
            if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_'))
                Die("KOB_BENCH_DB is not a plain database name");
        return n;
    }();
    return name;
}

void* Connect(const std::string& database) {
    const std::string host = Env("KOB_TEST_HOST"), user = Env("KOB_TEST_USER");
    if (host.empty() || user.empty()) Die("KOB_TEST_HOST and KOB_TEST_USER are not set");
    void* h = CSqlVox::Connect(host.c_str(), user.c_str(), Env("KOB_TEST_PASSWORD").c_str(),
                               database.c_str(),
                               static_cast<unsigned>(std::atoi(Env("KOB_TEST_PORT", "0").c_str())));
    if (!h) Die("cannot connect to " + database + ": " + CSqlVox::LastConnectError());
    return h;
}

const std::string& TempFolder() {
    if (g_temp.empty()) {
        std::string pattern = Env("TMPDIR", "/tmp") + "/kobbench-XXXXXX";
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        if (!mkdtemp(buf.data())) Die("cannot create a temporary folder");
        g_temp = buf.data();
        std::atexit(RemoveTemp);
        // Whatever the widget library or a page would write into the home folder (a
        // configuration made on demand) lands here and goes with the folder.
        ::setenv("HOME", g_temp.c_str(), 1);
    }
    return g_temp;
}

void StartGui(const char* argv0) {
    SeededDatabase();
    wxApp::SetInstance(new wxApp);
    int argc = 1;
    char* argv[] = {const_cast<char*>(argv0), nullptr};
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit())
        Die("the widget library did not start (is there a display?)");
    g_guiStarted = true;
    g_failOnModal->Register();
    const wxString path = wxString::FromUTF8(TempFolder()) + "/config";
    delete wxConfigBase::Set(new wxFileConfig("Brenvik", "", path, "", wxCONFIG_USE_LOCAL_FILE));
}

int CancelDialogs::Enter(wxDialog* dialog) {
    return dynamic_cast<wxMessageDialogBase*>(dialog) ? wxID_NONE : wxID_CANCEL;
}

void StopGui() {
    if (!g_guiStarted) return;
    g_failOnModal->Unregister();
    wxTheApp->ProcessIdle();
    delete wxConfigBase::Set(nullptr);
    wxTheApp->OnExit();
    wxEntryCleanup();
    g_guiStarted = false;
    RemoveTemp();
}

void PaintNow() {
    // The size changes waiting first (a scroll bar that appeared resizes its window), as the
    // windowing system's own pass does, so that the paint is of the final layout.
    YieldPendingEvents();
    for (wxWindow* top : wxTopLevelWindows)
        if (top->IsShown()) top->Update();
}

CopiedDatabase::CopiedDatabase(const std::string& prefix) {
    static std::atomic<int> counter{0};
    m_name = prefix + "_" + std::to_string(getpid()) + "_" + std::to_string(counter++);
    void* admin = Connect("postgres");
    {
        CSqlVox q(admin);
        const std::string seeded = SeededDatabase();
        // A template must have no other session; the bench command runs one program at a time.
        q.Query("select pg_terminate_backend(pid) from pg_stat_activity where datname='" + seeded +
                "' and pid<>pg_backend_pid()");
        bool ok = false;
        for (int attempt = 0; attempt < 20 && !ok; ++attempt) {
            ok = q.Query("create database " + m_name + " template " + seeded);
            if (!ok) usleep(100000);
        }
        if (!ok) {
            const std::string err = q.GetError();
            CSqlVox::Close(admin);
            Die("cannot copy " + seeded + ": " + err);
        }
    }
    CSqlVox::Close(admin);
    g_copies.push_back(m_name);
    m_handle = Connect(m_name);
}

CopiedDatabase::~CopiedDatabase() {
    g_copies.erase(std::remove(g_copies.begin(), g_copies.end(), m_name), g_copies.end());
    CSqlVox::Close(m_handle);
    void* admin = Connect("postgres");
    {
        CSqlVox q(admin);
        q.Query("drop database if exists " + m_name + " with (force)");
    }
    CSqlVox::Close(admin);
}

void Exec(void* handle, const std::string& sql) {
    CSqlVox q(handle);
    if (!q.Query(sql)) Die(sql + ": " + q.GetError());
}

double Ms(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since)
        .count();
}

double BestMs(int runs, const std::function<void()>& work) {
    double best = std::numeric_limits<double>::max();
    for (int i = 0; i < std::max(runs, 1); ++i) {
        const auto t = std::chrono::steady_clock::now();
        work();
        best = std::min(
            best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t)
                      .count());
    }
    return best;
}

namespace {

// Where the raw fetch leaves what it read, so that the reading is not left out.
volatile size_t g_sink = 0;

// Every value of a result read once; the number of rows.
long ReadValues(const PGresult* res) {
    const int rows = PQntuples(res), cols = PQnfields(res);
    size_t bytes = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) bytes += std::strlen(PQgetvalue(res, r, c));
    g_sink = bytes;
    return rows;
}

}  // namespace

long RawFetch(void* handle, const std::string& sql) {
    PGconn* conn = CSqlVox::Native(handle);
    PGresult* res = conn ? PQexec(conn, sql.c_str()) : nullptr;
    if (!res || PQresultStatus(res) != PGRES_TUPLES_OK) {
        std::fprintf(stderr, "floor statement failed: %s\n%s\n",
                     conn ? PQerrorMessage(conn) : "no connection", sql.c_str());
        PQclear(res);
        return -1;
    }
    const long rows = ReadValues(res);
    PQclear(res);
    return rows;
}

StatementLog::StatementLog(const std::string& path) : m_path(path) {
    if (m_path.empty()) {
        static int counter = 0;
        m_path = TempFolder() + "/statements-" + std::to_string(++counter) + ".sql";
        m_own = true;
    }
    Restart();
}

StatementLog::~StatementLog() {
    Stop();
    if (m_own) std::remove(m_path.c_str());
}

void StatementLog::Restart() {
    Stop();
    m_file = std::fopen(m_path.c_str(), "wb");
    if (!m_file) Die("cannot write " + m_path);
    CSqlVox::WatchStatements([this](const std::string& sql) {
        std::fprintf(m_file, "%zu\n", sql.size());
        std::fwrite(sql.data(), 1, sql.size(), m_file);
    });
}

void StatementLog::Stop() {
    if (!m_file) return;
    CSqlVox::WatchStatements({});
    const bool written = !std::ferror(m_file);
    if (std::fclose(m_file) != 0 || !written) Die("cannot write " + m_path);
    m_file = nullptr;
}

std::vector<std::string> StatementLog::Statements() {
    Stop();
    return LoadStatements(m_path);
}

std::vector<std::string> LoadStatements(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) Die("cannot read " + path);
    std::vector<std::string> statements;
    size_t size = 0;
    while (in >> size && in.get() == '\n') {
        std::string sql(size, '\0');
        if (!in.read(&sql[0], static_cast<std::streamsize>(size))) Die("cut short: " + path);
        statements.push_back(std::move(sql));
    }
    if (!in.eof()) Die("not a list of statements: " + path);
    return statements;
}

bool Replay(void* handle, const std::vector<std::string>& statements) {
    PGconn* conn = CSqlVox::Native(handle);
    for (const std::string& sql : statements) {
        PGresult* res = conn ? PQexec(conn, sql.c_str()) : nullptr;
        const ExecStatusType status = res ? PQresultStatus(res) : PGRES_FATAL_ERROR;
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
            std::fprintf(stderr, "statement sent again failed: %s\n%s\n",
                         conn ? PQerrorMessage(conn) : "no connection", sql.c_str());
            PQclear(res);
            return false;
        }
        ReadValues(res);
        PQclear(res);
    }
    return true;
}

double FloorMs(void* handle, const std::vector<std::string>& sqls, int runs) {
    return BestMs(runs, [&] {
        for (const std::string& sql : sqls) RawFetch(handle, sql);
    });
}

ListSetup ReadListSetup(void* handle) {
    ListSetup s;
    {
        CSqlVox q(handle);
        if (q.Query("select RIF,TABELLA,TABCNT,NORIEPILOGO from Documenti order by RIF") &&
            q.StoreResult())
            while (q.FetchRow())
                s.types.push_back({q.GetRowLong(0), q.GetRow(1), q.GetRow(2), !q.GetRowBool(3)});
    }
    long most = -1;
    std::map<std::pair<long, long>, long> perAccount;  // (RIFCNT, VALUTA): registrations
    for (const ListSetup::Type& t : s.types) {
        CSqlVox q(handle);
        if (q.Query("select count(*) from " + t.tabella) && q.StoreResult() && q.FetchRow() &&
            q.GetRowLong(0) > most) {
            most = q.GetRowLong(0);
            s.largest = t;
        }
        if (!t.summarised) continue;
        if (q.Query("select RIFCNT,VALUTA,count(*) from " + t.tabcnt + " group by 1,2") &&
            q.StoreResult())
            while (q.FetchRow()) perAccount[{q.GetRowLong(0), q.GetRowLong(1)}] += q.GetRowLong(2);
    }
    long registrations = -1;
    for (const auto& a : perAccount)
        if (a.second > registrations) {
            registrations = a.second;
            s.account = a.first;
        }
    return s;
}

Timing Compare(int runs, const std::function<void()>& program, void* handle,
               const std::vector<std::string>& floorSqls) {
    Timing t;
    // All the program's runs first: the floor's results must not count in the program's peak.
    t.programMs = BestMs(runs, program);
    NoteProgramPeak();
    t.floorMs = FloorMs(handle, floorSqls, std::max(runs, 1));
    return t;
}

Timing CompareOnScreen(int runs, const std::function<void()>& program, void* handle,
                       const std::vector<std::string>& floorSqls) {
    return Compare(
        runs,
        [&] {
            program();
            PaintNow();
        },
        handle, floorSqls);
}

double PeakMb() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    }
    return 0;
}

namespace {

// The peak noted after the program's runs; negative when none is noted.
double g_programPeakMb = -1;

}  // namespace

void NoteProgramPeak() { g_programPeakMb = PeakMb(); }

void Report(const std::string& scenario, double programMs, double floorMs) {
    const double ratio = floorMs > 0 ? programMs / floorMs : 0;
    const double peak = g_programPeakMb >= 0 ? g_programPeakMb : PeakMb();
    g_programPeakMb = -1;
    std::printf("%s\t%.1f\t%.1f\t%.2f\t%.0f\n", scenario.c_str(), programMs, floorMs, ratio, peak);
    std::fflush(stdout);
}

namespace {

// Runs the program itself again with the key as its only argument and waits for it; the exit
// code, or -1 when it could not be started or ended on a signal (said on stderr).
int RunAgain(const char* argv0, const std::string& key) {
    // Whatever this process printed comes out before the child's lines.
    std::fflush(stdout);
    std::fflush(stderr);
    char* const args[] = {const_cast<char*>(argv0), const_cast<char*>(key.c_str()), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, args, environ);
    if (rc != 0) {
        std::fprintf(stderr, "cannot start scenario %s: %s\n", key.c_str(), std::strerror(rc));
        return -1;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            std::fprintf(stderr, "lost scenario %s: %s\n", key.c_str(), std::strerror(errno));
            return -1;
        }
    }
    if (WIFSIGNALED(status)) {
        std::fprintf(stderr, "scenario %s ended on signal %d\n", key.c_str(), WTERMSIG(status));
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

int RunScenarios(int argc, char** argv, const std::vector<Scenario>& scenarios) {
    if (argc == 2) {
        for (const Scenario& s : scenarios)
            if (s.key == argv[1]) return s.run();
    }
    if (argc >= 2) {
        std::string keys;
        for (const Scenario& s : scenarios) keys += " " + s.key;
        std::fprintf(stderr, "usage: %s [scenario]; the scenarios:%s\n", argv[0], keys.c_str());
        return 2;
    }
    SeededDatabase();  // stops here, once, without a filled database
    int failed = 0;
    for (const Scenario& s : scenarios) {
        const int code = RunAgain(argv[0], s.key);
        if (code != 0) {
            std::fprintf(stderr, "scenario %s failed (exit code %d)\n", s.key.c_str(), code);
            failed = 1;
        }
    }
    return failed;
}

}  // namespace kobbench

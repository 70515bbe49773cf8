// Both programs started as a user would start them: with or without a language of the user's own,
// on the test display, pointed at the scratch database through a configuration of their own. The
// first window each shows must be its main window, and the toolkit must not complain on the way.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tempfolder.h"
#include "testdb.h"
#include "testrun.h"

extern char** environ;

namespace {

struct Window {
    std::string id;
    std::string name;
    std::string instance;  // the first word of WM_CLASS: the program's name
};

// The top-level windows of the display, as xwininfo lists them.
std::vector<Window> TopLevelWindows() {
    std::vector<Window> windows;
    const auto run = kobtest::RunProgram({"xwininfo", "-root", "-children"});
    std::istringstream lines(run.out);
    std::string line;
    while (std::getline(lines, line)) {
        // 0x1200003 "Brenvik": ("kobsql" "Kobsql")  1000x700+0+0  +0+0
        const size_t id = line.find("0x");
        if (id == std::string::npos) continue;
        Window w;
        w.id = line.substr(id, line.find(' ', id) - id);
        const size_t q1 = line.find('"');
        if (q1 == std::string::npos) continue;
        const size_t q2 = line.find('"', q1 + 1);
        w.name = line.substr(q1 + 1, q2 - q1 - 1);
        const size_t c1 = line.find("(\"", q2);
        if (c1 != std::string::npos) {
            const size_t c2 = line.find('"', c1 + 2);
            w.instance = line.substr(c1 + 2, c2 - c1 - 2);
        }
        windows.push_back(w);
    }
    return windows;
}

bool IsViewable(const std::string& id) {
    return kobtest::RunProgram({"xwininfo", "-id", id}).out.find("IsViewable") != std::string::npos;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class ProgramStart : public testing::Test {
protected:
    void SetUp() override {
        char dir[] = "/tmp/kobstart-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        m_home = dir;
        const char* socket = getenv("KOB_TEST_SOCKET");
        ASSERT_TRUE(socket && *socket) << "the test command passes the server's socket folder";
        std::ofstream config(m_home + "/.Brenvik");
        config << "[SQL]\nHost=" << socket << "\nPort=" << kobtest::Server().port
               << "\nUser=" << kobtest::Server().user << "\nDatabase=" << kobtest::Db().Name()
               << "\n";
    }
    void TearDown() override {
        if (!m_home.empty()) kobtest::RunProgram({"rm", "-rf", m_home});
    }

    // Starts the program with the language variables given (all others of the kind removed),
    // waits until one of its windows is shown, ends it and returns that window's title. The
    // program's standard error goes to m_home/stderr.
    // running, when given, is called with the program's process id while the window is shown.
    std::string FirstWindow(const std::string& program,
                            const std::map<std::string, std::string>& lang,
                            const std::function<void(pid_t)>& running = {}) {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string entry(*e);
            const std::string key = entry.substr(0, entry.find('='));
            if (key == "LANG" || key == "LANGUAGE" || key.rfind("LC_", 0) == 0 || key == "HOME")
                continue;
            env.push_back(entry);
        }
        env.push_back("HOME=" + m_home);
        for (const auto& [k, v] : lang) env.push_back(k + "=" + v);
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string errPath = m_home + "/stderr";
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        std::string path = program;
        char* argv[] = {path.data(), nullptr};
        pid_t pid = 0;
        // The program starts with the default handling of the file size signal, whatever the
        // test runner ignores.
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGXFSZ);
        posix_spawnattr_setsigdefault(&attr, &defaults);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
        const int rc = posix_spawn(&pid, path.c_str(), &actions, &attr, argv, envp.data());
        posix_spawnattr_destroy(&attr);
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) {
            ADD_FAILURE() << "cannot start " << program;
            return {};
        }
        const std::string instance = path.substr(path.rfind('/') + 1);
        std::string shown;
        bool ended = false;
        // The program is waited for until it shows a window or ends, at most a minute.
        for (int i = 0; i < 600 && shown.empty() && !ended; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            for (const Window& w : TopLevelWindows()) {
                if (w.instance == instance && !w.name.empty() && IsViewable(w.id)) {
                    shown = w.name;
                    break;
                }
            }
            int status = 0;
            ended = waitpid(pid, &status, WNOHANG) == pid;
        }
        if (!ended && !shown.empty() && running) running(pid);
        if (!ended) {
            // A moment for the window to finish its first paint before the end, so that warnings
            // of the start reach the log.
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            kill(pid, SIGTERM);
            int status = 0;
            waitpid(pid, &status, 0);
        }
        m_stderr = ReadFile(errPath);
        return shown;
    }

    std::string m_home;
    std::string m_stderr;
};

struct StartCase {
    const char* program;
    const char* title;
};

const StartCase PROGRAMS[] = {
    {KOBSQL_BINARY, "Brenvik"},
    {KOBIMG_BINARY, "Brenvik - Documenti da immagini"},
};

// A desktop without a language of the user's own, and one in Italian (Swiss): no box first.
TEST_F(ProgramStart, FirstWindowIsTheMainOneWithOrWithoutALanguage) {
    const std::vector<std::map<std::string, std::string>> languages = {
        {},
        {{"LANG", "C"}},
        {{"LANG", "C.UTF-8"}},
        {{"LANG", "POSIX"}},
        {{"LC_ALL", "C.UTF-8"}},
        {{"LANG", "it_CH.UTF-8"}},
        {{"LANG", "C.UTF-8"}, {"LC_MESSAGES", "it_CH.UTF-8"}},
    };
    for (const StartCase& p : PROGRAMS) {
        for (const auto& lang : languages) {
            std::string described;
            for (const auto& [k, v] : lang) described += k + "=" + v + " ";
            SCOPED_TRACE(std::string(p.program) + " " + described);
            // The main window's title may go on with the state of its document.
            const std::string shown = FirstWindow(p.program, lang);
            EXPECT_EQ(shown.substr(0, std::string(p.title).size()), p.title) << shown << "\n"
                                                                             << m_stderr;
        }
    }
}

// The start prints no toolkit warnings (scrollbars sized before they had a parent, and the like).
TEST_F(ProgramStart, StartWritesNoToolkitWarnings) {
    for (const StartCase& p : PROGRAMS) {
        SCOPED_TRACE(p.program);
        const std::string shown = FirstWindow(p.program, {{"LANG", "it_CH.UTF-8"}});
        ASSERT_EQ(shown.substr(0, std::string(p.title).size()), p.title) << shown;
        EXPECT_EQ(m_stderr.find("CRITICAL"), std::string::npos) << m_stderr;
        EXPECT_EQ(m_stderr.find("WARNING"), std::string::npos) << m_stderr;
    }
}

// Whether a running process ignores sig, read from its signal masks in /proc.
bool Ignores(pid_t pid, int sig) {
    std::istringstream status(ReadFile("/proc/" + std::to_string(pid) + "/status"));
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("SigIgn:", 0) == 0)
            return (std::stoull(line.substr(7), nullptr, 16) >> (sig - 1)) & 1;
    }
    ADD_FAILURE() << "no signal masks for " << pid;
    return false;
}

// Both programs ignore SIGXFSZ, so a file that reaches the size limit is an error message and not
// the end of the program with its unsaved work.
TEST_F(ProgramStart, BothProgramsIgnoreTheFileSizeSignal) {
    for (const StartCase& p : PROGRAMS) {
        SCOPED_TRACE(p.program);
        bool checked = false;
        const std::string shown = FirstWindow(p.program, {{"LANG", "it_CH.UTF-8"}}, [&](pid_t pid) {
            checked = true;
            EXPECT_TRUE(Ignores(pid, SIGXFSZ));
        });
        ASSERT_EQ(shown.substr(0, std::string(p.title).size()), p.title) << shown << m_stderr;
        EXPECT_TRUE(checked);
    }
}

// A language the user set that the system cannot provide still gets the box, in Italian.
TEST_F(ProgramStart, UnavailableLanguageOfTheUserShowsTheItalianBox) {
    EXPECT_EQ(FirstWindow(KOBSQL_BINARY, {{"LANG", "zu_ZA.UTF-8"}}), "Info") << m_stderr;
}

// The run command builds both programs into the build folder it is given. A stand-in for cmake,
// first in PATH, records what the command asks it and fails the build, so the command stops there
// before it installs a server or starts a program.
TEST(RunCommand, BuildsKobSqlAndKobImg) {
    kobtest::TempFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    const std::string calls = folder.Path("calls");
    const std::string cmake =
        folder.Write("cmake", "#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" + calls +
                                  "'\ncase \" $* \" in *' --build '*) exit 3 ;; esac\n");
    ASSERT_EQ(chmod(cmake.c_str(), 0755), 0);
    const std::string build = folder.Path("build");
    const auto run = kobtest::RunProgram(
        {"bash", KOB_RUN_SCRIPT},
        {"PATH=" + folder.Path() + ":" + getenv("PATH"), "KOB_BUILD_DIR=" + build}, 300);
    EXPECT_EQ(run.status, 3) << run.out << run.err;

    std::vector<std::string> built;
    bool intoFolder = false;
    std::istringstream lines(ReadFile(calls));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::vector<std::string> args{std::istream_iterator<std::string>(words), {}};
        if (args.empty() || args[0] != "--build") continue;
        intoFolder = args.size() > 1 && args[1] == build;
        for (size_t i = 0; i < args.size(); ++i) {
            if (args[i] != "--target") continue;
            for (size_t t = i + 1; t < args.size() && args[t][0] != '-'; ++t)
                built.push_back(args[t]);
        }
    }
    EXPECT_TRUE(intoFolder) << ReadFile(calls);
    std::sort(built.begin(), built.end());
    EXPECT_EQ(built, (std::vector<std::string>{"kobimg", "kobsql"})) << ReadFile(calls);
}

}  // namespace

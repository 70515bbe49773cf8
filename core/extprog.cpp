#include "extprog.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <wx/config.h>
#include <wx/datetime.h>
#include <wx/filename.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

extern char** environ;

const wchar_t* const PROGRAM_TIMEOUT_KEY = L"/Settings/EX_TMO";

int ProgramTimeout(wxConfigBase* config) {
    const long seconds = config ? config->ReadLong(PROGRAM_TIMEOUT_KEY, 0) : 0;
    return seconds >= 1 && seconds <= 3600 ? static_cast<int>(seconds) : PROGRAM_TIMEOUT_DEFAULT;
}

bool SplitCommandTemplate(const wxString& text, std::vector<wxString>& words) {
    words.clear();
    wxString word;
    bool inWord = false;
    const size_t n = text.length();
    for (size_t i = 0; i < n; ++i) {
        const wxUniChar c = text[i];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
            continue;
        }
        inWord = true;
        if (c == '\\') {
            if (i + 1 >= n) break;
            word += text[++i];
        } else if (c == '\'') {
            size_t j = i + 1;
            while (j < n && text[j] != '\'') word += text[j++];
            if (j >= n) break;
            i = j;
        } else if (c == '"') {
            size_t j = i + 1;
            while (j < n && text[j] != '"') {
                if (text[j] == '\\' && j + 1 < n && (text[j + 1] == '"' || text[j + 1] == '\\'))
                    ++j;
                word += text[j++];
            }
            if (j >= n) break;
            i = j;
        } else {
            word += c;
        }
        if (i + 1 == n) {
            words.push_back(word);
            return true;
        }
    }
    if (n == 0 || !inWord) return true;
    // Only an open quote or a trailing backslash leaves the loop early inside a word.
    words.clear();
    return false;
}

std::vector<wxString> SubstitutePlaceholders(const std::vector<wxString>& words,
                                             const CPlaceholders& values) {
    std::vector<wxString> out;
    out.reserve(words.size());
    for (const wxString& w : words) {
        wxString r;
        size_t i = 0;
        while (i < w.length()) {
            const std::pair<wxString, wxString>* best = nullptr;
            for (const auto& v : values) {
                if (v.first.empty()) continue;
                if (w.compare(i, v.first.length(), v.first) == 0 &&
                    (!best || v.first.length() > best->first.length()))
                    best = &v;
            }
            if (best) {
                r += best->second;
                i += best->first.length();
            } else {
                r += w[i++];
            }
        }
        out.push_back(r);
    }
    return out;
}

namespace {

const size_t kMaxOutput = 16u * 1024u * 1024u;
const size_t kMaxErrorText = 64u * 1024u;

std::string Bytes(const wxString& s) {
    const wxScopedCharBuffer b = s.utf8_str();
    return std::string(b.data(), b.length());
}

// Writes all of len bytes, retrying after a signal; only system calls, so it can run between
// fork and exec.
void WriteAll(int fd, const void* data, size_t len) {
    const char* p = static_cast<const char*>(data);
    while (len > 0) {
        const ssize_t w = write(fd, p, len);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return;
        p += w;
        len -= static_cast<size_t>(w);
    }
}

// The pid of the parent of process pid (its /proc/<pid>/stat), 0 when it is gone or a zombie.
// System calls only, on the stack: the keeper runs it between fork and exec.
pid_t ParentOf(pid_t pid) {
    char path[32] = "/proc/";
    char digits[16];
    int n = 0;
    for (unsigned long v = static_cast<unsigned long>(pid); n == 0 || v != 0; v /= 10)
        digits[n++] = static_cast<char>('0' + v % 10);
    char* p = path + 6;
    while (n > 0) *p++ = digits[--n];
    memcpy(p, "/stat", 6);
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    char buf[512];
    const ssize_t got = read(fd, buf, sizeof buf - 1);
    close(fd);
    if (got <= 0) return 0;
    buf[got] = '\0';
    // "pid (name) state ppid ...": the name may hold blanks and parentheses.
    const char* close = nullptr;
    for (const char* c = buf; *c; ++c)
        if (*c == ')') close = c;
    if (!close || close[1] != ' ' || !close[2] || close[2] == 'Z' || close[3] != ' ') return 0;
    pid_t parent = 0;
    for (const char* c = close + 4; *c >= '0' && *c <= '9'; ++c) parent = parent * 10 + (*c - '0');
    return parent;
}

// The processes below root: every process whose chain of parents leads to root, found in /proc.
// Zombies are left out (they have ended; their parent reaps them).
std::vector<pid_t> Descendants(pid_t root) {
    std::vector<std::pair<pid_t, pid_t>> links;  // pid, parent
    if (DIR* d = opendir("/proc")) {
        while (dirent* e = readdir(d)) {
            char* end = nullptr;
            const long pid = strtol(e->d_name, &end, 10);
            if (pid <= 0 || *end != '\0') continue;
            const pid_t parent = ParentOf(static_cast<pid_t>(pid));
            if (parent > 0) links.emplace_back(static_cast<pid_t>(pid), parent);
        }
        closedir(d);
    }
    std::vector<pid_t> found;
    std::vector<pid_t> parents{root};
    while (!parents.empty()) {
        std::vector<pid_t> next;
        for (const auto& l : links)
            if (std::find(parents.begin(), parents.end(), l.second) != parents.end())
                next.push_back(l.first);
        found.insert(found.end(), next.begin(), next.end());
        parents.swap(next);
    }
    return found;
}

// Ends the keeper and everything below it. The keeper adopts every orphan below it, so a process
// that left the program's group and session (setsid) is still found below it; what is killed
// hands its children to the keeper, so the search repeats until nothing is left.
void EndKeeper(pid_t keeper, pid_t program) {
    if (program > 0) kill(-program, SIGKILL);
    for (int round = 0; round < 200; ++round) {
        const std::vector<pid_t> below = Descendants(keeper);
        if (below.empty()) break;
        for (pid_t pid : below) kill(pid, SIGKILL);
        const timespec step{0, 5 * 1000 * 1000};
        nanosleep(&step, nullptr);
    }
    kill(keeper, SIGKILL);
    while (waitpid(keeper, nullptr, 0) < 0 && errno == EINTR) {
    }
}

// Sends SIGKILL to every child of this process, found in /proc; system calls only.
void KillOwnChildren() {
    const int dir = open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    const pid_t self = getpid();
    alignas(8) char buf[8192];
    for (;;) {
        const long got = syscall(SYS_getdents64, dir, buf, sizeof buf);
        if (got <= 0) break;
        for (long at = 0; at < got;) {
            // struct linux_dirent64: inode (8), offset (8), record length (2), type (1), name.
            unsigned short length = 0;
            memcpy(&length, buf + at + 16, sizeof length);
            const char* name = buf + at + 19;
            at += length;
            pid_t pid = 0;
            const char* c = name;
            for (; *c >= '0' && *c <= '9'; ++c) pid = pid * 10 + (*c - '0');
            if (*c != '\0' || pid <= 0 || pid == self) continue;
            if (ParentOf(pid) == self) kill(pid, SIGKILL);
        }
    }
    close(dir);
}

// Signals that stop nothing: a keeper that receives one goes on.
bool Harmless(int sig) {
    return sig == SIGWINCH || sig == SIGURG || sig == SIGCONT || sig == SIGTSTP || sig == SIGTTIN ||
           sig == SIGTTOU;
}

// The child side of RunExternalProgram, between fork and exec: system calls only (the parent may
// have other threads). It becomes the keeper: a subreaper in a process group of its own that
// starts the program in a group of its own, tells the parent the program's pid and then its wait
// status through statusFd, and reaps whatever is left below it until nothing is. It waits for its
// signals instead of dying of them: when the parent ends (however it was ended: it is told by a
// signal of the kernel, and looks once a second besides) or when anything asks it to end, it
// kills the program's group and then, round by round, every process below it (a killed process
// hands its children to the keeper), and goes only when nothing is left. The program itself is
// killed by the kernel when the keeper is killed outright. Never returns.
[[noreturn]] void RunKeeper(pid_t parent, char** argv, const char* dir, int outFd, int errFd,
                            int statusFd, int execFd, const int* closeFds, int closeCount) {
    // Every signal stays blocked (as the parent blocked them before the fork) and is taken by
    // sigtimedwait below, so none ends the keeper before it has ended what it started.
    prctl(PR_SET_PDEATHSIG, SIGHUP);
    if (getppid() != parent) _exit(127);
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    // A group of its own: a signal to the whole group of the program that started it (a
    // terminal's, or kill -9 of that group) ends that program, and the keeper then ends the rest.
    setpgid(0, 0);
    for (int sig = 1; sig < NSIG; ++sig) {
        if (sig == SIGKILL || sig == SIGSTOP) continue;
        struct sigaction dfl;
        memset(&dfl, 0, sizeof dfl);
        dfl.sa_handler = SIG_DFL;
        sigaction(sig, &dfl, nullptr);
    }
    for (int i = 0; i < closeCount; ++i) close(closeFds[i]);
    const pid_t keeper = getpid();
    const pid_t program = fork();
    if (program == 0) {
        // Killed by the kernel when the keeper goes, even by SIGKILL.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != keeper) _exit(127);
        setpgid(0, 0);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        const int in = open("/dev/null", O_RDONLY);
        if (in < 0 || dup2(in, 0) < 0) {
            const int e = errno;
            WriteAll(execFd, &e, sizeof e);
            _exit(127);
        }
        int out = outFd;
        if (out < 0) out = open("/dev/null", O_WRONLY);
        if (out < 0 || dup2(out, 1) < 0 || dup2(errFd, 2) < 0 || (dir && chdir(dir) != 0)) {
            const int e = errno;
            WriteAll(execFd, &e, sizeof e);
            _exit(127);
        }
        execvp(argv[0], argv);
        const int e = errno;
        WriteAll(execFd, &e, sizeof e);
        _exit(127);
    }
    if (program < 0) {
        const int e = errno;
        WriteAll(execFd, &e, sizeof e);
        _exit(127);
    }
    close(execFd);
    if (outFd >= 0) close(outFd);
    close(errFd);
    WriteAll(statusFd, &program, sizeof program);

    // Reaps what has ended: true while something is left below the keeper.
    auto reap = [&]() {
        for (;;) {
            int wstatus = 0;
            const pid_t w = waitpid(-1, &wstatus, WNOHANG);
            if (w == program) {
                WriteAll(statusFd, &wstatus, sizeof wstatus);
                close(statusFd);
                statusFd = -1;
            } else if (w == 0) {
                return true;
            } else if (w < 0 && errno != EINTR) {
                return false;
            }
        }
    };
    sigset_t all;
    sigfillset(&all);
    bool ending = false;
    for (int round = 0; reap(); ++round) {
        if (ending) {
            // Everything below is killed, round by round: a killed process hands its children to
            // the keeper. A process that cannot die (stuck in the kernel) is given ten seconds.
            if (round > 2000) break;
            kill(-program, SIGKILL);
            KillOwnChildren();
            const timespec step{0, 5 * 1000 * 1000};
            nanosleep(&step, nullptr);
            continue;
        }
        const timespec second{1, 0};
        const int sig = sigtimedwait(&all, nullptr, &second);
        if (sig == SIGCHLD || (sig > 0 && Harmless(sig))) continue;
        if (sig < 0 && getppid() == parent) continue;  // a second passed, the parent is there
        ending = true;
        round = 0;
    }
    _exit(0);
}

}  // namespace

CExtProgResult RunExternalProgram(const std::vector<wxString>& argv, int timeoutSeconds,
                                  bool captureOutput, const wxString& workDir,
                                  const std::function<bool()>& keepGoing) {
    CExtProgResult result;
    if (argv.empty() || argv[0].empty()) {
        result.error = L"Nessun programma";
        return result;
    }
    std::vector<std::string> args;
    for (const wxString& a : argv) args.push_back(Bytes(a));
    std::vector<char*> cargs;
    for (auto& a : args) cargs.push_back(&a[0]);
    cargs.push_back(nullptr);
    const std::string dir = Bytes(workDir);

    int out[2] = {-1, -1};
    int err[2] = {-1, -1};
    int status[2] = {-1, -1};    // keeper -> here: the program's wait status
    int execPipe[2] = {-1, -1};  // program -> here: errno when it could not be started
    auto closeAll = [&]() {
        for (int* p : {out, err, status, execPipe})
            for (int i = 0; i < 2; ++i)
                if (p[i] >= 0) {
                    close(p[i]);
                    p[i] = -1;
                }
    };
    if ((captureOutput && pipe2(out, O_CLOEXEC) != 0) || pipe2(err, O_CLOEXEC) != 0 ||
        pipe2(status, O_CLOEXEC) != 0 || pipe2(execPipe, O_CLOEXEC) != 0) {
        result.error = wxString::FromUTF8(strerror(errno));
        closeAll();
        return result;
    }
    const int keeperCloses[] = {out[0], err[0], status[0], execPipe[0]};
    const int closeCount = captureOutput ? 4 : 3;
    const int* closeFds = captureOutput ? keeperCloses : keeperCloses + 1;

    // No signal handler of this process may run in the child before it has reset them.
    sigset_t all, previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    const pid_t self = getpid();
    const pid_t keeper = fork();
    if (keeper == 0)
        RunKeeper(self, cargs.data(), workDir.empty() ? nullptr : dir.c_str(), out[1], err[1],
                  status[1], execPipe[1], closeFds, closeCount);
    const int forkError = errno;
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    for (int* p : {out, err, status, execPipe})
        if (p[1] >= 0) {
            close(p[1]);
            p[1] = -1;
        }
    if (keeper < 0) {
        closeAll();
        result.error = wxString::FromUTF8(strerror(forkError));
        return result;
    }
    // The program's exec closes this pipe; an errno in it means it never started.
    int startError = 0;
    size_t got = 0;
    while (got < sizeof startError) {
        const ssize_t n =
            read(execPipe[0], reinterpret_cast<char*>(&startError) + got, sizeof startError - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    if (got == sizeof startError) {
        EndKeeper(keeper, 0);
        closeAll();
        result.error = wxString::FromUTF8(strerror(startError));
        return result;
    }
    result.started = true;
    // The program's pid, which is also its group's: the keeper tells it before anything else.
    pid_t program = 0;
    got = 0;
    while (got < sizeof program) {
        const ssize_t n =
            read(status[0], reinterpret_cast<char*>(&program) + got, sizeof program - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    if (got != sizeof program) program = 0;

    using Clock = std::chrono::steady_clock;
    const auto deadline =
        Clock::now() + std::chrono::seconds(timeoutSeconds > 0 ? timeoutSeconds : 1);
    auto remainingMs = [&]() {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        return left > 0 ? static_cast<int>(left) : 0;
    };
    // The caller is asked this often whether to go on (a progress dialog stays responsive).
    const int stepMs = keepGoing ? 50 : 1000;
    auto stopped = [&]() {
        if (remainingMs() == 0) {
            result.timedOut = true;
            return true;
        }
        if (keepGoing && !keepGoing()) {
            result.cancelled = true;
            return true;
        }
        return false;
    };

    // Standard output (when captured), standard error and the keeper's report are read as they
    // come, so a program that writes much never blocks on a full pipe.
    int fds[3] = {captureOutput ? out[0] : -1, err[0], status[0]};
    std::string* sinks[2] = {&result.out, &result.err};
    const size_t limits[2] = {kMaxOutput, kMaxErrorText};
    char buf[65536];
    int wstatus = 0;
    size_t statusGot = 0;
    bool ended = false;  // the program has ended: read what is left, then stop
    while ((fds[0] >= 0 || fds[1] >= 0 || !ended) && !stopped()) {
        pollfd p[3];
        nfds_t n = 0;
        int which[3];
        for (int i = 0; i < 3; ++i)
            if (fds[i] >= 0) {
                p[n] = pollfd{fds[i], POLLIN, 0};
                which[n++] = i;
            }
        if (n == 0) break;  // the keeper went away without a report
        const int ready = poll(p, n, ended ? 0 : std::min(stepMs, std::max(1, remainingMs())));
        // A helper it left behind may hold the pipes open: do not wait for their end.
        if (ready == 0 && ended) break;
        if (ready <= 0) continue;  // time-out, cancel and EINTR are checked above
        for (nfds_t k = 0; k < n; ++k) {
            if (!(p[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const int i = which[k];
            if (i == 2) {
                const ssize_t r = read(fds[2], reinterpret_cast<char*>(&wstatus) + statusGot,
                                       sizeof wstatus - statusGot);
                if (r < 0 && errno == EINTR) continue;
                if (r > 0) statusGot += static_cast<size_t>(r);
                if (r <= 0 || statusGot == sizeof wstatus) {
                    close(fds[2]);
                    fds[2] = -1;
                    ended = true;
                }
                continue;
            }
            const ssize_t r = read(fds[i], buf, sizeof buf);
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) {  // end of this stream
                close(fds[i]);
                fds[i] = -1;
                continue;
            }
            std::string& sink = *sinks[i];
            if (sink.size() < limits[i])
                sink.append(buf, std::min(static_cast<size_t>(r), limits[i] - sink.size()));
        }
    }
    for (int& fd : fds)
        if (fd >= 0) close(fd);
    closeAll();

    // Whatever is left below the keeper (the program at a time limit or cancel, or helpers it
    // left running, also those that detached themselves) does not outlive the run.
    EndKeeper(keeper, program);
    const bool reaped = ended && statusGot == sizeof wstatus;
    if (result.timedOut || result.cancelled || !reaped) {
        result.status = -1;
        return result;
    }
    result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    if (WIFSIGNALED(wstatus)) result.signal = WTERMSIG(wstatus);
    return result;
}

CExtProgResult RunConfiguredProgram(const wxString& program, const wxString& parameters,
                                    const CPlaceholders& values, int timeoutSeconds,
                                    bool captureOutput, const wxString& workDir,
                                    const std::function<bool()>& keepGoing) {
    CExtProgResult result;
    if (program.empty()) {
        result.error = L"Nessun programma configurato";
        return result;
    }
    std::vector<wxString> words;
    if (!SplitCommandTemplate(parameters, words)) {
        result.error = L"Parametri non validi: virgolette non chiuse";
        return result;
    }
    std::vector<wxString> argv{program};
    for (const wxString& w : SubstitutePlaceholders(words, values)) argv.push_back(w);
    return RunExternalProgram(argv, timeoutSeconds, captureOutput, workDir, keepGoing);
}

namespace {

// Removes everything inside the open folder dfd; closes dfd.
bool ClearFolderAt(int dfd) {
    DIR* d = fdopendir(dfd);
    if (!d) {
        close(dfd);
        return false;
    }
    bool ok = true;
    std::vector<std::string> names;
    while (dirent* e = readdir(d)) {
        if (strcmp(e->d_name, ".") == 0 || strcmp(e->d_name, "..") == 0) continue;
        names.emplace_back(e->d_name);
    }
    for (const std::string& name : names) {
        struct stat st;
        if (fstatat(dirfd(d), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            ok = false;
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            const int sub =
                openat(dirfd(d), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub < 0 || !ClearFolderAt(sub)) ok = false;
            if (unlinkat(dirfd(d), name.c_str(), AT_REMOVEDIR) != 0) ok = false;
        } else if (unlinkat(dirfd(d), name.c_str(), 0) != 0) {
            ok = false;
        }
    }
    closedir(d);
    return ok;
}

}  // namespace

bool RemoveTreeNoFollow(const wxString& path) {
    const std::string p = Bytes(path);
    const int dfd = open(p.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dfd < 0) return errno == ENOENT;
    const bool cleared = ClearFolderAt(dfd);
    return rmdir(p.c_str()) == 0 && cleared;
}

CScratchDir::CScratchDir(const wxString& prefix) {
    wxString base = wxFileName::GetTempDir();
    if (base.empty()) base = L"/tmp";
    const wxString stamp = wxDateTime::Now().Format(L"%Y%m%d%H%M%S");
    std::string templ = Bytes(base + L"/" + prefix + stamp + L"_XXXXXX");
    if (mkdtemp(&templ[0]) == nullptr) {
        m_error = wxString::FromUTF8(strerror(errno));
        return;
    }
    chmod(templ.c_str(), 0700);
    m_path = wxString::FromUTF8(templ.c_str());
}

CScratchDir::~CScratchDir() {
    if (IsOk()) RemoveTreeNoFollow(m_path);
}

wxString CScratchDir::NewBase(const wxString& stem) {
    wxString clean;
    for (wxUniChar c : stem)
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '_')
            clean += c;
    if (clean.empty()) clean = L"file";
    return wxString::Format(L"%s/%s-%u", m_path, clean, ++m_counter);
}

wxString CScratchDir::NewFolder(const wxString& stem) {
    if (!IsOk()) return wxString();
    const wxString path = NewBase(stem);
    return mkdir(Bytes(path).c_str(), 0700) == 0 ? path : wxString();
}

int CScratchDir::CreateFile(const wxString& path) const {
    const std::string p = Bytes(path);
    return open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

bool CScratchDir::Clear() {
    if (!IsOk()) return false;
    const std::string p = Bytes(m_path);
    const int dfd = open(p.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    return dfd >= 0 && ClearFolderAt(dfd);
}

wxString ProgramErrorText(const CExtProgResult& result) {
    wxString text = wxString::FromUTF8(result.err.data(), result.err.size());
    if (text.empty() && !result.err.empty())  // not UTF-8: keep what can be read
        for (char c : result.err) text += wxUniChar(static_cast<unsigned char>(c) < 0x80 ? c : '?');
    text.Trim(true).Trim(false);
    wxString shown;
    int lines = 0;
    wxString rest = text;
    while (!rest.empty() && lines < 10) {
        wxString line = rest.BeforeFirst('\n');
        rest = rest.AfterFirst('\n');
        line.Trim(true);
        if (line.length() > 200) line = line.Left(200) + L"...";
        if (!shown.empty()) shown += L"\n";
        shown += line;
        ++lines;
    }
    if (!rest.empty()) shown += L"\n...";
    return shown;
}

wxString DescribeProgramFailure(const wxString& name, const wxString& program,
                                const CExtProgResult& result, int timeoutSeconds) {
    const wxString who = name + L" \"" + program + L"\"";
    wxString text;
    if (!result.started)
        text = who + L" non si può avviare: " + result.error;
    else if (result.timedOut)
        text = wxString::Format(L"%s non ha terminato entro %d %s ed è stato interrotto.", who,
                                timeoutSeconds, timeoutSeconds == 1 ? L"secondo" : L"secondi");
    else if (result.cancelled)
        text = who + L" è stato interrotto.";
    else if (result.signal != 0)
        text = wxString::Format(L"%s è terminato con il segnale %d.", who, result.signal);
    else
        text = wxString::Format(L"%s è terminato con lo stato di uscita %d.", who, result.status);
    const wxString own = ProgramErrorText(result);
    if (!own.empty()) text += L"\n" + own;
    return text;
}

/*
 * Runs external programs configured as a program plus a parameter template. The template is split
 * into words the way a shell would split them, placeholders in each word are replaced, and the
 * resulting argv is spawned in a process group of its own. Standard input and standard error go to
 * /dev/null, and standard output is either captured up to a cap or discarded. A deadline ends the
 * wait, and when it passes the whole group is killed. CScratchDir owns a private temporary folder
 * created with mkdtemp and removed, without following symbolic links, when the object is
 * destroyed.
 */
#include "extprog.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <wx/datetime.h>
#include <wx/filename.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

extern char** environ;

bool SplitCommandTemplate(const wxString& text, std::vector<wxString>& words) {
    words.clear();
    wxString word;
    bool inWord = false;
    const size_t n = text.length();
    for (size_t i = 0; i < n; ++i) {
        const wxUniChar c = text[i];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            // A bare '' still sets inWord, so it yields an empty word.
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
        // The final word is pushed here because the loop otherwise pushes only on whitespace.
        // Leaving the loop with inWord still set therefore means a break.
        if (i + 1 == n) {
            words.push_back(word);
            return true;
        }
    }
    // Empty text, or text ending in whitespace, has already pushed every word.
    if (n == 0 || !inWord) return true;
    // Only an open quote or a trailing backslash leaves the loop early inside a word.
    words.clear();
    return false;
}

// Scans each word left to right, and at each position the longest matching non-empty key wins.
// With keys %F and %FN, the word x%FN becomes x followed by the value of %FN. Among equal-length
// keys the first one in values wins, and substituted text is never scanned again.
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

// Bytes beyond this cap are still read and dropped, so the child never blocks on a full pipe.
const size_t kMaxOutput = 16u * 1024u * 1024u;

std::string Bytes(const wxString& s) {
    const wxScopedCharBuffer b = s.utf8_str();
    return std::string(b.data(), b.length());
}

// The negative pid signals the group created at spawn; waitpid is retried on EINTR so the child is
// always reaped.
void KillAndReap(pid_t pid, int* wstatus) {
    kill(-pid, SIGKILL);
    kill(pid, SIGKILL);
    while (waitpid(pid, wstatus, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

// Sets error when nothing could be spawned, and started once it was. On a time-out, timedOut is
// set and status is -1. Otherwise status is the exit code, or -1 when the child ended by a signal
// or could not be reaped.
CExtProgResult RunExternalProgram(const std::vector<wxString>& argv, int timeoutSeconds,
                                  bool captureOutput, const wxString& workDir) {
    CExtProgResult result;
    if (argv.empty() || argv[0].empty()) {
        result.error = L"Nessun programma";
        return result;
    }
    std::vector<std::string> args;
    for (const wxString& a : argv) args.push_back(Bytes(a));
    std::vector<char*> cargs;
    // cargs points into the strings held by args, so args must stay alive until posix_spawnp
    // returns.
    for (auto& a : args) cargs.push_back(&a[0]);
    cargs.push_back(nullptr);

    int out[2] = {-1, -1};
    // Both ends are close-on-exec; dup2 onto descriptor 1 clears the flag on that copy, so the
    // child keeps only its standard output.
    if (captureOutput && pipe2(out, O_CLOEXEC) != 0) {
        result.error = wxString::FromUTF8(strerror(errno));
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (captureOutput)
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    else
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const std::string dir = Bytes(workDir);
    if (!workDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // A group of its own, so a time-out also ends what the program started.
    posix_spawnattr_setpgroup(&attr, 0);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    // The child starts with an empty signal mask and with SIGPIPE, SIGINT and SIGTERM at their
    // defaults, whatever the caller blocks or ignores.
    posix_spawnattr_setsigmask(&attr, &none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(
        &attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    // posix_spawnp searches PATH for a name without a slash and returns an error number rather
    // than setting errno.
    const int rc = posix_spawnp(&pid, cargs[0], &actions, &attr, cargs.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    // The parent must drop its write end, or read would never see end of output.
    if (captureOutput) close(out[1]);
    if (rc != 0) {
        if (captureOutput) close(out[0]);
        result.error = wxString::FromUTF8(strerror(rc));
        return result;
    }
    result.started = true;

    using Clock = std::chrono::steady_clock;
    // A time-out of zero or below becomes one second.
    const auto deadline =
        Clock::now() + std::chrono::seconds(timeoutSeconds > 0 ? timeoutSeconds : 1);
    auto remainingMs = [&]() {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        return left > 0 ? static_cast<int>(left) : 0;
    };

    int wstatus = 0;
    bool reaped = false;
    if (captureOutput) {
        char buf[65536];
        for (;;) {
            const int wait = remainingMs();
            if (wait == 0) {
                result.timedOut = true;
                break;
            }
            pollfd p{out[0], POLLIN, 0};
            const int ready = poll(&p, 1, wait);
            if (ready < 0 && errno == EINTR) continue;
            // A poll that returns without data goes round again, and the deadline check at the top
            // ends the loop.
            if (ready <= 0) continue;  // the deadline is checked above
            const ssize_t got = read(out[0], buf, sizeof buf);
            if (got < 0 && errno == EINTR) continue;
            // A read of 0 means every writer, descendants included, has closed the pipe; a read
            // error also ends capture.
            if (got <= 0) break;  // end of output
            if (result.out.size() < kMaxOutput)
                result.out.append(
                    buf, std::min(static_cast<size_t>(got), kMaxOutput - result.out.size()));
        }
        close(out[0]);
    }
    // After output ends, checks for exit every 10 ms without blocking until the deadline. A
    // waitpid error other than EINTR leaves reaped false, so status becomes -1.
    while (!result.timedOut && !reaped) {
        const pid_t w = waitpid(pid, &wstatus, WNOHANG);
        if (w == pid) {
            reaped = true;
        } else if (w < 0 && errno != EINTR) {
            break;
        } else if (remainingMs() == 0) {
            result.timedOut = true;
        } else {
            const timespec step{0, 10 * 1000 * 1000};
            nanosleep(&step, nullptr);
        }
    }
    if (result.timedOut) {
        KillAndReap(pid, &wstatus);
        result.status = -1;
        return result;
    }
    // Helpers the program left running in its group do not outlive it.
    kill(-pid, SIGKILL);
    result.status = reaped && WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    return result;
}

// The program path becomes argv[0] untouched. Only the parameters are split and then substituted,
// so a placeholder value holding spaces or quotes stays a single argument.
CExtProgResult RunConfiguredProgram(const wxString& program, const wxString& parameters,
                                    const CPlaceholders& values, int timeoutSeconds,
                                    bool captureOutput, const wxString& workDir) {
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
    return RunExternalProgram(argv, timeoutSeconds, captureOutput, workDir);
}

namespace {

// Removes everything inside the open folder dfd; closes dfd.
bool ClearFolderAt(int dfd) {
    // fdopendir takes over dfd, and the closedir below closes it.
    DIR* d = fdopendir(dfd);
    if (!d) {
        close(dfd);
        return false;
    }
    bool ok = true;
    std::vector<std::string> names;
    // Names are collected before any removal so unlinking does not disturb readdir.
    while (dirent* e = readdir(d)) {
        if (strcmp(e->d_name, ".") == 0 || strcmp(e->d_name, "..") == 0) continue;
        names.emplace_back(e->d_name);
    }
    for (const std::string& name : names) {
        struct stat st;
        // A symbolic link is unlinked as a file and its target left alone; subfolders are opened
        // relative to the parent with O_NOFOLLOW.
        if (fstatat(dirfd(d), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            ok = false;
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            const int sub =
                openat(dirfd(d), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            // A failed subfolder only clears ok; removal of the remaining names goes on.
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

// Returns true if the path was already absent. A path that is a symbolic link or not a folder
// fails at open with O_NOFOLLOW | O_DIRECTORY. Otherwise the result is true only when every entry
// and the folder itself were removed.
bool RemoveTreeNoFollow(const wxString& path) {
    const std::string p = Bytes(path);
    const int dfd = open(p.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dfd < 0) return errno == ENOENT;
    const bool cleared = ClearFolderAt(dfd);
    return rmdir(p.c_str()) == 0 && cleared;
}

// The name is prefix, a timestamp, an underscore and six characters chosen by mkdtemp. On failure
// m_error holds the system message and m_path stays empty.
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

// Keeps only ASCII letters, digits, '-' and '_', and falls back to file. A rising counter is
// appended, so the stem "a b/c" gives abc-1 and then abc-2. The path is only built here; no file
// is created.
wxString CScratchDir::NewBase(const wxString& stem) {
    wxString clean;
    for (wxUniChar c : stem)
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '_')
            clean += c;
    if (clean.empty()) clean = L"file";
    return wxString::Format(L"%s/%s-%u", m_path, clean, ++m_counter);
}

// O_EXCL with O_NOFOLLOW fails if the name exists, even as a symbolic link. The result is a
// descriptor the caller must close, or -1.
int CScratchDir::CreateFile(const wxString& path) const {
    const std::string p = Bytes(path);
    return open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

// Empties the folder but keeps it, so m_path stays usable.
bool CScratchDir::Clear() {
    if (!IsOk()) return false;
    const std::string p = Bytes(m_path);
    const int dfd = open(p.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    return dfd >= 0 && ClearFolderAt(dfd);
}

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

void KillAndReap(pid_t pid, int* wstatus) {
    kill(-pid, SIGKILL);
    kill(pid, SIGKILL);
    while (waitpid(pid, wstatus, 0) < 0 && errno == EINTR) {
    }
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

    int out[2] = {-1, -1};
    int err[2] = {-1, -1};
    if ((captureOutput && pipe2(out, O_CLOEXEC) != 0) || pipe2(err, O_CLOEXEC) != 0) {
        result.error = wxString::FromUTF8(strerror(errno));
        for (int fd : {out[0], out[1]})
            if (fd >= 0) close(fd);
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (captureOutput)
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    else
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    const std::string dir = Bytes(workDir);
    if (!workDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // A group of its own, so a time-out also ends what the program started.
    posix_spawnattr_setpgroup(&attr, 0);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    sigaddset(&defaults, SIGXFSZ);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(
        &attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, cargs[0], &actions, &attr, cargs.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (captureOutput) close(out[1]);
    close(err[1]);
    if (rc != 0) {
        if (captureOutput) close(out[0]);
        close(err[0]);
        result.error = wxString::FromUTF8(strerror(rc));
        return result;
    }
    result.started = true;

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

    // Standard output (when captured) and standard error are read as they come, so a program
    // that writes much never blocks on a full pipe.
    int fds[2] = {captureOutput ? out[0] : -1, err[0]};
    std::string* sinks[2] = {&result.out, &result.err};
    const size_t limits[2] = {kMaxOutput, kMaxErrorText};
    char buf[65536];
    int wstatus = 0;
    bool reaped = false;
    bool draining = false;  // the program has ended: read what is left, then stop
    while ((fds[0] >= 0 || fds[1] >= 0) && !stopped()) {
        if (!reaped && waitpid(pid, &wstatus, WNOHANG) == pid) {
            // A helper it left behind may hold the pipes open: do not wait for their end.
            reaped = true;
            draining = true;
        }
        pollfd p[2];
        nfds_t n = 0;
        int which[2];
        for (int i = 0; i < 2; ++i)
            if (fds[i] >= 0) {
                p[n] = pollfd{fds[i], POLLIN, 0};
                which[n++] = i;
            }
        const int ready = poll(p, n, draining ? 0 : std::min(stepMs, std::max(1, remainingMs())));
        if (ready == 0 && draining) break;
        if (ready <= 0) continue;  // time-out, cancel and EINTR are checked above
        for (nfds_t k = 0; k < n; ++k) {
            if (!(p[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const int i = which[k];
            const ssize_t got = read(fds[i], buf, sizeof buf);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) {  // end of this stream
                close(fds[i]);
                fds[i] = -1;
                continue;
            }
            std::string& sink = *sinks[i];
            if (sink.size() < limits[i])
                sink.append(buf, std::min(static_cast<size_t>(got), limits[i] - sink.size()));
        }
    }
    for (int& fd : fds)
        if (fd >= 0) close(fd);

    while (!result.timedOut && !result.cancelled && !reaped) {
        const pid_t w = waitpid(pid, &wstatus, WNOHANG);
        if (w == pid) {
            reaped = true;
        } else if (w < 0 && errno != EINTR) {
            break;
        } else if (!stopped()) {
            const timespec step{0, 10 * 1000 * 1000};
            nanosleep(&step, nullptr);
        }
    }
    if (result.timedOut || result.cancelled) {
        KillAndReap(pid, &wstatus);
        result.status = -1;
        return result;
    }
    // Helpers the program left running in its group do not outlive it.
    kill(-pid, SIGKILL);
    result.status = reaped && WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    if (reaped && WIFSIGNALED(wstatus)) result.signal = WTERMSIG(wstatus);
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

#include "backup.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "filereplace.h"

extern char** environ;

namespace {

// The dump tool's messages are kept up to this size for the error text.
constexpr size_t kMaxMessages = 16 * 1024;

std::string SystemError(const std::string& what, int err) { return what + ": " + strerror(err); }

// Closes a descriptor once, on every path.
class Fd {
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    void reset(int fd = -1) {
        if (m_fd >= 0) close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd;
};

// The child's environment: this process's own, with the connection values replacing any that
// are set already. Values left empty (port 0 or less) keep what the environment holds, so the
// dump tool connects where this program's own connection, with the same values, goes.
std::vector<std::string> ChildEnvironment(const BackupSource& src) {
    std::vector<std::pair<std::string, std::string>> set;
    if (!src.host.empty()) set.emplace_back("PGHOST", src.host);
    if (src.port > 0) set.emplace_back("PGPORT", std::to_string(src.port));
    if (!src.user.empty()) set.emplace_back("PGUSER", src.user);
    if (!src.database.empty()) set.emplace_back("PGDATABASE", src.database);
    if (!src.password.empty()) set.emplace_back("PGPASSWORD", src.password);

    std::vector<std::string> env;
    for (char** e = environ; e && *e; ++e) {
        std::string entry(*e);
        bool replaced = false;
        for (const auto& kv : set)
            if (entry.compare(0, kv.first.size() + 1, kv.first + "=") == 0) replaced = true;
        if (!replaced) env.push_back(entry);
    }
    for (const auto& kv : set) env.push_back(kv.first + "=" + kv.second);
    return env;
}

std::string ToolPath(const std::string& folder) {
    if (folder.empty()) return "pg_dump";
    if (folder.back() == '/') return folder + "pg_dump";
    return folder + "/pg_dump";
}

void Append(std::string& messages, const char* data, size_t n) {
    if (messages.size() < kMaxMessages)
        messages.append(data, std::min(n, kMaxMessages - messages.size()));
}

std::string Trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
    return s;
}

// Runs the dump tool and compresses its output into the open file fd (closed here). False, with
// result telling why, when the tool cannot be started or fails or the output cannot be written
// whole.
bool DumpInto(const BackupSource& source, int fd, const std::string& destination,
              BackupResult& result) {
    auto fail = [&result](BackupResult::Status status, std::string detail) {
        result.status = status;
        result.detail = Trimmed(std::move(detail));
        return false;
    };
    gzFile gz = gzdopen(fd, "wb");
    if (!gz) {
        close(fd);
        return fail(BackupResult::WriteFailed, "cannot start the compression");
    }

    int outPipe[2], errPipe[2];
    if (pipe2(outPipe, O_CLOEXEC) != 0) {
        gzclose(gz);
        return fail(BackupResult::ToolNotStarted, SystemError("pipe", errno));
    }
    Fd outRead(outPipe[0]), outWrite(outPipe[1]);
    if (pipe2(errPipe, O_CLOEXEC) != 0) {
        gzclose(gz);
        return fail(BackupResult::ToolNotStarted, SystemError("pipe", errno));
    }
    Fd errRead(errPipe[0]), errWrite(errPipe[1]);

    // --no-password: a refused login ends the tool instead of prompting on a terminal.
    // --no-owner --no-privileges: the copy names no role, so it loads into a database owned by
    // whichever role the program logs in with where it is brought back.
    std::string tool = ToolPath(source.toolFolder);
    std::vector<std::string> args = {tool, "--no-password", "--no-owner", "--no-privileges"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = ChildEnvironment(source);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outWrite.get(), 1);
    posix_spawn_file_actions_adddup2(&actions, errWrite.get(), 2);
    // The child starts with default signal handling, whatever this process ignores or blocks.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = -1;
    int spawnErr = source.toolFolder.empty()
                       ? posix_spawnp(&pid, tool.c_str(), &actions, &attr, argv.data(), envp.data())
                       : posix_spawn(&pid, tool.c_str(), &actions, &attr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    outWrite.reset();
    errWrite.reset();
    if (spawnErr != 0) {
        gzclose(gz);
        return fail(BackupResult::ToolNotStarted, SystemError(tool, spawnErr));
    }

    // Read the dump and the messages together, so neither pipe can fill up and stall the tool.
    std::string messages;
    std::string writeError;
    std::vector<char> buffer(64 * 1024);
    bool outOpen = true, errOpen = true;
    while (outOpen || errOpen) {
        pollfd fds[2];
        nfds_t n = 0;
        if (outOpen) fds[n++] = {outRead.get(), POLLIN, 0};
        if (errOpen) fds[n++] = {errRead.get(), POLLIN, 0};
        if (poll(fds, n, -1) < 0) {
            if (errno == EINTR) continue;
            writeError = SystemError("poll", errno);
            break;
        }
        for (nfds_t i = 0; i < n; ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            ssize_t got = read(fds[i].fd, buffer.data(), buffer.size());
            if (got < 0 && errno == EINTR) continue;
            bool isOut = fds[i].fd == outRead.get();
            if (got <= 0) {
                (isOut ? outOpen : errOpen) = false;
                continue;
            }
            if (!isOut) {
                Append(messages, buffer.data(), static_cast<size_t>(got));
            } else if (writeError.empty() &&
                       gzwrite(gz, buffer.data(), static_cast<unsigned>(got)) != got) {
                int zerr = 0;
                const char* text = gzerror(gz, &zerr);
                writeError = zerr == Z_ERRNO ? SystemError(destination, errno)
                                             : std::string(text ? text : "compression failed");
            }
        }
        // A destination that fails stops the tool; its remaining output is not wanted.
        if (!writeError.empty() && outOpen) {
            kill(pid, SIGTERM);
            outOpen = false;
            outRead.reset();
        }
    }

    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            status = -1;
            break;
        }
    }
    int closed = gzclose(gz);
    if (writeError.empty() && closed != Z_OK)
        writeError = closed == Z_ERRNO ? SystemError(destination, errno) : "compression failed";

    if (!writeError.empty()) return fail(BackupResult::WriteFailed, writeError);
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        if (WIFSIGNALED(status))
            Append(messages, "\nterminated by a signal", 23);
        else if (WIFEXITED(status) && WEXITSTATUS(status) == 127 && messages.empty())
            messages = tool + ": cannot be run";
        return fail(BackupResult::DumpFailed, messages);
    }
    return true;
}

BackupResult Refused(const std::string& destination, const wxString& reason) {
    BackupResult result;
    result.status = BackupResult::WriteFailed;
    result.detail = std::string(reason.utf8_str());
    if (!destination.empty()) result.detail = destination + ": " + result.detail;
    return result;
}

}  // namespace

BackupResult CheckBackupDestination(const std::string& destination) {
    if (destination.empty()) return Refused(destination, L"no destination file");
    wxString reason;
    if (!CanReplaceFile(wxString::FromUTF8(destination), &reason))
        return Refused(destination, reason);
    return BackupResult();
}

BackupResult WriteBackup(const BackupSource& source, const std::string& destination) {
    if (destination.empty()) return Refused(destination, L"no destination file");
    // The copy goes through the one writer of files: into a file beside the destination, created
    // 0600 (never readable by others, not even while it is written), which takes the
    // destination's place only when the dump and the compression have succeeded. What it refuses (a
    // folder, a pipe, a file this user may not write) is refused before the dump tool starts.
    BackupResult dumped;
    bool ran = false;
    wxString reason;
    const bool written = ReplaceFileWith(
        wxString::FromUTF8(destination),
        [&](int file) {
            ran = true;
            // The compression closes its own descriptor of the writer's file, created private.
            const int fd = fcntl(file, F_DUPFD_CLOEXEC, 0);
            if (fd < 0) {
                dumped.status = BackupResult::WriteFailed;
                dumped.detail = SystemError(destination, errno);
                return false;
            }
            return DumpInto(source, fd, destination, dumped);
        },
        &reason, 0600);
    if (written) return BackupResult();
    if (ran && !dumped.ok()) return dumped;
    return Refused(destination, reason);
}

wxString BackupFileName(const wxString& chosen) {
    const wxString ext = ".gz";
    if (chosen.length() >= ext.length() && chosen.Right(ext.length()).Lower() == ext) return chosen;
    return chosen + ext;
}

wxString BackupDateText(const wxDateTime& day) { return day.Format("%Y-%m-%d"); }

BackupReminder CheckBackupReminder(const wxString& lastBackup, long intervalDays,
                                   const wxDateTime& now, wxDateTime* lastDate) {
    if (intervalDays <= 0) return BackupReminder::None;
    wxDateTime last;
    wxString::const_iterator end;
    if (lastBackup.empty() || !last.ParseFormat(lastBackup, "%Y-%m-%d", &end) ||
        end != lastBackup.end())
        return BackupReminder::UnknownDate;
    last.ResetTime();
    if (lastDate) *lastDate = last;
    wxDateTime dueFrom = last + wxDateSpan::Days(intervalDays);
    return dueFrom <= now ? BackupReminder::Due : BackupReminder::None;
}

// Test support for files: a private temporary folder removed with what it holds, a file opened
// for a writer that takes an open one, a run under a small file size limit, so that a write fails
// half way for real, a run in which no permissions can be changed (so a file keeps the ones it
// was created with), a run as an ordinary user (for files the program may not write), and a guard
// that ends a program stuck on a file.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace kobtest {

class TempFolder {
public:
    TempFolder() {
        char name[] = "/tmp/kobfilesXXXXXX";
        const char* made = ::mkdtemp(name);
        m_path = made ? made : "";
    }
    ~TempFolder() {
        for (const std::string& n : Names()) ::unlink(Path(n).c_str());
        ::rmdir(m_path.c_str());
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return m_path; }
    std::string Path(const std::string& name) const { return m_path + "/" + name; }
    // Writes bytes into the file name of the folder and returns its path.
    std::string Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(Path(name), std::ios::binary) << bytes;
        return Path(name);
    }
    // The names in the folder, hidden ones included, in the order the folder gives them.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        if (DIR* d = ::opendir(m_path.c_str())) {
            while (const dirent* e = ::readdir(d)) {
                const std::string n = e->d_name;
                if (n != "." && n != "..") names.push_back(n);
            }
            ::closedir(d);
        }
        return names;
    }

private:
    std::string m_path;
};

// The bytes of a file; empty when it cannot be read.
inline std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// A file opened for writing (created 0600, or emptied), for the writers that take an open file
// as the one file writer hands it on; closed when it goes. Fd() is -1 when it could not be
// opened. "/dev/full" gives a file every write into which fails (ENOSPC), as on a full disk.
class OpenedForWriting {
public:
    explicit OpenedForWriting(const std::string& path)
        : m_fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600)) {}
    ~OpenedForWriting() {
        if (m_fd >= 0) ::close(m_fd);
    }
    OpenedForWriting(const OpenedForWriting&) = delete;
    OpenedForWriting& operator=(const OpenedForWriting&) = delete;
    int Fd() const { return m_fd; }

private:
    int m_fd;
};

// Runs body with the process's file size limit set to bytes, then restores the limit. SIGXFSZ is
// handled as the process has it: a test that calls the programs' start-up set-up
// (IgnoreFileSizeSignal) sees what the programs do. False when the limit could not be set.
inline bool UnderFileSizeLimit(rlim_t bytes, const std::function<void()>& body) {
    struct rlimit old {};
    if (::getrlimit(RLIMIT_FSIZE, &old) != 0) return false;
    struct rlimit small = old;
    small.rlim_cur = bytes;
    if (::setrlimit(RLIMIT_FSIZE, &small) != 0) return false;
    body();
    ::setrlimit(RLIMIT_FSIZE, &old);
    return true;
}

// The same with SIGXFSZ ignored for the run (a write beyond the limit fails with EFBIG instead of
// ending the process), for writers tested without the programs' start-up.
inline bool WithFileSizeLimit(rlim_t bytes, const std::function<void()>& body) {
    void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    const bool limited = UnderFileSizeLimit(bytes, body);
    std::signal(SIGXFSZ, oldHandler);
    return limited;
}

// Runs body in a forked child whose file size limit is bytes, with the signal handling this
// process has (the test does not ignore SIGXFSZ itself); the child ends with body's result as
// its exit code. Returns the child's wait status, -1 when it could not be started.
inline int InChildWithFileSizeLimit(rlim_t bytes, const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        struct rlimit small {};
        ::getrlimit(RLIMIT_FSIZE, &small);
        small.rlim_cur = bytes;
        if (::setrlimit(RLIMIT_FSIZE, &small) != 0) ::_exit(120);
        ::_exit(body());
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return status;
}

// Runs body in a forked child in which every change of a file's permissions (chmod, fchmod,
// fchmodat, for the child and the programs it starts) fails with EPERM, under the file-creation
// mask 022: a file made there keeps the permissions it was created with, so its final mode shows
// how it was created. The child ends with body's result as its exit code (120: the restriction
// could not be set up). Returns the child's wait status, -1 when it could not be started.
inline int InChildWithoutModeChanges(const std::function<int()>& body) {
#if defined(__x86_64__)
    constexpr unsigned kArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
    constexpr unsigned kArch = AUDIT_ARCH_AARCH64;
#endif
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        const auto refuse = [](unsigned nr) {
            return std::vector<sock_filter>{
                BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, nr, 0, 1),
                BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EPERM & SECCOMP_RET_DATA))};
        };
        std::vector<sock_filter> code{
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 1, 0),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr))};
        std::vector<unsigned> calls{SYS_fchmod, SYS_fchmodat, 452 /* fchmodat2 */};
#ifdef SYS_chmod
        calls.push_back(SYS_chmod);
#endif
        for (unsigned nr : calls)
            for (const sock_filter& f : refuse(nr)) code.push_back(f);
        code.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
        sock_fprog program{static_cast<unsigned short>(code.size()), code.data()};
        if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
            ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
            ::_exit(120);
        ::umask(022);
        ::_exit(body());
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return status;
}

// The user the tests run as where a file must be one the program may not write: the superuser
// may write any file, so a test running as the superuser hands its files to this user and runs
// the program's code as it.
constexpr uid_t kOrdinaryUser = 65534;

// Runs body in a forked child as an ordinary user (kOrdinaryUser when this process is the
// superuser, else this process's own user) and returns the text body returned; a text beginning
// with "child:" when the child could not be run or ended otherwise.
inline std::string InChildAsOrdinaryUser(const std::function<std::string()>& body) {
    int out[2];
    if (::pipe(out) != 0) return "child: no pipe";
    const pid_t pid = ::fork();
    if (pid < 0) return "child: not started";
    if (pid == 0) {
        ::close(out[0]);
        if (::geteuid() == 0 && (::setgid(kOrdinaryUser) != 0 || ::setuid(kOrdinaryUser) != 0))
            ::_exit(10);
        const std::string text = body();
        size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = ::write(out[1], text.data() + done, text.size() - done);
            if (n <= 0) ::_exit(11);
            done += static_cast<size_t>(n);
        }
        ::_exit(0);
    }
    ::close(out[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(out[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return "child: lost";
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "child: ended with status " + std::to_string(status);
    return text;
}

// Ends the test program with a message naming what when it has not gone past this guard within
// seconds: a file that would hold the program (a pipe nobody writes into) fails the run at once
// instead of holding it until the run's own time limit. Only a stuck program is ended; nothing
// is timed.
class EndIfStuck {
public:
    EndIfStuck(unsigned seconds, const char* what) {
        What() = what;
        std::signal(SIGALRM, &EndIfStuck::End);
        ::alarm(seconds);
    }
    ~EndIfStuck() {
        ::alarm(0);
        std::signal(SIGALRM, SIG_DFL);
    }
    EndIfStuck(const EndIfStuck&) = delete;
    EndIfStuck& operator=(const EndIfStuck&) = delete;

private:
    static const char*& What() {
        static const char* what = "";
        return what;
    }
    static void End(int) {
        static const char prefix[] = "\nThe program is stuck: ";
        [[maybe_unused]] ssize_t n = ::write(2, prefix, sizeof prefix - 1);
        n = ::write(2, What(), std::strlen(What()));
        n = ::write(2, "\n", 1);
        ::_exit(3);
    }
};

}  // namespace kobtest

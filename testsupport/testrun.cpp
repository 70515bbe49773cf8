/*
 * Runs an outside program without a shell and collects its exit status and both output streams.
 * RunProgram puts the caller's NAME=value entries over the inherited environment and starts
 * args[0] through PATH. The child's stdout and stderr go to pipes and its stdin to /dev/null. The
 * parent polls both pipes until they close or the deadline passes, then reaps the child with
 * waitpid.
 */
#include "testrun.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

extern char** environ;

namespace kobtest {

RunResult RunProgram(const std::vector<std::string>& args,
                     const std::vector<std::string>& environment, int timeLimitSeconds) {
    RunResult result;
    if (args.empty()) return result;
    std::vector<std::string> env = environment;
    for (char** e = environ; *e; ++e) {
        const std::string v = *e;
        bool replaced = false;
        // An inherited variable is dropped when a caller entry has the same name up to and
        // including '='. For "PATH=/x" the compared prefix is "PATH=", so "PATHS=a" is kept.
        for (const std::string& own : environment)
            if (own.compare(0, own.find('=') + 1, v, 0, v.find('=') + 1) == 0) replaced = true;
        if (!replaced) env.push_back(v);
    }
    std::vector<char*> envp;
    // envp points into env's strings, so env must not change until the spawn is done.
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0) return result;
    if (pipe2(err, O_CLOEXEC) != 0) {
        close(out[0]);
        close(out[1]);
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    if (timeLimitSeconds > 0) {
        // Process group 0 makes the child lead a group whose id is its own pid, so kill(-pid)
        // reaches it and everything it started.
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attr, 0);
    }
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, &attr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    // The parent must drop its write ends, or read never returns 0 and the loop waits after the
    // child has ended.
    close(out[1]);
    close(err[1]);
    if (rc == 0) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::seconds(timeLimitSeconds);
        pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
        std::string* into[2] = {&result.out, &result.err};
        int open = 2;
        while (open > 0) {
            int wait = -1;
            if (timeLimitSeconds > 0) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                      deadline - std::chrono::steady_clock::now())
                                      .count();
                if (left <= 0) {
                    // The whole group: a program that started others leaves none behind.
                    kill(-pid, SIGKILL);
                    result.timedOut = true;
                    break;
                }
                // For example, 1500 ms left gives a poll wait of 1500.
                wait = static_cast<int>(left);
            }
            const int ready = poll(fds, 2, wait);
            if (ready < 0 && errno != EINTR) break;
            for (int i = 0; i < 2 && ready > 0; ++i) {
                // POLLHUP and POLLERR also lead to a read, which then returns 0 or fails and
                // closes that stream. A fd of -1 is skipped here and ignored by poll.
                if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                char buf[8192];
                const ssize_t got = read(fds[i].fd, buf, sizeof buf);
                if (got > 0) {
                    into[i]->append(buf, static_cast<size_t>(got));
                } else if (got == 0 || errno != EINTR) {
                    fds[i].fd = -1;
                    --open;
                }
            }
        }
        int wstatus = 0;
        while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
        }
        result.started = true;
        // A child ended by a signal, including the SIGKILL after a timeout, gives -1.
        result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    }
    close(out[0]);
    close(err[0]);
    return result;
}

}  // namespace kobtest

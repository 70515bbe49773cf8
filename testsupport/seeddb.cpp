#include "seeddb.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "sqlvox.h"
#include "testdb.h"

namespace kobtest {

bool SeedDatabase(const std::string& name, long documents) {
    const std::string script = TestDataDir() + "/../tools/seed_db.py";
    struct stat st {};
    if (stat(script.c_str(), &st) != 0) {
        ADD_FAILURE() << "seeder not found: " << script;
        return false;
    }
    const ServerParams& s = Server();
    std::vector<std::string> args = {"python3",       script,
                                     "--documents",   std::to_string(documents),
                                     "--no-baseline", "--no-vacuum"};
    // Everything the child needs is made before the fork.
    std::vector<std::string> env = {"PGHOST=" + s.host, "PGPORT=" + std::to_string(s.port),
                                    "PGUSER=" + s.user, "PGPASSWORD=" + s.password,
                                    "PGDATABASE=" + name};
    for (char** e = environ; *e; ++e) {
        const std::string v = *e;
        if (v.rfind("PG", 0) != 0) env.push_back(v);
    }
    std::vector<char*> argv, envp;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) {
        ADD_FAILURE() << "pipe";
        return false;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        dup2(out[1], 2);
        close(out[0]);
        close(out[1]);
        execvpe(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    close(out[1]);
    std::string output;
    char buf[4096];
    ssize_t n;
    while ((n = read(out[0], buf, sizeof buf)) > 0) output.append(buf, size_t(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (pid < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        ADD_FAILURE() << "the seeder failed:\n" << output;
        return false;
    }
    return true;
}

bool CopyDatabase(const std::string& name, const std::string& copy) {
    const ServerParams& s = Server();
    void* admin =
        CSqlVox::Connect(s.host.c_str(), s.user.c_str(), s.password.c_str(), "postgres", s.port);
    if (!admin) {
        ADD_FAILURE() << CSqlVox::LastConnectError();
        return false;
    }
    const bool ok = Exec(admin, "drop database if exists " + copy) &&
                    Exec(admin, "create database " + copy + " template " + name);
    CSqlVox::Close(admin);
    return ok;
}

}  // namespace kobtest

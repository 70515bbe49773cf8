// Files written beside their target and renamed over it only when complete: a failing writer,
// a folder that cannot take the temporary file and a write cut short by a file size limit all
// leave an older file byte for byte and no temporary file; a complete file replaces it with the
// usual permissions.
#include "filereplace.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "tempfolder.h"

namespace {

using kobtest::ReadFileBytes;

// The path of the file open as fd, as the system names it.
std::string OpenFileName(int fd) {
    std::vector<char> name(PATH_MAX + 1);
    const ssize_t n =
        ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), name.data(), name.size() - 1);
    return n > 0 ? std::string(name.data(), static_cast<size_t>(n)) : std::string();
}

TEST(ReplaceFile, FailuresLeaveTheOldFileAndNoTemporaryFile) {
    kobtest::TempFolder dir;
    const std::string old = "ieri\r\n";
    const std::string target = dir.Write("lista.txt", old);

    // The writer fails after writing half: the target is untouched.
    wxString error;
    std::string seen;
    EXPECT_FALSE(ReplaceFileWith(
        wxString::FromUTF8(target),
        [&seen](int fd) {
            seen = OpenFileName(fd);
            WriteWholeFile(fd, "oggi, a meta");
            return false;
        },
        &error));
    EXPECT_EQ(seen.rfind(dir.Path(".lista.txt."), 0), 0u) << seen;
    EXPECT_EQ(ReadFileBytes(target), old);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"lista.txt"});

    // A write beyond the file size limit fails half way.
    bool written = true;
    ASSERT_TRUE(kobtest::WithFileSizeLimit(100, [&] {
        written = ReplaceFileWithBytes(wxString::FromUTF8(target), std::string(1000, 'x'), &error);
    }));
    EXPECT_FALSE(written);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ReadFileBytes(target), old);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"lista.txt"});

    // A folder that does not exist cannot take the temporary file.
    EXPECT_FALSE(
        ReplaceFileWithBytes(wxString::FromUTF8(dir.Path("manca/lista.txt")), "x", &error));
    EXPECT_FALSE(error.empty());
}

TEST(ReplaceFile, ACompleteFileReplacesTheOldOneWithTheUsualPermissions) {
    kobtest::TempFolder dir;
    const std::string target = dir.Write("ordine.xml", "vecchio");
    const mode_t mask = ::umask(022);
    EXPECT_TRUE(ReplaceFileWithBytes(wxString::FromUTF8(target), "nuovo"));
    ::umask(mask);
    EXPECT_EQ(ReadFileBytes(target), "nuovo");
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"ordine.xml"});
    // A new file too.
    EXPECT_TRUE(ReplaceFileWithBytes(wxString::FromUTF8(dir.Path("nuovo.xml")), ""));
    EXPECT_EQ(ReadFileBytes(dir.Path("nuovo.xml")), "");
}

// A program that reaches its file size limit: with the start-up's signal set-up the write fails
// through the writer's error path, the old file stays and no temporary file is left; without
// it the process is killed by SIGXFSZ halfway (the fault the set-up is there for).
TEST(ReplaceFile, FileSizeLimitInTheProgramIsAnErrorNotAnEnd) {
    for (bool startUp : {true, false}) {
        SCOPED_TRACE(startUp);
        kobtest::TempFolder dir;
        const std::string old = "conto vecchio";
        const std::string target = dir.Write("pagamenti.xml", old);
        const int status = kobtest::InChildWithFileSizeLimit(100, [&] {
            if (startUp) IgnoreFileSizeSignal();
            wxString error;
            const bool ok =
                ReplaceFileWithBytes(wxString::FromUTF8(target), std::string(5000, 'x'), &error);
            return ok ? 1 : error.empty() ? 2 : 0;
        });
        ASSERT_NE(status, -1);
        if (startUp) {
            ASSERT_TRUE(WIFEXITED(status)) << status;
            EXPECT_EQ(WEXITSTATUS(status), 0);  // failed, with the system's reason
            EXPECT_EQ(ReadFileBytes(target), old);
            EXPECT_EQ(dir.Names(), std::vector<std::string>{"pagamenti.xml"});
        } else {
            ASSERT_TRUE(WIFSIGNALED(status)) << status;
            EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
        }
    }
}

// The file-creation mask as the kernel reports it, read without setting it.
mode_t UmaskOfProcess() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Umask:", 0) == 0)
            return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
    return static_cast<mode_t>(-1);
}

TEST(ReplaceFile, AReplacedFileKeepsItsModeAndANewOneFollowsTheMask) {
    kobtest::TempFolder dir;
    const mode_t mask = ::umask(027);
    const std::string secret = dir.Write("privato.xml", "vecchio");
    ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
    const std::string shared = dir.Write("condiviso.xml", "vecchio");
    ASSERT_EQ(::chmod(shared.c_str(), 0664), 0);
    // The mask stays what it is while files are written; a writer sees it unchanged.
    mode_t seenByWriter = 0;
    EXPECT_TRUE(ReplaceFileWith(wxString::FromUTF8(secret), [&](int fd) {
        seenByWriter = UmaskOfProcess();
        return WriteWholeFile(fd, "nuovo");
    }));
    EXPECT_TRUE(ReplaceFileWithBytes(wxString::FromUTF8(shared), "nuovo"));
    EXPECT_TRUE(ReplaceFileWithBytes(wxString::FromUTF8(dir.Path("nuovo.xml")), "nuovo"));
    const mode_t after = UmaskOfProcess();
    ::umask(mask);
    EXPECT_EQ(seenByWriter, 027u);
    EXPECT_EQ(after, 027u);
    const auto mode = [](const std::string& p) {
        struct stat st {};
        return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 07777u;
    };
    EXPECT_EQ(mode(secret), 0600u);
    EXPECT_EQ(mode(shared), 0664u);
    EXPECT_EQ(mode(dir.Path("nuovo.xml")), 0640u);
    EXPECT_EQ(ReadFileBytes(secret), "nuovo");
}

TEST(ReplaceFile, ASymbolicLinkIsWrittenThroughAndStaysALink) {
    kobtest::TempFolder dir;
    const std::string real = dir.Write("reale.xml", "vecchio");
    ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
    // A relative link, a link to that link, and a link whose target does not exist yet.
    ASSERT_EQ(::symlink("reale.xml", dir.Path("link.xml").c_str()), 0);
    ASSERT_EQ(::symlink(dir.Path("link.xml").c_str(), dir.Path("link2.xml").c_str()), 0);
    ASSERT_EQ(::symlink("futuro.xml", dir.Path("pendente.xml").c_str()), 0);
    ASSERT_EQ(::symlink("ciclo.xml", dir.Path("ciclo.xml").c_str()), 0);

    EXPECT_TRUE(ReplaceFileWithBytes(wxString::FromUTF8(dir.Path("link2.xml")), "nuovo"));
    EXPECT_TRUE(ReplaceFileWithBytes(wxString::FromUTF8(dir.Path("pendente.xml")), "primo"));
    const auto isLink = [](const std::string& p) {
        struct stat st {};
        return ::lstat(p.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
    };
    EXPECT_TRUE(isLink(dir.Path("link.xml")));
    EXPECT_TRUE(isLink(dir.Path("link2.xml")));
    EXPECT_TRUE(isLink(dir.Path("pendente.xml")));
    EXPECT_EQ(ReadFileBytes(real), "nuovo");
    EXPECT_EQ(ReadFileBytes(dir.Path("futuro.xml")), "primo");
    struct stat st {};
    ASSERT_EQ(::lstat(real.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    // A loop of links and a link to something that is not a file are refused, nothing changes.
    wxString error;
    EXPECT_FALSE(ReplaceFileWithBytes(wxString::FromUTF8(dir.Path("ciclo.xml")), "x", &error));
    EXPECT_FALSE(error.empty());
    ASSERT_EQ(::symlink("/dev/null", dir.Path("nulla.xml").c_str()), 0);
    error.clear();
    EXPECT_FALSE(ReplaceFileWithBytes(wxString::FromUTF8(dir.Path("nulla.xml")), "x", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(isLink(dir.Path("nulla.xml")));
    std::vector<std::string> names = dir.Names();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"ciclo.xml", "futuro.xml", "link.xml", "link2.xml",
                                               "nulla.xml", "pendente.xml", "reale.xml"}));
}

// A file this process may not write is not replaced by the rename, which the folder would allow:
// refused with the system's reason, the file stays as it was and no temporary file is left,
// while a writable file beside it is replaced. Run as an ordinary user in a child process (the
// superuser may write any file), on a read-only file of its own and on another user's file.
TEST(ReplaceFile, AFileThatMayNotBeWrittenIsRefusedAndStaysAsItWas) {
    kobtest::TempFolder dir;
    const std::string readOnly = dir.Write("protetto.txt", "vecchio");
    const std::string others = dir.Write("altrui.txt", "vecchio");
    const std::string open = dir.Write("aperto.txt", "vecchio");
    ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
    const bool root = ::geteuid() == 0;
    const uid_t user = 65534;
    if (root) {
        // The folder, the read-only file and the open one are the user's; altrui.txt stays the
        // superuser's, 0644.
        for (const std::string& p : {dir.Path(), readOnly, open})
            ASSERT_EQ(::chown(p.c_str(), user, user), 0) << p;
    }
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (root && (::setgid(user) != 0 || ::setuid(user) != 0)) ::_exit(10);
        int code = 1;
        for (const std::string& p : root ? std::vector<std::string>{readOnly, others}
                                         : std::vector<std::string>{readOnly}) {
            wxString error;
            if (ReplaceFileWithBytes(wxString::FromUTF8(p), "nuovo", &error)) ::_exit(code);
            if (error != wxString::FromUTF8(std::strerror(EACCES))) ::_exit(code + 1);
            code += 2;
        }
        ::_exit(ReplaceFileWithBytes(wxString::FromUTF8(open), "nuovo") ? 0 : 9);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadFileBytes(readOnly), "vecchio");
    EXPECT_EQ(ReadFileBytes(others), "vecchio");
    EXPECT_EQ(ReadFileBytes(open), "nuovo");
    std::vector<std::string> names = dir.Names();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"altrui.txt", "aperto.txt", "protetto.txt"}));
}

}  // namespace

// Every file the writer makes has its final permissions from its creation on, never wider for a
// moment: with every change of permissions refused, under the usual mask 022, a file asked
// private, a file replacing a private one and one replacing a group-readable one are written and
// come out with those permissions, and the writer gets its file with them before any byte is in.
TEST(ReplaceFile, TheNewFileIsCreatedWithItsFinalPermissions) {
    struct Case {
        const char* name;
        int old;  // the mode of the file replaced; -1: none
        int asked;
        mode_t expected;
    };
    const Case cases[] = {
        {"copia.gz", -1, 0600, 0600},
        {"copia-vecchia.gz", 0644, 0600, 0600},
        {"privato.txt", 0600, kKeepFileMode, 0600},
        {"gruppo.txt", 0640, kKeepFileMode, 0640},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kobtest::TempFolder dir;
        const std::string target = dir.Path(c.name);
        if (c.old >= 0) {
            dir.Write(c.name, "vecchio");
            ASSERT_EQ(::chmod(target.c_str(), static_cast<mode_t>(c.old)), 0);
        }
        const int status = kobtest::InChildWithoutModeChanges([&] {
            struct stat handed {};
            const bool ok = ReplaceFileWith(
                wxString::FromUTF8(target),
                [&](int fd) { return ::fstat(fd, &handed) == 0 && WriteWholeFile(fd, "nuovo"); },
                nullptr, c.asked);
            if (!ok) return 1;
            return (handed.st_mode & 07777) == c.expected && handed.st_size == 0 ? 0 : 2;
        });
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 0);
        struct stat st {};
        ASSERT_EQ(::stat(target.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.expected);
        EXPECT_EQ(ReadFileBytes(target), "nuovo");
        EXPECT_EQ(dir.Names(), std::vector<std::string>{c.name});
    }
}

// Written by the superuser over another user's file: a file asked private belongs to the superuser,
// who wrote it, never to the user it would be private to the wrong one for; a file that keeps the
// replaced one's permissions keeps its owner and group too.
TEST(ReplaceFile, AFileAskedPrivateBelongsToWhoeverWroteIt) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs the superuser to write over another user's file";
    const uid_t user = 65534;
    struct Case {
        const char* name;
        int asked;
        uid_t owner;
        mode_t mode;
    };
    const Case cases[] = {
        {"copia.sql.gz", 0600, 0, 0600},
        {"elenco.txt", kKeepFileMode, user, 0644},
    };
    kobtest::TempFolder dir;
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0777), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string target = dir.Write(c.name, "dell'altro");
        ASSERT_EQ(::chown(target.c_str(), user, user), 0);
        ASSERT_EQ(::chmod(target.c_str(), 0644), 0);
        ASSERT_TRUE(ReplaceFileWith(
            wxString::FromUTF8(target), [](int fd) { return WriteWholeFile(fd, "nuovo"); }, nullptr,
            c.asked));
        struct stat st {};
        ASSERT_EQ(::stat(target.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, c.owner);
        EXPECT_EQ(st.st_gid, c.owner == 0 ? ::getegid() : user);
        EXPECT_EQ(st.st_mode & 07777, c.mode);
        EXPECT_EQ(ReadFileBytes(target), "nuovo");
    }
}

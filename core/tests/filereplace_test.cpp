// Files written beside their target and renamed over it only when complete: a failing writer,
// a folder that cannot take the temporary file and a write cut short by a file size limit all
// leave an older file byte for byte and no temporary file; a complete file replaces it with the
// usual permissions.
#include "filereplace.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "tempfolder.h"

namespace {

using kobtest::ReadFileBytes;

TEST(ReplaceFile, FailuresLeaveTheOldFileAndNoTemporaryFile) {
    kobtest::TempFolder dir;
    const std::string old = "ieri\r\n";
    const std::string target = dir.Write("lista.txt", old);

    // The writer fails after writing half: the target is untouched.
    wxString error;
    wxString seen;
    EXPECT_FALSE(ReplaceFileWith(
        wxString::FromUTF8(target),
        [&seen](const wxString& temp) {
            seen = temp;
            std::ofstream(std::string(temp.utf8_str()), std::ios::binary) << "oggi, a meta";
            return false;
        },
        &error));
    EXPECT_TRUE(seen.StartsWith(wxString::FromUTF8(dir.Path(".lista.txt.")))) << seen;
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

}  // namespace

// Files read from outside: a regular file (also through a link) is read whole; a pipe nobody
// writes into, a folder and a device are refused at once without waiting; an empty file and one
// over the limit are told apart, the large one before anything is read.
#include "fileread.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "tempfolder.h"

namespace {

TEST(ReadOutsideFile, OnlyARegularFileWithinTheLimitIsRead) {
    kobtest::TempFolder dir;
    dir.Write("dati.bin", std::string("ab\0cd", 5));
    dir.Write("limite.bin", std::string(10, 'x'));
    dir.Write("oltre.bin", std::string(11, 'x'));
    dir.Write("vuoto.bin", "");
    ASSERT_EQ(::symlink("dati.bin", dir.Path("link.bin").c_str()), 0);
    ASSERT_EQ(::mkfifo(dir.Path("tubo.bin").c_str(), 0600), 0);
    ASSERT_EQ(::mkdir(dir.Path("cartella").c_str(), 0700), 0);
    // Over the limit of the programs, without taking room on the disk.
    const std::string sparse = dir.Write("grande.pdf", "x");
    ASSERT_EQ(::truncate(sparse.c_str(), kMaxReadFileBytes + 1), 0);

    struct Case {
        std::string path;
        unsigned long long limit;
        FileRead::Status status;
        std::string bytes;
        const wchar_t* reason;  // FileReadReason
    };
    const Case cases[] = {
        {dir.Path("dati.bin"), 10, FileRead::Read, std::string("ab\0cd", 5), L""},
        {dir.Path("link.bin"), 10, FileRead::Read, std::string("ab\0cd", 5), L""},
        {dir.Path("limite.bin"), 10, FileRead::Read, std::string(10, 'x'), L""},
        {dir.Path("oltre.bin"), 10, FileRead::TooLarge, "",
         L"il file \u00e8 troppo grande (al massimo 10 byte)"},
        {sparse, kMaxReadFileBytes, FileRead::TooLarge, "",
         L"il file \u00e8 troppo grande (al massimo 64 MB)"},
        {dir.Path("vuoto.bin"), 10, FileRead::Empty, "", L"il file \u00e8 vuoto"},
        {dir.Path("tubo.bin"), 10, FileRead::NotRegular, "",
         L"il file non \u00e8 un file regolare"},
        {dir.Path("cartella"), 10, FileRead::NotRegular, "",
         L"il file non \u00e8 un file regolare"},
        {"/dev/zero", 10, FileRead::NotRegular, "", L"il file non \u00e8 un file regolare"},
        {dir.Path("manca.bin"), 10, FileRead::Unreadable, "", nullptr},
    };
    const kobtest::EndIfStuck guard(30, "reading a pipe");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string bytes = "left from before";
        const FileRead read = ReadOutsideFile(wxString::FromUTF8(c.path), bytes, c.limit);
        EXPECT_EQ(read.status, c.status);
        EXPECT_EQ(bytes, c.bytes);
        EXPECT_EQ(FileReadReason(read),
                  c.reason ? wxString(c.reason) : wxString::FromUTF8(std::strerror(ENOENT)));
    }

    // The sentence KobImg shows names the file.
    std::string bytes;
    const wxString tubo = wxString::FromUTF8(dir.Path("tubo.bin"));
    EXPECT_EQ(FileReadRefusalText(ReadOutsideFile(tubo, bytes), tubo),
              L"Il file \"" + tubo + L"\" non \u00e8 un file regolare.");
    ::rmdir(dir.Path("cartella").c_str());
}

// The opened file serves readers that take it piece by piece (the bank files): its descriptor
// reads the file, and nothing is left open once it goes.
TEST(ReadOutsideFile, AnOpenedFileGivesItsSizeAndDescriptor) {
    kobtest::TempFolder dir;
    const std::string path = dir.Write("conto.xml", "<Document/>");
    int fd = -1;
    {
        const OpenedFile file(wxString::FromUTF8(path), 100);
        ASSERT_TRUE(file.Result().ok());
        EXPECT_EQ(file.Size(), 11u);
        fd = file.Fd();
        char buffer[16] = {};
        EXPECT_EQ(::read(fd, buffer, sizeof buffer), 11);
        EXPECT_STREQ(buffer, "<Document/>");
    }
    EXPECT_EQ(::fcntl(fd, F_GETFD), -1) << "the descriptor stayed open";
    const OpenedFile small(wxString::FromUTF8(path), 10);
    EXPECT_EQ(small.Result().status, FileRead::TooLarge);
    EXPECT_EQ(small.Fd(), -1);
}

}  // namespace

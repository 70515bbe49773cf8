// The text export shared by every list: a writer that fails (the file or the database) leaves no
// partial file and an older file of the same name byte for byte, and says so in a box; a writer
// that succeeds replaces the old file.
#include "txtexport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "filereplace.h"
#include "listtext.h"
#include "tempfolder.h"
#include "testwx.h"

namespace {

using kobtest::ReadFileBytes;

// Writes the first line of a list, then ends as told.
TxtWriter HalfWriter(TxtWrite outcome) {
    return [outcome](int fd) {
        WriteWholeFile(fd, "Documento\tImporto\r\n");
        return outcome;
    };
}

TEST(TxtExport, AFailedExportLeavesNoPartialFileAndTheOldOneAsItWas) {
    kobtest::TempFolder dir;
    const std::string old = "Cliente\r\nRossi\r\n";
    const std::string target = dir.Write("lista.txt", old);
    const std::vector<std::string> onlyOld{"lista.txt"};

    struct Case {
        TxtWrite outcome;
        const wchar_t* message;
    };
    const Case cases[] = {
        {TxtWrite::FileFailed, L"Impossibile scrivere il file "},
        {TxtWrite::DbFailed, L"Impossibile eseguire l'operazione sul database!"},
    };
    for (const Case& c : cases) {
        kobtest::ModalAnswers answers;
        EXPECT_FALSE(ExportTxtTo(nullptr, wxString::FromUTF8(target), HalfWriter(c.outcome)));
        ASSERT_EQ(answers.Seen().size(), 1u);
        EXPECT_TRUE(answers.Seen()[0].message.StartsWith(c.message)) << answers.Seen()[0].message;
        EXPECT_EQ(ReadFileBytes(target), old);
        EXPECT_EQ(dir.Names(), onlyOld);
    }

    // Without an old file, a failed export leaves nothing at all.
    {
        kobtest::ModalAnswers answers;
        EXPECT_FALSE(ExportTxtTo(nullptr, wxString::FromUTF8(dir.Path("nuova.txt")),
                                 HalfWriter(TxtWrite::FileFailed)));
        EXPECT_EQ(dir.Names(), onlyOld);
    }

    // A complete export replaces the old file, without a box.
    kobtest::ModalAnswers answers;
    EXPECT_TRUE(ExportTxtTo(nullptr, wxString::FromUTF8(target), HalfWriter(TxtWrite::Ok)));
    EXPECT_TRUE(answers.Seen().empty());
    EXPECT_EQ(ReadFileBytes(target), "Documento\tImporto\r\n");
    EXPECT_EQ(dir.Names(), onlyOld);
}

// A list that cannot be written, with the writer every list uses: cut short by the file size
// limit (as by a full disk), met as the programs meet it after their start-up's signal set-up,
// or in a folder that is not there. The old file stays, and one box names the file and the
// system's reason.
TEST(TxtExport, AListThatCannotBeWrittenKeepsTheOldFileAndSaysWhy) {
    IgnoreFileSizeSignal();  // as both programs do at start-up
    kobtest::TempFolder dir;
    const std::string old = "Cliente\r\nRossi\r\n";
    dir.Write("lista.txt", old);
    struct Case {
        const char* name;
        rlim_t limit;
        int error;
    };
    const Case cases[] = {
        {"lista.txt", 64, EFBIG},
        {"manca/lista.txt", RLIM_INFINITY, ENOENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const wxString path = wxString::FromUTF8(dir.Path(c.name));
        kobtest::ModalAnswers answers;
        bool exported = true;
        const auto run = [&] {
            exported = ExportTxtTo(nullptr, path, [](int fd) {
                return TxtWriteResult(WriteListTxt(fd, wxString(L'x', 5000)));
            });
        };
        if (c.limit == RLIM_INFINITY)
            run();
        else
            ASSERT_TRUE(kobtest::UnderFileSizeLimit(c.limit, run));
        kobtest::Yield();
        EXPECT_FALSE(exported);
        ASSERT_EQ(answers.Seen().size(), 1u);
        const wxString expected = L"Impossibile scrivere il file " + path + L"!\n" + path + L": " +
                                  wxString::FromUTF8(std::strerror(c.error));
        EXPECT_EQ(answers.Seen()[0].message.utf8_string(), expected.utf8_string());
        EXPECT_EQ(ReadFileBytes(dir.Path("lista.txt")), old);
        EXPECT_EQ(dir.Names(), std::vector<std::string>{"lista.txt"});
    }
}

// An export over a private file is private from its creation: with every change of permissions
// refused and the usual mask 022, the list replaces the file and is still readable by its owner
// alone, so it was never readable by others while it was written.
TEST(TxtExport, AnExportOverAPrivateFileIsPrivateFromItsCreation) {
    kobtest::TempFolder dir;
    const std::string target = dir.Write("conti.txt", "Conto\r\nprivato\r\n");
    ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
    const int status = kobtest::InChildWithoutModeChanges([&] {
        kobtest::ModalAnswers answers;
        const bool exported =
            ExportTxtTo(nullptr, wxString::FromUTF8(target), HalfWriter(TxtWrite::Ok));
        return exported && answers.Seen().empty() ? 0 : 1;
    });
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(ReadFileBytes(target), "Documento\tImporto\r\n");
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"conti.txt"});
}

}  // namespace

// The text export shared by every list: a writer that fails (the file or the database) leaves no
// partial file and an older file of the same name byte for byte, and says so in a box; a writer
// that succeeds replaces the old file.
#include "txtexport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tempfolder.h"
#include "testwx.h"

namespace {

using kobtest::ReadFileBytes;

// Writes the first line of a list, then ends as told.
TxtWriter HalfWriter(TxtWrite outcome) {
    return [outcome](const wxString& path) {
        std::ofstream(std::string(path.utf8_str()), std::ios::binary) << "Documento\tImporto\r\n";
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

}  // namespace

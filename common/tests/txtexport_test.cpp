// The text export shared by every list: a writer that fails (the file or the database) leaves no
// partial file and an older file of the same name byte for byte, and says so in a box; a writer
// that succeeds replaces the old file.
#include "txtexport.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "testwx.h"

namespace {

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(d)) {
            const std::string n = e->d_name;
            if (n != "." && n != "..") names.push_back(n);
        }
        ::closedir(d);
    }
    return names;
}

// Writes the first line of a list, then fails as told.
TxtWriter HalfWriter(TxtWrite outcome) {
    return [outcome](const wxString& path) {
        std::ofstream(std::string(path.utf8_str()), std::ios::binary) << "Documento\tImporto\r\n";
        return outcome;
    };
}

TEST(TxtExport, AFailedExportLeavesNoPartialFileAndTheOldOneAsItWas) {
    char name[] = "/tmp/txtexportXXXXXX";
    const std::string folder = ::mkdtemp(name);
    const std::string target = folder + "/lista.txt";
    const std::string old = "Cliente\r\nRossi\r\n";
    std::ofstream(target, std::ios::binary) << old;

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
        EXPECT_EQ(Read(target), old);
        EXPECT_EQ(Names(folder), std::vector<std::string>{"lista.txt"});
    }

    // Without an old file, a failed export leaves nothing at all.
    const std::string fresh = folder + "/nuova.txt";
    {
        kobtest::ModalAnswers answers;
        EXPECT_FALSE(
            ExportTxtTo(nullptr, wxString::FromUTF8(fresh), HalfWriter(TxtWrite::FileFailed)));
        EXPECT_EQ(Names(folder), std::vector<std::string>{"lista.txt"});
    }

    // A complete export replaces the old file, without a box.
    {
        kobtest::ModalAnswers answers;
        EXPECT_TRUE(ExportTxtTo(nullptr, wxString::FromUTF8(target), HalfWriter(TxtWrite::Ok)));
        EXPECT_TRUE(answers.Seen().empty());
        EXPECT_EQ(Read(target), "Documento\tImporto\r\n");
        EXPECT_EQ(Names(folder), std::vector<std::string>{"lista.txt"});
    }
    ::unlink(target.c_str());
    ::rmdir(folder.c_str());
}

}  // namespace

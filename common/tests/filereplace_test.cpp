// Files written beside their target and renamed over it only when complete: a failing writer,
// a folder that cannot take the temporary file and a write cut short by a file size limit all
// leave an older file byte for byte and no temporary file; a complete file replaces it with the
// usual permissions.
#include "filereplace.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

class Folder {
public:
    Folder() {
        char name[] = "/tmp/replaceXXXXXX";
        m_path = ::mkdtemp(name);
    }
    ~Folder() {
        for (const std::string& n : Names()) ::unlink((m_path + "/" + n).c_str());
        ::rmdir(m_path.c_str());
    }
    std::string Path(const std::string& name) const { return m_path + "/" + name; }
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

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

TEST(ReplaceFile, FailuresLeaveTheOldFileAndNoTemporaryFile) {
    Folder dir;
    const std::string target = dir.Path("lista.txt");
    const std::string old = "ieri\r\n";
    std::ofstream(target, std::ios::binary) << old;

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
    EXPECT_EQ(Read(target), old);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"lista.txt"});

    // A write beyond the file size limit fails half way.
    struct rlimit before {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    void (*handler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = before;
    small.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written =
        ReplaceFileWithBytes(wxString::FromUTF8(target), std::string(1000, 'x'), &error);
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, handler);
    EXPECT_FALSE(written);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(Read(target), old);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"lista.txt"});

    // A folder that does not exist cannot take the temporary file.
    EXPECT_FALSE(
        ReplaceFileWithBytes(wxString::FromUTF8(dir.Path("manca/lista.txt")), "x", &error));
    EXPECT_FALSE(error.empty());
}

TEST(ReplaceFile, ACompleteFileReplacesTheOldOneWithTheUsualPermissions) {
    Folder dir;
    const std::string target = dir.Path("ordine.xml");
    std::ofstream(target, std::ios::binary) << "vecchio";
    const mode_t mask = ::umask(022);
    EXPECT_TRUE(ReplaceFileWithBytes(wxString::FromUTF8(target), "nuovo"));
    ::umask(mask);
    EXPECT_EQ(Read(target), "nuovo");
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"ordine.xml"});
    // A new file too.
    EXPECT_TRUE(ReplaceFileWithBytes(wxString::FromUTF8(dir.Path("nuovo.xml")), ""));
    EXPECT_EQ(Read(dir.Path("nuovo.xml")), "");
}

}  // namespace

#include "dlgbackup.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <wx/checkbox.h>
#include <wx/config.h>
#include <wx/dir.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/textctrl.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "backup.h"
#include "dblogin.h"
#include "dumptool.h"
#include "secretstore.h"
#include "testdb.h"
#include "testwx.h"
#include "textlabel.h"

using kobtest::Db;
using kobtest::Exec;

namespace {

std::string PgBinDir() {
    const char* d = std::getenv("KOB_PG_BINDIR");
    return d ? d : "";
}

std::string Gunzip(const std::string& path) {
    std::string out;
    gzFile gz = gzopen(path.c_str(), "rb");
    if (!gz) return out;
    char buf[8192];
    int n;
    while ((n = gzread(gz, buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
    gzclose(gz);
    return out;
}

std::string ConfigText() {
    kobtest::Config()->Flush();
    std::ifstream in(kobtest::ConfigFilePath());
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Answers a connection dialog: types the login and presses "Conferma", or "Annulla".
kobtest::ModalAnswers::Answer TypeLogin(const CDBLogin& login, bool save, bool cancel = false) {
    return [login, save, cancel](wxDialog* d) {
        auto text = [d](int id) { return static_cast<wxTextCtrl*>(d->FindWindow(id)); };
        text(5999)->ChangeValue(login.host);
        text(6001)->ChangeValue(wxString::Format("%ld", login.port));
        text(6000)->ChangeValue(login.database);
        text(6002)->ChangeValue(login.user);
        text(6003)->ChangeValue(login.password);
        static_cast<wxCheckBox*>(d->FindWindow(6004))->SetValue(save);
        kobtest::PressLater(d, cancel ? wxID_CANCEL : wxID_OK);
        return wxID_NONE;
    };
}

// The store points at this program's scratch database, the dump tool's folder is set and the
// password is remembered in the secret service, as after a start with "Memorizza password".
class BackupDialog : public testing::Test {
protected:
    void SetUp() override {
        kobtest::ResetConfig();
        const auto& s = kobtest::Server();
        m_login.host = wxString::FromUTF8(s.host);
        m_login.port = s.port;
        m_login.user = wxString::FromUTF8(s.user);
        m_login.database = wxString::FromUTF8(Db().Name());
        m_password = wxString::FromUTF8(s.password);
        WriteDBLogin(kobtest::Config(), m_login);
        kobtest::Config()->Write("/SQL/Postgresql", wxString::FromUTF8(PgBinDir()));
        ASSERT_TRUE(KobSecrets().Store(m_login, m_password)) << KobSecrets().LastError();
        char pattern[] = "/tmp/kobbackup-dlg-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        static bool filled = false;
        if (!filled) {
            Exec(Db().Handle(), "CREATE TABLE copia_prova (t text)");
            Exec(Db().Handle(), "INSERT INTO copia_prova VALUES ('riga salvata')");
            filled = true;
        }
    }
    void TearDown() override {
        KobSecrets().Remove(m_login);
        std::system(("rm -rf '" + m_dir + "'").c_str());
        kobtest::ResetConfig();
    }

    // Runs the backup dialog with destination in its label and presses "Salva"; the further
    // answers handle the windows this brings up.
    int Save(const wxString& destination, kobtest::ModalAnswers& answers,
             std::vector<kobtest::ModalAnswers::Answer> then = {}) {
        CDlgBackup dlg(nullptr);
        answers.Push([destination](wxDialog* d) {
            static_cast<CTextLabel*>(d->FindWindow(5999))->SetLabel(destination);
            kobtest::PressLater(d, wxID_OK);
            return wxID_NONE;
        });
        for (auto& a : then) answers.Push(a);
        return dlg.ShowModal();
    }

    std::vector<std::string> Files() const {
        std::vector<std::string> out;
        wxString name;
        wxDir dir(m_dir);
        for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN); more;
             more = dir.GetNext(&name))
            out.push_back(std::string(name.utf8_str()));
        return out;
    }
    wxString Path(const char* name) const { return wxString::FromUTF8(m_dir + "/" + name); }
    wxString LastBackup() const { return kobtest::Config()->Read("/Settings/DT_BAK", "none"); }

    CDBLogin m_login;
    wxString m_password;
    std::string m_dir;
};

TEST_F(BackupDialog, SaveWithoutDestinationAsksForOne) {
    CDlgBackup dlg(nullptr);
    EXPECT_EQ(dlg.GetTitle(), "Copia di sicurezza");
    kobtest::ModalAnswers answers;
    wxDialog* running = nullptr;
    answers.Push([&](wxDialog* d) {
        running = d;
        kobtest::PressLater(d, wxID_OK);
        return wxID_NONE;
    });
    answers.Push([&](wxDialog*) {
        kobtest::PressLater(running, wxID_CANCEL);
        return wxID_OK;
    });
    EXPECT_EQ(dlg.ShowModal(), wxID_CANCEL);
    ASSERT_EQ(answers.Seen().size(), 2u);
    EXPECT_EQ(answers.Seen()[1].message, "Seleziona un file di destinazione!");
    EXPECT_EQ(answers.Seen()[1].caption, "Brenvik");
    EXPECT_TRUE(answers.Seen()[1].style & wxICON_ERROR);
    EXPECT_EQ(LastBackup(), "none");
}

TEST_F(BackupDialog, DumpWithRememberedPasswordRecordsTheDay) {
    kobtest::ModalAnswers answers;
    wxString dest = Path("copia di sicurezza è.gz");
    EXPECT_EQ(Save(dest, answers), 5100);
    EXPECT_EQ(answers.Seen().size(), 1u) << "neither a connection dialog nor a message";
    EXPECT_EQ(LastBackup(), BackupDateText(wxDateTime::Today()));
    std::string path(dest.utf8_str());
    EXPECT_NE(Gunzip(path).find("riga salvata"), std::string::npos);
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// A dump that cannot be made is reported; no file is left and the day of the last good copy
// stays as it was. (A destination that cannot be written is refused before the dump: below.)
TEST_F(BackupDialog, FailedDumpIsReportedAndKeepsTheLastDay) {
    kobtest::Config()->Write("/Settings/DT_BAK", "2020-01-01");
    kobtest::Config()->Write("/SQL/Postgresql", Path("senza-programmi"));
    kobtest::ModalAnswers answers;
    EXPECT_EQ(Save(Path("copia.gz"), answers, {[](wxDialog*) { return wxID_OK; }}), 5100);
    ASSERT_EQ(answers.Seen().size(), 2u);
    EXPECT_TRUE(answers.Seen()[1].message.StartsWith("Impossibile avviare pg_dump!"))
        << answers.Seen()[1].message;
    EXPECT_TRUE(answers.Seen()[1].style & wxICON_ERROR);
    EXPECT_EQ(LastBackup(), "2020-01-01");
    EXPECT_TRUE(Files().empty());
}

// "Salva" onto a symbolic link writes the copy into the file the link names (an office's copy on
// a shared disk) and keeps the link. Onto a pipe or a folder, or into a folder that is not there
// (named as such, or at the end of a link), it says why before it connects and dumps; the dialog
// stays open for another choice, nothing is replaced and the day of the last copy stays. (A
// read-only file or folder and another user's file are refused the same way, as the ordinary
// user the superuser cannot stand for here: see the backup's own tests.)
TEST_F(BackupDialog, ALinkIsWrittenThroughAndAPipeOrAFolderIsRefusedBeforeTheDump) {
    const std::string bin = m_dir + "/bin";
    ASSERT_EQ(::mkdir(bin.c_str(), 0755), 0);
    const kobtest::RecordingDumpTool tool(bin);
    kobtest::Config()->Write("/SQL/Postgresql", wxString::FromUTF8(bin));
    kobtest::Config()->Write("/Settings/DT_BAK", "2020-01-01");
    ASSERT_EQ(::mkfifo((m_dir + "/tubo.gz").c_str(), 0644), 0);
    ASSERT_EQ(::mkdir((m_dir + "/cartella.gz").c_str(), 0755), 0);
    ASSERT_EQ(::symlink((m_dir + "/disco tolto/copia.gz").c_str(),
                        (m_dir + "/copia già sul disco.gz").c_str()),
              0);

    const std::pair<const char*, std::string> refused[] = {
        {"tubo.gz", "non è un file regolare"},
        {"cartella.gz", std::strerror(EISDIR)},
        {"manca/copia.gz", std::strerror(ENOENT)},
        {"copia già sul disco.gz", std::strerror(ENOENT)},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.first);
        const wxString dest = Path(c.first);
        CDlgBackup dlg(nullptr);
        kobtest::ModalAnswers answers;
        wxDialog* running = nullptr;
        answers.Push([&](wxDialog* d) {
            running = d;
            static_cast<CTextLabel*>(d->FindWindow(5999))->SetLabel(dest);
            kobtest::PressLater(d, wxID_OK);
            return wxID_NONE;
        });
        answers.Push([&](wxDialog*) {
            kobtest::PressLater(running, wxID_CANCEL);
            return wxID_OK;
        });
        EXPECT_EQ(dlg.ShowModal(), wxID_CANCEL);
        ASSERT_EQ(answers.Seen().size(), 2u) << "no connection dialog, one message";
        EXPECT_EQ(answers.Seen()[1].message, L"Impossibile scrivere il file di sicurezza!\n" +
                                                 dest + L": " + wxString::FromUTF8(c.second));
        EXPECT_TRUE(answers.Seen()[1].style & wxICON_ERROR);
        EXPECT_FALSE(tool.Ran()) << "the dump ran";
        EXPECT_EQ(LastBackup(), "2020-01-01");
    }
    struct stat st {};
    ASSERT_EQ(::lstat((m_dir + "/tubo.gz").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the pipe was replaced";
    ASSERT_EQ(::lstat((m_dir + "/cartella.gz").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));

    const std::string office = m_dir + "/ufficio.gz";
    std::ofstream(office) << "older copy";
    ASSERT_EQ(::symlink(office.c_str(), (m_dir + "/link.gz").c_str()), 0);
    kobtest::ModalAnswers answers;
    EXPECT_EQ(Save(Path("link.gz"), answers), 5100);
    EXPECT_EQ(answers.Seen().size(), 1u) << "neither a connection dialog nor a message";
    EXPECT_TRUE(tool.Ran());
    EXPECT_EQ(LastBackup(), BackupDateText(wxDateTime::Today()));
    ASSERT_EQ(::lstat((m_dir + "/link.gz").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link was replaced by a file";
    EXPECT_NE(Gunzip(office).find("riga salvata"), std::string::npos);
    ASSERT_EQ(::stat(office.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// The stored settings do not connect; the user tries other values and gives up.
TEST_F(BackupDialog, CancelledConnectionMakesNoCopy) {
    CDBLogin stored = m_login;
    stored.port = 1;  // nothing listens there
    WriteDBLogin(kobtest::Config(), stored);
    CDBLogin tried = m_login;
    tried.host = "nessun-host.invalid";
    tried.password = "x";
    kobtest::ModalAnswers answers;
    EXPECT_EQ(Save(Path("copia.gz"), answers,
                   {TypeLogin(tried, false), TypeLogin(tried, false, true),
                    [](wxDialog*) { return wxID_OK; }}),
              5100);
    ASSERT_EQ(answers.Seen().size(), 4u);
    EXPECT_EQ(answers.Seen()[1].caption, "Connessione al Database PostgreSQL");
    EXPECT_EQ(answers.Seen()[3].message, "Operazione annullata!");
    EXPECT_TRUE(answers.Seen()[3].style & wxICON_ERROR);
    EXPECT_EQ(LastBackup(), "none");
    EXPECT_TRUE(Files().empty());
    // The values tried before the cancel stay in the store.
    EXPECT_EQ(ReadDBLogin(kobtest::Config()).host, "nessun-host.invalid");
}

// Without a remembered password the user types it; ticked "Memorizza password" keeps it in the
// secret service, never in the configuration file, and the dump uses it.
TEST_F(BackupDialog, TypedPasswordIsUsedAndRememberedOutsideTheFile) {
    ASSERT_TRUE(KobSecrets().Remove(m_login));
    CDBLogin typed = m_login;
    typed.password = m_password;
    kobtest::ModalAnswers answers;
    wxString dest = Path("copia.gz");
    EXPECT_EQ(Save(dest, answers, {TypeLogin(typed, true)}), 5100);
    ASSERT_EQ(answers.Seen().size(), 2u) << "the connection dialog and no message";
    EXPECT_EQ(LastBackup(), BackupDateText(wxDateTime::Today()));
    EXPECT_NE(Gunzip(std::string(dest.utf8_str())).find("riga salvata"), std::string::npos);
    wxString found;
    EXPECT_TRUE(KobSecrets().Lookup(m_login, found));
    EXPECT_EQ(found, m_password);
    EXPECT_FALSE(kobtest::Config()->Exists("/SQL/Password"));
    EXPECT_EQ(ConfigText().find(std::string(m_password.utf8_str())), std::string::npos);
}

// "Seleziona...": the chosen name gets ".gz" unless it has it; a name that gets ".gz" and then
// names an existing file is confirmed first.
TEST_F(BackupDialog, ChosenFileGetsGzAndAnExistingOneIsConfirmed) {
    const wxString oldCwd = wxGetCwd();
    ASSERT_TRUE(wxSetWorkingDirectory(wxString::FromUTF8(m_dir)));
    std::ofstream(m_dir + "/esiste.gz") << "vecchia copia";

    struct Step {
        const char* typed;
        int answer;  // answer to the overwrite question, 0 when none is expected
        const char* label;
    };
    const Step steps[] = {
        {"copia", 0, "copia.gz"},
        {"COPIA.GZ", 0, "COPIA.GZ"},
        {"esiste", wxID_NO, "COPIA.GZ"},
        {"esiste", wxID_YES, "esiste.gz"},
    };
    CDlgBackup dlg(nullptr);
    auto* label = static_cast<CTextLabel*>(dlg.FindWindow(5999));
    for (const Step& s : steps) {
        SCOPED_TRACE(s.typed);
        kobtest::ModalAnswers answers;
        // "Seleziona..." is pressed, and when its handler is done the dialog is closed.
        answers.Push([](wxDialog* d) {
            d->CallAfter([d] {
                wxWindow* button = d->FindWindow(6000);
                wxCommandEvent press(wxEVT_BUTTON, 6000);
                press.SetEventObject(button);
                button->GetEventHandler()->ProcessEvent(press);
                d->EndModal(wxID_CANCEL);
            });
            return wxID_NONE;
        });
        // The file chooser passes the modal hook twice; it runs for real and gets a name.
        answers.Push([](wxDialog*) { return wxID_NONE; });
        answers.Push([&](wxDialog* d) {
            auto* chooser = static_cast<wxFileDialog*>(d);
            EXPECT_EQ(chooser->GetMessage(), "File di sicurezza");
            EXPECT_EQ(chooser->GetWildcard(), "File Archivio (*.gz)|*.gz");
            EXPECT_TRUE(chooser->GetWindowStyleFlag() & wxFD_OVERWRITE_PROMPT);
            wxString typed = wxString::FromUTF8(s.typed);
            d->CallAfter([d, chooser, typed] {
                chooser->SetPath(typed);
                d->EndModal(wxID_OK);
            });
            return wxID_NONE;
        });
        if (s.answer) answers.PushResult(s.answer);
        EXPECT_EQ(dlg.ShowModal(), wxID_CANCEL);
        EXPECT_EQ(answers.Pending(), 0u);
        EXPECT_EQ(label->GetLabel(), Path(s.label));
        if (s.answer) {
            EXPECT_EQ(answers.Seen().back().message, L"Attenzione il file " + Path("esiste.gz") +
                                                         L" esiste giá!\nVolete sovrascriverlo?");
        }
    }
    wxSetWorkingDirectory(oldCwd);
}

}  // namespace

// Keys pasted with the real keyboard and mouse into the fields of the password and connection
// dialogs, as copied from a password manager, an e-mail or a terminal: the line end copied with
// them is no part of them, and one inside them is refused naming the field. Moves the display's
// one pointer (resource lock "pointer").
#include <gtest/gtest.h>
#include <unistd.h>
#include <wx/config.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <string>

#include "dbconnect.h"
#include "dblogin.h"
#include "dbtext.h"
#include "dlgdbsql.h"
#include "dlggeneralita.h"
#include "dlgpwdsql.h"
#include "keyinput.h"
#include "pastedtext.h"
#include "secretstore.h"
#include "sqlvox.h"
#include "testdb.h"
#include "testwx.h"

namespace {

using kobtest::PasteWith;
using kobtest::Wait;

class KeyFieldsInput : public testing::Test {
protected:
    void SetUp() override { kobtest::ResetConfig(); }
    void TearDown() override { kobtest::ResetConfig(); }

    // Ends the dialog with "Annulla" when a step left it open, failing the test.
    static void EndIfOpen(wxDialog* d, const char* why) {
        for (int waited = 0; d->IsModal() && waited < 5000; waited += 50) Wait(50);
        if (!d->IsModal()) return;
        ADD_FAILURE() << why;
        d->EndModal(wxID_CANCEL);
    }
    // The refusal of a paste with a line end inside, seen as the last message box.
    void ExpectRefused(const wxString& label) {
        ASSERT_FALSE(answers.Seen().empty());
        EXPECT_EQ(answers.Seen().back().message, PastedKeyRefusedText(label));
        EXPECT_EQ(answers.Seen().back().caption, "Brenvik");
        EXPECT_TRUE(answers.Seen().back().style & wxICON_ERROR);
    }

    wxUIActionSimulator sim;
    kobtest::ModalAnswers answers;
};

// A login role of its own with a current password, the store pointing at it, and the process
// connection m_pSQL opened as that role, as after start-up.
class PastedPassword : public KeyFieldsInput {
protected:
    void SetUp() override {
        KeyFieldsInput::SetUp();
        m_role = wxString::Format("kob_incollata_%d", getpid());
        ASSERT_TRUE(
            kobtest::Exec(kobtest::Db().Handle(), "CREATE ROLE " + std::string(m_role.utf8_str()) +
                                                      " LOGIN PASSWORD " + Utf8Literal(m_old)));
        const auto& s = kobtest::Server();
        m_login.host = wxString::FromUTF8(s.host);
        m_login.port = s.port;
        m_login.user = m_role;
        m_login.database = wxString::FromUTF8(kobtest::Db().Name());
        WriteDBLogin(kobtest::Config(), m_login);
        m_pSQL = Connect(m_old);
        ASSERT_NE(m_pSQL, nullptr) << CSqlVox::LastConnectError();
    }
    void TearDown() override {
        CSqlVox::Close(m_pSQL);
        m_pSQL = nullptr;
        CSqlVox q(kobtest::Db().Handle());
        q.Query("DROP ROLE IF EXISTS " + std::string(m_role.utf8_str()));
        KeyFieldsInput::TearDown();
    }
    void* Connect(const wxString& password) {
        CDBLogin login = m_login;
        login.password = password;
        return ConnectDBLogin(login);
    }
    bool Connects(const wxString& password) {
        void* h = Connect(password);
        CSqlVox::Close(h);
        return h != nullptr;
    }

    wxString m_role;
    const wxString m_old = "Vecchia-Pw1";
    CDBLogin m_login;
};

// The new password copied with its line end and pasted into both of its fields (Ctrl+V and the
// middle button): the role's password becomes the one copied, and a new connection logs in with
// it, not with a blank after it. Pasted with a line end inside, it is refused naming the field,
// which keeps what it held.
TEST_F(PastedPassword, ALineEndPastedWithTheNewPasswordIsNoPartOfIt) {
    answers.Push([this](wxDialog* d) {
        d->Move(560, 420);
        d->CallAfter([this, d] {
            static_cast<wxTextCtrl*>(d->FindWindow(5999))->ChangeValue(m_old);
            wxWindow* repeated = d->FindWindow(6001);
            EXPECT_EQ(kobtest::PasteOverAndTab(sim, repeated, "Nuova\nPw2", PasteWith::CtrlV), "");
            ExpectRefused(L"Ripeti Password");
            EXPECT_EQ(
                kobtest::PasteOverAndTab(sim, d->FindWindow(6000), "Nuova-Pw2\n", PasteWith::CtrlV),
                "Nuova-Pw2");
            EXPECT_EQ(
                kobtest::PasteOverAndTab(sim, repeated, "Nuova-Pw2\r\n", PasteWith::MiddleButton),
                "Nuova-Pw2");
            kobtest::ClickOn(sim, d->FindWindow(wxID_OK));
            EndIfOpen(d, "\"Conferma\" left the dialog open");
        });
        return static_cast<int>(wxID_NONE);
    });
    answers.PushResult(wxID_OK);  // the refusal
    answers.PushResult(wxID_OK);  // the change made
    CDlgPwdSQL dlg(nullptr);
    EXPECT_EQ(dlg.ShowModal(), wxID_OK);
    ASSERT_EQ(answers.Seen().size(), 3u);
    EXPECT_EQ(answers.Seen()[2].message,
              wxString::FromUTF8("La password é stata cambiata con successo!"));
    EXPECT_TRUE(Connects("Nuova-Pw2"));
    EXPECT_FALSE(Connects("Nuova-Pw2 "));
    EXPECT_FALSE(Connects(m_old));
}

// Start-up with a stored database that does not exist: the dialog gets the server's host, port,
// database and user pasted with their line ends (Ctrl+V, Shift+Insert, the middle button), which
// connects, and the configuration holds them as they were copied. A database name with a line end
// inside is refused naming "Database", the field kept.
TEST_F(KeyFieldsInput, NamesPastedIntoTheConnectionDialogConnectAndAreStoredWithoutTheLineEnd) {
    const auto& server = kobtest::Server();
    const std::string database = kobtest::Db().Name();
    CDBLogin login;
    login.host = wxString::FromUTF8(server.host);
    login.port = server.port;
    login.user = wxString::FromUTF8(server.user);
    login.database = "kob_nessuna_banca_dati";
    WriteDBLogin(kobtest::Config(), login);

    answers.Push([&](wxDialog* d) {
        d->Move(560, 420);
        d->CallAfter([&, d] {
            const std::string host = server.host + "\n";
            const std::string port = std::to_string(server.port) + "\n";
            const std::string user = server.user + "\r\n";
            EXPECT_EQ(kobtest::PasteOverAndTab(sim, d->FindWindow(5999), host.c_str(),
                                               PasteWith::ShiftInsert),
                      wxString::FromUTF8(server.host));
            EXPECT_EQ(
                kobtest::PasteOverAndTab(sim, d->FindWindow(6001), port.c_str(), PasteWith::CtrlV),
                std::to_string(server.port));
            EXPECT_EQ(kobtest::PasteOverAndTab(sim, d->FindWindow(6000),
                                               (database + "\ncopia").c_str(), PasteWith::CtrlV),
                      "kob_nessuna_banca_dati");
            ExpectRefused(L"Database");
            EXPECT_EQ(kobtest::PasteOverAndTab(sim, d->FindWindow(6000),
                                               ("\t" + database + "\n").c_str(), PasteWith::CtrlV),
                      wxString::FromUTF8(database));
            // The middle button pastes where it clicks, past the end of the stored user.
            static_cast<wxTextCtrl*>(d->FindWindow(6002))->ChangeValue(wxEmptyString);
            EXPECT_EQ(kobtest::PasteOverAndTab(sim, d->FindWindow(6002), user.c_str(),
                                               PasteWith::MiddleButton),
                      wxString::FromUTF8(server.user));
            static_cast<wxTextCtrl*>(d->FindWindow(6003))
                ->ChangeValue(wxString::FromUTF8(server.password));
            kobtest::ClickOn(sim, d->FindWindow(wxID_OK));
            EndIfOpen(d, "\"Conferma\" left the dialog open");
        });
        return static_cast<int>(wxID_NONE);
    });
    answers.PushResult(wxID_OK);  // the refusal
    CDlgDBSql dlg(nullptr);
    void* handle = ConnectWithDialog(dlg, kobtest::Config(), nullptr);
    EXPECT_EQ(answers.Seen().size(), 2u);
    ASSERT_NE(handle, nullptr) << "the names pasted did not connect";
    EXPECT_EQ(kobtest::Scalar(handle, "SELECT current_database()"), database);
    CSqlVox::Close(handle);
    wxConfigBase* config = kobtest::Config();
    EXPECT_EQ(config->Read("/SQL/Database", "-"), wxString::FromUTF8(database));
    EXPECT_EQ(config->Read("/SQL/User", "-"), wxString::FromUTF8(server.user));
    EXPECT_EQ(config->Read("/SQL/Host", "-"), wxString::FromUTF8(server.host));
    EXPECT_EQ(config->ReadLong("/SQL/Port", 0), static_cast<long>(server.port));
}

// "Generalità": the folders and the converter program pasted with their line ends (a path copied
// from a terminal) are the paths alone; a path with a line end inside is refused naming its
// field, which keeps the path it held.
TEST_F(KeyFieldsInput, PathsPastedIntoTheGeneralSettingsAreThePathsAlone) {
    const struct {
        int id;
        const char* pasted;
        PasteWith with;
        const char* shown;
        const wchar_t* refused;  // the label a refusal names, or null
    } cases[] = {
        {6006, "/opt/kob/bin\n", PasteWith::CtrlV, "/opt/kob/bin", nullptr},
        {6008, " /usr/lib/postgresql/15/bin\r\n", PasteWith::ShiftInsert,
         "/usr/lib/postgresql/15/bin", nullptr},
        {6010, "/usr/bin/pdftoppm\n/usr/bin/gs", PasteWith::MiddleButton, "/usr/bin/convert",
         L"Eseguibile programma conversione"},
    };
    CDlgGeneralita dlg(nullptr);
    dlg.m_sPrgPDF = "/usr/bin/convert";
    answers.Push([&](wxDialog* d) {
        d->Move(560, 320);
        d->CallAfter([&, d] {
            for (const auto& c : cases) {
                SCOPED_TRACE(c.id);
                const size_t seen = answers.Seen().size();
                EXPECT_EQ(kobtest::PasteOverAndTab(sim, d->FindWindow(c.id), c.pasted, c.with),
                          c.shown);
                if (c.refused) {
                    EXPECT_EQ(answers.Seen().size(), seen + 1);
                    ExpectRefused(c.refused);
                } else {
                    EXPECT_EQ(answers.Seen().size(), seen);
                }
            }
            kobtest::ClickOn(sim, d->FindWindow(wxID_OK));
            EndIfOpen(d, "\"Conferma\" left the dialog open");
        });
        return static_cast<int>(wxID_NONE);
    });
    answers.PushResult(wxID_OK);  // the refusal
    EXPECT_EQ(dlg.ShowModal(), wxID_OK);
    EXPECT_EQ(dlg.m_sDirPG, "/opt/kob/bin");
    EXPECT_EQ(dlg.m_sDirDB, "/usr/lib/postgresql/15/bin");
    EXPECT_EQ(dlg.m_sPrgPDF, "/usr/bin/convert");
}

}  // namespace

/*
 * Checks CDlgPwdSQL against a live PostgreSQL server, using a fresh login role per test. SetUp
 * creates the role with password m_old and writes its login to the configuration. It then opens
 * m_pSQL as that role; TearDown closes it, forgets any remembered password and drops the role. Run
 * types the three passwords, presses OK, and answers the first message box by pressing Cancel on
 * the dialog, so an input kept open ends with wxID_CANCEL. The server's verdict is then checked by
 * connecting with the old and new passwords.
 */
#include "dlgpwdsql.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <wx/config.h>
#include <wx/textctrl.h>

#include <string>
#include <vector>

#include "dblogin.h"
#include "dbtext.h"
#include "secretstore.h"
#include "sqlvox.h"
#include "testdb.h"
#include "testwx.h"
#include "utils.h"

using kobtest::Db;
using kobtest::Exec;

namespace {

// Quotes an SQL identifier by wrapping it in double quotes and doubling each one inside, so Kob
// Ruolo "ü" 42 becomes "Kob Ruolo ""ü"" 42". It works on UTF-8 bytes, and no byte of a multibyte
// character equals '"'.
std::string Ident(const wxString& s) {
    std::string out = "\"";
    for (char c : std::string(s.utf8_str())) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

// A login role of its own whose name needs quoting, the store pointing at it, and the process
// connection m_pSQL opened as that role, as after start-up.
class PasswordDialog : public testing::Test {
protected:
    void SetUp() override {
        kobtest::ResetConfig();
        // The process id keeps the name distinct per process; the spaces, quotes and ü make
        // quoting necessary.
        m_role = wxString::FromUTF8("Kob Ruolo \"ü\" ") + wxString::Format("%d", getpid());
        ASSERT_TRUE(Exec(Db().Handle(),
                         "CREATE ROLE " + Ident(m_role) + " LOGIN PASSWORD " + Utf8Literal(m_old)));
        const auto& s = kobtest::Server();
        m_login.host = wxString::FromUTF8(s.host);
        m_login.port = s.port;
        m_login.user = m_role;
        m_login.database = wxString::FromUTF8(Db().Name());
        WriteDBLogin(kobtest::Config(), m_login);
        m_pSQL = Connect(m_old);
        ASSERT_NE(m_pSQL, nullptr) << CSqlVox::LastConnectError();
    }
    void TearDown() override {
        CSqlVox::Close(m_pSQL);
        m_pSQL = nullptr;
        KobSecrets().Remove(m_login);
        CSqlVox q(Db().Handle());
        // IF EXISTS keeps TearDown quiet when SetUp failed before the role was created.
        q.Query("DROP ROLE IF EXISTS " + Ident(m_role));
        kobtest::ResetConfig();
    }
    // Copies the stored login with the given password; the handle is null when the server refuses
    // it.
    void* Connect(const wxString& password) {
        CDBLogin login = m_login;
        login.password = password;
        return ConnectDBLogin(login);
    }
    // Closes the connection at once; it only reports whether the password was accepted.
    bool Connects(const wxString& password) {
        void* h = Connect(password);
        CSqlVox::Close(h);
        return h != nullptr;
    }

    // Runs the dialog for real: types the three passwords and presses "Conferma"; every
    // message box is answered with OK and, when the dialog stays open, "Annulla" closes it.
    // Returns the dialog's result; the message boxes seen land in messages.
    int Run(const wxString& oldPwd, const wxString& newPwd, const wxString& repPwd,
            std::vector<kobtest::SeenDialog>& messages) {
        CDlgPwdSQL dlg(nullptr);
        kobtest::ModalAnswers answers;
        answers.Push([&](wxDialog* d) {
            static_cast<wxTextCtrl*>(d->FindWindow(5999))->ChangeValue(oldPwd);
            static_cast<wxTextCtrl*>(d->FindWindow(6000))->ChangeValue(newPwd);
            static_cast<wxTextCtrl*>(d->FindWindow(6001))->ChangeValue(repPwd);
            kobtest::PressLater(d, wxID_OK);
            return wxID_NONE;
        });
        answers.Push([&](wxDialog*) {
            kobtest::PressLater(&dlg, wxID_CANCEL);
            return wxID_OK;
        });
        const int result = dlg.ShowModal();
        // Drops the first seen entry, the dialog itself, so messages holds only the message boxes.
        messages.assign(answers.Seen().begin() + 1, answers.Seen().end());
        EXPECT_EQ(answers.Seen()[0].caption, "Password SQL");
        // The members take the typed values whether or not the dialog accepted them.
        EXPECT_EQ(dlg.m_sOldPwd, oldPwd);
        EXPECT_EQ(dlg.m_sNewPwd, newPwd);
        return result;
    }

    wxString m_role;
    const wxString m_old = wxString::FromUTF8("vecchia 'pwd' è");
    CDBLogin m_login;
};

TEST_F(PasswordDialog, RefusesBadInputWithItsMessagesAndChangesNothing) {
    struct Case {
        const char* oldPwd;
        const char* newPwd;
        const char* repPwd;
        const char* message;
    };
    const std::string old(m_old.utf8_str());
    // The cases show the order of checks: length first (a 4-character repeat gives the length
    // message, not the mismatch), then a case-sensitive match, and only then the current password
    // on the server.
    const Case cases[] = {
        {"abcd", "efgh", "efgh", "Le password devono avere più di 4 caratteri!"},
        {old.c_str(), "nuova", "nuov", "Le password devono avere più di 4 caratteri!"},
        // A correct current password of four characters cannot pass either.
        {"abcd", "nuova-pwd", "nuova-pwd", "Le password devono avere più di 4 caratteri!"},
        {old.c_str(), "Nuova-pwd", "nuova-pwd", "Le due password non coincidono!"},
        {"sbagliata", "nuova-pwd", "nuova-pwd", "La vecchia password non é corretta!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<kobtest::SeenDialog> messages;
        EXPECT_EQ(Run(wxString::FromUTF8(c.oldPwd), wxString::FromUTF8(c.newPwd),
                      wxString::FromUTF8(c.repPwd), messages),
                  wxID_CANCEL);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].caption, "Brenvik");
        EXPECT_EQ(messages[0].message, wxString::FromUTF8(c.message));
        EXPECT_FALSE(messages[0].style & wxICON_ERROR);
    }
    // No refused case changed the password on the server.
    EXPECT_TRUE(Connects(m_old));
    EXPECT_FALSE(Connects("nuova-pwd"));
}

TEST_F(PasswordDialog, ChangesThePasswordOnTheServerAndTheRememberedOne) {
    // Quotes, a backslash and non-ASCII characters require the new password to be quoted correctly
    // in the statement.
    const wxString newPwd = wxString::FromUTF8("nuova \"pwd\" \\ ' ü€");
    // It is remembered beforehand, so success must also replace the secret.
    ASSERT_TRUE(KobSecrets().Store(m_login, m_old));
    std::vector<kobtest::SeenDialog> messages;
    EXPECT_EQ(Run(m_old, newPwd, newPwd, messages), wxID_OK);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].message,
              wxString::FromUTF8("La password é stata cambiata con successo!"));
    EXPECT_TRUE(messages[0].style & wxICON_INFORMATION);

    EXPECT_TRUE(Connects(newPwd));
    EXPECT_FALSE(Connects(m_old));
    wxString remembered;
    ASSERT_TRUE(KobSecrets().Lookup(m_login, remembered));
    EXPECT_EQ(remembered, newPwd);
    EXPECT_FALSE(kobtest::Config()->Exists("/SQL/Password"));
    // The process connection stays usable.
    EXPECT_EQ(kobtest::Scalar(m_pSQL, "SELECT 1"), "1");
}

TEST_F(PasswordDialog, PasswordNotRememberedStaysNotRemembered) {
    std::vector<kobtest::SeenDialog> messages;
    EXPECT_EQ(Run(m_old, "nuova-pwd", "nuova-pwd", messages), wxID_OK);
    EXPECT_TRUE(Connects("nuova-pwd"));
    wxString remembered;
    EXPECT_FALSE(KobSecrets().Lookup(m_login, remembered));
    EXPECT_FALSE(kobtest::Config()->Exists("/SQL/Password"));
}

TEST_F(PasswordDialog, RefusedStatementIsReportedAndKeepsTheDialogOpen) {
    // The store names the test server's own role, which this role may not change.
    CDBLogin other = m_login;
    other.user = wxString::FromUTF8(kobtest::Server().user);
    WriteDBLogin(kobtest::Config(), other);
    const wxString current = wxString::FromUTF8(kobtest::Server().password);
    std::vector<kobtest::SeenDialog> messages;
    // The server refuses the statement; the dialog stays open after the error, so Cancel closes
    // it.
    EXPECT_EQ(Run(current, "nuova-pwd", "nuova-pwd", messages), wxID_CANCEL);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].message, "Impossibile eseguire l'operazione sul database!");
    EXPECT_TRUE(messages[0].style & wxICON_ERROR);
    CDBLogin login = other;
    login.password = current;
    // The server role's password is unchanged.
    void* h = ConnectDBLogin(login);
    EXPECT_NE(h, nullptr);
    CSqlVox::Close(h);
}

}  // namespace

#include "dbconnect.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <wx/checkbox.h>
#include <wx/config.h>
#include <wx/textctrl.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "dblogin.h"
#include "dlgdbsql.h"
#include "secretstore.h"
#include "sqlvox.h"
#include "testdb.h"
#include "testwx.h"
#include "utils.h"

using kobtest::Db;
using kobtest::Exec;
using kobtest::Scalar;

namespace {

// What a connection dialog showed when it opened, and what the user then typed.
struct Entry {
    wxString host;
    wxString port;  // the field's text
    wxString database;
    wxString user;
    wxString password;
    bool save = false;
    bool saveEnabled = true;
};

// Answers the next connection dialog: records what it showed into *shown, types entry and
// presses "Conferma" (or, with cancel, "Annulla").
kobtest::ModalAnswers::Answer Type(const Entry& entry, std::vector<Entry>* shown,
                                   bool cancel = false) {
    return [entry, shown, cancel](wxDialog* d) {
        auto text = [d](int id) { return static_cast<wxTextCtrl*>(d->FindWindow(id)); };
        auto* box = static_cast<wxCheckBox*>(d->FindWindow(6004));
        Entry seen;
        seen.host = text(5999)->GetValue();
        seen.port = text(6001)->GetValue();
        seen.database = text(6000)->GetValue();
        seen.user = text(6002)->GetValue();
        seen.password = text(6003)->GetValue();
        seen.save = box->GetValue();
        seen.saveEnabled = box->IsEnabled();
        if (shown) shown->push_back(seen);
        text(5999)->ChangeValue(entry.host);
        text(6001)->ChangeValue(entry.port);
        text(6000)->ChangeValue(entry.database);
        text(6002)->ChangeValue(entry.user);
        text(6003)->ChangeValue(entry.password);
        box->SetValue(entry.save);
        kobtest::PressLater(d, cancel ? wxID_CANCEL : wxID_OK);
        return wxID_NONE;
    };
}

Entry ServerEntry(const std::string& database, const wxString& user, const wxString& password) {
    const auto& s = kobtest::Server();
    Entry e;
    e.host = wxString::FromUTF8(s.host);
    e.port = wxString::Format("%u", s.port);
    e.database = wxString::FromUTF8(database);
    e.user = user;
    e.password = password;
    return e;
}

CDBLogin LoginOf(const Entry& e) {
    CDBLogin login;
    login.host = e.host;
    e.port.ToLong(&login.port);
    login.database = e.database;
    login.user = e.user;
    return login;
}

void StoreInConfig(const Entry& e) { WriteDBLogin(kobtest::Config(), LoginOf(e)); }

std::string ConfigText() {
    kobtest::Config()->Flush();
    std::ifstream in(kobtest::ConfigFilePath());
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

wxString TestUser() { return wxString::FromUTF8(kobtest::Server().user); }
wxString TestPassword() { return wxString::FromUTF8(kobtest::Server().password); }

class ConnectLoop : public testing::Test {
protected:
    void SetUp() override {
        kobtest::ResetConfig();
        ASSERT_TRUE(KobSecrets().IsAvailable()) << KobSecrets().LastError();
        KobSecrets().Remove(LoginOf(ServerEntry(Db().Name(), TestUser(), "")));
    }
    void TearDown() override {
        KobSecrets().Remove(LoginOf(ServerEntry(Db().Name(), TestUser(), "")));
        kobtest::ResetConfig();
    }
};

TEST_F(ConnectLoop, FirstRunTriesTheDefaultsAndCancelEndsIt) {
    kobtest::ModalAnswers answers;
    std::vector<Entry> shown;
    answers.Push(Type(Entry(), &shown, true));
    CDlgDBSql dlg(nullptr);
    EXPECT_EQ(ConnectWithDialog(dlg, kobtest::Config(), &KobSecrets()), nullptr);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].host, "localhost");
    EXPECT_EQ(shown[0].port, "");
    EXPECT_EQ(shown[0].database, "zarn");
    EXPECT_EQ(shown[0].user, "ridizev");
    EXPECT_EQ(shown[0].password, "");
    EXPECT_FALSE(shown[0].save);
    EXPECT_TRUE(shown[0].saveEnabled);
    EXPECT_EQ(answers.Seen()[0].caption, "Connessione al Database PostgreSQL");
    // Nothing was confirmed, so nothing was written.
    EXPECT_FALSE(kobtest::Config()->Exists("/SQL/Host"));
}

TEST_F(ConnectLoop, AsksUntilItConnectsAndRemembersThePasswordOutsideTheFile) {
    Entry good = ServerEntry(Db().Name(), TestUser(), TestPassword());
    good.save = true;
    Entry wrong = good;
    wrong.password = "sbagliata-password";
    StoreInConfig(good);  // settings right, no password remembered

    kobtest::ModalAnswers answers;
    std::vector<Entry> shown;
    bool storedAfterWrong = true;
    answers.Push(Type(wrong, &shown));
    answers.Push([&](wxDialog* d) {
        wxString found;
        storedAfterWrong = KobSecrets().Lookup(LoginOf(good), found);
        return Type(good, &shown)(d);
    });
    CDlgDBSql dlg(nullptr);
    void* h = ConnectWithDialog(dlg, kobtest::Config(), &KobSecrets());
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(Scalar(h, "SELECT current_database()"), Db().Name());
    CSqlVox::Close(h);

    ASSERT_EQ(shown.size(), 2u);
    for (const Entry& s : shown) {
        EXPECT_EQ(s.password, "") << "a password is never shown";
        EXPECT_FALSE(s.save);
        EXPECT_EQ(s.host, good.host);
        EXPECT_EQ(s.port, good.port);
    }
    EXPECT_FALSE(storedAfterWrong) << "a password that did not connect is not remembered";

    wxString found;
    ASSERT_TRUE(KobSecrets().Lookup(LoginOf(good), found));
    EXPECT_EQ(found, good.password);
    EXPECT_FALSE(kobtest::Config()->Exists("/SQL/Password"));
    EXPECT_EQ(ConfigText().find(std::string(good.password.utf8_str())), std::string::npos);

    // The next start connects without asking.
    answers.Clear();
    CDlgDBSql again(nullptr);
    h = ConnectWithDialog(again, kobtest::Config(), &KobSecrets());
    EXPECT_NE(h, nullptr);
    EXPECT_TRUE(answers.Seen().empty());
    CSqlVox::Close(h);
}

TEST_F(ConnectLoop, WrongEntriesAskAgainAndAreWrittenBack) {
    Entry badHost = ServerEntry(Db().Name(), TestUser(), TestPassword());
    badHost.host = "nessun-host.invalid";
    Entry badPort = ServerEntry("nessun_db", wxString::FromUTF8("utente ü"), "x");
    badPort.port = "1";  // nothing listens there
    Entry badUser = ServerEntry(Db().Name(), "nessuno", "y");
    badUser.save = true;

    kobtest::ModalAnswers answers;
    std::vector<Entry> shown;
    answers.Push(Type(badHost, &shown));
    answers.Push(Type(badPort, &shown));
    answers.Push(Type(badUser, &shown));
    answers.Push(Type(Entry(), &shown, true));
    CDlgDBSql dlg(nullptr);
    EXPECT_EQ(ConnectWithDialog(dlg, kobtest::Config(), &KobSecrets()), nullptr);
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[1].host, badHost.host);
    EXPECT_EQ(shown[2].user, badPort.user);
    EXPECT_EQ(shown[2].port, "1");
    EXPECT_EQ(shown[3].user, "nessuno");
    EXPECT_EQ(shown[3].password, "");
    EXPECT_FALSE(shown[3].save);

    // Cancelling keeps what the earlier confirmations wrote.
    CDBLogin stored = ReadDBLogin(kobtest::Config());
    EXPECT_EQ(stored.host, badUser.host);
    EXPECT_EQ(stored.user, "nessuno");
    EXPECT_EQ(stored.database, badUser.database);
    EXPECT_EQ(wxString::Format("%ld", stored.port), badUser.port);
    wxString found;
    EXPECT_FALSE(KobSecrets().Lookup(LoginOf(badUser), found));
}

// A wrong password, a server that does not answer and a misspelt database each show the reason
// of the failure under the fields; the first showing after a failed stored login too.
TEST_F(ConnectLoop, FailedAttemptShowsTheServersReason) {
    Entry wrongPassword = ServerEntry(Db().Name(), TestUser(), "sbagliata-password");
    Entry stopped = ServerEntry(Db().Name(), TestUser(), TestPassword());
    stopped.port = "1";  // nothing listens there
    Entry misspelt = ServerEntry(Db().Name() + "_x", TestUser(), TestPassword());
    StoreInConfig(wrongPassword);  // no password remembered for it
    const Entry steps[] = {wrongPassword, stopped, misspelt, Entry()};
    kobtest::ModalAnswers answers;
    std::vector<wxString> reasons;
    std::vector<bool> visible;
    for (size_t i = 0; i < std::size(steps); ++i) {
        answers.Push([&, i](wxDialog* d) {
            auto* reason = d->FindWindow(6005);
            wxString text = reason ? reason->GetLabel() : wxString();
            text.Replace("\n", " ");  // wrapped to the dialog's width
            reasons.push_back(text);
            visible.push_back(reason && reason->IsShown());
            return Type(steps[i], nullptr, i + 1 == std::size(steps))(d);
        });
    }
    CDlgDBSql dlg(nullptr);
    EXPECT_EQ(ConnectWithDialog(dlg, kobtest::Config(), &KobSecrets()), nullptr);
    const char* expected[] = {"no password supplied", "password authentication failed",
                              "Connection refused", "does not exist"};
    ASSERT_EQ(reasons.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(visible[i]);
        EXPECT_NE(reasons[i].Find(expected[i]), wxNOT_FOUND) << reasons[i];
        // Each showing names only its own failure.
        for (size_t j = 0; j < std::size(expected); ++j) {
            if (j != i) {
                EXPECT_EQ(reasons[i].Find(expected[j]), wxNOT_FOUND) << reasons[i];
            }
        }
    }
}

// A dialog that has seen no failure shows no reason; Conferma is the default button.
TEST(ConnectionDialog, NoReasonBeforeAFailureAndConfirmIsTheDefault) {
    CDlgDBSql dlg(nullptr);
    kobtest::ModalAnswers answers;
    bool reasonShown = true;
    wxWindow* defaultButton = nullptr;
    answers.Push([&](wxDialog* d) {
        reasonShown = d->FindWindow(6005)->IsShown();
        defaultButton = d->GetDefaultItem();
        return wxID_CANCEL;
    });
    dlg.ShowModal();
    EXPECT_FALSE(reasonShown);
    ASSERT_NE(defaultButton, nullptr);
    EXPECT_EQ(defaultButton->GetId(), wxID_OK);
    EXPECT_EQ(defaultButton->GetLabel(), "Conferma");
}

TEST_F(ConnectLoop, WithoutSecretServiceThePasswordIsAlwaysAsked) {
    Entry good = ServerEntry(Db().Name(), TestUser(), TestPassword());
    good.save = true;
    StoreInConfig(good);
    kobtest::ModalAnswers answers;
    std::vector<Entry> shown;
    answers.Push(Type(good, &shown));
    CDlgDBSql dlg(nullptr);
    void* h = ConnectWithDialog(dlg, kobtest::Config(), nullptr);
    ASSERT_NE(h, nullptr);
    CSqlVox::Close(h);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_FALSE(shown[0].saveEnabled);
    EXPECT_FALSE(dlg.m_bSavePassword);
    wxString found;
    EXPECT_FALSE(KobSecrets().Lookup(LoginOf(good), found));
    EXPECT_EQ(ConfigText().find(std::string(good.password.utf8_str())), std::string::npos);
}

TEST_F(ConnectLoop, PasswordWithQuotesBlanksAndAccentsConnects) {
    const wxString role = wxString::Format("kob_accenti_%d", static_cast<int>(getpid()));
    const wxString password = wxString::FromUTF8("l'ànima \"è\" \\ blu ü€");
    ASSERT_TRUE(Exec(Db().Handle(), "CREATE ROLE " + std::string(role.utf8_str()) +
                                        " LOGIN PASSWORD E'" +
                                        std::string(SQLString(password).utf8_str()) + "'"));
    Entry entry = ServerEntry(Db().Name(), role, password);
    entry.save = true;
    kobtest::ModalAnswers answers;
    answers.Push(Type(entry, nullptr));
    CDlgDBSql dlg(nullptr);
    void* h = ConnectWithDialog(dlg, kobtest::Config(), &KobSecrets());
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(Scalar(h, "SELECT current_user"), std::string(role.utf8_str()));
    CSqlVox::Close(h);
    wxString found;
    EXPECT_TRUE(KobSecrets().Lookup(LoginOf(entry), found));
    EXPECT_EQ(found, password);
    KobSecrets().Remove(LoginOf(entry));
    Exec(Db().Handle(), "DROP ROLE " + std::string(role.utf8_str()));
}

TEST(ConnectionDialog, ShowsItsMembersAndConfirmsEmptyFields) {
    CDlgDBSql dlg(nullptr);
    EXPECT_EQ(dlg.GetTitle(), "Connessione al Database PostgreSQL");
    dlg.m_strHost = "db.example";
    dlg.m_nPort = 0;
    dlg.m_strDatabase = "zarn";
    dlg.m_strUser = "ridizev";
    dlg.m_strPassword = "segreta";
    dlg.m_bSavePassword = true;
    kobtest::ModalAnswers answers;
    std::vector<Entry> shown;
    answers.Push(Type(Entry(), &shown));
    EXPECT_EQ(dlg.ShowModal(), wxID_OK);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].host, "db.example");
    EXPECT_EQ(shown[0].port, "");
    EXPECT_EQ(shown[0].database, "zarn");
    EXPECT_EQ(shown[0].user, "ridizev");
    EXPECT_EQ(shown[0].password, "segreta");
    EXPECT_TRUE(shown[0].save);
    // Every field emptied: accepted as it is.
    EXPECT_EQ(dlg.m_strHost, "");
    EXPECT_EQ(dlg.m_nPort, 0);
    EXPECT_EQ(dlg.m_strDatabase, "");
    EXPECT_EQ(dlg.m_strUser, "");
    EXPECT_EQ(dlg.m_strPassword, "");
    EXPECT_FALSE(dlg.m_bSavePassword);
}

TEST(ConnectionDialog, CancelLeavesTheMembersAsTheyWere) {
    CDlgDBSql dlg(nullptr);
    dlg.m_strHost = "db.example";
    dlg.m_nPort = 5433;
    kobtest::ModalAnswers answers;
    Entry typed;
    typed.host = "altro";
    typed.port = "5444";
    typed.password = "digitata";
    std::vector<Entry> shown;
    answers.Push(Type(typed, &shown, true));
    EXPECT_EQ(dlg.ShowModal(), wxID_CANCEL);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].port, "5433");
    EXPECT_EQ(dlg.m_strHost, "db.example");
    EXPECT_EQ(dlg.m_nPort, 5433);
    EXPECT_EQ(dlg.m_strPassword, "");
}

// Start-up on a database of its own: connect, client encoding, schema.
class ProcessDatabase : public testing::Test {
protected:
    void SetUp() override { kobtest::ResetConfig(); }
    void TearDown() override {
        CSqlVox::Close(m_pSQL);
        m_pSQL = nullptr;
        KobSecrets().Remove(LoginOf(m_entry));
        kobtest::ResetConfig();
    }
    // Points the store at db with the password remembered, as a user's earlier run left it.
    void Remember(const kobtest::ScratchDatabase& db) {
        m_entry = ServerEntry(db.Name(), TestUser(), TestPassword());
        StoreInConfig(m_entry);
        ASSERT_TRUE(KobSecrets().Store(LoginOf(m_entry), TestPassword()));
    }
    Entry m_entry;
};

TEST_F(ProcessDatabase, ConnectsSetsTheEncodingAndCreatesTheSchema) {
    kobtest::ScratchDatabase db("kobstart");
    Remember(db);
    kobtest::Config()->Write("/SQL/Encoding", "LATIN9");
    kobtest::ModalAnswers answers;
    ASSERT_TRUE(OpenProcessDatabase(kobtest::Config(), &KobSecrets()));
    ASSERT_NE(m_pSQL, nullptr);
    EXPECT_TRUE(answers.Seen().empty());
    EXPECT_EQ(Scalar(m_pSQL, "SHOW client_encoding"), "LATIN9");
    EXPECT_EQ(Scalar(m_pSQL, "SELECT IDVER FROM Indici"), "71");
}

TEST_F(ProcessDatabase, EncodingDefaultsToUtf8) {
    kobtest::ScratchDatabase db("kobstart");
    Remember(db);
    kobtest::ModalAnswers answers;
    ASSERT_TRUE(OpenProcessDatabase(kobtest::Config(), &KobSecrets()));
    EXPECT_EQ(Scalar(m_pSQL, "SHOW client_encoding"), "UTF8");
}

TEST_F(ProcessDatabase, SchemaFailureIsReportedAndEndsStartUp) {
    kobtest::ScratchDatabase db("kobstart");
    ASSERT_TRUE(Exec(db.Handle(), "CREATE TABLE Indici (IDVER integer)"));
    ASSERT_TRUE(Exec(db.Handle(), "INSERT INTO Indici (IDVER) VALUES (68)"));
    Remember(db);
    kobtest::ModalAnswers answers;
    EXPECT_FALSE(OpenProcessDatabase(kobtest::Config(), &KobSecrets()));
    EXPECT_EQ(m_pSQL, nullptr);
    ASSERT_EQ(answers.Seen().size(), 1u);
    EXPECT_EQ(answers.Seen()[0].caption, "Brenvik");
    EXPECT_EQ(answers.Seen()[0].message, "Inizializzazione database fallita!");
    EXPECT_EQ(answers.Seen()[0].style & (wxOK | wxICON_ERROR), wxOK | wxICON_ERROR);
}

TEST_F(ProcessDatabase, CancelledDialogEndsStartUp) {
    kobtest::ModalAnswers answers;
    answers.PushResult(wxID_CANCEL);
    EXPECT_FALSE(OpenProcessDatabase(kobtest::Config(), &KobSecrets()));
    EXPECT_EQ(m_pSQL, nullptr);
    ASSERT_EQ(answers.Seen().size(), 1u);
    EXPECT_EQ(answers.Seen()[0].className, "CDlgDBSql");
}

}  // namespace

/*
 * Drives the database start-up against a live test server, with every modal dialog answered in
 * code through kobtest::ModalAnswers. Each test queues its answers in the order the dialogs will
 * appear. Type builds an answer that records what the connection dialog showed into an Entry,
 * overwrites its fields and schedules the confirm or cancel press. ServerEntry, LoginOf and
 * StoreInConfig turn an Entry into the CDBLogin that WriteDBLogin and the secret store key on.
 * ConfigText reads the flushed configuration file back, so tests can check that no password
 * reached it. The fixtures reset the configuration and remove the test login's secret before and
 * after each test.
 */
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
    // State of the remember-password check box; saveEnabled records whether it could be ticked at
    // all, which is false when ConnectWithDialog is given no secret store.
    bool save = false;
    bool saveEnabled = true;
};

// Answers the next connection dialog: records what it showed into *shown, types entry and
// presses "Conferma" (or, with cancel, "Annulla").
kobtest::ModalAnswers::Answer Type(const Entry& entry, std::vector<Entry>* shown,
                                   bool cancel = false) {
    // The lambda copies entry and cancel but keeps shown as a pointer, so the vector must outlive
    // every answer that uses it; a null shown skips the recording.
    return [entry, shown, cancel](wxDialog* d) {
        auto text = [d](int id) { return static_cast<wxTextCtrl*>(d->FindWindow(id)); };
        auto* box = static_cast<wxCheckBox*>(d->FindWindow(6004));
        // Every field is read before any is changed, so shown holds what the dialog displayed when
        // it opened, not what this answer types.
        Entry seen;
        seen.host = text(5999)->GetValue();
        seen.port = text(6001)->GetValue();
        seen.database = text(6000)->GetValue();
        seen.user = text(6002)->GetValue();
        seen.password = text(6003)->GetValue();
        seen.save = box->GetValue();
        seen.saveEnabled = box->IsEnabled();
        if (shown) shown->push_back(seen);
        // ChangeValue sets the text without emitting a text-change event.
        text(5999)->ChangeValue(entry.host);
        text(6001)->ChangeValue(entry.port);
        text(6000)->ChangeValue(entry.database);
        text(6002)->ChangeValue(entry.user);
        text(6003)->ChangeValue(entry.password);
        box->SetValue(entry.save);
        // The press is scheduled for later rather than made now, and wxID_NONE is returned, so the
        // dialog is still running when the press arrives.
        kobtest::PressLater(d, cancel ? wxID_CANCEL : wxID_OK);
        return wxID_NONE;
    };
}

// Builds an entry for the test server with the given database and credentials. The port becomes
// the server's number as decimal text, for example 5433 becomes "5433", and save stays false.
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

// The password is not copied, so lookups and removals keyed on this login match it whatever
// password was typed.
CDBLogin LoginOf(const Entry& e) {
    CDBLogin login;
    login.host = e.host;
    e.port.ToLong(&login.port);
    login.database = e.database;
    login.user = e.user;
    return login;
}

// Writes host, port, database and user only, since LoginOf drops the password. Tests use it to
// leave the settings in place with nothing remembered.
void StoreInConfig(const Entry& e) { WriteDBLogin(kobtest::Config(), LoginOf(e)); }

// Flushes first, so pending writes reach the file before it is read back as raw text.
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
    // Fails the test at once when no secret service is reachable, then removes any password an
    // earlier failed run left for the test login.
    void SetUp() override {
        kobtest::ResetConfig();
        ASSERT_TRUE(KobSecrets().IsAvailable()) << KobSecrets().LastError();
        KobSecrets().Remove(LoginOf(ServerEntry(Db().Name(), TestUser(), "")));
    }
    void TearDown() override {
        // Removed again with the same login key, so a stored password never carries over into the
        // next test.
        KobSecrets().Remove(LoginOf(ServerEntry(Db().Name(), TestUser(), "")));
        kobtest::ResetConfig();
    }
};

// With an empty configuration the dialog opens on the built-in defaults, with port 0 shown as an
// empty field. The answer cancels, which ends the loop with a null handle.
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

// The stored settings lack a password, so the first dialog appears. The wrong password fails and
// the dialog shows again; then the right one connects and, with save ticked, goes to the secret
// store only.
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
    // This second answer checks the secret store before typing, that is after the failed attempt
    // and before the good one, to show the wrong password was not stored.
    answers.Push([&](wxDialog* d) {
        wxString found;
        storedAfterWrong = KobSecrets().Lookup(LoginOf(good), found);
        // Type builds the answer, and it is called at once on this same dialog.
        return Type(good, &shown)(d);
    });
    CDlgDBSql dlg(nullptr);
    void* h = ConnectWithDialog(dlg, kobtest::Config(), &KobSecrets());
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(Scalar(h, "SELECT current_database()"), Db().Name());
    CSqlVox::Close(h);

    ASSERT_EQ(shown.size(), 2u);
    // Each showing has the password blanked and save unticked, while host and port keep the stored
    // settings even after a failed try.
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
    // The raw file is searched too, since the password could sit under some key other than
    // /SQL/Password.
    EXPECT_EQ(ConfigText().find(std::string(good.password.utf8_str())), std::string::npos);

    // The next start connects without asking.
    answers.Clear();
    CDlgDBSql again(nullptr);
    h = ConnectWithDialog(again, kobtest::Config(), &KobSecrets());
    EXPECT_NE(h, nullptr);
    EXPECT_TRUE(answers.Seen().empty());
    CSqlVox::Close(h);
}

// Each confirmation is written back to the configuration even when its connection fails, so the
// next showing opens on what was just typed. The final cancel keeps the last write.
TEST_F(ConnectLoop, WrongEntriesAskAgainAndAreWrittenBack) {
    Entry badHost = ServerEntry(Db().Name(), TestUser(), TestPassword());
    badHost.host = "nessun-host.invalid";
    // A non-ASCII user, another database and port 1 all differ from the first entry, to show a
    // non-ASCII user survives the write and the reread.
    Entry badPort = ServerEntry("nessun_db", wxString::FromUTF8("utente ü"), "x");
    badPort.port = "1";  // nothing listens there
    Entry badUser = ServerEntry(Db().Name(), "nessuno", "y");
    // save is ticked, but the login fails, so its password must not reach the secret store.
    badUser.save = true;

    kobtest::ModalAnswers answers;
    std::vector<Entry> shown;
    answers.Push(Type(badHost, &shown));
    answers.Push(Type(badPort, &shown));
    answers.Push(Type(badUser, &shown));
    // Entry() with cancel ends the loop. What it types is never confirmed, so it is not written.
    answers.Push(Type(Entry(), &shown, true));
    CDlgDBSql dlg(nullptr);
    EXPECT_EQ(ConnectWithDialog(dlg, kobtest::Config(), &KobSecrets()), nullptr);
    ASSERT_EQ(shown.size(), 4u);
    // shown[i] opens on what answer i-1 typed: shown[1] on badHost's host, shown[2] on badPort's
    // user and port.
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
    // Compared as text because Entry keeps the port as the field's string: a stored port 1 formats
    // back to "1".
    EXPECT_EQ(wxString::Format("%ld", stored.port), badUser.port);
    wxString found;
    EXPECT_FALSE(KobSecrets().Lookup(LoginOf(badUser), found));
}

// A wrong password, a server that does not answer and a misspelt database each show the reason
// of the failure under the fields; the first showing after a failed stored login too.
TEST_F(ConnectLoop, FailedAttemptShowsTheServersReason) {
    // wrongPassword is stored without a password, so the first showing follows the stored login
    // failing for lack of one. Each step's entry then fails for its own reason.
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
        // i is captured by value because the answers run later, after this loop has ended.
        answers.Push([&, i](wxDialog* d) {
            auto* reason = d->FindWindow(6005);
            // A missing reason control records empty text, so the Find check below fails instead
            // of dereferencing null.
            wxString text = reason ? reason->GetLabel() : wxString();
            text.Replace("\n", " ");  // wrapped to the dialog's width
            reasons.push_back(text);
            visible.push_back(reason && reason->IsShown());
            // Only the last answer cancels: with four steps, i + 1 == 4 holds only for i = 3.
            return Type(steps[i], nullptr, i + 1 == std::size(steps))(d);
        });
    }
    CDlgDBSql dlg(nullptr);
    EXPECT_EQ(ConnectWithDialog(dlg, kobtest::Config(), &KobSecrets()), nullptr);
    // expected[i] is the reason shown when dialog i opens, which is the failure of the attempt
    // before it: no password for the stored login, then the wrong password, then port 1, then the
    // misspelt database.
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
    // ShowModal is called directly, without the connection loop, to see the dialog just as it is
    // constructed.
    CDlgDBSql dlg(nullptr);
    kobtest::ModalAnswers answers;
    bool reasonShown = true;
    wxWindow* defaultButton = nullptr;
    answers.Push([&](wxDialog* d) {
        reasonShown = d->FindWindow(6005)->IsShown();
        defaultButton = d->GetDefaultItem();
        // Answers with wxID_CANCEL directly rather than through Type, so no field is touched.
        return wxID_CANCEL;
    });
    dlg.ShowModal();
    EXPECT_FALSE(reasonShown);
    ASSERT_NE(defaultButton, nullptr);
    EXPECT_EQ(defaultButton->GetId(), wxID_OK);
    EXPECT_EQ(defaultButton->GetLabel(), "Conferma");
}

// With no secret store passed, the check box opens disabled. It stays unticked after confirmation
// even though the entry ticks it, and the password ends up neither in a store nor in the file.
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

// The process id in the role name keeps concurrent runs apart. The password mixes quotes, a
// backslash, blanks and non-ASCII characters, so that quoting is exercised both when connecting
// and in the store.
TEST_F(ConnectLoop, PasswordWithQuotesBlanksAndAccentsConnects) {
    const wxString role = wxString::Format("kob_accenti_%d", static_cast<int>(getpid()));
    const wxString password = wxString::FromUTF8("l'ànima \"è\" \\ blu ü€");
    // E'...' makes the server read backslash escapes, so the role gets exactly this password only
    // if SQLString's output is a valid escape-string body.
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
    // Cleaned up here rather than in the fixture, because this login differs from the one TearDown
    // removes.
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
    // Each test starts from an empty configuration.
    void SetUp() override { kobtest::ResetConfig(); }
    void TearDown() override {
        // Closes whatever handle OpenProcessDatabase left in m_pSQL and clears it, so the next
        // test starts without one.
        CSqlVox::Close(m_pSQL);
        m_pSQL = nullptr;
        KobSecrets().Remove(LoginOf(m_entry));
        kobtest::ResetConfig();
    }
    // Points the store at db with the password remembered, as a user's earlier run left it.
    void Remember(const kobtest::ScratchDatabase& db) {
        m_entry = ServerEntry(db.Name(), TestUser(), TestPassword());
        StoreInConfig(m_entry);
        // An ASSERT failure here returns from Remember only, not from the test that called it.
        ASSERT_TRUE(KobSecrets().Store(LoginOf(m_entry), TestPassword()));
    }
    // The login TearDown removes from the secret store; a test that stores a password under
    // another login must set it.
    Entry m_entry;
};

// The stored settings and password let OpenProcessDatabase connect without any dialog.
// /SQL/Encoding becomes the client encoding, and the empty database gets Indici with IDVER 71.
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

// Without /SQL/Encoding, the client encoding comes out as UTF8.
TEST_F(ProcessDatabase, EncodingDefaultsToUtf8) {
    kobtest::ScratchDatabase db("kobstart");
    Remember(db);
    kobtest::ModalAnswers answers;
    ASSERT_TRUE(OpenProcessDatabase(kobtest::Config(), &KobSecrets()));
    EXPECT_EQ(Scalar(m_pSQL, "SHOW client_encoding"), "UTF8");
}

// A role of its own on the test server, with a password, that may log in and nothing more. The
// scratch databases it was given rights in are dropped before it.
class LoginRole {
public:
    // The process id suffix keeps concurrent test programs from sharing the role, and the password
    // is derived from the name.
    explicit LoginRole(const std::string& prefix)
        : m_name(prefix + "_" + std::to_string(getpid())), m_password("pw-" + m_name) {
        Exec(Db().Handle(), "CREATE ROLE " + m_name + " LOGIN PASSWORD '" + m_password + "'");
    }
    // Destroyed after the scratch databases of the test body, which are made later; the server
    // refuses to drop a role that still holds rights in a database.
    ~LoginRole() { Exec(Db().Handle(), "DROP ROLE " + m_name); }
    // Lets the role read every table of the database behind h.
    void GrantSelect(void* h) const {
        // Runs on the given handle because GRANT applies to the database that handle is connected
        // to, and only to tables that already exist.
        Exec(h, "GRANT SELECT ON ALL TABLES IN SCHEMA public TO " + m_name);
    }
    wxString Name() const { return wxString::FromUTF8(m_name); }
    wxString Password() const { return wxString::FromUTF8(m_password); }

private:
    std::string m_name;
    std::string m_password;
};

// The text of the reason shown under the connection dialog's fields, unwrapped.
wxString DialogReason(wxDialog* d) {
    wxWindow* reason = d->FindWindow(6005);
    // A hidden or missing reason control gives empty text.
    wxString text = reason && reason->IsShown() ? reason->GetLabel() : wxString();
    text.Replace("\n", " ");
    return text;
}

// A start whose stored settings reach a database the program cannot set up: the box says why in the
// server's words (or, for a version it does not know, its own), then the connection dialog is
// offered showing the same; cancelling it ends the start with nothing written.
TEST_F(ProcessDatabase, DatabaseThatCannotBeSetUpSaysWhyAndOffersTheDialog) {
    // Declared before the loop, so one role serves every case and outlives each database.
    LoginRole reader("kob_lettore");
    struct Case {
        const char* what;
        std::vector<std::string> statements;  // run on the new database as its owner
        bool asRole;                          // connect as the reader, who may only read
        bool asked;                           // the upgrade question comes first (answered Yes)
        const char* reason;
    };
    const Case cases[] = {
        {"another program's Indici",
         {"CREATE TABLE Indici (NOME varchar(20))"},
         false,
         false,
         "column \"idver\" does not exist"},
        {"a role that may not create tables",
         {},
         true,
         false,
         "permission denied for schema public"},
        {"a role that may not alter the tables",
         {"CREATE TABLE Indici (IDVER integer)", "INSERT INTO Indici VALUES (70)",
          "CREATE TABLE Documenti (RIF serial, TABALL varchar(20))"},
         true,
         true,
         "permission denied for table indici"},
        {"an older version it does not know",
         {"CREATE TABLE Indici (IDVER integer)", "INSERT INTO Indici VALUES (68)"},
         false,
         false,
         "versione 68"},
        {"a newer version it does not know",
         {"CREATE TABLE Indici (IDVER integer)", "INSERT INTO Indici VALUES (72)"},
         false,
         false,
         "versione 72"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kobtest::ResetConfig();
        kobtest::ScratchDatabase db("kobstart");
        // The setup statements run as the database's owner through db.Handle(), before any stored
        // login points at it.
        for (const std::string& sql : c.statements) ASSERT_TRUE(Exec(db.Handle(), sql));
        Entry stored = ServerEntry(db.Name(), TestUser(), TestPassword());
        // Reader cases connect as the role that may only select, so creating or altering tables
        // fails for it.
        if (c.asRole) {
            reader.GrantSelect(db.Handle());
            stored.user = reader.Name();
            stored.password = reader.Password();
        }
        StoreInConfig(stored);
        ASSERT_TRUE(KobSecrets().Store(LoginOf(stored), stored.password));
        // The configuration text before the start; the last check compares against it to show the
        // cancelled start wrote nothing.
        const std::string before = ConfigText();

        kobtest::ModalAnswers answers;
        // Answers queue in dialog order: the optional upgrade question, then the error box closed
        // with OK, then the connection dialog, which records its reason and cancels.
        if (c.asked) answers.PushResult(wxID_YES);
        answers.PushResult(wxID_OK);
        wxString reasonShown;
        std::vector<Entry> shown;
        answers.Push([&](wxDialog* d) {
            reasonShown = DialogReason(d);
            return Type(Entry(), &shown, true)(d);
        });
        // The secret is removed right away, before the assertions, so a failing check cannot leave
        // it stored.
        EXPECT_FALSE(OpenProcessDatabase(kobtest::Config(), &KobSecrets()));
        KobSecrets().Remove(LoginOf(stored));
        EXPECT_EQ(m_pSQL, nullptr);

        const auto& seen = answers.Seen();
        // The error box is second to last, at index 1 when the upgrade question came first and at
        // index 0 otherwise.
        ASSERT_EQ(seen.size(), c.asked ? 3u : 2u);
        const kobtest::SeenDialog& box = seen[seen.size() - 2];
        EXPECT_EQ(box.caption, "Brenvik");
        // Only the OK button and error icon bits are compared; any other style bits are masked
        // out.
        EXPECT_EQ(box.style & (wxOK | wxICON_ERROR), wxOK | wxICON_ERROR);
        EXPECT_TRUE(box.message.StartsWith(L"Inizializzazione database fallita!\n\n"))
            << box.message;
        EXPECT_NE(box.message.Find(c.reason), wxNOT_FOUND) << box.message;
        EXPECT_EQ(seen.back().className, "CDlgDBSql");
        EXPECT_NE(reasonShown.Find(c.reason), wxNOT_FOUND) << reasonShown;
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].database, stored.database);
        EXPECT_EQ(shown[0].user, stored.user);
        EXPECT_EQ(ConfigText(), before);
    }
}

// Settings typed into the dialog that reach a database the program cannot set up are not stored,
// nor is their password: a start cancelled afterwards leaves the settings of before, and one that
// goes on to a database that works stores that one, which the next start then uses without asking.
TEST_F(ProcessDatabase, SettingsOfADatabaseThatCannotBeSetUpAreNotStored) {
    // other has an Indici table without IDVER, so setting it up fails; good is empty and gets the
    // schema.
    kobtest::ScratchDatabase other("kobstart");
    ASSERT_TRUE(Exec(other.Handle(), "CREATE TABLE Indici (NOME varchar(20))"));
    kobtest::ScratchDatabase good("kobstart");
    Entry unusable = ServerEntry(other.Name(), TestUser(), TestPassword());
    unusable.save = true;
    Entry before = ServerEntry(good.Name(), TestUser(), TestPassword());
    // The stored settings point at good but through port 1, so connecting fails and the dialog
    // opens.
    before.port = "1";  // nothing listens there
    StoreInConfig(before);
    // m_entry is set so that TearDown removes the password stored for it.
    m_entry = ServerEntry(good.Name(), TestUser(), TestPassword());
    m_entry.save = true;

    // Runs twice on the same configuration: first cancelling, which must leave port 1 stored, then
    // going on to good, which stores the real port.
    for (bool goOn : {false, true}) {
        SCOPED_TRACE(goOn ? "then a database that works" : "then cancelled");
        kobtest::ModalAnswers answers;
        std::vector<Entry> shown;
        answers.Push(Type(unusable, &shown));
        answers.PushResult(wxID_OK);  // "Inizializzazione database fallita!"
        // The third dialog cancels on the first round and confirms on the second.
        answers.Push(Type(m_entry, &shown, !goOn));
        EXPECT_EQ(OpenProcessDatabase(kobtest::Config(), &KobSecrets()), goOn);
        ASSERT_EQ(answers.Seen().size(), 3u);
        EXPECT_TRUE(answers.Seen()[1].message.StartsWith(L"Inizializzazione database fallita!"));
        ASSERT_EQ(shown.size(), 2u);
        // Shown again with what was typed, the password emptied.
        EXPECT_EQ(shown[1].database, unusable.database);
        EXPECT_EQ(shown[1].password, "");
        wxString found;
        EXPECT_FALSE(KobSecrets().Lookup(LoginOf(unusable), found));
        const CDBLogin stored = ReadDBLogin(kobtest::Config());
        EXPECT_EQ(stored.database, good.Name());
        // Port 1 stays after the cancelled round; after the successful round the server's real
        // port is stored.
        EXPECT_EQ(stored.port, goOn ? static_cast<long>(kobtest::Server().port) : 1L);
        if (goOn) {
            ASSERT_NE(m_pSQL, nullptr);
            EXPECT_EQ(Scalar(m_pSQL, "SELECT current_database()"), good.Name());
            EXPECT_EQ(Scalar(m_pSQL, "SELECT IDVER FROM Indici"), "71");
        } else {
            EXPECT_EQ(m_pSQL, nullptr);
        }
    }
    // Closes and clears the handle from the second round, then starts once more, which must find
    // the settings and password and show nothing.
    CSqlVox::Close(m_pSQL);
    m_pSQL = nullptr;
    kobtest::ModalAnswers answers;
    EXPECT_TRUE(OpenProcessDatabase(kobtest::Config(), &KobSecrets()));
    EXPECT_TRUE(answers.Seen().empty());
}

// With an empty configuration the first dialog is the connection dialog; cancelling it makes the
// start return false and leaves m_pSQL null.
TEST_F(ProcessDatabase, CancelledDialogEndsStartUp) {
    kobtest::ModalAnswers answers;
    answers.PushResult(wxID_CANCEL);
    EXPECT_FALSE(OpenProcessDatabase(kobtest::Config(), &KobSecrets()));
    EXPECT_EQ(m_pSQL, nullptr);
    ASSERT_EQ(answers.Seen().size(), 1u);
    EXPECT_EQ(answers.Seen()[0].className, "CDlgDBSql");
}

}  // namespace

/*
 * Tests the login storage layer and the server calls built on it. Covered are the secret service
 * store keyed on a login, the private configuration file, and reading and writing CDBLogin
 * settings. Also covered are the one-time move of an old scrambled password from the file into the
 * service, changing a role's password on the server, and ConnectDBLogin with bad ports and
 * passwords. TempDir gives each configuration test a folder of its own, and UniqueLogin keeps the
 * secrets of concurrent runs apart by process id. ScratchRole creates a server role whose name
 * needs every kind of quoting, through Ident.
 */
#include "dblogin.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/textfile.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "dbtext.h"
#include "kobconfig.h"
#include "secretstore.h"
#include "sqlvox.h"
#include "testdb.h"
#include "utils.h"

using kobtest::Db;
using kobtest::Exec;
using kobtest::Scalar;

namespace {

// A private folder for configuration files, removed with the object.
class TempDir {
public:
    // mkdtemp replaces the X's inside tmpl itself, so the path is read back from tmpl; on failure
    // m_path stays empty.
    TempDir() {
        char tmpl[] = "/tmp/kobtest-login-XXXXXX";
        m_path = mkdtemp(tmpl) ? tmpl : "";
    }
    // Removes the folder together with everything in it.
    ~TempDir() { wxFileName::Rmdir(m_path, wxPATH_RMDIR_RECURSIVE); }
    wxString File(const wxString& name) const { return m_path + "/" + name; }

private:
    wxString m_path;
};

std::string ReadAll(const wxString& path) {
    std::ifstream in(std::string(path.utf8_str()));
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Only the permission bits are kept, for example 0100600 becomes 0600. A missing file gives 0,
// which matches no expected mode.
mode_t Mode(const wxString& path) {
    struct stat st {};
    if (stat(path.utf8_str(), &st) != 0) return 0;
    return st.st_mode & 0777;
}

// A login of this process alone, so test programs running at once never share a secret.
CDBLogin UniqueLogin(const wxString& what) {
    CDBLogin login;
    // The host name carries the process id, and a name ending in .invalid never resolves.
    login.host = wxString::Format("kobtest-%s-%d.invalid", what, static_cast<int>(getpid()));
    login.port = 5433;
    login.user = wxString::FromUTF8("utente ü");
    login.database = "zarn";
    return login;
}

// Quotes a name as an SQL identifier by doubling each double quote inside it: Kob "R" becomes "Kob
// ""R""". It works byte by byte on the UTF-8 text, which never places a quote byte inside a
// multi-byte character.
std::string Ident(const wxString& s) {
    std::string out = "\"";
    for (char c : std::string(s.utf8_str())) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

TEST(SecretStore, RemembersOnePasswordPerLogin) {
    CSecretStore secrets(KOB_VENDOR, "BrenvikTest");
    ASSERT_TRUE(secrets.IsAvailable()) << secrets.LastError();
    CDBLogin login = UniqueLogin("store");
    const wxString password = wxString::FromUTF8("pa'ss \"wörd\\ è");
    wxString found;
    // Starts with a lookup that must fail, so a leftover secret from another run would show up.
    EXPECT_FALSE(secrets.Lookup(login, found));

    ASSERT_TRUE(secrets.Store(login, password)) << secrets.LastError();
    ASSERT_TRUE(secrets.Lookup(login, found));
    EXPECT_EQ(found, password);

    // Every attribute takes part: another port, user or database is another login.
    for (int i = 0; i < 3; ++i) {
        CDBLogin other = login;
        if (i == 0) other.port = 5434;
        if (i == 1) other.user = "ridizev";
        if (i == 2) other.database = "altro";
        EXPECT_FALSE(secrets.Lookup(other, found)) << i;
    }

    // Storing again for the same login replaces the password rather than adding a second one.
    ASSERT_TRUE(secrets.Store(login, "nuova-password"));
    ASSERT_TRUE(secrets.Lookup(login, found));
    EXPECT_EQ(found, "nuova-password");

    EXPECT_TRUE(secrets.Remove(login));
    EXPECT_FALSE(secrets.Lookup(login, found));
    // A failed lookup leaves found empty.
    EXPECT_TRUE(found.empty());
    // Removing a login that has no secret still returns true.
    EXPECT_TRUE(secrets.Remove(login));
}

TEST(Config, FileAndFolderArePrivate) {
    TempDir dir;
    const wxString path = dir.File("nuova/cartella/.Brenvik");
    {
        // Scoped so that this configuration object is gone before the file is opened again below.
        std::unique_ptr<wxConfigBase> config(CreateConfig(KOB_VENDOR, KOB_APPLICATION, path));
        config->Write("/SQL/User", "ridizev");
        ASSERT_TRUE(config->Flush());
    }
    // Missing folders are created with mode 0700, and the file with mode 0600.
    EXPECT_EQ(Mode(path), 0600u);
    EXPECT_EQ(Mode(dir.File("nuova/cartella")), 0700u);

    // A file an older version left readable by others becomes private, its settings kept.
    chmod(path.utf8_str(), 0644);
    std::unique_ptr<wxConfigBase> config(CreateConfig(KOB_VENDOR, KOB_APPLICATION, path));
    EXPECT_EQ(Mode(path), 0600u);
    EXPECT_EQ(config->Read("/SQL/User", ""), "ridizev");
    config->Write("/SQL/Database", "zarn");
    ASSERT_TRUE(config->Flush());
    EXPECT_EQ(Mode(path), 0600u);
}

TEST(Config, EmptyStoreGivesTheDefaultLogin) {
    TempDir dir;
    std::unique_ptr<wxConfigBase> config(CreateConfig(KOB_VENDOR, KOB_APPLICATION, dir.File("c")));
    CDBLogin login = ReadDBLogin(config.get());
    EXPECT_EQ(login.host, "localhost");
    EXPECT_EQ(login.user, "ridizev");
    EXPECT_EQ(login.database, "zarn");
    // Port 0 comes back when no port is stored.
    EXPECT_EQ(login.port, 0);
    EXPECT_TRUE(login.password.empty());

    login.host = "/tmp/sock";
    login.port = 5433;
    login.password = "segreta";
    // The login's password is not written: neither the /SQL/Password key nor its text appears in
    // the file.
    WriteDBLogin(config.get(), login);
    CDBLogin back = ReadDBLogin(config.get());
    EXPECT_EQ(back.host, "/tmp/sock");
    EXPECT_EQ(back.port, 5433);
    EXPECT_FALSE(config->Exists("/SQL/Password"));
    EXPECT_EQ(ReadAll(dir.File("c")).find("segreta"), std::string::npos);
}

TEST(Config, OldScrambledPasswordMovesToTheSecretService) {
    CSecretStore secrets(KOB_VENDOR, "BrenvikTest");
    ASSERT_TRUE(secrets.IsAvailable()) << secrets.LastError();
    const wxString password = wxString::FromUTF8("vecchia 'pässword'");

    struct Case {
        const char* name;
        const wchar_t* key;  // nullptr: the default key, no /SQL/Key
        bool withService;
    };
    const Case cases[] = {{"default-key", nullptr, true},
                          {"own-key", L"chiave", true},
                          {"no-service", nullptr, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const wxString path = dir.File(".Brenvik");
        std::unique_ptr<wxConfigBase> config(CreateConfig(KOB_VENDOR, KOB_APPLICATION, path));
        CDBLogin login = UniqueLogin(c.name);
        WriteDBLogin(config.get(), login);
        wxString scrambled;
        // Writes the password the old way: scrambled by Crypt with the case's key, and that key
        // saved under kCryptKeySetting only when it is not the default.
        ASSERT_TRUE(Crypt(password, scrambled, c.key ? c.key : kCryptKeyDefault));
        if (c.key) config->Write(kCryptKeySetting, c.key);
        config->Write("/SQL/Password", scrambled);
        ASSERT_TRUE(config->Flush());

        CSecretStore* store = c.withService ? &secrets : nullptr;
        // A single read returns the clear password and deletes the scrambled entry from the file.
        // When a store is given, it also puts the password there.
        EXPECT_EQ(RememberedPassword(config.get(), store, login), password);
        EXPECT_FALSE(config->Exists("/SQL/Password"));
        EXPECT_EQ(ReadAll(path).find(std::string(scrambled.utf8_str())), std::string::npos);

        wxString found;
        EXPECT_EQ(secrets.Lookup(login, found), c.withService);
        // Read once: the next start finds it in the service (or, without one, nowhere).
        EXPECT_EQ(RememberedPassword(config.get(), store, login),
                  c.withService ? password : wxString());
        // Each case's login is removed, so later runs start without it.
        secrets.Remove(login);
    }
}

TEST(Config, UnreadableScrambledPasswordIsDropped) {
    TempDir dir;
    std::unique_ptr<wxConfigBase> config(CreateConfig(KOB_VENDOR, KOB_APPLICATION, dir.File("c")));
    // A value Crypt cannot unscramble gives an empty password; it is removed from the file, and
    // nothing is stored.
    config->Write("/SQL/Password", "XYZ");
    CSecretStore secrets(KOB_VENDOR, "BrenvikTest");
    CDBLogin login = UniqueLogin("bad");
    EXPECT_EQ(RememberedPassword(config.get(), &secrets, login), "");
    EXPECT_FALSE(config->Exists("/SQL/Password"));
    wxString found;
    EXPECT_FALSE(secrets.Lookup(login, found));
}

// A role of its own whose name and passwords need quoting of every kind.
class ScratchRole {
public:
    explicit ScratchRole(const wxString& password) {
        // The name mixes a double quote, a single quote, a blank and ü, plus the process id.
        m_name = wxString::FromUTF8("Kob \"Ruolo\" ü'") + wxString::Format("%d", getpid());
        Exec(Db().Handle(),
             "CREATE ROLE " + Ident(m_name) + " LOGIN PASSWORD " + Utf8Literal(password));
    }
    ~ScratchRole() {
        CSqlVox q(Db().Handle());
        // IF EXISTS lets the drop run even when the role was never created.
        q.Query("DROP ROLE IF EXISTS " + Ident(m_name));
    }
    const wxString& Name() const { return m_name; }

private:
    wxString m_name;
};

// A login for the test server and its test database, with the password filled in, since
// ConnectDBLogin takes it from the login itself.
CDBLogin ServerLogin(const wxString& user, const wxString& password) {
    const auto& s = kobtest::Server();
    CDBLogin login;
    login.host = wxString::FromUTF8(s.host);
    login.port = s.port;
    login.user = user;
    login.database = wxString::FromUTF8(Db().Name());
    login.password = password;
    return login;
}

TEST(ChangeRolePassword, NewPasswordWorksAndOldOneNoLonger) {
    const wxString oldPassword = wxString::FromUTF8("vecchia 'pwd' è");
    const wxString newPassword = wxString::FromUTF8("nuova \"pwd\" \\ ' -- ü€");
    ScratchRole role(oldPassword);
    void* h = ConnectDBLogin(ServerLogin(role.Name(), oldPassword));
    ASSERT_NE(h, nullptr) << CSqlVox::LastConnectError();

    wxString error;
    // h is connected as the role itself, which may change its own password.
    ASSERT_TRUE(ChangeRolePassword(h, role.Name(), newPassword, &error)) << error;
    EXPECT_TRUE(error.empty());
    // Hashed on the client: the server holds the hash, never the text.
    const std::string stored =
        Scalar(Db().Handle(),
               "SELECT rolpassword FROM pg_authid WHERE rolname = " + Utf8Literal(role.Name()));
    // rfind starting at position 0 checks that the stored value begins with the SCRAM-SHA-256
    // prefix.
    EXPECT_EQ(stored.rfind("SCRAM-SHA-256$", 0), 0u) << stored;

    void* fresh = ConnectDBLogin(ServerLogin(role.Name(), newPassword));
    EXPECT_NE(fresh, nullptr) << CSqlVox::LastConnectError();
    CSqlVox::Close(fresh);
    EXPECT_EQ(ConnectDBLogin(ServerLogin(role.Name(), oldPassword)), nullptr);
    CSqlVox::Close(h);
}

TEST(ChangeRolePassword, RefusedStatementReportsTheServerMessage) {
    ScratchRole role("prima-password");
    void* h = ConnectDBLogin(ServerLogin(role.Name(), "prima-password"));
    ASSERT_NE(h, nullptr) << CSqlVox::LastConnectError();
    // A role without CREATEROLE may change only its own password.
    wxString error;
    // The role tries to change the server test user's password, is refused, and the server's
    // message lands in error.
    EXPECT_FALSE(
        ChangeRolePassword(h, wxString::FromUTF8(kobtest::Server().user), "qualunque", &error));
    EXPECT_FALSE(error.empty());
    // A null handle also returns false.
    EXPECT_FALSE(ChangeRolePassword(nullptr, role.Name(), "qualunque", &error));
    CSqlVox::Close(h);
}

TEST(ConnectDBLogin, BadPortsAndWrongPasswordsGiveNull) {
    CDBLogin login = ServerLogin(wxString::FromUTF8(kobtest::Server().user),
                                 wxString::FromUTF8(kobtest::Server().password));
    void* h = ConnectDBLogin(login);
    EXPECT_NE(h, nullptr) << CSqlVox::LastConnectError();
    CSqlVox::Close(h);
    // Each of these ports, whether negative or above 65535, gives a null handle.
    for (long port : {-1L, 70000L, 999999L}) {
        CDBLogin bad = login;
        bad.port = port;
        EXPECT_EQ(ConnectDBLogin(bad), nullptr) << port;
    }
    login.password = "sbagliata";
    EXPECT_EQ(ConnectDBLogin(login), nullptr);
}

}  // namespace

/*
 * Reads and writes the /SQL/ connection keys and moves a scrambled stored password into a secret
 * store. It also opens connections and changes a role's password by sending only a client-side
 * hash. ReadDBLogin's defaults apply only to absent keys, and the password travels in CDBLogin but
 * never through WriteDBLogin.
 */
#include "dblogin.h"

#include <libpq-fe.h>
#include <wx/config.h>

#include <cstring>
#include <memory>
#include <string>

#include "secretstore.h"
#include "sqlvox.h"
#include "utils.h"

const wchar_t* const DB_DEFAULT_HOST = L"localhost";
const wchar_t* const DB_DEFAULT_USER = L"ridizev";
const wchar_t* const DB_DEFAULT_DATABASE = L"zarn";

CDBLogin ReadDBLogin(wxConfigBase* config) {
    CDBLogin login;
    login.host = config->Read("/SQL/Host", DB_DEFAULT_HOST);
    login.user = config->Read("/SQL/User", DB_DEFAULT_USER);
    login.database = config->Read("/SQL/Database", DB_DEFAULT_DATABASE);
    login.port = config->ReadLong("/SQL/Port", 0);
    return login;
}

void WriteDBLogin(wxConfigBase* config, const CDBLogin& login) {
    config->Write("/SQL/Host", login.host);
    config->Write("/SQL/User", login.user);
    config->Write("/SQL/Database", login.database);
    config->Write("/SQL/Port", login.port);
    config->Flush();
}

wxString RememberedPassword(wxConfigBase* config, CSecretStore* secrets, const CDBLogin& login) {
    const bool available = secrets && secrets->IsAvailable();
    wxString scrambled;
    if (config->Read("/SQL/Password", &scrambled) && !scrambled.empty()) {
        wxString password;
        // A text that does not unscramble holds no password worth keeping.
        const bool readable =
            Decrypt(scrambled, password, config->Read(kCryptKeySetting, kCryptKeyDefault));
        if (!readable) password.clear();
        // Text that does not unscramble is deleted. With no store answering, the entry is deleted
        // and its password returned this once. With a store, the entry is deleted only after Store
        // succeeds; otherwise it stays for the next start.
        if (!readable || !available || secrets->Store(login, password)) {
            config->DeleteEntry("/SQL/Password");
            config->Flush();
        }
        return password;
    }
    wxString password;
    // Without a scrambled entry, only the secret store is asked; with no store the result is
    // empty.
    if (available) secrets->Lookup(login, password);
    return password;
}

void* ConnectDBLogin(const CDBLogin& login) {
    // Ports outside 0 to 65535 are refused before any connection is tried; 0 passes through as the
    // library default.
    if (login.port < 0 || login.port > 65535) return nullptr;
    return CSqlVox::Connect(login.host.utf8_str(), login.user.utf8_str(), login.password.utf8_str(),
                            login.database.utf8_str(), static_cast<unsigned>(login.port));
}

bool ChangeRolePassword(void* handle, const wxString& role, const wxString& newPassword,
                        wxString* error) {
    auto fail = [error](const wxString& text) {
        if (error) *error = text;
        return false;
    };
    PGconn* conn = CSqlVox::Native(handle);
    if (!conn) return fail("no connection");
    const std::string roleUtf8(role.utf8_str());
    const std::string passwordUtf8(newPassword.utf8_str());

    // Every text that libpq allocates is freed by PQfreemem on each return path through
    // unique_ptr.
    auto freeText = [](char* p) { PQfreemem(p); };
    // The algorithm follows the server's password_encryption setting.
    std::unique_ptr<char, decltype(freeText)> hash(
        PQencryptPasswordConn(conn, passwordUtf8.c_str(), roleUtf8.c_str(), nullptr), freeText);
    if (!hash) return fail(wxString::FromUTF8(PQerrorMessage(conn)));
    std::unique_ptr<char, decltype(freeText)> ident(
        PQescapeIdentifier(conn, roleUtf8.c_str(), roleUtf8.size()), freeText);
    if (!ident) return fail(wxString::FromUTF8(PQerrorMessage(conn)));
    // Only the hash goes into the statement, quoted as a literal, and the role goes in as a quoted
    // identifier.
    std::unique_ptr<char, decltype(freeText)> literal(
        PQescapeLiteral(conn, hash.get(), std::strlen(hash.get())), freeText);
    if (!literal) return fail(wxString::FromUTF8(PQerrorMessage(conn)));

    CSqlVox q(handle);
    const std::string sql =
        std::string("alter role ") + ident.get() + " with password " + literal.get();
    // Both sending the statement and storing its result must succeed; the error text comes from
    // the query object.
    if (!q.Query(sql) || !q.StoreResult()) return fail(wxString::FromUTF8(q.GetError().c_str()));
    if (error) error->clear();
    return true;
}

// The connection settings of both programs (configuration group /SQL/), the remembered
// password, and the change of the login role's password on the server.
//
// Nothing here shows a window: failures come back as false, null or an error text.
#pragma once

#include <wx/string.h>

class wxConfigBase;
class CSecretStore;

// One server login: where to connect and as whom.
struct CDBLogin {
    wxString host;      // /SQL/Host: host name, address or socket folder
    long port = 0;      // /SQL/Port: 0 = the client library's default port
    wxString user;      // /SQL/User
    wxString database;  // /SQL/Database
    wxString password;  // never read from or written to the configuration file
};

// Defaults of the /SQL/ keys when the configuration holds none.
extern const wchar_t* const DB_DEFAULT_HOST;      // "localhost"
extern const wchar_t* const DB_DEFAULT_USER;      // "ridizev"
extern const wchar_t* const DB_DEFAULT_DATABASE;  // "zarn"

// Reads /SQL/Host, /SQL/Port, /SQL/User and /SQL/Database (with the defaults above); the
// password stays empty.
CDBLogin ReadDBLogin(wxConfigBase* config);
// Writes host, port, user and database to /SQL/ and flushes the store; never the password.
void WriteDBLogin(wxConfigBase* config, const CDBLogin& login);

// The remembered password of the login, or empty.
// A scrambled /SQL/Password left by an older version is unscrambled (key /SQL/Key, default
// "mudQen") and returned; it is moved into the secret service when one answers and removed from
// the configuration file. Only when a service answers but refuses to store it does it stay in
// the file, to be moved at the next start.
wxString RememberedPassword(wxConfigBase* config, CSecretStore* secrets, const CDBLogin& login);

// Opens a connection with the login's values (UTF-8); null when it cannot be made.
void* ConnectDBLogin(const CDBLogin& login);

// Sets a new password for role on the server of handle. The password is hashed on the client
// (PQencryptPasswordConn, with the server's password_encryption) and the role is quoted as an
// identifier, so any text arrives unchanged and the clear password never travels in SQL.
// False, with the server's message in error (when given), on failure.
bool ChangeRolePassword(void* handle, const wxString& role, const wxString& newPassword,
                        wxString* error = nullptr);

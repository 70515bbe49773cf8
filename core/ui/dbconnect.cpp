#include "dbconnect.h"

#include <wx/config.h>

#include "dbconfig.h"
#include "dblogin.h"
#include "dlgdbsql.h"
#include "msgbox.h"
#include "secretstore.h"
#include "sqlvox.h"

namespace {

CDBLogin LoginFromDialog(const CDlgDBSql& dlg) {
    CDBLogin login;
    login.host = dlg.m_strHost;
    login.port = dlg.m_nPort;
    login.user = dlg.m_strUser;
    login.database = dlg.m_strDatabase;
    login.password = dlg.m_strPassword;
    return login;
}

// What the user is shown of a failed attempt: the client library's or the server's own words.
wxString ConnectFailure(const CDBLogin& login) {
    if (login.port < 0 || login.port > 65535) return L"Porta non valida.";
    wxString reason = wxString::FromUTF8(CSqlVox::LastConnectError());
    return reason.empty() ? wxString(L"Connessione non riuscita.") : reason;
}

}  // namespace

void* ConnectWithDialog(CDlgDBSql& dlg, wxConfigBase* config, CSecretStore* secrets,
                        const ConnectionCheck& check) {
    CDBLogin login = ReadDBLogin(config);
    login.password = RememberedPassword(config, secrets, login);
    dlg.m_strHost = login.host;
    dlg.m_nPort = static_cast<int>(login.port);
    dlg.m_strUser = login.user;
    dlg.m_strDatabase = login.database;
    dlg.m_strPassword = login.password;
    dlg.m_bCanSavePassword = secrets && secrets->IsAvailable();

    // A database the check refuses: why, for the dialog, and no connection.
    wxString refused;
    auto kept = [&check, &refused](void* handle) {
        refused.clear();
        if (!handle || !check || check(handle, refused)) return handle;
        CSqlVox::Close(handle);
        if (refused.empty()) refused = KobSetUpFailedText(wxString());
        return static_cast<void*>(nullptr);
    };
    void* handle = kept(ConnectDBLogin(login));
    while (!handle) {
        dlg.m_strError = refused.empty() ? ConnectFailure(login) : refused;
        // The remembered password is never shown: the user types it again.
        dlg.m_strPassword.clear();
        dlg.m_bSavePassword = false;
        dlg.Centre(wxBOTH);
        if (dlg.ShowModal() != wxID_OK) return nullptr;
        login = LoginFromDialog(dlg);
        void* connected = ConnectDBLogin(login);
        handle = kept(connected);
        // Settings that reach a database the program cannot use are not kept for the next start.
        if (connected && !handle) continue;
        WriteDBLogin(config, login);
        // A password that did not connect must not replace one that may still be right.
        if (handle && dlg.m_bSavePassword && secrets) secrets->Store(login, login.password);
    }
    return handle;
}

bool PrepareProcessDatabase(wxConfigBase* config, void* handle, wxString* failure) {
    CSqlVox::SetClientEncoding(handle, config->Read("/SQL/Encoding", "UTF8").utf8_str());
    CDBConfigPromptBox prompt;
    wxString why;
    if (CDBConfig::InitializeDB(handle, prompt, &why)) return true;
    const wxString text = KobSetUpFailedText(why);
    KobError(text);
    if (failure) *failure = text;
    return false;
}

void* ConnectAndPrepare(CDlgDBSql& dlg, wxConfigBase* config, CSecretStore* secrets) {
    return ConnectWithDialog(dlg, config, secrets, [config](void* handle, wxString& failure) {
        return PrepareProcessDatabase(config, handle, &failure);
    });
}

bool OpenProcessDatabase(wxConfigBase* config, CSecretStore* secrets) {
    CDlgDBSql dlg(nullptr);
    m_pSQL = ConnectAndPrepare(dlg, config, secrets);
    return m_pSQL != nullptr;
}

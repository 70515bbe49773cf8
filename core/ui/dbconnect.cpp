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
                        const wxString& askFirst) {
    CDBLogin login = ReadDBLogin(config);
    login.password = RememberedPassword(config, secrets, login);
    dlg.m_strHost = login.host;
    dlg.m_nPort = static_cast<int>(login.port);
    dlg.m_strUser = login.user;
    dlg.m_strDatabase = login.database;
    dlg.m_strPassword = login.password;
    dlg.m_bCanSavePassword = secrets && secrets->IsAvailable();

    void* handle = askFirst.empty() ? ConnectDBLogin(login) : nullptr;
    bool first = true;
    while (!handle) {
        dlg.m_strError = first && !askFirst.empty() ? askFirst : ConnectFailure(login);
        first = false;
        // The remembered password is never shown: the user types it again.
        dlg.m_strPassword.clear();
        dlg.m_bSavePassword = false;
        dlg.Centre(wxBOTH);
        if (dlg.ShowModal() != wxID_OK) return nullptr;
        login = LoginFromDialog(dlg);
        handle = ConnectDBLogin(login);
        WriteDBLogin(config, login);
        // A password that did not connect must not replace one that may still be right.
        if (handle && dlg.m_bSavePassword && secrets) secrets->Store(login, login.password);
    }
    return handle;
}

bool PrepareProcessDatabase(wxConfigBase* config) {
    CSqlVox::SetClientEncoding(m_pSQL, config->Read("/SQL/Encoding", "UTF8").utf8_str());
    CDBConfigPromptBox prompt;
    if (!CDBConfig::InitializeDB(prompt)) {
        KobError(L"Inizializzazione database fallita!");
        CSqlVox::Close(m_pSQL);
        m_pSQL = nullptr;
        return false;
    }
    return true;
}

bool OpenProcessDatabase(wxConfigBase* config, CSecretStore* secrets) {
    CDlgDBSql dlg(nullptr);
    m_pSQL = ConnectWithDialog(dlg, config, secrets);
    if (!m_pSQL) return false;
    return PrepareProcessDatabase(config);
}

// The main window's database commands: archiving, the backup and its reminder, connecting again,
// the database password and the remembered one, and the versions of client, server and schema.
#include "dbconfig.h"
#include "dbconnect.h"
#include "dblogin.h"
#include "dlgarchivia.h"
#include "dlgavviso.h"
#include "dlgbackup.h"
#include "dlgdbsql.h"
#include "dlgpwdsql.h"
#include "framehelpers.h"
#include "framerules.h"
#include "msgbox.h"
#include "secretstore.h"
#include "sqlvox.h"
#include "wxkobsqlmain.h"

using kobframe::Config;
using kobframe::ShowCentred;

void wxKobSQLFrame::OnArchivia(wxCommandEvent&) { ShowCentred<CDlgArchivia>(this); }

void wxKobSQLFrame::OnBackup(wxCommandEvent&) { ShowCentred<CDlgBackup>(this); }

void wxKobSQLFrame::OnAvvisoSQL(wxCommandEvent&) {
    CDlgAvviso dlg(this);
    dlg.m_nDays = Config()->ReadLong("/Settings/DT_AVV", 30);
    dlg.CenterOnParent(wxBOTH);
    if (dlg.ShowModal() != 5100) return;
    Config()->Write("/Settings/DT_AVV", dlg.m_nDays);
    Config()->Flush();
}

void wxKobSQLFrame::OnRiconnetti(wxCommandEvent&) {
    CDlgDBSql dlg(this);
    CSqlVox::Close(m_pSQL);
    m_pSQL = nullptr;  // no connection while the user is asked for one
    m_pSQL = ConnectWithDialog(dlg, Config(), &KobSecrets());
    if (!m_pSQL) {
        KobError(L"Impossibile connettersi al Database!");
        Destroy();
        return;
    }
    // The new database may be empty or of an older version: it gets the start-up's set-up.
    if (!PrepareProcessDatabase(Config())) {
        Destroy();
        return;
    }
    KobInfo(L"La connessione al Database SQL é stata ripristinana con successo!");
}

void wxKobSQLFrame::OnPwdSQL(wxCommandEvent&) { ShowCentred<CDlgPwdSQL>(this); }

void wxKobSQLFrame::OnPwdMemSQL(wxCommandEvent&) {
    CSecretStore& secrets = KobSecrets();
    const CDBLogin login = ReadDBLogin(Config());
    wxString remembered;
    if (!secrets.IsAvailable() || !secrets.Lookup(login, remembered)) {
        KobInfo(L"Nessuna password memorizzata!");
        return;
    }
    if (!KobAsk(L"Attenzione! Procedendo la password memorizzata verrá cancellata.", this)) return;
    if (!secrets.Remove(login)) {
        KobError(secrets.LastError());
        return;
    }
    KobInfo(L"La password del database memorizzata é stata rimossa");
}

void wxKobSQLFrame::InformazioniDB(wxCommandEvent&) {
    CSqlVox q(m_pSQL);
    const bool read =
        q.Query("SELECT current_setting('server_version_num')") && q.StoreResult() && q.FetchRow();
    const long server = read ? q.GetRowLong(0) : 0;
    KobInfo(VersionMessage(CSqlVox::GetVersion(), read, server, CDBConfig::SCHEMA_VERSION));
}

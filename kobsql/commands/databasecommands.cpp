// The main window's database commands: archiving, the backup and its reminder, connecting again,
// the database password and the remembered one, and the versions of client, server and schema.
#include "cedpanel.h"
#include "cntpanel.h"
#include "dbconfig.h"
#include "dbconnect.h"
#include "dblogin.h"
#include "dlgarchivia.h"
#include "dlgavviso.h"
#include "dlgbackup.h"
#include "dlgdbsql.h"
#include "dlgpwdsql.h"
#include "docpanel.h"
#include "fogpanel.h"
#include "framehelpers.h"
#include "framerules.h"
#include "kobids.h"
#include "kobpanel.h"
#include "magpanel.h"
#include "msgbox.h"
#include "ricpanel.h"
#include "riepanel.h"
#include "secretstore.h"
#include "sqlvox.h"
#include "stapanel.h"
#include "wxkobsqlmain.h"

using kobframe::Config;
using kobframe::ShowCentred;

namespace {

// Whether two database ids name the same database; an id that could not be read names none, so
// that a database that cannot be told apart counts as another.
bool SameDatabase(const std::string& a, const std::string& b) { return !a.empty() && a == b; }

}  // namespace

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

bool wxKobSQLFrame::AskRetryConnection() {
    wxString pages;
    if (m_pKobPanel && m_pKobPanel->m_bModified) pages << L"\n- \"Editor documenti\"";
    if (m_pFogPanel && m_pFogPanel->m_bModified) pages << L"\n- \"Foglio intestato\"";
    if (pages.empty()) return false;
    return KobAsk(
        L"Attenzione! Senza connessione al database il programma termina e le modifiche "
        L"non salvate di queste parti andranno perse:" +
            pages + L"\n\nRiprovare la connessione?",
        this);
}

void wxKobSQLFrame::DatabaseChanged() {
    m_pDocPanel->DatabaseChanged();
    m_pCntPanel->DatabaseChanged();
    m_pMagPanel->DatabaseChanged();
    m_pStaPanel->DatabaseChanged();
    m_pRicPanel->DatabaseChanged();
    m_pRiePanel->DatabaseChanged();
    m_pCedPanel->DatabaseChanged();
    // A filter the database connected now does not hold is none.
    ShowFilterSetting();
    // Pages with changes keep them, and their save refuses to write them there.
    m_pKobPanel->DatabaseChanged();
    m_pFogPanel->DatabaseChanged();
    ShowPageContents(CurrentPageId());
}

void wxKobSQLFrame::OnRiconnetti(wxCommandEvent&) {
    const std::string before = CSqlVox::DatabaseId(m_pSQL);
    // The summary's worker opened its connection with the settings of this one, and its lists
    // would belong to the database this one reaches.
    m_pRiePanel->StopComputing();
    CSqlVox::Close(m_pSQL);
    m_pSQL = nullptr;  // no connection while the user is asked for one
    for (;;) {
        CDlgDBSql dlg(this);
        m_pSQL = ConnectAndPrepare(dlg, Config(), &KobSecrets());
        if (m_pSQL) break;
        KobError(L"Impossibile connettersi al Database!");
        if (!AskRetryConnection()) {
            Destroy();
            return;
        }
    }

    // Another database holds other rows under the same numbers. On the same one, the page shown
    // is read again: a list it could not read on the lost connection is then an answer again.
    if (!SameDatabase(before, CSqlVox::DatabaseId(m_pSQL)))
        DatabaseChanged();
    else
        ShowPageContents(CurrentPageId());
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

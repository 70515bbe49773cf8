/*
 * Runs the backup dialog. OnFile picks a ".gz" destination into a label. OnOK checks that the
 * destination can be written, then proves the connection settings with ConnectWithDialog, asking
 * for them while they fail. It hands the values that connected, together with the /SQL/Postgresql
 * tool folder, to WriteBackup, and closes the test connection afterwards. A successful copy stores
 * today's date in /Settings/DT_BAK. Every failure is told through FailureText.
 */
#include "dlgbackup.h"

#include <wx/button.h>
#include <wx/config.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/utils.h>

#include "backup.h"
#include "dbconnect.h"
#include "dlgdbsql.h"
#include "msgbox.h"
#include "secretstore.h"
#include "sqlvox.h"
#include "textlabel.h"

namespace {

enum { ID_FILE = 5999, ID_SELECT = 6000 };

// ToolNotStarted and DumpFailed have their own messages; every other status, including those of
// CheckBackupDestination, reads as a file that cannot be written. A non-empty detail goes on a
// second line.
wxString FailureText(const BackupResult& result) {
    wxString text;
    switch (result.status) {
        case BackupResult::ToolNotStarted:
            text = L"Impossibile avviare pg_dump!";
            break;
        case BackupResult::DumpFailed:
            text = L"La copia di sicurezza non é riuscita!";
            break;
        default:
            text = L"Impossibile scrivere il file di sicurezza!";
            break;
    }
    if (!result.detail.empty()) text += "\n" + wxString::FromUTF8(result.detail);
    return text;
}

}  // namespace

CDlgBackup::CDlgBackup(wxWindow* parent, CSecretStore* secrets)
    : wxDialog(parent, wxID_ANY, L"Copia di sicurezza"),
      m_pSecrets(secrets ? secrets : &KobSecrets()) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* box = new wxStaticBoxSizer(wxHORIZONTAL, this, L" File di destinazione ");
    m_pFile = new CTextLabel(box->GetStaticBox(), ID_FILE, wxDefaultPosition, wxSize(300, -1));
    box->Add(m_pFile, 1, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    box->Add(new wxButton(box->GetStaticBox(), ID_SELECT, L"Seleziona..."), 0,
             wxALIGN_CENTER_VERTICAL | wxALL, 4);
    top->Add(box, 0, wxEXPAND | wxALL, 8);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, wxID_OK, L"Salva"), 0, wxALL, 4);
    buttons->Add(new wxButton(this, wxID_CANCEL, L"Annulla"), 0, wxALL, 4);
    buttons->AddStretchSpacer();
    top->Add(buttons, 0, wxEXPAND | wxBOTTOM, 4);
    SetSizerAndFit(top);
}

int CDlgBackup::ShowModal() {
    static_cast<wxButton*>(FindWindow(wxID_OK))->SetDefault();
    SetFocus();
    return wxDialog::ShowModal();
}

void CDlgBackup::OnFile(wxCommandEvent&) {
    // No folder is remembered between runs.
    wxFileDialog chooser(this, L"File di sicurezza", wxEmptyString, wxEmptyString,
                         L"File Archivio (*.gz)|*.gz", wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (chooser.ShowModal() != wxID_OK) return;
    wxString chosen = chooser.GetPath();
    // BackupFileName may return a name other than the one chosen; the check below compares the
    // two.
    wxString path = BackupFileName(chosen);
    // The chooser asked about the name it was given, not about the one with ".gz" appended.
    if (path != chosen && wxFileName::Exists(path) &&
        !KobAsk(L"Attenzione il file " + path + L" esiste giá!\nVolete sovrascriverlo?", this))
        return;
    // The label is where the destination is kept; OnOK reads it back from there.
    m_pFile->SetLabel(path);
}

void CDlgBackup::OnOK(wxCommandEvent&) {
    const wxString destination = m_pFile->GetLabel();
    if (destination.empty()) {
        KobError(L"Seleziona un file di destinazione!", this);
        return;
    }
    // A destination that cannot take the copy (a folder, a pipe, a file this user may not write)
    // is told before the connection is asked for and the dump is made; another can be chosen.
    const std::string path(destination.utf8_str());
    const BackupResult usable = CheckBackupDestination(path);
    if (!usable.ok()) {
        KobError(FailureText(usable), this);
        return;
    }

    wxConfigBase* config = wxConfigBase::Get();
    CDlgDBSql login(this);
    void* test = ConnectWithDialog(login, config, m_pSecrets);
    // A cancelled connection dialog also ends this dialog with wxID_OK, after telling the user; no
    // file is written.
    if (!test) {
        KobError(L"Operazione annullata!", this);
        EndModal(wxID_OK);
        return;
    }

    // The dump tool connects with the values that have just connected.
    BackupSource source;
    source.host = login.m_strHost.utf8_str();
    source.port = login.m_nPort;
    source.user = login.m_strUser.utf8_str();
    source.password = login.m_strPassword.utf8_str();
    source.database = login.m_strDatabase.utf8_str();
    // An empty default when the setting is missing; fn_str gives the folder in the file-name
    // encoding.
    source.toolFolder = config->Read("/SQL/Postgresql", wxEmptyString).fn_str();

    BackupResult result;
    {
        // The braces end the busy cursor before any message box; wxSafeYield lets it appear before
        // WriteBackup blocks.
        wxBusyCursor busy;
        wxSafeYield(this);
        result = WriteBackup(source, path);
    }
    // Closed whatever the dump's result: it only served to prove the settings.
    CSqlVox::Close(test);

    if (result.ok()) {
        // Only a successful copy records the day; Flush writes it out at once rather than at exit.
        config->Write("/Settings/DT_BAK", BackupDateText(wxDateTime::Today()));
        config->Flush();
    } else {
        KobError(FailureText(result), this);
    }
    // Reached after success and after a reported failure alike, as the header's return value says.
    EndModal(wxID_OK);
}

// clang-format off
wxBEGIN_EVENT_TABLE(CDlgBackup, wxDialog)
    EVT_BUTTON(wxID_OK, CDlgBackup::OnOK)
    EVT_BUTTON(ID_SELECT, CDlgBackup::OnFile)
wxEND_EVENT_TABLE()
// clang-format on

// CDlgBackup "Copia di sicurezza": writes a gzip-compressed dump of the configured database into
// a file the user chooses, after proving the connection settings (asking for them with the
// connection dialog when they fail), and records the day of a successful copy in
// /Settings/DT_BAK.
#pragma once

#include <wx/dialog.h>

class CSecretStore;
class CTextLabel;

class CDlgBackup : public wxDialog {
public:
    // secrets: where the remembered password is looked up and stored; null for the store of
    // both programs.
    explicit CDlgBackup(wxWindow* parent, CSecretStore* secrets = nullptr);

    // Runs the dialog: 5100 once "Salva" had a destination that can take a copy (whether or not
    // a copy was made: failures have been shown), wxID_CANCEL for "Annulla" or the close box.
    // Without a destination, or with one that cannot be written (a folder, a pipe, a file the
    // user may not write), "Salva" says so and the dialog stays open.
    int ShowModal() override;

private:
    void OnFile(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);

    CTextLabel* m_pFile;  // the chosen destination; empty until one is chosen
    CSecretStore* m_pSecrets;

    wxDECLARE_EVENT_TABLE();
};

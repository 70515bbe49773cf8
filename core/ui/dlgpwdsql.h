// CDlgPwdSQL "Password SQL": changes the password of the database role the program works as.
// The current password is proved with a test connection, the new one is set over the process
// connection m_pSQL, and a password remembered for this login in the secret service follows it.
#pragma once

#include <wx/dialog.h>

class CSecretStore;

class CDlgPwdSQL : public wxDialog {
public:
    // secrets: where a remembered password is kept; null uses the programs' own store.
    explicit CDlgPwdSQL(wxWindow* parent, CSecretStore* secrets = nullptr);
    ~CDlgPwdSQL() override;

    // Puts the members into the fields and runs the dialog: 5100 after a successful change,
    // 5101 for "Annulla" or the close box. Every failure keeps the dialog open.
    int ShowModal() override;
    // true: fields to members; false: members to fields.
    void UpdateData(bool toMembers);

    wxString m_sOldPwd;  // "Vecchia Password": the current password
    wxString m_sNewPwd;  // "Nuova Password"
    wxString m_sRepPwd;  // "Ripeti Password": the new password once more

private:
    void OnOK(wxCommandEvent& event);

    CSecretStore* m_pSecrets;

    wxDECLARE_EVENT_TABLE();
};

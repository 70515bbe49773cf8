// CDlgDBSql: the dialog "Connessione al Database PostgreSQL", where the user enters server,
// port, database, user and password when a connection cannot be made, and chooses whether the
// password is to be remembered. It only moves values between its controls and its public
// members; its callers connect, retry and store (see dbconnect.h).
#pragma once

#include <wx/dialog.h>

class CDlgDBSql : public wxDialog {
public:
    explicit CDlgDBSql(wxWindow* parent);
    ~CDlgDBSql() override;

    // Puts the members into the controls, limits the port to 6 characters and runs the dialog
    // modally. 5100 (wxID_OK) when confirmed, 5101 (wxID_CANCEL) for "Annulla", Escape or the
    // close box; on cancel the members are left as they were.
    int ShowModal() override;
    // true: controls to members; false: members to controls.
    void UpdateData(bool toMembers);

    bool m_bSavePassword;    // "Memorizza password" (6004), false after construction
    int m_nPort;             // "Porta" (6001), 0 = default port, shown as an empty field
    wxString m_strHost;      // "Server" (5999)
    wxString m_strDatabase;  // "Database" (6000)
    wxString m_strUser;      // "Utente" (6002)
    wxString m_strPassword;  // "Password" (6003), typed characters hidden
    // False when there is nowhere to remember a password (no secret service): the box
    // "Memorizza password" is then disabled and always reads unticked.
    bool m_bCanSavePassword;
    // Why the last attempt to connect failed, in the server's or the client library's words;
    // shown under the fields when not empty.
    wxString m_strError;

private:
    void ShowError();

    int m_nWrapWidth = 0;  // the width the reason of a failure wraps at
    void OnOK(wxCommandEvent& event);

    wxDECLARE_EVENT_TABLE();
};

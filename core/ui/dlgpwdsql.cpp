/*
 * Changes the role's password in OnOK: the three fields are checked for length and agreement, the
 * old password is proved by a separate test connection built from the stored login, and only then
 * is the new password set. A password already remembered in the secret store for this login is
 * replaced by the new one; an unremembered one stays unremembered. Each failure shows a message
 * and returns, leaving the dialog open with what was typed.
 */
#include "dlgpwdsql.h"

#include <wx/button.h>
#include <wx/config.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "dblogin.h"
#include "dlgparts.h"
#include "msgbox.h"
#include "pastedtext.h"
#include "secretstore.h"
#include "sqlvox.h"

namespace {
enum { ID_OLDPWD = 5999, ID_NEWPWD = 6000, ID_REPPWD = 6001 };

// The server accepts shorter passwords; the program asks for at least five characters.
constexpr size_t MIN_PASSWORD_LENGTH = 5;
}  // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(CDlgPwdSQL, wxDialog)
    EVT_BUTTON(wxID_OK, CDlgPwdSQL::OnOK)
wxEND_EVENT_TABLE()
// clang-format on

CDlgPwdSQL::CDlgPwdSQL(wxWindow* parent, CSecretStore* secrets)
    : wxDialog(parent, wxID_ANY, L"Password SQL"), m_pSecrets(secrets ? secrets : &KobSecrets()) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(3, 2, 4, 4);
    auto addRow = [&](const wchar_t* label, int id) {
        grid->Add(new wxStaticText(this, wxID_ANY, label), 0,
                  wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
        auto* field =
            new wxTextCtrl(this, id, "", wxDefaultPosition, wxSize(200, -1), wxTE_PASSWORD);
        PasteAsKey(field, label);
        grid->Add(field);
    };
    addRow(L"Vecchia Password", ID_OLDPWD);
    addRow(L"Nuova Password", ID_NEWPWD);
    addRow(L"Ripeti Password", ID_REPPWD);
    top->Add(grid, 0, wxALL, 10);

    auto* buttons = ButtonRow(this);
    top->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(top);
    PasteOnOneLine(this);
}

CDlgPwdSQL::~CDlgPwdSQL() = default;

void CDlgPwdSQL::UpdateData(bool toMembers) {
    auto* oldPwd = static_cast<wxTextCtrl*>(FindWindow(ID_OLDPWD));
    auto* newPwd = static_cast<wxTextCtrl*>(FindWindow(ID_NEWPWD));
    auto* repPwd = static_cast<wxTextCtrl*>(FindWindow(ID_REPPWD));
    if (toMembers) {
        m_sOldPwd = oldPwd->GetValue();
        m_sNewPwd = newPwd->GetValue();
        m_sRepPwd = repPwd->GetValue();
    } else {
        oldPwd->ChangeValue(m_sOldPwd);
        newPwd->ChangeValue(m_sNewPwd);
        repPwd->ChangeValue(m_sRepPwd);
    }
}

int CDlgPwdSQL::ShowModal() {
    // Made the default button so Enter runs the checks in OnOK.
    static_cast<wxButton*>(FindWindow(wxID_OK))->SetDefault();
    UpdateData(false);
    SetFocus();
    return wxDialog::ShowModal();
}

void CDlgPwdSQL::OnOK(wxCommandEvent&) {
    UpdateData(true);
    // Lengths count wxString characters; all three fields must reach five, so a short old password
    // is refused here before any connection is tried.
    if (m_sOldPwd.length() < MIN_PASSWORD_LENGTH || m_sNewPwd.length() < MIN_PASSWORD_LENGTH ||
        m_sRepPwd.length() < MIN_PASSWORD_LENGTH) {
        KobInfo(L"Le password devono avere più di 4 caratteri!");
        return;
    }
    if (m_sNewPwd != m_sRepPwd) {
        KobInfo(L"Le due password non coincidono!");
        return;
    }

    wxConfigBase* config = wxConfigBase::Get();
    CDBLogin login = ReadDBLogin(config);
    // The stored login with only the password replaced, so the test connects with the same user
    // and other login fields.
    login.password = m_sOldPwd;
    void* test = ConnectDBLogin(login);
    if (!test) {
        KobInfo(L"La vecchia password non é corretta!");
        return;
    }
    // The test connection is closed at once; only whether it opened matters.
    CSqlVox::Close(test);

    wxString error;
    // The change runs over m_pSQL, not over the test connection already closed.
    if (!ChangeRolePassword(m_pSQL, login.user, m_sNewPwd, &error)) {
        KobDbError();
        return;
    }

    // Only a password the user chose to remember follows the change.
    wxString remembered;
    // The looked-up value itself is not used; only whether a lookup succeeds decides if the new
    // password is stored.
    if (m_pSecrets->Lookup(login, remembered)) m_pSecrets->Store(login, m_sNewPwd);

    KobInfo(L"La password é stata cambiata con successo!");
    // The dialog closes only here, after every step has succeeded.
    EndModal(wxID_OK);
}

/*
 * Builds and runs the backup-reminder dialog: one spin field of days above the confirm and cancel
 * row. ShowModal narrows the spin's range, makes the OK button the default and copies m_nDays into
 * the spin with UpdateData(false). OnOK lets SpinFieldTaken check the spin first, and only then
 * copies it back with UpdateData(true) and closes with wxID_OK. m_kept links the two directions,
 * so that a stored count beyond the range is kept when the field is left as shown.
 */
#include "dlgavviso.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "dlgparts.h"
#include "spinfield.h"

namespace {
// The spin's window id; the spin is always found again with FindWindow, never held in a member.
enum { ID_GIORNI = 5999 };
}

CDlgAvviso::CDlgAvviso(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, L"Avviso copia di sicurezza") {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* box = new wxStaticBoxSizer(wxHORIZONTAL, this, wxEmptyString);
    box->Add(new wxStaticText(box->GetStaticBox(), wxID_ANY,
                              L"Avvisami di eseguire la copia di sicurezza ogni giorni"),
             0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    box->AddSpacer(4);
    // Created with the range 0 to 100; ShowModal sets 0 to 99 again at each showing.
    box->Add(
        KeepTypedSpin(new wxSpinCtrl(box->GetStaticBox(), ID_GIORNI, wxEmptyString,
                                     wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0, 100, 0)),
        0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    top->Add(box, 0, wxEXPAND | wxALL, 8);

    auto* buttons = ButtonRow(this);
    top->Add(buttons, 0, wxEXPAND | wxBOTTOM, 4);
    SetSizerAndFit(top);
}

int CDlgAvviso::ShowModal() {
    static_cast<wxSpinCtrl*>(FindWindow(ID_GIORNI))->SetRange(0, 99);
    static_cast<wxButton*>(FindWindow(wxID_OK))->SetDefault();
    UpdateData(false);
    SetFocus();
    return wxDialog::ShowModal();
}

void CDlgAvviso::UpdateData(bool toMembers) {
    auto* giorni = static_cast<wxSpinCtrl*>(FindWindow(ID_GIORNI));
    if (toMembers) {
        // m_kept decides between the spin's value and the stored m_nDays, depending on whether the
        // field still shows what UpdateData(false) put there.
        m_kept.Read(giorni, m_nDays, giorni->GetValue());
        return;
    }
    // Days beyond the spin's range show as its bound, and are kept while left so.
    giorni->SetValue(static_cast<int>(m_nDays));
    m_kept.Shown(giorni, m_nDays);
}

void CDlgAvviso::OnOK(wxCommandEvent&) {
    // When the typed value is refused, the dialog stays open and m_nDays is untouched; the label
    // names the field in the refusal.
    if (!SpinFieldTaken(static_cast<wxSpinCtrl*>(FindWindow(ID_GIORNI)),
                        L"Avvisami di eseguire la copia di sicurezza ogni giorni"))
        return;
    UpdateData(true);
    EndModal(wxID_OK);
}

// clang-format off
wxBEGIN_EVENT_TABLE(CDlgAvviso, wxDialog)
    EVT_BUTTON(wxID_OK, CDlgAvviso::OnOK)
wxEND_EVENT_TABLE()
// clang-format on

/*
 * Edits one reminder text through three controls: a level spin limited to 1 to 9, a term spin
 * limited to 0 to 999 and a multi-line text. ShowModal copies the public members into the controls
 * through UpdateData(false). OnOK checks the text typed in both spins, copies the controls back
 * through UpdateData(true) and ends through EndConfirmed with 5100. m_kept records the values
 * shown in the spins, so a stored value beyond a spin's range survives when that spin is left
 * untouched.
 */
#include "dlgrichiaminew.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "dlgparts.h"
#include "spinfield.h"

// clang-format off
wxBEGIN_EVENT_TABLE(CDlgRichiamiNew, wxDialog)
    EVT_BUTTON(5100, CDlgRichiamiNew::OnOK)
wxEND_EVENT_TABLE()
// clang-format on

CDlgRichiamiNew::CDlgRichiamiNew(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, L"Propriet\u00e0 richiamo"), NRIC(1), TERMINE(0) {
    m_pNric = KeepTypedSpin(new wxSpinCtrl(this, 5999, wxEmptyString, wxDefaultPosition,
                                           wxDefaultSize, wxSP_ARROW_KEYS, 1, 9, 1));
    m_pTermine = KeepTypedSpin(new wxSpinCtrl(this, 6000, wxEmptyString, wxDefaultPosition,
                                              wxDefaultSize, wxSP_ARROW_KEYS, 0, 999, 0));
    m_pTesto = new wxTextCtrl(this, 6001, wxEmptyString, wxDefaultPosition, wxSize(540, 300),
                              wxTE_MULTILINE);

    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* numbers = new wxStaticBoxSizer(wxHORIZONTAL, this);
    numbers->Add(new wxStaticText(this, wxID_ANY, L"Numero richiamo"), 0,
                 wxALIGN_CENTER_VERTICAL | wxALL, 4);
    numbers->Add(m_pNric, 0, wxALL, 4);
    numbers->AddSpacer(20);
    numbers->Add(new wxStaticText(this, wxID_ANY, L"Scadenza richiamo"), 0,
                 wxALIGN_CENTER_VERTICAL | wxALL, 4);
    numbers->Add(m_pTermine, 0, wxALL, 4);
    top->Add(numbers, 0, wxEXPAND | wxALL, 10);
    auto* text = new wxStaticBoxSizer(wxVERTICAL, this, L" Testo richiamo ");
    text->Add(m_pTesto, 1, wxEXPAND | wxALL, 4);
    top->Add(text, 1, wxEXPAND | wxLEFT | wxRIGHT, 10);
    top->Add(ButtonRow(this), 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(top);
}

void CDlgRichiamiNew::UpdateData(bool save) {
    if (save) {
        m_kept.Read(m_pNric, NRIC, m_pNric->GetValue());
        m_kept.Read(m_pTermine, TERMINE, m_pTermine->GetValue());
        TESTO = m_pTesto->GetValue();
    } else {
        // A level or a term stored beyond a spin's range shows as its bound, and is kept while
        // left so.
        m_pNric->SetValue(static_cast<int>(NRIC));
        m_kept.Shown(m_pNric, NRIC);
        m_pTermine->SetValue(static_cast<int>(TERMINE));
        m_kept.Shown(m_pTermine, TERMINE);
        m_pTesto->ChangeValue(TESTO);
    }
}

int CDlgRichiamiNew::ShowModal() {
    m_pNric->SetRange(1, 9);
    m_pTermine->SetRange(0, 999);
    // The confirm button from ButtonRow answers to 5100, the id the event table routes to OnOK;
    // making it the default lets Enter confirm.
    if (auto* ok = dynamic_cast<wxButton*>(FindWindow(5100))) ok->SetDefault();
    UpdateData(false);
    return wxDialog::ShowModal();
}

// If either spin's typed value is refused, the dialog stays open and the members are unchanged.
// The term is checked only after the level has passed.
void CDlgRichiamiNew::OnOK(wxCommandEvent&) {
    if (!SpinFieldTaken(m_pNric, L"Numero richiamo") ||
        !SpinFieldTaken(m_pTermine, L"Scadenza richiamo"))
        return;
    UpdateData(true);
    EndConfirmed(this, 5100);
}

/*
 * Builds the dialog for the date of new documents: two grouped radio buttons for after or before
 * today, and a spin of days. ShowModal narrows the spin to 0 to 99, makes OK the default and shows
 * the members. OnOK refuses a spin value SpinFieldTaken rejects; otherwise it copies the controls
 * into m_nVar and m_nDay and closes with wxID_OK. m_kept lets a stored day count beyond the spin's
 * range come back unchanged while the field is left as shown.
 */
#include "dlgdata.h"

#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "dlgparts.h"
#include "spinfield.h"

namespace {
enum { ID_AVANZATA = 5999, ID_RETROCESSA = 6000, ID_GIORNI = 6001 };
}

CDlgData::CDlgData(wxWindow* parent) : wxDialog(parent, wxID_ANY, L"Data nuovi documenti") {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, wxEmptyString);
    box->Add(new wxStaticText(box->GetStaticBox(), wxID_ANY,
                              L"Rispetto al giorno corrente la data dei nuovi documenti verrà"),
             0, wxALL, 4);
    // wxRB_GROUP opens the group, so that "Avanzata" and "Retrocessa" exclude each other.
    box->Add(new wxRadioButton(box->GetStaticBox(), ID_AVANZATA, L"Avanzata", wxDefaultPosition,
                               wxDefaultSize, wxRB_GROUP),
             0, wxALL, 4);
    box->Add(new wxRadioButton(box->GetStaticBox(), ID_RETROCESSA, L"Retrocessa"), 0, wxALL, 4);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(box->GetStaticBox(), wxID_ANY, L"di giorni"), 0,
             wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    // Built with the range 0 to 100; ShowModal sets 0 to 99 each time it is shown.
    row->Add(
        KeepTypedSpin(new wxSpinCtrl(box->GetStaticBox(), ID_GIORNI, wxEmptyString,
                                     wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0, 100, 0)),
        0, wxALIGN_CENTER_VERTICAL);
    box->Add(row, 0, wxALL, 4);
    top->Add(box, 0, wxEXPAND | wxALL, 8);

    auto* buttons = ButtonRow(this);
    top->Add(buttons, 0, wxEXPAND | wxBOTTOM, 4);
    SetSizerAndFit(top);
}

int CDlgData::ShowModal() {
    static_cast<wxSpinCtrl*>(FindWindow(ID_GIORNI))->SetRange(0, 99);
    static_cast<wxButton*>(FindWindow(wxID_OK))->SetDefault();
    UpdateData(false);
    SetFocus();
    return wxDialog::ShowModal();
}

void CDlgData::UpdateData(bool toMembers) {
    auto* avanzata = static_cast<wxRadioButton*>(FindWindow(ID_AVANZATA));
    auto* retrocessa = static_cast<wxRadioButton*>(FindWindow(ID_RETROCESSA));
    auto* giorni = static_cast<wxSpinCtrl*>(FindWindow(ID_GIORNI));
    if (toMembers) {
        // With neither button on, m_nVar keeps its previous value.
        if (avanzata->GetValue())
            m_nVar = 0;
        else if (retrocessa->GetValue())
            m_nVar = 1;
        // As in the reminder dialog, m_kept returns the stored m_nDay when the spin still shows
        // what was put there, else the spin's value.
        m_kept.Read(giorni, m_nDay, giorni->GetValue());
    } else {
        // An m_nVar other than 0 or 1 switches on neither button, leaving the group as it was.
        if (m_nVar == 0) avanzata->SetValue(true);
        if (m_nVar == 1) retrocessa->SetValue(true);
        // Days beyond the spin's range show as its bound, and are kept while left so.
        giorni->SetValue(static_cast<int>(m_nDay));
        m_kept.Shown(giorni, m_nDay);
    }
}

void CDlgData::OnOK(wxCommandEvent&) {
    // A refused value keeps the dialog open with the members unchanged; "di giorni" names the
    // field in the message.
    if (!SpinFieldTaken(static_cast<wxSpinCtrl*>(FindWindow(ID_GIORNI)), L"di giorni")) return;
    UpdateData(true);
    EndModal(wxID_OK);
}

// clang-format off
wxBEGIN_EVENT_TABLE(CDlgData, wxDialog)
    EVT_BUTTON(wxID_OK, CDlgData::OnOK)
wxEND_EVENT_TABLE()
// clang-format on

/*
 * Implements the reminder properties dialog. The constructor lays out level, date and days-granted
 * fields in a boxed grid above a confirm/cancel row. ShowModal sets the spin ranges, starts
 * tracking untouched values, fills the controls from the members and runs the dialog. OnOK checks
 * each field's typed text, copies the controls back into the members and ends through EndConfirmed
 * with wxID_OK.
 */
#include "dlgpropric.h"

#include <wx/button.h>
#include <wx/datectrl.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <algorithm>

#include "datefield.h"
#include "dlgparts.h"
#include "spinfield.h"

CDlgPropRic::CDlgPropRic(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, L"Propriet\u00e0 richiamo"),
      m_nNumero(0),
      m_nTermine(0),
      m_dtData(wxDateTime::Now()) {
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this);
    wxWindow* parentBox = box->GetStaticBox();
    // Created with range 0 to 100; ShowModal sets the ranges the dialog actually uses before
    // anything is shown.
    m_pNumero =
        KeepTypedSpin(new wxSpinCtrl(parentBox, ID_PROPRIC_NUMERO, wxEmptyString, wxDefaultPosition,
                                     wxDefaultSize, wxSP_ARROW_KEYS, 0, 100, 0));
    m_pData = FitDateField(new wxDatePickerCtrl(parentBox, ID_PROPRIC_DATA, wxDefaultDateTime,
                                                wxDefaultPosition, wxDefaultSize));
    m_pTermine =
        KeepTypedSpin(new wxSpinCtrl(parentBox, ID_PROPRIC_TERMINE, wxEmptyString,
                                     wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0, 100, 0));
    auto* fields = new wxFlexGridSizer(2, 4, 4, 4);
    const int label = wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL;
    fields->Add(new wxStaticText(parentBox, wxID_ANY, L"Richiamo N\u00b0"), 0, label);
    fields->Add(m_pNumero, 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(new wxStaticText(parentBox, wxID_ANY, L"del"), 0, label);
    fields->Add(m_pData, 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(new wxStaticText(parentBox, wxID_ANY, L"Scadenza richiamo"), 0, label);
    fields->Add(m_pTermine, 0, wxALIGN_CENTER_VERTICAL);
    box->Add(fields, 0, wxALL, 4);

    wxSizer* buttons = OkCancelRow(this);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(box, 0, wxEXPAND | wxALL, 8);
    top->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizerAndFit(top);
}

int CDlgPropRic::ShowModal() {
    m_pNumero->SetRange(1, 9);
    // Days granted go up to 999, beyond the constructor's limit of 100.
    m_pTermine->SetRange(0, 999);
    if (auto* conferma = wxDynamicCast(FindWindow(wxID_OK), wxButton)) conferma->SetDefault();
    // A new reminder has no level yet: nothing stored to keep.
    m_kept.Track(m_nNumero != 0);
    UpdateData(false);
    SetFocus();
    return wxDialog::ShowModal();
}

void CDlgPropRic::UpdateData(bool fromControls) {
    if (fromControls) {
        // While the spin still shows what Shown recorded, m_kept hands back the stored member
        // unchanged; otherwise it takes the spin's value.
        m_kept.Read(m_pNumero, m_nNumero, m_pNumero->GetValue());
        m_dtData = m_pData->GetValue();
        m_kept.Read(m_pTermine, m_nTermine, m_pTermine->GetValue());
        return;
    }
    // A stored value beyond a spin's range shows as its bound, and is kept while left so.
    m_pNumero->SetValue(static_cast<int>(std::clamp(m_nNumero, 1L, 9L)));
    m_kept.Shown(m_pNumero, m_nNumero);
    // An invalid date leaves the picker as it was.
    if (m_dtData.IsValid()) m_pData->SetValue(m_dtData);
    m_pTermine->SetValue(static_cast<int>(std::clamp(m_nTermine, 0L, 999L)));
    m_kept.Shown(m_pTermine, m_nTermine);
}

void CDlgPropRic::OnOK(wxCommandEvent&) {
    // The checks stop at the first field whose text cannot be taken, and the dialog stays open.
    // UpdateData runs only after all three pass, so the members are never half-read.
    if (!SpinFieldTaken(m_pNumero, L"Richiamo N\u00b0")) return;
    if (!DateFieldTaken(m_pData, L"Richiamo del")) return;
    if (!SpinFieldTaken(m_pTermine, L"Scadenza richiamo")) return;
    UpdateData(true);
    EndConfirmed(this, wxID_OK);
}

// clang-format off
wxBEGIN_EVENT_TABLE(CDlgPropRic, wxDialog)
    EVT_BUTTON(wxID_OK, CDlgPropRic::OnOK)
wxEND_EVENT_TABLE()
// clang-format on

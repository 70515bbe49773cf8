#include "dlgconfigprn.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include "dlgparts.h"
#include "msgbox.h"
#include "numberctrl.h"

namespace {

enum { ID_P4X = 5999, ID_P4Y = 6000, ID_P5X = 6001, ID_P5Y = 6002 };

CNumberCtrl* Field(wxWindow* dlg, int id) { return static_cast<CNumberCtrl*>(dlg->FindWindow(id)); }

// A field of a sheet; a refusal names it with its sheet ("Foglio A5: Verticale"), as each sheet
// has both.
CNumberCtrl* SizeField(wxWindow* dlg, int id, const wxString& sheet, const wxString& label) {
    auto* field = new CNumberCtrl(dlg, id, wxEmptyString, wxDefaultPosition, wxSize(60, -1), 0);
    field->SetFieldLabel(sheet + L": " + label);
    return field;
}

void AddSheet(wxWindow* dlg, wxSizer* top, const wchar_t* heading, int xId, int yId) {
    auto* label = new wxStaticText(dlg, wxID_ANY, heading);
    label->SetFont(label->GetFont().Bold());
    top->Add(label, 0, wxLEFT | wxRIGHT | wxTOP, 8);
    top->Add(new wxStaticLine(dlg), 0, wxEXPAND | wxALL, 4);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(dlg, wxID_ANY, L"Orizzontale"), 0, wxALIGN_CENTER_VERTICAL | wxALL,
             4);
    row->Add(SizeField(dlg, xId, heading, L"Orizzontale"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    row->Add(new wxStaticText(dlg, wxID_ANY, L"Verticale"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    row->Add(SizeField(dlg, yId, heading, L"Verticale"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    top->Add(row, 0, wxALIGN_CENTER_HORIZONTAL);
}

}  // namespace

CDlgConfigPrn::CDlgConfigPrn(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, L"Risoluzione di stampa") {
    auto* top = new wxBoxSizer(wxVERTICAL);
    AddSheet(this, top, L"Foglio A4", ID_P4X, ID_P4Y);
    AddSheet(this, top, L"Foglio A5", ID_P5X, ID_P5Y);
    auto* buttons = ButtonRow(this);
    top->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 4);
    SetSizerAndFit(top);
}

int CDlgConfigPrn::ShowModal() {
    static_cast<wxButton*>(FindWindow(wxID_OK))->SetDefault();
    UpdateData(false);
    SetFocus();
    return wxDialog::ShowModal();
}

void CDlgConfigPrn::UpdateData(bool toMembers) {
    long* members[] = {&m_nP4X, &m_nP4Y, &m_nP5X, &m_nP5Y};
    const int ids[] = {ID_P4X, ID_P4Y, ID_P5X, ID_P5Y};
    for (int i = 0; i < 4; ++i) {
        if (toMembers)
            *members[i] = Field(this, ids[i])->GetLong();
        else
            Field(this, ids[i])->SetLong(*members[i]);
    }
}

void CDlgConfigPrn::OnOK(wxCommandEvent&) {
    // A text that is no whole number is refused naming its field and sheet, never read as 0 or
    // as the digits before a point; a page of size 0 cannot be scaled to paper: such a size is
    // refused before it is stored.
    if (RefuseNumberBeyondBound(this)) return;
    for (int id : {ID_P4X, ID_P4Y, ID_P5X, ID_P5Y}) {
        if (Field(this, id)->GetLong() <= 0) {
            KobError(L"Le dimensioni del foglio devono essere maggiori di zero!", this);
            Field(this, id)->SetFocus();
            return;
        }
    }
    UpdateData(true);
    EndModal(wxID_OK);
}

// clang-format off
wxBEGIN_EVENT_TABLE(CDlgConfigPrn, wxDialog)
    EVT_BUTTON(wxID_OK, CDlgConfigPrn::OnOK)
wxEND_EVENT_TABLE()
// clang-format on

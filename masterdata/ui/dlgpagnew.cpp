/*
 * Builds the properties dialog of one payment term: a text field for the description and a number
 * field for the days, both in a boxed frame above the button row. ShowModal copies the public
 * members into the controls. OnOK checks the number bound, then copies the controls back before
 * ending the dialog. UpdateData moves values in either direction and finds the two controls by
 * their ids. m_kept carries the stored days across that round trip.
 */
#include "dlgpagnew.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "dlgparts.h"
#include "numberctrl.h"
#include "pastedtext.h"

namespace {
// The ids by which UpdateData finds the two controls again with FindWindow.
enum { ID_DICITURA = 5999, ID_TERMINE = 6000 };
}

CDlgPagNew::CDlgPagNew(wxWindow* parent) : wxDialog(parent, wxID_ANY, L"Proprietà pagamento") {
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, wxEmptyString);
    // The controls are created with the static box as their parent, so they sit inside its frame.
    wxWindow* inside = box->GetStaticBox();
    auto* rows = new wxBoxSizer(wxVERTICAL);

    auto* row1 = new wxBoxSizer(wxHORIZONTAL);
    row1->Add(new wxStaticText(inside, wxID_ANY, L"Descrizione"), 0, wxALIGN_CENTER_VERTICAL);
    row1->AddSpacer(10);
    row1->Add(new wxTextCtrl(inside, ID_DICITURA, wxEmptyString), 1, wxALIGN_CENTER_VERTICAL);
    rows->Add(row1, 0, wxEXPAND | wxALL, 2);

    auto* row2 = new wxBoxSizer(wxHORIZONTAL);
    const wchar_t* const daysLabel = L"Giorni per avviso termine di pagamento";
    row2->Add(new wxStaticText(inside, wxID_ANY, daysLabel), 0, wxALIGN_CENTER_VERTICAL);
    row2->AddSpacer(10);
    auto* days =
        new CNumberCtrl(inside, ID_TERMINE, wxEmptyString, wxDefaultPosition, wxSize(40, -1));
    days->SetFieldLabel(daysLabel);
    row2->Add(days, 0, wxALIGN_CENTER_VERTICAL);
    rows->Add(row2, 0, wxEXPAND | wxALL, 2);
    box->Add(rows, 0, wxEXPAND | wxALL, 8);

    auto* buttons = ButtonRow(this);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(box, 0, wxEXPAND);
    top->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxTOP, 10);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(top, 1, wxEXPAND | wxALL, 10);
    SetSizerAndFit(outer);
    PasteOnOneLine(this);
}

int CDlgPagNew::ShowModal() {
    // A stored term has its text; a new one has nothing stored to keep.
    m_kept.Track(!DICITURA.empty());
    // The controls are filled before OK becomes the default button and the dialog takes the focus.
    UpdateData(false);
    static_cast<wxButton*>(FindWindow(wxID_OK))->SetDefault();
    SetFocus();
    return wxDialog::ShowModal();
}

void CDlgPagNew::UpdateData(bool toMembers) {
    auto* text = static_cast<wxTextCtrl*>(FindWindow(ID_DICITURA));
    auto* days = static_cast<CNumberCtrl*>(FindWindow(ID_TERMINE));
    if (toMembers) {
        DICITURA = text->GetValue();
        m_kept.Read(days, TERMINE, days->GetLong());
    } else {
        m_kept.ShowText(text, DICITURA, DICITURA, 80);
        // Days are typed with up to three digits; a longer term stored shows whole.
        m_kept.Show(days, TERMINE, 3, [&] { days->SetLong(TERMINE); });
    }
}

void CDlgPagNew::OnOK(wxCommandEvent&) {
    // When RefuseNumberBeyondBound returns true the handler returns before UpdateData, so the
    // dialog stays open and the members keep their values.
    if (RefuseNumberBeyondBound(this)) return;
    // The members are updated before EndConfirmed, so the caller reads the new values once
    // ShowModal returns.
    UpdateData(true);
    EndConfirmed(this, wxID_OK);
}

// clang-format off
wxBEGIN_EVENT_TABLE(CDlgPagNew, wxDialog)
    EVT_BUTTON(wxID_OK, CDlgPagNew::OnOK)
wxEND_EVENT_TABLE()
// clang-format on

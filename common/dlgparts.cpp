/*
 * Two layout helpers for dialogs: a bold heading with a line under it added to a sizer, and a
 * centred row of Conferma and Annulla buttons with ids 5100 and 5101 that the caller adds where it
 * wants.
 */
#include "dlgparts.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>

void AddHeading(wxWindow* parent, wxSizer* sizer, const wxString& text) {
    auto* label = new wxStaticText(parent, wxID_ANY, text);
    label->SetFont(parent->GetFont().Bold());
    // The label's own size was measured in the plain font.
    label->SetMinSize(label->GetTextExtent(text));
    sizer->Add(label, 0, wxTOP, 4);
    sizer->Add(new wxStaticLine(parent), 0, wxEXPAND | wxTOP | wxBOTTOM, 4);
}

wxSizer* ButtonRow(wxWindow* parent) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->AddStretchSpacer();
    row->Add(new wxButton(parent, 5100, "Conferma"));
    row->AddSpacer(10);
    row->Add(new wxButton(parent, 5101, "Annulla"));
    row->AddStretchSpacer();
    return row;
}

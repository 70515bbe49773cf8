/*
 * Builds a name field of at most 100 characters above the shared button row, and moves the group
 * name between that field and CATEGORIA. ShowModal fills the field from CATEGORIA. The confirm
 * button (5100) copies the text back before the dialog ends, so the caller reads CATEGORIA after a
 * 5100 result.
 */
#include "dlgmaggrp.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "dlgparts.h"
#include "pastedtext.h"

namespace {
// The child id of the name field, which UpdateData finds again through FindWindow.
enum { ID_NOME = 5999 };
}

CDlgMagGrp::CDlgMagGrp(wxWindow* parent) : wxDialog(parent, wxID_ANY, L"Gruppo articoli") {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, L"Nome"), 0, wxALIGN_CENTER_VERTICAL);
    row->AddSpacer(10);
    auto* name = new wxTextCtrl(this, ID_NOME, wxEmptyString, wxDefaultPosition, wxSize(200, -1));
    name->SetMaxLength(100);  // as long as the column CATEGORIA of Gruppi
    row->Add(name, 1, wxALIGN_CENTER_VERTICAL);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(row, 0, wxEXPAND | wxALL, 10);
    top->Add(ButtonRow(this), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(top);
    PasteOnOneLine(this);
}

CDlgMagGrp::~CDlgMagGrp() = default;

int CDlgMagGrp::ShowModal() {
    // Enter in the name field then presses the confirm button.
    static_cast<wxButton*>(FindWindow(5100))->SetDefault();
    UpdateData(false);
    SetFocus();
    return wxDialog::ShowModal();
}

void CDlgMagGrp::UpdateData(bool toMembers) {
    auto* text = static_cast<wxTextCtrl*>(FindWindow(ID_NOME));
    if (toMembers)
        CATEGORIA = text->GetValue();
    else
        text->ChangeValue(CATEGORIA);
}

void CDlgMagGrp::OnOK(wxCommandEvent&) {
    UpdateData(true);
    EndConfirmed(this, 5100);
}

// clang-format off
wxBEGIN_EVENT_TABLE(CDlgMagGrp, wxDialog)
    EVT_BUTTON(5100, CDlgMagGrp::OnOK)
wxEND_EVENT_TABLE()
// clang-format on

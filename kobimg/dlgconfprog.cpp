/*
 * Builds and runs the settings dialog that the OCR, QR-decode and PDF-converter dialogs share;
 * they differ only in the Texts they pass. The constructor lays out a program section (path label
 * 5999 with the button 6001), a parameters section (field 6000) and the Conferma/Annulla row.
 * ShowModal puts the members into the controls before the dialog runs. OnFile changes only the
 * label, and OnOK copies label and field back into the members before ending with 5100, so the
 * members change only when the user confirms.
 */
#include "dlgconfprog.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "pastedtext.h"
#include "textlabel.h"

namespace {

// Every file can be chosen: programs here usually have no extension.
const wchar_t* const kWildcard = L"Tutti files (*)|*";

// Copies the label's own font and changes only its weight, so the title keeps the system face and
// size.
wxStaticText* BoldText(wxWindow* parent, const wxString& text) {
    auto* label = new wxStaticText(parent, wxID_ANY, text);
    wxFont font = label->GetFont();
    font.SetWeight(wxFONTWEIGHT_BOLD);
    label->SetFont(font);
    return label;
}

// A section heading: the bold text, a 1-pixel gap, a rule stretched across the sizer's width, then
// a 10-pixel gap before the section's rows.
void AddTitle(wxWindow* parent, wxSizer* sizer, const wxString& text) {
    sizer->Add(BoldText(parent, text));
    sizer->AddSpacer(1);
    sizer->Add(new wxStaticLine(parent, wxID_ANY), 0, wxEXPAND);
    sizer->AddSpacer(10);
}

}  // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(CDlgConfProg, wxDialog)
    EVT_BUTTON(6001, CDlgConfProg::OnFile)
    EVT_BUTTON(5100, CDlgConfProg::OnOK)
wxEND_EVENT_TABLE()
// clang-format on

CDlgConfProg::CDlgConfProg(wxWindow* parent, const Texts& texts)
    : wxDialog(parent, wxID_ANY, texts.caption, wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE),
      m_texts(texts) {
    // The two nested 10-pixel borders give the content a 20-pixel margin from the dialog's edges.
    auto* outer = new wxBoxSizer(wxVERTICAL);
    auto* middle = new wxBoxSizer(wxVERTICAL);
    auto* inner = new wxBoxSizer(wxVERTICAL);
    outer->Add(middle, 1, wxEXPAND | wxALL, 10);
    middle->Add(inner, 1, wxEXPAND | wxALL, 10);

    AddTitle(this, inner, texts.section);
    auto* program = new wxBoxSizer(wxHORIZONTAL);
    program->Add(new CTextLabel(this, 5999), 1, wxALIGN_CENTER_VERTICAL);
    program->AddSpacer(4);
    program->Add(new wxButton(this, 6001, L"Seleziona..."));
    inner->Add(program, 0, wxEXPAND | wxALL, 4);
    inner->AddSpacer(10);
    inner->AddSpacer(10);

    AddTitle(this, inner, L"Parametri programma");
    auto* params = new wxBoxSizer(wxHORIZONTAL);
    params->Add(new wxStaticText(this, wxID_ANY, L"Parametri"), 0, wxALIGN_CENTER_VERTICAL);
    params->AddSpacer(4);
    params->Add(new wxTextCtrl(this, 6000, wxEmptyString, wxDefaultPosition, wxSize(400, -1)), 0,
                wxALIGN_CENTER_VERTICAL);
    inner->Add(params, 0, wxEXPAND | wxALL, 4);
    inner->AddSpacer(10);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, 5100, L"Conferma"));
    buttons->AddSpacer(10);
    buttons->Add(new wxButton(this, 5101, L"Annulla"));
    buttons->AddStretchSpacer();
    inner->Add(buttons, 0, wxEXPAND | wxALL, 4);

    // Sizes the dialog to the minimum its sizers need, once every child exists.
    SetSizer(outer);
    PasteOnOneLine(this);
    outer->SetSizeHints(this);
}

CDlgConfProg::~CDlgConfProg() = default;

int CDlgConfProg::ShowModal() {
    // The dynamic_cast guards against window 5100 not being a button; as the default button it
    // answers Enter.
    if (auto* ok = dynamic_cast<wxButton*>(FindWindow(5100))) ok->SetDefault();
    // The controls are filled here rather than in the constructor because the caller sets the
    // members after construction.
    UpdateData(false);
    SetFocus();
    return wxDialog::ShowModal();
}

void CDlgConfProg::UpdateData(bool toMembers) {
    // The static_casts rely on the constructor having made 5999 a CTextLabel and 6000 a
    // wxTextCtrl.
    auto* label = static_cast<CTextLabel*>(FindWindow(5999));
    auto* params = static_cast<wxTextCtrl*>(FindWindow(6000));
    if (toMembers) {
        m_strProgram = label->GetLabel();
        m_strParams = params->GetValue();
    } else {
        label->SetLabel(m_strProgram);
        params->ChangeValue(m_strParams);
    }
}

void CDlgConfProg::OnFile(wxCommandEvent&) {
    wxFileDialog dlg(this, m_texts.fileTitle, wxEmptyString, wxEmptyString, m_texts.wildcard,
                     wxFD_OPEN);
    // A cancelled file dialog leaves the label as it was; m_strProgram itself changes only in
    // OnOK.
    if (dlg.ShowModal() == wxID_OK)
        static_cast<CTextLabel*>(FindWindow(5999))->SetLabel(dlg.GetPath());
}

void CDlgConfProg::OnOK(wxCommandEvent&) {
    // Reads the controls before ending, so a caller that sees 5100 finds the confirmed values in
    // the members.
    UpdateData(true);
    EndModal(5100);
}

// Each derived dialog supplies only its caption, section title, file-dialog title and the
// catch-all filter.
CDlgConfOCR::CDlgConfOCR(wxWindow* parent)
    : CDlgConfProg(parent, {L"Configurazione OCR", L"Programma OCR", L"Seleziona eseguibile OCR",
                            kWildcard}) {}

CDlgConfQR::CDlgConfQR(wxWindow* parent)
    : CDlgConfProg(parent, {L"Configurazione QR decode", L"Programma QR decode",
                            L"Seleziona eseguibile QR", kWildcard}) {}

CDlgConfPDF::CDlgConfPDF(wxWindow* parent)
    : CDlgConfProg(parent, {L"Configurazione PDF", L"Programma convertitore PDF",
                            L"Seleziona eseguibile convertitore PDF", kWildcard}) {}

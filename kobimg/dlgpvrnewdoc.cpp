/*
 * Builds and runs the coding-line dialog that CDlgPVRNewDoc and CDlgPVRErr share: an optional 600
 * x 60 image view, the line's text field under the id each subclass picks, and the
 * Conferma/Annulla row. ShowModal puts m_strCodifica into the field. OnOK copies the field back
 * before ending with 5100, so the member changes only when the user confirms.
 */
#include "dlgpvrnewdoc.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "imgshow.h"
#include "pastedtext.h"

// clang-format off
wxBEGIN_EVENT_TABLE(CDlgCodingLine, wxDialog)
    EVT_BUTTON(5100, CDlgCodingLine::OnOK)
wxEND_EVENT_TABLE()
// clang-format on

CDlgCodingLine::CDlgCodingLine(wxWindow* parent, const wxString& title, int fieldId, bool withImage)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX) {
    auto* box = new wxBoxSizer(wxVERTICAL);
    // Without the image m_pView stays null; SetImage depends on it, and only CDlgPVRErr asks for
    // the view.
    if (withImage) {
        m_pView = new ImgShow(this, 5999, wxSUNKEN_BORDER, wxDefaultPosition, wxSize(600, 60));
        m_pView->SetMinSize(wxSize(600, 60));
        box->Add(m_pView, 0, wxALL | wxEXPAND, 10);
    }
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, L"Riga di codifica"), 0, wxALIGN_CENTER_VERTICAL);
    row->AddSpacer(4);
    m_pRiga = new wxTextCtrl(this, fieldId, wxEmptyString, wxDefaultPosition, wxSize(500, -1));
    row->Add(m_pRiga, 1, wxALIGN_CENTER_VERTICAL);
    box->Add(row, 0, wxALL | wxEXPAND, 10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, 5100, L"Conferma"));
    buttons->AddSpacer(10);
    // With wxID_CANCEL, wxDialog's own handling ends the dialog without touching m_strCodifica.
    buttons->Add(new wxButton(this, wxID_CANCEL, L"Annulla"));
    buttons->AddStretchSpacer();
    box->Add(buttons, 0, wxALL | wxEXPAND, 10);
    SetSizerAndFit(box);
    PasteOnOneLine(this);
}

int CDlgCodingLine::ShowModal() {
    if (auto* ok = dynamic_cast<wxButton*>(FindWindow(5100))) ok->SetDefault();
    m_pRiga->ChangeValue(m_strCodifica);
    m_pRiga->SetFocus();
    return wxDialog::ShowModal();
}

void CDlgCodingLine::OnOK(wxCommandEvent&) {
    m_strCodifica = m_pRiga->GetValue();
    EndModal(5100);
}

CDlgPVRNewDoc::CDlgPVRNewDoc(wxWindow* parent)
    : CDlgCodingLine(parent, L"Inserimento da lettore ottico", 5999, false) {}

CDlgPVRErr::CDlgPVRErr(wxWindow* parent)
    : CDlgCodingLine(parent, L"Errore codifica PVR", 6000, true) {}

void CDlgPVRErr::SetImage(wxImage* image, int zoom) {
    m_pImage = image;
    m_pView->SetImage(image, zoom);
}

/*
 * Lays out the connection dialog: a two-column grid of labelled fields, a red line for the error,
 * the "Memorizza password" box, a separator and the confirm and cancel row. It moves values
 * between these controls and the public members. ShowModal always starts from the members through
 * UpdateData(false), which also redraws the error line. OnOK refuses a port beyond the number
 * control's bound; otherwise it copies the fields back and ends with wxID_OK. m_bCanSavePassword
 * controls the box in both directions: disabled and unticked when shown, and m_bSavePassword false
 * when read.
 */
#include "dlgdbsql.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <typeinfo>

#include "dlgparts.h"
#include "numberctrl.h"
#include "pastedtext.h"

namespace {
enum {
    ID_HOST = 5999,
    ID_DATABASE = 6000,
    ID_PORT = 6001,
    ID_USER = 6002,
    ID_PASSWORD = 6003,
    ID_SAVEPASSWORD = 6004,
    ID_ERROR = 6005,
};
}  // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(CDlgDBSql, wxDialog)
    EVT_BUTTON(wxID_OK, CDlgDBSql::OnOK)
wxEND_EVENT_TABLE()
// clang-format on

CDlgDBSql::CDlgDBSql(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, L"Connessione al Database PostgreSQL", wxDefaultPosition,
               wxDefaultSize, wxDEFAULT_DIALOG_STYLE),
      m_bSavePassword(false),
      m_nPort(0),
      m_bCanSavePassword(true) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* outer = new wxFlexGridSizer(1);

    auto* fields = new wxFlexGridSizer(2, 4, 4);
    // typeid compares exact dynamic types, so the port, a CNumberCtrl that ShowModal treats as a
    // wxTextCtrl, gets no PasteAsKey; only plain text fields do.
    auto addRow = [&](const wchar_t* label, wxWindow* field) {
        fields->Add(new wxStaticText(this, wxID_ANY, label), 0,
                    wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
        fields->Add(field, 0, wxALIGN_CENTER_VERTICAL);
        // Every field names what the server looks up: a blank pasted into it is no part of it.
        if (typeid(*field) == typeid(wxTextCtrl))
            PasteAsKey(static_cast<wxTextCtrl*>(field), label);
    };
    addRow(L"Server", new wxTextCtrl(this, ID_HOST, "", wxDefaultPosition, wxSize(150, -1)));
    auto* port = new CNumberCtrl(this, ID_PORT, "", wxDefaultPosition, wxSize(80, -1));
    // This name is used when RefuseNumberBeyondBound refuses the port's text.
    port->SetFieldLabel(L"Porta");
    addRow(L"Porta", port);
    addRow(L"Database", new wxTextCtrl(this, ID_DATABASE, "", wxDefaultPosition, wxSize(150, -1)));
    addRow(L"Utente", new wxTextCtrl(this, ID_USER, "", wxDefaultPosition, wxSize(150, -1)));
    addRow(L"Password", new wxTextCtrl(this, ID_PASSWORD, "", wxDefaultPosition, wxSize(150, -1),
                                       wxTE_PASSWORD));
    outer->Add(fields, 1, wxEXPAND | wxALL, 4);
    // The reason of a failed attempt, in the error colour, hidden while there is none.
    auto* error = new wxStaticText(this, ID_ERROR, wxEmptyString);
    error->SetForegroundColour(*wxRED);
    outer->Add(error, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 4);
    // Hidden until ShowError is given a non-empty reason.
    error->Hide();

    outer->Add(new wxCheckBox(this, ID_SAVEPASSWORD, L"Memorizza password"), 0,
               wxALIGN_CENTER_HORIZONTAL);
    outer->Add(new wxStaticLine(this, wxID_ANY), 0, wxEXPAND);

    auto* buttons = ButtonRow(this);
    outer->Add(buttons, 0, wxEXPAND | wxALL, 4);
    // The single column stretches, so the fields, the error and the buttons take the dialog's
    // width.
    outer->AddGrowableCol(0);

    top->Add(outer, 1, wxEXPAND | wxALL, 10);
    // Must come before GetClientSize below, which reads the fitted size: a client width of 300
    // wraps at 300 - 2 * (10 + 4) = 272.
    SetSizerAndFit(top);
    PasteOnOneLine(this);
    // The dialog's inner width, inside the borders of the sizers.
    m_nWrapWidth = GetClientSize().x - 2 * (10 + 4);
    // Enter in any field confirms.
    static_cast<wxButton*>(FindWindow(wxID_OK))->SetDefault();
}

CDlgDBSql::~CDlgDBSql() = default;

void CDlgDBSql::UpdateData(bool toMembers) {
    auto* host = static_cast<wxTextCtrl*>(FindWindow(ID_HOST));
    auto* port = static_cast<CNumberCtrl*>(FindWindow(ID_PORT));
    auto* database = static_cast<wxTextCtrl*>(FindWindow(ID_DATABASE));
    auto* user = static_cast<wxTextCtrl*>(FindWindow(ID_USER));
    auto* password = static_cast<wxTextCtrl*>(FindWindow(ID_PASSWORD));
    auto* save = static_cast<wxCheckBox*>(FindWindow(ID_SAVEPASSWORD));
    if (toMembers) {
        m_strHost = host->GetValue();
        // An empty field reads as 0, the default port, matching the empty field that SetLong shows
        // for 0.
        m_nPort = static_cast<int>(port->GetLong());
        m_strDatabase = database->GetValue();
        m_strUser = user->GetValue();
        m_strPassword = password->GetValue();
        // A tick counts only when a password can be remembered at all.
        m_bSavePassword = m_bCanSavePassword && save->GetValue();
    } else {
        // ChangeValue fills the fields without raising text-change events.
        host->ChangeValue(m_strHost);
        port->SetLong(m_nPort);
        database->ChangeValue(m_strDatabase);
        user->ChangeValue(m_strUser);
        password->ChangeValue(m_strPassword);
        save->Enable(m_bCanSavePassword);
        save->SetValue(m_bCanSavePassword && m_bSavePassword);
        // Each showing reflects the current m_strError; an empty one hides the line.
        ShowError();
    }
}

int CDlgDBSql::ShowModal() {
    UpdateData(false);
    // Set again at every showing; the cast is valid because the port control is a wxTextCtrl.
    static_cast<wxTextCtrl*>(FindWindow(ID_PORT))->SetMaxLength(6);
    FindWindow(ID_HOST)->SetFocus();
    return wxDialog::ShowModal();
}

void CDlgDBSql::ShowError() {
    auto* error = static_cast<wxStaticText*>(FindWindow(ID_ERROR));
    // The client library ends its messages with a line break and indents continuation lines.
    wxString text = m_strError;
    // Trim drops trailing whitespace and tabs become spaces: "a\n\tb\n" shows as "a\n b".
    text.Trim();
    text.Replace("\t", " ");
    error->SetLabel(text);
    // The fields' width, so that a long reason wraps instead of widening the dialog.
    error->Wrap(m_nWrapWidth);
    error->Show(!text.empty());
    // Recomputes the minimum size, so that the dialog grows or shrinks as the error line appears,
    // disappears or wraps to more lines.
    GetSizer()->SetSizeHints(this);
    Layout();
}

void CDlgDBSql::OnOK(wxCommandEvent&) {
    // A refused port keeps the dialog open with the members untouched.
    if (RefuseNumberBeyondBound(this)) return;
    UpdateData(true);
    EndModal(wxID_OK);
}

// The settings dialogs of KobImg's three outside programs: CDlgConfOCR (OCR program),
// CDlgConfQR (QR-code decoder) and CDlgConfPDF (PDF converter). One design with different texts:
// the program path, chosen with "Seleziona..." and shown in a display-only label, and the
// parameters text with its placeholders. The dialogs neither read nor write the store: the
// caller fills the members, runs ShowModal and reads them after "Conferma".
#pragma once

#include <wx/dialog.h>

class CDlgConfProg : public wxDialog {
public:
    // The texts that tell the three dialogs apart.
    struct Texts {
        wxString caption;    // the dialog's title
        wxString section;    // title of the program section
        wxString fileTitle;  // title of the file-open dialog
        wxString wildcard;   // its file filter
    };

    CDlgConfProg(wxWindow* parent, const Texts& texts);
    ~CDlgConfProg() override;

    // Makes "Conferma" (5100) the default button, shows the members and runs the dialog: 5100
    // when confirmed (members read back), 5101 for "Annulla" or the close box (members
    // unchanged).
    int ShowModal() override;
    // true: label 5999 and field 6000 into the members; false: members into the controls.
    void UpdateData(bool toMembers);

    wxString m_strProgram;  // full path of the executable (label 5999)
    wxString m_strParams;   // its parameters with the placeholders (field 6000)

private:
    void OnFile(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);

    Texts m_texts;

    wxDECLARE_EVENT_TABLE();
};

class CDlgConfOCR : public CDlgConfProg {
public:
    explicit CDlgConfOCR(wxWindow* parent);
};

class CDlgConfQR : public CDlgConfProg {
public:
    explicit CDlgConfQR(wxWindow* parent);
};

class CDlgConfPDF : public CDlgConfProg {
public:
    explicit CDlgConfPDF(wxWindow* parent);
};

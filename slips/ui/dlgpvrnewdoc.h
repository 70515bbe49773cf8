// CDlgPVRNewDoc: the dialog "Nuovo documento da lettore ottico". The user picks a creditor
// document type and reads (or types) the coding line of a received PVR/ESR slip; "Conferma"
// checks the line (ParseCodingLine) and refuses a slip already recorded in a creditor document.
// After 5100 the caller reads the type, its layout, the amount, the reference and the account.
#pragma once

#include <wx/dialog.h>
#include <wx/string.h>

class CDlgPVRNewDoc : public wxDialog {
public:
    explicit CDlgPVRNewDoc(wxWindow* parent);

    // Fills the type choice (the active filter's creditor types, or the active ones), selects the
    // preset RIF or else the default type, and runs the dialog: 5100 after "Conferma" with a
    // valid line of a slip not yet recorded, 5101 after "Annulla" or the close box.
    int ShowModal() override;

    long RIF;         // creditor type (Documenti.RIF); may be preset; 0 = none
    long FORMATO;     // its layout; -1 = none
    double IMPORTO;   // amount of the slip; stays as it was for a slip without amount
    wxString PAGRIF;  // reference with its check digit, as read
    wxString PAGCNT;  // account with its check digit, as read
    long VALUTA;      // currency of the slip (0 francs, 1 euro), from its type code

private:
    void OnChoiceDoc(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);

    wxDECLARE_EVENT_TABLE();
};

// CDlgFontDoc "Dimensioni testo documenti": the point sizes of the printed text of the four
// document layouts and of the letter sheet, and how layout T4 prints the article code. The caller
// fills the members from the configuration store and writes them back after "Conferma".
#pragma once

#include <wx/dialog.h>

#include "untouchedfields.h"

class CDlgFontDoc : public wxDialog {
public:
    explicit CDlgFontDoc(wxWindow* parent);

    // Sets the size ranges, shows the members and runs the dialog: 5100 after "Conferma" with
    // the members updated, 5101 after "Annulla" or the close box.
    int ShowModal() override;
    // true: spin controls and radio buttons into the members (a radio group with no ticked
    // button keeps its member, a spin left as shown its member, also one beyond the spin's
    // range); false: members to controls.
    void UpdateData(bool toMembers);

    long FST1A = 0, FST1B = 0, FST1C = 0;  // T1: identification, body, labels
    long FST2A = 0, FST2B = 0, FST2C = 0;  // T2
    long FST3A = 0, FST3B = 0, FST3C = 0;  // T3
    long FST4A = 0, FST4B = 0, FST4C = 0;  // T4
    long FST4D = 0;                        // T4: address
    long FST4E = 0;                        // T4 code alignment: 0 left, 1 centred, 2 right
    long FST4F = 0;                        // T4 code length: 0 twenty, 1 thirteen characters
    long FSFIA = 0, FSFIB = 0, FSFIC = 0;  // letter sheet

private:
    void OnOK(wxCommandEvent& event);

    UntouchedFields m_kept;

    wxDECLARE_EVENT_TABLE();
};

// CDlgConfigPrn "Risoluzione di stampa": the logical page size of an A4 and an A5 page, in tenths
// of a millimetre, to which the printouts scale their pages.
#pragma once

#include <wx/dialog.h>

class CDlgConfigPrn : public wxDialog {
public:
    explicit CDlgConfigPrn(wxWindow* parent);

    // Shows the members and runs the dialog: 5100 after "Conferma" with four sizes above 0
    // (members updated), else wxID_CANCEL with the members as they were.
    int ShowModal() override;
    // true: the four fields into the members (an empty field is 0); false: members to fields.
    void UpdateData(bool toMembers);

    long m_nP4X = 0;  // A4 logical width
    long m_nP4Y = 0;  // A4 logical height
    long m_nP5X = 0;  // A5 logical width
    long m_nP5Y = 0;  // A5 logical height

private:
    void OnOK(wxCommandEvent& event);

    wxDECLARE_EVENT_TABLE();
};

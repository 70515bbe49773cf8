// CDlgData "Data nuovi documenti": how many days after or before today new documents are dated.
#pragma once

#include <wx/dialog.h>

#include "untouchedfields.h"

class CDlgData : public wxDialog {
public:
    explicit CDlgData(wxWindow* parent);

    // Shows the members, runs the dialog; 5100 after "Conferma" (members updated), else
    // wxID_CANCEL with the members as they were.
    int ShowModal() override;
    // true: controls to members; false: members to controls.
    void UpdateData(bool toMembers);

    int m_nVar = 0;   // 0: the date lies after today ("Avanzata"); 1: before ("Retrocessa")
    long m_nDay = 0;  // number of days, 0 to 99 (kept as stored beyond, while left as shown)

private:
    void OnOK(wxCommandEvent& event);

    UntouchedFields m_kept;  // the days as stored, also beyond the spin's range

    wxDECLARE_EVENT_TABLE();
};

// CDlgAvviso "Avviso copia di sicurezza": the number of days after which closing the main window
// proposes a new backup (0: never).
#pragma once

#include <wx/dialog.h>

#include "untouchedfields.h"

class CDlgAvviso : public wxDialog {
public:
    explicit CDlgAvviso(wxWindow* parent);

    // Shows the member, runs the dialog; 5100 after "Conferma" (member updated), else
    // wxID_CANCEL with the member as it was.
    int ShowModal() override;
    // true: the spin field into m_nDays; false: m_nDays into the spin field.
    void UpdateData(bool toMembers);

    long m_nDays = 0;  // reminder interval in days, 0 to 99 (kept as stored beyond, while left as
                       // shown); 0 switches the reminder off

private:
    void OnOK(wxCommandEvent& event);

    UntouchedFields m_kept;  // the days as stored, also beyond the spin's range

    wxDECLARE_EVENT_TABLE();
};

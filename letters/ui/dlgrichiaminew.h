// CDlgRichiamiNew: "Proprietà richiamo", the entry of one reminder text: level, term in days and
// the letter text. The caller sets the members, runs ShowModal and reads them after 5100.
#pragma once

#include <wx/dialog.h>

#include "confirmwrite.h"
#include "untouchedfields.h"

class wxSpinCtrl;
class wxTextCtrl;

class CDlgRichiamiNew : public wxDialog, public ConfirmedWrite {
public:
    explicit CDlgRichiamiNew(wxWindow* parent);

    // false: members into the controls; true: controls into the members.
    void UpdateData(bool save);
    int ShowModal() override;
    void OnOK(wxCommandEvent& event);

    long NRIC;     // 1 to 9 (a stored one beyond kept while its spin is left as shown)
    long TERMINE;  // 0 to 999 (likewise)
    wxString TESTO;

private:
    wxSpinCtrl* m_pNric;
    wxSpinCtrl* m_pTermine;
    wxTextCtrl* m_pTesto;
    UntouchedFields m_kept;

    wxDECLARE_EVENT_TABLE();
};

// CDlgPagNew "Proprietà pagamento": the text and the days of one payment term. The caller sets
// the members, runs ShowModal and reads them after 5100; the checks belong to the caller.
#pragma once

#include <wx/dialog.h>

#include "confirmwrite.h"
#include "untouchedfields.h"

class CDlgPagNew : public wxDialog, public ConfirmedWrite {
public:
    explicit CDlgPagNew(wxWindow* parent);

    // Shows the members and runs the dialog: 5100 after "Conferma" (members updated), 5101 for
    // "Annulla", the close box or Escape.
    int ShowModal() override;
    // true: controls to members; false: members to controls (0 days show as an empty field).
    void UpdateData(bool toMembers);

    long TERMINE = 0;   // days from the document date to the due date, typed 0 to 999
    wxString DICITURA;  // the term's text, at most 80 characters

private:
    void OnOK(wxCommandEvent& event);

    UntouchedFields m_kept;  // the days of a stored term, given back whole while left as shown

    wxDECLARE_EVENT_TABLE();
};

// CDlgCntNew "Proprietà conto": one own account entered or changed. The caller sets the members
// (for a change), runs ShowModal and after 5100 reads the members, checked as by CheckConto; the
// dialog itself reads and writes no table.
#pragma once

#include <wx/dialog.h>

#include "confirmwrite.h"
#include "conti.h"
#include "untouchedfields.h"

class wxNotebook;

// The public members are those of ContoData, in the same order: NBMP, CONTO, BANCA, BANCALOC,
// TITOLARE, VIA, LOCALITA, TIPO, NSTD, BIC, IBAN, VALUTA.
class CDlgCntNew : public wxDialog, public ContoData, public ConfirmedWrite {
public:
    explicit CDlgCntNew(wxWindow* parent);

    // Shows the members and runs the dialog: 5100 when the entries passed the checks, 5101 for
    // "Annulla", the close box or Escape.
    int ShowModal() override;
    // true: controls to members (postal number and IBAN in their stored forms); false: members
    // to controls (postal number and IBAN in their display forms).
    void UpdateData(bool toMembers);

private:
    void OnRadioButton(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);
    // TIPO as the kind radios show it.
    long TipoFromRadios() const;

    wxNotebook* m_book = nullptr;
    // The numbers of a stored account as they were filled: a field the user left as it was
    // gives back what is stored (a postal number not in its compact form, an IBAN in lower case)
    // and is not checked again. The number is read for the kind of account shown (m_shownTipo).
    UntouchedFields m_kept;
    long m_shownTipo = 0;
    // The number field at the last switch of the kind: what it showed before and after.
    struct KindSwitch {
        bool made = false;
        wxString before, after;
    };
    KindSwitch m_switch;

    wxDECLARE_EVENT_TABLE();
};

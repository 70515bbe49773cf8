// CDlgPropRic: the dialog "Proprietà richiamo": the level, date and days granted of one reminder
// of a document. It touches no table: the document properties dialog writes the row after 5100,
// or on "Conferma" through OnConfirmed (ConfirmedWrite).
#pragma once

#include <wx/datetime.h>
#include <wx/dialog.h>

#include "confirmwrite.h"
#include "untouchedfields.h"

class wxDatePickerCtrl;
class wxSpinCtrl;

enum {
    ID_PROPRIC_NUMERO = 5999,
    ID_PROPRIC_DATA = 6000,
    ID_PROPRIC_TERMINE = 6001,
};

class CDlgPropRic : public wxDialog, public ConfirmedWrite {
public:
    explicit CDlgPropRic(wxWindow* parent);

    // Shows the members (a value out of range as its nearest bound) and runs the dialog: 5100
    // after "Conferma" with the members taken from the controls, 5101 with the members unchanged.
    // For a stored reminder (m_nNumero not 0), a spin left as shown gives back its member as it
    // was, also one out of range.
    int ShowModal() override;
    // true: controls to members; false: members to controls.
    void UpdateData(bool fromControls);

    void OnOK(wxCommandEvent& event);

    // --- public members ---------------------------------------------------------------------
    long m_nNumero;       // reminder level, 1 to 9 (0 until confirmed for a new reminder)
    long m_nTermine;      // days granted, 0 to 999
    wxDateTime m_dtData;  // date of the reminder

private:
    wxSpinCtrl* m_pNumero;
    wxDatePickerCtrl* m_pData;
    wxSpinCtrl* m_pTermine;
    UntouchedFields m_kept;

    wxDECLARE_EVENT_TABLE();
};

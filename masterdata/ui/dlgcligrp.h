// CDlgCliGrp: the dialog "Gruppo margine" in which one margin group of a customer is chosen or
// changed: the article group, the price the margin is computed on, amount or percentage, and
// the margin. It writes nothing; the customer dialog reads the members after 5100.
#pragma once

#include <wx/dialog.h>

#include "confirmwrite.h"

class CNumberCtrl;
class wxChoice;
class wxRadioButton;

class CDlgCliGrp : public wxDialog, public ConfirmedWrite {
public:
    // Reads the defaults of SELCAL and CALCOLO from /Settings/MG_CAL and /Settings/MG_MAR.
    explicit CDlgCliGrp(wxWindow* parent);

    long NGRUPPO;    // Gruppi.RIF of the chosen group; 0 = none
    long SELCAL;     // 0 purchase price, 1 list price
    long CALCOLO;    // 0 amount, 1 percent
    double MARGINE;  // the margin

    // Lists the groups (a failed read shows the database error and leaves the list empty),
    // selects NGRUPPO (0 when that group no longer exists), shows the members and runs the
    // dialog: 5100 when a group was confirmed, 5101 when cancelled.
    int ShowModal() override;
    // true: controls into members; false: members into controls.
    void UpdateData(bool fromControls);
    // The name of the selected group; empty when none is selected.
    wxString GetNomeGruppo() const;

    void OnChoiceGrp(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);

private:
    wxChoice* m_gruppo;
    wxRadioButton* m_acquisto;
    wxRadioButton* m_listino;
    wxRadioButton* m_valuta;
    wxRadioButton* m_percento;
    CNumberCtrl* m_margine;
    bool m_loaded;

    wxDECLARE_EVENT_TABLE();
};

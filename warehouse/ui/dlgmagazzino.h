// CDlgMagazzino: the dialog "Opzioni magazzino": the seven warehouse settings as members (the
// caller reads and writes the configuration store) and the article groups of Gruppi, which its
// buttons change in the database at once, whatever the dialog's result.
#pragma once

#include <wx/dialog.h>

#include "radiochoice.h"

class wxConfigBase;
class wxListCtrl;

class CDlgMagazzino : public wxDialog {
public:
    explicit CDlgMagazzino(wxWindow* parent);

    // Lists the groups, applies the default-currency rule and runs the dialog: 5100 after a
    // confirmation with no zero factor, 5101 otherwise.
    int ShowModal() override;
    // false: members to controls; true: controls to members (a radio group with no button set
    // leaves its member as it was).
    void UpdateData(bool toMembers);

    int MG_ORD;     // list order: 0 code, 1 description
    int MG_VAL;     // default currency: 0 francs, 1 euro, 2 dollars (its factor is held at 1.0)
    int MG_CAL;     // price reference of new articles: 0 purchase, 1 list price
    int MG_MAR;     // margin mode of new articles: 0 amount, 1 percent
    double VL_FRA;  // conversion factors: value of one unit in the default currency
    double VL_EUR;
    double VL_DOL;

private:
    void OnOK(wxCommandEvent& event);
    void OnRadioButton(wxCommandEvent& event);
    void OnNuovo(wxCommandEvent& event);
    void OnModifica(wxCommandEvent& event);
    void OnCancella(wxCommandEvent& event);
    void ApplyDefaultCurrency();
    long FirstSelected() const;

    wxListCtrl* m_pList;
    RadioChoice m_ord, m_val, m_cal, m_mar;

    wxDECLARE_EVENT_TABLE();
};

// The main window's warehouse-options command: fills the dialog from the settings of config,
// runs it centred on parent and, on 5100, writes the seven settings back. Returns the dialog's
// result.
int RunWarehouseOptions(wxWindow* parent, wxConfigBase* config);

// CDlgMagArt: the modal dialog "Proprietà articolo" in which one article of the warehouse is
// entered or changed. The caller fills the members (for a changed article all of them, RIF
// included), runs ShowModal and, on 5100, reads them back and stores the article itself: the
// dialog only reads the group names, the supplier's name and the duplicate-code test.
#pragma once

#include <wx/datetime.h>
#include <wx/dialog.h>

#include "confirmwrite.h"
#include "radiochoice.h"
#include "untouchedfields.h"
#include "warehouse.h"

class CDlgMagArt : public wxDialog, public ConfirmedWrite {
public:
    explicit CDlgMagArt(wxWindow* parent);
    ~CDlgMagArt() override;

    // Fills the controls, loads the group choice and the supplier's name, runs the dialog:
    // 5100 after a confirmation that passed the checks, 5101 otherwise.
    int ShowModal() override;
    // false: members to controls; true: controls to members (GRUPPO and NFORNITORE are set by
    // their own controls' handlers).
    void UpdateData(bool toMembers);

    // The members as an article, and back.
    Articolo GetArticolo() const;
    void SetArticolo(const Articolo& a);

    long RIF;           // the article's key; 0 for a new article (shown as "%6lX")
    long GRUPPO;        // Gruppi.RIF, 0 none (a group that no longer exists becomes 0)
    long NFORNITORE;    // Clienti.NCLIENTE of the supplier, 0 none
    wxString CODICE;    // article code, required and unique
    wxString ARTICOLO;  // description
    wxString UM;        // unit of measure
    long QTA;           // quantity in stock
    long AVVISO;        // minimum stock, 0 none
    double LISTINO;     // list price
    double PREZZO;      // purchase price
    wxDateTime DTVAL;   // validity date of the prices; today after construction
    bool NASCOSTO;      // hidden article
    long SELCAL;        // margins on 0 the purchase, 1 the list price (/Settings/MG_CAL)
    long CALCOLO;       // margin as 0 an amount, 1 a percentage (/Settings/MG_MAR)
    double CAT_0, CAT_1, CAT_2, CAT_3;  // margins of the discount categories 1 to 4

private:
    void OnOK(wxCommandEvent& event);
    void OnSelNCli(wxCommandEvent& event);
    void OnChoiceGrp(wxCommandEvent& event);
    void ShowSupplier(const wxString& name);

    RadioChoice m_selcal, m_calcolo;
    // The prices and margins of a stored article, given back as stored while left as shown: the
    // fields show two decimals of a value that may have more.
    UntouchedFields m_kept;

    wxDECLARE_EVENT_TABLE();
};

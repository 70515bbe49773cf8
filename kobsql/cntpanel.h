// CntPanel: the page "Gestione conti" (window id 3) of the main window's book: the payment
// registrations of one own account.
#pragma once

#include <wx/scrolwin.h>

class CntPanel : public wxScrolled<wxPanel> {
public:
    CntPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style);
    ~CntPanel() override;

    void UpdateTipoCnt();
    void UpdateList();

    long VALUTA = 0;    // currency of the listed registrations: 0 francs, 1 euro, 2 dollars
    long RIFCNT = 0;    // Conti.RIF of the chosen account; 0 = none
    long NCLIENTE = 0;  // customer of the customer filter; 0 = none
};

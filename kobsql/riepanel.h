// RiePanel: the page "Riepilogo pagamenti" (window id 8) of the main window's book: the payments
// summary of a period, computed only on the page's own button.
#pragma once

#include <wx/scrolwin.h>

class RiePanel : public wxScrolled<wxPanel> {
public:
    RiePanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style);
    ~RiePanel() override;

    long VALUTA = 0;  // currency of the summary: 0 francs, 1 euro, 2 dollars
};

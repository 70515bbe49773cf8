// MagPanel: the page "Gestione magazzino" (window id 4) of the main window's book: the articles
// of the warehouse.
#pragma once

#include <wx/scrolwin.h>

class MagPanel : public wxScrolled<wxPanel> {
public:
    MagPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style);
    ~MagPanel() override;

    void UpdateList();
    // Switches the article-group filter off when it is on; true when it did.
    bool UpdateGrp();
};

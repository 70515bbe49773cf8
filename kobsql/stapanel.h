// StaPanel: the page "Statistiche prodotti" (window id 6) of the main window's book: article
// quantities over the documents of one type.
#pragma once

#include <wx/scrolwin.h>

class StaPanel : public wxScrolled<wxPanel> {
public:
    StaPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style);
    ~StaPanel() override;

    void UpdateTipoDoc();
    void UpdateList();
};

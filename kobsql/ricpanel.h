// RicPanel: the page "Richiami documenti" (window id 7) of the main window's book: overdue
// unpaid documents by reminder level.
#pragma once

#include <wx/scrolwin.h>

class RicPanel : public wxScrolled<wxPanel> {
public:
    RicPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style);
    ~RicPanel() override;

    void UpdateTipoDoc();
    void UpdateList();
};

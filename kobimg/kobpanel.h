// KobPanel: KobImg's image-document page, the one page of its main window.
#pragma once

#include <wx/panel.h>
#include <wx/scrolwin.h>

class KobPanel : public wxScrolled<wxPanel> {
public:
    KobPanel(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size, long style);
    ~KobPanel() override;
};

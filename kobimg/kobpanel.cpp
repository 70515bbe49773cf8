#include "kobpanel.h"

KobPanel::KobPanel(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size, long style)
    : wxScrolled<wxPanel>(parent, id, pos, size, style) {}

KobPanel::~KobPanel() = default;

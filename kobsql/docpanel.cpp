/*
 * Constructs the documents page as a scrolled panel, passing every window argument unchanged to
 * wxScrolled<wxPanel>.
 */
#include "docpanel.h"

DocPanel::DocPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                   long style)
    : wxScrolled<wxPanel>(parent, id, pos, size, style) {}

DocPanel::~DocPanel() = default;

void DocPanel::UpdateTipoDoc() {}

void DocPanel::UpdateList() {}

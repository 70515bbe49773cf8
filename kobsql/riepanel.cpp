/*
 * Builds the payments summary page as a bare scrolled panel with no code of its own.
 */
#include "riepanel.h"

RiePanel::RiePanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                   long style)
    : wxScrolled<wxPanel>(parent, id, pos, size, style) {}

RiePanel::~RiePanel() = default;

/*
 * Builds the warehouse page as a bare scrolled panel; UpdateList does nothing and UpdateGrp always
 * returns false.
 */
#include "magpanel.h"

MagPanel::MagPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                   long style)
    : wxScrolled<wxPanel>(parent, id, pos, size, style) {}

MagPanel::~MagPanel() = default;

void MagPanel::UpdateList() {}

bool MagPanel::UpdateGrp() { return false; }

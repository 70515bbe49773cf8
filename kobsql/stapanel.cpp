/*
 * Builds the product statistics page as a bare scrolled panel; UpdateTipoDoc and UpdateList do
 * nothing.
 */
#include "stapanel.h"

StaPanel::StaPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                   long style)
    : wxScrolled<wxPanel>(parent, id, pos, size, style) {}

StaPanel::~StaPanel() = default;

void StaPanel::UpdateTipoDoc() {}

void StaPanel::UpdateList() {}

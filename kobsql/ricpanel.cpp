/*
 * Builds the reminders page as a bare scrolled panel; UpdateTipoDoc and UpdateList do nothing.
 */
#include "ricpanel.h"

RicPanel::RicPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                   long style)
    : wxScrolled<wxPanel>(parent, id, pos, size, style) {}

RicPanel::~RicPanel() = default;

void RicPanel::UpdateTipoDoc() {}

void RicPanel::UpdateList() {}

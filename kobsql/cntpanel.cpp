/*
 * Scrolled panel whose constructor builds nothing and whose UpdateTipoCnt and UpdateList have
 * empty bodies.
 */
#include "cntpanel.h"

CntPanel::CntPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                   long style)
    : wxScrolled<wxPanel>(parent, id, pos, size, style) {}

CntPanel::~CntPanel() = default;

void CntPanel::UpdateTipoCnt() {}

void CntPanel::UpdateList() {}

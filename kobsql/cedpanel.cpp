#include "cedpanel.h"

CedPanel::CedPanel(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size, long style)
    : wxScrolledWindow(parent, id, pos, size, style) {}

CedPanel::~CedPanel() = default;

void CedPanel::UpdateTipoCed() {}

void CedPanel::UpdateTipoDoc() {}

void CedPanel::UpdateList() {}

#include "fogpanel.h"

void FogPanelData::Empty() {
    NKOB = 0;
    NCLIENTE = 0;
    INFO.clear();
    NOTE.clear();
    DEF.clear();
    CLIENTE.clear();
    DEDICA.clear();
    VIA.clear();
    LOCALITA.clear();
    CONTENUTO.clear();
    DATA = wxDateTime::Today();
}

FogPanel::FogPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                   long style)
    : wxScrolled<wxPanel>(parent, id, pos, size, style) {}

FogPanel::~FogPanel() = default;

bool FogPanel::WriteDocument() { return false; }

wxString FogPanel::GetDocumentName() const {
    if (m_Data.NKOB == 0) return L"Brenvik - Foglio non salvato";
    wxString number = wxString::Format("%6lX", m_Data.NKOB);
    number.Replace(" ", "0");
    return L"Brenvik - Foglio N\u00b0 " + number;
}

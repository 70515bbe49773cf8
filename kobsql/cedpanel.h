// CedPanel: the page "Cedole di versamento" (window id 9) of the main window's book: payment
// slips and QR-bills for the editor's document or for a list of unpaid documents.
#pragma once

#include <wx/scrolwin.h>
#include <wx/string.h>

class CedPanel : public wxScrolledWindow {
public:
    CedPanel(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size, long style);
    ~CedPanel() override;

    void UpdateTipoCed();
    void UpdateTipoDoc();
    void UpdateList();

    long RIF = 0;      // Documenti.RIF of the chosen document type; 0 = none
    long RIFLINK = 0;  // that type's RIFLINK
    wxString TABELLA;  // that type's documents table
};

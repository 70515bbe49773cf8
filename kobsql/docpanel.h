// DocPanel: the page "Gestione documenti" (window id 2) of the main window's book: the documents
// of one document type.
#pragma once

#include <wx/scrolwin.h>
#include <wx/string.h>

class DocPanel : public wxScrolled<wxPanel> {
public:
    DocPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style);
    ~DocPanel() override;

    void UpdateTipoDoc();
    void UpdateList();

    long VALUTA = 0;    // currency of the listed documents: 0 francs, 1 euro, 2 dollars
    long RIFLINK = 0;   // RIFLINK of the listed type; 0 = none
    long NCLIENTE = 0;  // customer of the customer filter; 0 = none
    long RIF = 0;       // Documenti.RIF of the listed type; 0 = none
    wxString TABELLA;   // documents table of the listed type; empty = none
};

// CDlgApri: the dialog "Apri documento", built once by the main window and kept for every open
// command, so it remembers the last chosen type.
#pragma once

#include <wx/dialog.h>

class CDlgApri : public wxDialog {
public:
    explicit CDlgApri(wxWindow* parent);
    ~CDlgApri() override;

    long RIF = 0;      // Documenti.RIF of the chosen type; 0 = none
    long RIFLINK = 0;  // that type's RIFLINK
    wxString TABELLA;  // that type's documents table
    long NKOB = 0;     // the picked document
};

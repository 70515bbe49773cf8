// CDlgFiltri "Filtri documenti": the list of the filters of document types, where the user
// creates, changes and deletes them. Run with the plain modal run of wxDialog; it never touches
// the active filter (/Settings/DF_FAT).
#pragma once

#include <wx/dialog.h>

class wxListCtrl;

class CDlgFiltri : public wxDialog {
public:
    explicit CDlgFiltri(wxWindow* parent);

private:
    void OnNuovo(wxCommandEvent& event);
    void OnModifica(wxCommandEvent& event);
    void OnCancella(wxCommandEvent& event);

    wxListCtrl* m_pList = nullptr;

    wxDECLARE_EVENT_TABLE();
};

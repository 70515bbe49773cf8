// CDlgDoc "Tipo Documenti": the list of the document types, where the user creates, edits and
// deletes them (each with its four tables), chooses the default type (shown in bold) and whether
// archived types are listed. Run with the plain modal run of wxDialog.
#pragma once

#include <wx/dialog.h>
#include <wx/listctrl.h>

class CDlgDoc : public wxDialog {
public:
    explicit CDlgDoc(wxWindow* parent);

private:
    // Fills the list from Documenti; false (list empty), after the usual database message, when
    // the statement fails.
    bool LoadList(bool withArchived);

    void OnNuovo(wxCommandEvent& event);
    void OnModifica(wxCommandEvent& event);
    void OnCancella(wxCommandEvent& event);
    void OnActivated(wxListEvent& event);
    void OnCheckArchivi(wxCommandEvent& event);

    wxListCtrl* m_pList = nullptr;

    wxDECLARE_EVENT_TABLE();
};

// CDlgRichiami: "Testo richiami", the list of the reminder texts by level with their terms;
// adds, changes and deletes them (at most one text per level). Failed statements are shown.
#pragma once

#include <wx/dialog.h>

class wxListCtrl;

class CDlgRichiami : public wxDialog {
public:
    explicit CDlgRichiami(wxWindow* parent);

    // Fills the list from the table and runs the dialog.
    int ShowModal() override;

    void OnNuovo(wxCommandEvent& event);
    void OnModifica(wxCommandEvent& event);
    void OnCancella(wxCommandEvent& event);

    wxListCtrl* GetList() const { return m_pList; }

private:
    // The line showing this text, ignoring case; -1 when none.
    long FindLine(const wxString& text) const;

    wxListCtrl* m_pList;

    wxDECLARE_EVENT_TABLE();
};

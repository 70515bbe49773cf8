// CDlgPag "Tipo Pagamenti": the list of the payment terms (text and days). Creates, changes and
// deletes terms through CDlgPagNew and marks the default term (bold) in /Settings/DF_PAG. The
// list is loaded by ShowModal.
#pragma once

#include <wx/dialog.h>

class wxListCtrl;
class wxListEvent;

class CDlgPag : public wxDialog {
public:
    explicit CDlgPag(wxWindow* parent);

    // Loads the list and runs the dialog; returns the dialog's end code.
    int ShowModal() override;

private:
    void OnNuovo(wxCommandEvent& event);
    void OnModifica(wxCommandEvent& event);
    void OnCancella(wxCommandEvent& event);
    void OnActivated(wxListEvent& event);

    wxListCtrl* m_list = nullptr;

    wxDECLARE_EVENT_TABLE();
};

// The configuration key of the default payment term: RIF of TipoPag, 0 none.
extern const wchar_t* const kDefaultPagKey;  // "/Settings/DF_PAG"

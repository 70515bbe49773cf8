// CDlgConti "Tipo conti": the list of the own bank and postal accounts with their icons. Creates,
// changes and deletes accounts through CDlgCntNew and marks the default account (bold) in
// /Settings/DF_CNT. The list is loaded when the dialog is built.
#pragma once

#include <wx/dialog.h>

#include <memory>

class wxImageList;
class wxListCtrl;
class wxListEvent;

class CDlgConti : public wxDialog {
public:
    explicit CDlgConti(wxWindow* parent);
    ~CDlgConti() override;

private:
    void OnNuovo(wxCommandEvent& event);
    void OnModifica(wxCommandEvent& event);
    void OnCancella(wxCommandEvent& event);
    void OnActivated(wxListEvent& event);

    wxListCtrl* m_list = nullptr;
    std::unique_ptr<wxImageList> m_images;  // the list's small icons; the list does not own them

    wxDECLARE_EVENT_TABLE();
};

// The configuration key of the default account: RIF of Conti, 0 none.
extern const wchar_t* const kDefaultContoKey;  // "/Settings/DF_CNT"

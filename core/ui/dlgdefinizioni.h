// CDlgDefinizioni: edits a list of short texts, one per line of a one-column grid, handed in and
// back as one string with every item followed by "|" ("a|b|"). Used for the salutations of the
// customer dialog and the payment-text templates.
#pragma once

#include <wx/dialog.h>
#include <wx/string.h>

class OVGrid;

class CDlgDefinizioni : public wxDialog {
public:
    // title: the dialog's title; caption: the column header, which also names the settings
    // group the column width is read from ("/<caption>/Column_0", default width - 30); width:
    // the grid's width in pixels, at least 100.
    CDlgDefinizioni(wxWindow* parent, wxString title, wxString caption, int width);

    // Fills the grid from m_strList and runs the dialog: 5100 after "Conferma" (m_strList
    // rebuilt from the grid), else wxID_CANCEL with m_strList as it was. The grid is filled
    // once per showing without being emptied: the dialog is meant to be shown once.
    int ShowModal() override;
    // true: the grid's non-empty lines into m_strList; false: m_strList appended to the grid.
    void UpdateData(bool toMember);

    wxString m_strList;  // every item followed by "|"; empty after construction

private:
    void OnOK(wxCommandEvent& event);

    OVGrid* m_pGrid;

    wxDECLARE_EVENT_TABLE();
};

// CDlgApriFog: the dialog "Apri foglio intestato", built once by the main window and kept for
// every open command on the letterhead-sheet page, so its criteria and column widths persist.
// It lists the sheets of Fogli meeting the ticked criteria (date range, customer, a text in the
// description or the body), latest first; after ShowModal() returned 5100, NKOB is the chosen
// sheet. GUI thread only.
#pragma once

#include <wx/datetime.h>
#include <wx/dialog.h>

class wxButton;
class wxCheckBox;
class wxDateEvent;
class wxDatePickerCtrl;
class wxListCtrl;
class wxListEvent;
class wxRadioButton;
class wxTextCtrl;

class CDlgApriFog : public wxDialog {
public:
    explicit CDlgApriFog(wxWindow* parent);
    // Writes the list's column widths to /DlgOpenFog/Column_n.
    ~CDlgApriFog() override;

    // Enables the criteria controls as their check boxes say, refills the list and runs the
    // dialog: 5100 when a sheet was chosen, 5101 when cancelled.
    int ShowModal() override;
    // Refills the list from Fogli; a failed statement leaves it empty, without a message.
    void UpdateList();

    long NKOB = 0;  // the chosen sheet, after ShowModal() returned 5100

private:
    void OnApri(wxCommandEvent& event);
    void OnItemActivated(wxListEvent& event);
    void OnCerca(wxCommandEvent& event);
    void OnCheckTesto(wxCommandEvent& event);
    void OnCheckData(wxCommandEvent& event);
    void OnCheckNCli(wxCommandEvent& event);
    void OnSelNCli(wxCommandEvent& event);
    void OnDateChange(wxDateEvent& event);
    void EnableText(bool on);

    long NCLIENTE = 0;    // customer of the customer criterion; 0 = none chosen
    wxDateTime m_dtFrom;  // the dates the list was last asked for
    wxDateTime m_dtTo;

    wxCheckBox* m_pCheckData = nullptr;   // 5999
    wxDatePickerCtrl* m_pFrom = nullptr;  // 6000
    wxDatePickerCtrl* m_pTo = nullptr;    // 6001
    wxCheckBox* m_pCheckNCli = nullptr;   // 6002
    wxButton* m_pSelNCli = nullptr;       // 6003
    wxCheckBox* m_pCheckTesto = nullptr;  // 6004
    wxRadioButton* m_pInInfo = nullptr;   // 6007
    wxRadioButton* m_pInBody = nullptr;   // 6008
    wxTextCtrl* m_pTesto = nullptr;       // 6009
    wxButton* m_pCerca = nullptr;         // 6010
    wxButton* m_pApri = nullptr;          // 6011
    wxListCtrl* m_pList = nullptr;        // 6012

    wxDECLARE_EVENT_TABLE();
};

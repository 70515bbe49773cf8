// CntPanel: the page "Gestione conti" (window id 3) of the main window's book: the payment
// registrations of one own account in one currency over every document type kept in the
// summaries, filtered by period, customer and VAT (grouped by VAT rate); six totals below; text
// export. GUI thread only.
#pragma once

#include <wx/datetime.h>
#include <wx/scrolwin.h>

#include <memory>
#include <vector>

#include "listfilters.h"
#include "listread.h"

enum class TxtWrite;

class OVGrid;
class wxDateEvent;
struct CntListLine;
struct CntListTotals;

class CntPanel : public wxScrolled<wxPanel>, public ListReadState {
public:
    CntPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style);
    ~CntPanel() override;

    // Refills the account combo and chooses the account (the last chosen, else /Settings/DF_CNT);
    // a chosen account sets the currency. Accounts that cannot be read are told as a list that
    // cannot be read, once, and empty the list and the totals; the page then shows no list under
    // any account, ListUnread holding, until the accounts are read again.
    void UpdateTipoCnt();
    // Rebuilds the list and the totals; without an account, or while the accounts are unread, it
    // only focuses the page. A list that
    // cannot be read whole (the document types, or the registrations of any one type) is told once
    // with the usual database message and what the server said, a period typed that is not a date
    // with its refusal naming the field; either leaves the list and the totals empty, and
    // ListUnread then holds until a list is read.
    void UpdateList();
    // Recomputes the six totals and the title lines' group sums from the grid.
    void Totali();
    // Asks for a file name and writes the list as tab-separated text.
    void WriteTXT();
    // Writes the list to the chosen path, ".txt" appended unless present (asking before it
    // replaces a file the file dialog did not ask about); shows an error and returns false when
    // the file cannot be written.
    bool WriteTXTFile(const wxString& path);
    // The connection reaches another database now: empties the list, the totals and the account
    // combo and drops the chosen account and the customer filter; UpdateTipoCnt and UpdateList
    // fill the page again.
    void DatabaseChanged();

    long VALUTA = 0;    // currency of the listed registrations: 0 francs, 1 euro, 2 dollars
    long RIFCNT = 0;    // Conti.RIF of the chosen account; 0 = none
    long NCLIENTE = 0;  // customer of the customer filter; 0 = none

private:
    void OnCheckData(wxCommandEvent& event);
    void OnCheckNCli(wxCommandEvent& event);
    void OnCheckIVA(wxCommandEvent& event);
    void OnSelNCli(wxCommandEvent& event);
    void OnChoiceCnt(wxCommandEvent& event);
    void OnDateChange(wxDateEvent& event);
    void OnRadioButton(wxCommandEvent& event);

    void SetRadios();
    // Puts the account choice on the account rif (none when it is not listed).
    void SelectAccount(long rif);
    // Shows no list and no totals, records why and tells it.
    void ShowNoList(const ListRead& why);
    std::vector<CntListLine> GridLines() const;
    void ShowTotals(const CntListTotals& totals);
    // Writes the list into the open file fd of the export.
    TxtWrite WriteTXTTo(int fd) const;

    OVGrid* m_pGrid = nullptr;
    wxDateTime dtStart;  // the dates the pickers last reported
    wxDateTime dtEnd;
    DateRangeFilter m_dates;
    ListRead m_accountsRead;  // how the accounts were last read

    wxDECLARE_EVENT_TABLE();
};

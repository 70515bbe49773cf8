// DocPanel: the page "Gestione documenti" (window id 2) of the main window's book: the documents
// of one document type in one currency with their open amounts, filtered by period, customer,
// paid, printed and highlighted state, optionally grouped by payment term; totals below; text
// export. GUI thread only.
#pragma once

#include <wx/scrolwin.h>
#include <wx/string.h>

#include <memory>
#include <vector>

#include "listfilters.h"
#include "listread.h"

enum class TxtWrite;

class OVGrid;
class OVGridTextLines;
class wxDateEvent;
struct DocListLine;
struct DocListTotals;

class DocPanel : public wxScrolled<wxPanel>, public ListReadState {
public:
    DocPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style);
    ~DocPanel() override;

    // Refills the type choice and keeps the chosen type or picks the default (the active filter's
    // default type or /Settings/DF_DOC); does not refresh the list. Types that cannot be read (or
    // the default type, with none chosen) are told as a list that cannot be read, once, and leave
    // the page without a list under any type, ListUnread holding, until the types are read again.
    void UpdateTipoDoc();
    // Rebuilds the list with the current type, currency and filters, then the totals. Without a
    // type (none chosen, one deleted meanwhile, or one that could not be read) it shows no list:
    // an empty one when the types were read, else none, and ListUnread holds on. A list that
    // cannot be read is told with the usual database message and what the server said, a period
    // typed that is not a date with its refusal naming the field; either leaves the list and both
    // totals empty, and ListUnread then holds until a list is read.
    void UpdateList();
    // Recomputes the two total labels from the amounts shown in the grid.
    void Totali();
    // Asks for a file name and writes the list as tab-separated text.
    void WriteTXT();
    // Writes the list to the chosen path, ".txt" appended unless present (asking before it
    // replaces a file the file dialog did not ask about); shows an error and returns false when
    // the file cannot be written.
    bool WriteTXTFile(const wxString& path);
    // The connection reaches another database now: its documents, types and customers are not
    // the ones listed or chosen here. Empties the list, the totals and the type choice and drops
    // the chosen type and the customer filter; UpdateTipoDoc and UpdateList fill the page again.
    void DatabaseChanged();

    long VALUTA = 0;    // currency of the listed documents: 0 francs, 1 euro, 2 dollars
    long RIFLINK = 0;   // RIFLINK of the listed type; 0 = none
    long NCLIENTE = 0;  // customer of the customer filter; 0 = none
    long RIF = 0;       // Documenti.RIF of the listed type; 0 = none
    wxString TABELLA;   // documents table of the listed type; empty = none

private:
    void OnCheckData(wxCommandEvent& event);
    void OnCheckNCli(wxCommandEvent& event);
    void OnCheckAggiorna(wxCommandEvent& event);
    void OnSelNCli(wxCommandEvent& event);
    // The type picked in the choice. One that cannot be read shows no list, as UpdateTipoDoc does,
    // never the list of the type before under its name; it stays chosen for the next refresh.
    void OnChoiceDoc(wxCommandEvent& event);
    void OnDateChange(wxDateEvent& event);
    void OnRadioButton(wxCommandEvent& event);

    void SetRadios();
    void ClearType();
    // The type RIF, or the types, could not be read: no list under any type (RIF is kept, so that
    // the next refresh reads it again), no totals, and the user told once, with reason.
    void TypeNotRead(const wxString& reason);
    // Shows no list and no totals, records why and tells it.
    void ShowNoList(const ListRead& why);
    // How a line is coloured: its kind, highlight and number colour (as DocListLine).
    struct LineLook {
        bool title;
        long stato;
        int numberColour;
    };
    void FillGrid(const OVGridTextLines& rows, const std::vector<LineLook>& looks);
    void ShowTotals(const DocListTotals& totals);
    std::vector<DocListLine> GridLines() const;
    // Writes the list into the open file fd of the export.
    TxtWrite WriteTXTTo(int fd) const;

    OVGrid* m_pGrid = nullptr;
    DateRangeFilter m_dates;
    ListRead m_typesRead;  // how the types were last read

    wxDECLARE_EVENT_TABLE();
};

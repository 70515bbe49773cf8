// StaPanel: the page "Statistiche prodotti" (window id 6) of the main window's book: per
// warehouse article, the total quantity over the documents of one type, optionally within a date
// range and for one customer. The figures come from warehouse/stats.h.
#pragma once

#include <wx/datetime.h>
#include <wx/scrolwin.h>

#include "listread.h"

enum class TxtWrite;

class OVGrid;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxDateEvent;
class wxDatePickerCtrl;

class StaPanel : public wxScrolled<wxPanel>, public ListReadState {
public:
    StaPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style);
    // Writes the column widths to /StaPanel/Column_n.
    ~StaPanel() override;

    // Refills the type choice and keeps the chosen type while it is listed, else takes the
    // default type (the active filter's, or /Settings/DF_DOC) when none was chosen. Types that
    // cannot be read (or the default type, with none chosen) are told as a list that cannot be
    // read, once, and leave the page without a list under any type, ListUnread holding, until the
    // types are read again.
    void UpdateTipoDoc();
    // Recomputes the grid from the database. A list that cannot be read is told with the usual
    // database message, a period typed that is not a date with its refusal naming the field;
    // either leaves the grid empty, and ListUnread then holds until a list is read.
    void UpdateList();
    // The connection reaches another database now: empties the list and the type choice and
    // drops the chosen type and the customer filter; UpdateTipoDoc and UpdateList fill the page
    // again.
    void DatabaseChanged();
    // Exports the grid to a text file the user chooses.
    void WriteTXT();
    // Writes the export to path (".txt" added unless present); false when it cannot be written.
    bool WriteTXTFile(const wxString& path);

    long RIF;          // Documenti.RIF of the chosen type; 0 = none
    long FORMATO;      // its layout 0..3; -1 = none
    wxString TABELLA;  // its documents table; empty = none
    long NCLIENTE;     // customer of the customer filter; 0 = none chosen

private:
    // Writes the list into the open file fd of the export.
    TxtWrite WriteTXTTo(int fd) const;
    // No type chosen.
    void ClearType();
    // The type RIF, or the types, could not be read: no list under any type (RIF is kept, so that
    // the next refresh reads it again), and the user told once, with reason.
    void TypeNotRead(const wxString& reason);
    void OnCheckData(wxCommandEvent& event);
    void OnCheckNCli(wxCommandEvent& event);
    // The type picked in the choice. One that cannot be read shows no list, never the list of the
    // type before under its name; it stays chosen for the next refresh.
    void OnChoiceDoc(wxCommandEvent& event);
    void OnSelNCli(wxCommandEvent& event);
    void OnDateChange(wxDateEvent& event);
    void SetCustomer(long ncliente, const wxString& name);

    wxChoice* m_pTipo;
    wxCheckBox* m_pData;
    wxDatePickerCtrl* m_pDal;
    wxDatePickerCtrl* m_pAl;
    wxCheckBox* m_pCliente;
    wxButton* m_pSeleziona;
    OVGrid* m_pGrid;
    wxDateTime m_dtDal;  // the dates of the last refresh by a picker
    wxDateTime m_dtAl;
    ListRead m_typesRead;  // how the types were last read

    wxDECLARE_EVENT_TABLE();
};

// CedPanel: the page "Cedole di versamento" of the main window. The user picks a slip layout
// (loaded into m_Data) and what to print: the document open in the editor, or the unpaid
// documents of one document type issued in a date range (the list). The slip printout
// CedPanelPrint reads the mode, the layout record, the chosen type and the list from here.
#pragma once

#include <wx/datetime.h>
#include <wx/listctrl.h>
#include <wx/scrolwin.h>

#include <vector>

#include "cedpaneldata.h"
#include "listread.h"
#include "slipdoc.h"

class wxChoice;
class wxDateEvent;
class wxDatePickerCtrl;
class wxRadioButton;
class wxButton;

// Window ids of the page's controls.
enum {
    ID_CED_LAYOUT = 5999,    // choice of slip layouts
    ID_CED_CURRENT = 6000,   // radio "Documento corrente nell'editor"
    ID_CED_LISTMODE = 6001,  // radio "Tutti i documenti dal tipo"
    ID_CED_DOCTYPE = 6002,   // choice of document types
    ID_CED_FROM = 6003,      // issue date from
    ID_CED_TO = 6004,        // issue date to
    ID_CED_LIST = 6005,      // the documents to print
    ID_CED_REMOVE = 6006,    // "Rimuovi dalla lista da stampare"
};

class CedPanel : public wxScrolledWindow, public ListReadState {
public:
    // Builds the controls; fills neither choice nor the list. Column widths of the list are
    // read from "/CedPanel/Column_n".
    CedPanel(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size, long style);
    // Writes the column widths back.
    ~CedPanel() override;

    // What the page prints from is no answer while the layouts (or the chosen layout) could not be
    // read, and in list mode also while the document types or the list could not be read or
    // the period was refused: each of these is told when it happens (the usual database message
    // with what the server said, or the refusal naming the field), and ListUnread holds until it
    // is read again, so that printing is refused saying why rather than asking for a layout or
    // finding no slip.

    // Refills the layout choice and reloads the selected layout: the loaded one when it still
    // exists, on the first fill the default layout "/Settings/DF_CED"; a loaded layout that no
    // longer exists empties the record.
    void UpdateTipoCed();
    // Refills the document-type choice (the active filter's types, or the active ones) and sets
    // RIF, RIFLINK and TABELLA from the selected type (the default one on the first fill).
    void UpdateTipoDoc();
    // Refills the list in list mode with the unpaid documents of the chosen type and dates that
    // fit the layout's kind; enables the remove button when there are rows. A list that cannot be
    // read, or whose period is refused, is left empty.
    void UpdateList();
    // Loads the Cedole row m_Data.RIF into m_Data.
    void UpdateCed();
    // The connection reaches another database now: its layouts, types and documents are not the
    // ones chosen or listed here. Empties both choices, the layout record and the list; the
    // page fills again through UpdateTipoCed, UpdateTipoDoc and UpdateList.
    void DatabaseChanged();

    // True when "Tutti i documenti dal tipo" (list mode) is selected.
    bool IsListMode() const;
    // The list of documents to print, showing GetListedDocuments() row for row (it holds no item
    // data): columns customer, street, place, document number, date, open amount.
    wxListCtrl* GetList() const { return m_list; }
    // The rows the list shows, in its order.
    const std::vector<UnpaidDocument>& GetListedDocuments() const { return m_rows; }

    long RIF = 0;         // Documenti.RIF of the chosen document type; 0 = none
    long RIFLINK = 0;     // that type's RIFLINK
    wxString TABELLA;     // that type's documents table
    CedPanelData m_Data;  // the loaded layout; m_Data.RIF 0 = none

private:
    void OnChoiceCed(wxCommandEvent& event);
    void OnChoiceDoc(wxCommandEvent& event);
    void OnDateChange(wxDateEvent& event);
    void OnRadioButton(wxCommandEvent& event);
    void OnCedDel(wxCommandEvent& event);
    void ShowRows();
    // No document type chosen.
    void ClearType();
    // Records in the page's state the first of the reads it prints from that gave no answer.
    void TakeReads();
    // Keeps read in kept, takes the reads, and tells read when it gave no answer.
    void TellRead(const ListRead& read, ListRead* kept);

    wxChoice* m_layouts;
    wxRadioButton* m_current;
    wxRadioButton* m_listMode;
    wxChoice* m_types;
    wxDatePickerCtrl* m_from;
    wxDatePickerCtrl* m_to;
    wxListCtrl* m_list;
    wxButton* m_remove;
    std::vector<UnpaidDocument> m_rows;  // the rows of the list
    std::vector<long> m_layoutRifs;      // Cedole.RIF of each layout entry
    std::vector<long> m_typeRifs;        // Documenti.RIF of each type entry
    ListRead m_layoutsRead;              // how the layouts and the chosen one were last read
    ListRead m_typesRead;                // how the document types were last read
    ListRead m_rowsRead;                 // how the list was last made
    wxDateTime dtStart;                  // remembered dates of the filter
    wxDateTime dtEnd;

    wxDECLARE_EVENT_TABLE();
};

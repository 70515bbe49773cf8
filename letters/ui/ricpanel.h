// RicPanel: the page "Richiami documenti" (window id 7) of the main window's book: the overdue
// unpaid documents of one type as a tree reminder level -> customer -> document. The user removes
// what should not be reminded and prints the letters (ricpanelprint.h), one per document left.
#pragma once

#include <wx/scrolwin.h>
#include <wx/treebase.h>

#include "listread.h"

class wxChoice;
class wxDatePickerCtrl;
class wxTreeCtrl;
class wxButton;

// The long of a tree node: level (number of the latest reminder sent), NCLIENTE or NKOB.
class RicPanelTreeData : public wxTreeItemData {
public:
    explicit RicPanelTreeData(long data) : m_nData(data) {}
    long m_nData;
};

class RicPanel : public wxScrolled<wxPanel>, public ListReadState {
public:
    enum { ID_TIPODOC = 5999, ID_DATA = 6000, ID_TREE = 6001, ID_DEL = 6002 };

    RicPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style);
    ~RicPanel() override;

    // Fills the type choice for the active filter; keeps the chosen type while it is listed, else
    // takes the default type when none is chosen. A failed statement is shown.
    void UpdateTipoDoc();
    // Rebuilds the tree from the database for the chosen type; nothing without a type. A list
    // that cannot be read leaves only the root and is told with the usual database message (and
    // what the server said); ListFailed then holds until a list is read.
    void UpdateList();
    // The connection reaches another database now: empties the tree and the type choice and
    // drops the chosen type; UpdateTipoDoc and UpdateList fill the page again.
    void DatabaseChanged();

    void OnChoiceDoc(wxCommandEvent& event);
    void OnDelRic(wxCommandEvent& event);

    wxTreeCtrl* GetTree() const { return m_pTree; }
    wxDatePickerCtrl* GetDatePicker() const { return m_pData; }
    wxChoice* GetChoice() const { return m_pChoice; }
    wxButton* GetDelButton() const { return m_pDel; }

    long RIF;
    long RIFLINK;
    wxString TABELLA;
    wxString TABRIC;
    wxString DOCUMENTO;

private:
    // Takes the type rif into the members; false (members untouched) when it cannot be read.
    bool TakeType(long rif);
    // No type chosen.
    void ClearType();
    void UpdateButton();

    wxChoice* m_pChoice;
    wxDatePickerCtrl* m_pData;
    wxTreeCtrl* m_pTree;
    wxButton* m_pDel;

    wxDECLARE_EVENT_TABLE();
};

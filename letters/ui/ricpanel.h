// RicPanel: the page "Richiami documenti" (window id 7) of the main window's book: the overdue
// unpaid documents of one type as a tree reminder level -> customer -> document. The user removes
// what should not be reminded and prints the letters (ricpanelprint.h), one per document left.
#pragma once

#include <wx/scrolwin.h>
#include <wx/treebase.h>

#include <string>

#include "listread.h"
#include "sqlvox.h"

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
    // takes the default type when none is chosen. A chosen type no longer listed (deleted or
    // archived meanwhile) leaves no type chosen and an empty tree. When the types, the default
    // type or the chosen type cannot be read, the page shows no tree and says so with the usual
    // database message; ListFailed then holds until a list is read (the chosen type is kept for
    // the next refresh).
    void UpdateTipoDoc();
    // Rebuilds the tree from the database for the chosen type; nothing without a type. A list
    // that cannot be read leaves only the root and is told with the usual database message (and
    // what the server said); ListFailed then holds until a list is read.
    void UpdateList();
    // The connection reaches another database now: empties the tree and the type choice and
    // drops the chosen type; UpdateTipoDoc and UpdateList fill the page again.
    void DatabaseChanged();

    // The type picked in the choice. One that cannot be read shows no tree, as UpdateTipoDoc does,
    // never the tree of the type before under its name.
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
    // Takes the type rif into the members: Found; NotFound or Failed (what the server said in
    // *error) with the members untouched.
    DbRead TakeType(long rif, std::string* error);
    // No type chosen.
    void ClearType();
    // The type RIF could not be read: no tree for it (it is kept, so that the next refresh reads
    // it again), the list counts as not read, and the user is told once, with reason.
    void TypeNotRead(const wxString& reason);
    // An empty tree that is the answer (a type gone, or none chosen).
    void ShowNoReminders();
    void UpdateButton();

    wxChoice* m_pChoice;
    wxDatePickerCtrl* m_pData;
    wxTreeCtrl* m_pTree;
    wxButton* m_pDel;

    wxDECLARE_EVENT_TABLE();
};

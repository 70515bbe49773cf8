// FogPanel: the page "Foglio intestato" (window id 5) of the main window's book: one free letter
// to a customer on the company letterhead, a row of Fogli. The addressee is shown read-only: the
// main window's customer commands copy it into m_Data, call UpdateData(true) and set
// m_bModified. GUI thread only.
#pragma once

#include <wx/datetime.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/string.h>

#include "sheetstore.h"

class CTextLabel;
class wxDateEvent;
class wxDatePickerCtrl;
class wxFocusEvent;
class wxTextCtrl;

class FogPanel : public wxScrolled<wxPanel> {
public:
    FogPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style);
    ~FogPanel() override;

    // true: record into the controls, without change events (the modified flag stays as it
    // was); false: the editable controls (description, date, body, notes) into the record.
    void UpdateData(bool toControls);
    // Takes what the user typed into the record, as leaving the field would: commands that show
    // the record again or read it call this first. Nothing when the sheet has no changes.
    void TakeInput();

    // Starts an empty sheet dated today moved by /Settings/DT_DAY days (back when
    // /Settings/DT_VAR is not 0). A modified sheet is offered for saving first: Cancel, or a
    // save that fails ("Impossibile salvare il documento!"), keeps it. Sets the window title.
    void NewDocument();
    // Saves the open sheet (the text of the field being edited included); true when it was
    // saved (the modified flag is then clear and the page shows the sheet as stored). An update
    // writes only what this page changed since it read or last saved the sheet, and nothing when
    // another workstation changed the same data meanwhile (SheetWrite). False without an
    // addressee, when the statement fails or finds no row (the sheet was deleted meanwhile),
    // when another workstation's change is in the way (LastSaveConflict), and when the sheet
    // belongs to another database than the one connected now (IsFromOtherDatabase): no message
    // here, the page keeps what the user typed, stays modified and LastSaveError() tells why
    // (empty without an addressee).
    bool WriteDocument();
    const wxString& LastSaveError() const { return m_strSaveError; }
    // True when the last WriteDocument failed because another workstation changed the same data
    // of the sheet since this page read or saved it; ReadDocument then shows it as stored.
    bool LastSaveConflict() const { return m_bSaveConflict; }
    // True when the open sheet belongs to another database than the one the process is
    // connected to now (m_Data.DBSTAMP): a saved one read from (or saved into) it, or a new one
    // begun there that holds its customer when the connection changed (DatabaseChanged).
    bool IsFromOtherDatabase() const;
    // After a reconnection reached another database: a saved sheet without changes gives way to
    // a new one (NewDocument); one with changes keeps them, for the user to copy, and can no
    // longer be saved, nor can a new one holding a customer of the old database; a new one
    // without an addressee goes on in the database connected now.
    void DatabaseChanged();
    // Loads the sheet nkob and clears the modified flag. When it cannot be read the page holds a
    // new, empty sheet and the result is false; the caller tells the user.
    bool ReadDocument(long nkob);
    // The window title of the open sheet: "Brenvik - Foglio N° 00002A" for a saved sheet,
    // "Brenvik - Foglio non salvato" otherwise.
    wxString GetDocumentName() const;

    bool m_bModified = false;  // the sheet has changes that are not saved
    FogPanelData m_Data;       // the open sheet

private:
    // The open sheet as it was read or last saved (an update writes only where the record
    // differs from it), and why the last save failed.
    FogPanelData m_Stored;
    wxString m_strSaveError;
    bool m_bSaveConflict = false;

    void OnDateChange(wxDateEvent& event);
    void OnEditChange(wxCommandEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    void ShowTitle();
    // An empty sheet dated as NewDocument dates it, shown, not modified.
    void StartEmpty();

    CTextLabel* m_pNCliente = nullptr;    // 5999
    CTextLabel* m_pNKob = nullptr;        // 6000
    CTextLabel* m_pDef = nullptr;         // 6001
    CTextLabel* m_pCliente = nullptr;     // 6002
    CTextLabel* m_pDedica = nullptr;      // 6003
    CTextLabel* m_pVia = nullptr;         // 6004
    CTextLabel* m_pLocalita = nullptr;    // 6005
    wxTextCtrl* m_pInfo = nullptr;        // 6006
    wxDatePickerCtrl* m_pData = nullptr;  // 6007
    wxTextCtrl* m_pContenuto = nullptr;   // 6008
    wxTextCtrl* m_pNote = nullptr;        // 6009

    wxDECLARE_EVENT_TABLE();
};

// FogPanel: the page "Foglio intestato" (window id 5) of the main window's book: one free letter
// to a customer on the company letterhead, a row of Fogli.
#pragma once

#include <wx/datetime.h>
#include <wx/scrolwin.h>
#include <wx/string.h>

// The open sheet.
struct FogPanelData {
    FogPanelData() { Empty(); }
    // An empty sheet dated today (midnight).
    void Empty();

    long NKOB;           // sheet number; 0 = not saved yet
    long NCLIENTE;       // customer of the addressee; 0 = none
    wxString INFO;       // description
    wxString NOTE;       // notes printed after the body
    wxString DEF;        // addressee: salutation line
    wxString CLIENTE;    // addressee: name
    wxString DEDICA;     // addressee: second name line
    wxString VIA;        // addressee: street
    wxString LOCALITA;   // addressee: postcode and place
    wxString CONTENUTO;  // the letter body
    wxDateTime DATA;     // date of the sheet
};

class FogPanel : public wxScrolled<wxPanel> {
public:
    FogPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style);
    ~FogPanel() override;

    // Replaces the open sheet by a new, empty one dated today, after the unsaved-changes question
    // (Cancel, or a save that fails, leaves the sheet open), and sets the main window's title.
    void NewDocument();
    // Reads the sheet nkob of Fogli into the record and clears the modified flag. When it cannot
    // be read the page holds a new, empty sheet and the result is false; the caller tells the
    // user.
    bool ReadDocument(long nkob);
    // Saves the open sheet; true when it was saved (the modified flag is then clear).
    bool WriteDocument();
    // The window title of the open sheet: "Brenvik - Foglio N° 00002A" for a saved sheet,
    // "Brenvik - Foglio non salvato" otherwise.
    wxString GetDocumentName() const;

    bool m_bModified = false;  // the sheet has changes that are not saved
    FogPanelData m_Data;       // the open sheet
};

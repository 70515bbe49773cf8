// CDlgApriRif: the dialog "Apri documento con numero". In documents mode it finds a document by
// its number as the lists show it ("01.00001A", also "1.1A") or by the payment reference of its
// slip (a PVR or QR reference, or an "RF" creditor reference); a reference that matches several
// documents is settled in the choice list CDlgApriRifLs. In letterhead-sheet mode it takes a
// sheet number in hexadecimal. It only finds: the caller opens what it found after 5100.
#pragma once

#include <wx/dialog.h>

#include <vector>

#include "docfind.h"

class wxListCtrl;
class wxListEvent;
class wxRadioButton;
class wxTextCtrl;

// Window ids of the two dialogs' controls.
enum {
    ID_APRIRIF_TESTO = 5999,  // the number or reference to look for; the choice list
    ID_APRIRIF_FATTURA = 6000,
    ID_APRIRIF_RIFERIMENTO = 6001,
};

// One document found by its reference, and the documents found.
using CDlgApriRifData = DocRefMatch;
using CDlgApriRifDataArray = std::vector<CDlgApriRifData>;

class CDlgApriRif : public wxDialog {
public:
    // documenti: true for documents, false for letterhead sheets.
    CDlgApriRif(wxWindow* parent, bool documenti);

    // Documents mode: looks the typed number or reference up; ends with 5100 when one document
    // was found (or chosen among several), else tells the user and stays open.
    void ApriKob();
    // Sheet mode: takes a hexadecimal number of at least 1 and ends with 5100, else tells the
    // user and stays open. Whether the sheet exists is not checked.
    void ApriFog();

    void OnOK(wxCommandEvent& event);

    // --- public members ---------------------------------------------------------------------
    bool m_bDocumenti;  // true: documents; false: letterhead sheets (fixed at construction)
    long m_nDoc;        // after 5100: NKOB of the document, or of the sheet in Fogli
    long m_nRif;        // after 5100 in documents mode: Documenti.RIF of the document's type

private:
    wxRadioButton* m_pFattura;
    wxRadioButton* m_pRiferimento;
    wxTextCtrl* m_pTesto;

    wxDECLARE_EVENT_TABLE();
};

// The choice among the documents a reference matched, newest first.
class CDlgApriRifLs : public wxDialog {
public:
    CDlgApriRifLs(wxWindow* parent, CDlgApriRifDataArray* dati);

    // Take the selected or activated document and end with 5100; nothing without a selection.
    void OnOK(wxCommandEvent& event);
    void OnItemActivated(wxListEvent& event);

    // --- public members ---------------------------------------------------------------------
    long m_nDoc;                    // after 5100: NKOB of the chosen document
    long m_nRif;                    // after 5100: Documenti.RIF of its type
    CDlgApriRifDataArray* m_pDati;  // the documents shown (item data: index in the array)

private:
    void Choose(long item);

    wxListCtrl* m_pLista;

    wxDECLARE_EVENT_TABLE();
};

// The position at which an item dated `date` ("DD.MM.YYYY") goes into list so that the column
// `column` stays newest first: the index of the first item whose text in that column is a date
// earlier than `date`, else the item count. Items whose text is not a date are passed over.
long OrderByDate(wxListCtrl* list, int column, wxString date);

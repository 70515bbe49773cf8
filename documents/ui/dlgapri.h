// CDlgApri: the dialog "Apri documento". The user picks a document type and narrows its saved
// documents by a date range, one customer and a text sought in Info, Concerne or the body; a
// document chosen with "Conferma" or a double click ends the dialog with 5100.
//
// The main window builds one and keeps it for the whole run, so every criterion (type, boxes,
// dates, customer, text) survives from one opening to the next. After 5100 the caller reads
// m_nRif and m_nDoc. The list's column widths are kept under /DlgOpen/.
#pragma once

#include <wx/dialog.h>

#include <vector>

#include "docfind.h"

class wxButton;
class wxCheckBox;
class wxChoice;
class wxDateEvent;
class wxDatePickerCtrl;
class wxListCtrl;
class wxListEvent;
class wxRadioButton;
class wxStaticText;
class wxTextCtrl;

// Window ids of the dialog's controls.
enum {
    ID_APRI_LISTA = 5999,  // the matching documents
    ID_APRI_TIPO = 6000,   // document type (item data: Documenti.RIF)
    ID_APRI_CHKDATA = 6001,
    ID_APRI_CHKCLI = 6002,
    ID_APRI_CHKTESTO = 6003,
    ID_APRI_DATADA = 6004,
    ID_APRI_DATAA = 6005,
    ID_APRI_SELCLI = 6006,  // "Seleziona..." (customer)
    ID_APRI_CERCAIN = 6007,
    ID_APRI_TESTOLBL = 6008,
    ID_APRI_INFO = 6009,
    ID_APRI_CONCERNE = 6010,
    ID_APRI_CONTENUTO = 6011,
    ID_APRI_TESTO = 6012,
    ID_APRI_CERCA = 6013,
    ID_APRI_CONFERMA = 6014,
};

class CDlgApri : public wxDialog {
public:
    explicit CDlgApri(wxWindow* parent);
    // Stores the list's column widths.
    ~CDlgApri() override;

    // Fills the type choice (the active filter's types, else the active types, or every type
    // with /Settings/DF_ARC), keeping the type of the last opening or else choosing the default
    // type, lists its documents and runs the dialog: 5100 when a document was chosen (m_nDoc),
    // 5101 when cancelled. A failing type query shows the database error and opens anyway.
    int ShowModal() override;

    // Rebuilds the list from the criteria; empty without a type, and empty with the database
    // error shown when the query fails.
    void UpdateList();

    // The documents listed, in the order of the list (latest first).
    const std::vector<DocFindRow>& Rows() const { return m_rows; }

    void OnApri(wxCommandEvent& event);
    void OnSelNCli(wxCommandEvent& event);
    void OnCerca(wxCommandEvent& event);
    void OnCheckData(wxCommandEvent& event);
    void OnCheckNCli(wxCommandEvent& event);
    void OnCheckTesto(wxCommandEvent& event);
    void OnChoiceDoc(wxCommandEvent& event);
    void OnDateChange(wxDateEvent& event);
    void OnItemActivated(wxListEvent& event);

    // --- public members ---------------------------------------------------------------------
    long m_nCliente;        // customer of the customer condition (NCLIENTE); 0 = none
    long m_nRif;            // the chosen type (Documenti.RIF); 0 = none
    long m_nRifLink;        // its RIFLINK, the first part of the document numbers
    wxString m_strTabella;  // its documents table
    long m_nDoc;            // the chosen document (NKOB); meaningful after 5100

private:
    void EnableCriteria();
    void ResetCustomerButton();
    // Remembers the column widths (/DlgOpen/Column_n) and the dialog's size (/DlgOpen/Width,
    // /DlgOpen/Height).
    void SaveLayout();

    wxChoice* m_pTipo;
    wxCheckBox* m_pChkData;
    wxCheckBox* m_pChkCli;
    wxCheckBox* m_pChkTesto;
    wxDatePickerCtrl* m_pDataDa;
    wxDatePickerCtrl* m_pDataA;
    wxButton* m_pSelCli;
    wxStaticText* m_pCercaIn;
    wxStaticText* m_pTestoLbl;
    wxRadioButton* m_pInfo;
    wxRadioButton* m_pConcerne;
    wxRadioButton* m_pContenuto;
    wxTextCtrl* m_pTesto;
    wxButton* m_pCerca;
    wxButton* m_pConferma;
    wxListCtrl* m_pLista;

    std::vector<OpenDocType> m_types;  // the types of the choice, by item
    std::vector<DocFindRow> m_rows;    // the listed documents, by list item
    wxDateTime m_dtDa;                 // the dates of the last refresh by a date event
    wxDateTime m_dtA;

    wxDECLARE_EVENT_TABLE();
};

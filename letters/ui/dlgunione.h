// CDlgUnione "Stampa unione": the user picks a document type, a currency, a date range and a
// customer, keeps the wanted documents of that customer in the list and confirms with "Avanti".
// The dialog changes nothing in the database; the caller builds the merged document from the
// members.
#pragma once

#include <wx/datetime.h>
#include <wx/dialog.h>

#include <vector>

class wxDateEvent;

class CDlgUnione : public wxDialog {
public:
    explicit CDlgUnione(wxWindow* parent);
    // Writes the list's column widths under "/DlgUnione/Column_n".
    ~CDlgUnione() override;

    // Fills the type choice (selecting RIF, else the default type) and runs the dialog: 5100
    // after "Avanti" with LISTANKOB and SOLOTOTALI filled, else 5101.
    int ShowModal() override;

    long RIF = 0;                 // chosen type (Documenti.RIF); 0 none
    short FORMATO = -1;           // its layout
    long NCLIENTE = 0;            // chosen customer; 0 none
    long RIFLINK = 0;             // the type's first part of document numbers
    bool SOLOTOTALI = false;      // merge the documents' totals only
    wxString DOCUMENTO;           // the type's printed name
    wxString TABELLA;             // the type's documents table
    std::vector<long> LISTANKOB;  // the listed documents at confirmation, in list order

    // Reloads the list of the customer's documents; nothing while no type or customer is chosen.
    void UpdateList();

private:
    void OnChoiceDoc(wxCommandEvent& event);
    void OnSelNCli(wxCommandEvent& event);
    void OnRimuovi(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);
    void OnDateChange(wxDateEvent& event);
    void OnRadioButton(wxCommandEvent& event);
    void SetCurrency(long valuta);
    // The two dates of the period as typed taken, or the refusal told.
    bool DatesTaken();

    wxDateTime m_dtStart;  // the dates the list was last loaded for
    wxDateTime m_dtEnd;

    wxDECLARE_EVENT_TABLE();
};

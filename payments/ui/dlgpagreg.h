// "Gestione pagamenti": the payment registrations of one document. The user adds, changes and
// deletes them; each change is written at once, in one transaction with the document's ACCONTO
// recomputed from its registrations. The check box "Considera il documento pagato" writes PAGATO
// when the user changes it. Leaving writes nothing from the list or the check box: it recomputes
// ACCONTO from the registrations under the document's lock and reads ACCONTO and PAGATO back as
// they are now, changes of other workstations included.
//
// Use on the stack: set RIF (the type) and NKOB (the document), centre the dialog and call
// ShowModal, which always returns 5101; then read ACCONTO, PAGATO, TOTALE, TERMINE and DATA,
// but only when Loaded(): a document that could not be read is not written back and its members
// keep their starting values.
#pragma once

#include <wx/datetime.h>
#include <wx/dialog.h>
#include <wx/string.h>

#include "money.h"
#include "payments.h"

class OVGrid;
class wxButton;
class wxCheckBox;
class CDlgPagRegNew;

class CDlgPagReg : public wxDialog {
public:
    explicit CDlgPagReg(wxWindow* parent);
    ~CDlgPagReg() override;

    // Loads the type, the document and its registrations and runs the dialog; returns 5101.
    int ShowModal() override;
    // The paid amount as the list shows it: the amounts of the lines whose direction is the
    // type's, in whole cents.
    double Totale() const;
    // Totale as an exact sum, too large beyond the bound of amounts, never wrapped.
    money::Total Paid() const;
    // True when the type, the document and its registrations were read.
    bool Loaded() const { return m_loaded; }

    // --- Set by the caller.
    long RIF;   // the document's type (Documenti)
    long NKOB;  // the document
    // --- Read from the type.
    wxString DOCUMENTO;  // printed title of the type's documents
    wxString TABELLA;    // documents table
    wxString TABCNT;     // registrations table
    bool TMOV;           // direction of the type: false debtor, true creditor
    wxString FORMPAG;    // template of the description of a new registration
    // --- Read from the document.
    wxString CLIENTE;
    double IVA;      // VAT rate in percent
    long VALUTA;     // currency
    double ACCONTO;  // paid amount; recomputed on leaving
    double TOTALE;   // total
    bool PAGATO;     // paid flag; read again on leaving
    long NCLIENTE;
    wxDateTime DATA;  // document date
    long TERMINE;     // payment term in days
    wxString NIVA;    // default VAT number of new registrations
    wxString INFO;

private:
    void OnNuovo(wxCommandEvent& event);
    void OnModifica(wxCommandEvent& event);
    void OnCancella(wxCommandEvent& event);
    void OnPagato(wxCommandEvent& event);
    void OnExit(wxCommandEvent& event);

    PayDocument Doc() const;
    wxString Replaced(const wxString& templ) const;
    void PrepareEntry(CDlgPagRegNew& dlg) const;
    int RunEntry(CDlgPagRegNew& dlg);
    void ShowLine(int line, const PayRegistration& reg, const PayChange& change);
    void Applied(const PayChange& change);

    OVGrid* m_grid;
    wxCheckBox* m_pagato;
    wxButton* m_nuovo;
    wxButton* m_modifica;
    wxButton* m_cancella;
    long m_archivio = 0;
    bool m_loaded = false;

    wxDECLARE_EVENT_TABLE();
};

// CDlgCliCerca: the dialog "Cerca clienti" through which every window picks one customer or
// supplier. The user chooses the field, prefix or substring matching and a text; "Cerca" lists
// the matching customers in order of name; "Inserisci" or a double click picks one. A search
// that cannot be read lists nothing and says so with the usual database message and what the
// server said, never as a search that found nothing.
//
// Use on the stack: construct, set FORNITORE where only suppliers may be chosen,
// CenterOnParent(wxBOTH), ShowModal(). 5100 means a customer was picked (NCLIENTE, CLIENTE);
// any other result leaves both at their initial values. The column widths are kept in the
// configuration group /DlgCli/.
#pragma once

#include <wx/dialog.h>

#include <vector>

#include "customers.h"

class wxButton;
class wxChoice;
class wxListCtrl;
class wxListEvent;
class wxRadioButton;
class wxTextCtrl;

class CDlgCliCerca : public wxDialog {
public:
    explicit CDlgCliCerca(wxWindow* parent);
    ~CDlgCliCerca() override;

    bool FORNITORE;    // set before ShowModal: list suppliers only (CATTIPO 1)
    long NCLIENTE;     // after 5100: the key of the chosen customer
    wxString CLIENTE;  // after 5100: its name

    // The rows of the last search, in the order of the list.
    const std::vector<ClienteTrovato>& Rows() const { return m_rows; }

    void OnCerca(wxCommandEvent& event);
    void OnInserisci(wxCommandEvent& event);
    void OnItemActivated(wxListEvent& event);
    void OnKillFocusList(wxFocusEvent& event);
    void OnSetFocusList(wxFocusEvent& event);

private:
    void Choose(long item);

    wxChoice* m_campo;
    wxRadioButton* m_inizia;
    wxRadioButton* m_contiene;
    wxTextCtrl* m_testo;
    wxListCtrl* m_lista;
    wxButton* m_cerca;
    wxButton* m_inserisci;
    std::vector<ClienteTrovato> m_rows;

    wxDECLARE_EVENT_TABLE();
};

class wxButton;

// The customer filter button of the list pages and dialogs. ChooseCustomerFilter asks with the
// search dialog; on confirmation it stores the customer's number in *ncliente and shows it on
// the button ("%6lX"), with the name as tooltip, and returns true. ClearCustomerFilter sets the
// number to 0 and puts the button back to "Seleziona...".
bool ChooseCustomerFilter(wxWindow* parent, wxButton* button, long* ncliente);
void ClearCustomerFilter(wxButton* button, long* ncliente);

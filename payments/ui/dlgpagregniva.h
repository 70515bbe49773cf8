// "Cambia numero IVA": keeps the VAT number that applies to a payment registration by default, or
// takes the VAT number of a customer or supplier chosen with the customer search.
//
// Use on the stack: set NIVA to the default number, run ShowModal; after 5100 NIVA is the number
// to use (possibly empty). 5101 changes nothing.
#pragma once

#include <wx/dialog.h>
#include <wx/string.h>

class wxButton;
class wxRadioButton;

class CDlgPagRegNIVA : public wxDialog {
public:
    explicit CDlgPagRegNIVA(wxWindow* parent);

    long NCLIENTE;  // the customer chosen with "Seleziona..."; 0 = none
    wxString NIVA;  // in: the default number; out (after 5100): the number to use

private:
    void OnOK(wxCommandEvent& event);
    void OnSelNCli(wxCommandEvent& event);
    void OnRadioButton(wxCommandEvent& event);
    void ResetSelect();

    wxRadioButton* m_default;
    wxRadioButton* m_customer;
    wxButton* m_select;

    wxDECLARE_EVENT_TABLE();
};

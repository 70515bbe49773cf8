// "Dati pagamento": the values of one payment registration (date, own account, description,
// amount, direction, VAT number, not subject to VAT).
//
// The dialog writes nothing to the database; it only reads the offered accounts (bank and postal
// accounts of the currency VALUTA, without QR-IBANs). The caller fills the public members, bounds
// the date picker (SetMinDate), runs ShowModal and, after 5100, reads the members back and
// writes the registration itself, or writes it on "Conferma" through OnConfirmed
// (ConfirmedWrite). 5101: cancelled, the members are to be ignored.
#pragma once

#include <wx/datetime.h>
#include <wx/dialog.h>
#include <wx/string.h>

#include "confirmwrite.h"
#include "payments.h"

class CNumberCtrl;
class CTextLabel;
class wxBitmapComboBox;
class wxButton;
class wxCheckBox;
class wxComboBox;
class wxDatePickerCtrl;
class wxRadioButton;

class CDlgPagRegNew : public wxDialog, public ConfirmedWrite {
public:
    explicit CDlgPagRegNew(wxWindow* parent);
    ~CDlgPagRegNew() override;

    // Fills the description and account lists, shows the members and runs the dialog: 5100 when
    // confirmed (the members then hold the entered values), 5101 when cancelled.
    int ShowModal() override;
    // true: controls to members; false: members to controls.
    void UpdateData(bool save);
    // No date before date can be chosen (the document's date); no upper bound.
    void SetMinDate(const wxDateTime& date);
    // The registration the members describe (after a confirmed run).
    PayRegistration Registration() const;

    // --- The registration.
    wxDateTime DATA;      // date; the current date and time after construction
    long RIFCNT;          // RIF in Conti of the chosen account; 0 = none
    long VALUTA;          // currency of the offered accounts (0 CHF, 1 EUR, 2 USD); -1 none
    double IMPORTO;       // amount
    wxString OPERAZIONE;  // description; at most 90 characters come back
    wxString OPERAZIONI;  // offered descriptions, separated by "|"
    wxString NIVA;        // VAT number in compact form (12 letters and digits) or empty
    wxString NIVADEF;     // the default VAT number: offered by "Cambia..." and restored when
                          // "Non soggetto IVA" is unticked
    bool TMOV;            // false "Accredito" (credit), true "Addebito" (debit)
    bool NSIVA;           // not subject to VAT

private:
    void OnCambiaNIVA(wxCommandEvent& event);
    void OnCheckNoIVA(wxCommandEvent& event);
    void OnChoiceCnt(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);
    void EnableNIVA(bool on);

    wxDatePickerCtrl* m_date;
    wxBitmapComboBox* m_conti;
    wxComboBox* m_operazione;
    CNumberCtrl* m_importo;
    wxRadioButton* m_accredito;
    wxRadioButton* m_addebito;
    CTextLabel* m_niva;
    wxButton* m_cambia;
    wxCheckBox* m_nsiva;

    wxDECLARE_EVENT_TABLE();
};

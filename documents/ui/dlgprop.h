// CDlgProprieta: the dialog "Proprietà documento": the payment data of a document (mode,
// account, BIC, reference, term), its communication text, highlight and print mark, and the
// reminders recorded for it.
//
// The caller sets the members, runs ShowModal and reads the members back whatever the result:
// the dialog never writes the properties itself. A member differs from what the caller gave only
// when the user changed its field, so the caller can write just those. Only the reminders are
// written, each at once by its own button. There is no cancel: every way out ("Esci", Escape, the
// close box) checks the payment data the user changed for the chosen mode, stays open on a fault
// and otherwise ends with 5101; what the user left as it was shown is not checked again.
#pragma once

#include <wx/datetime.h>
#include <wx/dialog.h>

#include "docprops.h"
#include "untouchedfields.h"

class wxBitmapButton;
class wxBitmapComboBox;
class wxButton;
class wxCheckBox;
class wxDatePickerCtrl;
class wxListCtrl;
class wxRadioButton;
class wxSpinCtrl;
class wxTextCtrl;

// Window ids of the dialog's controls.
enum {
    ID_PROP_TERMINE = 5999,
    ID_PROP_PRINTER = 6000,
    ID_PROP_DATAPRN = 6001,
    ID_PROP_RICHIAMI = 6002,
    ID_PROP_NUOVO = 6003,
    ID_PROP_MODIFICA = 6004,
    ID_PROP_CANCELLA = 6005,
    ID_PROP_AGGIORNA = 6006,
    ID_PROP_PAGRIF = 6007,
    ID_PROP_PVR = 6008,
    ID_PROP_IBAN = 6009,
    ID_PROP_QRFATTURA = 6010,
    ID_PROP_QRIBAN = 6011,
    ID_PROP_COMUNICA = 6012,
    ID_PROP_BIC = 6013,
    ID_PROP_PAGCNT = 6014,
    ID_PROP_STATO = 6015,
};

class CDlgProprieta : public wxDialog {
public:
    explicit CDlgProprieta(wxWindow* parent);
    ~CDlgProprieta() override;

    // Shows the members, lists the reminders of a saved document (m_nDoc not 0) from its type's
    // reminders table and runs the dialog; always 5101. A failed read of the reminders shows the
    // database error and leaves the list empty.
    int ShowModal() override;
    // true: controls to members; false: members to controls.
    void UpdateData(bool fromControls);

    void OnNuovo(wxCommandEvent& event);
    void OnModifica(wxCommandEvent& event);
    void OnCancella(wxCommandEvent& event);
    void OnAggiorna(wxCommandEvent& event);
    void OnCheckPrn(wxCommandEvent& event);
    void OnExit(wxCommandEvent& event);
    void OnRadioButton(wxCommandEvent& event);
    void OnTextAggiorna(wxCommandEvent& event);

    // --- public members: set by the caller before ShowModal, read back after it ---------------
    wxString m_strTabRic;    // the type's reminders table (TABRIC), read by ShowModal
    wxString m_strTabDoc;    // the type's documents table (TABELLA), read with it
    long m_nDoc;             // NKOB of the document; 0 = never saved
    long m_nRif;             // Documenti.RIF of its type
    long m_nTermine;         // payment term in days
    long m_nStato;           // highlight: 0 none, 1 green, 2 orange, 3 red
    long m_nPagMod;          // payment mode: 0 PVR, 1 IBAN, 2 QR-bill, 3 QR-bill with RF
    wxDateTime m_dtDataPrn;  // print date
    bool m_bPrinter;         // printed
    wxString m_strPagRif;    // payment reference, compact
    wxString m_strBic;       // BIC
    wxString m_strPagCnt;    // payment account, compact (postal number, IBAN or QR-IBAN)
    wxString m_strComunica;  // communication text

private:
    // The regenerate button is offered for a saved document whose reference field is empty.
    void EnableRegenerate();
    // Which of the payment data the user changed since the dialog showed them.
    PayFieldsChanged PaymentChanged() const;

    wxRadioButton* m_pMode[4];
    wxTextCtrl* m_pPagCnt;
    wxTextCtrl* m_pBic;
    wxTextCtrl* m_pPagRif;
    wxBitmapButton* m_pAggiorna;
    wxSpinCtrl* m_pTermine;
    wxTextCtrl* m_pComunica;
    wxBitmapComboBox* m_pStato;
    wxCheckBox* m_pPrinter;
    wxDatePickerCtrl* m_pDataPrn;
    wxListCtrl* m_pRichiami;
    wxButton* m_pNuovo;
    wxButton* m_pModifica;
    wxButton* m_pCancella;

    // The fields as ShowModal filled them from the members: a field the user left as it was
    // gives its member back as the caller gave it, so that reading a value into its field and
    // back (display form, upper case, a disabled field, a reference of more digits than a mode
    // takes) never changes it, and it is not checked again. The account and the reference are read
    // in the form of the payment mode: only while the mode is the one shown (m_origPagMod).
    UntouchedFields m_kept;
    long m_origPagMod = 0;

    wxDECLARE_EVENT_TABLE();
};

// CDlgDocNew "Proprietà tipo documento": the properties of one document type. The caller sets
// the members, runs ShowModal and, after 5100, reads them back and writes the row itself; the
// dialog only reads the accounts that suit the chosen kind of payment reference.
#pragma once

#include <wx/dialog.h>

#include <map>

#include "confirmwrite.h"
#include "untouchedfields.h"

class wxBitmapComboBox;
class CNumberCtrl;

class CDlgDocNew : public wxDialog, public ConfirmedWrite {
public:
    explicit CDlgDocNew(wxWindow* parent);

    // Shows the members (a type counts as new while DICITURA is empty: only then can the layout
    // be chosen) and runs the dialog: 5100 after a "Conferma" that passed the reference checks,
    // 5101 after "Annulla", Escape or the close box.
    int ShowModal() override;
    // true: controls to members; false: members to controls. RIFCNT is not part of it.
    void UpdateData(bool toMembers);
    // Offers the accounts that suit RIFTIP and selects RIFCNT; RIFCNT becomes 0 when it is not
    // among them.
    void UpdateCnt();

    // The values of the type, one per column of Documenti.
    wxString DICITURA;           // "Descrizione"
    wxString DOCUMENTO;          // "Etichetta", the printed title
    wxString COMUNICA;           // "Comunicazione"
    wxString FORMPAG;            // "Formato testo pagamento"
    wxString CODIFICA;           // "Codifica referimento", holds "#N#"
    short ARCHIVIATO = 0;        // the box "Archivio" (1 ticked); the caller maps it to ARCHIVIO
    bool IVAINCL = false;        // "IVA inclusa"
    bool CALCOLA = false;        // "Calcolazione"
    bool SCARICO = false;        // "Scarico merce dal magazzino"
    bool NORIEPILOGO = false;    // "Non includere nel riepilogo pagamenti"
    bool NOARROTONDAFR = false;  // no 5-centime rounding of amounts in francs
    bool RIFGEN = false;         // references generated automatically
    short VALUTA = 0;            // 0 francs, 1 euro, 2 dollars
    short TMOV = 0;              // 0 debtor, 1 creditor documents
    short FORMATO = 0;           // 0 to 3: T1 to T4 (chosen only for a new type)
    long ARCHIVIO = 0;           // state as stored; 2 marks an archive type
    long RIFCNT = 0;             // the type's account (Conti.RIF), 0 none
    double IVA = 0.0;            // VAT percentage
    int RIFTIP = 0;              // 0 PVR, 1 QR fattura, 2 QR IBAN

private:
    void OnChoiceCnt(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);
    void OnRadioButton(wxCommandEvent& event);

    CNumberCtrl* m_pIva = nullptr;
    wxBitmapComboBox* m_pConti = nullptr;
    // The fields of a stored type as they were filled: one the user left as it was gives back
    // what is stored, whole (a description or template longer than its field takes, a VAT rate
    // with more decimals than shown, an account the kind of reference no longer offers), and is
    // not checked again.
    UntouchedFields m_kept;
    int m_shownRiftip = 0;
    // The account each kind of reference showed when another kind was chosen.
    std::map<long, long> m_kindAccount;

    wxDECLARE_EVENT_TABLE();
};

// The business's own bank and postal accounts (table Conti): reading, writing and checking one
// account, and the account lists that dialogs and pages offer.
//
// No window code here. Every function works on a connection handle (default: the process
// connection m_pSQL) and reports a failure by its result; the caller shows the message.
#pragma once

#include <wx/string.h>

#include <vector>

#include "sqlvox.h"

// One row of Conti without its key.
struct ContoData {
    long NBMP = 0;      // icon index 0 to 29 in the account icon strip
    wxString CONTO;     // description, unique in the accounts list (letter case ignored)
    wxString BANCA;     // institution
    wxString BANCALOC;  // institution's place
    wxString TITOLARE;  // holder: payee of slips, creditor of QR-bills; never empty when checked
    wxString VIA;       // holder's street
    wxString LOCALITA;  // holder's postcode and place; never empty when checked
    long TIPO = 0;      // 0 bank or management account, 1 postal account
    wxString NSTD;      // account number; a postal account's nine digits without separators
    wxString BIC;       // as typed
    wxString IBAN;      // without blanks, upper case once checked
    long VALUTA = 0;    // 0 francs, 1 euro, 2 dollars

    bool operator==(const ContoData& o) const;
};

// One entry of an account list.
struct ContoItem {
    long RIF = 0;
    wxString CONTO;
    long NBMP = 0;
    long VALUTA = 0;
};

// Which accounts a list offers.
enum class ContiScelta {
    Tutti,      // every account
    Pvr,        // postal accounts whose number begins with "0" (orange slips)
    QrIban,     // accounts whose IBAN is a QR-IBAN ("3" in fifth position)
    Iban,       // accounts with any other IBAN of at least five characters
    Pagamenti,  // bank accounts and postal accounts whose number does not begin with "0",
                // without QR-IBANs: the accounts of payment registrations and bank files
};

// The accounts of a document type's reference kind (RIFTIP 0 PVR, 1 QR fattura, 2 QR IBAN).
// False for any other value: such a type offers no account.
bool ContiPerRiftip(long riftip, ContiScelta& scelta);

// Fills items with the chosen accounts in ascending order of description; a valuta of 0 to 2
// keeps only the accounts of that currency, -1 keeps all. False (items empty) when the
// statement fails, with what the server said in *error (may be null). An account whose IBAN or,
// for a postal account, number is NULL is not offered by the restricted choices.
bool ListConti(ContiScelta scelta, std::vector<ContoItem>& items, long valuta = -1,
               void* handle = m_pSQL, std::string* error = nullptr);

// Reads the account rif into data: Found; NotFound when there is no such account (another
// workstation deleted it), Failed when the statement fails, both with data unchanged.
DbRead ReadConto(long rif, ContoData& data, void* handle = m_pSQL);

// The currency (VALUTA) of the account rif: Found; NotFound when there is no such account (another
// workstation deleted it), Failed when the statement fails, with what the server said in *error
// (may be null); *valuta is written only for Found.
DbRead ReadContoValuta(long rif, long* valuta, void* handle = m_pSQL, std::string* error = nullptr);

// Writes a new account; returns its key, 0 when the insert fails.
long InsertConto(const ContoData& data, void* handle = m_pSQL);

// Writes to the account rif the fields where data differs from read, the account as the dialog
// read it (UpdateChangedColumns: Clashed with the labels in *clashes when another workstation
// changed the same field meanwhile); Gone when it is no longer there, Failed when a statement
// fails.
DbWrite UpdateConto(long rif, const ContoData& read, const ContoData& data,
                    std::vector<std::string>* clashes, void* handle = m_pSQL);

enum class ContoUso {
    Libero,   // nothing uses the account
    Usato,    // a document type names it, or payment registrations are booked to it
    Ignoto,   // the check failed: the use is unknown
    Sparito,  // (DeleteConto) the account is no longer there
};

// Whether a document type (Documenti.RIFCNT) or a payment registration of any type (RIFCNT of
// its registrations table) uses the account rif.
ContoUso UsoConto(long rif, void* handle = m_pSQL);

// Deletes the account rif unless it is in use, checked in the delete itself: one transaction in
// which the types and the registrations tables cannot take the account meanwhile. Returns Libero
// when it was deleted; Usato when something uses it (nothing deleted); Sparito when there was no
// account rif left to delete (another workstation deleted it); Ignoto when the check or the
// delete failed (nothing deleted).
ContoUso DeleteConto(long rif, void* handle = m_pSQL);

// The checks an account must pass before it is stored, in this order; the first failure wins.
enum class ContoCheck {
    Ok,
    NumeroPostale,  // a postal account whose number is not nine digits with a valid check digit
    IbanLungo,      // an IBAN longer than the 27 characters its column holds (blanks removed)
    Iban,           // an IBAN that is not empty and fails ISO 7064 MOD 97-10
    Titolare,       // holder empty
    Localita,       // holder's place empty
};

// Which numbers of an account the user changed; one left as it was stored is not checked again
// (nor put into upper case).
struct ContoChanged {
    bool nstd = true;  // the number, or the kind of account it is read for
    bool iban = true;
};

// Checks data, the postal number and the IBAN as ReadPayNumber reads them (white space is no
// part of them); each one checked is put in place in the form it is stored in (the postal
// number's nine digits, the IBAN compact in upper case). Needs no database.
ContoCheck CheckConto(ContoData& data, const ContoChanged& changed = ContoChanged());

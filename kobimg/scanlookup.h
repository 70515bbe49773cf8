// What a scanned slip or QR-bill is looked up against in the database: a creditor document that
// already carries the same payment (so the user can be asked before booking it twice), and the
// supplier the payment belongs to. Plain logic on a connection: no windows; a failed statement
// comes back as false and the window decides what to show.
#pragma once

#include <wx/string.h>

#include "pvrscan.h"
#include "sqlvox.h"

class KobPanelData;

// A creditor document that already holds the payment.
struct CSlipDuplicate {
    bool found = false;
    long riflink = 0;  // the document type's RIFLINK
    long nkob = 0;     // the document's key in its type
    // The document number "%2lX.%6lX" with blanks as "0".
    wxString Key() const;
};

// A slip read from a coding line is looked up with FindSlipDocument of pvrscan.h, the search
// KobSQL uses too.

// Searches the active creditor document types (ARCHIVIO 0, TMOV true; in the order of their
// RIF) for a document paid by QR-bill (PAGMOD 2 or 3) with exactly this account and reference.
// An empty reference matches nothing. False when a statement failed; the types searched before
// the failure count (dup may be set), and the search goes on past a type whose table cannot be
// read.
bool FindQrDuplicate(const wxString& account, const wxString& reference, CSlipDuplicate& dup,
                     void* handle = m_pSQL);

// The document found by FindSlipDocument, as the duplicate KobImg asks about.
CSlipDuplicate SlipAsDuplicate(const SlipDuplicate& found);

// Looks for a creditor document that already records the bill of a document paid with mode to
// account with reference: a slip (mode 0) as FindSlipDocument, a QR-bill (mode 2 or 3) as
// FindQrDuplicate. Any other payment, or one without reference, is no bill and finds nothing.
// First takes the lock of that bill for the rest of the transaction open on handle, so that two
// workstations saving the same bill at once search and write one after the other: the later one
// finds the earlier one's document. False when a statement failed.
bool LockAndFindStoredBill(void* handle, long mode, const wxString& account,
                           const wxString& reference, CSlipDuplicate& dup);

// The supplier row a payment belongs to.
struct CSupplier {
    bool found = false;
    long NCLIENTE = 0;
    long CATSCONTO = 0;
    wxString DEF, CLIENTE, DEDICA, VIA, CAP, LOCALITA, NIVA;
    long NAZIONE = 0;
    bool INFPVR = false;  // the document's info text is taken from the reference
    long INFPOS = 0;      // 0-based start of that text in the reference
    long INFPER = 0;      // its length
};

// The first supplier (lowest NCLIENTE) whose postal account PVRCONTO is account and whose
// reference prefix PVRINIT starts reference (an empty prefix matches every reference). False
// when the statement failed.
bool FindPvrSupplier(const wxString& account, const wxString& reference, CSupplier& supplier,
                     void* handle = m_pSQL);

// The first supplier of a QR-bill by its payment mode: 2 QRIBAN is account and PVRINIT starts
// reference; 3 QRIBAN is account; 1 IBAN is account (blanks in the stored accounts ignored).
// Another mode finds nobody. False when the statement failed.
bool FindQrSupplier(long paymentMode, const wxString& account, const wxString& reference,
                    CSupplier& supplier, void* handle = m_pSQL);

// Writes a found supplier into the document: NCLIENTE, CATEGORIA (CATSCONTO), DEF, CLIENTE,
// DEDICA, VIA, NIVA, LOCALITA as "CAP LOCALITA" (LOCALITA alone without CAP), NAZIONE when
// withCountry, and INFO from reference (InfoFromReference) when the supplier asks for it.
void ApplySupplier(const CSupplier& supplier, const wxString& reference, bool withCountry,
                   KobPanelData& data);

// A bill (a payment slip or a QR-bill with a reference) that a creditor document already records,
// so that both programs ask before they book it twice: the look-ups, and the lock that makes two
// workstations saving the same bill at once store it one after the other. Plain logic on a
// connection: no windows; a failed statement comes back as false and the caller decides what to
// show.
#pragma once

#include <wx/string.h>

#include "pvrscan.h"
#include "sqlvox.h"

// A creditor document that already holds the payment.
struct CSlipDuplicate {
    bool found = false;
    long riflink = 0;  // the document type's RIFLINK
    long nkob = 0;     // the document's key in its type
    // The document number "%2lX.%6lX" with blanks as "0".
    wxString Key() const;
};

// "Questa cedola di versamento é già stata inserita nel documento N° " and the document's number.
wxString StoredBillText(const CSlipDuplicate& stored);

// Searches the active creditor document types (ARCHIVIO 0, TMOV true; in the order of their
// RIF) for a document paid by QR-bill (PAGMOD 2 or 3) with exactly this account and reference.
// An empty reference matches nothing. False when a statement failed; the types searched before
// the failure count (dup may be set), and the search goes on past a type whose table cannot be
// read.
bool FindQrDuplicate(const wxString& account, const wxString& reference, CSlipDuplicate& dup,
                     void* handle = m_pSQL);

// The document found by FindSlipDocument (a slip read from a coding line).
CSlipDuplicate SlipAsDuplicate(const SlipDuplicate& found);

// Looks for a creditor document that already records the bill of a document paid with mode to
// account with reference: a slip (mode 0) as FindSlipDocument, a QR-bill (mode 2 or 3) as
// FindQrDuplicate. Any other payment, or one without reference, is no bill and finds nothing.
// First takes the lock of that bill for the rest of the transaction open on handle, so that two
// workstations saving the same bill at once search and write one after the other: the later one
// finds the earlier one's document. KobImg's save and the main program's first save of a document
// made from a coding line both take it here. False when a statement failed.
bool LockAndFindStoredBill(void* handle, long mode, const wxString& account,
                           const wxString& reference, CSlipDuplicate& dup);

// A bill (a payment slip or a QR-bill with a reference) that a creditor document already records,
// so that both programs ask before they book it twice: the look-ups, and the lock that makes two
// workstations saving the same bill at once store it one after the other. Plain logic on a
// connection: no windows; a failed statement comes back as false and the caller decides what to
// show.
#pragma once

#include <wx/string.h>

#include <functional>
#include <vector>

#include "docstore.h"
#include "kobpaneldata.h"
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

// Looks in the documents table of creditor type typeRif for a document that records the bill of
// a slip (slip true: PAGMOD 0) or of a QR-bill (PAGMOD 2 or 3) to account whose reference has the
// BillReferenceKey key: by the document's own payment data (its reference without blanks and
// leading zeros; its account in whatever form it was stored, read as BillAccountKey reads it),
// or, with billsRead (kBillsReadTable can be read: CDBConfig::BillsReadUsable), by the bill it is
// known by as that table keeps it, whatever payment data the document was given since. key must
// not be empty. The document except (of the type typeRif) is left out: a document is never its
// own duplicate. Found with *nkob the first such document (lowest NKOB), NotFound, or Failed when
// the statement failed. One statement.
DbRead FindStoredBillIn(void* handle, const wxString& table, long typeRif, bool slip,
                        const wxString& account, const wxString& key, bool billsRead,
                        const DocKey& except, long* nkob);

// Searches the active creditor document types (ARCHIVIO 0, TMOV true; in the order of their
// RIF) for a document that records the QR-bill (PAGMOD 2 or 3) to account with reference
// (FindStoredBillIn: leading zeros of the reference do not count). A reference without a
// digit other than zero matches nothing. False when a statement failed; the types searched before
// the failure count (dup may be set), and the search goes on past a type whose table cannot be
// read. The document except is left out.
bool FindQrDuplicate(const wxString& account, const wxString& reference, CSlipDuplicate& dup,
                     void* handle = m_pSQL, const DocKey& except = DocKey());

// The document found by FindSlipDocument (a slip read from a coding line).
CSlipDuplicate SlipAsDuplicate(const SlipDuplicate& found);

// Looks for the creditor documents that already record one of the bills: a slip (mode 0) as
// FindSlipDocument, a QR-bill (mode 2 or 3) as FindQrDuplicate; what is no bill (IsBill) finds
// nothing. found gets each document found once, in the order of the bills. First takes the lock of
// every bill (in one order, whatever the order given) for the rest of the transaction open on
// handle, so that two workstations saving the same bill at once search and write one after the
// other: the later one finds the earlier one's document. Every save that gives a creditor
// document a bill, in either program, takes them here (BillsGiven: the bill as read and the
// payment data the document will hold). The document except, the one being saved, is never found.
// False when a statement failed.
bool LockAndFindStoredBills(void* handle, const std::vector<DocBill>& bills,
                            std::vector<CSlipDuplicate>& found, const DocKey& except = DocKey());

// A save's look-up of the bills it gives a creditor document (a StoredBillCheck): takes their
// locks and looks for other documents that record them (LockAndFindStoredBills), and asks
// storeAgain about each one found while the transaction waits. Go when none is found or each is to
// be stored once more, Declined on the first "no", Failed when a statement failed.
BillCheck CheckStoredBills(void* handle, const std::vector<DocBill>& bills, const DocKey& self,
                           const std::function<bool(const CSlipDuplicate&)>& storeAgain);

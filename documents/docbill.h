// A bill a creditor document is known by: the keys by which bills are compared, the bills a save
// gives a document (and looks up first), and the table of bills read (kBillsReadTable), which
// keeps for each document made from a bill the bill it is known by, in the save's transaction.
//
// Plain logic over a connection handle: nothing here shows a window; every function says how it
// fails.
#pragma once

#include <wx/string.h>

#include <functional>
#include <vector>

#include "kobpaneldata.h"
#include "sqlvox.h"

// The table that keeps, for each creditor document made from a bill (a slip or a QR-bill with a
// reference), the bill as it was read: RIF (the document type), NKOB, PAGMOD (0 slip, 2 QR
// reference, 3 creditor reference), PAGCNT (the account as read) and PAGRIF (BillReferenceKey).
inline constexpr const char kBillsReadTable[] = "PagamentiLetti";

// True for the payment modes of a bill with a reference: 0 (slip), 2 and 3 (QR-bill).
bool IsBillMode(long mode);

// The reference by which a bill is known: blanks left out, letters in capitals and leading zeros
// dropped, so that a reference given with fewer digits is the same number; empty for a reference
// of nothing but zeros.
wxString BillReferenceKey(const wxString& reference);

// The account by which a bill is known, as ReadPayNumber reads it: a postal account's 9 digits
// ("01-162-8" and " 1-162-8 " give "010001628"), an IBAN compact in capitals; an account that
// cannot be read, without its white space and in capitals.
wxString BillAccountKey(const wxString& account);

// True for a bill that can be looked up: a bill mode (IsBillMode), an account and a reference
// with a digit other than zero.
bool IsBill(const DocBill& bill);

// Whether a and b are the same bill: the same mode, the same BillAccountKey and the same
// BillReferenceKey.
bool SameBill(const DocBill& a, const DocBill& b);

// The payment data the document will hold, as a bill: PAGMOD, PAGCNT and PAGRIF.
DocBill HeldBill(const KobPanelData& data);

// Takes payment data the user typed into a document made from a bill (bill with a reference;
// otherwise nothing changes): held is what the document held before, typed what it holds now.
// Typed back to what was read (SameBill), the reading names the document again. The reading is
// typed over (bill.typedOver) only where the user typed over its own account (or its payment mode
// while the document held its account) or its own reference: a supplier's payment data that took
// the reading's place, typed over or corrected, leave the reading with the document. Payment data
// left as they were change nothing.
void NoteTypedPayment(DocBill& bill, const DocBill& held, const DocBill& typed);

// The bill a document is known by, which each save keeps in kBillsReadTable: the bill it was made
// from (BILL), whatever payment data it was given since, unless the user typed over what was read
// (BILL.typedOver) and it holds another bill; then the payment data it holds, when they are a bill
// (IsBill), or none. Empty (no reference) for a document made from no bill.
DocBill KeptBill(const KobPanelData& data);

// The bills the first save of a new creditor document looks up: the bill it was made from (BILL)
// and, where they are another bill, the payment data it will hold (HeldBill); only those that are
// bills (IsBill), in that order.
std::vector<DocBill> BillsToLookUp(const KobPanelData& data);

// The bills a save gives the document data, which it looks up: for a new document (before null)
// BillsToLookUp; for a stored one, of the bill it will be known by (KeptBill) and the payment data
// it will hold (HeldBill), those that are bills and that before (the document as stored) neither
// was known by nor held, once each. A document saved again with the bill it held gives none.
std::vector<DocBill> BillsGiven(const KobPanelData& data, const KobPanelData* before);

// How the look-up of the bills a save gives a creditor document (BillsGiven) ended: the save goes
// on (no other document records them, or the user stores them once more), is Declined by the
// user, or a statement Failed.
enum class BillCheck { Go, Declined, Failed };
// The look-up itself, run by SaveDocument inside its transaction: it takes the bills' locks, so
// that two workstations saving the same bill store it one after the other, looks for stored
// documents other than self (the document saved; nkob 0 for a new one) that record them and, when
// one does, asks the user. The bills' rules live with the slips; the program hands the look-up in.
using StoredBillCheck =
    std::function<BillCheck(void* handle, const std::vector<DocBill>& bills, const DocKey& self)>;

// The bill the stored document nkob of the type rif is known by, as kBillsReadTable keeps it (a
// reference without leading zeros; typedOver false): Found, NotFound for none or when the table
// cannot be read (CDBConfig::BillsReadUsable), Failed when the statement failed.
DbRead ReadKeptBill(void* handle, long rif, long nkob, DocBill* bill);

// Makes kBillsReadTable name the stored document nkob of the type rif by bill (BillAccountKey,
// BillReferenceKey), or by nothing when bill is no bill (IsBill), so that a reading the document
// no longer holds no longer names it. Nothing to do, and true, when the table cannot be written
// (CDBConfig::BillsReadUsable). False when a statement failed.
bool KeepBillRead(void* handle, long rif, long nkob, const DocBill& bill);

// The payment data (PAGMOD, PAGCNT, PAGRIF) the document nkob holds in the documents table table
// (Failed for a name CDBConfig::IsDocTableName refuses), its row locked for the rest of the
// transaction open on handle: Found, NotFound when the row is not there, Failed when the
// statement failed.
DbRead ReadHeldBill(void* handle, const wxString& table, long nkob, DocBill* held);

// Makes kBillsReadTable follow a save of the stored creditor document nkob of the type rif that
// changed its payment data from before to after, as the save found them under the row's lock and
// stored them, inside the save's transaction. What the table keeps for the document now (read
// under its lock, never a copy read earlier, which another workstation may have replaced) stays
// its bill, unless typed (the user typed over the reading: BILL.typedOver of the record saved)
// and the change typed over that bill's own account or reference (NoteTypedPayment from before to
// after): then the document is named by after where it is a bill, or no longer named. A change
// that leaves the bill held as it was (SameBill), and a table that cannot be written
// (CDBConfig::BillsReadUsable), leave the table alone. *kept (may be null) gets the bill the
// table keeps for the document afterwards (typedOver false; none for no row); where the table
// cannot be written it is left as it was. False when a statement failed.
bool FollowBillRead(void* handle, long rif, long nkob, bool typed, const DocBill& before,
                    const DocBill& after, DocBill* kept);

// The payments a credit-transfer file is proposed with: the unpaid supplier bills of every
// active creditor document type that fall due before a day, sorted by the way they are paid
// (orange slip, IBAN transfer, QR-bill), and the own accounts a file can be debited to.
//
// Plain logic over a connection handle: no window headers, no message boxes. The selection only
// reads; a document stays unpaid until a payment is registered for it.
#pragma once

#include <wx/datetime.h>
#include <wx/string.h>

#include <vector>

#include "pain001.h"

// One proposed payment: what the writer needs (see PainPayment) and the due date shown with it.
struct PainCandidate {
    PainPayment payment;
    wxString dueDate;  // DATA + TERMINE days as "DD.MM.YYYY"
    wxString reason;   // a bill that cannot be paid: why (Italian), shown in place of its
                       // reference (its account for an IBAN transfer); empty otherwise
};

struct PainSelection {
    std::vector<PainCandidate> pvr;   // PAGMOD 0, ordered by due date (equal dates by NKOB)
    std::vector<PainCandidate> iban;  // PAGMOD 1, in the order of the types and of NKOB
    std::vector<PainCandidate> qr;    // PAGMOD 2 and 3, likewise
    int failed = 0;                   // statements that failed (the others still ran), and
                                      // types whose table name is no valid table name
};

// Selects the documents of every active creditor type (ARCHIVIO 0, TMOV true) that are not paid,
// are in francs or euro and fall due (DATA + TERMINE days) before dueLimit (a document due on
// that day is not proposed). Every stored account and reference is read as ReadPayNumber reads
// it (blanks, small letters and a dashed postal account are its stored forms, not faults); a
// due bill whose account or reference cannot be read is listed with the reason, never left out:
// - PVR: PAGMOD 0 with an account and a reference of at least 3 characters (as read); account
//   in display form (SetPostNumber), reference left-padded with "0" to 27 characters,
//   remittance text PainPvrText(CLIENTE, INFO); reason "Conto postale non valido: …" or
//   "Riferimento non valido: …";
// - IBAN: PAGMOD 1 with an account; the IBAN compact, in capitals; reason "IBAN non valido: …";
//   BIC, INFO and CLIENTE as stored;
// - QR: PAGMOD 2 (QR reference, filled to 27) and 3 (creditor reference, compact) with a
//   reference of at least 2 characters, the IBAN compact; reason "IBAN non valido: …" or
//   "Riferimento non valido: …"; and every QR-bill without reference (fewer than 2
//   characters): PAGMOD 3 on an ordinary IBAN is paid as an IBAN payment without reference
//   (creditorReference set, reference empty); one that cannot be paid (on a QR-IBAN, which
//   needs a QR reference; PAGMOD 2; an IBAN that cannot be read) is listed with its reason.
// The amount is the open amount TOTALE - ACCONTO as "%.2lf", empty when it is 0 or NULL. The
// payment's typeRif is the type's RIF, nkob the document's NKOB, listed the document as read (so
// that saving finds what changed since). A failed statement is counted in failed and the next
// one runs.
PainSelection SelectPainPayments(void* handle, const wxDateTime& dueLimit);

// The remittance text of an orange-slip payment, at most 35 characters: "CLIENTE (INFO)", with
// the customer's name shortened when the whole is longer; INFO alone (cut to 35) when it leaves
// no room for the name.
wxString PainPvrText(const wxString& cliente, const wxString& info);

// An own account that can be debited with a credit-transfer file.
struct PainAccountItem {
    long rif = 0;
    wxString conto;  // the name in lists
    long nbmp = 0;   // icon index in the account icon strip
};

// The bank accounts and the postal accounts whose number does not begin with "0", without
// QR-IBANs, with a BIC of 8 or more characters, ordered by CONTO. False (items empty) when the
// statement fails.
bool ListPainAccounts(void* handle, std::vector<PainAccountItem>* items);

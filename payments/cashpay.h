// The payment of a document paid on the spot. A document without payment term (TERMINE 0) on
// which nothing is paid yet (ACCONTO 0) is offered, right after each successful save, one payment
// registration prefilled from it; the confirmed payment is booked with InsertPayRegistration
// (payments.h): the document's row locked, the registration inserted, ACCONTO computed from the
// document's registrations and PAGATO set, all in one transaction.
//
// Both programs offer it the same way (KobSQL's editor and KobImg's save, through
// OfferCashPayment of dlgpagcash.h). Plain logic: the entry dialog and the question are the
// caller's.
#pragma once

#include <wx/string.h>

#include "kobpaneldata.h"
#include "payments.h"

// What the entry dialog is prefilled with, and the document it books for.
struct CashPayment {
    PayDocument doc;      // the saved document with its type, as the database holds it now
    PayRegistration reg;  // the proposal: TMOV the type's direction (true debit for a creditor
                          // type), IMPORTO the total, OPERAZIONE the type's FORMPAG filled in
                          // (PayTemplateText), NIVA and NSIVA as below; DATA and RIFCNT unset
    wxString NIVADEF;     // the VAT number restored when "not subject to VAT" is unticked: the
                          // document's own for a creditor type, the company's for a debtor type
    wxString presets;     // the offered descriptions ('|'-separated), filled in like OPERAZIONE
};

enum class CashOffer {
    None,     // not a cash document, or one on which something is paid: nothing to offer
    Offered,  // *cash holds the proposal
    Failed,   // the type or the document could not be read: nothing to offer
};

// Whether the document data, just saved, is paid on the spot: TERMINE 0 and ACCONTO 0 in the
// record and, read again with its type (LoadPayDocument), in the database. The VAT number
// proposed is NIVADEF; when the document's VAT rate is 0 or NIVADEF is empty the proposal is not
// subject to VAT (NSIVA) and shows no VAT number. ownVat is the company's VAT number
// ("/Settings/GN_IVA"), presets the descriptions to offer ("/Settings/PG_DEF", or empty).
CashOffer PrepareCashPayment(void* handle, const KobPanelData& data, const wxString& ownVat,
                             const wxString& presets, CashPayment* cash);

// What the confirmed registration reg makes of the document's paid mark. Only a registration in
// the document type's direction pays (as ACCONTO counts them); in the other direction it pays
// nothing. Amounts are compared in whole cents.
enum class CashPaid {
    Paid,    // it pays the total (or more): the document is paid without a question
    Ask,     // it pays part of the total: the user is asked whether the document counts as paid
    Unpaid,  // it pays nothing: the document is not marked paid and nothing is asked
};
CashPaid CashPaymentPaid(const CashPayment& cash, const PayRegistration& reg);

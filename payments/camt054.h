// camt.054 notifications of the bank: matching each transaction of a notification read by
// camtread.h with the document it pays, and booking it as a payment registration of that document.
//
// - Credits (CRDT) are matched with debtor documents (types with TMOV false) by their payment
//   reference (a QR or slip reference, compared as digits without leading zeros; a creditor
//   reference "RF..." compared as text) or, without a reference, by the document key at the
//   start of the unstructured message ("01.00001A" or "01.00001A/05.03.2024"), always together
//   with the account the payment reached (PAGCNT).
// - Debits (DBIT) are matched with the creditor documents that a pain.001 file paid: their
//   InstrId "IID-" + key and EndToEndId "EID-" + key name the document (see pain001.h).
//
// Plain logic over a connection handle: no window headers, no message boxes. Every text from
// the file is validated before it reaches SQL and then stands in E'...' through SQLString;
// amounts are whole cents; table names read from Documenti are checked with
// CDBConfig::IsDocTableName.
#pragma once

#include <wx/string.h>

#include <cstddef>
#include <vector>

#include "camtread.h"
#include "money.h"

// --- Values shown in the grid ---------------------------------------------------------------

// "0" credit, "1" other, "2" debit.
wxString CamtTypeCode(CamtKind kind);
// Currency code of the grid: "" CHF, "1" EUR, "2" any other (also none); case does not matter.
wxString CamtCurrencyCode(const wxString& currency);
// "yyyy-mm-dd" as "dd.mm.yyyy"; an empty date gives "..".
wxString CamtDisplayDate(const wxString& isoDate);
// True for the lines the dialog shows grey: booked before, not bookable, unmatched debits.
bool CamtLineGrey(const CamtLine& line);

// --- Matching --------------------------------------------------------------------------------

// How a matching ended. Unless it is done the lines are half matched, to be dropped.
struct CamtMatchResult {
    bool cancelled = false;  // the progress asked to stop
    bool failed = false;     // a statement that reads the documents the lines may pay failed
    wxString dbError;        // failed: the server's reason
    bool Done() const { return !cancelled && !failed; }
};

// Finds the document of the line and sets its state, document number, open amount, settles and
// paid, and for a bookable line typeRif and nkob. A line is Bookable only when its document is
// found, the registrations of the same document, date, amount, direction and bank reference are
// not more than the equal lines before it in the same file that are booked already (so of two
// equal payments of one file with one of them booked earlier, the first is BookedBefore and the
// second Bookable; MatchCamtLine alone counts no other line), and the entry is booked (status BOOK)
// and not a reversal, the transaction is a credit or a debit, its currency is the document's
// (VALUTA 0 CHF, 1 EUR, 2 USD), it has a booking date and its bank reference fits the registration
// (at most 50 characters, no control characters). A reference, key or account reference that is
// malformed matches nothing and never reaches SQL. A failed read of the documents the line may
// pay stops the matching (failed, with the server's reason) and leaves the line as it was; a
// failed duplicate test makes it NotBookable with the usual database message as its note and
// the server's reason as its dbError.
CamtMatchResult MatchCamtLine(void* handle, CamtLine* line);
// The same for every line of a file: the documents are read once per document type and the
// registrations once per registrations table (those of the documents found, each payment counted
// once), in time linear in the lines however many of them are equal. progress is told every so
// many lines; when it returns false the matching stops (cancelled). A failed read of the
// documents stops it too (failed), so that no line is shown as paying no document for want of
// them.
CamtMatchResult MatchCamtLines(void* handle, std::vector<CamtLine>* lines,
                               const CamtProgress& progress = CamtProgress());

// Totals of the read lines: EUR and CHF credits and debits in cents. A line of another currency
// or of kind Other counts in no sum.
struct CamtSummary {
    int lines = 0;
    int toProcess = 0;       // lines with an amount above 0
    money::Total creditEur;  // exact however many lines a file holds
    money::Total debitEur;
    money::Total creditChf;
    money::Total debitChf;
};
CamtSummary SummarizeCamt(const std::vector<CamtLine>& lines);
// "Numero transazioni [%d] da elaborare [%d] " followed by each sum above 0: "Accredito in Euro
// [%.2lf] ", "Addebito in Euro [%.2lf] ", "Accredito in Franchi [%.2lf] ", "Addebito in Franchi
// [%.2lf]"; a sum beyond the bound of amounts reads "Troppo grande". Empty when there is no line.
wxString CamtSummaryText(const CamtSummary& summary);

// --- Booking --------------------------------------------------------------------------------

// The description of a booked registration: the type's template formpag with "#DOCUMENTO#",
// "#INFO#" and "#DATA#" (the document's date, dd.mm.yyyy) replaced, then "#CLIENTE#"; when that
// is longer than 90 characters the customer name is shortened (its end replaced by "...") so
// that the text fits, and what is still too long is cut to 90.
wxString CamtRegistrationText(const wxString& formpag, const wxString& documento,
                              const wxString& cliente, const wxString& info, const wxString& date);

// Books one Bookable line in one transaction: the own account whose IBAN is the line's account,
// one registration in the type's CNT table (date = booking date, RIFCNT = that account, text by
// CamtRegistrationText, VALUTA = the document's, VAT share and number as below, IMPORTO = the
// amount, TMOV = debit, IDTRANSAZIONE = the bank reference), then, under the document's row lock,
// its ACCONTO from its registrations and its PAGATO: line->paid where the user changed the tick
// from proposedPaid; otherwise as the document holds it, and true once ACCONTO reaches TOTALE.
// VAT: with the document's rate above 0, a debit
// takes the document's NIVA, a credit (or a debit whose document has none) ownVatNumber; the
// share is amount / (100 + rate) * rate, or 0 with NSIVA when the rate is 0 or there is no
// number. Everything is undone at the first failure: the line becomes Failed with note (and
// dbError for a failed statement): the account is no own account, the type, its tables or the
// document cannot be read, the document's currency or the type's direction no longer fit, or a
// statement fails. A registration found already (more than the equal lines of the same file
// booked already account for: none for BookCamtLine alone) makes it BookedBefore without
// booking. Lines that are not Bookable (or Failed, which may be tried again) are left as they
// are. Returns the new state.
CamtState BookCamtLine(void* handle, CamtLine* line, const wxString& ownVatNumber);

struct CamtBookResult {
    int booked = 0;
    int failed = 0;           // lines that are now Failed; their note (and dbError) tells why
    int bookedMeanwhile = 0;  // lines found booked meanwhile (now BookedBefore, with their note)
    bool cancelled = false;   // the progress asked to stop; the lines after stay as they were
};
// Books every Bookable (or Failed) line, each in its own transaction: a failing line is undone
// alone and the pass goes on; a line booked stays booked when the pass is stopped. Equal payments
// of the file (same document, date, amount, direction and bank reference) are each booked once: a
// line is found booked already only when the document holds more such registrations than the
// other equal lines of the vector booked already account for. Time linear in the number of lines,
// also for many lines on one document. progress is told before each line to book how many of
// the lines to book are done; false stops the pass before the next line. The dialog drops the
// Booked lines and keeps the others visible with their note.
CamtBookResult BookCamtLines(void* handle, std::vector<CamtLine>* lines,
                             const wxString& ownVatNumber,
                             const CamtProgress& progress = CamtProgress());

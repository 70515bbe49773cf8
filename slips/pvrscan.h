// Reading the coding line of a received orange payment slip (PVR/ESR), as an optical reader
// types it or an OCR program reads it, and turning it into a new creditor document: the check of
// the line, the search for a document that already records the slip, and the record of the new
// document with its type, payment term, supplier and one line holding the amount. KobSQL and
// KobImg both read lines with ParseCodingLine and look for a recorded slip with
// FindSlipDocument, so the two programs always agree. Plain logic over a connection handle; the
// dialogs and the pages decide what to show.
#pragma once

#include <wx/string.h>

#include <vector>

#include "docstore.h"
#include "kobpaneldata.h"

// --- Coding line -------------------------------------------------------------------------------

enum class CodingLineStatus {
    Ok,
    TooShort,   // fewer than 17 characters of the line count
    Malformed,  // a part is missing or a check digit is wrong
};

// The fields of a coding line "amount part>reference+ account>".
struct CodingLineParts {
    wxString amountPart;     // type code, amount digits (when the code has an amount), check digit
    wxString reference;      // reference digits with their check digit, as read
    wxString account;        // account digits with their check digit, as read
    bool hasAmount = false;  // the type code carries an amount: 01, 03, 11, 21 or 23
    long long cents = 0;     // the amount in hundredths when hasAmount
    long currency = 0;       // CodingLineCurrency of the type code

    // The slip's type code: the first two digits of the amount part.
    wxString TypeCode() const { return amountPart.Left(2); }
    // The amount in francs or euros (cents / 100); 0 for a slip without amount.
    double Amount() const { return static_cast<double>(cents) / 100.0; }
};

// The currency (VALUTA) of a slip with the type code: 1 (euro) for 21, 23, 31 and 33, else 0
// (francs). Both programs take a coding line's currency from here, through ParseCodingLine.
long CodingLineCurrency(const wxString& typeCode);

// Reads a coding line. Only the digits and the characters ">" and "+" count; every other
// character (blanks, separators, a leading "<") is dropped, and fewer than 17 of them are too
// short. The amount part is what stands before the first ">", the reference what follows up to
// the first "+", the account what follows up to the next ">" or the end. Each of the three must
// be there, be digits only and end in the PVRNumCheck digit of what precedes it. Type codes 01,
// 03, 11, 21 and 23 carry the amount in hundredths (at most 15 digits) between the code and the
// check digit; any other code has none. *parts is written only on Ok.
CodingLineStatus ParseCodingLine(const wxString& line, CodingLineParts* parts);

// What a line that ParseCodingLine refuses is offered as for correction: a line that is too short
// as it is, any other as its kept parts in the printed form amount + ">" + reference + "+ " +
// account + ">" (a missing separator leaves the rest in the field before it).
wxString CodingLineForCorrection(const wxString& line);

// --- Slip already recorded -----------------------------------------------------------------------

struct SlipDuplicate {
    enum Status {
        None,        // no creditor document records the slip
        Found,       // riflink/nkob name the first document found
        ListFailed,  // the list of creditor types could not be read: nothing was searched
    };
    Status status = None;
    long riflink = 0;
    long nkob = 0;
    int failedTables = 0;  // types whose documents table could not be searched (skipped)
};

// Looks in the documents of every active creditor type (ARCHIVIO 0, TMOV true, in the order of
// their RIF) for a document paid by PVR (PAGMOD 0) to the account whose reference is the same
// number as reference, or known by that slip whatever payment data it was given since
// (FindStoredBillIn; by its own payment data alone where the table of the bills kept with
// documents cannot be read): blanks and leading zeros of the stored reference do not count, a
// document with an empty reference never matches. reference and account must be digit strings (as
// ParseCodingLine gives them); anything else finds nothing. Table names that are not valid
// documents tables are skipped like failed ones. The document except is left out.
SlipDuplicate FindSlipDocument(void* handle, const wxString& reference, const wxString& account,
                               const DocKey& except = DocKey());

// --- The new creditor document ---------------------------------------------------------------

// What a creditor document is built from: the dialog's results and the settings the main window
// reads.
struct CodingLineDocInput {
    long typeRif = 0;   // Documenti.RIF of the chosen creditor type
    long formato = -1;  // its layout
    double amount = 0;  // 0: the slip has no amount
    long currency = 0;  // the slip's currency (CodingLineParts::currency), 0 francs, 1 euro
    wxString reference;
    wxString account;
    long filtro = 0;       // "/Settings/DF_FAT" as ReadDefaultDocType gives it
    long defaultTerm = 0;  // "/Settings/DF_PAG"
};

// What the editor's type and payment-term choices are refilled with, and which reads failed.
struct CodingLineDocLists {
    std::vector<DocTypeRow> types;  // creditor types of the layout (the filter's, or the active)
    std::vector<PaymentTermRow> terms;
    bool typesFailed = false;
    bool termsFailed = false;
    bool supplierFailed = false;
};

// The one body line of a creditor document of layout formato holding the amount in its unit-price
// column ("%.2lf"); empty for an amount of 0 or less or a layout outside 0..3.
wxString CodingLineBody(long formato, double amount);

// Fills the record, which the caller has emptied and given its FORMATO and date, with the new
// creditor document of a coding line: the type's fields when the type is among the creditor
// types of the layout, the default payment term, the supplier whose postal account is the
// slip's (read as SamePayNumber reads it, in whatever form it was stored) and whose reference
// prefix (PVRINIT) begins the reference (name, address, VAT number, category, country; INFO from
// the reference when the supplier asks for it), the slip's currency, PAGMOD 0 with the slip's
// account and reference, and the amount's body line; the document is begun in the database of
// handle and made from the slip (BILL, so that its first save looks for the slip again). A failed
// read leaves its fields empty and is told in *lists; the rest is still filled.
void FillCodingLineDocument(void* handle, const CodingLineDocInput& in, KobPanelData* data,
                            CodingLineDocLists* lists);

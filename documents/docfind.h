// Finding saved documents: the document types offered by the open dialogs, the documents of one
// type listed by date, customer and text, and a document found by its number ("%lX.%lX") or by
// the payment reference printed on its slip.
//
// Plain logic over a connection handle: nothing here shows a window; every function says how it
// fails and the dialog that called it decides what to show. Table names read from Documenti go
// into SQL only after CDBConfig::IsDocTableName.
#pragma once

#include <wx/datetime.h>
#include <wx/string.h>

#include <string>
#include <vector>

#include "docstore.h"

// --- Document types
// -------------------------------------------------------------------------------

// One type as the open dialogs offer it.
struct OpenDocType {
    long rif = 0;       // Documenti.RIF
    long riflink = 0;   // first part of the type's document numbers
    wxString dicitura;  // the name shown
    wxString tabella;   // the documents table (DOC_nnn)
};

// The types the open dialog offers, ordered by DICITURA: with a filter (filtro not 0) the
// filter's types whatever their state; without one the active types (ARCHIVIO 0), or every type
// when allTypes is set. False, with *rows empty, when the statement fails.
bool ListOpenDocTypes(void* handle, long filtro, bool allTypes, std::vector<OpenDocType>* rows);

// RIFLINK, TABELLA and DICITURA of the type rif.
DbRead ReadOpenDocType(void* handle, long rif, OpenDocType* type);

// --- Listing the documents of a type
// --------------------------------------------------------------

// Where the text of a listing is sought.
enum class DocTextField { Info, Concerne, Contenuto };

// The conditions of a listing; each applies only when its flag is set.
struct DocListCriteria {
    bool byCustomer = false;
    long customer = 0;  // NCLIENTE; 0 matches nothing
    bool byDate = false;
    wxDateTime from;  // both days included
    wxDateTime to;
    bool byText = false;  // an empty text adds no condition
    DocTextField field = DocTextField::Info;
    wxString text;  // sought without regard to case; "%" and "_" match as in LIKE
};

// One listed document.
struct DocFindRow {
    long nkob = 0;
    std::string cliente;  // UTF-8, as the server sends it
    std::string data;     // "DD.MM.YYYY"
    std::string dataprn;  // "DD.MM.YYYY" when the document was printed, else empty
    double totale = 0.0;
};

// The documents of the documents table `table` that meet the criteria, latest first: by DATA
// descending, within one date by NKOB descending. False, with *rows empty, when the table name is
// not a documents table name or the statement fails.
bool ListDocuments(void* handle, const wxString& table, const DocListCriteria& criteria,
                   std::vector<DocFindRow>* rows);

// The statement ListDocuments sends; table must be a valid documents-table name.
std::string DocumentListSql(const wxString& table, const DocListCriteria& criteria);

// --- A document by its number
// ---------------------------------------------------------------------

// Reads a document number typed as two hexadecimal numbers separated by a point ("1.1A",
// "01.00001A", any case). False unless both parts are read, the first is not 0 and the second is
// at least 1; *riflink and *nkob then hold what could be read (0 for a part that could not).
bool ParseDocNumber(const wxString& text, long* riflink, long* nkob);

// The outcome of a search over several types.
struct DocSearchOutcome {
    bool typesFailed = false;  // the types could not be read: nothing was searched
    int failed = 0;            // statements on single types that failed (those types were skipped)
    std::string error;         // what the server said of the first statement that failed
    // Whether the search could not look everywhere: then what it found is no answer, and what it
    // did not find may be there all the same.
    bool Incomplete() const { return typesFailed || failed > 0; }
};

// The type (Documenti.RIF into *rif, else 0) of the document nkob among the types whose RIFLINK
// is riflink, archive types included: the first type, by RIF, whose documents table holds that
// key (an active type before the archive types made from it).
DocSearchOutcome FindDocByNumber(void* handle, long riflink, long nkob, long* rif);

// --- A document by its payment reference
// ----------------------------------------------------------

enum class DocRefKind {
    Invalid,   // neither a valid creditor reference nor a numeric reference with its check digit
    Creditor,  // "RF" reference (ISO 11649), compared in upper case
    Numeric,   // PVR or QR reference: its digits, compared without leading zeros
};

// Reads a typed payment reference. Text beginning with "RF" (any case) is a creditor reference:
// the upper-cased text must pass CreditorReferenceCheck as it stands (blanks refuse it). Any
// other text is a numeric reference: its digits (every
// other character dropped) must be at least 2 and the last must be the modulo 10 recursive check
// digit of the others. *reference gets the upper-cased creditor reference or the digits.
DocRefKind ParseDocReference(const wxString& text, void* handle, wxString* reference);

// One document found by its reference.
struct DocRefMatch {
    long RIF = 0;      // Documenti.RIF of the type
    long RIFLINK = 0;  // Documenti.RIFLINK of the type
    long NKOB = 0;
    wxString CLIENTE;
    wxString DATA;     // "DD.MM.YYYY"
    wxString DATAPRN;  // "DD.MM.YYYY", empty when never printed
    wxString TOTALE;   // "%.2lf"
};

// The documents of the active types (ARCHIVIO 0, both directions) whose reference is the given
// one, each stored reference read as ReadPayNumber reads it, whatever form it was stored in
// (blanks between its groups, small letters): a creditor reference matches the stored creditor
// reference of documents of payment mode 3 or 1; a numeric reference matches the stored slip or
// QR reference of documents of mode 0, 2 or 1 when both are the same number without their
// leading zeros (a stored reference that reads as none matches nothing and hinders no other
// row). A document paid by IBAN (mode 1) keeps the reference it had. Matches come type by type
// (by RIF), by NKOB within a type; *matches is cleared first. Nothing is searched for
// DocRefKind::Invalid.
DocSearchOutcome FindDocsByReference(void* handle, DocRefKind kind, const wxString& reference,
                                     std::vector<DocRefMatch>* matches);

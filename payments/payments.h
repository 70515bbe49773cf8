// Payment registrations of one document: reading them, writing one, and keeping the document's
// paid amount (ACCONTO) and paid flag (PAGATO) in step with them.
//
// A registration is one row of the document type's CNT_nnn table. It counts as a payment of its
// document when its TMOV equals the TMOV of the document's type (a credit pays a debtor
// document, a debit a creditor document); the paid amount is the sum of the counting amounts,
// each taken in whole cents.
//
// Plain logic over a connection handle: no window headers, no message boxes. Table names read
// from Documenti go into SQL only after CDBConfig::IsDocTableName; texts stand in E'...' through
// SQLString; numbers are written in the "C" format. Every change of a registration runs in one
// transaction together with the update of the document's ACCONTO and PAGATO, so either both are
// written or neither is.
#pragma once

#include <wx/datetime.h>
#include <wx/string.h>

#include <string>
#include <vector>

#include "sqlvox.h"

// The document whose payments are shown, with its type.
struct PayDocument {
    // --- Type (Documenti).
    long RIF = 0;        // the type
    wxString DOCUMENTO;  // printed title of the type's documents
    wxString TABELLA;    // documents table DOC_nnn
    wxString TABCNT;     // registrations table CNT_nnn
    wxString FORMPAG;    // template of the description of a new registration
    long ARCHIVIO = 0;   // 2: archive type made by archiving (read-only)
    bool TMOV = false;   // false debtor type, true creditor type
    // --- Document (TABELLA).
    long NKOB = 0;
    wxString CLIENTE;
    double IVA = 0.0;  // VAT rate in percent
    long VALUTA = 0;
    double ACCONTO = 0.0;  // paid amount
    double TOTALE = 0.0;
    bool PAGATO = false;
    long NCLIENTE = 0;
    wxDateTime DATA;   // document date (unset when the document has none)
    long TERMINE = 0;  // payment term in days
    wxString NIVA;     // the document's own VAT number (customer's or supplier's)
    wxString INFO;
};

// One registration as the payments list shows it.
struct PayListLine {
    long RIF = 0;
    wxString date;  // "DD.MM.YYYY"
    wxString OPERAZIONE;
    double IVA = 0.0;  // VAT share
    double IMPORTO = 0.0;
    bool TMOV = false;
    long RIFCNT = 0;
    bool hasIcon = false;  // the account exists: NBMP is its icon
    long NBMP = 0;
};

// The values of one registration that the entry dialog gives and takes.
struct PayRegistration {
    wxDateTime DATA;
    long RIFCNT = 0;
    wxString OPERAZIONE;
    double IMPORTO = 0.0;
    bool TMOV = false;
    bool NSIVA = false;
    wxString NIVA;
};

enum class PayLoad {
    Ok,           // type, document and registrations read
    TypeMissing,  // no such type: nothing else read
    BadTables,    // the type's table names are not valid table names: nothing else read
    DocMissing,   // no such document: the registrations are not read
    Failed,       // a statement failed (the usual database message applies)
};

// Reads the type typeRif, its document nkob and that document's registrations in date order
// (then by key). doc->RIF and doc->NKOB are set; every other member keeps its value until the
// step that reads it succeeds. Anything but Ok means the data are incomplete and nothing must be
// written back from them.
PayLoad LoadPayDocument(void* handle, long typeRif, long nkob, PayDocument* doc,
                        std::vector<PayListLine>* lines);

// The VAT contained in an amount at the document's rate: amount / (100 + rate) * rate; 0 when
// the registration is not subject to VAT or the rate leaves nothing to divide by.
double PaymentVatShare(double amount, double rate, bool nsiva);

// The paid amount in cents of amounts of one direction (those equal to typeTmov count).
struct PayAmount {
    double amount = 0.0;
    bool tmov = false;
};
long long PaidCents(const std::vector<PayAmount>& amounts, bool typeTmov);

// The text of a description template: every "#DOCUMENTO#", then "#CLIENTE#", "#INFO#" and
// "#DATA#" (the document's date, dd.mm.yyyy) replaced from doc.
wxString PayTemplateText(const wxString& templ, const PayDocument& doc);

// What a document's ACCONTO and PAGATO are after a change of its registrations.
struct DocumentPaid {
    long long paidCents = 0;   // ACCONTO, in cents
    long long totalCents = 0;  // TOTALE, in cents
    bool pagato = false;       // PAGATO as the row holds it
    long registrations = 0;    // registrations of the document in either direction
};

// Sets the document's ACCONTO to the paid amount of its registrations as they are now in the
// table: the sum, in whole cents, of the IMPORTO of the rows of tabcnt with this NKOB whose TMOV
// equals typeTmov (the TMOV of the document's type). Call it inside the caller's transaction,
// after the registration was inserted, changed or deleted and before the commit: it first locks
// the document's row (select ... for update; a no-op when the caller holds the lock already), so
// a change made meanwhile by another connection is waited for and counted, never undone. It opens,
// commits and rolls back nothing; PAGATO is left as it is and read back into *paid.
// False when a table name is not valid, the document does not exist (error left empty) or a
// statement fails (error gets the server's message; the caller must roll back).
bool RecomputeDocumentAcconto(void* handle, const wxString& tabella, const wxString& tabcnt,
                              long nkob, bool typeTmov, DocumentPaid* paid, wxString* error);

// What a change left in the database.
struct PayChange {
    long rif = 0;             // the registration's key (the new one after an insert)
    long long paidCents = 0;  // the document's new ACCONTO, in cents
    bool pagato = false;      // the document's new PAGATO
    bool hasIcon = false;     // the registration's account exists: NBMP is its icon
    long NBMP = 0;
    double vatShare = 0.0;  // the VAT share written
    wxString error;         // the server's message when a statement failed
};

// Inserts a registration of doc and, in the same transaction under the document's row lock, sets
// the document's ACCONTO with RecomputeDocumentAcconto; PAGATO becomes true when that amount
// reaches TOTALE or when markPaid is set (the user's own answer given with this payment), and
// otherwise stays as the row holds it. NKOB, NCLIENTE and VALUTA come from doc, the VAT share
// from doc.IVA. The amount is written as typed amounts are (money::TypedText: 2.675 is 2.68) and
// the VAT share follows from the amount written. False (nothing written, change->error set when the
// server spoke) when a statement fails, the table names are not valid or the document no longer
// exists.
bool InsertPayRegistration(void* handle, const PayDocument& doc, const PayRegistration& reg,
                           bool markPaid, PayChange* change);
// Writes to the registration rif of doc the fields where reg differs from read, the registration
// as the entry dialog read it (UpdateChangedColumns): another workstation's changes to other
// fields stay; when it changed one of those fields to another value meanwhile, nothing is written,
// the result is Clashed and the fields' labels are in *clashes. With what changed, the
// registration takes the document's customer and currency as they are now and its VAT share at
// the document's rate now (change->vatShare: the share the row holds). Everything runs under the
// document's row lock in one transaction with ACCONTO and PAGATO brought up to date as for an
// insertion. Gone when the registration or the document is no longer there; Failed when a
// statement fails or the table names are not valid (change->error set when the server spoke).
DbWrite UpdatePayRegistration(void* handle, const PayDocument& doc, long rif,
                              const PayRegistration& read, const PayRegistration& reg,
                              PayChange* change, std::vector<std::string>* clashes);
// Deletes the registration rif and sets ACCONTO likewise; PAGATO stays as the row holds it unless
// no registration of the document is left (then false). False as above, also when it no longer
// exists.
bool DeletePayRegistration(void* handle, const PayDocument& doc, long rif, PayChange* change);

// Reads the registration rif into reg; false when the statement fails (failed set) or there is
// no such registration (failed false).
bool ReadPayRegistration(void* handle, const PayDocument& doc, long rif, PayRegistration* reg,
                         bool* failed);

// Writes the user's own "paid" mark: PAGATO of the document, nothing else. False when the
// statement fails, the table name is not valid or the document no longer exists.
bool WritePayPagato(void* handle, const PayDocument& doc, bool pagato);

// RecomputeDocumentAcconto for doc in a transaction of its own: ACCONTO from the registrations
// now in the table, PAGATO left as it is; *paid gets both. False (nothing changed, error set
// when the server spoke) when a statement fails, a table name is not valid or the document no
// longer exists.
bool RecomputePayDocument(void* handle, const PayDocument& doc, DocumentPaid* paid,
                          wxString* error);

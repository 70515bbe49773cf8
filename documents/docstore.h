// Documents in the database: the document types offered to a new document, their payment data,
// the payment terms, and reading, saving and marking printed one document of a type's documents
// table (DOC_nnn, named by the type's TABELLA in Documenti).
//
// Plain logic over a connection handle: nothing here shows a window; every function says how it
// fails and the page that called it decides what to show. Table names read from Documenti go
// into SQL only after CDBConfig::IsDocTableName; texts are written as E'...' literals through
// SQLString, numbers in the "C" format.
#pragma once

#include <wx/datetime.h>
#include <wx/string.h>

#include <functional>
#include <string>
#include <vector>

#include "docref.h"
#include "kobpaneldata.h"
#include "sqlvox.h"
#include "utils.h"

class wxConfigBase;

// SelectRow (sqlvox.h) of a statement built as text.
DbRead SelectRow(CSqlVox& q, const wxString& sql);

// One row of Documenti as a document takes it over.
struct DocTypeRow {
    long rif = 0;
    wxString dicitura;  // name shown in the type choice (not read by ReadDocType)
    wxString documento;
    bool ivaincl = false;
    bool calcola = false;
    bool scarico = false;
    double iva = 0.0;
    long valuta = 0;
    long riflink = 0;
    long formato = -1;
    wxString comunica;
    bool tmov = false;
    bool noarrotondafr = false;
    long rifcnt = 0;  // own account (Conti.RIF) of the type
    long riftip = 0;  // reference kind: 0 PVR, 1 QR reference, 2 creditor reference
};

// The types a new document may take, ordered by DICITURA: with a filter (filtro not 0) the types
// whose FILTRO is filtro, else the active types (ARCHIVIO 0). False when the statement fails.
bool ListDocTypes(void* handle, long filtro, std::vector<DocTypeRow>* rows);

// The default type (RIFDEF) of the filter filtro.
DbRead ReadFilterDefault(void* handle, long filtro, long* rifdef);

// The document-type filter *filtro as it stands in the database, and the type to preselect with
// it. A filter whose row is there stays, with its default type (RIFDEF): Found. No filter (0)
// gives dfDoc: Found. A filter whose row no longer exists (deleted here or on another
// workstation) counts as no filter: *filtro becomes 0 and *rif dfDoc: NotFound. Failed when the
// row could not be read: *filtro stays and *rif is 0.
DbRead ResolveDocFilter(void* handle, long dfDoc, long* filtro, long* rif);

// The document-type filter chosen in the settings (/Settings/DF_FAT, 0 for none) as
// ResolveDocFilter gives it, /Settings/DF_DOC being the default type without one. A chosen filter
// that no longer exists is none, and the setting goes back to 0 at once (the main window's filter
// tool follows it).
DbRead ReadDefaultDocType(void* handle, wxConfigBase& config, long* filtro, long* rif);

// The type rif, all fields but dicitura. Failed puts what the server said into *error (may be
// null).
DbRead ReadDocType(void* handle, long rif, DocTypeRow* row, std::string* error = nullptr);

// Copies DOCUMENTO, IVAINCL, SCARICO, IVA, VALUTA, RIFLINK, COMUNICA, TMOV and NOARROTONDAFR of
// the type into the record; RIF, CALCOLA and FORMATO are left to the caller.
void CopyDocTypeFields(const DocTypeRow& type, KobPanelData* data);

// The payment mode of a debtor document of a type with this reference kind: RIFTIP 0 (or less)
// gives 0 (PVR), 1 gives 2 (QR reference), 2 gives 3 (creditor reference).
long PagModFromRifTip(long riftip);

// The payee account of a debtor document: the type's own account rifcnt in Conti. A postal
// account (TIPO 1) with PAGMOD 0 gives PAGCNT = its postal number NSTD; any other gives PAGCNT =
// its IBAN and BIC = its BIC. NotFound and Failed leave the record as it was; Failed puts what the
// server said into *error (may be null).
DbRead ApplyDebtorAccount(void* handle, long rifcnt, KobPanelData* data,
                          std::string* error = nullptr);

// The payee account of a creditor document: the supplier NCLIENTE's payment mode becomes PAGMOD,
// and by it PAGCNT = PVRCONTO (0; left empty unless its prefix is "01" for francs or "03" for
// euro), PAGCNT = IBAN and BIC = BIC (1), or PAGCNT = QRIBAN (2, 3). NotFound and Failed leave
// the record as it was; Failed puts what the server said into *error (may be null).
DbRead ApplySupplierAccount(void* handle, KobPanelData* data, std::string* error = nullptr);

struct PaymentTermRow {
    long rif = 0;
    wxString dicitura;
    long termine = 0;  // days
};

// Every payment term (TipoPag), ordered by DICITURA. False when the statement fails.
bool ListPaymentTerms(void* handle, std::vector<PaymentTermRow>* rows);

// The title of the open document: "Brenvik - " + DOCUMENTO + " N° " + the document number for a
// saved one, "Brenvik - " [+ DOCUMENTO + " "] + "non salvato" for an unsaved one.
wxString DocumentTitle(const KobPanelData& data);
// The document number "%2lX.%6lX" of RIFLINK and NKOB, every blank turned into "0".
wxString DocumentNumberText(long riflink, long nkob);

// Reads the document nkob of the type rif into *data, which is emptied first and then holds the
// type's RIFLINK, DOCUMENTO, SCARICO, FORMATO, TMOV, NOARROTONDAFR, RIF = rif, NKOB = nkob and
// the 32 columns of the row (so CALCOLA, IVAINCL, VALUTA, IVA and COMUNICA are the document's),
// and, for a creditor document, the bill it is known by as BILL (ReadKeptBill).
// *dicitura gets the type's name; *data belongs to the database of handle. False when the type
// or the row cannot be read or the type's table name is not valid; *data is then left as it was.
bool LoadDocument(void* handle, long rif, long nkob, KobPanelData* data, wxString* dicitura);
// LoadDocument telling why it could not: NotFound when the type or the row is not there (deleted
// meanwhile) or the type's table name is not valid, Failed when a statement failed, and then
// *error (may be null) gets what the server said.
DbRead ReadStoredDocument(void* handle, long rif, long nkob, KobPanelData* data, wxString* dicitura,
                          std::string* error = nullptr);

// The quantity a document line unloads: its text read as a whole decimal number with an optional
// minus sign; 1 for anything else (empty, decimals, words, out of range).
long DocLineQuantity(const wxString& text);

// Whether two dates of a document are the same day: two unset (invalid) dates are, an unset and a
// set one are not.
bool SameDate(const wxDateTime& a, const wxDateTime& b);

// The text of a change to a document that is no longer in the database: another workstation
// deleted or archived it meanwhile.
extern const wchar_t kDocumentGone[];

struct DocSaveResult {
    enum Status {
        Refused,   // no type (RIF 0) or no customer (NCLIENTE 0): nothing was run
        Failed,    // a statement failed: everything was undone
        Conflict,  // another workstation changed what this save would write: nothing was written
        Saved,
        Declined,  // the bill is stored already and the user chose not to store it again
    };
    Status status = Refused;
    DocRefResult reference = DocRefResult::None;  // what the reference step did (first save)
    int unloaded = 0;                             // article lines whose stock was unloaded
    // Failed: the server's text, or that the document's row is gone; Conflict: what was changed
    // on both sides.
    wxString error;
};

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

// The account by which a bill is known: blanks left out, letters in capitals.
wxString BillAccountKey(const wxString& account);

// True for a bill that can be looked up: a bill mode (IsBillMode), an account and a reference
// with a digit other than zero.
bool IsBill(const DocBill& bill);

// Whether a and b are the same bill: the same mode, the same BillAccountKey and the same
// BillReferenceKey.
bool SameBill(const DocBill& a, const DocBill& b);

// The payment data the document will hold, as a bill: PAGMOD, PAGCNT and PAGRIF.
DocBill HeldBill(const KobPanelData& data);

// Takes payment data the user typed into a new document made from a bill (bill with a reference;
// otherwise nothing changes): held is what the document held before, typed what it holds now.
// Typed back to what was read (SameBill), the reading names the document again; typed to other
// payment data than it held, the reading was typed over (bill.typedOver). Payment data left as
// they were change nothing.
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

// Saves the record, whose CONTENUTO holds the document's lines, into its type's documents table,
// in one transaction (or as part of the caller's when one is open):
// - a document of a creditor type (TMOV) that the save gives a bill (BillsGiven against the
//   document as stored: stored when it is the same document, else its row) first runs checkBill,
//   when given: Declined and Failed write nothing;
// - when the record unloads stock (SCARICO), each line with an article (parameter not 0) not yet
//   unloaded (extra 0) takes its quantity (DocLineQuantity of the layout's quantity column) off
//   Magazzino.QTA, never below 0 (a negative quantity gives stock back), and is marked unloaded;
// - a new document (NKOB 0) is inserted, with nothing paid (ACCONTO 0, PAGATO false), takes the
//   number the database gives it, keeps the bill it is known by (KeptBill) in kBillsReadTable
//   when that table can be written (CDBConfig::BillsReadUsable), then gets its payment reference
//   (MakeDocReference);
// - a saved one is updated by its number, on its row locked until the end. It writes only what
//   the record changed against stored (the same document as this editor read or last saved it;
//   null, or another document, writes everything), by groups of columns that belong together:
//   the addressee (NCLIENTE, DEF, CLIENTE, DEDICA, VIA, LOCALITA, NIVA, NAZIONE); INFO;
//   CONCERNE; DATA; the lines with their figures (CONTENUTO, SCONTO, PORTO, IVA, IVAINCL,
//   CALCOLA, CATEGORIA, VALUTA and TOTALE, whose change alone is no change of the editor's);
//   STATO; COMUNICA; PRINTER with DATAPRN; TERMINE with TIPOPAG; PAGMOD, PAGCNT and BIC; PAGRIF.
//   What another workstation stored meanwhile in the other groups stays. When it changed a
//   group the record changed too (to other values), nothing at all is written and the result is
//   Conflict. ACCONTO and PAGATO are never written. A saved document that no longer exists
//   fails the save. The bill it is known by (KeptBill) is kept in kBillsReadTable, or its row
//   there dropped when it is known by none;
// - INFO and LOCALITA are cut to their columns (30 and 40 characters).
// On Saved the record holds the stored values: the new NKOB, PAGRIF, ACCONTO, PAGATO (and after
// an update the whole stored row), and the body with the new marks; it belongs to the database
// of handle. The caller sees to it that a record of another database (DbStamp) is never handed
// here: its numbers name other rows there. Refused, Failed, Conflict and Declined
// leave the record, and the database, as they were (inside the caller's transaction, the caller
// rolls back); result.error tells why. A reference that cannot be made leaves the document saved
// without one and is told in result.reference.
DocSaveResult SaveDocument(void* handle, KobPanelData* data, const KobPanelData* stored = nullptr,
                           const StoredBillCheck& checkBill = StoredBillCheck());

// Marks the saved document printed: PRINTER true and DATAPRN today, in the record and in the row.
// Failed when the record has no type or no customer, when the type or its table name cannot be
// read (the record is then unchanged) or when the update fails; Gone when the row is no longer
// there (deleted or archived by another workstation). In both the record keeps the marks.
DbWrite MarkDocumentPrinted(void* handle, KobPanelData* data);

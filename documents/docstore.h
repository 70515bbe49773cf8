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

#include "docbill.h"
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
//   fails the save. kBillsReadTable follows the payment data the update stored
//   (FollowBillRead, from them as they stood under the row's lock, the bill the table holds now
//   and whether the user typed over the reading, BILL.typedOver); an update that changes no
//   payment data leaves it alone;
// - INFO and LOCALITA are cut to their columns (30 and 40 characters).
// On Saved the record holds the stored values: the new NKOB, PAGRIF, ACCONTO, PAGATO (and after
// an update the whole stored row), the body with the new marks, and for a creditor document the
// bill it is known by now as BILL (typedOver false); it belongs to the database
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

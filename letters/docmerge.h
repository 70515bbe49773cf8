// Merge printing: one new, unsaved document built from several saved documents of one customer
// and one type. Plain logic over a connection handle; nothing here shows a window.
#pragma once

#include <wx/datetime.h>
#include <wx/string.h>

#include <string>
#include <vector>

#include "docstore.h"
#include "kobpaneldata.h"

struct ClienteData;

// The documents to merge, as the merge dialog hands them over.
struct DocMergeSources {
    long formato = -1;        // layout of the documents and of the new document (0..3)
    long riflink = 0;         // first part of the documents' numbers
    wxString documento;       // the type's printed name, used in the title lines
    wxString tabella;         // the type's documents table (DOC_nnn)
    std::vector<long> nkobs;  // the documents to merge
    bool soloTotali = false;  // one line with the total per document instead of its lines
};

enum class DocMergeResult { Ok, NoLayout, BadTable, Failed };

// Builds the body of the merged document into *body, the documents taken in order of their date.
// Per document a title line "<DOCUMENTO> N° <number> del DD.MM.YYYY": bold in the description
// column and followed by all the document's lines as stored (article references and stock marks
// kept), or, with soloTotali, plain with the document's total (MergedDocTotal) as unit price.
// francs: the new document is in francs (totals rounded to 5 centimes line by line).
// NoLayout (formato not 0..3), BadTable (tabella not a documents table name) and Failed (the
// statement failed) leave *body as it was. Numbers not found are skipped.
DocMergeResult BuildMergedBody(void* handle, const DocMergeSources& src, bool francs,
                               wxString* body);

// What stops a merge before the editor is touched: a layout that is not 0..3, a documents
// table that is not a documents table name, a customer that does not exist or cannot be read.
enum class DocMergeCheck { Ok, NoLayout, BadTable, NoCustomer, Failed };

// Checks the dialog's choices: layout and table of src, and reads the customer ncliente into *cli
// (may be null) for the merged document. Failed puts what the server said into *error (may be
// null).
DocMergeCheck CheckMergeSources(void* handle, const DocMergeSources& src, long ncliente,
                                ClienteData* cli = nullptr, std::string* error = nullptr);

// The message of a check that fails (Italian); empty for Ok.
wxString DocMergeCheckMessage(DocMergeCheck check);

// The total of one stored body in layout formato: per line quantity (1 when its cell does not
// begin with a number) times unit price less the line discount in percent, the net price alone
// for a quantity of 0; the stored "Importo" column is not read. Each line amount is rounded to
// whole cents and, with francs, to 5 centimes.
double MergedDocTotal(const wxString& body, long formato, bool francs);

// The number at the start of a cell: optional sign, digits, "." and digits ("2.5 kg" gives 2.5);
// false when the text does not begin with a number.
bool LeadingNumber(const wxString& text, double* value);

// The settings a new document starts from (all under /Settings/).
struct DocMergeDefaults {
    long dtDay = 0;  // DT_DAY: days between today and the new document's date
    long dtVar = 0;  // DT_VAR: not 0: the date lies that many days earlier
    long dfFat = 0;  // DF_FAT: active filter of document types, 0 none
    long dfDoc = 0;  // DF_DOC: default type without a filter
    long dfPag = 0;  // DF_PAG: default payment term
};

// What the editor's type and payment-term choices offer the merged document.
struct DocMergeChoices {
    std::vector<DocTypeRow> types;      // the types of the layout, by DICITURA
    std::vector<PaymentTermRow> terms;  // every payment term, by DICITURA
    bool failed = false;                // a statement failed; the rest went on
};

// Empties *data and starts the merged document in layout formato: the date moved by the
// defaults, the type fields of the default type (the filter's default, else dfDoc; a filter that
// no longer exists is none, see ResolveDocFilter) when that type has this layout (for a debtor type
// also its payment mode and own account), the default payment term; the document is built in the
// database of handle. choices gets the types of the layout and the payment terms.
void StartMergedDocument(void* handle, const DocMergeDefaults& defaults, long formato,
                         KobPanelData* data, DocMergeChoices* choices);

// Copies the customer ncliente into the record as a customer search does: address, locality
// line, discount category and country (NAZIONE), and the payment data of a creditor document.
// False when the customer cannot be read (the record is then unchanged).
bool ApplyMergeCustomer(void* handle, long ncliente, KobPanelData* data);
// The same with the customer as CheckMergeSources read it.
void ApplyMergeCustomer(const ClienteData& cli, KobPanelData* data);

// A document type offered by the merge dialog.
struct MergeTypeRow {
    long rif = 0;
    wxString dicitura;
    wxString tabella;
    long riflink = 0;
    wxString documento;
    long valuta = 0;
    long formato = -1;
};

// The types the merge dialog offers, by DICITURA: with a filter (filtro not 0) every type of the
// filter, archived ones included; without one the active types, or all when archived is set.
// False when the statement fails.
bool ListMergeTypes(void* handle, long filtro, bool archived, std::vector<MergeTypeRow>* rows);

// A saved document of the customer as the merge dialog lists it.
struct MergeDocRow {
    long nkob = 0;
    wxString data;  // DD.MM.YYYY
    double totale = 0.0;
    wxString cliente;
};

// The documents of customer ncliente in currency valuta dated from..to (both included) in the
// documents table tabella, newest first. False when the table name is not valid or the statement
// fails.
bool ListMergeDocuments(void* handle, const wxString& tabella, long ncliente, long valuta,
                        const wxDateTime& from, const wxDateTime& to,
                        std::vector<MergeDocRow>* rows);

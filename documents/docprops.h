// The properties of a saved document outside its header and lines (payment data, communication,
// highlight, print mark), the reminders recorded for it, the checks of its payment data and the
// payment reference made again from its type's template.
//
// Plain logic over a connection handle: nothing here shows a window; every function says how it
// fails and the dialog or window that called it decides what to show. Table names read from
// Documenti go into SQL only after CDBConfig::IsDocTableName; texts are written as E'...'
// literals through SQLString.
#pragma once

#include <wx/datetime.h>
#include <wx/string.h>

#include <string>
#include <vector>

#include "docstore.h"
#include "sqlvox.h"

// --- Properties of a listed document ----------------------------------------------------------

struct DocProperties {
    bool PRINTER = false;  // printed
    bool PAGATO = false;   // paid (read only)
    wxDateTime DATA;       // document date (read only)
    wxDateTime DATAPRN;    // print date; invalid when the row holds none
    long TERMINE = 0;      // payment term in days
    wxString COMUNICA;
    wxString PAGRIF;
    wxString PAGCNT;
    wxString BIC;
    long PAGMOD = 0;
    long STATO = 0;
};

// Reads the properties of the document nkob of the documents table `table`; Failed also when the
// table name is not valid.
DbRead ReadDocProperties(void* handle, const wxString& table, long nkob, DocProperties* props);

// The properties a change touches, one bit each; the print mark and its date go together.
enum DocPropField : unsigned {
    DOCPROP_PRINTER = 1u << 0,  // PRINTER with DATAPRN
    DOCPROP_TERMINE = 1u << 1,
    DOCPROP_COMUNICA = 1u << 2,
    DOCPROP_PAGRIF = 1u << 3,
    DOCPROP_PAGCNT = 1u << 4,
    DOCPROP_BIC = 1u << 5,
    DOCPROP_PAGMOD = 1u << 6,
    DOCPROP_STATO = 1u << 7,
};

// The properties that differ between before and after (texts exactly, dates by day, two invalid
// dates equal); 0 when none does. PAGATO and DATA are not compared.
unsigned DocPropertiesChanged(const DocProperties& before, const DocProperties& after);

// Writes into the row of the document nkob the columns of the properties named by fields
// (DocPropField bits; the print mark with its date) where now differs from read, the row as it was
// read before the dialog showed it (UpdateChangedColumns; DATAPRN as a date, NULL when invalid):
// the other columns keep what other workstations may have written meanwhile. When another
// workstation changed one of those columns to another value meanwhile, nothing is written, the
// result is Clashed and the properties' labels are in *clashes. Nothing runs, and Done comes back,
// when fields is 0. Gone when the document no longer exists; Failed when the table name is not
// valid or a statement fails.
DbWrite WriteDocPropertyChanges(void* handle, const wxString& table, long nkob,
                                const DocProperties& read, const DocProperties& now,
                                unsigned fields, std::vector<std::string>* clashes);

// WriteDocPropertyChanges of the document nkob of the type rif (whose documents table is table)
// as a save of its payment data does it, in one transaction: when the type is a creditor type and
// the changes give the document a bill (BillsGiven, against the row as read and the bill it is
// known by, ReadKeptBill), checkBill, when given, looks it up first, leaving the document itself
// out; Declined writes nothing, gives Failed and sets *declined. The bills are judged against the
// payment data as stored under the row's lock, not as read. Once written, kBillsReadTable follows
// the payment data stored (FollowBillRead, every change counting as typed by the user: only the
// reading's own account or reference typed over frees it). Failed also when a statement of the
// look-up or of that table fails (nothing is written).
DbWrite SaveDocProperties(void* handle, long rif, const wxString& table, long nkob,
                          const DocProperties& read, const DocProperties& now, unsigned fields,
                          std::vector<std::string>* clashes, const StoredBillCheck& checkBill,
                          bool* declined);

// --- Reminders --------------------------------------------------------------------------------

struct ReminderRow {
    long RIF = 0;      // key in the reminders table
    long NUMERO = 0;   // reminder level
    wxString DATA;     // "DD.MM.YYYY"
    long TERMINE = 0;  // days granted
};

// The reminders table (TABRIC) of the type rif into *table and, when documents is given, its
// documents table (TABELLA) into *documents (both emptied first); Failed also when a name held is
// not a table name of its kind.
DbRead ReadReminderTable(void* handle, long rif, wxString* table, wxString* documents = nullptr);

// The reminders of the document nkob, latest DATA first. False, with *rows empty, when the name
// is not valid or the statement fails.
bool ListReminders(void* handle, const wxString& table, long nkob, std::vector<ReminderRow>* rows);

// Records a reminder of the document nkob of the documents table `documents` in its reminders
// table `table` and puts its new key into *rif. The document's row is locked against deleting and
// archiving for the insert: Gone, with nothing recorded, when the document is no longer there.
// Failed when a name is not valid or the statement fails.
DbWrite InsertReminder(void* handle, const wxString& documents, const wxString& table, long nkob,
                       long numero, const wxDateTime& data, long termine, long* rif);

// Reads the reminder rif; Failed also when the table name is not valid.
DbRead ReadReminder(void* handle, const wxString& table, long rif, long* numero, wxDateTime* data,
                    long* termine);

// The values of one reminder as its dialog shows them.
struct ReminderValues {
    long NUMERO = 0;  // level
    wxDateTime DATA;
    long TERMINE = 0;  // days granted
};

// Writes to the reminder rif the values where now differs from read, the reminder as the dialog
// read it (UpdateChangedColumns): another workstation's changes to the other values stay; when
// it changed one of those values to another one meanwhile, nothing is written, the result is
// Clashed and the labels are in *clashes. Gone when the reminder is no longer there; Failed when
// the name is not valid, now has no valid date or a statement fails.
DbWrite UpdateReminder(void* handle, const wxString& table, long rif, const ReminderValues& read,
                       const ReminderValues& now, std::vector<std::string>* clashes);

// Deletes the reminder rif. Gone when it is no longer there; Failed when the name is not valid
// or the statement fails.
DbWrite DeleteReminder(void* handle, const wxString& table, long rif);

// The text of a reminder's level in the list: "2° Richiamo".
wxString ReminderLevelText(long numero);

// --- Checking the payment data ----------------------------------------------------------------

// The characters the column PAGRIF of a document holds: a payment reference in compact form.
constexpr size_t kDocPagRifLength = 40;

// The field a refused check sends the user back to.
enum class PayField { None, Account, Bic, Reference };

struct PayCheck {
    PayField field = PayField::None;  // None: the data are accepted
    bool error = false;               // shown as an error (else as a warning)
    wxString message;
};

// Which of the payment data the user changed. One left as it was shown holds what is stored: it
// is not checked again, nor turned to upper case or reduced to its digits. A changed payment mode
// reads the others anew: they count as changed.
struct PayFieldsChanged {
    bool account = true;
    bool bic = true;
    bool reference = true;
};

// Checks the payment data of a document for its payment mode (0 PVR, 1 IBAN, 2 QR-bill with QR
// reference, 3 QR-bill with creditor reference). *pagcnt, *bic and *pagrif are as taken from the
// fields: the account and the reference as ReadPayNumber reads them (a text that is no number of
// its kind kept without its white space, never emptied). The account and the reference are judged
// as ReadPayNumber reads them, and an accepted one is given back in the form it reads them in
// (the account's 9 digits or the IBAN in capitals; a PVR reference's digits, a QR reference's 27
// digits, a creditor reference compact in capitals); *bic is turned to upper case. Mode 0 needs a
// valid postal account, the others a valid IBAN; mode 1 a BIC. An account left empty together
// with the reference (BIC for mode 1) is accepted without checks. Only what changed is checked:
// the account when it changed, or when it is empty and the reference (BIC) changed; the reference
// when it changed; the BIC when it or the account changed.
PayCheck CheckPaymentData(long pagmod, wxString* pagcnt, wxString* bic, wxString* pagrif,
                          const PayFieldsChanged& changed = PayFieldsChanged());

// The reference a document paid by IBAN (mode 1, which takes none) keeps from the text its
// disabled field shows, read as what it is: a creditor reference compact in capitals, any other
// reference as ReadPayNumber reads a slip reference (its digits, the blanks of its printed groups
// no part of it), so that a look-up by the reference finds it.
wxString ReferenceKeptWithoutMode(const wxString& shown);

// --- Making the payment reference again -------------------------------------------------------

enum class RefRegen {
    Made,        // *shown holds the reference in its display form
    NoTemplate,  // the type has no reference template (or the mode takes no reference)
    Failed,      // the template gives no valid reference of this mode (for a creditor reference
                 // also when the server cannot compute its check digits)
    DbFailed,    // the type could not be read
};

// The payment reference of the document nkob of the type rif for the payment mode, made from
// the type's template CODIFICA, where "#N#" stands for the document's number:
// - modes 0 and 2: the number "%3ld%7ld" of RIFLINK and NKOB with zeros in front so that the
//   completed template has 26 characters, then the check digit; only 27 digits are a reference
//   (display form in groups of five from the right);
// - mode 3: "RF" with the MOD 97-10 check digits and the template
//   completed with "%2lX%6lX" of RIFLINK and NKOB; at most 25 characters (display form in groups
//   of four).
RefRegen RegenerateReference(void* handle, long rif, long nkob, long pagmod, wxString* shown);

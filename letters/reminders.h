// Payment reminders: the overdue unpaid documents of a type by reminder level, the reminder texts
// of each level (table Richiami), the data of a reminder letter with its placeholders filled, and
// the record of the reminders sent (the type's RIC_nnn).
//
// Plain logic over a connection handle: nothing here shows a window. Table names read from
// Documenti go into SQL only after CDBConfig::IsDocTableName; texts are written as E'...'
// literals through SQLString; numbers in the "C" format.
#pragma once

#include <wx/datetime.h>
#include <wx/string.h>

#include <string>
#include <vector>

#include "docstore.h"
#include "sqlvox.h"

// --- Document type ----------------------------------------------------------------------------

// What the reminders read of a document type (Documenti).
struct ReminderType {
    wxString TABELLA;  // documents table
    wxString DOCUMENTO;
    long RIFLINK = 0;
    wxString TABRIC;  // reminders table
};

// The type rif. NotFound when there is no such row or its table names are not valid (no type whose
// reminders can be read); Failed when the statement fails, and then *error (may be null) gets
// what the server said.
DbRead ReadReminderType(void* handle, long rif, ReminderType* type, std::string* error = nullptr);

// --- Overdue documents ------------------------------------------------------------------------

// One document due for a reminder.
struct OverdueDocument {
    long NKOB = 0;
    long NCLIENTE = 0;
    wxString CLIENTE;
    wxString DATA;  // document date "DD.MM.YYYY"
    double ACCONTO = 0;
    double TOTALE = 0;
    long NUMERO = 0;   // number of the latest reminder sent; 0 when none
    wxString RICDATA;  // date of that reminder "DD.MM.YYYY"; empty when none
};

// The documents of the documents table `tabella` that are unpaid, past their own due date (DATA +
// TERMINE days, by the server's clock) and either never reminded or past the deadline of their
// latest reminder in `tabric` (its DATA at 00:00 local time + TERMINE days before `now`). The
// latest reminder is the one with the latest date, then the highest number. Documents come in
// the order of their NKOB. False, with *docs empty and the server's text in *error (may be null),
// when a table name is not valid or the documents with their reminders cannot be read (one
// statement reads both).
bool ListOverdueDocuments(void* handle, const wxString& tabella, const wxString& tabric,
                          const wxDateTime& now, std::vector<OverdueDocument>* docs,
                          std::string* error = nullptr);

// The one statement ListOverdueDocuments sends; the table names must be valid.
std::string OverdueDocumentsSql(const wxString& tabella, const wxString& tabric);

// The label of a reminder level whose documents had `numero` reminders so far: "1° Richiamo" for
// 0, "3° Richiamo" for 2.
wxString OverdueLevelLabel(long numero);

// The label of a customer node: "Rossi SA N° 00002A".
wxString OverdueCustomerLabel(const wxString& cliente, long ncliente);

// The label of a document node: documento, its number, the open amount and "emessa il" with the
// document's date, or "richiamata il" with the latest reminder's date.
wxString OverdueDocumentLabel(const wxString& documento, long riflink, const OverdueDocument& doc);

// --- Reminder texts (Richiami) ----------------------------------------------------------------

struct ReminderText {
    long RIF = 0;
    long NRIC = 1;     // level, 1 to 9
    long TERMINE = 0;  // days, 0 to 999
    wxString TESTO;
};

// The line text of a level in the texts list: "2° richiamo".
wxString ReminderTextLine(long nric);

// All texts, highest level first. False, with *texts empty, when the statement fails.
bool ListReminderTexts(void* handle, std::vector<ReminderText>* texts);

// The text of the level nric (the first row found), or of the row rif.
DbRead ReadReminderTextOfLevel(void* handle, long nric, ReminderText* text);
DbRead ReadReminderTextByRif(void* handle, long rif, ReminderText* text);

// Stores a new text; its RIF, or 0 when the statement fails.
long InsertReminderText(void* handle, const ReminderText& text);
// Writes to the row read.RIF the fields where text differs from read, the row as the dialog read
// it (UpdateChangedColumns: Clashed with the field labels in *clashes when another workstation
// changed the same field meanwhile). Gone when the row is no longer there, Failed when a statement
// fails.
DbWrite UpdateReminderText(void* handle, const ReminderText& read, const ReminderText& text,
                           std::vector<std::string>* clashes);
// Deletes the row rif. Gone when the row is no longer there, Failed when the statement fails.
DbWrite DeleteReminderText(void* handle, long rif);

// --- Reminder letters -------------------------------------------------------------------------

// The addressee of a letter, from Clienti.
struct ReminderAddress {
    wxString DEF;
    wxString CLIENTE;
    wxString DEDICA;
    wxString VIA;
    wxString LOCALITA;  // CAP + " " + LOCALITA, or LOCALITA alone without CAP
};

// What a letter says of its document. DATA is the document's date for a first reminder (level
// 1), else the date of the document's earliest recorded reminder (the document's own date when
// it has none).
struct ReminderDocument {
    wxDateTime DATA;
    long VALUTA = 0;
    double ACCONTO = 0;
    double TOTALE = 0;
};

// The text with every "#NUMERO#", "#DOCUMENTO#", "#DATA#", "#IMPORTO#" and "#SCOPERTO#" replaced.
wxString FillReminderText(const wxString& text, long riflink, long nkob, const wxString& documento,
                          const ReminderDocument& doc);

// A letter the reminders page asks for: a document of a customer under a reminder level.
struct ReminderLetterKey {
    long NUMERO = 0;  // number of this reminder: the level's reminders so far + 1
    long NCLIENTE = 0;
    long NKOB = 0;
};

// A letter as the database holds it.
struct ReminderLetter {
    long NUMERO = 0;
    long NKOB = 0;
    long TERMINE = 0;  // days granted by this reminder: its level text's term
    ReminderAddress address;
    wxString TESTO;  // the level's text with the placeholders filled
};

// Why a letter asked for is not printed, in the order they are told apart.
enum class ReminderLeftOut {
    DocumentGone,  // the document is no longer in the documents table
    CustomerGone,  // the customer is no longer in Clienti
    NoText,        // the level has no text in Richiami, or only blanks
    Paid,          // the document has been marked paid since it was listed
    Reminded,      // the document has been reminded at this level or a later one since it was
                   // listed (by another workstation): its latest reminder has that number
};

struct ReminderLetterLeftOut {
    ReminderLetterKey key;
    ReminderLeftOut why = ReminderLeftOut::DocumentGone;
};

// The letters of a print: those that can be printed and those left out, each in the order asked.
struct ReminderLetters {
    std::vector<ReminderLetter> letters;
    std::vector<ReminderLetterLeftOut> leftOut;
};

// Reads the letters asked for of the document type as the database holds them now: the texts of
// their levels in one statement, their documents with their customers and, from the second
// reminder on, the date of each document's earliest recorded reminder in another. A letter whose
// document or customer is gone, whose document is now marked paid or has been reminded at the
// letter's level or a later one, or whose level has no text, is left out with why. False, with
// *out emptied and the server's text in *error (may be null), when a table name of type is not
// valid or a statement fails: nothing is taken for a letter without text then.
bool ReadReminderLetters(void* handle, const ReminderType& type,
                         const std::vector<ReminderLetterKey>& keys, ReminderLetters* out,
                         std::string* error = nullptr);

// What the user is told about the letters left out, before anything is printed; empty when none
// is. How many, then the first few, each by its document's printed title (documento " N° " and
// the number of the type riflink) and why.
wxString RemindersLeftOutText(const std::vector<ReminderLetterLeftOut>& leftOut,
                              const wxString& documento, long riflink);

// --- Record -----------------------------------------------------------------------------------

// One reminder to record: document, number of the reminder, days granted.
struct ReminderRecord {
    long NKOB = 0;
    long NUMERO = 0;
    long TERMINE = 0;
};

// How recording reminders ended.
struct ReminderRecordResult {
    bool failed = false;         // the statement failed: nothing was recorded
    wxString reason;             // why it failed, as the server said it (without the statement)
    std::vector<long> gone;      // documents no longer there: nothing was recorded for them
    std::vector<long> reminded;  // documents whose latest reminder already has the number to
                                 // record or a higher one: not recorded a second time
};

// Records each reminder in `tabric` with the date `data`, in one transaction: the documents'
// rows in `tabella` are locked first (in the order of their keys), then one statement records
// every reminder whose document is still there and whose latest reminder (latest date, then
// highest number) has a lower number. A document deleted or archived by another workstation,
// also while an archiving run is going on, gets no record and comes back in gone; one whose
// reminder another workstation recorded meanwhile, also while this one waited for its rows, gets
// no second one and comes back in reminded. When a statement fails (also for a table name or a
// date that is not valid) nothing is recorded, failed is set and reason holds the server's
// message.
ReminderRecordResult RecordReminders(void* handle, const wxString& tabella, const wxString& tabric,
                                     const std::vector<ReminderRecord>& records,
                                     const wxDateTime& data);

// What the user is told when printed reminders were not recorded; empty when all were. A failed
// statement: that nothing was recorded, and the server's reason. Documents gone meanwhile, then
// documents reminded meanwhile: how many, the first few by their printed title (documento " N° "
// and the number of the type riflink), however many there are, and why.
wxString RemindersNotRecordedText(const ReminderRecordResult& result, const wxString& documento,
                                  long riflink);

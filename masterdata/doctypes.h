// Document types: the rows of Documenti and the four tables each type owns, and the accounts a
// type may generate payment references for.
//
// Plain functions on a connection handle (default: the process connection m_pSQL). They show
// nothing: each returns whether it worked and the dialog that called it tells the user.
#pragma once

#include <wx/string.h>

#include <vector>

#include "sqlvox.h"

// The values of one row of Documenti that the user edits.
struct DocTypeData {
    wxString DICITURA;   // description, the type's name in every list
    wxString DOCUMENTO;  // title printed on the documents
    wxString COMUNICA;   // communication text proposed for new documents
    wxString FORMPAG;    // template of payment-registration texts
    wxString CODIFICA;   // payment-reference template, holds "#N#"
    bool CALCOLA = false;
    bool IVAINCL = false;
    bool SCARICO = false;
    bool NORIEPILOGO = false;    // left out of the payments summary
    bool NOARROTONDAFR = false;  // amounts in francs are not rounded to 5 centimes
    bool RIFGEN = false;         // payment references are generated automatically
    long ARCHIVIO = 0;           // 0 active, 1 archived by the user, 2 archive type
    double IVA = 0.0;            // VAT percentage
    short VALUTA = 0;            // 0 francs, 1 euro, 2 dollars
    short TMOV = 0;              // 0 debtor documents, 1 creditor documents
    short FORMATO = 0;           // layout 0 to 3 (T1 to T4), fixed at creation
    long RIFCNT = 0;             // the type's own account (Conti.RIF), 0 none
    int RIFTIP = 0;              // 0 PVR, 1 QR fattura, 2 QR IBAN
};

// One line of the document types list.
struct DocTypeListRow {
    long RIF = 0;
    wxString DICITURA;
    wxString DOCUMENTO;
    long ARCHIVIO = 0;
};

// The proposed template of payment-registration texts of a new type.
extern const wxString DOCTYPE_DEFAULT_FORMPAG;

// The types, active ones only unless withArchived, by DICITURA in descending order (the list
// inserts each row at its top). False when the statement fails.
bool LoadDocTypes(bool withArchived, std::vector<DocTypeListRow>& rows, void* handle = m_pSQL);

// Reads the type rif: Found; NotFound when the type does not exist, Failed when the statement
// fails.
DbRead ReadDocType(long rif, DocTypeData& data, void* handle = m_pSQL);

// Creates a type: its row (ARCHIVIO as given, FILTRO left NULL), its four tables named from the
// new RIF, and RIFLINK and the table names in the row, in one transaction. Returns the new RIF,
// or 0 when any step failed, in which case nothing of it remains.
long CreateDocType(const DocTypeData& data, void* handle = m_pSQL);

// Writes the values of the type rif the user changed: those where data differs from read, the
// type as the dialog read it, ARCHIVIO included (UpdateChangedColumns: Clashed with the labels in
// *clashes when another workstation changed the same field meanwhile). FORMATO, RIFLINK, the
// table names and FILTRO are never changed. Gone when the type is no longer there, Failed when
// a statement fails.
DbWrite UpdateDocType(long rif, const DocTypeData& read, const DocTypeData& data,
                      std::vector<std::string>* clashes, void* handle = m_pSQL);

// What deleting a type takes with it: the rows of its four tables.
struct DocTypeContents {
    long documenti = 0;      // documents (TABELLA)
    long registrazioni = 0;  // payment registrations (TABCNT)
    long richiami = 0;       // reminders (TABRIC)
    long allegati = 0;       // attachments (TABALL)
    bool Empty() const {
        return documenti == 0 && registrazioni == 0 && richiami == 0 && allegati == 0;
    }
};
enum class DocTypeCount {
    Counted,
    NotFound,  // there is no such type
    Failed     // a statement failed or a stored table name is not a valid one
};
// Counts the rows of the four tables of the type rif in one statement; a table that no longer
// exists, or an empty name, counts 0.
DocTypeCount CountDocTypeContents(long rif, DocTypeContents& contents, void* handle = m_pSQL);

// The question asked before the type is deleted: with what goes with it named, when it holds
// anything.
wxString DocTypeDeleteQuestion(const DocTypeContents& contents);

enum class DocTypeDelete {
    Deleted,   // the four tables and the row are gone
    NotFound,  // there is no such type; nothing was done
    Failed,    // a statement failed or a stored table name is not a valid one: nothing changed
    Changed    // the tables no longer hold what the user was shown: nothing changed
};
// Drops the four tables of the type rif with everything in them and deletes its row, in one
// transaction. A table that no longer exists, or an empty name, is passed over; a stored name
// that is not a table name of its kind is never put into SQL and fails the deletion.
DocTypeDelete DeleteDocType(long rif, void* handle = m_pSQL);
// The same, only while the tables hold exactly seen (CountDocTypeContents), what the user was
// told goes with the type: Changed otherwise, when another workstation wrote into them meanwhile.
DocTypeDelete DeleteDocType(long rif, const DocTypeContents& seen, void* handle = m_pSQL);

// True when the type rif exists and is active (ARCHIVIO 0): only such a type can be the default.
bool IsActiveDocType(long rif, void* handle = m_pSQL);

// The state a type is written with after editing: an archive type stays one, any other type is
// archived (1) or active (0) as the box "Archivio" says.
long DocTypeArchivioAfterEdit(long stored, bool archiviato);

// One own account that a type may use for its payment references.
struct DocTypeAccount {
    long RIF = 0;
    wxString CONTO;  // the account's name
    long NBMP = 0;   // its icon number
};
// The accounts that suit a kind of reference, by CONTO: 0 PVR: postal accounts whose number
// begins with "0"; 1 QR fattura: accounts with a QR-IBAN ("3" as fifth character); 2 QR IBAN:
// accounts with any other IBAN of five or more characters. Any other kind gives no account.
// False when the statement fails.
bool LoadDocTypeAccounts(int riftip, std::vector<DocTypeAccount>& accounts, void* handle = m_pSQL);

// Whether the reference settings of a type can be confirmed.
enum class DocTypeRefCheck {
    Ok,
    NoAccount,   // automatic references without an account
    BadTemplate  // a template (required with automatic references) without "#N#"
};
// Which of the reference settings the user changed; one left as it was stored is not checked
// again. The account counts as changed with the kind of reference, which offers other accounts.
struct DocTypeRefChanged {
    bool rifgen = true;
    bool rifcnt = true;
    bool codifica = true;
};
// The account is checked when it or the automatic generation changed, the template when it or the
// automatic generation changed.
DocTypeRefCheck CheckDocTypeReference(bool rifgen, long rifcnt, const wxString& codifica,
                                      const DocTypeRefChanged& changed = DocTypeRefChanged());

// True when both the description and the label hold text (blanks count as text).
bool DocTypeNamesGiven(const wxString& dicitura, const wxString& documento);

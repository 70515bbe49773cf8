/*
 * Keeps the rows of Documenti and the four tables each type owns. A type is created with its
 * tables in one transaction, and only after the new RIF is known are RIFLINK and the table names
 * written into its row. Edits write only the columns whose values differ from what the dialog
 * read. Counting and deleting share ReadTableNames, which checks every stored name with CDBConfig
 * before any name reaches SQL. A deletion that is given the counts the user saw locks the tables
 * and counts them again, and it refuses when they moved. The last functions are checks without a
 * connection that the dialog runs before it writes.
 */
#include "doctypes.h"

#include <string>

#include "dbconfig.h"
#include "dbtext.h"
#include "money.h"
#include "utils.h"

const wxString DOCTYPE_DEFAULT_FORMPAG = wxT("#DOCUMENTO# a #CLIENTE# del #DATA#");

namespace {

// Numbers go into SQL in the "C" format whatever the interface language.
std::string Num(long n) { return std::to_string(n); }
// A typed rate rounded once to two decimals in the "C" format.
std::string Num2(double d) { return money::TypedText(d, 2); }

// The order matches the columns TABELLA, TABCNT, TABRIC, TABALL at every index. CreateDocType
// names the tables by this position, and ReadTableNames checks each name against the kind at its
// position.
const CDBConfig::DocTable kTables[] = {CDBConfig::DOC_TABLE, CDBConfig::CNT_TABLE,
                                       CDBConfig::RIC_TABLE, CDBConfig::ALL_TABLE};

}  // namespace

bool LoadDocTypes(bool withArchived, std::vector<DocTypeListRow>& rows, void* handle) {
    // Cleared first, so a failed statement leaves rows empty rather than holding an earlier list.
    rows.clear();
    std::string sql = "select RIF,DICITURA,DOCUMENTO,ARCHIVIO from Documenti";
    if (!withArchived) sql += " where ARCHIVIO=0";
    sql += " order by DICITURA desc";
    CSqlVox q(handle);
    if (!q.Query(sql) || !q.StoreResult()) return false;
    while (q.FetchRow()) {
        DocTypeListRow r;
        r.RIF = q.GetRowLong(0);
        r.DICITURA = wxString::FromUTF8(q.GetRow(1));
        r.DOCUMENTO = wxString::FromUTF8(q.GetRow(2));
        r.ARCHIVIO = q.GetRowLong(3);
        rows.push_back(r);
    }
    return true;
}

DbRead ReadDocType(long rif, DocTypeData& d, void* handle) {
    CSqlVox q(handle);
    const DbRead read = SelectRow(
        q,
        "select DICITURA,DOCUMENTO,CALCOLA,IVAINCL,SCARICO,ARCHIVIO,NORIEPILOGO,IVA,VALUTA,"
        "TMOV,FORMATO,COMUNICA,FORMPAG,NOARROTONDAFR,RIFCNT,CODIFICA,RIFTIP,RIFGEN from "
        "Documenti where RIF=" +
            Num(rif));
    // On NotFound or Failed, d is left untouched.
    if (read != DbRead::Found) return read;
    d.DICITURA = wxString::FromUTF8(q.GetRow(0));
    d.DOCUMENTO = wxString::FromUTF8(q.GetRow(1));
    d.CALCOLA = q.GetRowBool(2);
    d.IVAINCL = q.GetRowBool(3);
    d.SCARICO = q.GetRowBool(4);
    d.ARCHIVIO = q.GetRowLong(5);
    d.NORIEPILOGO = q.GetRowBool(6);
    d.IVA = q.GetRowDouble(7);
    d.VALUTA = static_cast<short>(q.GetRowLong(8));
    // TMOV is read as a boolean and kept as the short 0 or 1. It is written back as Bool(TMOV !=
    // 0), so any nonzero value stores as true.
    d.TMOV = q.GetRowBool(9) ? 1 : 0;
    d.FORMATO = static_cast<short>(q.GetRowLong(10));
    d.COMUNICA = wxString::FromUTF8(q.GetRow(11));
    d.FORMPAG = wxString::FromUTF8(q.GetRow(12));
    d.NOARROTONDAFR = q.GetRowBool(13);
    d.RIFCNT = q.GetRowLong(14);
    d.CODIFICA = wxString::FromUTF8(q.GetRow(15));
    d.RIFTIP = static_cast<int>(q.GetRowLong(16));
    d.RIFGEN = q.GetRowBool(17);
    return DbRead::Found;
}

long CreateDocType(const DocTypeData& d, void* handle) {
    std::string insert =
        "insert into Documenti (DICITURA,DOCUMENTO,COMUNICA,FORMPAG,CALCOLA,IVAINCL,SCARICO,"
        "ARCHIVIO,NORIEPILOGO,NOARROTONDAFR,IVA,VALUTA,TMOV,FORMATO,RIFCNT,CODIFICA,RIFTIP,"
        "RIFGEN) values (" +
        Utf8Literal(d.DICITURA) + "," + Utf8Literal(d.DOCUMENTO) + "," + Utf8Literal(d.COMUNICA) +
        "," + Utf8Literal(d.FORMPAG) + "," + Bool(d.CALCOLA) + "," + Bool(d.IVAINCL) + "," +
        Bool(d.SCARICO) + "," + Num(d.ARCHIVIO) + "," + Bool(d.NORIEPILOGO) + "," +
        Bool(d.NOARROTONDAFR) + "," + Num2(d.IVA) + "," + Num(d.VALUTA) + "," + Bool(d.TMOV != 0) +
        "," + Num(d.FORMATO) + "," + Num(d.RIFCNT) + "," + Utf8Literal(d.CODIFICA) + "," +
        Num(d.RIFTIP) + "," + Bool(d.RIFGEN) + ") returning (RIF)";

    CSqlTransaction tr(handle);
    if (!tr.Begin()) return 0;
    CSqlVox q(handle);
    // The insert ends with "returning (RIF)", and InsertID gives that key.
    if (!q.Query(insert)) return 0;
    long rif = q.InsertID();
    // A key below 1 means the insert gave no row. Each return of 0 leaves before Commit, so the
    // transaction does not commit the row or the tables created under it.
    if (rif < 1 || !CDBConfig::CreateDocTypeTables(rif, handle)) return 0;
    // The names can only be stored now, because DocTableName derives them from the new RIF. For
    // RIF 42, each of the four columns gets DocTableName(kind, 42) and RIFLINK gets 42.
    std::string naming = "update Documenti set RIFLINK=RIF";
    const char* const columns[] = {"TABELLA", "TABCNT", "TABRIC", "TABALL"};
    for (int i = 0; i < 4; ++i)
        naming += std::string(",") + columns[i] + "=" +
                  Utf8Literal(CDBConfig::DocTableName(kTables[i], rif));
    naming += " where RIF=" + Num(rif);
    if (!q.Query(naming) || !tr.Commit()) return 0;
    return rif;
}

namespace {

// Each entry holds the column, the label reported on a clash, the SQL literal and the kind. IVA
// also carries ExactNumberLiteral besides its two-decimal text. FORMATO, RIFLINK, the table names
// and FILTRO are not in this list, so UpdateDocType cannot write them.
RowColumns DocTypeColumns(const DocTypeData& d) {
    return {
        {"DICITURA", "Descrizione", Utf8Literal(d.DICITURA), RowColumn::Text},
        {"DOCUMENTO", "Etichetta", Utf8Literal(d.DOCUMENTO), RowColumn::Text},
        {"COMUNICA", "Comunicazione", Utf8Literal(d.COMUNICA), RowColumn::Text},
        {"FORMPAG", "Formato testo pagamento", Utf8Literal(d.FORMPAG), RowColumn::Text},
        {"CALCOLA", "Calcolazione", Bool(d.CALCOLA), RowColumn::Bool},
        {"IVAINCL", "IVA inclusa", Bool(d.IVAINCL), RowColumn::Bool},
        {"SCARICO", "Scarico merce dal magazzino", Bool(d.SCARICO), RowColumn::Bool},
        {"ARCHIVIO", "Archivio", Num(d.ARCHIVIO), RowColumn::Number},
        {"NORIEPILOGO", "Non includere nel riepilogo pagamenti", Bool(d.NORIEPILOGO),
         RowColumn::Bool},
        {"IVA", "Percentuale IVA", Num2(d.IVA), RowColumn::Number, ExactNumberLiteral(d.IVA)},
        {"VALUTA", "Valuta", Num(d.VALUTA), RowColumn::Number},
        {"TMOV", "Gestione", Bool(d.TMOV != 0), RowColumn::Bool},
        {"NOARROTONDAFR", "Non arrotondare l'importo dei documenti in Franchi (Fr)",
         Bool(d.NOARROTONDAFR), RowColumn::Bool},
        {"RIFCNT", "Tipo di conto", Num(d.RIFCNT), RowColumn::Number},
        {"CODIFICA", "Codifica referimento", Utf8Literal(d.CODIFICA), RowColumn::Text},
        {"RIFTIP", "Tipo referimento", Num(d.RIFTIP), RowColumn::Number},
        {"RIFGEN", "Genera il riferimento in modo automatico", Bool(d.RIFGEN), RowColumn::Bool},
    };
}

}  // namespace

DbWrite UpdateDocType(long rif, const DocTypeData& read, const DocTypeData& d,
                      std::vector<std::string>* clashes, void* handle) {
    // Both the read values and the new ones go through the same column list, so
    // UpdateChangedColumns can compare them column by column for the row named by the where
    // clause.
    return UpdateChangedColumns(handle, "Documenti", " where RIF=" + Num(rif), DocTypeColumns(read),
                                DocTypeColumns(d), clashes);
}

namespace {

enum class NamesRead { Found, NotFound, Failed };

// Reads the four table names of the type rif, with whether each names a table that exists; an
// empty name or a table that is gone reads as not there. Failed when a stored name is not a
// table name of its kind: it never goes into SQL. suffix ends the statement (" for update").
NamesRead ReadTableNames(void* handle, long rif, const char* suffix, wxString names[4],
                         bool exists[4]) {
    // Next to each name, the statement asks whether a table of that name exists in the current
    // schema. It compares against lower(name) because PostgreSQL folds unquoted names to lower
    // case.
    CSqlVox q(handle);
    std::string sql = "select TABELLA,TABCNT,TABRIC,TABALL";
    const std::string present =
        ",exists (select 1 from pg_catalog.pg_tables where schemaname=current_schema() and "
        "tablename=lower(";
    for (const char* column : {"TABELLA", "TABCNT", "TABRIC", "TABALL"})
        sql += present + column + "))";
    if (!q.Query(sql + " from Documenti where RIF=" + Num(rif) + suffix) || !q.StoreResult())
        return NamesRead::Failed;
    // The statement worked but returned no row: the type does not exist.
    if (!q.FetchRow()) return NamesRead::NotFound;
    for (int i = 0; i < 4; ++i) {
        names[i] = wxString::FromUTF8(q.GetRow(i));
        // Each name is checked before any later statement can use it. An empty name passes here
        // and reads as not there.
        if (!names[i].empty() && !CDBConfig::IsDocTableName(kTables[i], names[i]))
            return NamesRead::Failed;
        // Columns 4 to 7 hold the existence flags, in the same order as the names in columns 0 to
        // 3.
        exists[i] = !names[i].empty() && q.GetRowBool(4 + i);
    }
    return NamesRead::Found;
}

// "1 documento" or "15 documenti".
wxString Quantity(long n, const wchar_t* one, const wchar_t* many) {
    // Only exactly 1 takes the singular. Zero takes the plural, as in "0 documenti".
    return wxString::Format(wxT("%ld "), n) + (n == 1 ? one : many);
}

// Counts the rows of the tables that exist, in one statement; false when it fails.
bool CountTables(void* handle, const wxString names[4], const bool exists[4], DocTypeContents& c) {
    std::string sql = "select ";
    for (int i = 0; i < 4; ++i) {
        if (i > 0) sql += ",";
        // A table that is not there contributes a literal 0 instead of a subquery, so a dropped
        // table cannot fail the whole count.
        sql += exists[i] ? "(select count(*) from " + Utf8(names[i]) + ")" : std::string("0");
    }
    CSqlVox q(handle);
    if (!q.Query(sql) || !q.StoreResult() || !q.FetchRow()) return false;
    c.documenti = q.GetRowLong(0);
    c.registrazioni = q.GetRowLong(1);
    c.richiami = q.GetRowLong(2);
    c.allegati = q.GetRowLong(3);
    return true;
}

// Equal only when all four counts match.
bool Same(const DocTypeContents& a, const DocTypeContents& b) {
    return a.documenti == b.documenti && a.registrazioni == b.registrazioni &&
           a.richiami == b.richiami && a.allegati == b.allegati;
}

}  // namespace

DocTypeCount CountDocTypeContents(long rif, DocTypeContents& c, void* handle) {
    wxString names[4];
    bool exists[4] = {};
    switch (ReadTableNames(handle, rif, "", names, exists)) {
        case NamesRead::Found:
            break;
        case NamesRead::NotFound:
            return DocTypeCount::NotFound;
        case NamesRead::Failed:
            return DocTypeCount::Failed;
    }
    return CountTables(handle, names, exists, c) ? DocTypeCount::Counted : DocTypeCount::Failed;
}

wxString DocTypeDeleteQuestion(const DocTypeContents& c) {
    const wxString question = wxT("Siete sicuri di voler cancellare questo tipo di documento?");
    // When all four counts are zero, the plain question is asked. Otherwise every count is named,
    // zeros included. For 15, 1, 0 and 2 the text reads "15 documenti, 1 registrazione di
    // pagamento, 0 richiami e 2 allegati." with the question on a new line.
    if (c.Empty()) return question;
    return wxT("Con questo tipo di documento verranno cancellati ") +
           Quantity(c.documenti, wxT("documento"), wxT("documenti")) + wxT(", ") +
           Quantity(c.registrazioni, wxT("registrazione di pagamento"),
                    wxT("registrazioni di pagamento")) +
           wxT(", ") + Quantity(c.richiami, wxT("richiamo"), wxT("richiami")) + wxT(" e ") +
           Quantity(c.allegati, wxT("allegato"), wxT("allegati")) + wxT(".\n") + question;
}

namespace {

// seen is null for the unconditional deletion, which skips the lock and the recount.
DocTypeDelete DeleteType(long rif, const DocTypeContents* seen, void* handle) {
    CSqlTransaction tr(handle);
    if (!tr.Begin()) return DocTypeDelete::Failed;
    // "for update" keeps the row (and so its table names) as read until the end.
    wxString names[4];
    bool exists[4] = {};
    // Every early return below leaves before Commit, so nothing is committed.
    switch (ReadTableNames(handle, rif, " for update", names, exists)) {
        case NamesRead::Found:
            break;
        case NamesRead::NotFound:
            return DocTypeDelete::NotFound;
        case NamesRead::Failed:
            return DocTypeDelete::Failed;
    }
    CSqlVox run(handle);
    if (seen) {
        // Nothing is written into the tables from here on: what they hold now is what goes.
        std::string lock;
        for (int i = 0; i < 4; ++i)
            if (exists[i]) lock += (lock.empty() ? "lock table " : ",") + Utf8(names[i]);
        // Access exclusive mode keeps other sessions out of these tables until the transaction
        // ends, so the recount below matches what is dropped.
        if (!lock.empty() && !run.Query(lock + " in access exclusive mode"))
            return DocTypeDelete::Failed;
        DocTypeContents now;
        if (!CountTables(handle, names, exists, now)) return DocTypeDelete::Failed;
        // Any difference in the four counts refuses the deletion before anything is dropped.
        if (!Same(now, *seen)) return DocTypeDelete::Changed;
    }
    for (const wxString& name : names) {
        // Names were created unquoted; a table that is already gone does not block the rest.
        if (!name.empty() && !run.Query("drop table if exists " + Utf8(name)))
            return DocTypeDelete::Failed;
    }
    // The row goes after its tables. A failed commit also reports Failed.
    if (!run.Query("delete from Documenti where RIF=" + Num(rif)) || !tr.Commit())
        return DocTypeDelete::Failed;
    return DocTypeDelete::Deleted;
}

}  // namespace

DocTypeDelete DeleteDocType(long rif, void* handle) { return DeleteType(rif, nullptr, handle); }

DocTypeDelete DeleteDocType(long rif, const DocTypeContents& seen, void* handle) {
    return DeleteType(rif, &seen, handle);
}

bool IsActiveDocType(long rif, void* handle) {
    CSqlVox q(handle);
    // Returns false for a missing type as well as for a failed statement; callers cannot tell the
    // two apart.
    if (!q.Query("select ARCHIVIO from Documenti where RIF=" + Num(rif)) || !q.StoreResult() ||
        !q.FetchRow())
        return false;
    return q.GetRowLong(0) == 0;
}

long DocTypeArchivioAfterEdit(long stored, bool archiviato) {
    // The archive type ignores the box: stored 2 with archiviato false stays 2, while stored 1
    // with archiviato false becomes 0.
    if (stored == 2) return 2;
    return archiviato ? 1 : 0;
}

bool LoadDocTypeAccounts(int riftip, std::vector<DocTypeAccount>& accounts, void* handle) {
    // Cleared first, so every early return leaves the list empty.
    accounts.clear();
    const char* where = nullptr;
    switch (riftip) {
        case 0:
            where = "TIPO=1 and LEFT(NSTD,1)='0'";
            break;
        case 1:
            where = "SUBSTRING(IBAN,5,1) = '3'";
            break;
        case 2:
            where = "SUBSTRING(IBAN,5,1) <> '3' and CHAR_LENGTH(IBAN) > 4";
            break;
        default:
            // An unknown kind is not a failure: true with an empty list and no statement run.
            return true;
    }
    CSqlVox q(handle);
    if (!q.Query(std::string("select RIF,CONTO,NBMP from Conti where ") + where +
                 " order by CONTO") ||
        !q.StoreResult())
        return false;
    while (q.FetchRow()) {
        DocTypeAccount a;
        a.RIF = q.GetRowLong(0);
        a.CONTO = wxString::FromUTF8(q.GetRow(1));
        a.NBMP = q.GetRowLong(2);
        accounts.push_back(a);
    }
    return true;
}

DocTypeRefCheck CheckDocTypeReference(bool rifgen, long rifcnt, const wxString& codifica,
                                      const DocTypeRefChanged& changed) {
    // The account is checked before the template. For example, turning generation on with rifcnt 0
    // gives NoAccount even when the template is also bad.
    if ((changed.rifgen || changed.rifcnt) && rifgen && rifcnt < 1)
        return DocTypeRefCheck::NoAccount;
    // With neither generation nor the template changed, a template stored before is not judged
    // again.
    if (!changed.rifgen && !changed.codifica) return DocTypeRefCheck::Ok;
    // An empty template is accepted only without automatic generation. With rifgen true, an empty
    // codifica falls through to BadTemplate.
    if (codifica.empty() && !rifgen) return DocTypeRefCheck::Ok;
    if (codifica.Find(wxT("#N#")) == wxNOT_FOUND) return DocTypeRefCheck::BadTemplate;
    return DocTypeRefCheck::Ok;
}

bool DocTypeNamesGiven(const wxString& dicitura, const wxString& documento) {
    // Only empty() is tested, so a value of blanks counts as given.
    return !documento.empty() && !dicitura.empty();
}

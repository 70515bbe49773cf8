#include "archive.h"

#include <string>

#include "dbconfig.h"
#include "dbtext.h"
#include "sqlvox.h"
#include "utils.h"

namespace {

struct TypeTables {
    wxString t[4];  // documents, payments, reminders, attachments
};

const CDBConfig::DocTable kKinds[4] = {CDBConfig::DOC_TABLE, CDBConfig::CNT_TABLE,
                                       CDBConfig::RIC_TABLE, CDBConfig::ALL_TABLE};

bool ValidTables(const TypeTables& tables) {
    for (int i = 0; i < 4; ++i)
        if (!CDBConfig::IsDocTableName(kKinds[i], tables.t[i])) return false;
    return true;
}

// The names of table's columns, in its own order, joined by ",".
bool ColumnList(void* handle, const wxString& table, std::string& list) {
    list.clear();
    CSqlVox q(handle);
    if (!q.Query("select * from " + Utf8(table) + " limit 0") || !q.StoreResult()) return false;
    for (int i = 0; i < q.NumFields(); ++i) {
        if (i) list += ",";
        list += q.GetColumnName(i);
    }
    return !list.empty();
}

// The documents of one run, fixed and locked when it starts: every move picks its rows from
// here, so a document paid by another workstation meanwhile is not taken halfway.
const char kChosen[] = "kob_archivio";

// Moves the rows of table from whose NKOB is one of the chosen documents into table to in one
// statement, naming the source's columns. With renumber (payments, reminders, attachments, whose
// keys nothing else refers to) a row whose key the archive already holds gets the archive's next
// key instead, so rows written into the archive meanwhile never stop the move.
bool MoveRows(void* handle, const wxString& from, const wxString& to, const std::string& cols,
              bool renumber) {
    std::string values = cols;
    if (renumber) {
        const std::string t = Utf8(to);
        values.clear();
        size_t start = 0;
        while (start <= cols.size()) {
            size_t end = cols.find(',', start);
            if (end == std::string::npos) end = cols.size();
            const std::string c = cols.substr(start, end - start);
            if (!values.empty()) values += ",";
            if (c == "rif")
                values += "case when exists (select 1 from " + t + " a where a.rif=moved.rif) " +
                          "then nextval(pg_get_serial_sequence('" + Utf8(to.Lower()) +
                          "','rif')) else moved.rif end";
            else
                values += c;
            start = end + 1;
        }
    }
    CSqlVox q(handle);
    return q.Query("with moved as (delete from " + Utf8(from) +
                   " where NKOB in (select NKOB from " + kChosen + ") returning " + cols +
                   ") insert into " + Utf8(to) + " (" + cols + ") select " + values +
                   " from moved");
}

// Moves the archive table's key sequence (key column key) past its own largest key and past
// every key the active table has given or holds, so that rows written into the archive later
// never take a key that a later run brings over.
bool AdvanceSequence(void* handle, const wxString& active, const wxString& archive,
                     const char* key) {
    const std::string a = Utf8(active.Lower()), t = Utf8(archive.Lower());
    auto last = [&](const std::string& table) {
        return "pg_sequence_last_value(pg_get_serial_sequence('" + table + "','" + key +
               "')::regclass)";
    };
    CSqlVox q(handle);
    return q.Query("select setval(pg_get_serial_sequence('" + t + "','" + key +
                   "'), greatest((select max(" + key + ") from " + t + "), (select max(" + key +
                   ") from " + a + "), " + last(a) + ", " + last(t) + ", 1))");
}

}  // namespace

bool ListArchivableTypes(void* handle, std::vector<CArchiveChoice>& types) {
    types.clear();
    CSqlVox q(handle);
    if (!q.Query("select RIF,DICITURA from Documenti where ARCHIVIO=0 order by DICITURA") ||
        !q.StoreResult())
        return false;
    while (q.FetchRow()) types.push_back({q.GetRowLong(0), wxString::FromUTF8(q.GetRow(1))});
    return true;
}

bool ListArchivesOf(void* handle, long rif, std::vector<CArchiveChoice>& archives) {
    archives.clear();
    CSqlVox q(handle);
    if (!q.Query("select RIF,DICITURA from Documenti where ARCHIVIO=2 and RIFLINK=(select "
                 "RIFLINK from Documenti where RIF=" +
                 std::to_string(rif) + ") order by RIF") ||
        !q.StoreResult())
        return false;
    while (q.FetchRow()) archives.push_back({q.GetRowLong(0), wxString::FromUTF8(q.GetRow(1))});
    return true;
}

wxString ArchiveName(const wxString& dicitura, const wxDateTime& from, const wxDateTime& to) {
    // DICITURA holds 60 characters: the type's name gives way to the period.
    const wxString period = from.Format(L" (%d.%m.%Y") + to.Format(L"-%d.%m.%Y)");
    return dicitura.Left(period.length() < 60 ? 60 - period.length() : 0) + period;
}

CArchiveResult ArchivePaidDocuments(void* handle, long rif, long archiveRif, const wxDateTime& from,
                                    const wxDateTime& to,
                                    const std::function<void(long, long)>& progress,
                                    const std::atomic<bool>* cancel) {
    CArchiveResult result;
    if (!handle || !from.IsValid() || !to.IsValid()) return result;

    // The type to archive.
    TypeTables src;
    long riflink = 0;
    std::string copied;  // DOCUMENTO .. NOARROTONDAFR as SQL values
    wxString dicitura;
    {
        CSqlVox q(handle);
        if (!q.Query("select RIFLINK,DICITURA,TABELLA,TABCNT,TABRIC,TABALL,DOCUMENTO,CALCOLA,"
                     "IVAINCL,SCARICO,IVA,VALUTA,TMOV,FORMATO,NOARROTONDAFR from Documenti "
                     "where ARCHIVIO<>2 and RIF=" +
                     std::to_string(rif)) ||
            !q.StoreResult() || !q.FetchRow())
            return result;
        riflink = q.GetRowLong(0);
        dicitura = wxString::FromUTF8(q.GetRow(1));
        for (int i = 0; i < 4; ++i) src.t[i] = wxString::FromUTF8(q.GetRow(2 + i));
        auto boolean = [&](int c) -> std::string {
            return q.IsNull(c) ? "NULL" : (q.GetRowBool(c) ? "true" : "false");
        };
        auto number = [&](int c) -> std::string {
            return q.IsNull(c) ? "NULL" : std::to_string(q.GetRowLong(c));
        };
        copied = "E'" + Utf8(SQLString(wxString::FromUTF8(q.GetRow(6)))) + "'," + boolean(7) + "," +
                 boolean(8) + "," + boolean(9) + "," +
                 Utf8(wxString::FromCDouble(q.GetRowDouble(10), 2)) + "," + number(11) + "," +
                 boolean(12) + "," + number(13) + "," + boolean(14);
    }
    if (!ValidTables(src)) return result;

    // An existing archive must be an archive of this type.
    TypeTables dst;
    if (archiveRif > 0) {
        CSqlVox q(handle);
        if (!q.Query("select TABELLA,TABCNT,TABRIC,TABALL from Documenti where ARCHIVIO=2 and "
                     "RIFLINK=" +
                     std::to_string(riflink) + " and RIF=" + std::to_string(archiveRif)) ||
            !q.StoreResult() || !q.FetchRow())
            return result;
        for (int i = 0; i < 4; ++i) dst.t[i] = wxString::FromUTF8(q.GetRow(i));
        if (!ValidTables(dst)) return result;
    }

    const std::string cond = " where PAGATO=true and DATA >= " + Utf8(from.Format(L"'%Y-%m-%d'")) +
                             " and DATA <= " + Utf8(to.Format(L"'%Y-%m-%d'"));
    auto cancelled = [&] {
        if (!cancel || !cancel->load()) return false;
        result.outcome = ArchiveOutcome::Cancelled;
        return true;
    };
    // A statement failed: because of a cancel request, or on its own.
    auto failed = [&] {
        cancelled();
        return result;
    };
    CSqlTransaction transaction(handle);
    if (cancelled() || !transaction.Begin()) return failed();

    // The documents, chosen once and locked until the end.
    long total = 0;
    {
        CSqlVox q(handle);
        if (!q.Query(std::string("create temporary table ") + kChosen +
                     " (NKOB integer primary key) on commit drop") ||
            !q.Query(std::string("insert into ") + kChosen + " select NKOB from " + Utf8(src.t[0]) +
                     cond + " for update") ||
            !q.Query(std::string("select count(*) from ") + kChosen) || !q.StoreResult() ||
            !q.FetchRow())
            return failed();
        total = q.GetRowLong(0);
    }
    if (total == 0) {
        result.outcome = ArchiveOutcome::Nothing;
        return result;
    }

    if (archiveRif <= 0) {
        CSqlVox q(handle);
        if (!q.Query("insert into Documenti (DICITURA,DOCUMENTO,CALCOLA,IVAINCL,SCARICO,IVA,"
                     "VALUTA,TMOV,FORMATO,NOARROTONDAFR,ARCHIVIO,NORIEPILOGO) values (E'" +
                     Utf8(SQLString(ArchiveName(dicitura, from, to))) + "'," + copied +
                     ",2,true) returning (RIF)"))
            return failed();
        archiveRif = q.InsertID();
        if (archiveRif < 1) return failed();
        for (int i = 0; i < 4; ++i) dst.t[i] = CDBConfig::DocTableName(kKinds[i], archiveRif);
        if (cancelled() || !CDBConfig::CreateDocTypeTables(archiveRif, handle)) return failed();
        if (!q.Query("update Documenti set RIFLINK=" + std::to_string(riflink) + ",TABELLA='" +
                     Utf8(dst.t[0]) + "',TABCNT='" + Utf8(dst.t[1]) + "',TABRIC='" +
                     Utf8(dst.t[2]) + "',TABALL='" + Utf8(dst.t[3]) +
                     "' where RIF=" + std::to_string(archiveRif)))
            return failed();
    }

    std::string cols[4];
    for (int i = 0; i < 4; ++i)
        if (cancelled() || !ColumnList(handle, src.t[i], cols[i])) return failed();

    // The archive's keys first go past the active type's, so that a payment or reminder written
    // into the archive meanwhile is given a key of its own and later runs can always extend it.
    for (int i = 0; i < 4; ++i)
        if (cancelled() || !AdvanceSequence(handle, src.t[i], dst.t[i], i == 0 ? "nkob" : "rif"))
            return failed();

    // What hangs on the documents first, then the documents.
    const int order[4] = {1, 2, 3, 0};
    for (int step = 0; step < 4; ++step) {
        const int i = order[step];
        if (cancelled() || !MoveRows(handle, src.t[i], dst.t[i], cols[i], i != 0)) return failed();
        if (progress) progress(total * (step + 1) / 4, total);
    }
    if (cancelled() || !transaction.Commit()) return failed();
    result.outcome = ArchiveOutcome::Done;
    result.archiveRif = archiveRif;
    result.documents = total;
    return result;
}

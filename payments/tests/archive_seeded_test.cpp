// Archiving on a seeded database compared with the reference, which moves the documents one
// by one: the same rows end up in the same tables, with the same keys and sequences, into a new
// archive and into an existing one.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "archive.h"
#include "dbconfig.h"
#include "dbtext.h"
#include "seeded.h"
#include "sqlvox.h"
#include "utils.h"

namespace {

// The four table names of one document type, indexed in the same order as kKinds, so that t[i] is
// always checked and created as kind kKinds[i].
struct TypeTables {
    wxString t[4];  // documents, payments, reminders, attachments
};

const CDBConfig::DocTable kKinds[4] = {CDBConfig::DOC_TABLE, CDBConfig::CNT_TABLE,
                                       CDBConfig::RIC_TABLE, CDBConfig::ALL_TABLE};

// Succeeds only when all four names pass IsDocTableName for their own kind; every caller checks
// this before the names are joined into statement text.
bool ValidTables(const TypeTables& tables) {
    for (int i = 0; i < 4; ++i)
        if (!CDBConfig::IsDocTableName(kKinds[i], tables.t[i])) return false;
    return true;
}

// The names of table's columns, in its own order, joined by ",".
bool ColumnList(void* handle, const wxString& table, std::string& list) {
    list.clear();
    CSqlVox q(handle);
    // With limit 0 the result has no rows but still describes every column, so the names come in
    // the table's own order without reading any data.
    if (!q.Query("select * from " + Utf8(table) + " limit 0") || !q.StoreResult()) return false;
    for (int i = 0; i < q.NumFields(); ++i) {
        if (i) list += ",";
        list += q.GetColumnName(i);
    }
    // An empty list is a failure, so MoveRows is never given an empty column list.
    return !list.empty();
}

// Moves the rows of nkob from one table to another, naming the source's columns.
bool MoveRows(void* handle, const wxString& from, const wxString& to, const std::string& cols,
              const std::string& nkob) {
    CSqlVox q(handle);
    // The same column list is used on both sides of the insert, so the destination's column order
    // does not need to match, and keys are copied unchanged. The delete runs only if the insert
    // succeeded.
    return q.Query("insert into " + Utf8(to) + " (" + cols + ") select " + cols + " from " +
                   Utf8(from) + " where NKOB=" + nkob) &&
           q.Query("delete from " + Utf8(from) + " where NKOB=" + nkob);
}

// Moves the archive table's key sequence (key column key) past its own keys and sequence and
// past the active table's keys and sequence.
bool AdvanceSequence(void* handle, const wxString& active, const wxString& archive,
                     const char* key) {
    // Both names are lowercased to match how the server stores unquoted table names, which is how
    // pg_get_serial_sequence and the max queries find them.
    const std::string a = Utf8(active.Lower()), t = Utf8(archive.Lower());
    const std::string seqA = "pg_get_serial_sequence('" + a + "','" + key + "')";
    const std::string seqT = "pg_get_serial_sequence('" + t + "','" + key + "')";
    CSqlVox q(handle);
    // greatest skips NULLs, such as max over an empty table or a sequence never used, and the
    // final 1 keeps setval at 1 or above. For example, archive max 40, active max 55, active last
    // value 60 and archive last value 40 give setval 60, so the archive's next key is 61.
    return q.Query("select setval(" + seqT + ", greatest((select max(" + key + ") from " + t +
                   "), (select max(" + key + ") from " + a + "), pg_sequence_last_value(" + seqA +
                   "::regclass), pg_sequence_last_value(" + seqT + "::regclass), 1))");
}

// The archiving as it was done document by document, each document's rows with their own
// statements.
CArchiveResult ReferenceArchive(void* handle, long rif, long archiveRif, const wxDateTime& from,
                                const wxDateTime& to) {
    // The progress callback is empty, so the check at 291 never calls it.
    const std::function<void(long, long)> progress;
    CArchiveResult result;
    if (!handle || !from.IsValid() || !to.IsValid()) return result;

    // The type to archive.
    TypeTables src;
    long riflink = 0;
    std::string copied;  // DOCUMENTO .. NOARROTONDAFR as SQL values
    wxString dicitura;
    {
        CSqlVox q(handle);
        // ARCHIVIO<>2 means the source may not itself be an archive. The row is read once and
        // gives the link, the name, the four tables and the settings copied into a new archive.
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
        // The values follow the insert's column order at 264, from DOCUMENTO to NOARROTONDAFR. A
        // NULL stays NULL, and IVA is written with two decimals.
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
        // An existing archive is accepted only if it is an archive (ARCHIVIO=2) linked to the same
        // RIFLINK as the source type; otherwise nothing is done.
        if (!q.Query("select TABELLA,TABCNT,TABRIC,TABALL from Documenti where ARCHIVIO=2 and "
                     "RIFLINK=" +
                     std::to_string(riflink) + " and RIF=" + std::to_string(archiveRif)) ||
            !q.StoreResult() || !q.FetchRow())
            return result;
        for (int i = 0; i < 4; ++i) dst.t[i] = wxString::FromUTF8(q.GetRow(i));
        if (!ValidTables(dst)) return result;
    }

    // Only paid documents are chosen, dated from the first day through the last day, with both
    // days included.
    const std::string cond = " where PAGATO=true and DATA >= " + Utf8(from.Format(L"'%Y-%m-%d'")) +
                             " and DATA <= " + Utf8(to.Format(L"'%Y-%m-%d'"));
    CSqlTransaction transaction(handle);
    if (!transaction.Begin()) return result;

    std::vector<std::string> docs;
    {
        CSqlVox q(handle);
        // for update locks the chosen documents until the commit, and order by NKOB moves them in
        // key order, the same order the compared archiving is expected to follow.
        if (!q.Query("select NKOB from " + Utf8(src.t[0]) + cond + " order by NKOB for update") ||
            !q.StoreResult())
            return result;
        while (q.FetchRow()) docs.push_back(q.GetRow(0));
    }
    // With nothing to move, no archive type is created and the open transaction is left without a
    // commit.
    if (docs.empty()) {
        result.outcome = ArchiveOutcome::Nothing;
        return result;
    }

    if (archiveRif <= 0) {
        CSqlVox q(handle);
        // A new archive type copies the source's settings, is marked as an archive, and is set
        // apart from the summary. Its tables are named only after the RIF comes back, which is why
        // a second statement at 273 fills them in.
        if (!q.Query("insert into Documenti (DICITURA,DOCUMENTO,CALCOLA,IVAINCL,SCARICO,IVA,"
                     "VALUTA,TMOV,FORMATO,NOARROTONDAFR,ARCHIVIO,NORIEPILOGO) values (E'" +
                     Utf8(SQLString(ArchiveName(dicitura, from, to))) + "'," + copied +
                     ",2,true) returning (RIF)"))
            return result;
        archiveRif = q.InsertID();
        if (archiveRif < 1) return result;
        for (int i = 0; i < 4; ++i) dst.t[i] = CDBConfig::DocTableName(kKinds[i], archiveRif);
        if (!CDBConfig::CreateDocTypeTables(archiveRif, handle)) return result;
        if (!q.Query("update Documenti set RIFLINK=" + std::to_string(riflink) + ",TABELLA='" +
                     Utf8(dst.t[0]) + "',TABCNT='" + Utf8(dst.t[1]) + "',TABRIC='" +
                     Utf8(dst.t[2]) + "',TABALL='" + Utf8(dst.t[3]) +
                     "' where RIF=" + std::to_string(archiveRif)))
            return result;
    }

    // Column lists are read from the source tables once, before any row is moved.
    std::string cols[4];
    for (int i = 0; i < 4; ++i)
        if (!ColumnList(handle, src.t[i], cols[i])) return result;

    long done = 0;
    for (const std::string& nkob : docs) {
        // The document first, then what hangs on it; the guard rolls everything back on a
        // failure.
        for (int i = 0; i < 4; ++i)
            if (!MoveRows(handle, src.t[i], dst.t[i], cols[i], nkob)) return result;
        ++done;
        if (progress) progress(done, long(docs.size()));
    }
    // Document tables are keyed by nkob and the other three by rif; each archive sequence is
    // advanced after all the moves.
    for (int i = 0; i < 4; ++i)
        if (!AdvanceSequence(handle, src.t[i], dst.t[i], i == 0 ? "nkob" : "rif")) return result;
    if (!transaction.Commit()) return result;
    result.outcome = ArchiveOutcome::Done;
    result.archiveRif = archiveRif;
    result.documents = done;
    return result;
}

// Every type and every row of every table of the database, with the tables' sequences, as text.
std::string Everything(void* h) {
    // Every type row is listed as text in RIF order, so any difference in the copied settings or
    // the new archive's fields shows up.
    std::string s =
        kobtest::Scalar(h, "select string_agg(x::text, E'\n' order by RIF) from Documenti x");
    CSqlVox q(h);
    // Only tables named doc_, cnt_, ric_ or all_ followed by digits are compared, in name order.
    if (!q.Query("select tablename from pg_tables where tablename ~ "
                 "'^(doc|cnt|ric|all)_[0-9]+$' order by 1") ||
        !q.StoreResult()) {
        ADD_FAILURE() << q.GetError();
        return s;
    }
    while (q.FetchRow()) {
        const std::string t = q.GetRow(0);
        // The rfind at position 0 is a starts-with test.
        const std::string key = t.rfind("doc", 0) == 0 ? "nkob" : "rif";
        // Each table becomes its row count, an md5 of its rows in key order, and its sequence's
        // last value. coalesce turns an empty table's NULL hash into an empty string, giving "0 ".
        s += "\n" + t + " " +
             kobtest::Scalar(h,
                             "select count(*) || ' ' || coalesce(md5(string_agg(x::text, ';' "
                             "order by " +
                                 key + ")), '') from " + t + " x") +
             " next " +
             kobtest::Scalar(h, "select last_value from " +
                                    kobtest::Scalar(h, "select pg_get_serial_sequence('" + t +
                                                           "','" + key + "')"));
    }
    return s;
}

std::unique_ptr<kobtest::ScratchDatabase> SeededCopy() {
    auto db = std::make_unique<kobtest::ScratchDatabase>("seedarc");
    StrictPrompt prompt;
    // Returns null if either initialization or seeding fails; both copies are built by the same
    // calls so they can be compared row for row.
    if (!CDBConfig::InitializeDB(db->Handle(), prompt) || !kobtest::SeedDatabase(db->Name(), 2000))
        return nullptr;
    return db;
}

TEST(ArchiveSeeded, SameRowsMovedAsTheDocumentByDocumentArchiving) {
    auto mine = SeededCopy(), reference = SeededCopy();
    ASSERT_TRUE(mine && reference);
    // The two copies must already be identical, so any later difference comes from the archiving.
    ASSERT_EQ(Everything(mine->Handle()), Everything(reference->Handle()));
    const long invoices = std::stol(
        kobtest::Scalar(mine->Handle(), "select RIF from Documenti where TABELLA='DOC_001'"));
    const wxDateTime from(1, wxDateTime::Jan, 2018), to(31, wxDateTime::Dec, 2020);
    // The number of paid documents in the period, counted beforehand, is what the archiving must
    // report as moved.
    const std::string before =
        kobtest::Scalar(mine->Handle(),
                        "select count(*) from DOC_001 where PAGATO and DATA between '2018-01-01' "
                        "and '2020-12-31'");
    // Three years into a new archive, then a fourth into the same archive, then each other type.
    const CArchiveResult a = ArchivePaidDocuments(mine->Handle(), invoices, 0, from, to);
    const CArchiveResult b = ReferenceArchive(reference->Handle(), invoices, 0, from, to);
    ASSERT_EQ(a.outcome, ArchiveOutcome::Done);
    ASSERT_EQ(b.outcome, ArchiveOutcome::Done);
    // Both databases start with the same sequences, so both new archives must get the same RIF.
    EXPECT_EQ(a.archiveRif, b.archiveRif);
    EXPECT_EQ(std::to_string(a.documents), before);
    // This check ensures the period actually held a real amount of data rather than almost
    // nothing.
    EXPECT_GT(a.documents, 100);
    EXPECT_EQ(a.documents, b.documents);
    EXPECT_EQ(Everything(mine->Handle()), Everything(reference->Handle()));

    // A fourth year is added to the archive just made, which exercises the path for an existing
    // archive and the sequence advance past keys already there.
    const wxDateTime from4(1, wxDateTime::Jan, 2021), to4(31, wxDateTime::Dec, 2021);
    EXPECT_EQ(ArchivePaidDocuments(mine->Handle(), invoices, a.archiveRif, from4, to4).outcome,
              ArchiveOutcome::Done);
    EXPECT_EQ(ReferenceArchive(reference->Handle(), invoices, b.archiveRif, from4, to4).outcome,
              ArchiveOutcome::Done);
    EXPECT_EQ(Everything(mine->Handle()), Everything(reference->Handle()));

    std::vector<CArchiveChoice> types;
    ASSERT_TRUE(ListArchivableTypes(mine->Handle(), types));
    // Every other type is archived into a new archive of its own. Outcomes must match even when
    // there is nothing to move, and the type's name is reported when they differ.
    for (const CArchiveChoice& t : types) {
        if (t.rif == invoices) continue;
        EXPECT_EQ(ArchivePaidDocuments(mine->Handle(), t.rif, 0, from, to).outcome,
                  ReferenceArchive(reference->Handle(), t.rif, 0, from, to).outcome)
            << t.dicitura.utf8_string();
    }
    EXPECT_EQ(Everything(mine->Handle()), Everything(reference->Handle()));
}

}  // namespace

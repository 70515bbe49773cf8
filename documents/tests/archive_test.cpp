// Archiving paid documents against the real server: what moves (paid, within the period, with
// payments, reminders and attachments, keys kept), what stays, new and existing archives, and
// all or nothing when a statement fails.
#include "archive.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "dbconfig.h"
#include "dbjob.h"
#include "docseed.h"
#include "schemaprompt.h"
#include "sqlvox.h"
#include "testdb.h"

using docseed::Count;

namespace {

wxDateTime Day(int d, wxDateTime::Month m, int y) { return wxDateTime(d, m, y); }

class Archive : public ::testing::Test {
protected:
    void SetUp() override {
        db = std::make_unique<kobtest::ScratchDatabase>("archive");
        StrictPrompt prompt;
        ASSERT_TRUE(CDBConfig::InitializeDB(H(), prompt));
        docseed::Type t;
        t.rif = 4;
        t.riflink = 3;
        t.dicitura = "Fatture d''acconto";
        t.formato = 2;
        docseed::MakeType(H(), t);
        kobtest::Exec(H(), "update Documenti set NOARROTONDAFR=true where RIF=4");
        docseed::MakeType(H(), 6, 9, "Offerte");
        // 10, 11 paid in 2024; 12 unpaid in 2024; 13 paid in 2023.
        const struct {
            long nkob;
            const char* data;
            bool pagato;
        } docs[] = {{10, "2024-01-01", true},
                    {11, "2024-12-31", true},
                    {12, "2024-06-01", false},
                    {13, "2023-12-31", true}};
        for (const auto& d : docs) {
            docseed::Doc doc = docseed::DocNo(d.nkob, d.data);
            doc.pagato = d.pagato;
            docseed::MakeDoc(H(), 4, doc);
            const std::string k = std::to_string(d.nkob);
            kobtest::Exec(H(), "insert into CNT_004 (NKOB,IMPORTO) values (" + k + ",5)");
            kobtest::Exec(H(), "insert into RIC_004 (NKOB,NUMERO,DATA,TERMINE) values (" + k +
                                   ",1,'2024-01-01',10)");
            kobtest::Exec(H(), "insert into ALL_004 (NKOB,ALLEGATO,TIPO) values (" + k +
                                   ",'\\x00ff01'::bytea,0)");
        }
    }
    void* H() { return db->Handle(); }
    std::string Q(const std::string& sql) { return kobtest::Scalar(H(), sql); }
    // The NKOBs of table, in order, as "10,11".
    std::string Nkobs(const std::string& table) {
        return Q("select coalesce(string_agg(NKOB::text, ',' order by NKOB, RIF), '') from " +
                 table);
    }
    std::string DocNkobs(const std::string& table) {
        return Q("select coalesce(string_agg(NKOB::text, ',' order by NKOB), '') from " + table);
    }
    std::unique_ptr<kobtest::ScratchDatabase> db;
};

}  // namespace

TEST_F(Archive, PaidDocumentsOfThePeriodMoveWithEverythingOnThem) {
    const std::string keysBefore =
        Q("select string_agg(RIF::text, ',' order by RIF) from CNT_004 where NKOB in (10,11)");
    long last = 0;
    const CArchiveResult r =
        ArchivePaidDocuments(H(), 4, 0, Day(1, wxDateTime::Jan, 2024),
                             Day(31, wxDateTime::Dec, 2024), [&](long done, long total) {
                                 EXPECT_EQ(total, 2);
                                 last = done;
                             });
    ASSERT_EQ(r.outcome, ArchiveOutcome::Done);
    EXPECT_EQ(r.documents, 2);
    EXPECT_EQ(last, 2);
    const std::string n = std::to_string(r.archiveRif);
    const std::string arc = docseed::Table("DOC", r.archiveRif).substr(3);
    EXPECT_EQ(Q("select DICITURA||'|'||RIFLINK||'|'||ARCHIVIO||'|'||NORIEPILOGO||'|'||FORMATO||'|'"
                "||NOARROTONDAFR||'|'||TABELLA||'|'||TABALL from Documenti where RIF=" +
                n),
              "Fatture d'acconto (01.01.2024-31.12.2024)|3|2|true|2|true|DOC" + arc + "|ALL" + arc);
    EXPECT_EQ(DocNkobs("DOC_004"), "12,13");
    EXPECT_EQ(DocNkobs("DOC" + arc), "10,11");
    for (const char* t : {"CNT", "RIC", "ALL"}) {
        EXPECT_EQ(Nkobs(std::string(t) + "_004"), "12,13") << t;
        EXPECT_EQ(Nkobs(t + arc), "10,11") << t;
    }
    EXPECT_EQ(Q("select string_agg(RIF::text, ',' order by RIF) from CNT" + arc), keysBefore);
    EXPECT_EQ(Q("select encode(ALLEGATO,'hex') from ALL" + arc + " where NKOB=10"), "00ff01");

    // The archive's sequences are past the copied keys: new rows do not collide.
    kobtest::Exec(H(), "insert into CNT" + arc + " (NKOB) values (99)");
    kobtest::Exec(H(), "insert into DOC" + arc + " (NCLIENTE) values (1)");

    // Archived again into the same archive: 13 (2023) joins it; nothing left for 2024.
    std::vector<CArchiveChoice> archives;
    ASSERT_TRUE(ListArchivesOf(H(), 4, archives));
    ASSERT_EQ(archives.size(), 1u);
    EXPECT_EQ(archives[0].rif, r.archiveRif);
    const CArchiveResult again = ArchivePaidDocuments(
        H(), 4, r.archiveRif, Day(1, wxDateTime::Jan, 2023), Day(31, wxDateTime::Dec, 2023));
    ASSERT_EQ(again.outcome, ArchiveOutcome::Done);
    EXPECT_EQ(again.archiveRif, r.archiveRif);
    EXPECT_EQ(DocNkobs("DOC_004"), "12");
    EXPECT_EQ(Nkobs("ALL" + arc), "10,11,13");
    EXPECT_EQ(ArchivePaidDocuments(H(), 4, 0, Day(1, wxDateTime::Jan, 2024),
                                   Day(31, wxDateTime::Dec, 2024))
                  .outcome,
              ArchiveOutcome::Nothing);

    std::vector<CArchiveChoice> types;
    ASSERT_TRUE(ListArchivableTypes(H(), types));
    ASSERT_EQ(types.size(), 2u);  // archives are left out
    EXPECT_EQ(types[0].dicitura, L"Fatture d'acconto");
}

TEST_F(Archive, NothingToArchiveAndRefusedTargetsChangeNothing) {
    const std::string before = Q("select count(*) from Documenti");
    EXPECT_EQ(ArchivePaidDocuments(H(), 4, 0, Day(1, wxDateTime::Jan, 2025),
                                   Day(31, wxDateTime::Dec, 2025))
                  .outcome,
              ArchiveOutcome::Nothing);
    // Type 6 is no archive, and not one of type 4.
    EXPECT_EQ(ArchivePaidDocuments(H(), 4, 6, Day(1, wxDateTime::Jan, 2024),
                                   Day(31, wxDateTime::Dec, 2024))
                  .outcome,
              ArchiveOutcome::Failed);
    EXPECT_EQ(Q("select count(*) from Documenti"), before);
    EXPECT_EQ(DocNkobs("DOC_004"), "10,11,12,13");
}

TEST_F(Archive, AFailureLeavesEverythingAsItWas) {
    // A reminder's column the archive table lacks makes the move fail halfway.
    kobtest::Exec(H(), "alter table RIC_004 add column EXTRA integer");
    const std::string before = Q("select count(*) from Documenti");
    const CArchiveResult r = ArchivePaidDocuments(H(), 4, 0, Day(1, wxDateTime::Jan, 2024),
                                                  Day(31, wxDateTime::Dec, 2024));
    EXPECT_EQ(r.outcome, ArchiveOutcome::Failed);
    EXPECT_EQ(Q("select count(*) from Documenti"), before);
    EXPECT_EQ(DocNkobs("DOC_004"), "10,11,12,13");
    for (const char* t : {"CNT_004", "RIC_004", "ALL_004"}) EXPECT_EQ(Nkobs(t), "10,11,12,13");
    EXPECT_EQ(Q("select count(*) from pg_tables where tablename ~ '^doc_[0-9]+$'"), "2");
}

TEST_F(Archive, ColumnsInAnotherOrderAreCopiedByName) {
    kobtest::Exec(H(), "alter table DOC_004 drop column CLIENTE");
    kobtest::Exec(H(), "alter table DOC_004 add column CLIENTE varchar(80)");
    kobtest::Exec(H(), "update DOC_004 set CLIENTE='Bianchi' where NKOB=10");
    const CArchiveResult r = ArchivePaidDocuments(H(), 4, 0, Day(1, wxDateTime::Jan, 2024),
                                                  Day(31, wxDateTime::Dec, 2024));
    ASSERT_EQ(r.outcome, ArchiveOutcome::Done);
    EXPECT_EQ(Q("select CLIENTE from " + docseed::Table("DOC", r.archiveRif) + " where NKOB=10"),
              "Bianchi");
}

TEST(ArchiveNames, PeriodIsAddedAndTheNameFits) {
    const wxDateTime a(1, wxDateTime::Jan, 2024), b(31, wxDateTime::Dec, 2024);
    EXPECT_EQ(ArchiveName(L"Fatture", a, b), L"Fatture (01.01.2024-31.12.2024)");
    const wxString n = ArchiveName(wxString(L'x', 60), a, b);
    EXPECT_EQ(n.length(), 60u);
    EXPECT_TRUE(n.EndsWith(L" (01.01.2024-31.12.2024)"));
}

namespace {

// What an archiving may change, as text: the types and every row of the type's four tables.
std::string Snapshot(void* h) {
    std::string s = kobtest::Scalar(
        h,
        "select string_agg(RIF || '|' || DICITURA || '|' || TABELLA, ';' order by RIF) from "
        "Documenti");
    for (const char* t : {"DOC_004", "CNT_004", "RIC_004", "ALL_004"})
        s += "\n" + kobtest::Scalar(h, std::string("select md5(string_agg(x::text, ';' order by "
                                                   "x::text)) from ") +
                                           t + " x");
    s += "\n" + kobtest::Scalar(h,
                                "select count(*) from pg_tables where tablename ~ "
                                "'^(doc|cnt|ric|all)_[0-9]+$'");
    return s;
}

// True while a statement of this database waits for a lock.
bool SomeoneWaits(void* h) {
    return kobtest::Scalar(h,
                           "select count(*) from pg_stat_activity where datname = "
                           "current_database() and wait_event_type = 'Lock'") != "0";
}

}  // namespace

TEST_F(Archive, ACancelBetweenTheStatementsLeavesEverythingAsItWas) {
    // Keys used by rolled-back archive types are not given again: the types' sequence must be
    // past the fixture's own keys.
    kobtest::Exec(H(), "select setval(pg_get_serial_sequence('documenti','rif'), 100)");
    const std::string before = Snapshot(H());
    // Cancelled after each of the steps in turn: after the payments, the reminders, the
    // attachments and the documents have moved.
    for (int stopAfter = 1; stopAfter <= 4; ++stopAfter) {
        std::atomic<bool> cancel{false};
        int steps = 0;
        const CArchiveResult r = ArchivePaidDocuments(
            H(), 4, 0, Day(1, wxDateTime::Jan, 2024), Day(31, wxDateTime::Dec, 2024),
            [&](long, long) {
                if (++steps == stopAfter) cancel = true;
            },
            &cancel);
        EXPECT_EQ(r.outcome, ArchiveOutcome::Cancelled) << stopAfter;
        EXPECT_EQ(steps, stopAfter);
        EXPECT_EQ(Snapshot(H()), before) << stopAfter;
    }
    // Not cancelled, the same call moves the documents.
    std::atomic<bool> cancel{false};
    EXPECT_EQ(ArchivePaidDocuments(H(), 4, 0, Day(1, wxDateTime::Jan, 2024),
                                   Day(31, wxDateTime::Dec, 2024), {}, &cancel)
                  .outcome,
              ArchiveOutcome::Done);
    EXPECT_NE(Snapshot(H()), before);
}

TEST_F(Archive, ACancelThroughTheServerStopsTheRunningStatementAndRollsBack) {
    const std::string before = Snapshot(H());
    // Another session holds the attachments table: the archiving waits inside its transaction,
    // with its documents locked, until the cancel stops it.
    void* other = db->Connect();
    ASSERT_NE(other, nullptr);
    kobtest::Exec(other, "begin");
    kobtest::Exec(other, "lock table ALL_004 in access exclusive mode");
    CArchiveResult r;
    {
        CDbJob job([this] { return CDbJob::ConnectLike(H()); },
                   [&](void* handle, const std::atomic<bool>& cancel) {
                       r = ArchivePaidDocuments(handle, 4, 0, Day(1, wxDateTime::Jan, 2024),
                                                Day(31, wxDateTime::Dec, 2024), {}, &cancel);
                   });
        ASSERT_TRUE(job.Start());
        while (!SomeoneWaits(H())) std::this_thread::yield();
        EXPECT_FALSE(job.WaitFor(std::chrono::milliseconds(0)));
        job.Cancel();
        job.Join();
        EXPECT_TRUE(job.WaitFor(std::chrono::milliseconds(0)));
        EXPECT_FALSE(job.ConnectFailed());
    }
    kobtest::Exec(other, "rollback");
    CSqlVox::Close(other);
    EXPECT_EQ(r.outcome, ArchiveOutcome::Cancelled);
    EXPECT_EQ(Snapshot(H()), before);
}

TEST_F(Archive, ADocumentPaidByAnotherConnectionDuringTheRunStaysWithItsPayments) {
    // Once the payments have moved, another workstation pays document 12 of the same period
    // and registers a payment on it: the run goes on with the documents it chose at the start.
    void* other = db->Connect();
    ASSERT_NE(other, nullptr);
    int steps = 0;
    const CArchiveResult r = ArchivePaidDocuments(
        H(), 4, 0, Day(1, wxDateTime::Jan, 2024), Day(31, wxDateTime::Dec, 2024), [&](long, long) {
            if (++steps != 1) return;
            kobtest::Exec(other, "insert into CNT_004 (NKOB,IMPORTO) values (12,7)");
            kobtest::Exec(other, "update DOC_004 set PAGATO=true where NKOB=12");
        });
    CSqlVox::Close(other);
    ASSERT_EQ(r.outcome, ArchiveOutcome::Done);
    const std::string arc = docseed::Table("DOC", r.archiveRif).substr(3);
    EXPECT_EQ(DocNkobs("DOC" + arc), "10,11");
    EXPECT_EQ(r.documents, 2);
    EXPECT_EQ(DocNkobs("DOC_004"), "12,13");
    EXPECT_EQ(Nkobs("CNT_004"), "12,12,13");
    for (const char* t : {"CNT", "RIC", "ALL"}) EXPECT_EQ(Nkobs(t + arc), "10,11") << t;
}

TEST_F(Archive, AnArchiveThatReceivedRowsCanBeExtended) {
    // Keys the active tables gave and then lost (deleted rows) must not come back either.
    kobtest::Exec(H(), "insert into CNT_004 (NKOB,IMPORTO) values (12,1)");
    kobtest::Exec(H(), "delete from CNT_004 where IMPORTO=1");
    const CArchiveResult r = ArchivePaidDocuments(H(), 4, 0, Day(1, wxDateTime::Jan, 2024),
                                                  Day(31, wxDateTime::Dec, 2024));
    ASSERT_EQ(r.outcome, ArchiveOutcome::Done);
    const std::string arc = docseed::Table("DOC", r.archiveRif).substr(3);
    auto last = [&](const std::string& table, const char* key) {
        return std::stol(Q("select coalesce(pg_sequence_last_value(pg_get_serial_sequence('" +
                           table + "','" + key + "')::regclass),0)"));
    };
    for (const char* t : {"doc", "cnt", "ric", "all"}) {
        const char* key = std::string(t) == "doc" ? "nkob" : "rif";
        EXPECT_GE(last(t + arc, key), last(std::string(t) + "_004", key)) << t;
    }

    // The archive receives a payment and a reminder; the active type registers another payment
    // on document 13, whose key may meet the archive's new one. Archiving 2023 still works.
    kobtest::Exec(H(), "insert into CNT" + arc + " (NKOB,IMPORTO) values (10,3)");
    kobtest::Exec(H(), "insert into RIC" + arc +
                           " (NKOB,NUMERO,DATA,TERMINE) values "
                           "(10,2,'2024-02-01',10)");
    kobtest::Exec(H(), "insert into CNT_004 (NKOB,IMPORTO) values (13,4)");
    kobtest::Exec(H(), "insert into CNT_004 (NKOB,IMPORTO) values (13,6)");
    const CArchiveResult again = ArchivePaidDocuments(
        H(), 4, r.archiveRif, Day(1, wxDateTime::Jan, 2023), Day(31, wxDateTime::Dec, 2023));
    ASSERT_EQ(again.outcome, ArchiveOutcome::Done);
    EXPECT_EQ(again.documents, 1);
    EXPECT_EQ(Q("select string_agg(NKOB || ':' || IMPORTO::numeric(10,2), ',' order by NKOB, "
                "IMPORTO) from CNT" +
                arc),
              "10:3.00,10:5.00,11:5.00,13:4.00,13:5.00,13:6.00");
    EXPECT_EQ(Q("select count(distinct RIF) from CNT" + arc), "6");
    EXPECT_EQ(Nkobs("RIC" + arc), "10,10,11,13");
    EXPECT_EQ(Nkobs("CNT_004"), "12");
    // And rows written afterwards still get keys of their own.
    kobtest::Exec(H(), "insert into CNT" + arc + " (NKOB,IMPORTO) values (13,1)");
    kobtest::Exec(H(), "insert into DOC" + arc + " (NCLIENTE) values (1)");
}

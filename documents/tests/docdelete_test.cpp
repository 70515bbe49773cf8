// Deleting a document with its payments, reminders and attachments, all or nothing, and deleting
// a letterhead sheet, against the real server.
#include "docdelete.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "dbconfig.h"
#include "docseed.h"
#include "schemaprompt.h"
#include "testdb.h"

using docseed::Count;
using docseed::Doc;

namespace {

// Each test gets its own scratch database with the schema, one type with RIF 4 and two documents,
// 10 and 11, seeded alike, so a delete of one can be checked against the untouched other.
class DocDelete : public ::testing::Test {
protected:
    void SetUp() override {
        db = std::make_unique<kobtest::ScratchDatabase>("docdelete");
        StrictPrompt prompt;
        // ASSERT_TRUE ends SetUp on failure, so no seeding runs against a database without its
        // tables.
        ASSERT_TRUE(CDBConfig::InitializeDB(H(), prompt));
        docseed::MakeType(H(), 4, 1, "Fattura");
        // Each document gets two payments, one reminder and one attachment, which is why Rows() of
        // either starts as "1 2 1 1".
        for (long nkob : {10, 11}) {
            docseed::MakeDoc(H(), 4, docseed::DocNo(nkob));
            const std::string k = std::to_string(nkob);
            kobtest::Exec(H(),
                          "insert into CNT_004 (NKOB,IMPORTO) values (" + k + ",5),(" + k + ",7)");
            kobtest::Exec(H(), "insert into RIC_004 (NKOB,NUMERO,DATA,TERMINE) values (" + k +
                                   ",1,'2024-01-01',10)");
            kobtest::Exec(H(), "insert into ALL_004 (NKOB,ALLEGATO,TIPO) values (" + k +
                                   ",'\\x0102'::bytea,0)");
        }
    }
    void* H() { return db->Handle(); }
    // Rows of the document nkob in each of the four tables, as "DOC CNT RIC ALL".
    std::string Rows(long nkob) {
        std::string s;
        // The order of this list fixes the order of the counts in the result: DOC_004, CNT_004,
        // RIC_004, ALL_004.
        for (const char* t : {"DOC_004", "CNT_004", "RIC_004", "ALL_004"}) {
            if (!s.empty()) s += " ";
            s += std::to_string(Count(H(), std::string(t) + " where NKOB=" + std::to_string(nkob)));
        }
        return s;
    }

    std::unique_ptr<kobtest::ScratchDatabase> db;
};

TEST_F(DocDelete, DocumentGoesWithItsPaymentsRemindersAndAttachments) {
    // The seeded state is checked first, so the expectations after the delete are not read against
    // a wrong start.
    ASSERT_EQ(Rows(10), "1 2 1 1");
    EXPECT_EQ(DeleteDocument(H(), 4, 10), DbWrite::Done);
    EXPECT_EQ(Rows(10), "0 0 0 0");
    EXPECT_EQ(Rows(11), "1 2 1 1");  // the other document keeps everything
}

TEST_F(DocDelete, TypeWithoutRemindersTableDeletesTheOtherThree) {
    // An empty TABRIC gives the type no reminders table, so the delete leaves the reminder row in
    // place and the counts come out "0 0 1 0".
    kobtest::Exec(H(), "update Documenti set TABRIC='' where RIF=4");
    EXPECT_EQ(DeleteDocument(H(), 4, 10), DbWrite::Done);
    EXPECT_EQ(Rows(10), "0 0 1 0");
}

TEST_F(DocDelete, FailedDeleteLeavesEverythingInPlace) {
    struct Case {
        const char* what;
        const char* change;
    };
    // Each case spoils the type row in one way; Failed together with unchanged counts in all four
    // tables shows that no table was emptied before the failure was found.
    const Case cases[] = {
        {"attachments table missing", "update Documenti set TABALL='ALL_099' where RIF=4"},
        {"payments table missing", "update Documenti set TABCNT='CNT_099' where RIF=4"},
        {"name that is no table name", "update Documenti set TABRIC='RIC_004;x' where RIF=4"},
        {"documents table of the wrong kind", "update Documenti set TABELLA='CNT_004' where RIF=4"},
        {"no documents table", "update Documenti set TABELLA='' where RIF=4"},
        {"type row gone", "delete from Documenti where RIF=4"},
    };
    // Copy of the intact type rows, restored after every case so that each case starts from the
    // seeded type row and not from the previous case's change.
    kobtest::Exec(H(), "create table TypesKept as select * from Documenti");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kobtest::Exec(H(), c.change);
        EXPECT_EQ(DeleteDocument(H(), 4, 10), DbWrite::Failed);
        EXPECT_EQ(Rows(10), "1 2 1 1");
        kobtest::Exec(H(), "delete from Documenti; insert into Documenti select * from TypesKept");
    }
}

TEST_F(DocDelete, DocumentGoneMeanwhileDeletesNothing) {
    // Another workstation deleted it first: this delete finds nothing and says so.
    void* other = db->Connect();
    EXPECT_EQ(DeleteDocument(other, 4, 10), DbWrite::Done);
    CSqlVox::Close(other);
    // The row is already gone, so the result is Gone rather than Done or Failed.
    EXPECT_EQ(DeleteDocument(H(), 4, 10), DbWrite::Gone);
    EXPECT_EQ(Rows(11), "1 2 1 1");
}

TEST_F(DocDelete, SheetIsDeletedByItsNumber) {
    kobtest::Exec(H(), "insert into Fogli (NKOB,INFO) values (1,'a'),(2,'b')");
    EXPECT_EQ(DeleteSheet(H(), 2), DbWrite::Done);
    EXPECT_EQ(Count(H(), "Fogli"), 1);
    EXPECT_EQ(Count(H(), "Fogli where NKOB=1"), 1);
    EXPECT_EQ(DeleteSheet(H(), 2), DbWrite::Gone);  // already deleted elsewhere
    // With the table itself dropped the delete is Failed, which is kept apart from Gone, the case
    // of a row already deleted.
    kobtest::Exec(H(), "drop table Fogli");
    EXPECT_EQ(DeleteSheet(H(), 1), DbWrite::Failed);
}

}  // namespace

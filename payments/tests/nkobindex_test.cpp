// The NKOB indexes of the registrations, reminders and attachments tables: made with a type's
// tables, and at start-up for databases whose tables were made without them.
#include <gtest/gtest.h>

#include <string>

#include "dbconfig.h"
#include "schemaprompt.h"
#include "sqlvox.h"
#include "testdb.h"

namespace {

// The indexes of a table as "name:definition" lines, in name order.
std::string Indexes(void* h, const std::string& table) {
    return kobtest::Scalar(h,
                           "select coalesce(string_agg(indexname || ':' || indexdef, E'\\n' order "
                           "by indexname), '') from pg_indexes where schemaname='public' and "
                           "tablename='" +
                               table + "'");
}

std::string IndexOn(const std::string& table) {
    return table + "_nkob:CREATE INDEX " + table + "_nkob ON public." + table +
           " USING btree (nkob)";
}

// Documenti rows of the types 001 up to the given one, with their four table names.
void DocumentTypes(void* h, int types) {
    std::string sql =
        "insert into Documenti (RIF,RIFLINK,DICITURA,TABELLA,TABCNT,TABRIC,TABALL) "
        "values ";
    for (int rif = 1; rif <= types; ++rif) {
        const std::string n = "00" + std::to_string(rif);
        sql += (rif > 1 ? "," : "") + std::string("(") + std::to_string(rif) + "," +
               std::to_string(rif) + ",'T','DOC_" + n + "','CNT_" + n + "','RIC_" + n + "','ALL_" +
               n + "')";
    }
    kobtest::Exec(h, sql);
}

TEST(NkobIndexes, MadeWithTheTypesTables) {
    kobtest::ScratchDatabase db;
    void* h = db.Handle();
    ASSERT_TRUE(CDBConfig::CreateDocTypeTables(7, h));
    EXPECT_EQ(Indexes(h, "doc_007"),
              "doc_007_pkey:CREATE UNIQUE INDEX doc_007_pkey ON "
              "public.doc_007 USING btree (nkob)");
    for (const std::string t : {"cnt_007", "ric_007", "all_007"})
        EXPECT_EQ(Indexes(h, t), IndexOn(t) + "\n" + t + "_pkey:CREATE UNIQUE INDEX " + t +
                                     "_pkey ON public." + t + " USING btree (rif)");
    // A failing type leaves no index behind either.
    kobtest::Exec(h, "create table RIC_008 (RIF integer)");
    EXPECT_FALSE(CDBConfig::CreateDocTypeTables(8, h));
    EXPECT_EQ(kobtest::Scalar(h, "select count(*) from pg_indexes where indexname like '%008%'"),
              "0");
}

TEST(NkobIndexes, StartUpAddsTheMissingOnesAndChangesNothingElse) {
    kobtest::ScratchDatabase db;
    void* h = db.Handle();
    DeclinePrompt prompt;
    ASSERT_TRUE(CDBConfig::InitializeDB(h, prompt));
    // Two types as an older program made them (no NKOB index), one of them with data; a third
    // type named in Documenti whose tables are gone; one type whose RIC table has its index.
    DocumentTypes(h, 4);
    for (const char* type : {"001", "002", "004"}) {
        const std::string n(type);
        ASSERT_TRUE(CDBConfig::CreateDBArcDoc("DOC_" + n, h));
        ASSERT_TRUE(CDBConfig::CreateDBArcCnt("CNT_" + n, h));
        ASSERT_TRUE(CDBConfig::CreateDBArcRic("RIC_" + n, h));
        ASSERT_TRUE(CDBConfig::CreateDBArcAll("ALL_" + n, h));
    }
    kobtest::Exec(h, "create index ric_004_nkob on RIC_004 (NKOB)");
    kobtest::Exec(h, "insert into CNT_001 (NKOB,IMPORTO) select i, i from generate_series(1,50) i");
    const std::string columns =
        "select string_agg(table_name || '.' || column_name || ' ' || "
        "data_type, ',' order by table_name, ordinal_position) from "
        "information_schema.columns where table_schema='public'";
    const std::string before = kobtest::Scalar(h, columns);
    const std::string rows = "select sum(NKOB) || '/' || count(*) from CNT_001";
    const std::string rowsBefore = kobtest::Scalar(h, rows);

    for (int start = 0; start < 2; ++start) {  // a second start finds nothing to do
        ASSERT_TRUE(CDBConfig::InitializeDB(h, prompt));
        for (const char* type : {"001", "002", "004"})
            for (const char* prefix : {"cnt_", "ric_", "all_"}) {
                const std::string t = std::string(prefix) + type;
                EXPECT_EQ(kobtest::Scalar(h, "select count(*) from pg_indexes where tablename='" +
                                                 t + "' and indexname='" + t + "_nkob'"),
                          "1")
                    << t;
            }
        EXPECT_EQ(Indexes(h, "doc_001"),
                  "doc_001_pkey:CREATE UNIQUE INDEX doc_001_pkey ON "
                  "public.doc_001 USING btree (nkob)");
        EXPECT_EQ(kobtest::Scalar(h, columns), before);
        EXPECT_EQ(kobtest::Scalar(h, rows), rowsBefore);
        EXPECT_EQ(kobtest::Scalar(h, "select IDVER from Indici"), "71");
    }
    // The plan of one document's registrations goes through the index.
    kobtest::Exec(h, "analyze CNT_001");
    EXPECT_NE(kobtest::Scalar(h,
                              "set enable_seqscan=off; explain (format json) select * from "
                              "CNT_001 where NKOB=7")
                  .find("cnt_001_nkob"),
              std::string::npos);
}

TEST(NkobIndexes, AFailureLeavesNoIndexAndTheStartGoesOn) {
    kobtest::ScratchDatabase db;
    void* h = db.Handle();
    DeclinePrompt prompt;
    ASSERT_TRUE(CDBConfig::InitializeDB(h, prompt));
    DocumentTypes(h, 1);
    ASSERT_TRUE(CDBConfig::CreateDBArcCnt("CNT_001", h));
    ASSERT_TRUE(CDBConfig::CreateDBArcAll("ALL_001", h));
    // A RIC table without NKOB (made by hand): its index cannot be made, so none is.
    kobtest::Exec(h, "create table RIC_001 (RIF integer)");
    EXPECT_TRUE(CDBConfig::InitializeDB(h, prompt));
    EXPECT_EQ(kobtest::Scalar(h, "select count(*) from pg_indexes where indexname like '%_nkob'"),
              "0");
    EXPECT_EQ(kobtest::Scalar(h, "select count(*) from Documenti"), "1");
}

}  // namespace

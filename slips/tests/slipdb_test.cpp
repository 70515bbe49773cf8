// Slip layouts, payee accounts and the list of unpaid documents against the real server.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "cedpaneldata.h"
#include "dbconfig.h"
#include "docstore.h"
#include "listtext.h"
#include "schemaprompt.h"
#include "slipdoc.h"
#include "testdb.h"

using kobtest::Exec;

namespace {

class SlipDb : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        StrictPrompt prompt;
        ASSERT_TRUE(CDBConfig::InitializeDB(kobtest::Db().Handle(), prompt));
    }
    void* H() { return kobtest::Db().Handle(); }
    long InsertId(const std::string& sql) {
        CSqlVox q(H());
        EXPECT_TRUE(q.Query(sql)) << q.GetError() << "\n" << sql;
        return q.InsertID();
    }
};

// Every long member of the record with its column, and the booleans and strings likewise.
const std::vector<std::pair<const char*, long CedPanelData::*>> kLongColumns = {
    {"IMP_R_V", &CedPanelData::IMP_R_V},   {"IMP_R_O", &CedPanelData::IMP_R_O},
    {"IMP_G_O", &CedPanelData::IMP_G_O},   {"IMP_G_V", &CedPanelData::IMP_G_V},
    {"DIST_NUM", &CedPanelData::DIST_NUM}, {"DIST_DEC", &CedPanelData::DIST_DEC},
    {"VER_PR_O", &CedPanelData::VER_PR_O}, {"VER_PG_O", &CedPanelData::VER_PG_O},
    {"VER_PR_V", &CedPanelData::VER_PR_V}, {"VER_PG_V", &CedPanelData::VER_PG_V},
    {"VER_P_L", &CedPanelData::VER_P_L},   {"VER_DG_O", &CedPanelData::VER_DG_O},
    {"VER_DG_V", &CedPanelData::VER_DG_V}, {"VER_DR_O", &CedPanelData::VER_DR_O},
    {"VER_DR_V", &CedPanelData::VER_DR_V}, {"VER_D_L", &CedPanelData::VER_D_L},
    {"MOT_O", &CedPanelData::MOT_O},       {"MOT_V", &CedPanelData::MOT_V},
    {"CC_R_O", &CedPanelData::CC_R_O},     {"CC_R_V", &CedPanelData::CC_R_V},
    {"CC_G_O", &CedPanelData::CC_G_O},     {"CC_G_V", &CedPanelData::CC_G_V},
    {"PVR_O", &CedPanelData::PVR_O},       {"PVR_V", &CedPanelData::PVR_V},
    {"PVR_RO", &CedPanelData::PVR_RO},     {"PVR_RV", &CedPanelData::PVR_RV},
    {"IST_R_O", &CedPanelData::IST_R_O},   {"IST_R_V", &CedPanelData::IST_R_V},
    {"IST_G_O", &CedPanelData::IST_G_O},   {"IST_G_V", &CedPanelData::IST_G_V},
    {"IST_D_L", &CedPanelData::IST_D_L},   {"QR_L_O", &CedPanelData::QR_L_O},
    {"QR_L_V", &CedPanelData::QR_L_V},
};
const std::vector<std::pair<const char*, bool CedPanelData::*>> kBoolColumns = {
    {"IMP", &CedPanelData::IMP},         {"VER_P", &CedPanelData::VER_P},
    {"VER_D", &CedPanelData::VER_D},     {"MOT", &CedPanelData::MOT},
    {"CC", &CedPanelData::CC},           {"PVR_P", &CedPanelData::PVR_P},
    {"INF_TES", &CedPanelData::INF_TES}, {"INF_NUM", &CedPanelData::INF_NUM},
    {"INF_PVR", &CedPanelData::INF_PVR}, {"INF_IMP", &CedPanelData::INF_IMP},
    {"INF_DAT", &CedPanelData::INF_DAT}, {"INF_TPG", &CedPanelData::INF_TPG},
    {"INF_TXT", &CedPanelData::INF_TXT}, {"IST", &CedPanelData::IST},
};
const std::vector<std::pair<const char*, wxString CedPanelData::*>> kFontColumns = {
    {"FT_TT", &CedPanelData::FT_TT}, {"FT_RE", &CedPanelData::FT_RE},
    {"FT_RC", &CedPanelData::FT_RC}, {"FT_GE", &CedPanelData::FT_GE},
    {"FT_GC", &CedPanelData::FT_GC}, {"FT_PV", &CedPanelData::FT_PV},
};

}  // namespace

TEST_F(SlipDb, LayoutRowLoadsEveryColumnIntoItsOwnMember) {
    // Distinct values everywhere, so a column read into the wrong member shows.
    std::string cols = "CEDOLA,FORMATO,TIPO,MOT_PRN", vals = "'Completa',1,1,2";
    for (size_t i = 0; i < kLongColumns.size(); ++i) {
        cols += std::string(",") + kLongColumns[i].first;
        vals += "," + std::to_string(1001 + 37 * i);
    }
    for (size_t i = 0; i < kBoolColumns.size(); ++i) {
        cols += std::string(",") + kBoolColumns[i].first;
        vals += i % 2 ? ",false" : ",true";
    }
    for (size_t i = 0; i < kFontColumns.size(); ++i) {
        cols += std::string(",") + kFontColumns[i].first;
        vals += ",E'DejaVu Sans " + std::to_string(8 + i) + "'";
    }
    const long rif =
        InsertId("insert into Cedole (" + cols + ") values (" + vals + ") returning RIF");
    ASSERT_GT(rif, 0);

    CedPanelData d;
    d.RIF = rif;
    d.TITOLARE = "payee stays";
    d.BANCALOC = "bank place stays";
    ASSERT_EQ(LoadCedola(H(), d), CedLoad::Loaded);
    EXPECT_EQ(d.RIF, rif);
    EXPECT_EQ(d.FORMATO, 1);
    EXPECT_EQ(d.TIPO, CED_KIND_QR);
    EXPECT_EQ(d.MOT_PRN, CED_MOT_REFERENCE);
    for (size_t i = 0; i < kLongColumns.size(); ++i)
        EXPECT_EQ(d.*kLongColumns[i].second, static_cast<long>(1001 + 37 * i))
            << kLongColumns[i].first;
    for (size_t i = 0; i < kBoolColumns.size(); ++i)
        EXPECT_EQ(d.*kBoolColumns[i].second, i % 2 == 0) << kBoolColumns[i].first;
    for (size_t i = 0; i < kFontColumns.size(); ++i)
        EXPECT_EQ(d.*kFontColumns[i].second, wxString::Format("DejaVu Sans %d", int(8 + i)))
            << kFontColumns[i].first;
    EXPECT_EQ(d.TITOLARE, "payee stays");
    EXPECT_EQ(d.BANCALOC, "bank place stays");

    // Empty clears everything, the payee and the fonts too.
    d.Empty();
    EXPECT_EQ(d.RIF, 0);
    EXPECT_EQ(d.TITOLARE, "");
    EXPECT_EQ(d.FT_GC, "");
    EXPECT_FALSE(d.IST);
    EXPECT_EQ(d.QR_L_V, 0);
}

TEST_F(SlipDb, NoLayoutMissingRowAndNullColumns) {
    CedPanelData d;
    d.MOT_O = 77;
    EXPECT_EQ(LoadCedola(H(), d), CedLoad::NoLayout);
    EXPECT_EQ(d.MOT_O, 77);

    d.RIF = 999999;
    EXPECT_EQ(LoadCedola(H(), d), CedLoad::Missing);
    EXPECT_EQ(d.RIF, 999999);
    EXPECT_EQ(d.MOT_O, 77);

    // A row carried over from an older schema: NULL reads as 0, false and empty.
    const long rif = InsertId(
        "insert into Cedole (CEDOLA,FORMATO,MOT_O,PVR_P) values ('Vecchia',0,12,true) "
        "returning RIF");
    d.Empty();
    d.RIF = rif;
    ASSERT_EQ(LoadCedola(H(), d), CedLoad::Loaded);
    EXPECT_EQ(d.MOT_O, 12);
    EXPECT_TRUE(d.PVR_P);
    EXPECT_FALSE(d.IMP);
    EXPECT_EQ(d.TIPO, CED_KIND_PVR);
    EXPECT_EQ(d.FT_TT, "");
    EXPECT_EQ(d.QR_L_O, 0);

    // A database without the table: the statement fails and the record stays.
    kobtest::ScratchDatabase bare("slipbare");
    d.MOT_O = 55;
    EXPECT_EQ(LoadCedola(bare.Handle(), d), CedLoad::Failed);
    EXPECT_EQ(d.MOT_O, 55);
}

TEST_F(SlipDb, PayeeComesFromTheTypesAccountAndIsNeverLeftOver) {
    const long account = InsertId(
        "insert into Conti (TITOLARE,VIA,LOCALITA,BANCA,BANCALOC) values "
        "(E'Brenvik Sagl',E'Via Nassa 1',E'6900 Lugano',E'PostFinance',E'Bern') returning RIF");
    const long withAccount = InsertId(
        "insert into Documenti (DICITURA,RIFCNT) values "
        "(E'Fatture'," +
        std::to_string(account) + ") returning RIF");
    const long withoutAccount =
        InsertId("insert into Documenti (DICITURA,RIFCNT) values (E'Note',0) returning RIF");
    const long lostAccount =
        InsertId("insert into Documenti (DICITURA,RIFCNT) values (E'Altro',987654) returning RIF");

    CedPanelData d;
    ASSERT_TRUE(LoadSlipPayee(H(), withAccount, d));
    EXPECT_EQ(d.TITOLARE, "Brenvik Sagl");
    EXPECT_EQ(d.VIA, "Via Nassa 1");
    EXPECT_EQ(d.LOCALITA, "6900 Lugano");
    EXPECT_EQ(d.BANCA, "PostFinance");
    EXPECT_EQ(d.BANCALOC, "Bern");

    for (long type : {withoutAccount, lostAccount, 424242L}) {
        CedPanelData e = d;
        bool failed = true;
        EXPECT_FALSE(LoadSlipPayee(H(), type, e, &failed));
        EXPECT_FALSE(failed) << "no account is no failure";
        EXPECT_EQ(e.TITOLARE, "");
        EXPECT_EQ(e.VIA, "");
        EXPECT_EQ(e.LOCALITA, "");
        EXPECT_EQ(e.BANCA, "");
        EXPECT_EQ(e.BANCALOC, "");
    }
    // A database without the tables: the statement fails, and says why.
    kobtest::ScratchDatabase bare("slippayee");
    bool failed = false;
    std::string error;
    EXPECT_FALSE(LoadSlipPayee(bare.Handle(), withAccount, d, &failed, &error));
    EXPECT_TRUE(failed);
    EXPECT_NE(error.find("documenti"), std::string::npos) << error;
    EXPECT_EQ(d.TITOLARE, "");
}

TEST_F(SlipDb, UnpaidDocumentsByTypeKindAndDates) {
    ASSERT_TRUE(CDBConfig::CreateDocTypeTables(31, H()));
    const std::string ins =
        "insert into DOC_031 (NKOB,CLIENTE,VIA,LOCALITA,DATA,PAGATO,PAGMOD,TOTALE,ACCONTO) values ";
    Exec(H(), ins +
                  "(7,E'Sette',E'Via 7',E'6500 Bellinzona','2024-03-10',false,0,100.10,0),"
                  "(9,E'Nove',E'Via 9',E'6600 Locarno','2024-03-10',false,0,0.3,0.1),"
                  "(3,E'Tre',E'Via 3',E'6900 Lugano','2024-03-01',false,0,50,50),"
                  "(26,E'Ventisei',E'',E'','2024-03-31',false,0,1234.56,234.56),"
                  "(4,E'Pagato',E'',E'','2024-03-05',true,0,10,0),"
                  "(5,E'Bonifico',E'',E'','2024-03-05',false,1,10,0),"
                  "(6,E'QR',E'',E'','2024-03-05',false,2,10,0),"
                  "(8,E'RF',E'',E'','2024-03-05',false,3,10,0),"
                  "(10,E'Prima',E'',E'','2024-02-29',false,0,10,0),"
                  "(11,E'Dopo',E'',E'','2024-04-01',false,0,10,0),"
                  "(12,E'Senza modo',E'',E'','2024-03-05',false,null,10,0)");

    const wxDateTime from(1, wxDateTime::Mar, 2024), to(31, wxDateTime::Mar, 2024);
    std::vector<UnpaidDocument> rows;
    ASSERT_TRUE(ListUnpaidDocuments(H(), "DOC_031", 1, false, from, to, &rows));
    ASSERT_EQ(rows.size(), 4u);
    // Oldest date first; within one date the higher number first.
    EXPECT_EQ(rows[0].nkob, 3);
    EXPECT_EQ(rows[1].nkob, 9);
    EXPECT_EQ(rows[2].nkob, 7);
    EXPECT_EQ(rows[3].nkob, 26);
    EXPECT_EQ(rows[0].amount, "0.00");  // unpaid although ACCONTO equals TOTALE
    EXPECT_EQ(rows[1].amount, "0.20");  // whole cents, not 0.19999...
    EXPECT_EQ(rows[2].amount, "100.10");
    EXPECT_EQ(rows[3].amount, "1000.00");
    EXPECT_EQ(rows[3].number, "01.00001A");
    EXPECT_EQ(rows[3].date, "31.03.2024");
    EXPECT_EQ(rows[1].customer, "Nove");
    EXPECT_EQ(rows[1].street, "Via 9");
    EXPECT_EQ(rows[1].place, "6600 Locarno");

    ASSERT_TRUE(ListUnpaidDocuments(H(), "DOC_031", 0x2B, true, from, to, &rows));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].nkob, 8);
    EXPECT_EQ(rows[1].nkob, 6);
    EXPECT_EQ(rows[1].number, "2B.000006");

    // One day: both ends included.
    ASSERT_TRUE(ListUnpaidDocuments(H(), "DOC_031", 1, false, wxDateTime(10, wxDateTime::Mar, 2024),
                                    wxDateTime(10, wxDateTime::Mar, 2024), &rows));
    EXPECT_EQ(rows.size(), 2u);

    // A name that is no documents table never reaches the server.
    rows.resize(3);
    EXPECT_FALSE(ListUnpaidDocuments(H(), "DOC_031 where true; drop table Cedole; --", 1, false,
                                     from, to, &rows));
    EXPECT_TRUE(rows.empty());
    EXPECT_FALSE(ListUnpaidDocuments(H(), "CNT_031", 1, false, from, to, &rows));
    EXPECT_FALSE(ListUnpaidDocuments(H(), "DOC_999", 1, false, from, to, &rows));
}

TEST_F(SlipDb, DocumentRowOfAListedSlip) {
    ASSERT_TRUE(CDBConfig::CreateDocTypeTables(32, H()));
    Exec(H(),
         "insert into DOC_032 (NKOB,DATA,TERMINE,PAGRIF,VALUTA,COMUNICA,PAGCNT,PAGMOD,NAZIONE,"
         "CLIENTE,VIA,LOCALITA,TOTALE,ACCONTO,PAGATO) values (5,'2024-01-31',30,"
         "'210000000003139471430009017',1,E'Grazie, è tutto','010001628',0,3,E'Müller AG',"
         "E'Via 5',E'6900 Lugano',999.95,500,false),(6,'2024-01-31',null,null,null,null,null,null,"
         "null,null,null,null,null,null,null),(7,'2024-02-01',0,'',0,'','',0,0,E'Pagato',E'',E'',"
         "10,0,true)");
    SlipDocument d;
    d.number = "01.000005";
    ASSERT_EQ(ReadSlipDocument(H(), "DOC_032", 5, &d), DbRead::Found);
    EXPECT_EQ(d.reference, "210000000003139471430009017");
    EXPECT_EQ(d.currency, 1);
    EXPECT_EQ(d.dueDate, "01.03.2024");
    EXPECT_EQ(d.info, wxString::FromUTF8("Grazie, è tutto"));
    EXPECT_EQ(d.account, "010001628");
    EXPECT_EQ(d.payMode, 0);
    EXPECT_EQ(d.country, 3);
    EXPECT_EQ(d.customer, wxString::FromUTF8("Müller AG"));
    EXPECT_EQ(d.street, "Via 5");
    EXPECT_EQ(d.place, "6900 Lugano");
    EXPECT_EQ(d.date, "31.01.2024");
    EXPECT_EQ(d.amount, "499.95");  // the open amount, in whole cents
    EXPECT_FALSE(d.paid);
    EXPECT_EQ(d.number, "01.000005");

    SlipDocument e;
    e.payMode = 9;
    e.customer = "stale";
    ASSERT_EQ(ReadSlipDocument(H(), "DOC_032", 6, &e), DbRead::Found);
    EXPECT_EQ(e.payMode, 0);
    EXPECT_EQ(e.dueDate, "");
    EXPECT_EQ(e.customer, "");
    EXPECT_EQ(e.amount, "0.00");
    EXPECT_FALSE(e.paid);
    ASSERT_EQ(ReadSlipDocument(H(), "DOC_032", 7, &e), DbRead::Found);
    EXPECT_TRUE(e.paid);

    SlipDocument f;
    f.reference = "untouched";
    std::string error = "stale";
    EXPECT_EQ(ReadSlipDocument(H(), "DOC_032", 77, &f, &error), DbRead::NotFound);
    EXPECT_EQ(error, "");
    EXPECT_EQ(ReadSlipDocument(H(), "Cedole", 5, &f), DbRead::Failed);
    EXPECT_EQ(f.reference, "untouched");

    // A failed statement is told from a missing document, with the server's text, for one
    // document and for the list read in one statement, which leaves out the documents gone and
    // those marked paid, and numbers the others as their rows do.
    std::vector<UnpaidDocument> rows(4);
    rows[0].nkob = 6;
    rows[1].nkob = 77;
    rows[2].nkob = 7;
    rows[3].nkob = 5;
    rows[3].number = "01.000005";
    std::vector<SlipDocument> docs;
    std::vector<size_t> missing, paid;
    ASSERT_TRUE(ReadSlipDocuments(H(), "DOC_032", rows, &docs, &missing, &paid, &error));
    ASSERT_EQ(docs.size(), 2u);
    EXPECT_EQ(docs[1].reference, "210000000003139471430009017");
    EXPECT_EQ(docs[1].customer, wxString::FromUTF8("Müller AG"));
    EXPECT_EQ(docs[1].amount, "499.95");
    EXPECT_EQ(docs[1].number, "01.000005");
    EXPECT_EQ(missing, std::vector<size_t>{1});
    EXPECT_EQ(paid, std::vector<size_t>{2});
    kobtest::ScratchDatabase bare("slipdocs");
    EXPECT_EQ(ReadSlipDocument(bare.Handle(), "DOC_032", 5, &f, &error), DbRead::Failed);
    EXPECT_NE(error.find("doc_032"), std::string::npos) << error;
    EXPECT_FALSE(ReadSlipDocuments(bare.Handle(), "DOC_032", rows, &docs, &missing, &paid, &error));
    EXPECT_TRUE(docs.empty());
    EXPECT_TRUE(missing.empty());
    EXPECT_TRUE(paid.empty());
    EXPECT_NE(error.find("doc_032"), std::string::npos) << error;
}

TEST(DocumentNumberText, HexWithZeros) {
    EXPECT_EQ(DocumentNumberText(1, 26), "01.00001A");
    EXPECT_EQ(DocumentNumberText(0xAB, 0xFFFFFF), "AB.FFFFFF");
    EXPECT_EQ(TextOfCents(-5), "-0.05");
    EXPECT_EQ(TextOfCents(0), "0.00");
    EXPECT_EQ(TextOfCents(123450), "1234.50");
}

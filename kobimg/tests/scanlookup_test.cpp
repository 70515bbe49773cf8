// Looking up a scanned payment: documents that already carry it and the supplier it belongs to.
#include "scanlookup.h"

#include <gtest/gtest.h>

#include <string>

#include "dbconfig.h"
#include "docstore.h"
#include "kobpaneldata.h"
#include "pvrscan.h"
#include "schemaprompt.h"
#include "storedbill.h"
#include "testdb.h"

namespace {

void* h() { return kobtest::Db().Handle(); }
void Exec(const std::string& sql) { kobtest::Exec(h(), sql); }

// Types: 1 debtor, 2 and 3 creditor, 4 creditor archived, 5 creditor whose table name is no
// table name. Suppliers share accounts to show the prefix and the order.
class ScanLookup : public testing::Test {
protected:
    static void SetUpTestSuite() {
        DeclinePrompt prompt;
        ASSERT_TRUE(CDBConfig::InitializeDB(h(), prompt));
        Exec(
            "insert into Documenti (RIF,RIFLINK,DICITURA,TABELLA,ARCHIVIO,TMOV) values "
            "(1,1,'Fattura','DOC_001',0,false),(2,2,'Acquisto','DOC_002',0,true),"
            "(3,11,'Spese','DOC_003',0,true),(4,4,'Vecchi','DOC_004',1,true),"
            "(5,5,'Guasto','DOC_003;drop Clienti',0,true)");
        for (long rif = 1; rif <= 4; ++rif) ASSERT_TRUE(CDBConfig::CreateDocTypeTables(rif, h()));
        Exec(
            "insert into Clienti (NCLIENTE,CATTIPO,CATSCONTO,DEF,CLIENTE,DEDICA,VIA,CAP,LOCALITA,"
            "NIVA,NAZIONE,PVRCONTO,PVRINIT,IBAN,QRIBAN,INFPVR,INFPOS,INFPER) values "
            "(1,1,2,'Spettabile','Elettro SA','Contabilita','Via Roma 1','6900','Lugano',"
            "'CHE123456789',0,'010001628','21000','','',true,11,5),"
            "(2,1,0,'','Gas SA','','','','Bellinzona','',5,'010001628','','CH93 0076 2011 6238 "
            "5295 7','',false,0,0),"
            "(3,1,0,'','Percento SA','','','','','',0,'010037882','9%','','CH4431999123000889012',"
            "false,0,0),"
            "(4,1,1,'','Qr SA','','','','','',0,'','','','CH4431999123000889012',false,0,0)");
    }
    void SetUp() override {
        for (int t = 1; t <= 4; ++t) Exec("delete from DOC_00" + std::to_string(t));
    }
    static void Doc(int type, long nkob, int mode, const char* account, const char* reference) {
        Exec("insert into DOC_00" + std::to_string(type) + " (NKOB,PAGMOD,PAGCNT,PAGRIF) values (" +
             std::to_string(nkob) + "," + std::to_string(mode) + ",'" + account + "','" +
             reference + "')");
    }
};

// KobImg looks for a slip read from a coding line with the search KobSQL uses.
TEST_F(ScanLookup, SlipDuplicatesCompareReferencesAsNumbers) {
    Doc(1, 5, 0, "010001628", "210000000003139471430009017");  // a debtor type: not searched
    Doc(4, 6, 0, "010001628", "210000000003139471430009017");  // archived: not searched
    Doc(2, 7, 0, "010001628", "abc");                          // malformed: breaks nothing
    Doc(3, 0x2A, 0, "010001628", "00210000000003139471430009017");
    SlipDuplicate dup = FindSlipDocument(h(), L"210000000003139471430009017", L"010001628");
    ASSERT_EQ(dup.status, SlipDuplicate::Found);
    EXPECT_EQ(dup.riflink, 11);
    EXPECT_EQ(dup.nkob, 0x2A);
    EXPECT_EQ(DocumentNumberText(dup.riflink, dup.nkob), "0B.00002A");

    struct Miss {
        const wchar_t* account;
        const wchar_t* reference;
    };
    for (const Miss& m : {Miss{L"010001629", L"210000000003139471430009017"},
                          Miss{L"010001628", L"210000000003139471430009018"},
                          Miss{L"010001628", L""}, Miss{L"010001628", L"21' or '1'='1"}}) {
        EXPECT_EQ(FindSlipDocument(h(), m.reference, m.account).status, SlipDuplicate::None)
            << m.account << " " << m.reference;
    }
    // A QR-bill with the same reference is another payment mode.
    Doc(2, 8, 2, "CH4431999123000889012", "210000000003139471430009017");
    EXPECT_EQ(
        FindSlipDocument(h(), L"210000000003139471430009017", L"CH4431999123000889012").status,
        SlipDuplicate::None);

    // A reference stored with blanks, as typed into a document, is the same slip.
    Exec("delete from DOC_003");
    Doc(2, 9, 0, "010001628", "21 00000 00003 13947 14300 09017");
    dup = FindSlipDocument(h(), L"210000000003139471430009017", L"010001628");
    ASSERT_EQ(dup.status, SlipDuplicate::Found);
    EXPECT_EQ(DocumentNumberText(dup.riflink, dup.nkob), "02.000009");
}

// Leading zeros of a QR reference do not count: a reference stored with fewer digits than its
// 27 is the same bill.
TEST_F(ScanLookup, QrDuplicatesCompareReferencesWithoutLeadingZeros) {
    Doc(2, 3, 3, "CH4431999123000889012", "RF18539007547034");
    Doc(3, 4, 2, "CH4431999123000889012", "123456789012345678901234567");
    Doc(3, 5, 2, "CH4431999123000889012", "123457");
    struct Case {
        const wchar_t* account;
        const wchar_t* reference;
        const char* found;  // the document's number, or empty for none
    };
    const Case cases[] = {
        {L"CH4431999123000889012", L"RF18539007547034", "02.000003"},
        {L"CH4431999123000889012", L"123456789012345678901234567", "0B.000004"},
        {L"CH4431999123000889012", L"0123456789012345678901234567", "0B.000004"},
        {L"CH4431999123000889012", L"000000000000000000000123457", "0B.000005"},
        {L"CH4431999123000889012", L"", ""},
        {L"CH4431999123000889012", L"0000", ""},
        {L"CH4431999123000889013", L"123456789012345678901234567", ""},
    };
    for (const Case& c : cases) {
        CSlipDuplicate dup;
        ASSERT_TRUE(FindQrDuplicate(c.account, c.reference, dup, h()));
        EXPECT_EQ(dup.found ? dup.Key() : wxString(), c.found) << c.account << " " << c.reference;
    }
}

TEST_F(ScanLookup, SuppliersByAccountAndPrefix) {
    CSupplier s;
    ASSERT_TRUE(FindPvrSupplier(L"010001628", L"210000000003139471430009017", s, h()));
    ASSERT_TRUE(s.found);
    EXPECT_EQ(s.NCLIENTE, 1);  // both match; the first is taken
    ASSERT_TRUE(FindPvrSupplier(L"010001628", L"120000000000234478943216899", s, h()));
    EXPECT_EQ(s.NCLIENTE, 2);  // the prefix 21000 does not start it; the empty one does
    // A "%" in a stored prefix is a character, not a wildcard.
    ASSERT_TRUE(FindPvrSupplier(L"010037882", L"904370000000000000007078109", s, h()));
    EXPECT_FALSE(s.found);
    ASSERT_TRUE(FindPvrSupplier(L"010037882", L"9%0437", s, h()));
    EXPECT_EQ(s.NCLIENTE, 3);

    ASSERT_TRUE(FindQrSupplier(1, L"CH9300762011623852957", L"", s, h()));
    EXPECT_EQ(s.NCLIENTE, 2);  // the stored IBAN is written with blanks
    ASSERT_TRUE(FindQrSupplier(3, L"CH4431999123000889012", L"RF18539007547034", s, h()));
    EXPECT_EQ(s.NCLIENTE, 3);
    ASSERT_TRUE(
        FindQrSupplier(2, L"CH4431999123000889012", L"123456789012345678901234567", s, h()));
    EXPECT_EQ(s.NCLIENTE, 4);  // Percento's prefix "9%" does not start it
    ASSERT_TRUE(FindQrSupplier(0, L"CH4431999123000889012", L"", s, h()));
    EXPECT_FALSE(s.found);
}

TEST_F(ScanLookup, ApplySupplierFillsTheDocument) {
    CSupplier s;
    ASSERT_TRUE(FindPvrSupplier(L"010001628", L"210000000003139471430009017", s, h()));
    KobPanelData data;
    data.NAZIONE = 3;
    ApplySupplier(s, L"210000000003139471430009017", false, data);
    EXPECT_EQ(data.NCLIENTE, 1);
    EXPECT_EQ(data.CATEGORIA, 2);
    EXPECT_EQ(data.DEF, "Spettabile");
    EXPECT_EQ(data.CLIENTE, "Elettro SA");
    EXPECT_EQ(data.DEDICA, "Contabilita");
    EXPECT_EQ(data.VIA, "Via Roma 1");
    EXPECT_EQ(data.LOCALITA, "6900 Lugano");
    EXPECT_EQ(data.NIVA, "CHE123456789");
    EXPECT_EQ(data.NAZIONE, 3) << "the QR-bill keeps the creditor's country";
    EXPECT_EQ(data.INFO, "31394");

    ASSERT_TRUE(FindQrSupplier(1, L"CH9300762011623852957", L"", s, h()));
    data.INFO = L"mio";
    ApplySupplier(s, L"", true, data);
    EXPECT_EQ(data.LOCALITA, "Bellinzona");
    EXPECT_EQ(data.NAZIONE, 5);
    EXPECT_EQ(data.INFO, "mio") << "a supplier that does not ask leaves the info text";

    CSupplier none;
    ApplySupplier(none, L"", true, data);
    EXPECT_EQ(data.NCLIENTE, 2);
}

TEST_F(ScanLookup, FailedStatementsAreReported) {
    Exec("alter table DOC_002 rename to DOC_002_x");
    CSlipDuplicate dup;
    Doc(3, 9, 2, "CH4431999123000889012", "RF18539007547034");
    EXPECT_FALSE(FindQrDuplicate(L"CH4431999123000889012", L"RF18539007547034", dup, h()));
    EXPECT_TRUE(dup.found) << "the types after the failing one are still searched";
    Exec("alter table DOC_002_x rename to DOC_002");
}

}  // namespace

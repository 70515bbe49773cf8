// Payment registrations of a document against the real server: the document's ACCONTO and
// PAGATO follow every insert, change and deletion in the same transaction.
#include "payments.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "bankfiles_fixture.h"
#include "sqlvox.h"

namespace {

using bankfix::Exec;
using bankfix::h;
using bankfix::Scalar;

class PaymentsTest : public ::testing::Test {
protected:
    void SetUp() override {
        bankfix::SetUpDatabase();
        bankfix::ClearDocuments();
        Exec("drop trigger if exists refuse on DOC_001");
    }
    void TearDown() override { Exec("drop trigger if exists refuse on DOC_001"); }

    // Loads the document nkob of type rif; fails the test unless it loads.
    PayDocument Load(long rif, long nkob, std::vector<PayListLine>* lines = nullptr) {
        PayDocument doc;
        std::vector<PayListLine> own;
        EXPECT_EQ(LoadPayDocument(h(), rif, nkob, &doc, lines ? lines : &own), PayLoad::Ok);
        return doc;
    }
    static PayRegistration Reg(double amount, bool tmov, const char* date = "2024-03-10") {
        PayRegistration reg;
        reg.DATA.ParseISODate(date);
        reg.RIFCNT = 1;
        reg.OPERAZIONE = L"Pagamento";
        reg.IMPORTO = amount;
        reg.TMOV = tmov;
        return reg;
    }
    static std::string Acconto(const char* table = "DOC_001", long nkob = 1) {
        return Scalar(std::string("select to_char(ACCONTO,'FM999990.00')||' '||PAGATO::text "
                                  "from ") +
                      table + " where NKOB=" + std::to_string(nkob));
    }
};

// One insert after earlier registrations: what ACCONTO and PAGATO become.
struct InsertCase {
    const char* name;
    long type;  // 1 debtor (counts credits), 2 creditor (counts debits)
    double totale;
    std::vector<PayAmount> before;
    double amount;
    bool tmov;
    bool pagatoBefore;
    const char* expected;  // "ACCONTO PAGATO"
};

TEST_F(PaymentsTest, InsertKeepsPaidAmountAndFlagInStep) {
    const std::vector<InsertCase> cases = {
        {"partial", 1, 100.0, {}, 30.0, false, false, "30.00 false"},
        {"partial after partial", 1, 100.0, {{30.0, false}}, 40.0, false, false, "70.00 false"},
        {"full", 1, 100.0, {{30.0, false}}, 70.0, false, false, "100.00 true"},
        {"over-payment", 1, 100.0, {}, 120.0, false, false, "120.00 true"},
        {"other direction does not count",
         1,
         100.0,
         {{60.0, false}},
         50.0,
         true,
         false,
         "60.00 false"},
        {"refund in the other direction leaves paid flag",
         1,
         100.0,
         {{100.0, false}},
         10.0,
         true,
         true,
         "100.00 true"},
        {"user's paid flag is kept", 1, 100.0, {}, 10.0, false, true, "10.00 true"},
        {"cents exact", 1, 0.3, {{0.1, false}}, 0.2, false, false, "0.30 true"},
        {"one cent short",
         1,
         100.0,
         {{33.33, false}, {33.33, false}},
         33.33,
         false,
         false,
         "99.99 false"},
        {"creditor counts debits",
         2,
         50.0,
         {{20.0, true}, {99.0, false}},
         30.0,
         true,
         false,
         "50.00 true"},
        // Paid by the rule before; a refund does not untick it, only the user does.
        {"negative amount", 1, 100.0, {{100.0, false}}, -20.0, false, false, "80.00 true"},
    };
    for (const InsertCase& c : cases) {
        SCOPED_TRACE(c.name);
        bankfix::ClearDocuments();
        bankfix::Doc d;
        d.table = c.type == 1 ? "DOC_001" : "DOC_002";
        d.totale = c.totale;
        bankfix::Insert(d);
        PayDocument doc = Load(c.type, 1);
        PayChange change;
        for (const PayAmount& a : c.before)
            ASSERT_TRUE(InsertPayRegistration(h(), doc, Reg(a.amount, a.tmov), false, &change));
        if (c.pagatoBefore) ASSERT_TRUE(WritePayPagato(h(), doc, true));
        ASSERT_TRUE(InsertPayRegistration(h(), doc, Reg(c.amount, c.tmov), false, &change));
        EXPECT_GT(change.rif, 0);
        EXPECT_EQ(Acconto(d.table.c_str()), c.expected);
        EXPECT_EQ(change.pagato, std::string(c.expected).find("true") != std::string::npos);
        EXPECT_TRUE(change.hasIcon);
    }

    // The user's answer given with a part payment marks the document paid.
    bankfix::ClearDocuments();
    bankfix::Insert(bankfix::Doc());
    PayDocument doc = Load(1, 1);
    PayChange change;
    ASSERT_TRUE(InsertPayRegistration(h(), doc, Reg(10.0, false), true, &change));
    EXPECT_TRUE(change.pagato);
    EXPECT_EQ(Acconto(), "10.00 true");
}

TEST_F(PaymentsTest, ChangeAndDeletionKeepPaidAmountAndFlagInStep) {
    bankfix::Insert(bankfix::Doc());
    PayDocument doc = Load(1, 1);
    PayChange a, b, change;
    ASSERT_TRUE(InsertPayRegistration(h(), doc, Reg(40.0, false), false, &a));
    ASSERT_TRUE(InsertPayRegistration(h(), doc, Reg(60.0, false), false, &b));
    EXPECT_EQ(Acconto(), "100.00 true");

    // Turned into the other direction: it no longer counts, the paid flag stays.
    std::vector<std::string> clashes;
    ASSERT_EQ(UpdatePayRegistration(h(), doc, a.rif, Reg(40.0, false), Reg(40.0, true), &change,
                                    &clashes),
              DbWrite::Done);
    EXPECT_EQ(Acconto(), "60.00 true");
    // Only the user unticks the flag; a change below the total leaves it as it is.
    ASSERT_TRUE(WritePayPagato(h(), doc, false));
    ASSERT_EQ(UpdatePayRegistration(h(), doc, a.rif, Reg(40.0, true), Reg(15.5, false), &change,
                                    &clashes),
              DbWrite::Done);
    EXPECT_EQ(Acconto(), "75.50 false");
    EXPECT_FALSE(change.pagato);
    ASSERT_TRUE(WritePayPagato(h(), doc, true));
    EXPECT_EQ(Acconto(), "75.50 true");
    EXPECT_EQ(Scalar("select NKOB||' '||NCLIENTE||' '||IMPORTO||' '||TMOV from CNT_001 "
                     "where RIF=" +
                     std::to_string(a.rif)),
              "1 7 15.5 false");

    // Deleting one of two keeps the flag as the row holds it; deleting the last clears it.
    ASSERT_TRUE(DeletePayRegistration(h(), doc, a.rif, &change));
    EXPECT_EQ(Acconto(), "60.00 true");
    EXPECT_TRUE(change.pagato);
    ASSERT_TRUE(DeletePayRegistration(h(), doc, b.rif, &change));
    EXPECT_EQ(Acconto(), "0.00 false");
    EXPECT_EQ(Scalar("select count(*) from CNT_001"), "0");

    // A registration that no longer exists is a failure, and nothing changes.
    EXPECT_FALSE(DeletePayRegistration(h(), doc, b.rif, &change));
    EXPECT_EQ(UpdatePayRegistration(h(), doc, b.rif, Reg(60.0, false), Reg(1.0, false), &change,
                                    &clashes),
              DbWrite::Gone);
    EXPECT_EQ(Acconto(), "0.00 false");
}

TEST_F(PaymentsTest, RecomputeFollowsTheRegistrationsNotTheStoredAmount) {
    bankfix::Doc d;
    d.acconto = 55.0;  // stale: no registration says so
    bankfix::Insert(d);
    Exec("update DOC_001 set PAGATO=true");
    Exec(
        "insert into CNT_001 (RIFCNT,NKOB,DATA,OPERAZIONE,IVA,IMPORTO,TMOV) values "
        "(1,1,'2024-03-06','a',0,10.1,false),(1,1,'2024-03-07','b',0,0.2,false),"
        "(1,1,'2024-03-08','storno',0,5,true),(1,2,'2024-03-08','altro',0,70,false),"
        "(1,1,'2024-03-09','senza direzione',0,1,NULL)");
    DocumentPaid paid;
    wxString error;
    ASSERT_TRUE(RecomputeDocumentAcconto(h(), L"DOC_001", L"CNT_001", 1, false, &paid, &error));
    EXPECT_EQ(paid.paidCents, 1130);  // a NULL direction reads as a credit
    EXPECT_EQ(paid.totalCents, 10000);
    EXPECT_TRUE(paid.pagato);  // read, never written
    EXPECT_EQ(paid.registrations, 4);
    EXPECT_EQ(Acconto(), "11.30 true");
    // A creditor reading of the same rows counts the debit only.
    ASSERT_TRUE(RecomputeDocumentAcconto(h(), L"DOC_001", L"CNT_001", 1, true, &paid, &error));
    EXPECT_EQ(Acconto(), "5.00 true");
    // No registration left: 0.
    Exec("delete from CNT_001 where NKOB=1");
    ASSERT_TRUE(RecomputeDocumentAcconto(h(), L"DOC_001", L"CNT_001", 1, false, &paid, &error));
    EXPECT_EQ(Acconto(), "0.00 true");
    EXPECT_EQ(paid.registrations, 0);
    // A document that does not exist: false, nothing for the server to say.
    EXPECT_FALSE(RecomputeDocumentAcconto(h(), L"DOC_001", L"CNT_001", 99, false, &paid, &error));
    EXPECT_TRUE(error.empty());
    // A failing statement: false with the server's message.
    bankfix::RefuseUpdates("DOC_001");
    EXPECT_FALSE(RecomputeDocumentAcconto(h(), L"DOC_001", L"CNT_001", 1, false, &paid, &error));
    EXPECT_NE(error.Find("refused"), wxNOT_FOUND);
}

// Two workstations pay one document at the same time: the second waits for the first's row lock
// and then counts its payment, so neither undoes the other.
TEST_F(PaymentsTest, ConcurrentPaymentsOfTwoConnectionsAreBothCounted) {
    bankfix::Insert(bankfix::Doc());
    PayDocument doc = Load(1, 1);
    void* other = kobtest::Db().Connect();
    ASSERT_NE(other, nullptr);
    {
        CSqlTransaction first(other);
        ASSERT_TRUE(first.Begin());
        kobtest::Exec(other,
                      "insert into CNT_001 (RIFCNT,NKOB,DATA,OPERAZIONE,IVA,IMPORTO,TMOV) values "
                      "(1,1,'2024-03-06','altra postazione',0,40,false)");
        DocumentPaid paid;
        wxString error;
        ASSERT_TRUE(
            RecomputeDocumentAcconto(other, L"DOC_001", L"CNT_001", 1, false, &paid, &error));
        EXPECT_EQ(paid.paidCents, 4000);

        // This workstation's payment starts while the other holds the document's row.
        PayChange change;
        bool ok = false;
        std::thread second(
            [&] { ok = InsertPayRegistration(h(), doc, Reg(60.0, false), false, &change); });
        // Wait until the second connection is blocked on the lock.
        EXPECT_TRUE(kobtest::WaitUntilWaitingOnLock(other, "locktype='transactionid'"));
        ASSERT_TRUE(first.Commit());
        second.join();
        EXPECT_TRUE(ok) << change.error;
        EXPECT_EQ(change.paidCents, 10000);
        EXPECT_TRUE(change.pagato);
    }
    CSqlVox::Close(other);
    EXPECT_EQ(Acconto(), "100.00 true");
    EXPECT_EQ(Scalar("select count(*) from CNT_001 where NKOB=1"), "2");
}

TEST_F(PaymentsTest, FailedDocumentUpdateUndoesTheRegistration) {
    bankfix::Insert(bankfix::Doc());
    PayDocument doc = Load(1, 1);
    PayChange kept, change;
    ASSERT_TRUE(InsertPayRegistration(h(), doc, Reg(30.0, false), false, &kept));
    bankfix::RefuseUpdates("DOC_001");
    const std::string before = Scalar(
        "select string_agg(RIF||':'||IMPORTO||':'||TMOV,',') "
        "from CNT_001");

    EXPECT_FALSE(InsertPayRegistration(h(), doc, Reg(70.0, false), false, &change));
    EXPECT_NE(change.error.Find("refused"), wxNOT_FOUND);
    std::vector<std::string> clashes;
    EXPECT_EQ(UpdatePayRegistration(h(), doc, kept.rif, Reg(30.0, false), Reg(99.0, true), &change,
                                    &clashes),
              DbWrite::Failed);
    EXPECT_FALSE(DeletePayRegistration(h(), doc, kept.rif, &change));
    EXPECT_FALSE(WritePayPagato(h(), doc, true));

    EXPECT_EQ(Scalar("select string_agg(RIF||':'||IMPORTO||':'||TMOV,',') from CNT_001"), before);
    EXPECT_EQ(Acconto(), "30.00 false");
    // The connection is usable again (no transaction left open).
    EXPECT_EQ(Scalar("select 1"), "1");
}

TEST_F(PaymentsTest, VatShareOfAnAmount) {
    struct Case {
        double amount, rate;
        bool nsiva;
        const char* share;
    };
    const Case cases[] = {
        {107.70, 7.7, false, "7.70"}, {100.0, 8.1, false, "7.49"}, {-107.70, 7.7, false, "-7.70"},
        {107.70, 7.7, true, "0.00"},  {50.0, 0.0, false, "0.00"},  {10.0, -100.0, false, "0.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.share);
        EXPECT_EQ(wxString::FromCDouble(PaymentVatShare(c.amount, c.rate, c.nsiva), 2), c.share);
    }

    // The share written with a registration uses the document's rate.
    bankfix::Doc d;
    d.iva = 7.7;
    bankfix::Insert(d);
    PayDocument doc = Load(1, 1);
    PayChange change;
    ASSERT_TRUE(InsertPayRegistration(h(), doc, Reg(107.70, false), false, &change));
    PayRegistration exempt = Reg(107.70, false);
    exempt.NSIVA = true;
    PayChange exemptChange;
    ASSERT_TRUE(InsertPayRegistration(h(), doc, exempt, false, &exemptChange));
    EXPECT_EQ(Scalar("select IVA||' '||NSIVA from CNT_001 where RIF=" + std::to_string(change.rif)),
              "7.7 false");
    EXPECT_EQ(
        Scalar("select IVA||' '||NSIVA from CNT_001 where RIF=" + std::to_string(exemptChange.rif)),
        "0 true");
}

// A typed amount is written as its field shows it, rounded once half away from zero, and the VAT
// share follows from the amount written: 8.125 (an exact binary tie printf rounds to even) is
// 8.13, its share at 25 % 1.63, not the 1.62 of 8.125. Typed over the amount it shows, it is no
// change.
TEST_F(PaymentsTest, ATypedAmountIsWrittenRoundedAndItsVatShareFollowsFromIt) {
    bankfix::Doc d;
    d.iva = 25.0;
    bankfix::Insert(d);
    PayDocument doc = Load(1, 1);
    PayChange change;
    ASSERT_TRUE(InsertPayRegistration(h(), doc, Reg(8.125, false), false, &change));
    const std::string row =
        "select IMPORTO||' '||IVA from CNT_001 where RIF=" + std::to_string(change.rif);
    EXPECT_EQ(Scalar(row), "8.13 1.63");
    EXPECT_EQ(wxString::FromCDouble(change.vatShare, 2).utf8_string(), "1.63");
    EXPECT_EQ(Acconto(), "8.13 false");

    std::vector<std::string> clashes;
    ASSERT_EQ(UpdatePayRegistration(h(), doc, change.rif, Reg(8.13, false), Reg(2.675, false),
                                    &change, &clashes),
              DbWrite::Done);
    EXPECT_EQ(Scalar(row), "2.68 0.54");  // 2.675 would give 0.53
    EXPECT_EQ(Acconto(), "2.68 false");

    // Another workstation changed the amount meanwhile: 2.675 typed over the 2.68 read changes
    // nothing, so nothing clashes and the other amount stays.
    Exec("update CNT_001 set IMPORTO=5 where RIF=" + std::to_string(change.rif));
    ASSERT_EQ(UpdatePayRegistration(h(), doc, change.rif, Reg(2.68, false), Reg(2.675, false),
                                    &change, &clashes),
              DbWrite::Done);
    EXPECT_TRUE(clashes.empty());
    EXPECT_EQ(Scalar("select IMPORTO from CNT_001 where RIF=" + std::to_string(change.rif)), "5");
}

TEST_F(PaymentsTest, LoadsTypeDocumentAndRegistrationsInDateOrder) {
    bankfix::Doc d;
    d.iva = 8.1;
    d.niva = "CHE123456789";
    d.cliente = "Bianchi SA";
    bankfix::Insert(d);
    Exec(
        "insert into CNT_001 (RIFCNT,NKOB,DATA,OPERAZIONE,IVA,IMPORTO,TMOV) values "
        "(3,1,'2024-04-02','secondo',0,20,true),(99,1,'2024-03-06','primo',0.75,10,false),"
        "(1,2,'2024-03-01','altro documento',0,5,false)");
    PayDocument doc;
    std::vector<PayListLine> lines;
    ASSERT_EQ(LoadPayDocument(h(), 1, 1, &doc, &lines), PayLoad::Ok);
    EXPECT_EQ(doc.DOCUMENTO, "Fattura");
    EXPECT_EQ(doc.TABELLA, "DOC_001");
    EXPECT_EQ(doc.TABCNT, "CNT_001");
    EXPECT_FALSE(doc.TMOV);
    EXPECT_EQ(doc.CLIENTE, "Bianchi SA");
    EXPECT_DOUBLE_EQ(doc.IVA, 8.1);
    EXPECT_DOUBLE_EQ(doc.TOTALE, 100.0);
    EXPECT_EQ(doc.NCLIENTE, 7);
    EXPECT_EQ(doc.DATA.Format("%Y-%m-%d"), "2024-03-05");
    EXPECT_EQ(doc.TERMINE, 30);
    EXPECT_EQ(doc.NIVA, "CHE123456789");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].date, "06.03.2024");
    EXPECT_EQ(lines[0].OPERAZIONE, "primo");
    EXPECT_FALSE(lines[0].hasIcon);  // account 99 does not exist
    EXPECT_EQ(lines[1].date, "02.04.2024");
    EXPECT_TRUE(lines[1].TMOV);
    EXPECT_TRUE(lines[1].hasIcon);
    EXPECT_EQ(lines[1].RIFCNT, 3);

    PayDocument missing;
    EXPECT_EQ(LoadPayDocument(h(), 77, 1, &missing, &lines), PayLoad::TypeMissing);
    EXPECT_TRUE(missing.TABELLA.empty());
    EXPECT_EQ(LoadPayDocument(h(), 4, 1, &missing, &lines), PayLoad::BadTables);
    EXPECT_EQ(LoadPayDocument(h(), 1, 555, &missing, &lines), PayLoad::DocMissing);
    EXPECT_TRUE(lines.empty());
}

TEST_F(PaymentsTest, InvalidTableNamesNeverReachTheServer) {
    bankfix::Insert(bankfix::Doc());
    PayDocument doc = Load(1, 1);
    doc.TABCNT = L"CNT_001; delete from DOC_001";
    PayChange change;
    EXPECT_FALSE(InsertPayRegistration(h(), doc, Reg(10.0, false), false, &change));
    DocumentPaid paid;
    wxString error;
    EXPECT_FALSE(RecomputeDocumentAcconto(h(), L"DOC_001", doc.TABCNT, 1, false, &paid, &error));
    doc = Load(1, 1);
    doc.TABELLA = L"DOC_001 x";
    EXPECT_FALSE(WritePayPagato(h(), doc, true));
    EXPECT_FALSE(RecomputePayDocument(h(), doc, &paid, &error));
    EXPECT_FALSE(DeletePayRegistration(h(), doc, 1, &change));
    EXPECT_FALSE(RecomputeDocumentAcconto(h(), doc.TABELLA, L"CNT_001", 1, false, &paid, &error));
    EXPECT_EQ(Acconto(), "0.00 false");
    EXPECT_EQ(Scalar("select count(*) from CNT_001"), "0");
}

TEST_F(PaymentsTest, TextsRoundTripThroughEscapeLiterals) {
    bankfix::Insert(bankfix::Doc());
    PayDocument doc = Load(1, 1);
    PayRegistration reg = Reg(12.0, false);
    reg.OPERAZIONE = wxString::FromUTF8("L'acconto \\' di Zürich");
    reg.NIVA = L"CHE123456789";
    PayChange change;
    ASSERT_TRUE(InsertPayRegistration(h(), doc, reg, false, &change));
    PayRegistration back;
    bool failed = true;
    ASSERT_TRUE(ReadPayRegistration(h(), doc, change.rif, &back, &failed));
    EXPECT_FALSE(failed);
    EXPECT_EQ(back.OPERAZIONE, reg.OPERAZIONE);
    EXPECT_EQ(back.NIVA, reg.NIVA);
    EXPECT_EQ(back.DATA.Format("%Y-%m-%d"), "2024-03-10");
    EXPECT_EQ(back.RIFCNT, 1);
    EXPECT_DOUBLE_EQ(back.IMPORTO, 12.0);
    EXPECT_FALSE(ReadPayRegistration(h(), doc, change.rif + 100, &back, &failed));
    EXPECT_FALSE(failed);
}

TEST_F(PaymentsTest, TemplatePlaceholdersReplacedInOrder) {
    PayDocument doc;
    doc.DOCUMENTO = L"Fattura #INFO#";
    doc.CLIENTE = L"Rossi";
    doc.INFO = L"Ordine 7";
    doc.DATA = wxDateTime(5, wxDateTime::Mar, 2024);
    EXPECT_EQ(PayTemplateText(L"#DOCUMENTO# #CLIENTE# #CLIENTE# del #DATA# #NONE#", doc),
              L"Fattura Ordine 7 Rossi Rossi del 05.03.2024 #NONE#");
    EXPECT_EQ(PayTemplateText(L"", doc), L"");
}

}  // namespace

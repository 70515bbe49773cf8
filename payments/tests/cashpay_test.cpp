// The payment offered for a document paid on the spot, against the real server: which saved
// documents are offered one, and what the entry dialog is prefilled with.
#include "cashpay.h"

#include <gtest/gtest.h>

#include <string>

#include "bankfiles_fixture.h"

namespace {

using bankfix::Exec;
using bankfix::h;

class CashPayTest : public ::testing::Test {
protected:
    void SetUp() override {
        bankfix::SetUpDatabase();
        bankfix::ClearDocuments();
    }

    // The record of document nkob of type rif as the editor holds it right after its save.
    static KobPanelData Saved(long rif, long nkob, long termine = 0, double acconto = 0.0) {
        KobPanelData data;
        data.RIF = rif;
        data.NKOB = nkob;
        data.TERMINE = termine;
        data.ACCONTO = acconto;
        return data;
    }
    // A cash document (TERMINE 0) of the fixture.
    static void CashDoc(bankfix::Doc d) {
        bankfix::Insert(d);
        Exec("update " + d.table + " set TERMINE=0 where NKOB=" + std::to_string(d.nkob));
    }
};

TEST_F(CashPayTest, OnlyASavedDocumentWithoutTermAndWithoutPaymentIsOffered) {
    CashDoc(bankfix::Doc());
    CashPayment cash;
    EXPECT_EQ(PrepareCashPayment(h(), Saved(1, 1), L"", L"", &cash), CashOffer::Offered);
    EXPECT_EQ(PrepareCashPayment(h(), Saved(1, 1, 30), L"", L"", &cash), CashOffer::None);
    EXPECT_EQ(PrepareCashPayment(h(), Saved(1, 1, 0, 0.01), L"", L"", &cash), CashOffer::None);
    EXPECT_EQ(PrepareCashPayment(h(), Saved(1, 0), L"", L"", &cash), CashOffer::None);

    // What the database holds counts: a payment booked meanwhile, or a term given meanwhile.
    Exec("update DOC_001 set ACCONTO=5 where NKOB=1");
    EXPECT_EQ(PrepareCashPayment(h(), Saved(1, 1), L"", L"", &cash), CashOffer::None);
    Exec("update DOC_001 set ACCONTO=0,TERMINE=10 where NKOB=1");
    EXPECT_EQ(PrepareCashPayment(h(), Saved(1, 1), L"", L"", &cash), CashOffer::None);

    // A type or a document that cannot be read, or a type whose tables are no table names.
    EXPECT_EQ(PrepareCashPayment(h(), Saved(77, 1), L"", L"", &cash), CashOffer::Failed);
    EXPECT_EQ(PrepareCashPayment(h(), Saved(1, 2), L"", L"", &cash), CashOffer::Failed);
    EXPECT_EQ(PrepareCashPayment(h(), Saved(4, 1), L"", L"", &cash), CashOffer::Failed);
}

TEST_F(CashPayTest, ADebtorDocumentProposesACreditWithTheCompanysVatNumber) {
    bankfix::Doc d;
    d.totale = 107.7;
    d.iva = 7.7;
    d.niva = "CHE999999999";  // the customer's: not the one a debtor document books
    d.cliente = "Rossi SA";
    CashDoc(d);
    CashPayment cash;
    ASSERT_EQ(
        PrepareCashPayment(h(), Saved(1, 1), L"CHE123456789", L"Cassa #DOCUMENTO#|#DATA#", &cash),
        CashOffer::Offered);
    EXPECT_FALSE(cash.reg.TMOV);
    EXPECT_DOUBLE_EQ(cash.reg.IMPORTO, 107.7);
    EXPECT_EQ(cash.doc.VALUTA, 0);
    EXPECT_EQ(cash.doc.TABCNT, "CNT_001");
    // "#DATA#" is the document's date, not the payment's.
    EXPECT_EQ(cash.reg.OPERAZIONE, "Fattura a Rossi SA del 05.03.2024");
    EXPECT_EQ(cash.presets, "Cassa Fattura|05.03.2024");
    EXPECT_EQ(cash.reg.NIVA, "CHE123456789");
    EXPECT_EQ(cash.NIVADEF, "CHE123456789");
    EXPECT_FALSE(cash.reg.NSIVA);
    EXPECT_EQ(cash.doc.DATA.Format("%Y-%m-%d"), "2024-03-05");

    // Without a company VAT number the payment is not subject to VAT.
    ASSERT_EQ(PrepareCashPayment(h(), Saved(1, 1), L"", L"", &cash), CashOffer::Offered);
    EXPECT_TRUE(cash.reg.NSIVA);
    EXPECT_EQ(cash.reg.NIVA, "");
    EXPECT_EQ(cash.presets, "");
}

TEST_F(CashPayTest, ACreditorDocumentProposesADebitWithTheSuppliersVatNumber) {
    bankfix::Doc d;
    d.table = "DOC_002";
    d.iva = 8.1;
    d.niva = "CHE987654321";
    d.info = "Ordine 9";
    CashDoc(d);
    CashPayment cash;
    ASSERT_EQ(PrepareCashPayment(h(), Saved(2, 1), L"CHE123456789", L"", &cash),
              CashOffer::Offered);
    EXPECT_TRUE(cash.reg.TMOV);
    EXPECT_EQ(cash.reg.OPERAZIONE, "Pagamento Acquisto Ordine 9");
    EXPECT_EQ(cash.reg.NIVA, "CHE987654321");
    EXPECT_FALSE(cash.reg.NSIVA);

    // A VAT rate of 0: not subject to VAT, the number is kept to restore.
    Exec("update DOC_002 set IVA=0 where NKOB=1");
    ASSERT_EQ(PrepareCashPayment(h(), Saved(2, 1), L"CHE123456789", L"", &cash),
              CashOffer::Offered);
    EXPECT_TRUE(cash.reg.NSIVA);
    EXPECT_EQ(cash.reg.NIVA, "");
    EXPECT_EQ(cash.NIVADEF, "CHE987654321");
}

TEST_F(CashPayTest, OnlyAPaymentInTheTypesDirectionCountsTowardsThePaidMark) {
    struct Case {
        bool docTmov;
        bool regTmov;
        double importo;
        CashPaid expected;
    };
    const Case cases[] = {
        {false, false, 99.99, CashPaid::Ask},
        {false, false, 0.01, CashPaid::Ask},
        {false, false, 100.0, CashPaid::Paid},
        {false, false, 100.004, CashPaid::Paid},  // whole cents
        {false, false, 250.0, CashPaid::Paid},
        {true, true, 100.0, CashPaid::Paid},
        {true, true, 40.0, CashPaid::Ask},
        // The other direction pays nothing, whatever the amount.
        {false, true, 100.0, CashPaid::Unpaid},
        {false, true, 40.0, CashPaid::Unpaid},
        {true, false, 100.0, CashPaid::Unpaid},
        {false, false, 0.004, CashPaid::Unpaid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.docTmov << c.regTmov << " " << c.importo);
        CashPayment cash;
        cash.doc.TOTALE = 100.0;
        cash.doc.TMOV = c.docTmov;
        PayRegistration reg;
        reg.TMOV = c.regTmov;
        reg.IMPORTO = c.importo;
        EXPECT_EQ(CashPaymentPaid(cash, reg), c.expected);
    }
}

}  // namespace

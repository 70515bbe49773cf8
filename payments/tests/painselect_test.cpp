// The payments proposed for a credit-transfer file: which unpaid supplier bills are taken (due
// before the day, francs or euro, active creditor types only, usable accounts and references),
// how each kind of payment is filled in, the order of the slip payments, and the debit accounts.
#include "painselect.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bankfiles_fixture.h"
#include "docstore.h"
#include "tempfolder.h"

namespace {

using bankfix::Doc;
using bankfix::Exec;
using bankfix::Insert;

class PainSelect : public ::testing::Test {
protected:
    static void SetUpTestSuite() { bankfix::SetUpDatabase(); }
    void SetUp() override { bankfix::ClearDocuments(); }
};

// A creditor bill of type 2 due on data + 30 days.
Doc Bill(long nkob, int pagmod, const std::string& pagcnt, const std::string& pagrif,
         const std::string& data = "2024-03-01") {
    Doc d;
    d.table = "DOC_002";
    d.nkob = nkob;
    d.pagmod = pagmod;
    d.pagcnt = pagcnt;
    d.pagrif = pagrif;
    d.data = data;
    return d;
}

std::vector<long> Nkobs(const std::vector<PainCandidate>& list) {
    std::vector<long> out;
    for (const PainCandidate& c : list) out.push_back(c.payment.nkob);
    return out;
}

const wxDateTime kLimit(10, wxDateTime::Apr, 2024);  // bills of 2024-03-11 are due on it

TEST_F(PainSelect, OnlyUnpaidCreditorBillsDueBeforeTheDayAreProposed) {
    const char* const slip = "010391391";
    const char* const ref = "210000000003139471430009017";
    Insert(Bill(1, 0, slip, ref, "2024-03-10"));  // due 09.04.2024: the day before the limit
    Insert(Bill(2, 0, slip, ref, "2024-03-11"));  // due on the limit day
    Doc usd = Bill(3, 0, slip, ref);
    usd.valuta = 2;
    Insert(usd);
    Doc euro = Bill(4, 0, slip, ref);
    euro.valuta = 1;
    Insert(euro);
    Insert(Bill(5, 0, slip, ref));
    Exec("update DOC_002 set PAGATO=true where NKOB=5");
    Doc archived = Bill(6, 0, slip, ref);
    archived.table = "DOC_003";
    Insert(archived);
    Doc debtor = Bill(7, 0, slip, ref);
    debtor.table = "DOC_001";
    Insert(debtor);
    Insert(Bill(8, 0, "01039139", ref));  // account of 8 characters: listed with the reason
    Insert(Bill(9, 0, slip, "12"));       // reference of 2 characters
    Insert(Bill(10, 0, slip, "123"));

    Insert(Bill(20, 1, "DE89370400440532013000", ""));
    Insert(Bill(21, 1, "de89370400440532013000", ""));  // small letters: the same IBAN
    Insert(Bill(22, 1, "DE89 370400440532013000", ""));
    Insert(Bill(23, 1, "DE89370400440532013001", ""));  // wrong check digits: with the reason
    Insert(Bill(24, 1, "", ""));                        // no account: nothing to transfer to

    Insert(Bill(30, 2, "CH4431999123000889012", "1234"));
    Insert(Bill(31, 3, "CH9300762011623852957", "RF18539007547034"));
    Insert(Bill(32, 3, "CH9300762011623852957", ""));   // no reference: an IBAN payment
    Insert(Bill(33, 2, "CH4431999123000889012", "1"));  // too short: listed with the reason
    Insert(Bill(34, 3, "ch9300762011623852957", "RF18539007547034"));

    const PainSelection s = SelectPainPayments(bankfix::h(), kLimit);
    EXPECT_EQ(s.failed, 0);
    EXPECT_EQ(Nkobs(s.pvr), (std::vector<long>{4, 8, 10, 1}));
    EXPECT_EQ(Nkobs(s.iban), (std::vector<long>{20, 21, 22, 23}));
    EXPECT_EQ(Nkobs(s.qr), (std::vector<long>{30, 31, 32, 33, 34}));
    for (const auto* list : {&s.pvr, &s.iban, &s.qr})
        for (const PainCandidate& c : *list) EXPECT_EQ(c.payment.typeRif, 2);
}

// Accounts and references stored in another form than the compact one (older data, kept as
// stored) are read as the fields read them: the bill is proposed for the file as a compact
// account, and one whose account or reference cannot be read is listed with why, marked by the
// check, never left out.
TEST_F(PainSelect, StoredAccountsAreReadAsTypedAndUnreadableOnesAreListedWithTheReason) {
    const struct {
        long nkob;
        int pagmod;
        const char* pagcnt;
        const char* pagrif;
        PainKind kind;
        const char* account;    // the payment's account
        const char* reference;  // the payment's reference
        const wchar_t* reason;  // empty: payable
    } cases[] = {
        {1, 0, "01-284551-7", "21 00000 00003 13947 14300 09017", PainKind::Pvr, "01-284551-7",
         "210000000003139471430009017", L""},
        {2, 0, " 1-162-8 ", "210000000003139471430009017", PainKind::Pvr, "01-162-8",
         "210000000003139471430009017", L""},
        {3, 0, "01-284551-8", "210000000003139471430009017", PainKind::Pvr, "01-284551-8",
         "210000000003139471430009017", L"Conto postale non valido: pagamento impossibile"},
        {4, 0, "012845517", "21000000000313947143000901A", PainKind::Pvr, "01-284551-7",
         "21000000000313947143000901A", L"Riferimento non valido: pagamento impossibile"},
        {10, 1, "ch93 0076 2011 6238 5295 7", "", PainKind::Iban, "CH9300762011623852957", "", L""},
        // A no-break space and a tab between the groups, as pasted from a page or a PDF.
        {11, 1, "CH93\u00a00076\t2011 6238 5295 7", "", PainKind::Iban, "CH9300762011623852957", "",
         L""},
        {12, 1, "CH93-0076-2011-6238-5295-7", "", PainKind::Iban, "CH93-0076-2011-6238-5295-7", "",
         L"IBAN non valido: pagamento impossibile"},
        {20, 2, "ch44 3199 9123 0008 8901 2", "21 00000 00003 13947 14300 09017", PainKind::Qr,
         "CH4431999123000889012", "210000000003139471430009017", L""},
        {21, 3, "ch93 0076 2011 6238 5295 7", "rf18 5390 0754 7034", PainKind::Qr,
         "CH9300762011623852957", "RF18539007547034", L""},
        {22, 2, "ch44 3199 9123 0008 8901 3", "210000000003139471430009017", PainKind::Qr,
         "CH4431999123000889013", "210000000003139471430009017",
         L"IBAN non valido: pagamento impossibile"},
        {23, 2, "CH4431999123000889012", "210000000003139471430009018", PainKind::Qr,
         "CH4431999123000889012", "210000000003139471430009018",
         L"Riferimento non valido: pagamento impossibile"},
    };
    for (const auto& c : cases) {
        Doc d = Bill(c.nkob, c.pagmod, c.pagcnt, c.pagrif);
        d.info = "Fattura";
        Insert(d);
    }
    Exec("update DOC_002 set BIC='POFICHBEXXX', NAZIONE=0");
    const PainSelection s = SelectPainPayments(bankfix::h(), kLimit);
    EXPECT_EQ(s.failed, 0);
    EXPECT_EQ(Nkobs(s.pvr), (std::vector<long>{1, 2, 3, 4}));
    EXPECT_EQ(Nkobs(s.iban), (std::vector<long>{10, 11, 12}));
    EXPECT_EQ(Nkobs(s.qr), (std::vector<long>{20, 21, 22, 23}));
    for (const auto& c : cases) {
        const std::vector<PainCandidate>& list = c.kind == PainKind::Pvr    ? s.pvr
                                                 : c.kind == PainKind::Iban ? s.iban
                                                                            : s.qr;
        const auto found = std::find_if(list.begin(), list.end(), [&](const PainCandidate& x) {
            return x.payment.nkob == c.nkob;
        });
        ASSERT_NE(found, list.end()) << c.nkob;
        const PainPayment& p = found->payment;
        EXPECT_EQ(p.account, c.account) << c.nkob;
        EXPECT_EQ(p.reference, c.reference) << c.nkob;
        EXPECT_EQ(found->reason, c.reason) << c.nkob;
        // What is listed payable makes a valid file; what carries a reason is refused.
        EXPECT_EQ(PainCheckPayment(p, PainVersion::V03) == 0, found->reason.empty()) << c.nkob;
    }
}

TEST_F(PainSelect, EachKindOfPaymentIsFilledInForTheFile) {
    Doc pvr = Bill(1, 0, "010391391", "1234567890123456", "2024-03-05");
    pvr.cliente = std::string(40, 'c');
    pvr.info = "0123456789";
    pvr.totale = 120.5;
    pvr.acconto = 20.0;
    Insert(pvr);
    Doc settled = Bill(2, 0, "010391391", "123", "2024-03-06");
    settled.acconto = settled.totale;
    Insert(settled);
    Doc early = Bill(3, 0, "010391391", "123", "2024-02-01");
    early.totale = 80.0;
    early.acconto = 100.0;
    Insert(early);
    Doc same = Bill(4, 0, "010391391", "124", "2024-03-05");
    Insert(same);

    Doc iban = Bill(20, 1, "DE89370400440532013000", "");
    iban.cliente = "Müller & Söhne";
    iban.info = "Fattura 17";
    iban.valuta = 1;
    Insert(iban);
    Exec("update DOC_002 set BIC='COBADEFFXXX', NAZIONE=4 where NKOB=20");

    Doc qrr = Bill(30, 2, "CH4431999123000889012", "1234");
    Insert(qrr);
    Doc scor = Bill(31, 3, "CH9300762011623852957", "RF18539007547034");
    Insert(scor);
    Exec("update DOC_002 set NAZIONE=5 where NKOB=31");

    const PainSelection s = SelectPainPayments(bankfix::h(), kLimit);
    ASSERT_EQ(Nkobs(s.pvr), (std::vector<long>{3, 1, 4, 2}));  // by due date, ties as read
    const PainPayment& p = s.pvr[1].payment;
    EXPECT_EQ(p.kind, PainKind::Pvr);
    EXPECT_EQ(p.account, "01-39139-1");
    EXPECT_EQ(p.reference, "000000000001234567890123456");
    EXPECT_EQ(p.amount, "100.50");
    EXPECT_EQ(p.info, std::string(22, 'c') + " (0123456789)");
    EXPECT_EQ(s.pvr[1].dueDate, "04.04.2024");
    EXPECT_EQ(PainCheckPayment(p, PainVersion::V03), 0u);
    // The 2019 version carries no orange slip.
    EXPECT_EQ(PainCheckPayment(p, PainVersion::V09), unsigned(PainFaultWithdrawn));
    EXPECT_EQ(s.pvr[0].payment.amount, "-20.00");  // overpaid: shown, refused by the check
    EXPECT_NE(PainCheckPayment(s.pvr[0].payment, PainVersion::V03) & PainFaultAmount, 0u);
    EXPECT_EQ(s.pvr[3].payment.amount, "");  // nothing left to pay
    EXPECT_NE(PainCheckPayment(s.pvr[3].payment, PainVersion::V03) & PainFaultAmount, 0u);

    ASSERT_EQ(s.iban.size(), 1u);
    const PainPayment& i = s.iban[0].payment;
    EXPECT_EQ(i.kind, PainKind::Iban);
    EXPECT_EQ(i.account, "DE89370400440532013000");
    EXPECT_EQ(i.bic, "COBADEFFXXX");
    EXPECT_EQ(i.name, wxString::FromUTF8("Müller & Söhne"));
    EXPECT_EQ(i.info, "Fattura 17");
    EXPECT_EQ(i.currency, 1);
    EXPECT_EQ(i.country, 4);
    EXPECT_EQ(i.amount, "100.00");
    EXPECT_EQ(s.iban[0].dueDate, "31.03.2024");

    ASSERT_EQ(s.qr.size(), 2u);
    EXPECT_FALSE(s.qr[0].payment.creditorReference);
    EXPECT_EQ(s.qr[0].payment.reference, "000000000000000000000001234");
    EXPECT_TRUE(s.qr[1].payment.creditorReference);
    EXPECT_EQ(s.qr[1].payment.reference, "RF18539007547034");  // never padded
    EXPECT_EQ(s.qr[1].payment.country, 5);
    EXPECT_EQ(s.qr[1].payment.name, "Bianchi SA");
    EXPECT_EQ(PainCheckPayment(s.qr[1].payment, PainVersion::V09), 0u);
}

// QR-bills that carry no reference are never left out: one on an ordinary IBAN is proposed as
// the IBAN payment it needs (no reference, valid for the file); the others come with the reason
// they cannot be paid, and the check keeps them out of a file.
TEST_F(PainSelect, QrBillsWithoutReferenceAreListedWithTheirPaymentOrTheReason) {
    Insert(Bill(40, 3, "CH9300762011623852957", ""));
    Insert(Bill(41, 3, "CH4431999123000889012", ""));   // a QR-IBAN needs a QR reference
    Insert(Bill(42, 2, "CH4431999123000889012", ""));   // QR reference kind without one
    Insert(Bill(43, 3, "CH9300762011623852958", ""));   // wrong check digits
    Insert(Bill(44, 3, "DE89370400440532013000", ""));  // not a QR-bill account
    Insert(Bill(45, 3, "CH9300762011623852957", "RF18539007547034"));
    Insert(Bill(46, 3, "CH9300762011623852957", ""));
    Exec("update DOC_002 set PAGRIF=NULL where NKOB=46");

    const PainSelection s = SelectPainPayments(bankfix::h(), kLimit);
    EXPECT_EQ(s.failed, 0);
    EXPECT_TRUE(s.iban.empty());
    ASSERT_EQ(Nkobs(s.qr), (std::vector<long>{40, 41, 42, 43, 44, 45, 46}));
    struct Expect {
        const wchar_t* reason;  // empty: payable
    };
    const Expect expect[] = {
        {L""},
        {L"Un QR-IBAN richiede un riferimento QR: pagamento impossibile"},
        {L"Manca il riferimento QR: pagamento impossibile"},
        {L"IBAN non valido: pagamento impossibile"},
        {L"IBAN non valido: pagamento impossibile"},
        {L""},
        {L""},
    };
    for (size_t i = 0; i < s.qr.size(); ++i) {
        const PainCandidate& c = s.qr[i];
        EXPECT_EQ(c.reason, expect[i].reason) << c.payment.nkob;
        EXPECT_EQ(PainCheckPayment(c.payment, PainVersion::V09) == 0, c.reason.empty())
            << c.payment.nkob;
    }
    EXPECT_TRUE(s.qr[0].payment.creditorReference);
    EXPECT_EQ(s.qr[0].payment.reference, "");
    EXPECT_EQ(s.qr[0].payment.amount, "100.00");
    EXPECT_EQ(s.qr[5].payment.reference, "RF18539007547034");
}

// A selection saved unchanged is written; once its bills are paid meanwhile, saving names the
// first twenty, counts the rest and writes nothing.
TEST_F(PainSelect, ASelectionWhoseBillsWerePaidSinceIsNotWritten) {
    for (long nkob = 1; nkob <= 25; ++nkob) Insert(Bill(nkob, 1, "CH9300762011623852957", ""));
    Exec("update DOC_002 set BIC='POFICHBEXXX'");
    Exec("delete from FilePagamenti");
    PainOrder order;
    order.account = 1;
    order.execution = wxDateTime(1, wxDateTime::Jun, 2024);
    for (const PainCandidate& c : SelectPainPayments(bankfix::h(), kLimit).iban)
        order.payments.push_back(c.payment);
    ASSERT_EQ(order.payments.size(), 25u);
    kobtest::TempFolder dir;
    const wxDateTime now(1, wxDateTime::May, 2024, 10);
    const std::string file = dir.Path("ordine.xml");
    PainWriteResult r = WritePain001(bankfix::h(), order, file, nullptr, now);
    ASSERT_EQ(r.status, PainWriteResult::Written) << r.message;
    ::unlink(file.c_str());

    Exec("update DOC_002 set PAGATO=true");
    order.orderNumber = r.nextOrderNumber;
    r = WritePain001(bankfix::h(), order, file, nullptr, now);
    EXPECT_EQ(r.status, PainWriteResult::Outdated);
    EXPECT_EQ(r.firstInvalid, 0u);
    EXPECT_EQ(r.nextOrderNumber, order.orderNumber);
    for (size_t i = 0; i < order.payments.size(); ++i) {
        const wxString named = DocumentNumberText(2, order.payments[i].nkob) + L": pagato";
        EXPECT_EQ(r.message.Find(named) != wxNOT_FOUND, i < 20) << named << "\n" << r.message;
    }
    EXPECT_NE(r.message.Find(L"\ne altri 5 documenti\n"), wxNOT_FOUND) << r.message;
    EXPECT_EQ(::access(file.c_str(), F_OK), -1);
    EXPECT_EQ(bankfix::Scalar("select string_agg(NUMERO::text, ',') from FilePagamenti"), "1");
}

TEST_F(PainSelect, TypesWithoutAUsableTableAreCountedAsFailures) {
    Insert(Bill(1, 0, "010391391", "123"));
    Exec(
        "insert into Documenti (RIF,RIFLINK,DICITURA,TABELLA,TABCNT,ARCHIVIO,TMOV) values "
        "(9,9,'Rotto','DOC_002;drop','CNT_002',0,true),"
        "(10,10,'Assente','DOC_010','CNT_010',0,true)");
    const PainSelection s = SelectPainPayments(bankfix::h(), kLimit);
    Exec("delete from Documenti where RIF in (9,10)");
    EXPECT_EQ(Nkobs(s.pvr), (std::vector<long>{1}));
    EXPECT_EQ(s.failed, 4);  // the bad name, and the three selects of the missing table
    EXPECT_EQ(bankfix::Scalar("select count(*) from Conti"), "6");
}

TEST(PainText, TheSlipRemittanceTextFitsThirtyFiveCharacters) {
    const struct {
        std::string cliente, info, text;
    } cases[] = {
        {"Bianchi SA", "Fattura 17", "Bianchi SA (Fattura 17)"},
        {std::string(40, 'c'), "0123456789", std::string(22, 'c') + " (0123456789)"},
        {std::string(40, 'c'), std::string(31, 'i'), "c (" + std::string(31, 'i') + ")"},
        {std::string(40, 'c'), std::string(32, 'i'), std::string(32, 'i')},
        {"c", std::string(40, 'i'), std::string(35, 'i')},
    };
    for (const auto& c : cases) {
        const wxString text = PainPvrText(c.cliente, c.info);
        EXPECT_EQ(text, c.text) << c.info;
        EXPECT_LE(text.length(), 35u);
    }
}

TEST_F(PainSelect, DebitAccountsHaveABicAndNoQrIban) {
    Exec(
        "insert into Conti (RIF,NBMP,CONTO,TITOLARE,IBAN,BIC,NSTD,VALUTA,TIPO) values "
        "(20,3,'A QR','Rossi','CH4431999123000889012','POFICHBEXXX','',0,0),"
        "(21,0,'A slip','Rossi','CH2909000000250094239','POFICHBEXXX','010391391',0,1),"
        "(22,4,'Bancomat','Rossi','CH9300762011623852957','POFICHBE','',0,0)");
    std::vector<PainAccountItem> items;
    const bool ok = ListPainAccounts(bankfix::h(), &items);
    Exec("delete from Conti where RIF >= 20");
    ASSERT_TRUE(ok);
    std::vector<long> rifs;
    for (const PainAccountItem& a : items) rifs.push_back(a.rif);
    EXPECT_EQ(rifs, (std::vector<long>{1, 22, 2, 3, 4, 6}));
    EXPECT_EQ(items[1].conto, "Bancomat");
    EXPECT_EQ(items[1].nbmp, 4);
}

}  // namespace

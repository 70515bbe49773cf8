// pain.001 credit-transfer files in both versions (pain.001.001.09.ch.03 with structured
// addresses, and the 2009 pain.001.001.03.ch.02): files for every kind of payment validated
// against each Swiss schema with xmllint and compared in structure with outside samples, names
// kept in each version's character set, escaping of hostile texts, the refusals of payments and
// debit accounts that would make the file invalid, files that cannot be written leaving nothing
// behind and an older file untouched, and the order number advancing only after a complete file.
#include "pain001.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/memconf.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "bankfiles_fixture.h"
#include "tempfolder.h"
#include "testrun.h"

namespace {

using bankfix::h;
using kobtest::ReadFileBytes;

// Chooses the schema file xmllint loads, relative to the test data folder: V03 gets the 2009
// schema and any other value gets the 2019 one.
const char* SchemaOf(PainVersion version) {
    return version == PainVersion::V03 ? "xsd/pain.001.001.03.ch.02.xsd"
                                       : "xsd/pain.001.001.09.ch.03.xsd";
}
// The versions that every per-version loop below runs through, the 2019 version first and then the
// 2009 one.
const PainVersion kVersions[] = {PainVersion::V09, PainVersion::V03};

// The file after its XML declaration.
std::string Body(const std::string& bytes) { return bytes.substr(bytes.find("?>") + 2); }

// Tests existence with stat alone, so any entry at the path counts, a folder as much as a file; a
// refused or failed write must leave nothing there at all.
bool Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// xmllint's verdict on a file: true when it validates against the Swiss schema of the version.
::testing::AssertionResult ValidatesAgainstSchema(const std::string& path,
                                                  PainVersion version = PainVersion::V03) {
    // Runs xmllint with --noout, so only its exit status decides. The schema path is the test data
    // folder plus the version's file, and callers that pass no version are checked against the
    // 2009 schema.
    const kobtest::RunResult r = kobtest::RunProgram(
        {"xmllint", "--noout", "--schema", kobtest::TestDataDir() + "/" + SchemaOf(version), path});
    // Reports a missing or unstartable xmllint as a failure of its own, so an absent tool is not
    // taken for an invalid file.
    if (!r.started) return ::testing::AssertionFailure() << "xmllint could not be started";
    // Counts any non-zero exit status as invalid and puts the status in the message, so the log
    // tells one kind of failure from another.
    if (r.status != 0)
        return ::testing::AssertionFailure() << path << " does not validate (" << r.status << ")";
    return ::testing::AssertionSuccess();
}

// The direct child elements of a node, by name.
std::vector<std::string> ChildNames(const wxXmlNode* node) {
    // Keeps only element children, skipping text and other node kinds, so two documents compare by
    // element names and their order alone; a null node gives an empty list.
    std::vector<std::string> names;
    for (const wxXmlNode* n = node ? node->GetChildren() : nullptr; n; n = n->GetNext())
        if (n->GetType() == wxXML_ELEMENT_NODE)
            names.push_back(std::string(n->GetName().utf8_str()));
    return names;
}

// Returns the index-th element child with the given name, or nullptr when there are fewer. The
// post-decrement counts matches down: with index 2, the first two matches see 2 and 1 and the
// third sees 0 and is returned. A null node also gives nullptr.
const wxXmlNode* ChildNamed(const wxXmlNode* node, const char* name, int index = 0) {
    for (const wxXmlNode* n = node ? node->GetChildren() : nullptr; n; n = n->GetNext())
        if (n->GetType() == wxXML_ELEMENT_NODE && n->GetName() == name && index-- == 0) return n;
    return nullptr;
}

// Follows a path of first-named children. Once a step is missing, every later ChildNamed call gets
// a null node and returns null, so a broken path yields nullptr rather than a crash.
const wxXmlNode* At(const wxXmlNode* node, std::initializer_list<const char*> names) {
    for (const char* name : names) node = ChildNamed(node, name);
    return node;
}

// Gives the marker "<missing>" for an absent element, so a failed expectation prints the wanted
// text next to that marker instead of dereferencing null.
std::string TextAt(const wxXmlNode* node, std::initializer_list<const char*> names) {
    node = At(node, names);
    return node ? std::string(node->GetNodeContent().utf8_str()) : std::string("<missing>");
}

// A PVR payment of document type 2 that passes the 2009 check. The refusal cases below change one
// field of it, such as the last digit of the account, to reach one fault at a time.
PainPayment Pvr(long nkob, const char* amount) {
    PainPayment p;
    p.kind = PainKind::Pvr;
    p.typeRif = 2;
    p.nkob = nkob;
    p.account = L"01-39139-1";
    p.reference = L"210000000003139471430009017";
    p.amount = amount;
    p.info = L"Bianchi SA (Fattura 17)";
    return p;
}

// An IBAN payment in currency 1, which the message test shows written as EUR. It has a BIC and a
// creditor name, and the "empty name" case shows the name is required.
PainPayment Iban(long nkob, const char* amount) {
    PainPayment p;
    p.kind = PainKind::Iban;
    p.typeRif = 2;
    p.nkob = nkob;
    p.account = L"DE89370400440532013000";
    p.bic = L"COBADEFFXXX";
    p.currency = 1;
    p.amount = amount;
    p.info = L"Fattura 2024-17";
    p.name = L"Muller GmbH";
    return p;
}

// A QR-bill payment that carries a QR reference on a QR-IBAN, with country 0, which the message
// test shows written as CH. It has a creditor name but no remittance text.
PainPayment QrRef(long nkob) {
    PainPayment p;
    p.kind = PainKind::Qr;
    p.typeRif = 2;
    p.nkob = nkob;
    p.account = L"CH4431999123000889012";
    p.reference = L"210000000003139471430009017";
    p.amount = L"1949.75";
    p.name = L"Verdi Sagl";
    p.country = 0;
    return p;
}

// The creditor-reference variant of QrRef: an ordinary IBAN with an RF reference,
// creditorReference set, and country 5, which the message test shows as LI. The cases below refuse
// either kind of reference on the other kind of account.
PainPayment QrRf(long nkob) {
    PainPayment p = QrRef(nkob);
    p.account = L"CH9300762011623852957";
    p.reference = L"RF18539007547034";
    p.creditorReference = true;
    p.country = 5;
    return p;
}

// Default order: debit account row 1, order number 3, version V03, and an execution day one day
// after kNow's. The payments vector is moved in.
PainOrder Order(std::vector<PainPayment> payments, int orderNumber = 3,
                PainVersion version = PainVersion::V03) {
    PainOrder o;
    o.version = version;
    o.account = 1;
    o.execution = wxDateTime(6, wxDateTime::Mar, 2024);
    o.orderNumber = orderNumber;
    o.payments = std::move(payments);
    return o;
}

// The fixed clock passed to WritePain001. Its day of the year gives the 2024065 part of the file
// and message ids, and its time of day gives CreDtTm.
const wxDateTime kNow(5, wxDateTime::Mar, 2024, 14, 30, 5);

// Fixture over one database that is set up once for the suite. Each test gets fresh creditor
// documents, the debit account's address, an empty FilePagamenti and its own temporary folder.
class PainTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, so the schema and the fixed rows are shared;
    // whatever a test may change is reset in SetUp.
    static void SetUpTestSuite() { bankfix::SetUpDatabase(); }

    // The documents of the payments (type 2, the creditor type), whose addresses the 2019
    // version writes, and the address of the debit account.
    void SetUp() override {
        // Documents 26 to 31 of DOC_002 get a street and a place, so every nkob the payment
        // helpers use here exists and has a town; the 2019 version refuses a creditor without one.
        bankfix::ClearDocuments();
        for (long nkob = 26; nkob <= 31; ++nkob) {
            bankfix::Doc d;
            d.table = "DOC_002";
            d.nkob = nkob;
            d.via = "Bahnhofstrasse 12";
            d.localita = "8001 Z\u00fcrich";
            bankfix::Insert(d);
        }
        // Gives debit account row 1 a street and a town. A test changes these, and the 2019
        // version refuses a debit account without a town.
        bankfix::Exec("update Conti set VIA='Via Nassa 3', LOCALITA='6900 Lugano' where RIF=1");
        // Empties the per-day order numbers the database has handed out, so in every test the
        // number an order asks for is free unless the test itself takes it.
        bankfix::Exec("delete from FilePagamenti");
    }

    // Writes the order and parses the file back.
    std::unique_ptr<wxXmlDocument> WriteAndParse(const PainOrder& order, const std::string& file,
                                                 PainWriteResult* result) {
        *result = WritePain001(h(), order, wxString::FromUTF8(file), nullptr, kNow);
        // Parses whatever is on disk after the write, even when the status is not Written. Callers
        // assert the status before they read the tree.
        auto doc = std::make_unique<wxXmlDocument>();
        const std::string bytes = ReadFileBytes(file);
        wxMemoryInputStream in(bytes.data(), bytes.size());
        doc->Load(in);
        return doc;
    }

    // Each test writes into its own temporary folder. Names() lists what is left in it, which the
    // failure tests use to show that no partial or temporary file remains.
    kobtest::TempFolder m_dir;
};

TEST(PainText, FileIdentifiersPathsAndOrderNumbers) {
    // A file id is the year, the three-digit day of the year, a dash and the two-digit order
    // number. kNow's day is day 065, the last day of a leap year is 366, and order 7 on day 1
    // gives 2025001-07.
    EXPECT_EQ(PainFileId(wxDateTime(5, wxDateTime::Mar, 2024), 3), "2024065-03");
    EXPECT_EQ(PainFileId(wxDateTime(31, wxDateTime::Dec, 2024), 12), "2024366-12");
    EXPECT_EQ(PainFileId(wxDateTime(1, wxDateTime::Jan, 2025), 7), "2025001-07");

    // Appends .xml only when the name does not already end in it. The test ignores case
    // (ORDINE.XML is kept), looks only at the very end (.xml.bak gains .xml), and applying it
    // twice changes nothing.
    EXPECT_EQ(PainFilePath("/tmp/ordine"), "/tmp/ordine.xml");
    EXPECT_EQ(PainFilePath("/tmp/ORDINE.XML"), "/tmp/ORDINE.XML");
    EXPECT_EQ(PainFilePath("/tmp/ordine.xml.bak"), "/tmp/ordine.xml.bak.xml");
    EXPECT_EQ(PainFilePath(PainFilePath("/tmp/ordine")), "/tmp/ordine.xml");

    // Order numbers run from 1 to 99 and wrap: 98 gives 99, and 99 gives 1.
    EXPECT_EQ(PainNextOrderNumber(1), 2);
    EXPECT_EQ(PainNextOrderNumber(98), 99);
    EXPECT_EQ(PainNextOrderNumber(99), 1);

    long long cents = -1;
    // Amounts become whole cents: at most two decimals, a missing decimal part allowed, and one
    // decimal scaled ("7.5" gives 750, "12" gives 1200).
    EXPECT_TRUE(PainAmountCents("120.50", &cents));
    EXPECT_EQ(cents, 12050);
    EXPECT_TRUE(PainAmountCents("7.5", &cents));
    EXPECT_EQ(cents, 750);
    EXPECT_TRUE(PainAmountCents("12", &cents));
    EXPECT_EQ(cents, 1200);
    // Refused are an empty amount, a sign, a comma separator, a third decimal, an exponent, a dot
    // with no digits on one side, and letters. Each is named in the failure output.
    for (const char* bad : {"", "-5.00", "1,50", "1.005", "1e3", "12.", ".5", "abc"})
        EXPECT_FALSE(PainAmountCents(bad, &cents)) << bad;
}

// Each case pairs a payment with the fault bits PainCheckPayment must return. The faults are
// unsigned flags, so a payment can carry more than one, as the withdrawn bit added below shows.
TEST(PainCheck, PaymentsThatWouldMakeTheFileInvalidAreRefused) {
    struct Case {
        const char* what;
        PainPayment payment;
        unsigned fault;
    };
    // Copies a valid helper payment and applies one change, so each case differs from a payment
    // that passes in a single field.
    auto with = [](PainPayment p, auto change) {
        change(p);
        return p;
    };
    // One character over the limits: a name may have 70 characters and the remittance text 140.
    const std::string longName(71, 'n');
    const std::string longInfo(141, 'i');
    // Some outcomes are less obvious. A QR-bill whose reference is only a blank counts as having
    // none and is accepted, while the QR-reference kind with no reference is a reference fault. An
    // emoji-only name is a name fault because nothing of it can be written, and a 16-digit PVR
    // reference passes.
    const Case cases[] = {
        {"valid PVR", Pvr(1, "10.00"), PainFaultNone},
        {"valid IBAN", Iban(1, "10.00"), PainFaultNone},
        {"valid QR reference", QrRef(1), PainFaultNone},
        {"valid creditor reference", QrRf(1), PainFaultNone},
        {"QR-bill without reference", with(QrRf(1), [](PainPayment& p) { p.reference = L" "; }),
         PainFaultNone},
        {"QR reference kind without reference",
         with(QrRef(1), [](PainPayment& p) { p.reference.clear(); }), PainFaultReference},
        {"no reference on a QR-IBAN",
         with(QrRf(1),
              [](PainPayment& p) {
                  // A QR-IBAN with no reference at all is reported as an account fault, not as a
                  // reference fault.
                  p.reference.clear();
                  p.account = L"CH4431999123000889012";
              }),
         PainFaultAccount},
        {"name with nothing to write",
         with(Iban(1, "1"), [](PainPayment& p) { p.name = L"\U0001F600"; }), PainFaultName},
        {"PVR 16-digit reference",
         with(Pvr(1, "1"), [](PainPayment& p) { p.reference = L"0000000000012347"; }),
         PainFaultNone},
        {"amount 0", Pvr(1, "0.00"), PainFaultAmount},
        {"amount negative", Pvr(1, "-5.00"), PainFaultAmount},
        {"amount empty", Iban(1, ""), PainFaultAmount},
        {"amount too large", Iban(1, "1000000000.00"), PainFaultAmount},
        {"no document", with(Iban(1, "1"), [](PainPayment& p) { p.nkob = 0; }), PainFaultKey},
        {"empty name", with(Iban(1, "1"), [](PainPayment& p) { p.name = L"  "; }), PainFaultName},
        {"name of 71", with(Iban(1, "1"), [&](PainPayment& p) { p.name = longName; }),
         PainFaultName},
        {"QR empty name", with(QrRef(1), [](PainPayment& p) { p.name.clear(); }), PainFaultName},
        {"remittance of 141", with(Iban(1, "1"), [&](PainPayment& p) { p.info = longInfo; }),
         PainFaultInfo},
        {"empty remittance", with(Iban(1, "1"), [](PainPayment& p) { p.info.clear(); }),
         PainFaultInfo},
        {"empty PVR text", with(Pvr(1, "1"), [](PainPayment& p) { p.info = L" "; }), PainFaultInfo},
        {"BIC of 7", with(Iban(1, "1"), [](PainPayment& p) { p.bic = L"COBADEF"; }), PainFaultBic},
        {"BIC of 10", with(Iban(1, "1"), [](PainPayment& p) { p.bic = L"COBADEFFXX"; }),
         PainFaultBic},
        {"BIC lower case", with(Iban(1, "1"), [](PainPayment& p) { p.bic = L"cobadeffxxx"; }),
         PainFaultBic},
        {"country EU", with(QrRef(1), [](PainPayment& p) { p.country = 6; }), PainFaultCountry},
        {"QR reference check digit",
         with(QrRef(1), [](PainPayment& p) { p.reference = L"210000000003139471430009018"; }),
         PainFaultReference},
        {"creditor reference check digits",
         with(QrRf(1), [](PainPayment& p) { p.reference = L"RF19539007547034"; }),
         PainFaultReference},
        {"reference over 35",
         with(Pvr(1, "1"), [](PainPayment& p) { p.reference = wxString('1', 36); }),
         PainFaultReference},
        {"PVR reference with letters",
         with(Pvr(1, "1"), [](PainPayment& p) { p.reference = L"21000000000313947143000901A"; }),
         PainFaultReference},
        {"PVR account check digit",
         with(Pvr(1, "1"), [](PainPayment& p) { p.account = L"01-39139-2"; }), PainFaultAccount},
        {"IBAN with quote",
         with(Iban(1, "1"), [](PainPayment& p) { p.account = L"DE89'370400440532013000"; }),
         PainFaultAccount},
        {"QR reference on an IBAN",
         with(QrRef(1), [](PainPayment& p) { p.account = L"CH9300762011623852957"; }),
         PainFaultAccount},
        {"creditor reference on a QR-IBAN",
         with(QrRf(1), [](PainPayment& p) { p.account = L"CH4431999123000889012"; }),
         PainFaultAccount},
    };
    for (const Case& c : cases) {
        // Every case is checked under both versions; the 2009 check must give exactly the listed
        // fault bits.
        EXPECT_EQ(PainCheckPayment(c.payment, PainVersion::V03), c.fault) << c.what;
        // The 2019 version refuses the same, and every orange-slip payment besides.
        const unsigned withdrawn = c.payment.kind == PainKind::Pvr ? PainFaultWithdrawn : 0u;
        EXPECT_EQ(PainCheckPayment(c.payment, PainVersion::V09), c.fault | withdrawn) << c.what;
    }
    // Only a PVR under V09 has a reason text; a PVR under V03 and a QR payment under V09 give an
    // empty string.
    EXPECT_EQ(PainNotPayableReason(Pvr(1, "1"), PainVersion::V09),
              L"Cedola arancione (PVR) ritirata: pagamento impossibile");
    EXPECT_EQ(PainNotPayableReason(Pvr(1, "1"), PainVersion::V03), L"");
    EXPECT_EQ(PainNotPayableReason(QrRef(1), PainVersion::V09), L"");
}

TEST_F(PainTest, FilesOfEveryKindOfPaymentValidateAgainstTheSwissSchemaOfBothVersions) {
    // Among the orders, qr_without_reference reuses document 30 with its reference removed, and
    // all.xml starts with two PVRs so that a refused first line can be seen.
    const std::vector<std::pair<const char*, std::vector<PainPayment>>> orders = {
        {"pvr.xml", {Pvr(26, "100.00")}},
        {"iban_euro.xml", {Iban(27, "50.00")}},
        {"iban_chf.xml", {[] {
             PainPayment p = Iban(28, "75.10");
             p.account = L"CH9300762011623852957";
             p.bic = L"POFICHBE";
             p.currency = 0;
             return p;
         }()}},
        {"qr_reference.xml", {QrRef(29)}},
        {"qr_rf.xml", {QrRf(30)}},
        {"qr_without_reference.xml", {[] {
             PainPayment p = QrRf(30);
             p.reference.clear();
             return p;
         }()}},
        {"all.xml", {Pvr(26, "100.00"), Pvr(31, "100.00"), Iban(27, "50.00"), QrRef(29), QrRf(30)}},
        {"all_but_pvr.xml", {Iban(27, "50.00"), QrRef(29), QrRf(30)}},
    };
    // Each order is written once per version into a file named by the version name followed by the
    // case name.
    for (PainVersion version : kVersions) {
        for (const auto& [name, payments] : orders) {
            const std::string file = m_dir.Path(PainVersionName(version).ToStdString() + name);
            const PainWriteResult r =
                WritePain001(h(), Order(payments, 3, version), file, nullptr, kNow);
            // The orange slip is withdrawn: the 2019 version refuses it, the 2009 one keeps it.
            if (version == PainVersion::V09 && payments[0].kind == PainKind::Pvr) {
                EXPECT_EQ(r.status, PainWriteResult::InvalidPayments) << name;
                EXPECT_EQ(r.firstInvalid, 0u);
                EXPECT_FALSE(Exists(file)) << name;
                continue;
            }
            // Stops the test at the first file not written, because the checks that follow read
            // that file.
            ASSERT_EQ(r.status, PainWriteResult::Written) << name << ": " << r.message;
            EXPECT_EQ(r.payments, static_cast<int>(payments.size()));
            // The message ends with the count, in the singular for one payment and in the plural
            // with the number otherwise.
            EXPECT_TRUE(r.message.EndsWith(
                payments.size() == 1 ? wxString(" creato con 1 pagamento.")
                                     : wxString::Format(" creato con %d pagamenti.", r.payments)))
                << r.message;
            // A written file validates against its own version's schema and is refused by the
            // other one, so the two schemas tell the versions apart.
            EXPECT_TRUE(ValidatesAgainstSchema(file, version)) << name;
            // Each file is refused by the other version's schema: the check tells them apart.
            EXPECT_FALSE(ValidatesAgainstSchema(
                file, version == PainVersion::V03 ? PainVersion::V09 : PainVersion::V03));
        }
    }
    // A QR-bill without reference goes as an IBAN payment without remittance information.
    const std::string none =
        ReadFileBytes(m_dir.Path("pain.001.001.09.ch.03qr_without_reference.xml"));
    // The 2019 file of the QR-bill without reference has no RmtInf element at all and carries the
    // plain IBAN as the creditor account.
    EXPECT_EQ(none.find("<RmtInf>"), std::string::npos);
    EXPECT_NE(none.find("<IBAN>CH9300762011623852957</IBAN>"), std::string::npos);
    // The validation itself tells a bad file: an empty creditor name.
    std::string bytes = ReadFileBytes(m_dir.Path("pain.001.001.03.ch.02iban_euro.xml"));
    // Empties the creditor name of the 2009 euro file. The 20 replaced bytes are exactly the
    // length of the original Nm element, and the file must then fail, which shows that the
    // validator does reject bad files.
    bytes.replace(bytes.find("<Nm>Muller GmbH</Nm>"), 20, "<Nm></Nm>");
    const std::string bad = m_dir.Path("bad.xml");
    // The temporary stream is flushed and closed at the end of the statement, so the whole file is
    // on disk before xmllint reads it.
    std::ofstream(bad, std::ios::binary) << bytes;
    EXPECT_FALSE(ValidatesAgainstSchema(bad));
}

TEST_F(PainTest, TheMessageCarriesTotalsKeysAndTheTransactionsInOrder) {
    // Document 0x1A is 26, written in hexadecimal because the ids below show the key in
    // hexadecimal.
    PainPayment big = Pvr(0x1A, "100.00");
    // Type 1 instead of 2, so the first transaction's key starts with 01.
    big.typeRif = 1;
    PainOrder order = Order({big, Pvr(27, "100.00"), Iban(28, "50.00"), QrRef(29), QrRf(30)});
    // The last payment gets type 300 and document 1. Its id below, IID-12C.000001, shows the type
    // also in hexadecimal (300 is 12C) and the document in six digits.
    order.payments[4].typeRif = 300;
    order.payments[4].nkob = 1;
    const std::string file = m_dir.Path("order.xml");
    PainWriteResult r;
    auto doc = WriteAndParse(order, file, &r);
    ASSERT_EQ(r.status, PainWriteResult::Written) << r.message;
    const wxXmlNode* root = doc->GetRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetAttribute("xmlns"),
              "http://www.six-interbank-clearing.com/de/pain.001.001.03.ch.02.xsd");

    const wxXmlNode* head = At(root, {"CstmrCdtTrfInitn", "GrpHdr"});
    // The message id (MSG-) and the payment information id (RIF-) both carry the file id of kNow's
    // day and order 3.
    EXPECT_EQ(TextAt(head, {"MsgId"}), "MSG-2024065-03");
    EXPECT_EQ(TextAt(head, {"CreDtTm"}), "2024-03-05T14:30:05");
    EXPECT_EQ(TextAt(head, {"NbOfTxs"}), "5");
    // The control sum adds all the amounts: 100.00 + 100.00 + 50.00 + 1949.75 + 1949.75 = 4149.50,
    // written with two decimals.
    EXPECT_EQ(TextAt(head, {"CtrlSum"}), "4149.50");
    // The initiating party is the name from the database fixture, read back here unescaped; its
    // escaped bytes are checked in the hostile-text test.
    EXPECT_EQ(TextAt(head, {"InitgPty", "Nm"}), "Rossi & Figli <SA>");

    const wxXmlNode* pmt = At(root, {"CstmrCdtTrfInitn", "PmtInf"});
    EXPECT_EQ(TextAt(pmt, {"PmtInfId"}), "RIF-2024065-03");
    EXPECT_EQ(TextAt(pmt, {"ReqdExctnDt"}), "2024-03-06");
    EXPECT_EQ(TextAt(pmt, {"DbtrAcct", "Id", "IBAN"}), "CH9300762011623852957");
    EXPECT_EQ(TextAt(pmt, {"DbtrAgt", "FinInstnId", "BIC"}), "POFICHBEXXX");

    const wxXmlNode* pvr = ChildNamed(pmt, "CdtTrfTxInf", 0);
    // InstrId and EndToEndId are a prefix, the type in two hexadecimal digits, a dot and the
    // document in six: type 1 and document 0x1A give 01.00001A.
    EXPECT_EQ(TextAt(pvr, {"PmtId", "InstrId"}), "IID-01.00001A");
    EXPECT_EQ(TextAt(pvr, {"PmtId", "EndToEndId"}), "EID-01.00001A");
    EXPECT_EQ(TextAt(pvr, {"PmtTpInf", "LclInstrm", "Prtry"}), "CH01");
    EXPECT_EQ(At(pvr, {"Amt", "InstdAmt"})->GetAttribute("Ccy"), "CHF");
    EXPECT_EQ(TextAt(pvr, {"CdtrAcct", "Id", "Othr", "Id"}), "01-39139-1");
    EXPECT_EQ(TextAt(pvr, {"RmtInf", "Strd", "CdtrRefInf", "Ref"}), "210000000003139471430009017");
    EXPECT_EQ(TextAt(pvr, {"RmtInf", "Strd", "AddtlRmtInf"}), "Bianchi SA (Fattura 17)");
    // A PVR transaction writes no creditor and no creditor agent; the postal account and the
    // structured reference stand for them.
    EXPECT_EQ(At(pvr, {"Cdtr"}), nullptr);
    EXPECT_EQ(At(pvr, {"CdtrAgt"}), nullptr);

    // The third transaction is Iban(28), which is 1C in hexadecimal. It has its own currency, a
    // creditor agent and an unstructured text, and no payment type.
    const wxXmlNode* iban = ChildNamed(pmt, "CdtTrfTxInf", 2);
    EXPECT_EQ(TextAt(iban, {"PmtId", "InstrId"}), "IID-02.00001C");
    EXPECT_EQ(At(iban, {"Amt", "InstdAmt"})->GetAttribute("Ccy"), "EUR");
    EXPECT_EQ(TextAt(iban, {"Amt", "InstdAmt"}), "50.00");
    EXPECT_EQ(TextAt(iban, {"CdtrAgt", "FinInstnId", "BIC"}), "COBADEFFXXX");
    EXPECT_EQ(TextAt(iban, {"Cdtr", "Nm"}), "Muller GmbH");
    EXPECT_EQ(TextAt(iban, {"RmtInf", "Ustrd"}), "Fattura 2024-17");
    EXPECT_EQ(At(iban, {"PmtTpInf"}), nullptr);

    // The QR reference is typed with the proprietary code QRR, and the RF reference with the code
    // SCOR; the countries come from country 0 and country 5.
    const wxXmlNode* qrr = ChildNamed(pmt, "CdtTrfTxInf", 3);
    EXPECT_EQ(TextAt(qrr, {"Cdtr", "PstlAdr", "Ctry"}), "CH");
    EXPECT_EQ(TextAt(qrr, {"RmtInf", "Strd", "CdtrRefInf", "Tp", "CdOrPrtry", "Prtry"}), "QRR");
    const wxXmlNode* scor = ChildNamed(pmt, "CdtTrfTxInf", 4);
    EXPECT_EQ(TextAt(scor, {"PmtId", "InstrId"}), "IID-12C.000001");
    EXPECT_EQ(TextAt(scor, {"Cdtr", "PstlAdr", "Ctry"}), "LI");
    EXPECT_EQ(TextAt(scor, {"RmtInf", "Strd", "CdtrRefInf", "Tp", "CdOrPrtry", "Cd"}), "SCOR");
    EXPECT_EQ(TextAt(scor, {"RmtInf", "Strd", "CdtrRefInf", "Ref"}), "RF18539007547034");
    EXPECT_TRUE(ValidatesAgainstSchema(file));

    // Layout: the declaration, tab indentation, line feeds, no line end after the last tag.
    const std::string bytes = ReadFileBytes(file);
    // rfind with start 0 can only match at position 0, so this checks that the bytes begin with
    // the declaration followed by the root.
    EXPECT_EQ(bytes.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Document xmlns=", 0), 0u);
    EXPECT_NE(bytes.find("\n\t<CstmrCdtTrfInitn>\n\t\t<GrpHdr>\n\t\t\t<MsgId>"), std::string::npos);
    // The last 12 bytes are a line feed and the closing root tag, so the file ends with no line
    // end after it.
    EXPECT_EQ(bytes.substr(bytes.size() - 12), "\n</Document>");
    // Lines end in a bare line feed, and no blank line appears anywhere.
    EXPECT_EQ(bytes.find('\r'), std::string::npos);
    EXPECT_EQ(bytes.find("\n\n"), std::string::npos);
}

TEST_F(PainTest, TheStructureFollowsTheBankLibrarysSample) {
    wxXmlDocument sample;
    // Compares our file for a single IBAN payment with an outside sample, level by level, by the
    // names of the child elements.
    ASSERT_TRUE(sample.Load(kobtest::TestDataDir() + "/pain001/dvbern_pain001TestReference.xml"));
    const std::string file = m_dir.Path("structure.xml");
    PainWriteResult r;
    auto doc = WriteAndParse(Order({Iban(27, "10.00")}), file, &r);
    ASSERT_EQ(r.status, PainWriteResult::Written) << r.message;

    const wxXmlNode* ours = doc->GetRoot();
    const wxXmlNode* theirs = sample.GetRoot();
    EXPECT_EQ(ours->GetAttribute("xmlns"), theirs->GetAttribute("xmlns"));
    EXPECT_EQ(ChildNames(ours), ChildNames(theirs));
    EXPECT_EQ(ChildNames(At(ours, {"CstmrCdtTrfInitn"})),
              ChildNames(At(theirs, {"CstmrCdtTrfInitn"})));
    EXPECT_EQ(ChildNames(At(ours, {"CstmrCdtTrfInitn", "GrpHdr"})),
              ChildNames(At(theirs, {"CstmrCdtTrfInitn", "GrpHdr"})));
    EXPECT_EQ(ChildNames(At(ours, {"CstmrCdtTrfInitn", "GrpHdr", "InitgPty", "CtctDtls"})),
              ChildNames(At(theirs, {"CstmrCdtTrfInitn", "GrpHdr", "InitgPty", "CtctDtls"})));
    // Our payment information leaves out what the sample has beyond it, in the same order.
    const std::vector<std::string> ourPmt = ChildNames(At(ours, {"CstmrCdtTrfInitn", "PmtInf"}));
    const std::vector<std::string> theirPmt =
        ChildNames(At(theirs, {"CstmrCdtTrfInitn", "PmtInf"}));
    // A subsequence check: j only moves forward, so each of our names must appear in the sample at
    // or after the previous match. A name the sample lacks, or has only earlier, runs j to the
    // end. j stays on a match, so equal consecutive names all match one position.
    size_t j = 0;
    for (const std::string& name : ourPmt) {
        while (j < theirPmt.size() && theirPmt[j] != name) ++j;
        EXPECT_LT(j, theirPmt.size()) << name << " out of the sample's order";
    }
    EXPECT_EQ(ChildNames(At(ours, {"CstmrCdtTrfInitn", "PmtInf", "CdtTrfTxInf"})),
              ChildNames(At(theirs, {"CstmrCdtTrfInitn", "PmtInf", "CdtTrfTxInf"})));
    EXPECT_EQ(ChildNames(At(ours, {"CstmrCdtTrfInitn", "PmtInf", "CdtTrfTxInf", "PmtId"})),
              ChildNames(At(theirs, {"CstmrCdtTrfInitn", "PmtInf", "CdtTrfTxInf", "PmtId"})));
}

TEST_F(PainTest, HostileAndAccentedTextsAreEscapedAndKeptInTheCharacterSet) {
    PainPayment iban = Iban(27, "10.00");
    // The name holds a quote, an ampersand and angle brackets; the text holds accented letters, a
    // euro sign, an apostrophe, a tab and a bar.
    iban.name = L"Caf\u00e9 \"Alpi\" & <Co>";
    iban.info =
        L"Gr\u00fc\u00dfe \u00e0\u00e1\u00e4 \u00e8\u00e9 \u00f6 \u00f2 \u00c9 \u20ac 'x'\t|";
    PainPayment pvr = Pvr(28, "10.00");
    // 35 characters holding an ampersand, then more: cut to 35 before escaping.
    pvr.info = L"Rossi & Figli SA (Fattura 2024/117)XYZ";
    const std::string file = m_dir.Path("hostile.xml");
    PainWriteResult r;
    auto doc = WriteAndParse(Order({pvr, iban}), file, &r);
    ASSERT_EQ(r.status, PainWriteResult::Written) << r.message;

    const std::string bytes = ReadFileBytes(file);
    // Body skips the declaration, whose "?>" holds the only question mark allowed; any other '?'
    // would mean a character was replaced.
    EXPECT_EQ(Body(bytes).find('?'), std::string::npos);
    EXPECT_NE(bytes.find("<Nm>Rossi &amp; Figli &lt;SA&gt;</Nm>"), std::string::npos);
    EXPECT_NE(bytes.find("<Nm>Caf\u00e9 &quot;Alpi&quot; &amp; &lt;Co&gt;</Nm>"),
              std::string::npos);
    // Letters of the set stay; the euro sign (not in the 2009 set) is spelled out, the tab
    // becomes a blank and the bar a slash.
    EXPECT_NE(bytes.find("<Ustrd>Gr\u00fc\u00dfe \u00e0\u00e1\u00e4 \u00e8\u00e9 \u00f6 \u00f2 "
                         "\u00c9 EUR 'x' /</Ustrd>"),
              std::string::npos);
    EXPECT_NE(bytes.find("<AddtlRmtInf>Rossi &amp; Figli SA (Fattura 2024/117)</AddtlRmtInf>"),
              std::string::npos);
    const wxXmlNode* pmt = At(doc->GetRoot(), {"CstmrCdtTrfInitn", "PmtInf"});
    EXPECT_EQ(TextAt(ChildNamed(pmt, "CdtTrfTxInf", 0), {"RmtInf", "Strd", "AddtlRmtInf"}).size(),
              35u);
    EXPECT_TRUE(ValidatesAgainstSchema(file));
}

// The names of the bank's complaint, in both versions: every letter of the version's set kept,
// the others transliterated, never a "?"; each file valid against its schema.
TEST_F(PainTest, NamesKeepTheLettersOfEachVersionsCharacterSet) {
    // Each case gives the expected escaped UTF-8 text for each version. V09 keeps letters that V03
    // spells out in plain letters (Ł as L, Å as A, Æ as AE, € as EUR); both versions write curly
    // quotes as &quot;, the dash as a hyphen and the Cyrillic name in Latin letters.
    struct Case {
        const wchar_t* name;
        const char* v09;  // as the element's text (UTF-8, escaped)
        const char* v03;
    };
    const Case cases[] = {
        {L"\u00d6ko AG", "\u00d6ko AG", "\u00d6ko AG"},
        {L"Fa\u00e7ade S\u00fcd", "Fa\u00e7ade S\u00fcd", "Fa\u00e7ade S\u00fcd"},
        {L"L'Abbaye & Fils", "L'Abbaye &amp; Fils", "L'Abbaye &amp; Fils"},
        {L"\u0141\u00f3d\u017a Sp.", "\u0141\u00f3d\u017a Sp.", "L\u00f3dz Sp."},
        {L"Espa\u00f1a \u00c7a \u00df \u00f2 \u00c8", "Espa\u00f1a \u00c7a \u00df \u00f2 \u00c8",
         "Espa\u00f1a \u00c7a \u00df \u00f2 \u00c8"},
        {L"\u00c5se \u00d8stby \u00c6", "\u00c5se \u00d8stby \u00c6", "Ase Ostby AE"},
        {L"\u0218ti\u021b\u0103 \u20ac", "\u0218ti\u021b\u0103 \u20ac", "Stita EUR"},
        {L"\u041c\u0438\u0440 \u201cA\u201d \u2013 1", "Mir &quot;A&quot; - 1",
         "Mir &quot;A&quot; - 1"},
    };
    for (PainVersion version : kVersions) {
        std::vector<PainPayment> payments;
        for (size_t i = 0; i < std::size(cases); ++i) {
            // Odd cases go as QR payments on documents 27 and 29 (26 + i % 4 for i = 1, 3, 5, 7)
            // and even ones as IBAN payments on 27, so the names pass through both kinds of
            // creditor.
            PainPayment p = i % 2 ? QrRef(26 + static_cast<long>(i % 4)) : Iban(27, "10.00");
            p.name = cases[i].name;
            payments.push_back(p);
        }
        PainOrder order = Order(payments, 3, version);
        const std::string file = m_dir.Path(PainVersionName(version).ToStdString() + "names.xml");
        const PainWriteResult r = WritePain001(h(), order, file, nullptr, kNow);
        ASSERT_EQ(r.status, PainWriteResult::Written) << r.message;
        const std::string bytes = ReadFileBytes(file);
        for (const Case& c : cases) {
            const std::string want =
                std::string("<Nm>") + (version == PainVersion::V03 ? c.v03 : c.v09) + "</Nm>";
            EXPECT_NE(bytes.find(want), std::string::npos)
                << PainVersionName(version) << " " << want;
        }
        // Neither version may replace a character with a question mark, and each file must
        // validate against its own schema.
        EXPECT_EQ(Body(bytes).find('?'), std::string::npos);
        EXPECT_TRUE(ValidatesAgainstSchema(file, version)) << PainVersionName(version);
    }
}

// The 2019 version: its namespace, the software as contact channels, the requested date as a
// choice, BICFI, and structured addresses of the debtor (the account's street and place, the
// country of its IBAN) and of each IBAN and QR creditor (the document's street and place).
TEST_F(PainTest, The2019VersionWritesStructuredAddresses) {
    // Three more creditor documents: a house number before the street with a country-prefixed
    // postcode, a town with no street, and a post box line.
    bankfix::Doc french;
    french.table = "DOC_002";
    french.nkob = 40;
    french.via = "12, rue du Lac";
    french.localita = "F-74000 Annecy";
    bankfix::Insert(french);
    bankfix::Doc townOnly = french;
    townOnly.nkob = 41;
    townOnly.via = "";
    townOnly.localita = "Vaduz";
    bankfix::Insert(townOnly);
    PainPayment toFrance = Iban(40, "20.00");
    toFrance.account = L"FR1420041010050500013M02606";
    // Country 6 has no code of its own, so the 2019 version takes the country from the IBAN, FR
    // here.
    toFrance.country = 6;  // no code of its own: the IBAN's country
    PainPayment liechtenstein = QrRf(41);
    bankfix::Doc postBox = french;
    postBox.nkob = 42;
    postBox.via = "Postfach 123";
    postBox.localita = "CH-8021 Z\u00fcrich";
    bankfix::Insert(postBox);
    const PainOrder order = Order(
        {Iban(27, "50.00"), toFrance, QrRef(29), liechtenstein, QrRef(42)}, 3, PainVersion::V09);
    const std::string file = m_dir.Path("v09.xml");
    PainWriteResult r;
    auto doc = WriteAndParse(order, file, &r);
    ASSERT_EQ(r.status, PainWriteResult::Written) << r.message;
    EXPECT_TRUE(ValidatesAgainstSchema(file, PainVersion::V09));

    const wxXmlNode* root = doc->GetRoot();
    EXPECT_EQ(root->GetAttribute("xmlns"), "urn:iso:std:iso:20022:tech:xsd:pain.001.001.09");
    const wxXmlNode* head = At(root, {"CstmrCdtTrfInitn", "GrpHdr"});
    EXPECT_EQ(TextAt(head, {"MsgId"}), "MSG-2024065-03");
    // 50.00 + 20.00 + 3 × 1949.75 = 5919.25.
    EXPECT_EQ(TextAt(head, {"CtrlSum"}), "5919.25");
    EXPECT_EQ(TextAt(head, {"InitgPty", "CtctDtls", "Othr", "Id"}), "Brenvik/Velnora");
    const wxXmlNode* pmt = At(root, {"CstmrCdtTrfInitn", "PmtInf"});
    // The 2019 version wraps the requested date in a Dt choice and puts BICs in BICFI instead of
    // BIC.
    EXPECT_EQ(TextAt(pmt, {"ReqdExctnDt", "Dt"}), "2024-03-06");
    EXPECT_EQ(TextAt(pmt, {"DbtrAgt", "FinInstnId", "BICFI"}), "POFICHBEXXX");
    const wxXmlNode* debtor = At(pmt, {"Dbtr", "PstlAdr"});
    // The debtor's address comes from the debit account set in SetUp: street and number split,
    // postcode and town split, and the country from its IBAN.
    EXPECT_EQ(ChildNames(debtor),
              (std::vector<std::string>{"StrtNm", "BldgNb", "PstCd", "TwnNm", "Ctry"}));
    EXPECT_EQ(TextAt(debtor, {"StrtNm"}), "Via Nassa");
    EXPECT_EQ(TextAt(debtor, {"BldgNb"}), "3");
    EXPECT_EQ(TextAt(debtor, {"TwnNm"}), "Lugano");
    EXPECT_EQ(TextAt(debtor, {"Ctry"}), "CH");

    const wxXmlNode* iban = ChildNamed(pmt, "CdtTrfTxInf", 0);
    EXPECT_EQ(TextAt(iban, {"CdtrAgt", "FinInstnId", "BICFI"}), "COBADEFFXXX");
    EXPECT_EQ(TextAt(iban, {"Cdtr", "PstlAdr", "StrtNm"}), "Bahnhofstrasse");
    EXPECT_EQ(TextAt(iban, {"Cdtr", "PstlAdr", "BldgNb"}), "12");
    EXPECT_EQ(TextAt(iban, {"Cdtr", "PstlAdr", "PstCd"}), "8001");
    EXPECT_EQ(TextAt(iban, {"Cdtr", "PstlAdr", "TwnNm"}), "Z\u00fcrich");
    EXPECT_EQ(TextAt(iban, {"Cdtr", "PstlAdr", "Ctry"}), "CH");
    const wxXmlNode* france = ChildNamed(pmt, "CdtTrfTxInf", 1);
    EXPECT_EQ(TextAt(france, {"Cdtr", "PstlAdr", "StrtNm"}), "rue du Lac");
    EXPECT_EQ(TextAt(france, {"Cdtr", "PstlAdr", "BldgNb"}), "12");
    EXPECT_EQ(TextAt(france, {"Cdtr", "PstlAdr", "PstCd"}), "74000");
    EXPECT_EQ(TextAt(france, {"Cdtr", "PstlAdr", "Ctry"}), "FR");
    // The fourth transaction is document 41, which has only a town, so its address has just TwnNm
    // and Ctry and no empty elements.
    const wxXmlNode* vaduz = ChildNamed(pmt, "CdtTrfTxInf", 3);
    EXPECT_EQ(ChildNames(At(vaduz, {"Cdtr", "PstlAdr"})),
              (std::vector<std::string>{"TwnNm", "Ctry"}));
    EXPECT_EQ(TextAt(vaduz, {"Cdtr", "PstlAdr", "Ctry"}), "LI");
    // A post box is no street with a house number; the country prefix is no part of the postcode.
    const wxXmlNode* box = At(ChildNamed(pmt, "CdtTrfTxInf", 4), {"Cdtr", "PstlAdr"});
    EXPECT_EQ(ChildNames(box), (std::vector<std::string>{"PstBx", "PstCd", "TwnNm", "Ctry"}));
    EXPECT_EQ(TextAt(box, {"PstBx"}), "123");
    EXPECT_EQ(TextAt(box, {"PstCd"}), "8021");

    // The structure of an outside example of the version, element by element where both have it.
    wxXmlDocument sample;
    // An outside example of the 2019 version, compared along a few paths and at its QR
    // transaction.
    ASSERT_TRUE(sample.Load(kobtest::TestDataDir() +
                            "/pain001_v09/iso20022tester_20260328_233355_TC-QR-001_edcd465e.xml"));
    const wxXmlNode* theirs = sample.GetRoot();
    EXPECT_EQ(root->GetAttribute("xmlns"), theirs->GetAttribute("xmlns"));
    // The first path spells out its type, so the braced list of paths deduces as an
    // initializer_list of paths.
    for (std::initializer_list<const char*> path :
         {std::initializer_list<const char*>{"CstmrCdtTrfInitn"},
          {"CstmrCdtTrfInitn", "GrpHdr"},
          {"CstmrCdtTrfInitn", "PmtInf", "ReqdExctnDt"},
          {"CstmrCdtTrfInitn", "PmtInf", "DbtrAcct", "Id"}}) {
        EXPECT_EQ(ChildNames(At(root, path)), ChildNames(At(theirs, path)));
    }
    // Our third transaction is QrRef(29), set against the sample's first transaction.
    const wxXmlNode* ourQr = ChildNamed(pmt, "CdtTrfTxInf", 2);
    const wxXmlNode* theirQr = At(theirs, {"CstmrCdtTrfInitn", "PmtInf", "CdtTrfTxInf"});
    EXPECT_EQ(ChildNames(ourQr), ChildNames(theirQr));
    EXPECT_EQ(ChildNames(At(ourQr, {"Cdtr", "PstlAdr"})),
              ChildNames(At(theirQr, {"Cdtr", "PstlAdr"})));
    EXPECT_EQ(ChildNames(At(ourQr, {"RmtInf", "Strd", "CdtrRefInf"})),
              ChildNames(At(theirQr, {"RmtInf", "Strd", "CdtrRefInf"})));
}

// The street splits into street, building and post box, and the place into postcode and town. A
// number after the street, or before it with a comma, is the building ("5a" kept whole). Post box
// words send the number to the post box, and a bare "Postfach" stays as the post box. A word that
// only starts with Postfach is a street. Letters and a dash before the postcode are dropped, but
// "00-001" stays whole. A number inside the street stays there, and blanks and tabs are trimmed
// and collapsed.
TEST(PainAddress, StreetsAndPlacesAreSplitIntoTheirParts) {
    struct Case {
        const wchar_t* street;
        const wchar_t* place;
        const char* parts;  // street|building|post box|postcode|town
    };
    const Case cases[] = {
        {L"Bahnhofstrasse 12", L"8001 Z\u00fcrich", "Bahnhofstrasse|12||8001|Z\u00fcrich"},
        {L"Via Cantonale 5a", L"6900 Lugano", "Via Cantonale|5a||6900|Lugano"},
        {L"12, rue du Lac", L"F-74000 Annecy", "rue du Lac|12||74000|Annecy"},
        {L"Via Nassa 3", L"CH-6900 Lugano", "Via Nassa|3||6900|Lugano"},
        {L"Landstrasse 1", L"FL-9490 Vaduz", "Landstrasse|1||9490|Vaduz"},
        {L"Postfach", L"Vaduz", "||Postfach||Vaduz"},
        {L"Postfach 123", L"8021 Z\u00fcrich", "||123|8021|Z\u00fcrich"},
        {L"Casella postale 45", L"6901 Lugano", "||45|6901|Lugano"},
        {L"Case postale 7", L"1211 Ginevra", "||7|1211|Ginevra"},
        {L"Via Nassa 3, Casella postale 45", L"6901 Lugano", "Via Nassa|3|45|6901|Lugano"},
        {L"Postfachstrasse 8", L"3000 Bern", "Postfachstrasse|8||3000|Bern"},
        {L"Bahnhofstrasse", L"8001 Z\u00fcrich", "Bahnhofstrasse|||8001|Z\u00fcrich"},
        {L"Bahnhofstrasse 12,", L"8001", "Bahnhofstrasse|12||8001|"},
        {L"", L"9490", "|||9490|"},
        {L"Chemin des 3 Sapins", L"San Gallo", "Chemin des 3 Sapins||||San Gallo"},
        {L"  Weg\t7 ", L"3000  Bern ", "Weg|7||3000|Bern"},
        {L"\u0141\u0105kowa 1", L"00-001 Warszawa", "Lakowa|1||00-001|Warszawa"},
    };
    for (const Case& c : cases) {
        // Called with V03 and CH, the 2009 character set turns Ł into L, and the country passed in
        // comes back unchanged.
        const PainAddress a = PainStructuredAddress(c.street, c.place, "CH", PainVersion::V03);
        const wxString got =
            a.street + "|" + a.building + "|" + a.postBox + "|" + a.postcode + "|" + a.town;
        EXPECT_EQ(got, wxString::FromUTF8(c.parts)) << c.parts;
        EXPECT_EQ(a.country, "CH");
    }
    // The same street under V09 keeps Ł, as the 2019 character set holds it.
    EXPECT_EQ(PainStructuredAddress(L"\u0141\u0105kowa 1", L"", "PL", PainVersion::V09).street,
              L"\u0141\u0105kowa");
    // Parts beyond the schema's lengths are cut.
    const PainAddress longer = PainStructuredAddress(wxString('s', 80), "1000 " + wxString('t', 50),
                                                     "CH", PainVersion::V09);
    EXPECT_EQ(longer.street.length(), 70u);
    EXPECT_EQ(longer.town.length(), 35u);
}

TEST_F(PainTest, OrdersThatCannotMakeAValidFileAreRefusedWithoutAFile) {
    struct Case {
        const char* what;
        PainOrder order;
        PainWriteResult::Status status;
        const wchar_t* message;
    };
    // Builds an order that differs from a valid one only in its debit account row, for the account
    // refusals below.
    auto account = [](long rif) {
        PainOrder o = Order({Iban(27, "10.00")});
        o.account = rif;
        return o;
    };
    PainOrder badLine = Order({Iban(27, "10.00"), Pvr(28, "0.00")});
    PainOrder badOrder = Order({Iban(27, "10.00")}, 100);
    PainOrder noDate = Order({Iban(27, "10.00")});
    // A default-constructed wxDateTime is invalid, which stands for an order with no execution
    // date.
    noDate.execution = wxDateTime();
    const Case cases[] = {
        {"invalid line", badLine, PainWriteResult::InvalidPayments,
         L"Attenzione! Alcuni campi contengono degli errori."},
        {"order 100", badOrder, PainWriteResult::InvalidOrder, nullptr},
        {"no date", noDate, PainWriteResult::InvalidOrder, nullptr},
        {"no account", account(0), PainWriteResult::NoAccount,
         L"Si deve imperativamente selezionare un tipo di conto corretto"},
        {"no payments", Order({}), PainWriteResult::NoPayments,
         L"Nessuna registrazione da elaborare!"},
        {"missing account", account(99), PainWriteResult::AccountMissing, nullptr},
        {"debit IBAN check digits", account(4), PainWriteResult::AccountInvalid, nullptr},
        {"debit BIC", account(5), PainWriteResult::AccountInvalid, nullptr},
        {"no holder", account(6), PainWriteResult::AccountInvalid, nullptr},
    };
    // Each case starts from a stored next number of 3. After the refusal the number is unchanged,
    // no file exists, the message is never empty, and it must match exactly only where the case
    // gives one.
    for (const Case& c : cases) {
        const std::string file = m_dir.Path("refused.xml");
        wxMemoryConfig settings;
        settings.Write(kPainOrderSetting, 3L);
        const PainWriteResult r = WritePain001(h(), c.order, file, &settings, kNow);
        EXPECT_EQ(r.status, c.status) << c.what;
        if (c.message) {
            EXPECT_EQ(r.message, c.message) << c.what;
        }
        EXPECT_FALSE(r.message.empty()) << c.what;
        EXPECT_FALSE(Exists(file)) << c.what;
        EXPECT_EQ(settings.ReadLong(kPainOrderSetting, 0), 3) << c.what;
    }
    EXPECT_EQ(WritePain001(h(), badLine, m_dir.Path("x.xml"), nullptr, kNow).firstInvalid, 1u);
}

// The 2019 version needs each creditor's town: a document without one, or a document that no
// longer exists, is named and no file is written.
TEST_F(PainTest, The2019VersionRefusesACreditorWithoutTown) {
    bankfix::Doc noTown;
    noTown.table = "DOC_002";
    noTown.nkob = 50;
    noTown.localita = "6900";
    // Document 50 has only a postcode as its place, so no town; document 51 is never inserted, so
    // it is missing.
    bankfix::Insert(noTown);
    struct Case {
        PainPayment payment;
        const wchar_t* message;
    };
    // The messages name the document by type and hexadecimal key: 50 is 32 and 51 is 33.
    const Case cases[] = {
        {Iban(50, "10.00"), L"Manca la localit\u00e0 del beneficiario del documento 02.000032"},
        {QrRef(51), L"Il documento 02.000033 non esiste pi\u00f9!"},
    };
    for (const Case& c : cases) {
        const std::string file = m_dir.Path(std::to_string(c.payment.nkob) + ".xml");
        const PainWriteResult r = WritePain001(
            h(), Order({Iban(26, "1.00"), c.payment}, 3, PainVersion::V09), file, nullptr, kNow);
        EXPECT_EQ(r.status, PainWriteResult::NoAddress) << r.message;
        // The first line, Iban(26), is acceptable, so firstInvalid points at the second line.
        EXPECT_EQ(r.firstInvalid, 1u);
        EXPECT_TRUE(r.message.StartsWith(c.message)) << r.message;
        EXPECT_FALSE(Exists(file));
        // The 2009 version writes no creditor address and takes the same order.
        EXPECT_EQ(WritePain001(h(), Order({Iban(26, "1.00"), c.payment}, 3, PainVersion::V03), file,
                               nullptr, kNow)
                      .status,
                  PainWriteResult::Written);
    }
}

// The same holds for the debit account: without a town the 2019 version writes no file, with its
// own message; the 2009 version, which writes no debtor address, takes the order.
TEST_F(PainTest, The2019VersionRefusesADebitAccountWithoutTown) {
    // Three places without a town: empty, a bare postcode, and a postcode with a country prefix.
    for (const char* place : {"", "6900", "CH-6900"}) {
        SCOPED_TRACE(place);
        bankfix::Exec(std::string("update Conti set VIA='Via Nassa 3', LOCALITA='") + place +
                      "' where RIF=1");
        const std::string file = m_dir.Path("debtor.xml");
        wxMemoryConfig settings;
        settings.Write(kPainOrderSetting, 3L);
        PainWriteResult r = WritePain001(
            h(), Order({Iban(26, "1.00"), QrRef(27)}, 3, PainVersion::V09), file, &settings, kNow);
        EXPECT_EQ(r.status, PainWriteResult::NoDebtorAddress) << r.message;
        EXPECT_EQ(r.message,
                  L"Manca la localit\u00e0 del titolare del conto di addebito: la banca "
                  L"rifiuterebbe i pagamenti!");
        EXPECT_FALSE(Exists(file));
        // Refusing the order leaves the stored next number at 3.
        EXPECT_EQ(settings.ReadLong(kPainOrderSetting, 0), 3);

        r = WritePain001(h(), Order({Iban(26, "1.00"), QrRef(27)}, 3, PainVersion::V03), file,
                         nullptr, kNow);
        ASSERT_EQ(r.status, PainWriteResult::Written) << r.message;
        EXPECT_TRUE(ValidatesAgainstSchema(file, PainVersion::V03));
        // Removes the V03 file so the next pass's Exists check starts from no file.
        unlink(file.c_str());
    }
    // A town with no street is enough: the debtor address then has only TwnNm and Ctry.
    bankfix::Exec("update Conti set VIA='', LOCALITA='Lugano' where RIF=1");
    const std::string file = m_dir.Path("town.xml");
    PainWriteResult r;
    auto doc = WriteAndParse(Order({Iban(26, "1.00"), QrRef(27)}, 3, PainVersion::V09), file, &r);
    ASSERT_EQ(r.status, PainWriteResult::Written) << r.message;
    EXPECT_TRUE(ValidatesAgainstSchema(file, PainVersion::V09));
    EXPECT_EQ(ChildNames(At(doc->GetRoot(), {"CstmrCdtTrfInitn", "PmtInf", "Dbtr", "PstlAdr"})),
              (std::vector<std::string>{"TwnNm", "Ctry"}));
}

TEST_F(PainTest, AFailedQueryOfTheAccountIsReported) {
    // A database without the schema: the account's select fails.
    kobtest::ScratchDatabase scratch("painfail");
    const std::string file = m_dir.Path("dbfail.xml");
    const PainWriteResult r =
        WritePain001(scratch.Handle(), Order({Iban(27, "10.00")}), file, nullptr, kNow);
    EXPECT_EQ(r.status, PainWriteResult::DbFailed);
    EXPECT_EQ(r.message, L"Impossibile eseguire l'operazione sul database!");
    EXPECT_FALSE(Exists(file));
}

TEST_F(PainTest, FilesThatCannotBeWrittenAreRemovedAndReported) {
    wxMemoryConfig settings;
    settings.Write(kPainOrderSetting, 3L);

    // A folder that does not exist: the file cannot be created.
    const std::string missing = m_dir.Path("nessuna/cartella/ordine.xml");
    // The folder does not exist, so the file cannot be created; the result's next number and the
    // stored one both stay at 3.
    PainWriteResult r = WritePain001(h(), Order({Iban(27, "10.00")}), missing, &settings, kNow);
    EXPECT_EQ(r.status, PainWriteResult::FileFailed);
    EXPECT_TRUE(r.message.StartsWith(L"Impossibile scrivere il file")) << r.message;
    EXPECT_EQ(r.nextOrderNumber, 3);
    EXPECT_EQ(settings.ReadLong(kPainOrderSetting, 0), 3);

    // A file size limit below the file's size: a write fails half way.
    const std::string partial = m_dir.Path("parziale.xml");
    // The helper's limit of 300 bytes stops the write part way. The partial file is removed and
    // the folder stays empty, so no temporary file is left either.
    ASSERT_TRUE(kobtest::WithFileSizeLimit(
        300, [&] { r = WritePain001(h(), Order({Iban(27, "10.00")}), partial, &settings, kNow); }));
    EXPECT_EQ(r.status, PainWriteResult::FileFailed) << r.message;
    EXPECT_FALSE(Exists(partial));
    EXPECT_EQ(settings.ReadLong(kPainOrderSetting, 0), 3);
    EXPECT_TRUE(m_dir.Names().empty());
}

// Yesterday's order stays when today's file cannot be written: the new file is written beside
// it and would replace it only when complete.
TEST_F(PainTest, AFailedWriteKeepsTheOldFileByteForByte) {
    for (PainVersion version : kVersions) {
        const std::string file = m_dir.Path("ordine.xml");
        PainWriteResult r =
            WritePain001(h(), Order({Iban(27, "10.00")}, 4, version), file, nullptr, kNow);
        ASSERT_EQ(r.status, PainWriteResult::Written) << r.message;
        const std::string before = ReadFileBytes(file);
        // The earlier file must exceed the limit, so the limited write of a larger order is sure
        // to fail.
        ASSERT_GT(before.size(), 300u);

        ASSERT_TRUE(kobtest::WithFileSizeLimit(300, [&] {
            r = WritePain001(h(), Order({Iban(27, "10.00"), QrRef(29)}, 5, version), file, nullptr,
                             kNow);
        }));

        EXPECT_EQ(r.status, PainWriteResult::FileFailed) << r.message;
        EXPECT_TRUE(r.message.StartsWith(L"Impossibile scrivere il file")) << r.message;
        // The old file is unchanged byte for byte and is the only entry, so the new bytes went to
        // a separate file that was then removed.
        EXPECT_EQ(ReadFileBytes(file), before);
        EXPECT_EQ(m_dir.Names(), std::vector<std::string>{"ordine.xml"});

        // A complete file does replace it.
        r = WritePain001(h(), Order({Iban(27, "10.00"), QrRef(29)}, 5, version), file, nullptr,
                         kNow);
        ASSERT_EQ(r.status, PainWriteResult::Written) << r.message;
        EXPECT_NE(ReadFileBytes(file), before);
        EXPECT_TRUE(ValidatesAgainstSchema(file, version));
        EXPECT_EQ(m_dir.Names(), std::vector<std::string>{"ordine.xml"});
        ::unlink(file.c_str());
    }
}

TEST_F(PainTest, TheOrderNumberAdvancesOnlyAfterACompleteFile) {
    wxMemoryConfig settings;
    settings.Write(kPainOrderSetting, 5L);
    const std::string first = m_dir.Path("primo");
    // Order 5 from a stored 5: the written file advances both the result's next number and the
    // stored one to 6.
    PainWriteResult r = WritePain001(h(), Order({Iban(27, "10.00")}, 5), first, &settings, kNow);
    ASSERT_EQ(r.status, PainWriteResult::Written) << r.message;
    // The path given without an extension is reported with .xml added.
    EXPECT_EQ(r.path, first + ".xml");
    EXPECT_EQ(r.nextOrderNumber, 6);
    EXPECT_EQ(settings.ReadLong(kPainOrderSetting, 0), 6);

    // The next file, made with the advanced number on the same day, has another message id.
    const std::string second = m_dir.Path("secondo.xml");
    // Uses the number from the result, so two files written on the same day get message ids 05 and
    // 06, and the stored number moves on to 7.
    r = WritePain001(h(), Order({Iban(27, "10.00")}, r.nextOrderNumber), second, &settings, kNow);
    ASSERT_EQ(r.status, PainWriteResult::Written);
    EXPECT_NE(ReadFileBytes(first + ".xml").find("<MsgId>MSG-2024065-05</MsgId>"),
              std::string::npos);
    EXPECT_NE(ReadFileBytes(second).find("<MsgId>MSG-2024065-06</MsgId>"), std::string::npos);
    EXPECT_EQ(settings.ReadLong(kPainOrderSetting, 0), 7);

    // Writing order 99 wraps the stored next number to 1.
    r = WritePain001(h(), Order({Iban(27, "10.00")}, 99), m_dir.Path("ultimo.xml"), &settings,
                     kNow);
    ASSERT_EQ(r.status, PainWriteResult::Written);
    EXPECT_EQ(settings.ReadLong(kPainOrderSetting, 0), 1);
}

// Each workstation keeps its own next order number: two of them writing on the same day with
// the same number still make files with different message ids, as the database hands out the
// numbers of the day. A number whose file could not be written is given back.
TEST_F(PainTest, TwoWorkstationsWritingOnTheSameDayGetDistinctMessageIds) {
    // A second connection to the same database plays another workstation, and each workstation has
    // its own stored next number.
    void* other = kobtest::Db().Connect();
    ASSERT_NE(other, nullptr);
    wxMemoryConfig here, there;
    here.Write(kPainOrderSetting, 3L);
    there.Write(kPainOrderSetting, 3L);
    // Takes the 14 characters after the 7-character "<MsgId>" tag, the length of an id such as
    // MSG-2024065-03, or an empty string when the tag is absent.
    auto msgId = [](const std::string& file) {
        const std::string bytes = ReadFileBytes(file);
        const size_t at = bytes.find("<MsgId>");
        return at == std::string::npos ? std::string() : bytes.substr(at + 7, 14);
    };

    PainWriteResult r =
        WritePain001(h(), Order({Iban(27, "10.00")}, 3), m_dir.Path("a.xml"), &here, kNow);
    ASSERT_EQ(r.status, PainWriteResult::Written) << r.message;
    EXPECT_EQ(r.orderNumber, 3);
    // The other workstation asks for 3, but the database has already given 3 out for that day, so
    // it gets 4. Its stored number becomes 5, and its payment information id carries the same 04.
    r = WritePain001(other, Order({Iban(28, "10.00")}, 3, PainVersion::V09), m_dir.Path("b.xml"),
                     &there, kNow);
    ASSERT_EQ(r.status, PainWriteResult::Written) << r.message;
    EXPECT_EQ(r.orderNumber, 4);
    EXPECT_EQ(there.ReadLong(kPainOrderSetting, 0), 5);
    EXPECT_EQ(msgId(m_dir.Path("a.xml")), "MSG-2024065-03");
    EXPECT_EQ(msgId(m_dir.Path("b.xml")), "MSG-2024065-04");
    EXPECT_NE(ReadFileBytes(m_dir.Path("b.xml")).find("<PmtInfId>RIF-2024065-04</PmtInfId>"),
              std::string::npos);

    // The same workstation saving again with a number taken meanwhile: the next free one, and
    // after 99 the free ones below.
    r = WritePain001(h(), Order({Iban(27, "10.00")}, 4), m_dir.Path("c.xml"), &here, kNow);
    // Here asks for 4, which the other workstation now holds, and gets the next free one, 5.
    EXPECT_EQ(r.orderNumber, 5);
    // Takes 6 to 99 for kNow's day, so with 3, 4 and 5 already used, only 1 and 2 are left.
    kobtest::Exec(h(),
                  "insert into FilePagamenti (GIORNO, NUMERO) select DATE '2024-03-05', n "
                  "from generate_series(6, 99) n");
    r = WritePain001(h(), Order({Iban(27, "10.00")}, 98), m_dir.Path("d.xml"), &here, kNow);
    // Asking for 98 finds nothing free up to 99, so the search wraps and gives 1.
    EXPECT_EQ(r.orderNumber, 1);
    EXPECT_EQ(msgId(m_dir.Path("d.xml")), "MSG-2024065-01");

    // A file that cannot be written gives its number back.
    r = WritePain001(h(), Order({Iban(27, "10.00")}, 2), m_dir.Path("manca/e.xml"), &here, kNow);
    // The write fails because the folder is missing; the number 2 it took is released, and the
    // other workstation then gets 2 when it asks for it.
    EXPECT_EQ(r.status, PainWriteResult::FileFailed);
    r = WritePain001(other, Order({Iban(27, "10.00")}, 2), m_dir.Path("e.xml"), &there, kNow);
    EXPECT_EQ(r.orderNumber, 2);
    // Another day starts again with the number chosen.
    r = WritePain001(h(), Order({Iban(27, "10.00")}, 3), m_dir.Path("f.xml"), &here,
                     kNow + wxDateSpan::Day());
    // The next day has no numbers taken, so the number asked for, 3, is used.
    EXPECT_EQ(r.orderNumber, 3);
    EXPECT_EQ(msgId(m_dir.Path("f.xml")), "MSG-2024066-03");

    // Two workstations saving at the same moment, again and again: every file its own id.
    std::vector<std::string> ids[2];
    // Each thread writes 8 files with order 1 two days after kNow, a day with no numbers taken,
    // and records the id of each written file.
    auto run = [&](void* handle, int who) {
        for (int i = 0; i < 8; ++i) {
            const std::string file =
                m_dir.Path("t" + std::to_string(who) + "_" + std::to_string(i) + ".xml");
            const PainWriteResult t = WritePain001(handle, Order({Iban(27, "10.00")}, 1), file,
                                                   nullptr, kNow + wxDateSpan::Days(2));
            // Only written files are recorded, so the count of 16 also shows that every concurrent
            // write succeeded.
            if (t.status == PainWriteResult::Written) ids[who].push_back(msgId(file));
        }
    };
    std::thread first(run, h(), 0);
    std::thread second(run, other, 1);
    first.join();
    second.join();
    // A set merges the two lists; a size of 16 means no id repeats, whether within one workstation
    // or across both.
    std::set<std::string> all(ids[0].begin(), ids[0].end());
    all.insert(ids[1].begin(), ids[1].end());
    EXPECT_EQ(ids[0].size() + ids[1].size(), 16u);
    EXPECT_EQ(all.size(), 16u);
    // Closes the second connection opened for the other workstation.
    CSqlVox::Close(other);
}

}  // namespace

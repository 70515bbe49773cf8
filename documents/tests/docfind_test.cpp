// The document search against the real server: the types offered, a type's documents listed by
// date, customer and text, and a document found by its number or by its payment reference.
#include "docfind.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "checkdigits.h"
#include "dbconfig.h"
#include "docseed.h"
#include "schemaprompt.h"
#include "testdb.h"

using docseed::Doc;
using docseed::MakeDoc;
using docseed::MakeType;

namespace {

// A reference body with its check digit appended.
std::string WithCheck(const std::string& body) {
    return body + std::to_string(PVRNumCheck(wxString::FromUTF8(body)));
}

class DocFind : public ::testing::Test {
protected:
    // Each test gets a database of its own, so its types and documents are the only ones.
    void SetUp() override {
        db = std::make_unique<kobtest::ScratchDatabase>("docfind");
        StrictPrompt prompt;
        ASSERT_TRUE(CDBConfig::InitializeDB(H(), prompt));
    }
    void* H() { return db->Handle(); }

    std::unique_ptr<kobtest::ScratchDatabase> db;
};

std::vector<long> Numbers(const std::vector<DocFindRow>& rows) {
    std::vector<long> n;
    for (const DocFindRow& r : rows) n.push_back(r.nkob);
    return n;
}

TEST_F(DocFind, TypesOfferedFollowFilterArchiveSettingAndName) {
    MakeType(H(), 1, 1, "Fattura", 0, 0);
    MakeType(H(), 2, 2, "Offerta", 0, 5);
    MakeType(H(), 3, 1, "Archivio fatture", 2, 0);
    MakeType(H(), 4, 4, "Bolla", 1, 5);

    std::vector<OpenDocType> rows;
    auto names = [&] {
        std::vector<std::string> n;
        for (const OpenDocType& t : rows) n.push_back(std::string(t.dicitura.utf8_str()));
        return n;
    };
    ASSERT_TRUE(ListOpenDocTypes(H(), 0, false, &rows));
    EXPECT_EQ(names(), (std::vector<std::string>{"Fattura", "Offerta"}));
    EXPECT_EQ(rows[0].tabella, "DOC_001");
    EXPECT_EQ(rows[1].riflink, 2);
    ASSERT_TRUE(ListOpenDocTypes(H(), 0, true, &rows));
    EXPECT_EQ(names(),
              (std::vector<std::string>{"Archivio fatture", "Bolla", "Fattura", "Offerta"}));
    // A filter offers its own types whatever their state.
    ASSERT_TRUE(ListOpenDocTypes(H(), 5, false, &rows));
    EXPECT_EQ(names(), (std::vector<std::string>{"Bolla", "Offerta"}));

    kobtest::Exec(H(), "insert into Filtri (RIF,NOME,RIFDEF) values (5,'Vendite',2)");
    long rifdef = -1;
    EXPECT_EQ(ReadFilterDefault(H(), 5, &rifdef), DbRead::Found);
    EXPECT_EQ(rifdef, 2);

    OpenDocType type;
    ASSERT_EQ(ReadOpenDocType(H(), 2, &type), DbRead::Found);
    EXPECT_EQ(type.tabella, "DOC_002");
    EXPECT_EQ(ReadOpenDocType(H(), 99, &type), DbRead::NotFound);
}

TEST_F(DocFind, ListingByPeriodCustomerAndTextLatestFirst) {
    MakeType(H(), 7, 1, "Fattura");
    Doc d;
    d.nkob = 1;
    d.data = "2024-02-29";
    d.info = "Ordine 12";
    MakeDoc(H(), 7, d);
    d = Doc();
    d.nkob = 2;
    d.data = "2024-03-01";
    d.ncliente = 2;
    d.cliente = "Bianchi";
    d.concerne = "Lavori dell\\'anno";
    d.printer = true;
    d.dataprn = "2024-03-02";
    MakeDoc(H(), 7, d);
    d = Doc();
    d.nkob = 3;
    d.data = "2024-03-31";
    d.contenuto = "0\n0\n0\nViti INOX\n";
    MakeDoc(H(), 7, d);
    d = Doc();
    d.nkob = 4;
    d.data = "2024-03-31";
    d.printer = true;
    MakeDoc(H(), 7, d);  // printed, no date
    d.nkob = 5;
    d.data = "2024-04-01";
    MakeDoc(H(), 7, d);
    d.nkob = 6;
    d.data = "2024-03-15";
    d.ncliente = 2;
    MakeDoc(H(), 7, d);

    std::vector<DocFindRow> rows;
    DocListCriteria c;
    ASSERT_TRUE(ListDocuments(H(), "DOC_007", c, &rows));
    EXPECT_EQ(Numbers(rows), (std::vector<long>{5, 4, 3, 6, 2, 1}));

    c.byDate = true;
    c.from = wxDateTime(1, wxDateTime::Mar, 2024);
    c.to = wxDateTime(31, wxDateTime::Mar, 2024);
    ASSERT_TRUE(ListDocuments(H(), "DOC_007", c, &rows));
    EXPECT_EQ(Numbers(rows), (std::vector<long>{4, 3, 6, 2}));  // both ends included
    EXPECT_EQ(rows[3].data, "01.03.2024");
    EXPECT_EQ(rows[3].dataprn, "02.03.2024");
    EXPECT_EQ(rows[3].cliente, "Bianchi");
    EXPECT_EQ(rows[2].dataprn, "");  // never printed

    c.byCustomer = true;
    c.customer = 2;
    ASSERT_TRUE(ListDocuments(H(), "DOC_007", c, &rows));
    EXPECT_EQ(Numbers(rows), (std::vector<long>{6, 2}));
    c.customer = 0;  // the box ticked before a customer is chosen
    ASSERT_TRUE(ListDocuments(H(), "DOC_007", c, &rows));
    EXPECT_TRUE(rows.empty());

    c = DocListCriteria();
    c.byText = true;
    struct Case {
        DocTextField field;
        const char* text;
        std::vector<long> expected;
    };
    const Case cases[] = {
        {DocTextField::Info, "ordine", {1}},
        {DocTextField::Concerne, "dell'anno", {2}},    // apostrophe
        {DocTextField::Contenuto, "viti inox", {3}},   // case does not matter
        {DocTextField::Contenuto, "0\n0\n", {3}},      // the whole stored body
        {DocTextField::Info, "", {5, 4, 3, 6, 2, 1}},  // empty text: no condition
        {DocTextField::Info, "nessuno", {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        c.field = k.field;
        c.text = wxString::FromUTF8(k.text);
        ASSERT_TRUE(ListDocuments(H(), "DOC_007", c, &rows));
        EXPECT_EQ(Numbers(rows), k.expected);
    }

    // A name that is not a documents table never reaches the server.
    EXPECT_FALSE(ListDocuments(H(), "DOC_007; drop table Clienti", DocListCriteria(), &rows));
    EXPECT_FALSE(ListDocuments(H(), "CNT_007", DocListCriteria(), &rows));
    EXPECT_FALSE(ListDocuments(H(), "DOC_008", DocListCriteria(), &rows));  // no such table
}

// A backslash in the search text is a character of the text, as in the customer search; "%" and
// "_" keep their pattern meaning, so the text as stored is found whole.
TEST_F(DocFind, TextSearchFindsBackslashesPercentAndUnderscoreAsTyped) {
    MakeType(H(), 7, 1, "Fattura");
    Doc d;
    d.nkob = 1;
    d.info = "C:\\\\dati\\\\50%_netto";  // stored as C:\dati\50%_netto
    MakeDoc(H(), 7, d);
    d.nkob = 2;
    d.info = "C:dati50x-netto";  // the same without the backslashes
    MakeDoc(H(), 7, d);

    DocListCriteria c;
    c.byText = true;
    c.field = DocTextField::Info;
    std::vector<DocFindRow> rows;
    for (const char* text : {"C:\\dati\\50%_netto", "\\dati\\", "\\50%_"}) {
        SCOPED_TRACE(text);
        c.text = wxString::FromUTF8(text);
        ASSERT_TRUE(ListDocuments(H(), "DOC_007", c, &rows));
        EXPECT_EQ(Numbers(rows), (std::vector<long>{1}));
    }
}

TEST(DocNumber, TypedNumbersAreReadAsTwoHexadecimalParts) {
    struct Case {
        const char* text;
        bool ok;
        long riflink;
        long nkob;
    };
    const Case cases[] = {
        {"1.1A", true, 1, 26},        {"01.00001A", true, 1, 26},
        {"1.1a", true, 1, 26},        {" 2.FF", true, 2, 255},
        {"1A", false, 26, 0},         {"0.5", false, 0, 5},
        {"1.0", false, 1, 0},         {"", false, 0, 0},
        {"ZZ.1", false, 0, 0},        {"1.", false, 1, 0},
        {"1.123456789", false, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        long riflink = -1, nkob = -1;
        EXPECT_EQ(ParseDocNumber(c.text, &riflink, &nkob), c.ok);
        EXPECT_EQ(riflink, c.riflink);
        EXPECT_EQ(nkob, c.nkob);
    }
}

TEST_F(DocFind, NumberFindsTheTypeWhoseTableHoldsTheDocument) {
    MakeType(H(), 1, 1, "Fattura");
    MakeType(H(), 2, 1, "Archivio fatture", 2);
    MakeType(H(), 3, 2, "Offerta");
    MakeDoc(H(), 1, docseed::DocNo(26));
    Doc archived;
    archived.nkob = 27;
    MakeDoc(H(), 2, archived);

    long rif = -1;
    DocSearchOutcome o = FindDocByNumber(H(), 1, 26, &rif);
    EXPECT_EQ(rif, 1);
    EXPECT_FALSE(o.typesFailed);
    EXPECT_EQ(o.failed, 0);
    FindDocByNumber(H(), 1, 27, &rif);
    EXPECT_EQ(rif, 2);  // archive types carry the number of their type
    FindDocByNumber(H(), 2, 26, &rif);
    EXPECT_EQ(rif, 0);
    FindDocByNumber(H(), 9, 26, &rif);
    EXPECT_EQ(rif, 0);

    // One type whose table is gone, or whose name is not valid, is passed over.
    kobtest::Exec(H(), "update Documenti set TABELLA='DOC_099' where RIF=1");
    o = FindDocByNumber(H(), 1, 27, &rif);
    EXPECT_EQ(rif, 2);
    EXPECT_EQ(o.failed, 1);
    kobtest::Exec(H(), "update Documenti set TABELLA='DOC_001 or 1=1' where RIF=1");
    o = FindDocByNumber(H(), 1, 26, &rif);
    EXPECT_EQ(rif, 0);
    EXPECT_EQ(o.failed, 1);
}

TEST_F(DocFind, ReferencesAreReadAsCreditorOrCheckedDigits) {
    const std::string numeric = WithCheck("00000000000000000010000026");  // ...267
    ASSERT_EQ(numeric, "000000000000000000100000267");
    const wxString rf = IBANNumGen("RF00539007547034");
    ASSERT_EQ(rf, "RF18539007547034");

    struct Case {
        std::string text;
        DocRefKind kind;
        std::string reference;
    };
    const Case cases[] = {
        {"00 00000 00000 00000 01000 00267", DocRefKind::Numeric, numeric},
        {"100000267", DocRefKind::Numeric, "100000267"},
        {"00 00000 00000 00000 01000 00268", DocRefKind::Invalid, ""},  // wrong check digit
        {"7", DocRefKind::Invalid, ""},
        {"abc", DocRefKind::Invalid, ""},
        {"RF18539007547034", DocRefKind::Creditor, "RF18539007547034"},
        {"rf18539007547034", DocRefKind::Creditor, "RF18539007547034"},
        {"RF18 5390 0754 7034", DocRefKind::Invalid, ""},  // blanks are not removed
        {"RF19539007547034", DocRefKind::Invalid, ""},
        {"RF68C", DocRefKind::Creditor, "RF68C"},  // ISO 11649 allows 5 characters
        // Zeros alone pass the check digit but are no reference.
        {"00", DocRefKind::Invalid, ""},
        {"00 00000 00000 00000 00000 00000", DocRefKind::Invalid, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        wxString reference = "x";
        EXPECT_EQ(ParseDocReference(wxString::FromUTF8(c.text), H(), &reference), c.kind);
        EXPECT_EQ(std::string(reference.utf8_str()), c.reference);
    }
}

TEST_F(DocFind, ReferenceSearchComparesDigitsWithoutLeadingZerosAndSurvivesBadRows) {
    MakeType(H(), 1, 1, "Fattura");
    MakeType(H(), 2, 2, "Nota");
    MakeType(H(), 3, 1, "Archivio fatture", 2);
    const std::string ref = WithCheck("00000000000000000010000026");
    const std::string shortRef = "100000267";
    Doc d;
    d.pagrif = "'" + ref + "'";
    d.nkob = 1;
    d.data = "2024-01-10";
    MakeDoc(H(), 1, d);
    d.nkob = 2;
    d.pagmod = 2;
    d.data = "2024-05-10";
    d.printer = true;
    d.dataprn = "2024-05-11";
    d.pagrif = "'" + shortRef + "'";
    d.totale = 12.5;
    MakeDoc(H(), 2, d);
    d = Doc();
    d.pagrif = "'" + ref + "'";
    d.nkob = 3;
    d.pagmod = 1;
    MakeDoc(H(), 1, d);  // IBAN mode: the document keeps the reference it had
    d.nkob = 4;
    d.pagmod = 0;
    MakeDoc(H(), 3, d);  // archive type: not searched
    // Stored with the blanks of its printed groups: the same reference.
    d.nkob = 5;
    d.pagrif = "'00 00000 00000 00000 01000 00267'";
    MakeDoc(H(), 1, d);
    // Rows whose stored references read as none: none of them may break the search.
    const char* bad[] = {"'abc'",
                         "'9'",
                         "''",
                         "NULL",
                         "'99999999999999999999999999999999999999'",
                         "'12.5'",
                         "'00 00000 00000 00000 01000 00268'"};
    long n = 10;
    for (const char* b : bad) {
        d.nkob = n++;
        d.pagrif = b;
        MakeDoc(H(), 1, d);
    }

    std::vector<DocRefMatch> matches;
    DocSearchOutcome o = FindDocsByReference(H(), DocRefKind::Numeric, wxString(ref), &matches);
    EXPECT_FALSE(o.typesFailed);
    EXPECT_EQ(o.failed, 0);
    ASSERT_EQ(matches.size(), 4u);
    EXPECT_EQ(matches[0].RIF, 1);
    EXPECT_EQ(matches[0].NKOB, 1);
    EXPECT_EQ(matches[0].DATAPRN, "");
    EXPECT_EQ(matches[1].NKOB, 3);
    EXPECT_EQ(matches[2].NKOB, 5);
    EXPECT_EQ(matches[3].RIF, 2);
    EXPECT_EQ(matches[3].RIFLINK, 2);
    EXPECT_EQ(matches[3].NKOB, 2);
    EXPECT_EQ(matches[3].DATA, "10.05.2024");
    EXPECT_EQ(matches[3].DATAPRN, "11.05.2024");
    EXPECT_EQ(matches[3].TOTALE, "12.50");
    EXPECT_EQ(matches[3].CLIENTE, "Rossi SA");

    // The short form finds the same four.
    FindDocsByReference(H(), DocRefKind::Numeric, wxString(shortRef), &matches);
    EXPECT_EQ(matches.size(), 4u);
    FindDocsByReference(H(), DocRefKind::Numeric, "2", &matches);
    EXPECT_TRUE(matches.empty());
    // Stored all-zero references are found by no search, not even one of zeros.
    d.nkob = 40;
    d.pagrif = "'000000000000000000000000000'";
    MakeDoc(H(), 1, d);
    d.nkob = 41;
    d.pagrif = "'00'";
    MakeDoc(H(), 1, d);
    FindDocsByReference(H(), DocRefKind::Numeric, "000000000000000000000000000", &matches);
    EXPECT_TRUE(matches.empty());
    // Only digits are ever searched for as a numeric reference.
    FindDocsByReference(H(), DocRefKind::Numeric, "1' or '1'='1", &matches);
    EXPECT_TRUE(matches.empty());

    // Creditor references match exactly, only in mode 3.
    d = Doc();
    d.nkob = 30;
    d.pagmod = 3;
    d.pagrif = "'RF18539007547034'";
    MakeDoc(H(), 2, d);
    d.nkob = 31;
    d.pagmod = 0;
    MakeDoc(H(), 2, d);
    d.nkob = 32;
    d.pagmod = 3;
    d.pagrif = "'rf18 5390 0754 7034'";  // small letters and blanks: the same reference
    MakeDoc(H(), 2, d);
    FindDocsByReference(H(), DocRefKind::Creditor, "RF18539007547034", &matches);
    ASSERT_EQ(matches.size(), 2u);
    EXPECT_EQ(matches[0].NKOB, 30);
    EXPECT_EQ(matches[1].NKOB, 32);
    FindDocsByReference(H(), DocRefKind::Creditor, "RF18539007547034' or ''='", &matches);
    EXPECT_TRUE(matches.empty());
    FindDocsByReference(H(), DocRefKind::Invalid, wxString(ref), &matches);
    EXPECT_TRUE(matches.empty());

    // A type whose table is gone is passed over and counted; the others are still searched.
    kobtest::Exec(H(), "drop table DOC_002");
    o = FindDocsByReference(H(), DocRefKind::Numeric, wxString(ref), &matches);
    EXPECT_EQ(o.failed, 1);
    ASSERT_EQ(matches.size(), 3u);
    EXPECT_EQ(matches[0].NKOB, 1);
}

}  // namespace

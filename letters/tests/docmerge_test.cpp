// Merge printing over a scratch database: the body of the merged document (documents in date
// order under their titles, lines kept as stored, or one total line each), the totals of a body,
// the new record's type, payment term, customer and country.
#include "docmerge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "customers.h"
#include "dbconfig.h"
#include "dbtext.h"
#include "docbody.h"
#include "docseed.h"
#include "schemaprompt.h"
#include "testdb.h"

namespace {

void* h() { return kobtest::Db().Handle(); }

// A T1 body line: quantity, code, description, unit price, discount, amount.
DocBodyLine T1Line(long param, long extra, const wchar_t* qta, const wchar_t* desc,
                   const wchar_t* price, const wchar_t* discount = L"") {
    DocBodyLine line;
    line.param = param;
    line.extra = extra;
    line.cells.resize(6);
    line.cells[0].text = qta;
    line.cells[1].text = L"ART";
    line.cells[2].text = desc;
    line.cells[2].style = 2;
    line.cells[3].text = price;
    line.cells[4].text = discount;
    line.cells[5].text = L"99.00";
    return line;
}

std::string Body(const std::vector<DocBodyLine>& lines) { return Utf8(EncodeDocBody(lines, 6)); }

// Type 1 "Fattura" (T1, riflink 2) with three documents of customer 1 dated out of order, one of
// customer 2; type 2 "Bolla" (T2) as a second layout; customer 1 in Liechtenstein (NAZIONE 5).
class DocMergeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        DeclinePrompt prompt;
        ASSERT_TRUE(CDBConfig::InitializeDB(h(), prompt));
        docseed::Type fattura;
        fattura.rif = 1;
        fattura.riflink = 2;
        fattura.dicitura = "Fattura";
        docseed::MakeType(h(), fattura);
        docseed::Type bolla;
        bolla.rif = 2;
        bolla.riflink = 3;
        bolla.dicitura = "Bolla";
        bolla.formato = 1;
        docseed::MakeType(h(), bolla);

        docseed::Doc a = docseed::DocNo(26, "2024-03-01");
        a.contenuto = Body({T1Line(7, 1, L"2", L"Vite", L"10.00", L"10")});
        docseed::Doc b = docseed::DocNo(27, "2024-02-15");
        b.contenuto =
            Body({T1Line(0, 0, L"", L"Lavoro", L"5.00"), T1Line(8, 0, L"0", L"Dado", L"3.00")});
        docseed::Doc c = docseed::DocNo(28, "2024-02-20");
        c.contenuto = Body({T1Line(0, 0, L"1", L"Ultimo pezzo", L"1.02")});
        for (const auto& d : {a, b, c}) docseed::MakeDoc(h(), 1, d);

        kobtest::Exec(h(),
                      "insert into TipoPag (RIF,DICITURA,TERMINE) values "
                      "(1,'30 giorni netto',30),(2,'Contanti',0)");

        ClienteData cli;
        cli.CLIENTE = L"Rossi SA";
        cli.DEF = L"Spettabile";
        cli.VIA = L"Via Nassa 1";
        cli.CAP = L"9490";
        cli.LOCALITA = L"Vaduz";
        cli.NAZIONE = 5;
        cli.CATSCONTO = 2;
        ncliente = ClienteInserisci(cli, h());
        ASSERT_GT(ncliente, 0);
    }

    static DocMergeSources Sources(std::vector<long> nkobs, bool totals = false) {
        DocMergeSources src;
        src.formato = 0;
        src.riflink = 2;
        src.documento = L"Fattura";
        src.tabella = L"DOC_001";
        src.nkobs = std::move(nkobs);
        src.soloTotali = totals;
        return src;
    }

    static long ncliente;
};
long DocMergeTest::ncliente = 0;

TEST_F(DocMergeTest, LinesOfTheSourcesFollowTheirTitlesInDateOrder) {
    wxString body;
    ASSERT_EQ(BuildMergedBody(h(), Sources({26, 27, 28}), true, &body), DocMergeResult::Ok);
    const std::vector<DocBodyLine> lines = DecodeDocBody(body, 6);
    ASSERT_EQ(lines.size(), 7u);
    const struct {
        size_t line;
        const wchar_t* desc;
        char style;
        long param;
        long extra;
    } expected[] = {
        {0, L"Fattura N° 02.00001B del 15.02.2024", 4, 0, 0},
        {1, L"Lavoro", 2, 0, 0},
        {2, L"Dado", 2, 8, 0},
        {3, L"Fattura N° 02.00001C del 20.02.2024", 4, 0, 0},
        {4, L"Ultimo pezzo", 2, 0, 0},
        {5, L"Fattura N° 02.00001A del 01.03.2024", 4, 0, 0},
        {6, L"Vite", 2, 7, 1},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.line);
        const DocBodyLine& l = lines[e.line];
        EXPECT_EQ(Utf8(l.cells[2].text), Utf8(e.desc));
        EXPECT_EQ(l.cells[2].style, e.style);
        EXPECT_EQ(l.param, e.param);
        EXPECT_EQ(l.extra, e.extra);
    }
    // Title lines carry nothing but their title; copied lines keep every cell.
    EXPECT_EQ(lines[0].cells[0].text, L"");
    EXPECT_EQ(lines[0].cells[3].text, L"");
    EXPECT_EQ(lines[6].cells[0].text, L"2");
    EXPECT_EQ(lines[6].cells[5].text, L"99.00");
}

TEST_F(DocMergeTest, TotalsVariantGivesOnePlainLinePerDocument) {
    wxString body;
    ASSERT_EQ(BuildMergedBody(h(), Sources({26, 27}, true), true, &body), DocMergeResult::Ok);
    const std::vector<DocBodyLine> lines = DecodeDocBody(body, 6);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(Utf8(lines[0].cells[2].text), "Fattura N° 02.00001B del 15.02.2024");
    EXPECT_EQ(lines[0].cells[2].style, 0);
    EXPECT_EQ(lines[0].cells[3].text, L"8.00");   // 5.00 with no quantity + 3.00 with quantity 0
    EXPECT_EQ(lines[1].cells[3].text, L"18.00");  // 2 x (10.00 less 10 %)
}

TEST(MergedDocTotal, ReadsQuantityPriceAndDiscountOfTheLayout) {
    const std::vector<DocBodyLine> t1 = {T1Line(0, 0, L"2", L"a", L"10.00", L"10"),
                                         T1Line(0, 0, L"", L"b", L"5.00")};
    EXPECT_DOUBLE_EQ(MergedDocTotal(EncodeDocBody(t1, 6), 0, false), 23.0);
    // Francs round the running total after each line: 1.02 -> 1.00, then 2.02 -> 2.00.
    const std::vector<DocBodyLine> cents = {T1Line(0, 0, L"1", L"a", L"1.02"),
                                            T1Line(0, 0, L"1", L"b", L"1.02")};
    EXPECT_DOUBLE_EQ(MergedDocTotal(EncodeDocBody(cents, 6), 0, true), 2.0);
    EXPECT_NEAR(MergedDocTotal(EncodeDocBody(cents, 6), 0, false), 2.04, 1e-9);
    // T2: quantity in column 4, unit price in column 5; its column 0 is the position.
    DocBodyLine t2;
    t2.cells.resize(7);
    t2.cells[0].text = L"9";
    t2.cells[4].text = L"3 pz";
    t2.cells[5].text = L"4.50";
    EXPECT_DOUBLE_EQ(MergedDocTotal(EncodeDocBody({t2}, 7), 1, false), 13.5);
    EXPECT_DOUBLE_EQ(MergedDocTotal(L"", 9, false), 0.0);
}

TEST_F(DocMergeTest, RefusesBadTablesAndLayoutsAndReportsFailures) {
    wxString body = L"kept";
    DocMergeSources src = Sources({26});
    src.tabella = L"DOC_001 where 1=1;--";
    EXPECT_EQ(BuildMergedBody(h(), src, true, &body), DocMergeResult::BadTable);
    src = Sources({26});
    src.formato = 7;
    EXPECT_EQ(BuildMergedBody(h(), src, true, &body), DocMergeResult::NoLayout);
    src = Sources({26});
    src.tabella = L"DOC_999";  // a valid name whose table does not exist
    EXPECT_EQ(BuildMergedBody(h(), src, true, &body), DocMergeResult::Failed);
    EXPECT_EQ(body, L"kept");
}

// The dialog's choices are checked before the editor is touched: a merged document must not come
// out without its customer or its documents and nobody told.
TEST_F(DocMergeTest, ChoicesAreCheckedBeforeTheMerge) {
    struct {
        const char* what;
        long formato;
        const wchar_t* table;
        long customer;  // 0: the fixture's customer
        DocMergeCheck expected;
        const char* message;
    } cases[] = {
        {"all fine", 0, L"DOC_001", 0, DocMergeCheck::Ok, ""},
        {"no layout", -1, L"DOC_001", 0, DocMergeCheck::NoLayout,
         "Il tipo di documento scelto non ha un formato valido!"},
        {"layout beyond T4", 4, L"DOC_001", 0, DocMergeCheck::NoLayout,
         "Il tipo di documento scelto non ha un formato valido!"},
        {"empty table name", 0, L"", 0, DocMergeCheck::BadTable,
         "La tabella dei documenti del tipo scelto non \u00e8 valida!"},
        {"not a documents table", 0, L"CNT_001", 0, DocMergeCheck::BadTable,
         "La tabella dei documenti del tipo scelto non \u00e8 valida!"},
        {"customer gone", 0, L"DOC_001", 99999, DocMergeCheck::NoCustomer,
         "Il cliente scelto non esiste!"},
    };
    for (const auto& c : cases) {
        DocMergeSources src = Sources({26});
        src.formato = c.formato;
        src.tabella = c.table;
        const DocMergeCheck check = CheckMergeSources(h(), src, c.customer ? c.customer : ncliente);
        EXPECT_EQ(check, c.expected) << c.what;
        EXPECT_EQ(Utf8(DocMergeCheckMessage(check)), c.message) << c.what;
    }
    // A customer that cannot be read at all (no connection answers) is a database failure.
    EXPECT_EQ(CheckMergeSources(nullptr, Sources({26}), ncliente), DocMergeCheck::Failed);
    EXPECT_EQ(DocMergeCheckMessage(DocMergeCheck::Failed),
              L"Impossibile eseguire l'operazione sul database!");
}

TEST_F(DocMergeTest, NewRecordTakesDefaultTypeOfTheLayoutTermAndCustomerWithCountry) {
    DocMergeDefaults defaults;
    defaults.dfDoc = 1;
    defaults.dfPag = 1;
    KobPanelData data;
    data.NKOB = 55;
    data.CONCERNE = L"old";
    DocMergeChoices choices;
    StartMergedDocument(h(), defaults, 0, &data, &choices);
    EXPECT_FALSE(choices.failed);
    EXPECT_EQ(data.NKOB, 0);
    EXPECT_EQ(data.CONCERNE, L"");
    EXPECT_EQ(data.FORMATO, 0);
    EXPECT_EQ(data.RIF, 1);
    EXPECT_EQ(data.RIFLINK, 2);
    EXPECT_EQ(Utf8(data.DOCUMENTO), "Fattura");
    EXPECT_EQ(Utf8(data.TIPOPAG), "30 giorni netto");
    EXPECT_EQ(data.TERMINE, 30);
    ASSERT_EQ(choices.types.size(), 1u);  // only the types of layout T1
    EXPECT_EQ(choices.terms.size(), 2u);

    ASSERT_TRUE(ApplyMergeCustomer(h(), ncliente, &data));
    EXPECT_EQ(data.NCLIENTE, ncliente);
    EXPECT_EQ(Utf8(data.CLIENTE), "Rossi SA");
    EXPECT_EQ(Utf8(data.LOCALITA), "9490 Vaduz");
    EXPECT_EQ(data.NAZIONE, 5);
    EXPECT_EQ(data.CATEGORIA, 2);
    EXPECT_FALSE(ApplyMergeCustomer(h(), 99999, &data));
    EXPECT_EQ(data.NCLIENTE, ncliente);

    // A default type of another layout gives no type fields; the date moves by the settings.
    defaults.dtDay = 3;
    defaults.dtVar = 1;
    StartMergedDocument(h(), defaults, 1, &data, &choices);
    EXPECT_EQ(data.RIF, 0);
    EXPECT_EQ(data.FORMATO, 1);
    EXPECT_EQ(data.NCLIENTE, 0);
    EXPECT_EQ(data.DATA.GetDateOnly(), (wxDateTime::Today() - wxDateSpan::Days(3)).GetDateOnly());
    ASSERT_EQ(choices.types.size(), 1u);
    EXPECT_EQ(choices.types[0].rif, 2);
}

}  // namespace

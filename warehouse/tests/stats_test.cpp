// Product statistics on a scratch database: documents of every layout with known bodies give
// exact quantities and amounts; filters, order, missing articles, the statement and the export.
#include "stats.h"

#include <gtest/gtest.h>
#include <wx/ffile.h>
#include <wx/filename.h>

#include <string>
#include <vector>

#include "dbconfig.h"
#include "docbody.h"
#include "doclayout.h"
#include "schemaprompt.h"
#include "tempfolder.h"
#include "testdb.h"
#include "utils.h"

namespace {

// Every helper and test here shares the one scratch connection from kobtest::Db(), so the rows
// seeded by the suite are what each test reads.
void* h() { return kobtest::Db().Handle(); }
void Exec(const std::string& sql) { kobtest::Exec(h(), sql); }

// One body line: the article goes into the line's param, and quantity and amount stay raw cell
// texts, so tests can feed texts that do not parse.
struct Item {
    long article;
    const char* quantity;
    const char* amount;
};

// A body of the layout formato with the items in its quantity and amount columns; every other
// cell holds a text that is a number, so that reading the wrong column shows.
wxString Body(long formato, const std::vector<Item>& items) {
    // The layout gives the column count and the indices of the quantity and amount cells. Body
    // fills every cell with "7" first and then overwrites those two, so the order of the steps
    // matters.
    const DocLayout* layout = GetDocLayout(formato);
    std::vector<DocBodyLine> lines;
    for (const Item& it : items) {
        DocBodyLine line;
        line.param = it.article;
        line.cells.resize(static_cast<size_t>(layout->columns));
        for (auto& cell : line.cells) cell.text = "7";
        line.cells[static_cast<size_t>(layout->quantity)].text = it.quantity;
        line.cells[static_cast<size_t>(layout->amount)].text = it.amount;
        lines.push_back(line);
    }
    return EncodeDocBody(lines, layout->columns);
}

// Adds one row to DOC_nnn (type 2 gives DOC_002), with the encoded body passed through SQLString
// into the E'' literal of CONTENUTO, the column the statistics read back.
void InsertDoc(int type, long nkob, long ncliente, const char* date, const wxString& body) {
    Exec(wxString::Format("insert into DOC_%03d (NKOB,NCLIENTE,DATA,CONTENUTO) values "
                          "(%ld,%ld,'%s',E'%s')",
                          type, nkob, ncliente, date, SQLString(body))
             .utf8_str()
             .data());
}

// The day parameter is typed wxDateTime_t, hence the cast; the time part is midnight.
wxDateTime Day(int d, wxDateTime::Month m, int y) {
    return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(d), m, y);
}

class StatsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The static flag makes the seeding run once per process even if the suite's setup is
        // entered again, so each test reads the same four documents per type.
        static bool seeded = false;
        if (seeded) return;
        seeded = true;
        DeclinePrompt prompt;
        // The schema must exist before the Documenti rows and the DOC tables are added.
        ASSERT_TRUE(CDBConfig::InitializeDB(h(), prompt));
        // One type per layout: RIF 1..4 with FORMATO 0..3.
        for (int f = 0; f < 4; ++f) {
            Exec(wxString::Format("insert into Documenti (RIF,RIFLINK,DICITURA,TABELLA,FORMATO,"
                                  "ARCHIVIO,FILTRO) values (%d,%d,'T%d','DOC_%03d',%d,0,0)",
                                  f + 1, f + 1, f + 1, f + 1, f)
                     .utf8_str()
                     .data());
            // Creates DOC_001 to DOC_004 for types 1 to 4; the fifth type below gets no table.
            ASSERT_TRUE(CDBConfig::CreateDocTypeTables(f + 1, h()));
        }
        // A fifth type whose TABELLA is not a plain DOC_nnn name; ListStatDocTypes later reports
        // its table as empty.
        Exec(
            "insert into Documenti (RIF,RIFLINK,DICITURA,TABELLA,FORMATO,ARCHIVIO,FILTRO) values "
            "(5,5,'Rotto','DOC_5;drop table x',0,0,0)");
        // Codes differ in letter case (a11, A26, B10, C12), and so do descriptions (zeta, Alfa,
        // beta, Gamma), so both sort orders can be checked to ignore case.
        Exec(
            "insert into Magazzino (RIF,CODICE,ARTICOLO) values (10,'B10','zeta'),"
            "(11,'a11','Alfa'),(12,'C12','beta'),(26,'A26','Gamma')");
        for (int f = 0; f < 4; ++f) {
            const int type = f + 1;
            // Each type gets the same four documents, so every layout must give the same totals.
            // For B10 over all four: quantities 2, "" and "3 pz" total 4, since a quantity that
            // reads as zero counts as one piece; amounts 10.00 + 4.10 + 0.1 give 1420 cents. A26's
            // "0" likewise counts 1.
            InsertDoc(type, 1, 5, "2024-03-01",
                      Body(f, {{10, "2", "10.00"}, {11, "1.5", "3.35"}, {0, "9", "99.00"}}));
            InsertDoc(type, 2, 5, "2024-03-31",
                      Body(f, {{10, "", "4.10"}, {11, "2", "0.05"}, {26, "0", "1"}}));
            // The customer 6 documents used by the customer filter. "-4" with -8.8 makes C12
            // negative overall: -4 + 1 = -3 pieces and -880 + 220 = -660 cents.
            InsertDoc(type, 3, 6, "2024-04-01", Body(f, {{10, "3 pz", "0.1"}, {12, "-4", "-8.8"}}));
            // An article that is no longer in the warehouse.
            InsertDoc(type, 4, 6, "2024-02-29", Body(f, {{99, "5", "5.00"}, {12, "1", "2.20"}}));
        }
    }
};

// Expected values are kept as integers so the sums compare exactly.
struct Expect {
    const char* codice;
    // 3.5 pieces is 3500000.
    long long quantity;  // millionths
    long long cents;
};

// Compares position by position, so it checks the sort as well as the sums; SCOPED_TRACE names the
// code in any failure.
void ExpectLines(const std::vector<ProductStatLine>& got, const std::vector<Expect>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(want[i].codice);
        EXPECT_EQ(got[i].codice, wxString(want[i].codice));
        EXPECT_EQ(got[i].quantity, want[i].quantity);
        EXPECT_EQ(got[i].cents, want[i].cents);
    }
}

TEST_F(StatsTest, EveryLayoutCountsItsQuantityColumn) {
    for (long f = 0; f < 4; ++f) {
        SCOPED_TRACE(f);
        std::vector<ProductStatLine> lines;
        // The table name and layout number are passed separately. false asks for the order by
        // code; true, in Filters, asks for the order by description.
        ASSERT_EQ(ComputeProductStats(h(), wxString::Format("DOC_%03ld", f + 1), f,
                                      ProductStatsFilter(), false, &lines),
                  StatsResult::Ok);
        // By code without regard to case: a11 before A26; 99 is gone, free lines add nothing.
        ExpectLines(lines, {{"a11", 3500000, 340},
                            {"A26", 1000000, 100},
                            {"B10", 4000000, 1420},
                            {"C12", -3000000, -660}});
        // Each line also carries the description and record number from Magazzino, next to the
        // code.
        EXPECT_EQ(lines[0].articolo, wxString("Alfa"));
        EXPECT_EQ(lines[0].rif, 11);
    }
}

TEST_F(StatsTest, Filters) {
    ProductStatsFilter march;
    march.byDate = true;
    march.from = Day(1, wxDateTime::Mar, 2024);
    march.to = Day(31, wxDateTime::Mar, 2024);
    std::vector<ProductStatLine> lines;
    ASSERT_EQ(ComputeProductStats(h(), "DOC_002", 1, march, false, &lines), StatsResult::Ok);
    // March takes documents 1 and 2, with 31 March included. B10 gets 2 plus one for the empty
    // quantity, 3 pieces, and 1000 + 410 = 1410 cents.
    ExpectLines(lines, {{"a11", 3500000, 340}, {"A26", 1000000, 100}, {"B10", 3000000, 1410}});

    ProductStatsFilter customer;
    customer.byCustomer = true;
    customer.ncliente = 6;
    // Customer 6 owns documents 3 and 4. Article 99 of document 4 is not in Magazzino, so only C12
    // and B10 remain, and B10's "3 pz" counts one piece.
    ASSERT_EQ(ComputeProductStats(h(), "DOC_003", 2, customer, true, &lines), StatsResult::Ok);
    // By description: beta before zeta.
    ExpectLines(lines, {{"C12", -3000000, -660}, {"B10", 1000000, 10}});

    customer.byDate = true;
    customer.from = Day(1, wxDateTime::Apr, 2024);
    customer.to = Day(1, wxDateTime::Apr, 2024);
    // Both filters together leave document 3 alone: C12 is -4 pieces and -880 cents.
    ASSERT_EQ(ComputeProductStats(h(), "DOC_004", 3, customer, false, &lines), StatsResult::Ok);
    ExpectLines(lines, {{"B10", 1000000, 10}, {"C12", -4000000, -880}});

    // A chosen customer box without customer asks for documents stored without one.
    ProductStatsFilter none;
    none.byCustomer = true;
    // ncliente keeps its default. Every seeded document has customer 5 or 6, so nothing matches.
    ASSERT_EQ(ComputeProductStats(h(), "DOC_001", 0, none, false, &lines), StatsResult::Ok);
    EXPECT_TRUE(lines.empty());
}

TEST_F(StatsTest, TypeWithoutTableOrLayoutAndFailures) {
    std::vector<ProductStatLine> lines;
    // An empty name, a name with extra text, or a negative layout gives NoType. A well-formed name
    // of a table that does not exist gives Failed, and lines stays empty.
    EXPECT_EQ(ComputeProductStats(h(), "", 0, ProductStatsFilter(), false, &lines),
              StatsResult::NoType);
    EXPECT_EQ(ComputeProductStats(h(), "DOC_001; drop table Magazzino", 0, ProductStatsFilter(),
                                  false, &lines),
              StatsResult::NoType);
    EXPECT_EQ(ComputeProductStats(h(), "DOC_001", -1, ProductStatsFilter(), false, &lines),
              StatsResult::NoType);
    EXPECT_EQ(ComputeProductStats(h(), "DOC_777", 0, ProductStatsFilter(), false, &lines),
              StatsResult::Failed);
    EXPECT_TRUE(lines.empty());

    std::vector<StatDocType> types;
    // Five types in all. "Rotto" comes first and its malformed table name reads back empty; the
    // third entry is type 2 with layout 1.
    ASSERT_TRUE(ListStatDocTypes(h(), 0, &types));
    ASSERT_EQ(types.size(), 5u);
    EXPECT_EQ(types[0].dicitura, wxString("Rotto"));
    EXPECT_TRUE(types[0].tabella.empty());
    EXPECT_EQ(types[2].tabella, wxString("DOC_002"));
    EXPECT_EQ(types[2].formato, 1);
    StatDocType t;
    // ReadStatDocType tells a present RIF (4, DOC_004, layout 3) from an absent one (77).
    EXPECT_EQ(ReadStatDocType(h(), 4, &t), DbRead::Found);
    EXPECT_EQ(t.tabella, wxString("DOC_004"));
    EXPECT_EQ(t.formato, 3);
    EXPECT_EQ(ReadStatDocType(h(), 77, &t), DbRead::NotFound);
}

TEST(StatsLogic, T2CountsQuantityNotPosition) {
    // T2 line: article 1A, extra 0, then style/text pairs: Posizione "5", ..., Quantità "2".
    const DocLayout* t2 = GetDocLayout(1);
    // T2 lines have seven cells, and EncodeDocBody takes the same count.
    ASSERT_EQ(t2->columns, 7);
    std::vector<DocBodyLine> lines(1);
    // Record 26; the tally must report it unchanged as rif.
    lines[0].param = 0x1A;
    lines[0].cells.resize(7);
    // Cell 0 holds "5", so reading the wrong cell would give 5 instead of 2.
    lines[0].cells[0].text = "5";
    lines[0].cells[static_cast<size_t>(t2->quantity)].text = "2";
    // Fed bodies of layout 1, the three AddBody calls add 2, 2 and nothing: 4000000 millionths in
    // a single line for article 0x1A.
    ProductStatsTally tally(1);
    tally.AddBody(EncodeDocBody(lines, 7));
    // The last field without its line feed still reads.
    wxString cut = EncodeDocBody(lines, 7);
    cut.RemoveLast();
    tally.AddBody(cut);
    // An empty body adds no line.
    tally.AddBody("");
    ASSERT_EQ(tally.Lines().size(), 1u);
    EXPECT_EQ(tally.Lines()[0].rif, 0x1A);
    EXPECT_EQ(tally.Lines()[0].quantity, 4000000);
}

TEST(StatsLogic, QuantityTextsAndStatement) {
    struct {
        const char* text;
        long long micro;
    } cases[] = {{"1.5", 1500000}, {"  2", 2000000}, {"-3", -3000000}, {"0.000001", 1},
                 {"", 0},          {"3 pz", 0},      {"abc", 0},       {"1,5", 0},
                 {"inf", 0},       {"0x10", 0},      {".", 0},         {"2.", 2000000}};
    // Parsing takes an optional sign, leading blanks, and a dot decimal down to one millionth. A
    // comma, trailing text, "inf", hex or a lone dot give 0, while "2." gives 2.
    for (const auto& c : cases) EXPECT_EQ(StatQuantity(c.text), c.micro) << c.text;
    // Formatting reverses the parse: zero prints as empty text and trailing zeros are dropped, so
    // 3500000 prints 3.5.
    EXPECT_EQ(StatQuantityText(0), wxString());
    EXPECT_EQ(StatQuantityText(3500000), wxString("3.5"));
    EXPECT_EQ(StatQuantityText(-2000000), wxString("-2"));
    EXPECT_EQ(StatQuantityText(1), wxString("0.000001"));

    ProductStatsFilter f;
    // With no filter, every body is selected. With both filters, the customer and the two
    // inclusive date bounds are joined by and, with dates written as YYYY-MM-DD.
    EXPECT_EQ(ProductStatsSql("DOC_003", f), "select CONTENUTO from DOC_003");
    f.byCustomer = true;
    f.ncliente = 12;
    f.byDate = true;
    f.from = Day(1, wxDateTime::Mar, 2024);
    f.to = Day(31, wxDateTime::Mar, 2024);
    EXPECT_EQ(ProductStatsSql("DOC_003", f),
              "select CONTENUTO from DOC_003 where NCLIENTE=12 and DATA >= '2024-03-01' and "
              "DATA <= '2024-03-31'");
    // A table name that is not of the DOC_nnn form gives an empty statement.
    EXPECT_EQ(ProductStatsSql("Magazzino", f), "");
}

TEST(StatsLogic, ExportFile) {
    const wxString path = wxFileName::CreateTempFileName("kobstat");
    {
        kobtest::OpenedForWriting out(std::string(path.utf8_str()));
        // The tab inside "Viti\tinox" must not split the field, and the file shows it as a space.
        // An empty quantity leaves the last field empty.
        ASSERT_TRUE(WriteProductStatsFile(
            out.Fd(), {{"A1", L"Viti\tinox", "3.5"}, {"B2", wxString::FromUTF8("Dadi à"), ""}}));
    }
    wxFFile file(path, "rb");
    wxString text;
    ASSERT_TRUE(file.ReadAll(&text, wxConvUTF8));
    // A header line first, then tab-separated fields, CRLF line ends and UTF-8 text.
    EXPECT_EQ(text, wxString::FromUTF8("Codice\tArticolo\tQuantità\r\nA1\tViti inox\t3.5\r\n"
                                       "B2\tDadi à\t\r\n"));
    file.Close();
    wxRemoveFile(path);
    // Writes to /dev/full fail for lack of space, so the call reports false even with no lines to
    // write.
    kobtest::OpenedForWriting full("/dev/full");
    EXPECT_FALSE(WriteProductStatsFile(full.Fd(), {}));
}

}  // namespace

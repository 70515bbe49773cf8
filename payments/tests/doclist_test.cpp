// The documents list and the registrations list on a scratch database: statements, filters,
// grouping, colours, totals in cents and the export text.
#include "doclist.h"

#include <gtest/gtest.h>
#include <wx/file.h>
#include <wx/filename.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "cntlist.h"
#include "dbconfig.h"
#include "schemaprompt.h"
#include "tempfolder.h"
#include "testdb.h"

namespace {

// Every test, in both suites, reaches the same scratch database through this handle, so rows
// seeded by one suite are still there for the other.
void* h() { return kobtest::Db().Handle(); }
void Exec(const std::string& sql) { kobtest::Exec(h(), sql); }

// The hour defaults to midnight, so a period built from two of these dates covers the first day
// from its start; a later hour on the last day stretches the period over that day.
wxDateTime Day(int d, wxDateTime::Month m, int y, int hour = 0) {
    return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(d), m, y,
                      static_cast<wxDateTime::wxDateTime_t>(hour));
}

class ListTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Both suites share the scratch database: seed it once.
        static bool seeded = false;
        // CntListTest::SetUpTestSuite calls this function as well, and each suite runs its own
        // setup, so without this flag the rows below would be inserted twice.
        if (seeded) return;
        seeded = true;
        DeclinePrompt prompt;
        ASSERT_TRUE(CDBConfig::InitializeDB(h(), prompt));
        // Type 1 debtor invoices, type 2 creditor bills, type 3 kept out of the summaries.
        Exec(
            "insert into Documenti (RIF,RIFLINK,DICITURA,TABELLA,TABCNT,ARCHIVIO,NORIEPILOGO,"
            "VALUTA,TMOV,FILTRO) values (1,1,'Fattura','DOC_001','CNT_001',0,false,0,false,0),"
            "(2,2,'Acquisto','DOC_002','CNT_002',0,false,0,true,0),"
            "(3,3,'Archivio','DOC_003','CNT_003',2,true,0,false,0)");
        // This must follow the Documenti rows, since each call takes the type number; it creates
        // the DOC_ and CNT_ tables that the inserts below fill.
        for (long rif = 1; rif <= 3; ++rif) ASSERT_TRUE(CDBConfig::CreateDocTypeTables(rif, h()));
        // Document 4 is the only one with VALUTA 1, so every franc filter leaves it out. Document
        // 26's total is 0.1 plus 0.2 as binary doubles and must still list as 0.30. Its number,
        // 26, is shown as 00001A.
        Exec(
            "insert into DOC_001 (NKOB,NCLIENTE,DATA,CLIENTE,TOTALE,ACCONTO,PAGATO,PRINTER,"
            "TERMINE,TIPOPAG,STATO,VALUTA,IVA) values "
            "(1,5,'2024-01-10','Rossi SA',120,120,true,true,30,'Contanti',0,0,8.1),"
            "(2,6,'2024-01-31','Bianchi',100.10,0.05,false,false,0,'30 giorni',1,0,8.1),"
            "(3,5,'2024-02-15','Rossi SA',-20,0,false,true,10,'Contanti',0,0,8.1),"
            "(4,5,'2024-01-20','Rossi SA',50,0,false,false,0,'Contanti',0,1,8.1),"
            "(5,7,'2024-02-29','Verdi',10,0,false,false,1,'',3,0,2.6),"
            "(26,5,'2024-03-01','Rossi SA',0.30000000000000004,0.1,false,false,30,'Contanti',"
            "9,0,0)");
    }
};

struct DocCase {
    const char* name;
    DocListFilter filter;
    std::vector<long> params;  // line parameters in order (-1 title)
    // Both are in cents: totale is the sum of TOTALE and pagato the sum of ACCONTO. For "all
    // francs" that gives 120 + 100.10 − 20 + 10 + 0.30 = 210.40, which is 21040, and 120 + 0.05 +
    // 0.1 = 120.15, which is 12015.
    long long totale, pagato;
};

TEST_F(ListTest, DocumentsByFilterWithTotalsInCents) {
    auto f = [](auto set) {
        DocListFilter filter;
        filter.tabella = "DOC_001";
        set(filter);
        return filter;
    };
    // In the grouped case the groups follow the payment-term text: '' before '30 giorni' before
    // 'Contanti'. Title lines add nothing, so the totals match "all francs".
    const DocCase cases[] = {
        {"all francs", f([](DocListFilter&) {}), {1, 2, 3, 5, 26}, 21040, 12015},
        {"euro", f([](DocListFilter& x) { x.valuta = 1; }), {4}, 5000, 0},
        {"customer 5",
         f([](DocListFilter& x) { x.byCustomer = true, x.ncliente = 5; }),
         {1, 3, 26},
         10030,
         12010},
        {"customer none chosen", f([](DocListFilter& x) { x.byCustomer = true; }), {}, 0, 0},
        {"period both ends included",
         f([](DocListFilter& x) {
             x.byDate = true, x.from = Day(31, wxDateTime::Jan, 2024),
             x.to = Day(29, wxDateTime::Feb, 2024, 18);
         }),
         {2, 3, 5},
         9010,
         5},
        {"unpaid", f([](DocListFilter& x) { x.unpaid = true; }), {2, 3, 5, 26}, 9040, 15},
        {"highlighted", f([](DocListFilter& x) { x.highlighted = true; }), {2, 5, 26}, 11040, 15},
        {"not printed", f([](DocListFilter& x) { x.notPrinted = true; }), {2, 5, 26}, 11040, 15},
        // An empty payment term gets its own title with an empty text.
        {"grouped by payment term",
         f([](DocListFilter& x) { x.grouped = true; }),
         {-1, 5, -1, 2, -1, 1, 3, 26},
         21040,
         12015},
    };
    for (const DocCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<DocListLine> lines;
        // The moment passed here, 1 March 2024 at noon, decides which documents count as overdue
        // in the colour checks.
        ASSERT_EQ(ReadDocList(c.filter, 1, Day(1, wxDateTime::Mar, 2024, 12), lines, h()),
                  DocListEsito::Ok);
        std::vector<long> params;
        // Title lines carry no document number, so they are recorded as -1 to keep their place in
        // the order.
        for (const DocListLine& line : lines) params.push_back(line.title ? -1 : line.nkob);
        EXPECT_EQ(params, c.params);
        const DocListTotals t = DocListTotali(lines);
        EXPECT_EQ(t.totale, c.totale);
        EXPECT_EQ(t.pagato, c.pagato);
    }
}

TEST_F(ListTest, DocumentLinesShowNumbersMarksAndDueColours) {
    DocListFilter filter;
    filter.tabella = "DOC_001";
    std::vector<DocListLine> lines;
    ASSERT_EQ(ReadDocList(filter, 1, Day(1, wxDateTime::Mar, 2024, 12), lines, h()),
              DocListEsito::Ok);
    // The lines follow DATA then NKOB: 1 (10 Jan), 2 (31 Jan), 3 (15 Feb), 5 (29 Feb), 26 (1 Mar).
    // The indexes below rest on this order.
    ASSERT_EQ(lines.size(), 5u);
    // Paid: ticked, no colour, nothing open.
    EXPECT_EQ(lines[0].cells[0], "01.000001");
    EXPECT_EQ(lines[0].cells[1], "1");
    EXPECT_EQ(lines[0].numberColour, 0);
    EXPECT_EQ(lines[0].cells[3], "10.01.2024");
    EXPECT_EQ(lines[0].cells[4], "120.00");
    EXPECT_EQ(lines[0].cells[5], "");
    // 100.10 less 0.05 paid, due long ago.
    EXPECT_EQ(lines[1].cells[5], "100.05");
    EXPECT_EQ(lines[1].numberColour, 1);
    // A credit note: negative amounts.
    EXPECT_EQ(lines[2].cells[4], "-20.00");
    EXPECT_EQ(lines[2].cells[5], "-20.00");
    // Due today at 00:00: overdue. Due in 30 days: green. Amounts rounded to cents.
    EXPECT_EQ(lines[3].numberColour, 1);
    // Document 26 is dated 1 March with a 30-day term, so it falls due on 31 March, after the noon
    // passed in. That makes it open (colour 2), not overdue.
    EXPECT_EQ(lines[4].cells[0], "01.00001A");
    EXPECT_EQ(lines[4].numberColour, 2);
    EXPECT_EQ(lines[4].cells[4], "0.30");
    // The open amount is TOTALE less ACCONTO rounded to cents: 0.30 − 0.1 = 0.20. For paid
    // document 1 the cell is left blank instead.
    EXPECT_EQ(lines[4].cells[5], "0.20");
    EXPECT_EQ(lines[4].stato, 9);
}

TEST_F(ListTest, DocumentQueryAndRefusedTable) {
    DocListFilter filter;
    filter.tabella = "DOC_007";
    filter.valuta = 1;
    filter.byCustomer = true;
    filter.ncliente = 38;
    filter.unpaid = true;
    EXPECT_EQ(DocListQuery(filter),
              "select NKOB,TOTALE,ACCONTO,PAGATO,DATA,CLIENTE,TERMINE,TIPOPAG,STATO from DOC_007 "
              "where VALUTA=1 and NCLIENTE=38 and PAGATO=false order by DATA,NKOB");
    std::vector<DocListLine> lines(3);
    // A name that is more than a table name gives no statement. ReadDocList then reports Errore
    // and empties the vector, which held three lines before the call.
    filter.tabella = "DOC_001; drop table Clienti";
    EXPECT_EQ(DocListQuery(filter), "");
    EXPECT_EQ(ReadDocList(filter, 1, wxDateTime::Now(), lines, h()), DocListEsito::Errore);
    EXPECT_TRUE(lines.empty());
    filter.tabella = "DOC_099";  // no such table
    EXPECT_EQ(ReadDocList(filter, 1, wxDateTime::Now(), lines, h()), DocListEsito::Errore);
}

TEST_F(ListTest, DocumentExportText) {
    DocListFilter filter;
    filter.tabella = "DOC_001";
    filter.grouped = true;
    filter.byCustomer = true;
    filter.ncliente = 5;
    std::vector<DocListLine> lines;
    // Only the 'Contanti' group holds customer 5's franc documents. The export shows its title
    // line with empty fields and 0.00 for both sums.
    ASSERT_EQ(ReadDocList(filter, 1, Day(1, wxDateTime::Mar, 2024), lines, h()), DocListEsito::Ok);
    EXPECT_EQ(DocListTxt(lines),
              "Numero\tPagato\tCliente\tData\tTotale\tScoperto\r\n"
              "Contanti\t\t\t\t0.00\t0.00\r\n"
              "01.000001\tSi\tRossi SA\t10.01.2024\t120.00\t0.00\r\n"
              "01.000003\tNo\tRossi SA\t15.02.2024\t-20.00\t-20.00\r\n"
              "01.00001A\tNo\tRossi SA\t01.03.2024\t0.30\t0.20\r\n");
    // An empty list still writes the header row with its CR LF ending.
    EXPECT_EQ(DocListTxt({}), "Numero\tPagato\tCliente\tData\tTotale\tScoperto\r\n");
}

TEST(ListFiles, ExportPathAndBytes) {
    // ".txt" is added unless the name already ends in it, in any case of letters; "a.tx" does not
    // end in it and so gets the suffix.
    EXPECT_EQ(ListTxtPath("/tmp/lista"), "/tmp/lista.txt");
    EXPECT_EQ(ListTxtPath("/tmp/LISTA.TXT"), "/tmp/LISTA.TXT");
    EXPECT_EQ(ListTxtPath("/tmp/a.tx"), "/tmp/a.tx.txt");
    const wxString path = wxFileName::CreateTempFileName("doclist");
    {
        kobtest::OpenedForWriting out(std::string(path.utf8_str()));
        // The wide text is written as UTF-8: the degree sign becomes two bytes, so five characters
        // plus CR LF make 7 bytes.
        ASSERT_TRUE(WriteListTxt(out.Fd(), L"N° 1\r\n"));
    }
    wxFile file(path);
    char buf[16] = {};
    ASSERT_EQ(file.Read(buf, sizeof buf), 7);
    EXPECT_EQ(std::string(buf, 7), "N\xC2\xB0 1\r\n");
    // Writes to /dev/full fail, so WriteListTxt must return false and leave errno as the failed
    // write set it.
    kobtest::OpenedForWriting full("/dev/full");
    EXPECT_FALSE(WriteListTxt(full.Fd(), "x"));
    EXPECT_EQ(errno, ENOSPC);
    wxRemoveFile(path);
}

TEST(ListFiles, CentsOfTexts) {
    EXPECT_EQ(CentsOfText("120.00"), 12000);
    EXPECT_EQ(CentsOfText("-0.05"), -5);
    EXPECT_EQ(CentsOfText("0.29"), 29);  // 28.999... as a double
    // Empty or unparsable text counts as zero cents.
    EXPECT_EQ(CentsOfText(""), 0);
    EXPECT_EQ(CentsOfText("abc"), 0);
    // Beyond the bound of amounts a double no longer holds the last cent; the text does.
    EXPECT_EQ(CentsOfText("99999999999999.99"), 9999999999999999LL);
    // −999999999999999999 cents still fits in a long long, whose limit is about 9.22e18.
    EXPECT_EQ(CentsOfText("-9999999999999999.99"), -999999999999999999LL);
    // The sign comes before the "0." of amounts under one franc.
    EXPECT_EQ(TextOfCents(-5), "-0.05");
    EXPECT_EQ(TextOfCents(-12345), "-123.45");
    EXPECT_EQ(TextOfCents(0), "0.00");
}

// Registrations: account 3 in francs on both summary types, account 4 elsewhere, and one of the
// type kept out of the summaries.
class CntListTest : public ListTest {
protected:
    // The documents and tables must exist before the registrations that point to them. The flag in
    // ListTest keeps the documents from being inserted again.
    static void SetUpTestSuite() {
        ListTest::SetUpTestSuite();
        Exec(
            "insert into DOC_002 (NKOB,NCLIENTE,DATA,TOTALE,IVA,VALUTA) values "
            "(1,12,'2024-02-01',108.10,8.1,0),(2,12,'2024-02-02',50,0,0)");
        // Row 3 has NSIVA true, row 4 is on account 4, row 5 is in euro, and row 6 points to
        // document 99, which does not exist.
        Exec(
            "insert into CNT_001 (RIF,DATA,RIFCNT,NKOB,NCLIENTE,NIVA,OPERAZIONE,VALUTA,TMOV,"
            "NSIVA,IVA,IMPORTO,IDTRANSAZIONE) values "
            "(1,'2024-01-12',3,1,5,'CHE123456789','Incasso 1',0,false,false,8.99,120,"
            "null),"
            "(2,'2024-01-31',3,2,6,'CHE12345678','Acconto 2',0,false,false,0.01,0.05,null),"
            "(3,'2024-01-12',3,26,5,'','Incasso 26',0,false,true,0,0.1,null),"
            "(4,'2024-01-12',4,3,5,'','Altro conto',0,false,false,0,10,null),"
            "(5,'2024-01-13',3,3,5,'','Euro',1,false,false,0,10,null),"
            "(6,'2024-03-01',3,99,5,'','Senza documento',0,false,false,1,5,null)");
        Exec(
            "insert into CNT_002 (RIF,DATA,RIFCNT,NKOB,NCLIENTE,NIVA,OPERAZIONE,VALUTA,TMOV,"
            "NSIVA,IVA,IMPORTO,IDTRANSAZIONE) values "
            "(1,'2024-01-12',3,1,12,'','Pagamento 1',0,true,false,8.10,108.10,null),"
            "(2,'2024-02-02',3,2,12,'','Pagamento 2',0,true,false,0,50,null)");
        // Type 3 has NORIEPILOGO true, so this registration must never show up in account 3's
        // list; that list holds the six others.
        Exec(
            "insert into CNT_003 (RIF,DATA,RIFCNT,NKOB,NCLIENTE,NIVA,OPERAZIONE,VALUTA,TMOV,"
            "NSIVA,IVA,IMPORTO,IDTRANSAZIONE) values "
            "(1,'2024-01-12',3,1,5,'','Archivio',0,false,false,0,7,"
            "null)");
    }
};

std::vector<std::string> Column(const std::vector<CntListLine>& lines, int col) {
    std::vector<std::string> out;
    for (const CntListLine& line : lines) out.push_back(std::string(line.cells[col].utf8_str()));
    return out;
}

TEST_F(CntListTest, RegistrationsInDateOrderWithBalance) {
    CntListFilter filter;
    filter.rifcnt = 3;
    std::vector<CntListLine> lines;
    const CntListEsito e = ReadCntList(filter, lines, h());
    EXPECT_FALSE(e.typesFailed);
    EXPECT_EQ(e.failedTypes, 0);
    // Same day: types in server order, newer registrations first within a type.
    std::vector<std::string> ops = Column(lines, 3);
    ASSERT_EQ(ops.size(), 6u);
    EXPECT_LT(std::find(ops.begin(), ops.end(), "Incasso 26"),
              std::find(ops.begin(), ops.end(), "Incasso 1"));
    // Sorting first makes the check hold whatever order the server gives to the types on 12
    // January.
    std::vector<std::string> firstThree(ops.begin(), ops.begin() + 3);
    std::sort(firstThree.begin(), firstThree.end());
    EXPECT_EQ(firstThree, (std::vector<std::string>{"Incasso 1", "Incasso 26", "Pagamento 1"}));
    EXPECT_EQ(std::vector<std::string>(ops.begin() + 3, ops.end()),
              (std::vector<std::string>{"Acconto 2", "Pagamento 2", "Senza documento"}));
    const std::vector<std::string> days = Column(lines, 0);
    EXPECT_EQ(days.back(), "01.03.2024");
    // TMOV true goes to Dare and false to Avere. Dare is CNT_002's 108.10 + 50 = 158.10. Avere is
    // 120 + 0.05 + 0.1 + 5 = 125.15.
    const CntListTotals t = CntListTotali(lines);
    EXPECT_EQ(t.dare, 15810);
    EXPECT_EQ(t.avere, 12515);
    // Saldo is Avere less Dare: 12515 − 15810 = −3295.
    EXPECT_EQ(t.Saldo(), -3295);
    EXPECT_EQ(t.ivaDare, 810);
    // 8.99 + 0.01 + 1 = 10.00 against 8.10 of VAT on Dare, leaving IvaSaldo at 1000 − 810 = 190.
    EXPECT_EQ(t.ivaAvere, 1000);
    EXPECT_EQ(t.IvaSaldo(), 190);

    filter.valuta = 1;
    // Each call replaces the vector's lines rather than appending, so only the one euro
    // registration is left.
    ReadCntList(filter, lines, h());
    EXPECT_EQ(Column(lines, 3), std::vector<std::string>{"Euro"});
    filter.valuta = 0;
    filter.rifcnt = 4;
    ReadCntList(filter, lines, h());
    EXPECT_EQ(Column(lines, 3), std::vector<std::string>{"Altro conto"});
}

TEST_F(CntListTest, CellsOfDebitAndCredit) {
    CntListFilter filter;
    filter.rifcnt = 3;
    filter.byCustomer = true;
    filter.ncliente = 6;
    std::vector<CntListLine> lines;
    ReadCntList(filter, lines, h());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(Column(lines, 0)[0], "31.01.2024");
    // The number is the type as two digits, a dot, and NKOB as six hexadecimal digits.
    EXPECT_EQ(Column(lines, 1)[0], "01.000002");
    EXPECT_EQ(Column(lines, 2)[0], "CHE12345678");  // 11 characters: as stored
    EXPECT_EQ(lines[0].cells[4], "");
    EXPECT_EQ(lines[0].cells[5], "0.01");
    EXPECT_EQ(lines[0].cells[6], "");
    EXPECT_EQ(lines[0].cells[7], "0.05");
    // Only a "CHE" number of exactly twelve characters is split into groups; a thirteen-character
    // one is shown as stored.
    EXPECT_EQ(CntNivaText("CHE123456789"), "CHE-123.456.789");
    EXPECT_EQ(CntNivaText("CHE1234567890"), "CHE1234567890");
}

TEST_F(CntListTest, VatFilterGroupsByRateWithGroupSums) {
    CntListFilter filter;
    filter.rifcnt = 3;
    filter.vat = true;
    filter.byDate = true;
    filter.from = Day(1, wxDateTime::Jan, 2024);
    filter.to = Day(1, wxDateTime::Mar, 2024);
    std::vector<CntListLine> lines;
    // The period ends on 1 March and that day is included, so "Senza documento", dated 1 March, is
    // still listed.
    ReadCntList(filter, lines, h());
    // Not subject to VAT or no VAT share: left out. A document of rate 8.10 on each type: one
    // group. A registration whose document is missing stands first, in no group.
    EXPECT_EQ(Column(lines, 3)[0], "Senza documento");
    std::vector<std::string> col0 = Column(lines, 0);
    ASSERT_EQ(col0.size(), 5u);
    EXPECT_EQ(col0[1], "Documenti IVA 8.10 % Somma Dare [108.10] Somma Avere [120.05]");
    const CntListTotals t = CntListTotali(lines);  // a second pass keeps the title text
    EXPECT_EQ(Column(lines, 0)[1], col0[1]);
    // The list totals include the registration outside any group: 120 + 0.05 + 5 = 125.05. The
    // title's Somma Avere shows only the group's 120.05.
    EXPECT_EQ(t.avere, 12505);
    // The export leaves out title lines and group sums.
    filter.byCustomer = true;
    filter.ncliente = 12;
    ReadCntList(filter, lines, h());
    // Customer 12's VAT registration on account 3 is Pagamento 1; Pagamento 2 has no VAT and drops
    // out. That leaves its group title and one detail line.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].title);
    // In the export, an empty VAT Avere cell is written as 0.00.
    EXPECT_EQ(CntListTxt(lines),
              L"Data\tN° documento\tN° IVA\tDescrizione operazione\tIVA Dare\tIVA Avere\tDare\t"
              L"Avere\r\n"
              L"12.01.2024\t02.000001\t\tPagamento 1\t8.10\t0.00\t108.10\t0.00\r\n");
}

}  // namespace

// The list readers that read their rows in one statement and format each value once give what
// the general way (one statement per document, the date library's parsing and arithmetic, the
// number parser) gives, on a database filled with many varied documents.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "dbconfig.h"
#include "doclist.h"
#include "docstore.h"
#include "reminders.h"
#include "schemaprompt.h"
#include "slipdoc.h"
#include "sqlvox.h"
#include "testdb.h"

namespace {

// Every reader under test and every general version below goes through this one handle, so both
// sides read the rows that SetUpTestSuite wrote.
void* H() { return kobtest::Db().Handle(); }
void Exec(const std::string& sql) { kobtest::Exec(H(), sql); }

// The database is filled once for the whole suite and the tests only read it, so their order does
// not matter; an ASSERT failing in SetUpTestSuite returns from setup and skips the inserts after
// it.
class SameResults : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        DeclinePrompt prompt;
        ASSERT_TRUE(CDBConfig::InitializeDB(H(), prompt));
        // This row names the document, count and reminder tables (DOC_001, CNT_001, RIC_001) that
        // CreateDocTypeTables(1, ...) builds next and that the tests fill and read.
        Exec(
            "insert into Documenti (RIF,RIFLINK,DICITURA,TABELLA,TABCNT,TABRIC,ARCHIVIO,"
            "NORIEPILOGO,VALUTA,TMOV,FILTRO) values (1,1,'Fattura','DOC_001','CNT_001',"
            "'RIC_001',0,false,0,false,0)");
        ASSERT_TRUE(CDBConfig::CreateDocTypeTables(1, H()));
        // 6,000 documents from 1995 to 2031 (leap days and month ends included), due terms from
        // -3 to 120 days, a third paid; a few with no date and a few before the year 1000.
        Exec(
            "insert into DOC_001 (NKOB,NCLIENTE,DATA,CLIENTE,TOTALE,ACCONTO,PAGATO,TERMINE,"
            "TIPOPAG,STATO,VALUTA,PAGMOD) select i, i % 97, date '1995-01-01' + (i * 37 % 13200),"
            " 'Cliente ' || (i % 97), (i * 7919 % 1000003) / 100.0 - 300, (i % 5) * 0.05, "
            "i % 3 = 0, (i * 13 % 124) - 3, 'Termine ' || (i % 4), i % 4, 0, i % 4 from "
            "generate_series(1,6000) i");
        // In the generated rows, document i is dated i * 37 % 13200 days after the base date and
        // has a term of i * 13 % 124 - 3 days, so document 1 gets 37 days and a 10-day term. These
        // three rows add a null date, which has no date cell and no colour, a date before the
        // lists' usual range, and a leap day with a zero term.
        Exec(
            "insert into DOC_001 (NKOB,NCLIENTE,DATA,CLIENTE,TOTALE,ACCONTO,PAGATO,TERMINE,"
            "TIPOPAG,STATO,VALUTA,PAGMOD) values (6001,1,null,'Senza data',10,0,false,5,'',0,0,"
            "0),(6002,1,'0999-12-31','Antico',10,0,false,5,'',0,0,0),(6003,1,'2024-02-29',"
            "'Bisestile',10,0,false,0,'',0,0,0)");
        // Payment-term texts that are document numbers, shown before or after them.
        Exec("update DOC_001 set TIPOPAG='01.000005' where NKOB in (3,4000)");
        // Documents 3 and 4000 share one text, so only the first of them can make it a title.
        Exec("update DOC_001 set TIPOPAG='01.001771' where NKOB=9");
        // Reminders: none, one or several per document, ties on the date, a missing date.
        Exec(
            "insert into RIC_001 (NKOB,NUMERO,DATA,TERMINE) select i, k, "
            "current_date - (i * 11 + k * 17) % 90, (i + k) % 20 from generate_series(1,6003) i,"
            " generate_series(1,3) k where (i + k) % 4 <> 0 and i % 5 <> 0");
        // A NUMERO 9 reminder is added to every 50th document, starting at 7. Document 7 also gets
        // the generated reminders k = 2 and 3 ((7 + 1) % 4 is 0), so the latest one is chosen by
        // DATA first and then by NUMERO.
        Exec(
            "insert into RIC_001 (NKOB,NUMERO,DATA,TERMINE) select i, 9, current_date - 30, 5 "
            "from generate_series(7,6003,50) i");
        Exec("insert into RIC_001 (NKOB,NUMERO,DATA,TERMINE) values (12,4,null,3)");
        // Refreshes the planner statistics so that the single-statement readers are planned
        // against the filled tables.
        Exec("analyze");
    }
};

// The documents list as it was read: the date library parses, formats and adds the days.
std::vector<DocListLine> GeneralDocList(const DocListFilter& filter, const wxDateTime& now) {
    std::vector<DocListLine> lines;
    CSqlVox q(H());
    // Uses the very query text that DocListQuery builds, so both sides get the same rows in the
    // same order and differ only in how each value is turned into cells. Column 0 is the number, 3
    // the paid flag, 4 the date and 6 the term.
    EXPECT_TRUE(q.Query(std::string(DocListQuery(filter).utf8_str())) && q.StoreResult());
    while (q.FetchRow()) {
        DocListLine line;
        line.nkob = q.GetRowLong(0);
        wxDateTime date;
        // The null date of document 6001 does not parse, so that line keeps an empty date cell and
        // no overdue colour.
        const bool dated = date.ParseISODate(wxString::FromUTF8(q.GetRow(4)));
        if (dated) line.cells[3] = date.Format("%d.%m.%Y");
        if (q.GetRowBool(3)) {
            line.cells[1] = wxS("1");
        } else if (dated) {
            // The date parses to midnight, so at exactly midnight of the due day, due equals now
            // and is not earlier, which gives colour 2. One millisecond later the same document
            // gets 1. The first two moments test exactly this.
            const wxDateTime due = date + wxDateSpan::Days(static_cast<int>(q.GetRowLong(6)));
            line.numberColour = due.IsEarlierThan(now) ? 1 : 2;
        }
        lines.push_back(line);
    }
    return lines;
}

TEST_F(SameResults, DocumentListDatesAndOverdueMarksAtEveryMomentOfTheDay) {
    DocListFilter filter;
    filter.tabella = "DOC_001";
    // Each moment is compared separately, because the colours depend on now but the date cells and
    // paid marks do not.
    const wxDateTime moments[] = {
        wxDateTime(29, wxDateTime::Feb, 2024),                   // midnight of a due day
        wxDateTime(29, wxDateTime::Feb, 2024, 0, 0, 0, 1),       // just after it
        wxDateTime(31, wxDateTime::Dec, 2025, 23, 59, 59, 999),  // the last moment of a year
        wxDateTime(15, wxDateTime::Jun, 2010, 12, 30),
        wxDateTime(1, wxDateTime::Mar, 2031, 0, 0, 0, 0),
        wxDateTime::Now(),
    };
    for (const wxDateTime& now : moments) {
        std::vector<DocListLine> lines;
        ASSERT_EQ(ReadDocList(filter, 1, now, lines, H()), DocListEsito::Ok);
        const std::vector<DocListLine> general = GeneralDocList(filter, now);
        // Sizes must match before indexing, since general[i] is read for every i.
        ASSERT_EQ(lines.size(), general.size());
        int overdue = 0, open = 0;
        for (size_t i = 0; i < lines.size(); ++i) {
            SCOPED_TRACE(std::to_string(lines[i].nkob) + " at " +
                         std::string(now.FormatISOCombined().utf8_str()));
            EXPECT_EQ(lines[i].nkob, general[i].nkob);
            EXPECT_EQ(lines[i].cells[3], general[i].cells[3]);
            EXPECT_EQ(lines[i].cells[1], general[i].cells[1]);
            EXPECT_EQ(lines[i].numberColour, general[i].numberColour);
            overdue += lines[i].numberColour == 1;
            open += lines[i].numberColour == 2;
        }
        // The moments split the unpaid documents both ways.
        if (now.GetYear() == 2010) EXPECT_GT(overdue, 0);
        if (now.GetYear() == 2010) EXPECT_GT(open, 0);
    }
}

// The title lines of the grouped list as they were made: every first-column text shown so far
// kept as text.
std::vector<std::pair<bool, wxString>> GeneralGrouped(const DocListFilter& filter) {
    std::vector<std::pair<bool, wxString>> firstColumn;
    // Holds every text emitted so far, both payment texts and document numbers. A payment text
    // becomes a title only when it is not already in this set.
    std::unordered_set<std::string> shown;
    CSqlVox q(H());
    EXPECT_TRUE(q.Query(std::string(DocListQuery(filter).utf8_str())) && q.StoreResult());
    while (q.FetchRow()) {
        const wxString tipopag = wxString::FromUTF8(q.GetRow(7));
        if (shown.insert(std::string(tipopag.utf8_str())).second)
            firstColumn.emplace_back(true, tipopag);
        // The number is recorded too, so a later document whose TIPOPAG equals a number already
        // listed gets no title line.
        const wxString number = DocumentNumberText(1, q.GetRowLong(0));
        shown.insert(std::string(number.utf8_str()));
        // Each row gives one non-title line after its optional title, so the result has as many
        // lines as rows plus titles.
        firstColumn.emplace_back(false, number);
    }
    return firstColumn;
}

TEST_F(SameResults, GroupedListTitlesAsWhenEveryTextWasKept) {
    DocListFilter filter;
    filter.tabella = "DOC_001";
    filter.grouped = true;
    std::vector<DocListLine> lines;
    ASSERT_EQ(ReadDocList(filter, 1, wxDateTime::Now(), lines, H()), DocListEsito::Ok);
    const std::vector<std::pair<bool, wxString>> general = GeneralGrouped(filter);
    ASSERT_EQ(lines.size(), general.size());
    int titles = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        // The index is streamed so that a mismatch shows which line differs.
        EXPECT_EQ(lines[i].title, general[i].first) << i;
        EXPECT_EQ(lines[i].cells[0], general[i].second) << i;
        titles += lines[i].title;
    }
    // The empty text, "Termine 0" to "Termine 3" and the number of a document listed later; the
    // number of a document listed before (6001, whose text is empty) gets none.
    EXPECT_EQ(titles, 6);
}

TEST(CentsOfTextSame, DigitByDigitEqualsReadingTheNumber) {
    // The fixed texts cover signs, missing digits, wrong separators, an exponent, surrounding
    // spaces and trailing junk.
    std::vector<std::string> texts = {"0.00",
                                      "-0.00",
                                      "0.05",
                                      "-0.05",
                                      "120.00",
                                      "1.5",
                                      "1.505",
                                      ".50",
                                      "-.50",
                                      "12",
                                      "",
                                      "abc",
                                      "1,50",
                                      "1e3",
                                      "+1.00",
                                      "007.50",
                                      "9999999999999.99",
                                      "-9999999999999.99",
                                      "12345678901234.56",
                                      " 1.00",
                                      "1.00 ",
                                      "--1.00",
                                      "1.0a"};
    // Amounts as the lists write them, over the whole range of cents.
    for (long long cents = -200000; cents <= 200000; cents += 7)
        texts.push_back(std::string(TextOfCents(cents).utf8_str()));
    // Multiplying by 3 and adding 1 gives 1, 4, 13, 40, ... and stays below 10^15, so large
    // amounts are tested with few texts.
    for (long long cents = 1; cents < 1000000000000000LL; cents = cents * 3 + 1)
        texts.push_back(std::string(TextOfCents(cents).utf8_str()));
    for (const std::string& t : texts) {
        double value = 0;
        char* end = nullptr;
        long long expected = 0;
        // The reference gives 0 for empty text. Otherwise strtod must use up the whole text apart
        // from trailing spaces, and the value must be finite. For example, "1.0a" stops at 'a' and
        // gives 0, "abc" leaves end at the start and gives 0, " 1.00" and "1.00 " both give 100,
        // and "1e3" gives 100000.
        if (!t.empty()) {
            value = std::strtod(t.c_str(), &end);
            while (*end == ' ') ++end;
            if (end != t.c_str() && *end == '\0' && std::isfinite(value))
                expected = std::llround(value * 100.0);
        }
        EXPECT_EQ(CentsOfText(wxString::FromUTF8(t)), expected) << t;
    }
}

// The overdue documents as they were read: one statement for the documents, then one per
// document for its latest reminder.
std::vector<OverdueDocument> GeneralOverdue(const wxDateTime& now) {
    std::vector<OverdueDocument> docs;
    CSqlVox q(H());
    // The filter compares against the server's NOW(), not the now argument; only the reminder
    // deadline below depends on now. Rows with a null DATA fail the comparison and are not read.
    EXPECT_TRUE(q.Query("select NKOB,to_char(DATA,'DD.MM.YYYY'),ACCONTO,TOTALE,NCLIENTE,CLIENTE "
                        "from DOC_001 where PAGATO=false and DATA + TERMINE * interval '1 day' < "
                        "NOW() order by NKOB") &&
                q.StoreResult());
    // One second statement object is reused for the reminder query of each document.
    CSqlVox r(H());
    while (q.FetchRow()) {
        OverdueDocument d;
        d.NKOB = q.GetRowLong(0);
        d.DATA = wxString::FromUTF8(q.GetRow(1));
        d.ACCONTO = q.GetRowDouble(2);
        d.TOTALE = q.GetRowDouble(3);
        d.NCLIENTE = q.GetRowLong(4);
        d.CLIENTE = wxString::FromUTF8(q.GetRow(5));
        // If the reminder query fails, the document is dropped rather than kept without a
        // reminder.
        if (!r.Query("select NUMERO,DATA,TERMINE from RIC_001 where NKOB=" +
                     std::to_string(d.NKOB) + " order by DATA desc,NUMERO desc limit 1") ||
            !r.StoreResult())
            continue;
        // With no reminder row, the document is kept and NUMERO and RICDATA keep their defaults.
        if (r.FetchRow()) {
            wxDateTime date;
            // If the latest reminder has a null or unparsable date, the document is dropped
            // entirely, so the reader under test must leave it out as well.
            if (r.IsNull(1) || !date.ParseISODate(wxString::FromUTF8(r.GetRow(1)))) continue;
            const wxDateTime deadline = date + wxDateSpan::Days(static_cast<int>(r.GetRowLong(2)));
            // A reminder dated 30 days back with a 5-day term has a deadline 25 days ago, which is
            // earlier than all three moments. A reminder whose deadline has not passed removes its
            // document from the list.
            if (!deadline.IsEarlierThan(now)) continue;
            d.NUMERO = r.GetRowLong(0);
            d.RICDATA = date.Format(L"%d.%m.%Y");
        }
        docs.push_back(d);
    }
    return docs;
}

TEST_F(SameResults, OverdueDocumentsWithTheirLatestReminders) {
    // Today is midnight, so deadlines on the current day are not earlier than it. The third moment
    // pushes many deadlines into the future.
    const wxDateTime moments[] = {wxDateTime::Now(), wxDateTime::Today(),
                                  wxDateTime::Now() - wxDateSpan::Days(10)};
    for (const wxDateTime& now : moments) {
        std::vector<OverdueDocument> docs;
        ASSERT_TRUE(ListOverdueDocuments(H(), "DOC_001", "RIC_001", now, &docs));
        const std::vector<OverdueDocument> general = GeneralOverdue(now);
        ASSERT_EQ(docs.size(), general.size());
        // This guards against two empty lists matching.
        ASSERT_GT(docs.size(), 100u);
        int reminded = 0;
        for (size_t i = 0; i < docs.size(); ++i) {
            SCOPED_TRACE(docs[i].NKOB);
            EXPECT_EQ(docs[i].NKOB, general[i].NKOB);
            EXPECT_EQ(docs[i].DATA, general[i].DATA);
            EXPECT_EQ(docs[i].ACCONTO, general[i].ACCONTO);
            EXPECT_EQ(docs[i].TOTALE, general[i].TOTALE);
            EXPECT_EQ(docs[i].NCLIENTE, general[i].NCLIENTE);
            EXPECT_EQ(docs[i].CLIENTE, general[i].CLIENTE);
            EXPECT_EQ(docs[i].NUMERO, general[i].NUMERO);
            EXPECT_EQ(docs[i].RICDATA, general[i].RICDATA);
            reminded += docs[i].NUMERO != 0;
        }
        EXPECT_GT(reminded, 0);
    }
}

// The document labels of the reminders tree as the number formatter wrote them: the open
// amount of TOTALE - ACCONTO in whole cents, negative ones (overpaid documents) included.
TEST_F(SameResults, OverdueDocumentLabelsAsTheNumberFormatterWroteThem) {
    std::vector<OverdueDocument> docs;
    ASSERT_TRUE(ListOverdueDocuments(H(), "DOC_001", "RIC_001", wxDateTime::Now(), &docs));
    // Invented documents are appended without a RICDATA, so their labels take the " emessa il "
    // branch with DATA.
    OverdueDocument odd;
    odd.NKOB = 0xABCDEF;
    odd.DATA = L"01.02.2025";
    // For {0.1, 0.3} the open amount is 10 - 30 = -20 cents, -0.20. For {1e9 + 0.07, 0.02} it is
    // 100000000007 - 2 cents, 1000000000.05. For {-1234.56, 0.04} it is -123456 - 4, -1234.60.
    for (const auto& amounts : {std::pair<double, double>{0.1, 0.3},
                                {1e9 + 0.07, 0.02},
                                {-0.05, 0},
                                {0, 0},
                                {19.995, 0.005},
                                {-1234.56, 0.04}}) {
        odd.TOTALE = amounts.first;
        odd.ACCONTO = amounts.second;
        docs.push_back(odd);
    }
    int negative = 0;
    for (const OverdueDocument& d : docs) {
        SCOPED_TRACE(d.NKOB);
        // Each amount is rounded to whole cents before subtracting, so the binary error in values
        // such as 0.1 or 0.3 never reaches the two printed decimals.
        const double open =
            static_cast<double>(std::llround(d.TOTALE * 100) - std::llround(d.ACCONTO * 100)) /
            100.0;
        negative += open < 0;
        const wxString general =
            L"Fattura N\u00b0 " + DocumentNumberText(7, d.NKOB) + L" importo scoperto " +
            wxString::FromCDouble(open, 2) +
            (d.RICDATA.empty() ? L" emessa il " + d.DATA : L" richiamata il " + d.RICDATA);
        EXPECT_EQ(OverdueDocumentLabel(L"Fattura", 7, d), general);
    }
    // The invented amounts alone give three negative open amounts, so this holds even if no stored
    // document is overpaid.
    EXPECT_GT(negative, 1);
}

TEST_F(SameResults, UnpaidDocumentsComeInTheReverseOfTheStatementsOrder) {
    // false reads PAGMOD 0 and true reads PAGMOD above 1, so documents with PAGMOD 1 are in
    // neither list.
    for (bool qr : {false, true}) {
        std::vector<UnpaidDocument> rows;
        ASSERT_TRUE(ListUnpaidDocuments(H(), "DOC_001", 1, qr, wxDateTime(1, wxDateTime::Jan, 1990),
                                        wxDateTime(31, wxDateTime::Dec, 2040), &rows));
        CSqlVox q(H());
        // Null dates and dates before the range fail the date bounds. After the reverse, dates run
        // from oldest to newest, and equal dates list the higher NKOB first.
        ASSERT_TRUE(q.Query(std::string("select NKOB from DOC_001 where PAGATO=false and ") +
                            (qr ? "PAGMOD>1" : "PAGMOD=0") +
                            " and DATA >= '1990-01-01' and DATA <= '2040-12-31' order by DATA "
                            "desc,NKOB") &&
                    q.StoreResult());
        std::vector<long> order;
        while (q.FetchRow()) order.push_back(q.GetRowLong(0));
        std::reverse(order.begin(), order.end());
        ASSERT_EQ(rows.size(), order.size());
        // This keeps the order check from passing on a nearly empty list.
        ASSERT_GT(rows.size(), 500u);
        for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].nkob, order[i]) << i;
    }
}

}  // namespace

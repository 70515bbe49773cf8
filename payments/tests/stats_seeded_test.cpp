// The product statistics compared with the reference, which decodes every body into texts of
// the toolkit and reads each cell from them: a table of bodies with unusual fields, and every
// type of a seeded database with and without filters, by code and by description.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "docbody.h"
#include "doclayout.h"
#include "doctotals.h"
#include "money.h"
#include "seeded.h"
#include "sqlvox.h"
#include "stats.h"

namespace {

// The tally as it was: each body decoded whole, each cell read as a text of the toolkit.
class ReferenceTally {
public:
    // Only the layout number is kept. The layout is looked up again for each body, and an unknown
    // one makes AddBody add nothing.
    explicit ReferenceTally(long formato) : m_formato(formato) {}
    // Decodes the whole body with the layout's column count. For each line whose article field is
    // not 0, it adds the quantity and the amount in cents to that article's entry, and the entries
    // keep the order in which the articles first appear.
    void AddBody(const wxString& body) {
        const DocLayout* layout = GetDocLayout(m_formato);
        if (!layout) return;
        for (const DocBodyLine& line : DecodeDocBody(body, layout->columns)) {
            if (line.param == 0) continue;
            long long quantity = StatQuantity(line.cells[layout->quantity].text);
            // A quantity that StatQuantity reads as 0 counts as 1000000, so such a line still adds
            // to the article's quantity.
            if (quantity == 0) quantity = 1000000;
            // The amount cell is read as a number first and only then turned into whole cents.
            const long long cents = money::Cents(DocNumberValue(line.cells[layout->amount].text));
            auto found = m_index.find(line.param);
            // The stored index is the vector's size before the push_back below, which is the
            // position the new entry takes; a later line of the same article finds it and adds to
            // it.
            if (found == m_index.end()) {
                found = m_index.emplace(line.param, m_lines.size()).first;
                ProductStatLine added;
                added.rif = line.param;
                m_lines.push_back(added);
            }
            ProductStatLine& total = m_lines[found->second];
            total.quantity += quantity;
            total.cents += cents;
        }
    }

    // Returned by non-const reference because ReferenceStats fills the code and the description
    // into these entries in place before copying them out.
    std::vector<ProductStatLine>& Lines() { return m_lines; }

private:
    long m_formato;
    std::vector<ProductStatLine> m_lines;
    std::unordered_map<long, size_t> m_index;
};

// Reaches the expected figures the slow way: it streams every selected body through a
// ReferenceTally, looks up the code and description of each article in Magazzino, then sorts.
// Every non-Ok return comes before anything is pushed into lines, so lines is then empty.
StatsResult ReferenceStats(void* handle, const wxString& table, long formato,
                           const ProductStatsFilter& filter, bool byDescription,
                           std::vector<ProductStatLine>* lines) {
    lines->clear();
    const std::string select = ProductStatsSql(table, filter);
    // An empty select from ProductStatsSql and an unknown layout both give NoType, before any
    // query runs.
    if (select.empty() || !GetDocLayout(formato)) return StatsResult::NoType;

    ReferenceTally tally(formato);
    {
        // A cursor keeps the memory flat however many documents the type holds.
        CSqlTransaction tr(handle);
        // The cursor is declared inside this transaction and closed before the commit. A failure
        // at any step gives Failed.
        if (!tr.Begin()) return StatsResult::Failed;
        CSqlVox q(handle);
        if (!q.Query("declare kobstat no scroll cursor for " + select)) return StatsResult::Failed;
        for (;;) {
            // Rows come 2000 at a time, and each round's result is stored and drained; a round
            // with no rows ends the loop. Column 0 of each row is the body, read as UTF-8.
            if (!q.Query("fetch forward 2000 from kobstat") || !q.StoreResult())
                return StatsResult::Failed;
            if (q.NumRows() == 0) break;
            while (q.FetchRow()) tally.AddBody(wxString::FromUTF8(q.GetRow(0)));
        }
        if (!q.Query("close kobstat") || !tr.Commit()) return StatsResult::Failed;
    }

    std::vector<ProductStatLine>& found = tally.Lines();
    if (!found.empty()) {
        // One query serves all the articles: with tallied articles 7 and 12 the list reads in
        // (7,12), with a comma before every number but the first.
        std::string sql = "select RIF,CODICE,ARTICOLO from Magazzino where RIF in (";
        for (size_t i = 0; i < found.size(); ++i) {
            if (i) sql += ',';
            sql += std::to_string(found[i].rif);
        }
        sql += ")";
        CSqlVox q(handle);
        if (!q.Query(sql) || !q.StoreResult()) return StatsResult::Failed;
        std::unordered_map<long, std::pair<wxString, wxString>> articles;
        while (q.FetchRow())
            articles[q.GetRowLong(0)] = {wxString::FromUTF8(q.GetRow(1)),
                                         wxString::FromUTF8(q.GetRow(2))};
        for (ProductStatLine& line : found) {
            auto a = articles.find(line.rif);
            // An article that the tally found but that has no row in Magazzino is left out of the
            // result.
            if (a == articles.end()) continue;
            line.codice = a->second.first;
            line.articolo = a->second.second;
            lines->push_back(line);
        }
    }
    // Upper-case keys: a lower-case code sorts among upper-case ones as if it were upper case.
    std::vector<std::pair<wxString, size_t>> keys;
    keys.reserve(lines->size());
    for (size_t i = 0; i < lines->size(); ++i)
        keys.emplace_back(
            ((*lines)[i].*(byDescription ? &ProductStatLine::articolo : &ProductStatLine::codice))
                .Upper(),
            i);
    // The sort is stable, so lines whose upper-cased keys compare equal keep the order in which
    // their articles first appeared in the bodies.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& b) { return a.first.Cmp(b.first) < 0; });
    std::vector<ProductStatLine> sorted;
    sorted.reserve(lines->size());
    for (const auto& k : keys) sorted.push_back((*lines)[k.second]);
    lines->swap(sorted);
    return StatsResult::Ok;
}

// Writes one text line per entry with its five fields joined by '|', for example
// 7|A1|Bolt|2000|1250. Comparing two such texts checks every field and the order at once, and a
// mismatch prints both texts whole.
std::string Text(const std::vector<ProductStatLine>& lines) {
    std::string s;
    for (const ProductStatLine& l : lines)
        s += std::to_string(l.rif) + "|" + std::string(l.codice.utf8_str()) + "|" +
             std::string(l.articolo.utf8_str()) + "|" + std::to_string(l.quantity) + "|" +
             std::to_string(l.cents) + "\n";
    return s;
}

// One body line of the given layout: the article field, then the quantity and amount texts in
// their columns, other cells "x".
std::string Line(long formato, const std::string& param, const std::string& quantity,
                 const std::string& amount) {
    // The layout must exist for formato; the test passes only 0 to 3.
    const DocLayout* layout = GetDocLayout(formato);
    std::string s = param + "\n0\n";
    // After the param and a 0, each column gets two lines: a 0 and then its cell text. With 2
    // columns, quantity in column 0 and amount in column 1, the line reads P, 0, 0, Q, 0, A, each
    // followed by a newline.
    for (int c = 0; c < layout->columns; ++c)
        s += "0\n" +
             (c == layout->quantity ? quantity
              : c == layout->amount ? amount
                                    : std::string("x")) +
             "\n";
    return s;
}

// Feeds the same bytes to ProductStatsTally, which reads the raw body, and to ReferenceTally,
// which reads it as a decoded string. Both must give the same totals for article fields,
// quantities and amounts of unusual shape.
TEST(StatsTally, UnusualFieldsReadAsTheCellTextsWould) {
    const char* const params[] = {
        "1A",
        "0x1b",
        " 1C",
        "+1d",
        "-1",
        "zz",
        "",
        "0",
        "1F junk",
        "FFFFFFFFFFFFFFFFFF",
        "00000000000000000000000000000000000000000000000000000000000000000000007"};
    const char* const quantities[] = {"3",
                                      " 3",
                                      "\t4.5",
                                      "+2.5",
                                      "-1",
                                      "1e3",
                                      "abc",
                                      "",
                                      "  ",
                                      "3.",
                                      ".5",
                                      "-0",
                                      "3 ",
                                      "1.2.3",
                                      "3\xc2\xbd",
                                      "12345678901234567890123456789012345",
                                      "9000000000000",
                                      "9000000000001",
                                      "0.0000005",
                                      "-",
                                      "+",
                                      "."};
    const char* const amounts[] = {"12.50",
                                   " 12.50 ",
                                   "1e2",
                                   "0x10",
                                   "inf",
                                   "nan",
                                   "12,50",
                                   "",
                                   "-3.333",
                                   "+7",
                                   ".5",
                                   "5.",
                                   "\xc2\xa0"
                                   "5",
                                   "1234567890123456789012345678901234567890",
                                   "0.005",
                                   "\v8\f"};
    for (long formato = 0; formato <= 3; ++formato) {
        std::string body;
        int n = 0;
        for (const char* p : params)
            for (const char* q : quantities) {
                // The 16 amounts cycle over the 242 param and quantity pairs, so each param meets
                // a different run of amounts. For example, n 22, the second param with the first
                // quantity, takes amounts[6].
                const char* a = amounts[n++ % (sizeof amounts / sizeof *amounts)];
                body += Line(formato, p, q, a);
            }
        // Cut at every length: fields missing at the end read as empty.
        for (size_t cut : {body.size(), body.size() - 1, body.size() - 7, body.size() / 2 + 3}) {
            const std::string part = body.substr(0, cut);
            ProductStatsTally mine(formato);
            ReferenceTally reference(formato);
            mine.AddBody(part.data(), part.size());
            reference.AddBody(wxString::FromUTF8(part.data(), part.size()));
            EXPECT_EQ(Text(mine.Lines()), Text(reference.Lines())) << formato << " " << cut;
            // At least four articles must be tallied, so that the two tallies cannot agree merely
            // by being nearly empty.
            EXPECT_GT(mine.Lines().size(), 3u);
        }
    }
}

// For every listed document type, each of the four filter combinations and both sort orders,
// ComputeProductStats must return the reference's result code and the same lines in the same
// order.
TEST(StatsSeeded, SameFiguresAsTheReferenceForEveryTypeAndFilter) {
    void* h = seeded::H();
    ASSERT_NE(h, nullptr);
    std::vector<StatDocType> types;
    ASSERT_TRUE(ListStatDocTypes(h, 0, &types));
    ASSERT_GE(types.size(), 3u);
    // The customer with the most documents in DOC_001, so that the customer filter selects
    // documents at least in that table.
    const long customer = std::stol(kobtest::Scalar(
        h, "select NCLIENTE from DOC_001 group by NCLIENTE order by count(*) desc limit 1"));
    int compared = 0;
    for (const StatDocType& t : types) {
        for (int f = 0; f < 4; ++f) {
            ProductStatsFilter filter;
            // Bit 0 of f turns the date filter on and bit 1 the customer filter: f 0 filters
            // nothing, and f 3 filters by both.
            filter.byDate = f & 1;
            filter.from = wxDateTime(1, wxDateTime::Jan, 2022);
            filter.to = wxDateTime(30, wxDateTime::Jun, 2024);
            filter.byCustomer = f & 2;
            filter.ncliente = customer;
            for (bool byDescription : {false, true}) {
                std::vector<ProductStatLine> mine, reference;
                const StatsResult a =
                    ComputeProductStats(h, t.tabella, t.formato, filter, byDescription, &mine);
                const StatsResult b =
                    ReferenceStats(h, t.tabella, t.formato, filter, byDescription, &reference);
                EXPECT_EQ(a, b);
                EXPECT_EQ(Text(mine), Text(reference))
                    << t.dicitura.utf8_string() << " " << f << " " << byDescription;
                // Counts the lines compared over all runs, so the check below fails on a seed that
                // lists almost nothing.
                compared += int(mine.size());
            }
        }
    }
    EXPECT_GT(compared, 500);
}

}  // namespace

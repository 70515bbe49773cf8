// Document totals as a table of cases: every amount compared in whole cents, every label text
// exactly, in francs with 5-centime rounding and without.
#include "doctotals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// Rounds to whole cents, so a binary remainder such as 0.1 + 0.2 - 0.3 compares equal to 0;
// llround sends halves away from zero.
long long Cents(double v) { return std::llround(v * 100.0); }
// Converts to a UTF-8 std::string, so labels compare against the narrow literals of the cases.
std::string Utf8(const wxString& s) { return std::string(s.utf8_str()); }

// A line from its cell texts, left to right.
DocBodyLine Cells(std::vector<const wchar_t*> texts) {
    DocBodyLine line;
    // Every cell is built with 0 as its first value and the text as its second, in the order
    // given.
    for (const wchar_t* t : texts) line.cells.push_back({0, t});
    return line;
}
// A T1/T4 line: quantity, unit price, line discount.
DocBodyLine T1(const wchar_t* q, const wchar_t* p, const wchar_t* d = L"") {
    // Six cells: quantity in column 0, price in column 3, line discount in column 4; columns 1 and
    // 2 hold fixed texts and the last is empty.
    return Cells({q, L"C", L"desc", p, d, L""});
}

// One row of the table: the changes to the panel data, the body lines, whether francs round, and
// every expected result; an empty label text means the label stays empty.
struct Case {
    const char* name;
    std::function<void(KobPanelData&)> set;  // after CALCOLA = true, FORMATO = 0
    std::vector<DocBodyLine> lines;
    bool roundFrancs;
    std::vector<long long> amounts;  // cents
    long long somma, totale;         // cents
    const char* netto;
    const char* iva;
    const char* totaleText;
    const char* daPagare;
};

// Leaves the panel data as the loop sets it.
const auto kNone = [](KobPanelData&) {};

TEST(DocTotals, TableOfCases) {
    const std::vector<Case> cases = {
        {"quantity, price and line discount",
         kNone,
         {T1(L"3", L"10.00", L"10")},
         true,
         {2700},
         2700,
         2700,
         "27.00",
         "",
         "27.00",
         "27.00"},
        {"a line without quantity counts once",
         kNone,
         {T1(L"", L"12.50")},
         false,
         {1250},
         1250,
         1250,
         "12.50",
         "",
         "12.50",
         "12.50"},
        {"francs 10.03 -> 10.05",
         kNone,
         {T1(L"1", L"10.03")},
         true,
         {1005},
         1005,
         1005,
         "10.05",
         "",
         "10.05",
         "10.05"},
        {"francs 10.02 -> 10.00",
         kNone,
         {T1(L"1", L"10.02")},
         true,
         {1000},
         1000,
         1000,
         "10.00",
         "",
         "10.00",
         "10.00"},
        {"francs 10.08 -> 10.10",
         kNone,
         {T1(L"1", L"10.08")},
         true,
         {1010},
         1010,
         1010,
         "10.10",
         "",
         "10.10",
         "10.10"},
        {"francs -10.08 -> -10.10",
         kNone,
         {T1(L"1", L"-10.08")},
         true,
         {-1010},
         -1010,
         -1010,
         "-10.10",
         "",
         "-10.10",
         "-10.10"},
        {"euro keeps 10.03",
         kNone,
         {T1(L"1", L"10.03")},
         false,
         {1003},
         1003,
         1003,
         "10.03",
         "",
         "10.03",
         "10.03"},
        {"discount and VAT added, euro",
         [](KobPanelData& d) {
             // On 100, SCONTO 10 gives 90.00 net, IVA 8.1 gives 7.29, total 97.29, and ACCONTO 50
             // leaves 47.29.
             d.SCONTO = 10;
             d.IVA = 8.1;
             d.ACCONTO = 50;
         },
         {T1(L"1", L"100")},
         false,
         {10000},
         10000,
         9729,
         "90.00",
         "7.29",
         "97.29",
         "47.29"},
        {"discount and VAT added, francs round the total only",
         [](KobPanelData& d) {
             // The same figures in francs: net and VAT labels keep 90.00 and 7.29, and only the
             // total becomes 97.30, so 47.30 is due.
             d.SCONTO = 10;
             d.IVA = 8.1;
             d.ACCONTO = 50;
         },
         {T1(L"1", L"100")},
         true,
         {10000},
         10000,
         9730,
         "90.00",
         "7.29",
         "97.30",
         "47.30"},
        {"VAT included",
         [](KobPanelData& d) {
             // With IVAINCL the price 108.10 already holds the VAT: net 100.00, VAT 8.10, and the
             // total is still 108.10.
             d.IVA = 8.1;
             d.IVAINCL = true;
         },
         {T1(L"1", L"108.10")},
         true,
         {10810},
         10810,
         10810,
         "100.00",
         "8.10",
         "108.10",
         "108.10"},
        {"VAT 7.7 added to 10.00 in francs: 10.77 -> 10.75",
         [](KobPanelData& d) { d.IVA = 7.7; },
         {T1(L"1", L"10")},
         true,
         {1000},
         1000,
         1075,
         "10.00",
         "0.77",
         "10.75",
         "10.75"},
        {"postage in T3",
         [](KobPanelData& d) {
             // FORMATO 2 lines have five cells; 2 × 25 + 0.33 (no quantity, counted once) = 50.33,
             // and PORTO 7.5 raises only the total, to 57.83.
             d.FORMATO = 2;
             d.PORTO = 7.5;
         },
         {Cells({L"2", L"A", L"x", L"25", L""}), Cells({L"", L"B", L"y", L"0.33", L""})},
         false,
         {5000, 33},
         5033,
         5783,
         "50.33",
         "",
         "57.83",
         "57.83"},
        {"postage and deposit in francs",
         [](KobPanelData& d) {
             // In francs 25 + 7.52 = 32.52 rounds to 32.50, and ACCONTO 20 leaves 12.50.
             d.FORMATO = 2;
             d.PORTO = 7.52;
             d.ACCONTO = 20;
         },
         {Cells({L"1", L"A", L"x", L"25", L""})},
         true,
         {2500},
         2500,
         3250,
         "25.00",
         "",
         "32.50",
         "12.50"},
        {"T2 reads quantity from column 4, not the position",
         [](KobPanelData& d) { d.FORMATO = 1; },
         {Cells({L"3", L"A", L"x", L"m", L"2", L"5", L""})},
         false,
         {1000},
         1000,
         1000,
         "10.00",
         "",
         "10.00",
         "10.00"},
        {"T4 line discount",
         [](KobPanelData& d) { d.FORMATO = 3; },
         {T1(L"4", L"2.50", L"50")},
         false,
         {500},
         500,
         500,
         "5.00",
         "",
         "5.00",
         "5.00"},
        {"text that is not a number counts as 0",
         kNone,
         {T1(L"abc", L"4.00", L"x"), T1(L"2", L"1e400")},
         false,
         {400, 0},
         400,
         400,
         "4.00",
         "",
         "4.00",
         "4.00"},
        {"lines adding up to 0: nothing shown, even with postage and deposit",
         [](KobPanelData& d) {
             // Nonzero PORTO, ACCONTO and IVA still give no labels when the lines sum to 10 - 10 =
             // 0.
             d.PORTO = 5;
             d.ACCONTO = 3;
             d.IVA = 8.1;
         },
         {T1(L"1", L"10"), T1(L"-1", L"10")},
         true,
         {1000, -1000},
         0,
         0,
         "",
         "",
         "",
         ""},
        {"binary remainders of 0 are 0 in cents",
         kNone,
         {T1(L"1", L"0.1"), T1(L"1", L"0.2"), T1(L"-1", L"0.3")},
         false,
         {10, 20, -30},
         0,
         0,
         "",
         "",
         "",
         ""},
        {"no lines", [](KobPanelData& d) { d.PORTO = 5; }, {}, true, {}, 0, 0, "", "", "", ""},
        {"no layout: nothing read, nothing written",
         [](KobPanelData& d) { d.FORMATO = -1; },
         {T1(L"1", L"10")},
         true,
         {},
         0,
         0,
         "",
         "",
         "",
         ""},
        {"fully paid shows 0.00 due",
         [](KobPanelData& d) { d.ACCONTO = 0.3; },
         {T1(L"1", L"0.1"), T1(L"1", L"0.2")},
         false,
         {10, 20},
         30,
         30,
         "0.30",
         "",
         "0.30",
         "0.00"},
    };
    // Every case starts from CALCOLA true and FORMATO 0 before its own set runs, so set may
    // override either.
    for (const Case& c : cases) {
        // Names the case in every failure reported within this iteration.
        SCOPED_TRACE(c.name);
        KobPanelData data;
        data.CALCOLA = true;
        data.FORMATO = 0;
        c.set(data);
        const DocTotals t = ComputeDocTotals(data, c.lines, c.roundFrancs);
        // Every case expects computed true, also those that show nothing, such as FORMATO -1 with
        // no amounts.
        EXPECT_TRUE(t.computed);
        // A failing ASSERT returns from the whole test, skipping later cases; it keeps the loop
        // below from reading past t.amounts.
        ASSERT_EQ(c.amounts.size(), t.amounts.size());
        // One amount per body line, in the order of the lines.
        for (size_t i = 0; i < c.amounts.size(); ++i) EXPECT_EQ(c.amounts[i], Cents(t.amounts[i]));
        EXPECT_EQ(c.somma, Cents(t.somma));
        EXPECT_EQ(c.totale, Cents(t.totale));
        // Labels are compared as exact text, decimals included.
        EXPECT_EQ(c.netto, Utf8(t.netto));
        EXPECT_EQ(c.iva, Utf8(t.iva));
        EXPECT_EQ(c.totaleText, Utf8(t.totaleText));
        EXPECT_EQ(c.daPagare, Utf8(t.daPagare));
    }
}

TEST(DocTotals, DocumentsThatDoNotComputeShowNothing) {
    KobPanelData data;
    data.FORMATO = 0;
    data.CALCOLA = false;
    data.PORTO = 5;
    // CALCOLA false with lines and PORTO set must still give no amounts, zero sums and empty
    // labels.
    const DocTotals t = ComputeDocTotals(data, {T1(L"1", L"10", L""), T1(L"2", L"3")}, true);
    EXPECT_FALSE(t.computed);
    EXPECT_TRUE(t.amounts.empty());
    EXPECT_EQ(0.0, t.somma);
    EXPECT_EQ(0.0, t.totale);
    EXPECT_TRUE(t.netto.empty() && t.iva.empty() && t.totaleText.empty() && t.daPagare.empty());
}

TEST(DocTotals, OnlyFrancsWithoutTheTypesSwitchAreRounded) {
    KobPanelData data;
    // Default data rounds; NOARROTONDAFR true or VALUTA 1 or 2 turn rounding off.
    EXPECT_TRUE(DocRoundsFrancs(data));
    data.NOARROTONDAFR = true;
    EXPECT_FALSE(DocRoundsFrancs(data));
    data.NOARROTONDAFR = false;
    data.VALUTA = 1;
    EXPECT_FALSE(DocRoundsFrancs(data));
    data.VALUTA = 2;
    EXPECT_FALSE(DocRoundsFrancs(data));
}

TEST(DocTotals, NumbersAreWrittenAndReadInTheCFormat) {
    // Written with a point and exactly the decimals asked for.
    EXPECT_EQ("27.000000", Utf8(DocNumberText(27.0, 6)));
    EXPECT_EQ("1234.50", Utf8(DocNumberText(1234.5, 2)));
    EXPECT_EQ(12.5, DocNumberValue(wxS("12.50")));
    // Only a point separates decimals: "12,50" reads as 0, like empty text and "nan".
    EXPECT_EQ(0.0, DocNumberValue(wxS("12,50")));
    EXPECT_EQ(0.0, DocNumberValue(wxS("")));
    EXPECT_EQ(0.0, DocNumberValue(wxS("nan")));
}

}  // namespace

// Document totals as a table of cases: every amount compared in whole cents, every label text
// exactly, in francs with 5-centime rounding and without.
#include "doctotals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "dbtext.h"
#include "listtext.h"
#include "money.h"

namespace {

using money::Cents;

// A line from its cell texts, left to right.
DocBodyLine Cells(std::vector<const wchar_t*> texts) {
    // Each text becomes one cell in the order given; the first member of every cell is left at 0.
    DocBodyLine line;
    for (const wchar_t* t : texts) line.cells.push_back({0, t});
    return line;
}
// A T1/T4 line: quantity, unit price, line discount.
DocBodyLine T1(const wchar_t* q, const wchar_t* p, const wchar_t* d = L"") {
    // Six cells: quantity at 0, a fixed "C" at 1, description at 2, price at 3, line discount at 4
    // and an empty sixth cell, which the stored-document test fills with a stored line amount.
    return Cells({q, L"C", L"desc", p, d, L""});
}

// One row of the table: the expected amount of each line and the sum and total, all in cents, and
// the four label texts compared exactly as UTF-8, where an empty string means the label stays
// empty.
struct Case {
    const char* name;
    // A case picks its layout by overriding FORMATO: 1 for T2, 2 for T3, 3 for T4 and -1 for none.
    std::function<void(KobPanelData&)> set;  // after CALCOLA = true, FORMATO = 0
    std::vector<DocBodyLine> lines;
    // Passed as the third argument of ComputeDocTotals; when true, line amounts and the total go
    // to 5 centimes, with a last digit of 0–2 going down, 3–7 going to 5 and 8–9 going up,
    // mirrored for negatives.
    bool roundFrancs;
    std::vector<long long> amounts;  // cents
    long long somma, totale;         // cents
    const char* netto;
    const char* iva;
    const char* totaleText;
    const char* daPagare;
};

// Leaves the defaults the loop sets.
const auto kNone = [](KobPanelData&) {};

TEST(DocTotals, TableOfCases) {
    // In "text that is not a number", the quantity "abc" is taken as no quantity, so the line
    // counts once at 4.00, and the discount "x" as none. The price "1e400" gives 0 rather than an
    // error. A line without a quantity is priced once, as if the quantity were 1.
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
             // 100.00 less 10 % is 90.00, and 8.1 % of 90.00 is 7.29, so the total is 97.29. The
             // deposit of 50 leaves 47.29 to pay.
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
             // With francs only the total is rounded: 97.29 ends in 9 and becomes 97.30, while
             // netto 90.00 and VAT 7.29 are shown unrounded and 47.30 is due.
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
             // The price already holds the VAT: 108.10 / 1.081 gives a netto of 100.00 and VAT of
             // 8.10, and the total stays 108.10 instead of being raised.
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
             // T3 lines have five cells, with the quantity at 0 and the price at 3. 2 x 25 = 50.00
             // and the quantity-less 0.33 give 50.33, and postage 7.50 brings the total to 57.83.
             // Postage is not part of netto.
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
             // 25.00 + 7.52 = 32.52, whose last digit 2 rounds down to 32.50; after the deposit of
             // 20, 12.50 is due.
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
             // 10 and -10 add to 0, so every label stays empty despite postage, deposit and VAT,
             // yet computed is still true for this case.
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
        // Exact ties round half away from zero, whatever the binary double says.
        {"francs 2.75 x 113.50 = 312.125 -> 312.15",
         kNone,
         {T1(L"2.75", L"113.50")},
         true,
         {31215},
         31215,
         31215,
         "312.15",
         "",
         "312.15",
         "312.15"},
        {"francs 0.5 x 5.35 = 2.675 -> 2.70",
         kNone,
         {T1(L"0.5", L"5.35")},
         true,
         {270},
         270,
         270,
         "2.70",
         "",
         "2.70",
         "2.70"},
        {"francs 1.5 x 218.75 = 328.125 -> 328.15",
         kNone,
         {T1(L"1.5", L"218.75")},
         true,
         {32815},
         32815,
         32815,
         "328.15",
         "",
         "328.15",
         "328.15"},
        {"euro VAT 10 % of 11.15 = 1.115 -> 1.12",
         [](KobPanelData& d) { d.IVA = 10; },
         {T1(L"1", L"11.15")},
         false,
         {1115},
         1115,
         1227,
         "11.15",
         "1.12",
         "12.27",
         "12.27"},
        {"euro line discount 5 % of 0.30 = 0.285 -> 0.29",
         kNone,
         {T1(L"1", L"0.30", L"5")},
         false,
         {29},
         29,
         29,
         "0.29",
         "",
         "0.29",
         "0.29"},
        {"euro document discount 5 % of 0.30 = 0.285 -> 0.29",
         [](KobPanelData& d) { d.SCONTO = 5; },
         {T1(L"1", L"0.30")},
         false,
         {30},
         30,
         29,
         "0.29",
         "",
         "0.29",
         "0.29"},
        {"negative tie away from zero: -0.5 x 5.35 -> -2.70",
         kNone,
         {T1(L"-0.5", L"5.35")},
         true,
         {-270},
         -270,
         -270,
         "-2.70",
         "",
         "-2.70",
         "-2.70"},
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
    // Every case starts from a fresh record with CALCOLA true and FORMATO 0 before its own
    // changes, so no setting carries over to the next case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KobPanelData data;
        data.CALCOLA = true;
        data.FORMATO = 0;
        c.set(data);
        // Without a stored record as fourth argument, every amount comes from the cells alone.
        const DocTotals t = ComputeDocTotals(data, c.lines, c.roundFrancs);
        EXPECT_TRUE(t.computed);
        // A size mismatch returns from the whole test through ASSERT, so the cases after it do not
        // run; this check also keeps the index loop within t.amounts.
        ASSERT_EQ(c.amounts.size(), t.amounts.size());
        for (size_t i = 0; i < c.amounts.size(); ++i) EXPECT_EQ(c.amounts[i], Cents(t.amounts[i]));
        EXPECT_EQ(c.somma, Cents(t.somma));
        EXPECT_EQ(c.totale, Cents(t.totale));
        EXPECT_EQ(c.netto, Utf8(t.netto));
        EXPECT_EQ(c.iva, Utf8(t.iva));
        EXPECT_EQ(c.totaleText, Utf8(t.totaleText));
        EXPECT_EQ(c.daPagare, Utf8(t.daPagare));
    }
}

// An invoice saved by an older version, whose line amounts and total were rounded through binary
// doubles: 1 x 904.50 less 5 % stored as 859.25 (exactly 859.275, so 859.30), 5 x 18.50 less 3 %
// as 89.70 (89.725, so 89.75), and the VAT of 975.00 at 8.1 % (78.975) rounded down, so a total
// of 1053.95 where the exact figures give 1054.00. It was paid in full.
TEST(DocTotals, AStoredDocumentKeepsItsFiguresAndChangedLinesAreComputed) {
    // Fills the sixth cell with the line amount as it was stored.
    auto line = [](const wchar_t* q, const wchar_t* p, const wchar_t* d, const wchar_t* amount) {
        return Cells({q, L"C", L"desc", p, d, amount});
    };
    const std::vector<DocBodyLine> storedLines = {line(L"1", L"904.50", L"5", L"859.25"),
                                                  line(L"5", L"18.50", L"3", L"89.70"),
                                                  line(L"1", L"26.05", L"", L"26.05")};
    // RIF and NKOB are the fields the open record and the stored one are matched on; with NKOB
    // changed to 7 the stored amounts are no longer used.
    KobPanelData stored;
    stored.CALCOLA = true;
    stored.FORMATO = 0;
    stored.RIF = 1;
    stored.NKOB = 6;
    stored.IVA = 8.1;
    // The deposit equals the stored total, so the document as stored has 0.00 left to pay.
    stored.TOTALE = 1053.95;
    stored.ACCONTO = 1053.95;
    // The stored body is encoded with six cells per line; the edited lines are compared against it
    // to tell which stored amounts still hold.
    stored.CONTENUTO = EncodeDocBody(storedLines, 6);

    struct Case {
        const char* name;
        // the open record, the stored one and the lines
        std::function<void(KobPanelData&, KobPanelData&, std::vector<DocBodyLine>&)> change;
        std::vector<long long> amounts;  // cents
        const char* iva;
        const char* totale;
        const char* daPagare;
    };
    const auto asStored = [](KobPanelData&, KobPanelData&, std::vector<DocBodyLine>&) {};
    // As stored, the VAT label shows 8.1 % of 975.00 = 78.975 as 78.98, but the total stays
    // 1053.95. With a 10 % discount the stored amounts give 877.50, VAT 71.0775 gives 71.08,
    // 948.58 rounds to 948.60, and the deposit leaves -105.35. Under NKOB 7 both stored lines are
    // recomputed, as 859.30 and 89.725 -> 89.75; the sum 975.10 plus VAT 78.98 is 1054.08, which
    // rounds to 1054.10, and 0.15 is due.
    const Case cases[] = {
        {"as stored", asStored, {85925, 8970, 2605}, "78.98", "1053.95", "0.00"},
        {"a new quantity: that line is computed and the total follows from the amounts shown",
         [](KobPanelData&, KobPanelData&, std::vector<DocBodyLine>& l) {
             // 2 x 26.05 = 52.10 joins the stored 859.25 and 89.70 for 1001.05. VAT 81.085 shows
             // 81.09, 1082.14 rounds to 1082.15, and 28.20 is due after 1053.95.
             l[2].cells[0].text = L"2";
         },
         {85925, 8970, 5210},
         "81.09",
         "1082.15",
         "28.20"},
        {"a stored line changed is computed exactly",
         [](KobPanelData&, KobPanelData&, std::vector<DocBodyLine>& l) {
             // 2 x 904.50 less 5 % = 1718.55; with the others the sum is 1834.30. VAT 148.5783
             // shows 148.58, 1982.88 rounds to 1982.90, and 928.95 is due.
             l[0].cells[0].text = L"2";
         },
         {171855, 8970, 2605},
         "148.58",
         "1982.90",
         "928.95"},
        {"a description changed keeps every figure",
         [](KobPanelData&, KobPanelData&, std::vector<DocBodyLine>& l) {
             // Only the description differs from the stored body, so every stored figure is kept.
             l[0].cells[2].text = L"Rubinetto";
         },
         {85925, 8970, 2605},
         "78.98",
         "1053.95",
         "0.00"},
        {"a text line added keeps every figure",
         [](KobPanelData&, KobPanelData&, std::vector<DocBodyLine>& l) {
             // A line without quantity or price adds an amount of 0 and leaves the stored figures
             // in place.
             l.push_back(Cells({L"", L"", L"Posa", L"", L"", L""}));
         },
         {85925, 8970, 2605, 0},
         "78.98",
         "1053.95",
         "0.00"},
        {"a discount given: the total follows from the stored amounts",
         [](KobPanelData& d, KobPanelData&, std::vector<DocBodyLine>&) { d.SCONTO = 10; },
         {85925, 8970, 2605},
         "71.08",
         "948.60",
         "-105.35"},
        {"an empty amount cell stores no amount",
         [](KobPanelData&, KobPanelData& saved, std::vector<DocBodyLine>& l) {
             // The stored body is encoded again with the empty cell, so there is no stored amount
             // to keep. 859.275 is computed to 859.28 and francs give 859.30, while the total
             // stays the stored 1053.95.
             l[0].cells[5].text = L"";
             saved.CONTENUTO = EncodeDocBody(l, 6);
         },
         {85930, 8970, 2605},
         "78.98",
         "1053.95",
         "0.00"},
        {"another document's figures are not taken",
         [](KobPanelData& d, KobPanelData&, std::vector<DocBodyLine>&) { d.NKOB = 7; },
         {85930, 8975, 2605},
         "78.98",
         "1054.10",
         "0.15"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The open and stored records both start as copies of the stored one, and the lines as
        // copies of the stored lines, so a change reaches only its own case.
        KobPanelData data = stored, saved = stored;
        std::vector<DocBodyLine> lines = storedLines;
        c.change(data, saved, lines);
        const DocTotals t = ComputeDocTotals(data, lines, true, &saved);
        ASSERT_EQ(c.amounts.size(), t.amounts.size());
        for (size_t i = 0; i < c.amounts.size(); ++i) EXPECT_EQ(c.amounts[i], Cents(t.amounts[i]));
        EXPECT_EQ(c.iva, Utf8(t.iva));
        EXPECT_EQ(c.totale, Utf8(t.totaleText));
        EXPECT_EQ(c.daPagare, Utf8(t.daPagare));
    }
}

TEST(DocTotals, DocumentsThatDoNotComputeShowNothing) {
    KobPanelData data;
    data.FORMATO = 0;
    // CALCOLA false: nothing is computed, not even the postage, and the lines are ignored.
    data.CALCOLA = false;
    data.PORTO = 5;
    const DocTotals t = ComputeDocTotals(data, {T1(L"1", L"10", L""), T1(L"2", L"3")}, true);
    EXPECT_FALSE(t.computed);
    EXPECT_TRUE(t.amounts.empty());
    EXPECT_EQ(0.0, t.somma);
    EXPECT_EQ(0.0, t.totale);
    EXPECT_TRUE(t.netto.empty() && t.iva.empty() && t.totaleText.empty() && t.daPagare.empty());

    // Saved with a total, as a scanned bill is: the total stays, and nothing is shown either.
    data.RIF = 5;
    // The stored record equals the open one, so the stored total of 250.40 is carried in totale,
    // but no label shows it and somma stays 0.
    data.NKOB = 3;
    data.TOTALE = 250.4;
    const KobPanelData stored = data;
    const DocTotals kept = ComputeDocTotals(data, {T1(L"1", L"10", L"")}, true, &stored);
    EXPECT_FALSE(kept.computed);
    EXPECT_EQ(25040, Cents(kept.totale));
    EXPECT_EQ(0.0, kept.somma);
    EXPECT_TRUE(kept.totaleText.empty() && kept.daPagare.empty());
}

// A computing bill stored with its total but with lines that price nothing (the amount written
// into the description): opened as stored it keeps that total; another document, a stored total
// of 0 or a line priced since do not keep it.
TEST(DocTotals, AStoredTotalStaysWhileTheLinesPriceNothingAsStored) {
    // The only line puts its amount in the description column, so no cell gives it a price.
    const std::vector<DocBodyLine> lines = {Cells({L"", L"", L"107.73", L"", L"", L""})};
    KobPanelData stored;
    stored.CALCOLA = true;
    stored.FORMATO = 0;
    stored.RIF = 1;
    stored.NKOB = 5;
    stored.IVA = 8.1;
    stored.IVAINCL = true;
    stored.TOTALE = 107.73;
    stored.CONTENUTO = EncodeDocBody(lines, 6);

    // Opened as stored, the stored total is both the total and the amount due, while somma from
    // the lines is 0.
    DocTotals t = ComputeDocTotals(stored, lines, true, &stored);
    EXPECT_EQ(10773, Cents(t.totale));
    EXPECT_EQ("107.73", Utf8(t.totaleText));
    EXPECT_EQ("107.73", Utf8(t.daPagare));
    EXPECT_EQ(0.0, t.somma);

    KobPanelData other = stored;
    // A different NKOB does not match the stored record, so its total is not taken.
    other.NKOB = 6;
    t = ComputeDocTotals(other, lines, true, &stored);
    EXPECT_EQ(0.0, t.totale);
    EXPECT_TRUE(t.totaleText.empty() && t.daPagare.empty());

    KobPanelData zero = stored;
    // A stored total of 0 is not kept and leaves the total text empty.
    zero.TOTALE = 0;
    t = ComputeDocTotals(zero, lines, true, &zero);
    EXPECT_EQ(0.0, t.totale);
    EXPECT_TRUE(t.totaleText.empty());

    std::vector<DocBodyLine> priced = lines;
    // Once the line has a price, the total comes from the lines: 20.00, not raised, since VAT is
    // included.
    priced[0].cells[3].text = L"20";
    t = ComputeDocTotals(stored, priced, true, &stored);
    EXPECT_EQ("20.00", Utf8(t.totaleText));
}

TEST(DocTotals, AmountsBeyondWholeCentsAreRefusedNeverWrappedOrCountedAsZero) {
    KobPanelData data;
    data.FORMATO = 0;
    data.CALCOLA = true;
    // Inputs that must set tooLarge.
    struct Refused {
        const char* name;
        std::vector<DocBodyLine> lines;
    };
    // 9000000000000 + 1000000000000 = 10^13 is refused, while the same first line plus
    // 999999999999.99 is accepted as 9999999999999.99 further down. A quantity of 10^13 is refused
    // even though its amount at 0.01 would be small.
    const Refused refused[] = {
        {"999999 x 99999999999999", {T1(L"999999", L"99999999999999")}},
        {"a price of 10^17", {T1(L"1", L"100000000000000000")}},
        {"a price no amount can be", {T1(L"1", L"1e30")}},
        {"two lines whose sum passes the bound",
         {T1(L"1", L"9000000000000"), T1(L"1", L"1000000000000")}},
        {"a price a double does not hold to the centime, on a small quantity",
         {T1(L"0.01", L"99999999999999.99")}},
        {"a quantity beyond the bound", {T1(L"10000000000000", L"0.01")}},
    };
    // A refused document leaves no line amounts and no total text.
    for (const Refused& r : refused) {
        const DocTotals t = ComputeDocTotals(data, r.lines, false);
        EXPECT_TRUE(t.tooLarge) << r.name;
        EXPECT_TRUE(t.amounts.empty() && t.totaleText.empty()) << r.name;
    }

    // Large but within the bound: counted, to the cent.
    const DocTotals big = ComputeDocTotals(data, {T1(L"1", L"9999999999999.95")}, true);
    EXPECT_FALSE(big.tooLarge);
    EXPECT_EQ("9999999999999.95", Utf8(big.totaleText));
    const DocTotals bigger =
        ComputeDocTotals(data, {T1(L"1", L"9000000000000"), T1(L"1", L"999999999999.99")}, false);
    EXPECT_FALSE(bigger.tooLarge);
    EXPECT_EQ("9999999999999.99", Utf8(bigger.totaleText));

    // The line amount of a letter's merge field never wraps either.
    EXPECT_EQ(money::kMaxCents, DocLineAmountCents(999999, 99999999999999, 0, false));
    EXPECT_EQ(-money::kMaxCents, DocLineAmountCents(-999999, 99999999999999, 0, false));
}

// A line discount is held to 0..100 % like the document's: a line typed with one outside is not
// computed at all. A document stored with such a line (by an older version) keeps its figures.
TEST(DocTotals, ALineDiscountOutside0To100IsRefusedUnlessTheDocumentWasStoredWithIt) {
    KobPanelData data;
    data.FORMATO = 0;
    data.CALCOLA = true;
    // The second line is 1 x 36.00 less the discount (less 99.99 % it is 0.0036).
    const struct {
        const wchar_t* discount;
        bool refused;
        long long secondLine;  // cents
    } cases[] = {
        {L"2001", true, 0},  {L"100.01", true, 0}, {L"-5", true, 0},     {L"100", false, 0},
        {L"0", false, 3600}, {L"", false, 3600},   {L"99.99", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(wxString(c.discount).utf8_string());
        const DocTotals t = ComputeDocTotals(
            data, {T1(L"1", L"10.00", L"50"), T1(L"1", L"36.00", c.discount)}, true);
        // A refused discount sets discountOutOfRange and not tooLarge, and empties the amounts and
        // the total text.
        EXPECT_EQ(c.refused, t.discountOutOfRange);
        EXPECT_FALSE(t.tooLarge);
        if (c.refused) {
            EXPECT_TRUE(t.amounts.empty() && t.totaleText.empty());
        } else {
            ASSERT_EQ(2u, t.amounts.size());
            EXPECT_EQ(c.secondLine, Cents(t.amounts[1]));
        }
    }

    // Stored with 1 x 36.00 less 2001 % (-684.35) and a line without price less 150 % whose amount
    // cell is empty: shown, edited elsewhere and saved with the figures it was stored with.
    auto line = [](const wchar_t* p, const wchar_t* d, const wchar_t* amount) {
        return Cells({L"1", L"C", L"desc", p, d, amount});
    };
    // 36.00 less 2001 % is 36 x -19.01 = -684.36, stored in francs as -684.35.
    std::vector<DocBodyLine> lines = {line(L"36.00", L"2001", L"-684.35"), line(L"", L"150", L"")};
    KobPanelData stored = data;
    stored.RIF = 1;
    stored.NKOB = 9;
    stored.TOTALE = -684.35;
    stored.CONTENUTO = EncodeDocBody(lines, 6);
    // Only the description changes, so the line stored with 2001 % keeps its stored amount and is
    // not refused.
    lines[0].cells[2].text = L"Sconto fedelt\u00e0";
    DocTotals t = ComputeDocTotals(stored, lines, true, &stored);
    EXPECT_FALSE(t.discountOutOfRange);
    ASSERT_EQ(2u, t.amounts.size());
    EXPECT_EQ(-68435, Cents(t.amounts[0]));
    EXPECT_EQ("-684.35", Utf8(t.totaleText));
    // The same discount typed anew on that document is refused.
    lines[1].cells[4].text = L"2001";
    t = ComputeDocTotals(stored, lines, true, &stored);
    EXPECT_TRUE(t.discountOutOfRange);
}

TEST(DocTotals, DiscountIsWhatTheTotalsTakeOffTheSum) {
    struct Case {
        const char* price;
        double sconto;
        long long discount;  // cents
        const char* netto;   // the discounted sum the totals show (no VAT)
    };
    const Case cases[] = {
        {"10.05", 50, 502, "5.03"},     // 5.025 rounds up: the discount is what is left
        {"10.00", 33.33, 333, "6.67"},  // 6.667
        {"0.05", 50, 2, "0.03"},       {"100.00", 100, 10000, "0.00"},
        {"19.99", 2.13, 43, "19.56"},   // 19.564213
        {"-10.05", 50, -502, "-5.03"},  // a credit note
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.price);
        KobPanelData data;
        data.FORMATO = 0;
        data.CALCOLA = true;
        // VALUTA 1 is one of the settings that do not round francs, and false is passed to match.
        data.VALUTA = 1;
        data.SCONTO = c.sconto;
        const DocTotals t = ComputeDocTotals(data, {T1(L"1", wxString(c.price).wc_str())}, false);
        EXPECT_EQ(c.netto, Utf8(t.netto));
        // DocDiscountCents reads the sum from the record, so SOMMA must first be set from the
        // computed totals.
        data.SOMMA = t.somma;
        EXPECT_EQ(c.discount, DocDiscountCents(data));
        // The discount shown and the discounted sum always add back to the sum: 1005 - 502 = 503.
        EXPECT_EQ(Cents(t.somma) - DocDiscountCents(data), CentsOfText(t.netto));
    }
}

TEST(DocTotals, TypedValuesAreRoundedOnceHalfAwayFromZero) {
    struct Case {
        double typed;
        bool taken;
        double rounded;
    };
    const Case cases[] = {
        {2.675, true, 2.68}, {2.125, true, 2.13},   {0.125, true, 0.13}, {1.005, true, 1.01},
        {2.674, true, 2.67}, {-0.125, true, -0.13}, {100, true, 100},    {0, true, 0},
        {1e17, false, 0},    {HUGE_VAL, false, 0},  {NAN, false, 0},
    };
    for (const Case& c : cases) {
        double rounded = -1;
        // Rounded from the decimal typed and not the binary double: 2.675 and 1.005 round up to
        // 2.68 and 1.01. Ties go away from zero, so -0.125 gives -0.13. Values of 1e17, infinity
        // and NaN are refused.
        EXPECT_EQ(c.taken, DocTypedAmount(c.typed, &rounded)) << c.typed;
        if (c.taken) {
            EXPECT_EQ(c.rounded, rounded) << c.typed;
        }
    }
}

TEST(DocTotals, OnlyFrancsWithoutTheTypesSwitchAreRounded) {
    KobPanelData data;
    // The default record rounds to 5 centimes; NOARROTONDAFR, or VALUTA 1 or 2, stops it.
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
    EXPECT_EQ("27.000000", Utf8(DocNumberText(27.0, 6)));
    EXPECT_EQ("1234.50", Utf8(DocNumberText(1234.5, 2)));
    // Only a dot is read as the decimal sign: "12,50" gives 0, not 12 or 12.5, and so do empty
    // text and "nan".
    EXPECT_EQ(12.5, DocNumberValue(wxS("12.50")));
    EXPECT_EQ(0.0, DocNumberValue(wxS("12,50")));
    EXPECT_EQ(0.0, DocNumberValue(wxS("")));
    EXPECT_EQ(0.0, DocNumberValue(wxS("nan")));
}

// A cell of a number column that holds no number is found, in the number columns of each layout
// only (T2's position and quantity too); empty cells and numbers as written are none.
TEST(DocTotals, ACellOfANumberColumnHoldingNoNumberIsFound) {
    const struct {
        long formato;
        std::vector<DocBodyLine> lines;
        int line;  // -1: none
        short column;
    } cases[] = {
        {0, {T1(L"2", L"10.00"), T1(L"1", L"1,234.50")}, 1, 3},
        {0, {T1(L"2", L"1'234,50", L"5"), T1(L" ", L"", L"")}, -1, 0},
        {0, {Cells({L"2", L"nan", L"12,5x", L"1.00", L"", L""})}, -1, 0},  // text columns
        {0, {T1(L"2", L"1.00", L"5%")}, 0, 4},
        {0, {Cells({L"2", L"", L"", L"1.00", L"", L"0x1A"})}, 0, 5},
        {1, {Cells({L"1a", L"", L"", L"kg", L"3", L"2.00", L""})}, 0, 0},
        {1,
         {Cells({L"1", L"", L"", L"kg", L"3", L"2.00", L""}),
          Cells({L"2", L"", L"", L"m,2", L"1'5", L"2.00", L""})},
         1,
         4},
        {2, {Cells({L"1", L"", L"", L"12 50", L""})}, 0, 3},
        {-1, {T1(L"x", L"y")}, -1, 0},  // no layout
    };
    for (const auto& c : cases) {
        // Both are compared only when a cell is reported.
        int line = -1;
        short column = -1;
        const bool found = DocUnreadableCell(c.lines, c.formato, &line, &column);
        EXPECT_EQ(found, c.line >= 0) << "formato " << c.formato << " line " << c.line;
        if (found && c.line >= 0) {
            EXPECT_EQ(line, c.line);
            EXPECT_EQ(column, c.column);
        }
    }
}

// An independent model in whole numbers: quantities in hundredths, prices and amounts in cents,
// discounts in whole percent, VAT rates in tenths of a percent; every rounding half away from
// zero.
long long RoundDiv(long long a, long long b) {
    // Division truncates toward zero, so q and r carry the sign of a, and a remainder of at least
    // half of b steps q away from zero. With b = 100, 2850 gives 28 remainder 50, so 29, and -2850
    // gives -29; b must be positive.
    const long long q = a / b, r = a % b;
    if (2 * std::llabs(r) >= b) return a < 0 ? q - 1 : q + 1;
    return q;
}
// Works on the magnitude so negatives mirror positives: 1003 -> 1005, 1002 -> 1000, 1008 -> 1010
// and -1008 -> -1010.
long long FiveCents(long long c) {
    const long long m = std::llabs(c), last = m % 10;
    const long long r = m - last + (last >= 8 ? 10 : last >= 3 ? 5 : 0);
    return c < 0 ? -r : r;
}
std::string CentsText(long long c) {
    // The sign is written separately, since -5 / 100 is 0 and would lose it: -5 prints as "-0.05".
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s%lld.%02lld", c < 0 ? "-" : "", std::llabs(c) / 100,
                  std::llabs(c) % 100);
    return buf;
}
wxString Decimal(long long value, int decimals) {
    // Whole numbers for discounts; any other value is read as hundredths, so quantities and prices
    // both get two decimals.
    return wxString::FromUTF8(decimals == 0 ? std::to_string(value) : CentsText(value).c_str());
}

TEST(DocTotals, RandomDocumentsAgreeWithAWholeNumberModel) {
    // A fixed seed makes every run draw the same 5000 documents.
    std::mt19937 random(20261214);
    auto pick = [&random](long long lo, long long hi) {
        return std::uniform_int_distribution<long long>(lo, hi)(random);
    };
    // Tenths of a percent: 81 is 8.1 %.
    const long long kRates[] = {0, 25, 26, 37, 38, 77, 81, 100, 200};
    for (int doc = 0; doc < 5000; ++doc) {
        KobPanelData data;
        data.CALCOLA = true;
        data.FORMATO = 0;
        const bool francs = pick(0, 1) == 1;
        const long long sconto = pick(0, 3) == 0 ? pick(1, 20) : 0;
        const long long rate = kRates[pick(0, 8)];
        data.SCONTO = double(sconto);
        data.IVA = rate / 10.0;
        data.IVAINCL = pick(0, 1) == 1;
        const long long porto = pick(0, 3) == 0 ? pick(0, 2000) : 0;
        const long long acconto = pick(0, 3) == 0 ? pick(0, 50000) : 0;
        data.PORTO = porto / 100.0;
        data.ACCONTO = acconto / 100.0;

        std::vector<DocBodyLine> lines;
        std::vector<long long> amounts;
        long long sum = 0;
        for (int n = int(pick(1, 8)); n > 0; --n) {
            // A quantity of 0 is written as an empty cell, priced once; negative quantities make
            // credit lines.
            const long long q = pick(0, 4) == 0 ? 0 : pick(-300, 5000);  // hundredths
            const long long p = pick(-2000, 200000);                     // cents
            const long long d = pick(0, 2) == 0 ? pick(1, 50) : 0;       // percent
            const wxString qText = q == 0 ? wxString() : Decimal(q, 2);
            const wxString dText = d == 0 ? wxString() : Decimal(d, 0);
            lines.push_back(T1(qText.wc_str(), Decimal(p, 2).wc_str(), dText.wc_str()));
            // Percent only without a quantity, hundredths times percent with one. For q 250, p
            // 1999 and d 10: 250 x 1999 x 90 / 10000 = 4497.75 -> 4498.
            long long a =
                q == 0 ? RoundDiv(p * (100 - d), 100) : RoundDiv(q * p * (100 - d), 10000);
            if (francs) a = FiveCents(a);
            amounts.push_back(a);
            sum += a;
        }
        const DocTotals t = ComputeDocTotals(data, lines, francs);
        SCOPED_TRACE(doc);
        ASSERT_EQ(amounts.size(), t.amounts.size());
        for (size_t i = 0; i < amounts.size(); ++i) ASSERT_EQ(amounts[i], Cents(t.amounts[i]));
        // A sum of 0 shows no total, so the remaining checks are skipped.
        if (sum == 0) {
            EXPECT_EQ("", Utf8(t.totaleText));
            continue;
        }
        ASSERT_EQ(sum, Cents(t.somma));
        // The document discount is taken from the sum and rounded once.
        long long net = sconto ? RoundDiv(sum * (100 - sconto), 100) : sum;
        long long vat = 0;
        std::string nettoText = CentsText(net);
        if (rate != 0 && data.IVAINCL) {
            // The VAT share of a price that includes it is net x rate / (1000 + rate): 10810 at 81
            // gives 810 and a netto of 100.00. It is then zeroed so the total is not raised.
            vat = RoundDiv(net * rate, 1000 + rate);
            nettoText = CentsText(net - vat);
            vat = 0;  // already in the prices
        } else if (rate != 0) {
            vat = RoundDiv(net * rate, 1000);
        }
        // Postage joins after VAT, and with francs only this sum is rounded again, as the lines
        // already were.
        long long total = net + vat + porto;
        if (francs) total = FiveCents(total);
        ASSERT_EQ(nettoText, Utf8(t.netto));
        if (rate != 0 && !data.IVAINCL) {
            ASSERT_EQ(CentsText(vat), Utf8(t.iva));
        }
        ASSERT_EQ(total, Cents(t.totale));
        ASSERT_EQ(CentsText(total), Utf8(t.totaleText));
        // The amount due is the total less the deposit, not rounded again; it goes negative when
        // the deposit is larger.
        ASSERT_EQ(CentsText(total - acconto), Utf8(t.daPagare));
    }
}

}  // namespace

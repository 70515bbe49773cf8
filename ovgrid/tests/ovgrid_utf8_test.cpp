// Cell texts kept as UTF-8 and the bulk append of UTF-8 texts: AppendLines with OVGridTextLines
// gives the cells that SetValue (or, preformatted, SetRawValue) of the same texts read by
// wxString::FromUTF8 gives, in every kind of column, non-ASCII text and bytes that are not UTF-8
// included; cells edited after such a fill read back as set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ovgriddata.h"

namespace {

struct ColumnCase {
    long style;
    int precision;
};

// Text, image, decimal with 2, 3 and 0 decimals, trimmed decimal, integer, no type bit.
const ColumnCase kColumns[] = {{33, 2}, {0x1002, 2},    {20, 2},    {20, 3},
                               {20, 0}, {0x800 | 4, 2}, {8 | 4, 2}, {1, 2}};

// Values as a server or a caller may send them: amounts with fewer, as many and more decimals
// than a column shows, zero in its forms, signs, leading zeros, exponents, blanks, too many
// digits, words, accents, and bytes that are not UTF-8.
const std::vector<std::string> kTexts = {
    "1080.6",
    "1080.65",
    "1080.655",
    "7397",
    "5.",
    "-0.50",
    "0.00",
    "-0",
    "0",
    "007",
    "00.5",
    "+5",
    " 4",
    "4 ",
    "1e3",
    "-.5",
    ".5",
    "-",
    "nan",
    "inf",
    "12abc",
    "123456789012345.5",
    "9999999999999.99",
    "-1234567890123456789",
    "123456789012345678",
    "Zürich",
    "Città d'Ìtalia €",
    "\xC3\x28",
    "ab\xFF",
    "",
    "31.12.2025",
    "Stäheli & Partner GmbH, un nome ben più lungo di quindici byte",
};

std::vector<OVGridColumn*> AddColumns(OVGridData& d) {
    std::vector<OVGridColumn*> columns;
    for (const ColumnCase& c : kColumns) {
        OVGridColumn* column = d.InsertColumn(-1, "C", c.style, 60);
        column->precision = c.precision;
        columns.push_back(column);
    }
    return columns;
}

// Every text once in every column, shifted by one column per line.
OVGridTextLines Utf8Lines(int columns) {
    OVGridTextLines lines(columns);
    for (size_t i = 0; i < kTexts.size(); ++i) {
        lines.AddLine(static_cast<long>(i) * 7 - 3, -static_cast<long>(i));
        for (int c = 0; c < columns; ++c) lines.AddText(kTexts[(i + c) % kTexts.size()]);
    }
    return lines;
}

TEST(OVGridUtf8, AppendGivesTheCellsOfSetValue) {
    for (bool preformatted : {false, true}) {
        OVGridData bulk, single;
        AddColumns(bulk);
        AddColumns(single);
        const int columns = single.ColumnCount();
        const int first = bulk.AppendLines(Utf8Lines(columns), preformatted);
        EXPECT_EQ(first, 0);
        for (size_t i = 0; i < kTexts.size(); ++i) {
            const int line = single.InsertLine(-1);
            for (int c = 0; c < columns; ++c) {
                const wxString text = wxString::FromUTF8(kTexts[(i + c) % kTexts.size()]);
                if (preformatted)
                    single.SetRawValue(c, line, text);
                else
                    single.SetValue(c, line, text);
            }
            single.SetLineParam(line, static_cast<long>(i) * 7 - 3);
            single.SetLineExtra(line, -static_cast<long>(i));
        }
        ASSERT_EQ(bulk.LineCount(), single.LineCount());
        for (int line = 0; line < single.LineCount(); ++line) {
            EXPECT_EQ(bulk.GetLineParam(line), single.GetLineParam(line));
            EXPECT_EQ(bulk.GetLineExtra(line), single.GetLineExtra(line));
            for (int c = 0; c < columns; ++c) {
                EXPECT_EQ(bulk.GetValue(c, line), single.GetValue(c, line))
                    << "column " << c << " line " << line << " preformatted " << preformatted
                    << " text " << kTexts[(line + c) % kTexts.size()];
                EXPECT_EQ(bulk.GetColor(c, line), single.GetColor(c, line));
                EXPECT_EQ(bulk.GetBgColor(c, line), single.GetBgColor(c, line));
                EXPECT_EQ(bulk.GetFontStyle(c, line), single.GetFontStyle(c, line));
            }
        }
    }
}

TEST(OVGridUtf8, AmountsOfTheServerShowTheColumnsDecimals) {
    OVGridData d;
    AddColumns(d);
    OVGridTextLines lines(d.ColumnCount());
    for (const char* amount : {"1080.6", "5.", "-0.50", "0.00", "9999999999999.99", "1e3"}) {
        lines.AddLine();
        for (int c = 0; c < d.ColumnCount(); ++c) lines.AddText(amount);
    }
    d.AppendLines(lines);
    // Column 2 shows two decimals, column 3 three, column 4 none, column 6 integers only.
    const std::vector<std::vector<wxString>> shown = {
        {"1080.60", "1080.600", "1081", ""},
        {"5.00", "5.000", "5", ""},
        {"-0.50", "-0.500", "-1", ""},  // half away from zero
        {"", "", "", ""},
        {"9999999999999.99", "9999999999999.990", "10000000000000", ""},
        {"1000.00", "1000.000", "1000", ""},
    };
    for (int line = 0; line < d.LineCount(); ++line) {
        EXPECT_EQ(d.GetValue(2, line), shown[line][0]) << line;
        EXPECT_EQ(d.GetValue(3, line), shown[line][1]) << line;
        EXPECT_EQ(d.GetValue(4, line), shown[line][2]) << line;
        EXPECT_EQ(d.GetValue(6, line), shown[line][3]) << line;
    }
}

TEST(OVGridUtf8, EditsAfterABulkFillAndTextsOutOfPlace) {
    OVGridData d;
    d.InsertColumn(-1, "Cliente", 33, 100);
    d.InsertColumn(-1, "Totale", 20, 60);
    d.InsertColumn(-1, "Note", 33, 60);
    OVGridTextLines lines(2);  // the third column gets no texts
    lines.AddText("before any line");
    lines.AddLine(5, 6);
    lines.AddText("Müller");
    lines.AddText("12.5");
    lines.AddText("one text too many");
    lines.AddLine(-1);
    lines.AddText("Ärzte AG");
    d.InsertLine(-1);  // a line already there stays the first
    d.SetValue(0, 0, L"già qui");
    ASSERT_EQ(d.AppendLines(lines, false), 1);
    ASSERT_EQ(d.LineCount(), 3);
    EXPECT_EQ(d.GetValue(0, 0), L"già qui");
    EXPECT_EQ(d.GetValue(0, 1), L"Müller");
    EXPECT_EQ(d.GetValue(1, 1), "12.50");
    EXPECT_EQ(d.GetValue(2, 1), "");
    EXPECT_EQ(d.GetValue(0, 2), L"Ärzte AG");
    EXPECT_EQ(d.GetValue(1, 2), "");
    EXPECT_EQ(d.GetLineParam(1), 5);
    EXPECT_EQ(d.GetLineExtra(1), 6);
    EXPECT_EQ(d.GetLineParam(2), -1);
    EXPECT_EQ(d.FindValue(0, 0, L"Ärzte AG"), 2);
    EXPECT_EQ(d.FindValue(0, 0, L"Muller"), -1);
    EXPECT_EQ(d.GetPosOrder(0, L"h", 0), 1);

    // Edited cells read back as set, in their column's format, and others stay as they were.
    EXPECT_TRUE(d.SetValue(0, 1, L"Söhne € 𝄞"));
    EXPECT_TRUE(d.SetValue(1, 2, "3"));
    EXPECT_TRUE(d.SetRawValue(1, 1, "1,5"));
    EXPECT_EQ(d.GetValue(0, 1), L"Söhne € 𝄞");
    EXPECT_EQ(d.GetValue(1, 2), "3.00");
    EXPECT_EQ(d.GetValue(1, 1), "1,5");
    EXPECT_EQ(d.GetValue(0, 2), L"Ärzte AG");
    EXPECT_EQ(d.FindValue(0, 0, L"Söhne € 𝄞"), 1);
    EXPECT_TRUE(d.ClearLine(1));
    EXPECT_TRUE(d.IsLineEmpty(1));
    d.ClearLines();
    EXPECT_EQ(d.AppendLines(lines, true), 0);
    EXPECT_EQ(d.GetValue(1, 0), "12.5");  // preformatted: stored as given
}

}  // namespace

// A buffer cleared and filled again (as a refreshed list reuses it) holds only its new lines:
// nothing of the longer fill before it, also not a text left behind in a column the new lines
// do not give.
TEST(OVGridUtf8, AClearedBufferHoldsOnlyItsNewLines) {
    OVGridTextLines lines(3);
    for (int i = 0; i < 50; ++i) {
        lines.AddLine(i, i + 1);
        lines.AddText("Ärzte AG und Söhne, Zürich");
        lines.AddText("12.50");
        lines.AddText("alt");
    }
    lines.Clear();
    EXPECT_EQ(lines.LineCount(), 0u);
    lines.AddText("before any line");
    lines.AddLine(7, 8);
    lines.AddText("Müller");
    lines.AddLine(-1);
    lines.AddText("");
    lines.AddText("3");
    ASSERT_EQ(lines.LineCount(), 2u);
    OVGridData d;
    d.InsertColumn(-1, "Cliente", 33, 100);
    d.InsertColumn(-1, "Totale", 20, 60);
    d.InsertColumn(-1, "Note", 33, 60);
    ASSERT_EQ(d.AppendLines(lines, false), 0);
    ASSERT_EQ(d.LineCount(), 2);
    EXPECT_EQ(d.GetValue(0, 0), L"Müller");
    EXPECT_EQ(d.GetValue(1, 0), "");
    EXPECT_EQ(d.GetValue(2, 0), "");
    EXPECT_EQ(d.GetValue(0, 1), "");
    EXPECT_EQ(d.GetValue(1, 1), "3.00");
    EXPECT_EQ(d.GetValue(2, 1), "");
    EXPECT_EQ(d.GetLineParam(0), 7);
    EXPECT_EQ(d.GetLineExtra(0), 8);
    EXPECT_EQ(d.GetLineParam(1), -1);
}

// The data part of the grid and the formatting of values by column style, under the Italian
// (Swiss) locale; plus the grid's column and line operations in a hidden frame.
#include <gtest/gtest.h>
#include <wx/datetime.h>

#include <clocale>
#include <string>

#include "gridtestutil.h"
#include "ovgriddata.h"

namespace {

// Switches the C library to the Italian (Swiss) locale for one test, as the programs run.
class ItalianSwiss : public ::testing::Test {
protected:
    void SetUp() override {
        m_old = std::setlocale(LC_ALL, nullptr);
        ASSERT_NE(std::setlocale(LC_ALL, "it_CH.UTF-8"), nullptr) << "it_CH.UTF-8 is missing";
    }
    void TearDown() override { std::setlocale(LC_ALL, m_old.c_str()); }

private:
    std::string m_old;
};

struct FormatCase {
    long style;
    int precision;
    const char* given;
    const char* stored;
};

TEST_F(ItalianSwiss, ValueIsStoredFormattedByColumnStyle) {
    const FormatCase cases[] = {
        {33, 2, "Zürich 31.12.2025", "Zürich 31.12.2025"},  // text kept as given
        {34, 2, "31.12.2025", "31.12.2025"},                // a date is text
        {0x1002, 2, "0", "0"},                              // image index kept, even "0"
        {0x1002, 2, "1", "1"},
        {20, 2, "2", "2.00"},  // decimal: the column's format, always "."
        {20, 3, "2", "2.000"},
        {20, 2, "1234.5", "1234.50"},
        // Rounded half away from zero from the decimal given, not from the nearest double.
        {1044, 2, "-7.125", "-7.13"},
        {20, 2, "2.675", "2.68"},
        {20, 2, "0.125", "0.13"},
        {20, 2, "1.005", "1.01"},
        {20, 2, "9.995", "10.00"},
        {20, 2, "2.674", "2.67"},
        {20, 2, "-0.001", "0.00"},
        {20, 2, "1000000000000000", "1000000000000000.00"},
        {20, 2, "0", ""},  // zero shown empty
        {20, 2, "0.00", ""},
        {20, 2, "abc", ""},         // not a number
        {20, 2, "2,5", ""},         // a comma is not a decimal point
        {20, 2, "31.12.2025", ""},  // nor is a date a number
        {20, 2, "nan", ""},
        {20, 2, "inf", ""},
        {2050, 2, "2.50", "2.5"},  // without trailing zeros
        {2052, 2, "3.0", "3"},
        {2052, 2, "0.0", ""},
        {2052, 2, "0.125", "0.125"},
        {2052, 2, "-1.5", "-1.5"},
        {2052, 2, "1234567.1234567", "1234567.123457"},  // six decimals at most, rounded
        {2052, 2, "0.0000004", "0"},
        {2052, 2, "-0.0000004", "-0"},
        {2052, 2, "1e20", "100000000000000000000"},
        {74, 2, "12", "12"},  // integer
        {74, 2, "007", "7"},
        {74, 2, "0", ""},
        {74, 2, "abc", ""},
        {74, 2, "1.5", ""},
        {0x40, 2, "12", ""},  // no type bit: empty
        {0x40, 2, "testo", ""},
    };
    for (const FormatCase& c : cases) {
        EXPECT_EQ(OVGridFormatValue(c.style, c.precision, wxString::FromUTF8(c.given)),
                  wxString::FromUTF8(c.stored))
            << "style " << c.style << " value " << c.given;
    }
}

// What is typed or pasted into a number column is read as a person writes it; a text that is no
// number stays as typed, for the grid's owner to refuse: dropped, it would pass for an empty cell.
TEST_F(ItalianSwiss, TypedValueIsReadAsWrittenAndKeptWhenItIsNoNumber) {
    const FormatCase cases[] = {
        {20, 2, "12.5", "12.50"},
        {20, 2, "0", ""},
        {20, 2, "", ""},
        {20, 2, " \t ", ""},
        {20, 2, "2.675", "2.68"},
        {20, 2, "0.125", "0.13"},
        {20, 2, "12,50", "12.50"},
        {20, 2, "1'234.50", "1234.50"},
        {1044, 2, " -1'234,505 ", "-1234.51"},
        {2052, 2, "2,500", "2.5"},
        {2052, 2, "4.0", "4"},
        {20, 2, "1-2", "1-2"},
        {20, 2, "1,234.50", "1,234.50"},
        {20, 2, "nan", "nan"},
        {2052, 2, "0x1A", "0x1A"},
        {8, 2, "007", "7"},
        {8, 2, "1'234", "1234"},
        {8, 2, "12,5", "12,5"},
        {8, 2, "12ab", "12ab"},
        {8, 2, "0", ""},
        {33, 2, "  a b ", "  a b "},
        {0x40, 2, "x", "x"},
    };
    for (const FormatCase& c : cases) {
        EXPECT_EQ(OVGridFormatTyped(c.style, c.precision, wxString::FromUTF8(c.given)),
                  wxString::FromUTF8(c.stored))
            << "style " << c.style << " typed " << c.given;
    }
}

TEST(GridData, LineOperationsKeepParamsAndExtrasWithTheirLines) {
    OVGridData d;
    EXPECT_EQ(d.InsertLine(0), -1);  // no columns
    d.InsertColumn(-1, "A", 33, 50);
    d.InsertColumn(-1, "B", 20, 50);
    for (int i = 0; i < 4; ++i) {
        int line = d.InsertLine(-1);
        ASSERT_EQ(line, i);
        d.SetValue(0, line, wxString::Format("r%d", i));
        d.SetLineParam(line, 100 + i);
        d.SetLineExtra(line, 200 + i);
    }
    // Insert in the middle: the new line has 0 and 0, the others move with their texts.
    EXPECT_EQ(d.InsertLine(1), 1);
    EXPECT_EQ(d.InsertLine(99), 5);  // past the end appends
    EXPECT_EQ(d.GetLineParam(1), 0);
    EXPECT_EQ(d.GetLineExtra(1), 0);
    EXPECT_EQ(d.GetValue(0, 2), "r1");
    EXPECT_EQ(d.GetLineParam(2), 101);
    EXPECT_EQ(d.GetLineExtra(2), 201);
    EXPECT_TRUE(d.DeleteLine(0));
    EXPECT_EQ(d.GetValue(0, 1), "r1");
    EXPECT_EQ(d.GetLineParam(1), 101);
    EXPECT_EQ(d.GetLineExtra(3), 203);
    EXPECT_EQ(d.LineCount(), 5);
    // A new column gets a cell on every line; the longs do not move.
    d.InsertColumn(0, "C", 0, 5);
    EXPECT_EQ(d.Column(0)->style, 33);
    EXPECT_EQ(d.Column(0)->width, 12);
    EXPECT_EQ(d.Column(0)->cells.size(), 5u);
    EXPECT_EQ(d.GetValue(1, 1), "r1");
    EXPECT_EQ(d.GetLineParam(1), 101);
    // Clearing a line resets its longs and cells.
    d.SetColor(1, 1, *wxRED);
    d.SetFontStyle(1, 1, OVGRID_FONT_BOLD);
    EXPECT_TRUE(d.ClearLine(1));
    EXPECT_EQ(d.GetValue(1, 1), "");
    EXPECT_EQ(d.GetLineParam(1), 0);
    EXPECT_EQ(d.GetFontStyle(1, 1), 0);
    EXPECT_EQ(d.GetColor(1, 1), d.GetColor(1, 0));
    // The last column taken away takes the lines with it.
    delete d.TakeColumn(0);
    delete d.TakeColumn(0);
    EXPECT_EQ(d.LineCount(), 5);
    delete d.TakeColumn(0);
    EXPECT_EQ(d.LineCount(), 0);
    EXPECT_EQ(d.GetLineParam(0), 0);
}

TEST(GridData, BadIndexesAreRefusedWithoutHarm) {
    OVGridData d;
    EXPECT_FALSE(d.SetValue(0, 0, "x"));
    EXPECT_EQ(d.GetValue(0, 0), "");
    EXPECT_EQ(d.FindValue(0, 0, ""), -1);
    EXPECT_EQ(d.GetPosOrder(0, "", 0), -1);
    d.InsertColumn(-1, "A", 33, 40);
    EXPECT_EQ(d.GetPosOrder(0, "a", 0), -1);  // no lines
    d.InsertLine(-1);
    for (int bad : {-1, 1, 32767, -32768}) {
        EXPECT_FALSE(d.SetValue(bad, 0, "x"));
        EXPECT_FALSE(d.SetValue(0, bad, "x"));
        EXPECT_EQ(d.GetValue(bad, 0), "");
        EXPECT_EQ(d.GetValue(0, bad), "");
        EXPECT_FALSE(d.SetColor(bad, 0, *wxRED));
        EXPECT_FALSE(d.SetBgColor(0, bad, *wxRED));
        EXPECT_FALSE(d.SetColorLine(bad, *wxRED));
        EXPECT_FALSE(d.SetBgColorLine(bad, *wxRED));
        EXPECT_FALSE(d.SetColorColumn(bad, *wxRED));
        EXPECT_FALSE(d.SetFontStyle(bad, 0, 1));
        EXPECT_EQ(d.GetFontStyle(0, bad), -1);
        EXPECT_FALSE(d.SetLineParam(bad, 5));
        EXPECT_FALSE(d.SetLineExtra(bad, 5));
        EXPECT_EQ(d.GetLineParam(bad), 0);
        EXPECT_EQ(d.GetLineExtra(bad), 0);
        EXPECT_FALSE(d.DeleteLine(bad));
        EXPECT_EQ(d.FindValue(0, bad, ""), -1);
        EXPECT_EQ(d.GetPosOrder(bad, "", 0), -1);
        EXPECT_EQ(d.TakeColumn(bad), nullptr);
    }
    EXPECT_EQ(d.LineCount(), 1);
    EXPECT_EQ(d.GetValue(0, 0), "");
}

TEST(GridData, SearchAndSortedPosition) {
    OVGridData d;
    d.InsertColumn(-1, "A", 33, 40);
    for (const char* s : {"b", "d", "x"}) d.SetValue(0, d.InsertLine(-1), s);
    EXPECT_EQ(d.FindValue(0, 0, "d"), 1);
    EXPECT_EQ(d.FindValue(0, 2, "d"), -1);   // from the start line on
    EXPECT_EQ(d.FindValue(0, 0, "X"), -1);   // case counts
    EXPECT_EQ(d.GetPosOrder(0, "C", 0), 1);  // case ignored
    EXPECT_EQ(d.GetPosOrder(0, "D", 0), 2);
    EXPECT_EQ(d.GetPosOrder(0, "z", 0), 3);
    EXPECT_EQ(d.GetPosOrder(0, "a", 0), 0);
    EXPECT_EQ(d.GetPosOrder(0, "a", 3), -1);  // the line must exist
}

TEST(GridData, EffectiveLineDropsTrailingEmptyLinesButNeverTheFirst) {
    OVGridData d;
    d.InsertColumn(-1, "A", 33, 40);
    d.InsertColumn(-1, "B", 33, 40);
    d.InsertLine(-1);
    EXPECT_EQ(d.EffectiveLine(), 0);
    EXPECT_EQ(d.LineCount(), 1);
    for (int i = 0; i < 4; ++i) d.InsertLine(-1);
    d.SetValue(0, 0, "a");
    d.SetValue(1, 2, "b");  // a line with one filled cell stays, and so does what is above it
    EXPECT_EQ(d.EffectiveLine(), 2);
    EXPECT_EQ(d.LineCount(), 3);
    EXPECT_EQ(d.GetValue(1, 2), "b");
}

TEST(GridColumns, InsertColumnDefaultsAndPositions) {
    gridtest::Owner owner;
    OVGrid* g = owner.grid;
    EXPECT_TRUE(g->IsEmpty());
    EXPECT_EQ(g->InsertLine(-1), -1);
    EXPECT_TRUE(g->InsertColumn(-1, "B", 0, 5));
    EXPECT_TRUE(g->InsertColumn(99, "C", 20, 60));
    EXPECT_TRUE(g->InsertColumn(0, "A", 0x1002, 30));
    ASSERT_EQ(g->GetColumn(), 3);
    EXPECT_EQ(g->Data().Column(0)->name, "A");
    EXPECT_EQ(g->Data().Column(1)->name, "B");
    EXPECT_EQ(g->GetColumnStyle(1), 33);
    EXPECT_EQ(g->GetColumnSize(1), 12);
    EXPECT_EQ(g->GetColumnSize(2), 60);
    EXPECT_EQ(g->GetColumnSize(3), -1);
    EXPECT_EQ(g->GetColumnStyle(-1), -1);
    // The kinds of editor follow the style at insertion.
    EXPECT_NE(dynamic_cast<OVGridButton*>(g->Data().Column(0)->editor), nullptr);
    EXPECT_NE(dynamic_cast<OVGridEdit*>(g->Data().Column(1)->editor), nullptr);
    EXPECT_FALSE(g->LimitText(0, 5));  // image column
    EXPECT_TRUE(g->LimitText(1, 5));
    EXPECT_FALSE(g->SetFloatPrecision(0, 3));
    EXPECT_FALSE(g->SetFloatPrecision(2, -1));
    EXPECT_TRUE(g->SetFloatPrecision(2, 3));
    EXPECT_TRUE(g->SetColumnSize(1, 5));  // stored as given
    EXPECT_EQ(g->GetColumnSize(1), 5);
    EXPECT_FALSE(g->SetColumnSize(7, 50));
    EXPECT_FALSE(g->SetColumnName(3, "x"));
    EXPECT_FALSE(g->SetImageList(1, 13, 13, OVGridButton::DefaultStrip()));
    EXPECT_FALSE(g->SetImageList(0, 0, 13, OVGridButton::DefaultStrip()));
    EXPECT_TRUE(g->SetImageList(0, 13, 13, OVGridButton::DefaultStrip()));

    int line = g->InsertLine(-1);
    ASSERT_EQ(line, 0);
    EXPECT_TRUE(g->SetValue(2, 0, "2"));
    EXPECT_EQ(g->GetValue(2, 0), "2.000");
    EXPECT_FALSE(g->SetValue(3, 0, "2"));
    EXPECT_FALSE(g->DeleteColumn(3));
    EXPECT_TRUE(g->DeleteColumn(0));
    EXPECT_TRUE(g->DeleteColumn(0));
    EXPECT_TRUE(g->DeleteColumn(0));
    EXPECT_EQ(g->GetLine(), 0);
    EXPECT_EQ(g->GetSelectLine(), -1);
}

TEST(GridLines, NewLineTakesColumnDefaultsAndSelectionIsNotRenumbered) {
    gridtest::Owner owner;
    OVGrid* g = owner.grid;
    g->InsertColumn(-1, "A", 33, 60);
    g->InsertColumn(-1, "B", 33, 60);
    g->SetColorColumn(1, *wxBLUE);
    for (int i = 0; i < 3; ++i) g->InsertLine(-1);
    g->SetLineParam(2, 42);
    EXPECT_TRUE(g->SelectLine(2));
    EXPECT_EQ(g->GetSelectLine(), 2);
    EXPECT_EQ(g->InsertLine(0), 0);
    EXPECT_EQ(g->GetSelectLine(), 2);
    EXPECT_EQ(g->GetLineParam(3), 42);
    EXPECT_EQ(g->Data().GetColor(1, 0), *wxBLUE);
    EXPECT_EQ(g->Data().GetBgColor(0, 0), g->Data().GetBgColor(0, 3));
    // A selection past the end moves to the new last line; -1 clears; a bad line is refused.
    EXPECT_TRUE(g->SelectLine(3));
    EXPECT_TRUE(g->DeleteLine(3));
    EXPECT_EQ(g->GetSelectLine(), 2);
    EXPECT_FALSE(g->SelectLine(3));
    EXPECT_EQ(g->GetSelectLine(), -1);
    EXPECT_TRUE(g->SelectLine(1));
    EXPECT_TRUE(g->SelectLine(-1));
    EXPECT_EQ(g->GetSelectLine(), -1);
    // Emptying by deleting line 0 until it fails.
    g->SelectLine(0);
    int deleted = 0;
    while (g->DeleteLine(0)) ++deleted;
    EXPECT_EQ(deleted, 3);
    EXPECT_EQ(g->GetSelectLine(), -1);
    EXPECT_FALSE(g->DeleteLine(0));
    EXPECT_EQ(g->GetColumn(), 2);
    g->Empty();
    EXPECT_TRUE(g->IsEmpty());
    EXPECT_EQ(g->GetLine(), 0);
}

TEST(GridLines, TitleLinesDependOnTheModes) {
    gridtest::Owner owner;
    OVGrid* g = owner.grid;
    g->InsertColumn(-1, "A", 33, 60);
    g->InsertLine(-1);
    g->SetLineParam(0, -1);
    EXPECT_TRUE(g->IsTitleLine(0));
    g->SetLineAuto(true);
    EXPECT_FALSE(g->IsTitleLine(0));
    g->SetLineAuto(false);
    g->SetLineStyle(true);
    EXPECT_FALSE(g->IsTitleLine(0));
}

}  // namespace

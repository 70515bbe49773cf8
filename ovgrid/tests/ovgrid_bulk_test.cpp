// The grid's bulk calls: AppendLines gives the lines that InsertLine, SetValue, SetLineParam and
// SetLineExtra give one by one, ClearLines the state that deleting line 0 until none is left
// gives; neither raises an event; both work on a locked grid.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/utils.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "gridtestutil.h"
#include "ovgriddata.h"

namespace {

struct ColumnCase {
    long style;
    int precision;
};

// Every kind of column: text, centred text, image, decimal (2 and 3 decimals), trimmed decimal,
// integer, read-only decimal, and a column without a type bit.
const ColumnCase kColumns[] = {
    {33, 2}, {34, 2}, {0x1002, 2}, {20, 2}, {20, 3}, {0x800 | 4, 2}, {8 | 4, 2}, {0x54, 2}, {1, 2},
};

// Texts as callers give them: numbers in and out of each column's format, zero, words, empty
// text, signs, too many digits, and lines with fewer or more texts than there are columns.
std::vector<OVGridLine> SampleLines() {
    const std::vector<std::vector<const char*>> texts = {
        {"Zürich", "1", "1", "2", "2", "2.50", "7", "0.005", "x"},
        {"", "", "0", "0", "0", "0", "0", "0", ""},
        {"abc", "31.12.2025", "", "abc", "-1.005", "1.2300", "12abc", "-0.05", "12"},
        {"1e3", "  4 ", "2", "1234567.891", "1e3", "-0", "-17", "nan", "inf"},
        {"only one text"},
        {},
        {"a", "b", "c", "1", "2", "3", "4", "5", "6", "seven", "eight"},
    };
    std::vector<OVGridLine> lines;
    long n = 0;
    for (const auto& row : texts) {
        OVGridLine line;
        for (const char* t : row) line.texts.push_back(wxString::FromUTF8(t));
        line.param = n % 3 == 0 ? -1 : n * 1000;
        line.extra = -n;
        lines.push_back(line);
        ++n;
    }
    return lines;
}

template <class Grid>
void AddColumns(Grid& g) {
    for (const ColumnCase& c : kColumns) g.InsertColumn(-1, "C", c.style, 60);
}

void SetPrecisions(OVGridData& d) {
    for (int c = 0; c < d.ColumnCount(); ++c) d.Column(c)->precision = kColumns[c].precision;
}

// The lines added one by one, as the list pages did.
void AppendOneByOne(OVGridData& d, const std::vector<OVGridLine>& lines) {
    for (const OVGridLine& l : lines) {
        const int line = d.InsertLine(-1);
        for (size_t c = 0; c < l.texts.size(); ++c)
            d.SetValue(static_cast<int>(c), line, l.texts[c]);
        d.SetLineParam(line, l.param);
        d.SetLineExtra(line, l.extra);
    }
}

void ExpectSameLines(const OVGridData& a, const OVGridData& b) {
    ASSERT_EQ(a.LineCount(), b.LineCount());
    ASSERT_EQ(a.ColumnCount(), b.ColumnCount());
    for (int line = 0; line < a.LineCount(); ++line) {
        EXPECT_EQ(a.GetLineParam(line), b.GetLineParam(line)) << "line " << line;
        EXPECT_EQ(a.GetLineExtra(line), b.GetLineExtra(line)) << "line " << line;
        for (int c = 0; c < a.ColumnCount(); ++c) {
            EXPECT_EQ(a.GetValue(c, line), b.GetValue(c, line)) << "line " << line << " col " << c;
            EXPECT_EQ(a.GetColor(c, line), b.GetColor(c, line)) << "line " << line << " col " << c;
            EXPECT_EQ(a.GetBgColor(c, line), b.GetBgColor(c, line));
            EXPECT_EQ(a.GetFontStyle(c, line), b.GetFontStyle(c, line));
        }
    }
}

TEST(GridBulk, AppendedLinesEqualLinesAddedOneByOne) {
    OVGridData bulk, single;
    AddColumns(bulk);
    AddColumns(single);
    SetPrecisions(bulk);
    SetPrecisions(single);
    bulk.SetColorColumn(2, *wxRED);
    single.SetColorColumn(2, *wxRED);
    bulk.Column(1)->font = OVGRID_FONT_BOLD;
    single.Column(1)->font = OVGRID_FONT_BOLD;
    // Appended twice, so the second call adds below lines already there.
    for (int round = 0; round < 2; ++round) {
        const int before = bulk.LineCount();
        EXPECT_EQ(bulk.AppendLines(SampleLines()), before);
        AppendOneByOne(single, SampleLines());
    }
    EXPECT_EQ(bulk.LineCount(), 2 * static_cast<int>(SampleLines().size()));
    ExpectSameLines(bulk, single);
    // Spot checks of the formatting that makes the two agree.
    EXPECT_EQ(bulk.GetValue(3, 0), "2.00");
    EXPECT_EQ(bulk.GetValue(4, 2), "-1.005");
    EXPECT_EQ(bulk.GetValue(6, 1), "");
    EXPECT_EQ(bulk.GetValue(8, 0), "");
    EXPECT_EQ(bulk.GetLineParam(3), -1);
    EXPECT_EQ(bulk.GetLineExtra(6), -6);
}

TEST(GridBulk, PreformattedTextsAreStoredAsGiven) {
    OVGridData d;
    AddColumns(d);
    std::vector<OVGridLine> lines(1);
    lines[0].texts = {"a", "b", "1", "2.5", "x", "1.50", "12abc", "0.00", "kept"};
    lines[0].param = 7;
    ASSERT_EQ(d.AppendLines(lines, true), 0);
    for (int c = 0; c < d.ColumnCount(); ++c) EXPECT_EQ(d.GetValue(c, 0), lines[0].texts[c]);
    EXPECT_EQ(d.GetLineParam(0), 7);
    // The texts a list page hands over preformatted are those the columns would store anyway.
    OVGridData formatted;
    formatted.InsertColumn(-1, "Totale", 0x54, 90);
    std::vector<OVGridLine> amounts(4);
    const char* texts[] = {"120.00", "-0.05", "", "1234567.89"};
    for (int i = 0; i < 4; ++i) amounts[i].texts = {texts[i]};
    OVGridData raw;
    raw.InsertColumn(-1, "Totale", 0x54, 90);
    raw.AppendLines(amounts, true);
    formatted.AppendLines(amounts, false);
    ExpectSameLines(raw, formatted);
}

TEST(GridBulk, WithoutColumnsNothingIsAppendedAndClearingKeepsTheColumns) {
    OVGridData d;
    EXPECT_EQ(d.AppendLines(SampleLines()), -1);
    EXPECT_EQ(d.LineCount(), 0);
    AddColumns(d);
    d.AppendLines(SampleLines());
    d.ClearLines();
    EXPECT_EQ(d.LineCount(), 0);
    EXPECT_EQ(d.ColumnCount(), static_cast<int>(std::size(kColumns)));
    EXPECT_EQ(d.GetLineParam(0), 0);
    EXPECT_EQ(d.GetValue(0, 0), "");
    // New lines after a clear start again at 0 with the column defaults.
    EXPECT_EQ(d.InsertLine(-1), 0);
    EXPECT_TRUE(d.IsLineEmpty(0));
    EXPECT_EQ(d.GetLineParam(0), 0);
}

// The grid window: the state after a bulk clear is the state after deleting line by line, for a
// grid with a selection and an open editor, painted or locked; no event either way.
struct ClearCase {
    bool locked;
    bool editorOpen;
    bool selected;
};

class GridBulkWindow : public ::testing::TestWithParam<ClearCase> {};

TEST_P(GridBulkWindow, ClearEqualsDeletingLineZeroUntilNoneIsLeft) {
    const ClearCase c = GetParam();
    gridtest::Owner bulkOwner(true), singleOwner(true);
    OVGrid* grids[] = {bulkOwner.grid, singleOwner.grid};
    for (OVGrid* g : grids) {
        AddColumns(*g);
        g->AppendLines(SampleLines());
        if (c.selected) g->SelectLine(3);
        if (c.editorOpen) ASSERT_TRUE(g->SetActiveCell(0, 4));
        if (c.locked) g->LockPaint();
    }
    bulkOwner.Clear();
    singleOwner.Clear();
    bulkOwner.grid->ClearLines();
    while (singleOwner.grid->DeleteLine(0)) {
    }
    for (OVGrid* g : grids) {
        if (c.locked) g->UnlockPaint();
        EXPECT_EQ(g->GetLine(), 0);
        EXPECT_EQ(g->GetColumn(), static_cast<short>(std::size(kColumns)));
        EXPECT_EQ(g->GetSelectLine(), -1);
        wxPoint cell;
        EXPECT_FALSE(g->GetActiveCell(cell));
    }
    auto* editor = bulkOwner.grid->ColumnAt(0)->editor;
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetEditLine(), singleOwner.grid->ColumnAt(0)->editor->GetEditLine());
    EXPECT_EQ(editor->Window()->IsShown(),
              singleOwner.grid->ColumnAt(0)->editor->Window()->IsShown());
    EXPECT_EQ(bulkOwner.events.size(), singleOwner.events.size());
    EXPECT_TRUE(bulkOwner.events.empty());
    // A cleared grid takes lines again; clearing an empty grid changes nothing.
    EXPECT_EQ(bulkOwner.grid->AppendLines(SampleLines()), 0);
    bulkOwner.grid->ClearLines();
    bulkOwner.grid->ClearLines();
    EXPECT_EQ(bulkOwner.grid->GetLine(), 0);
    EXPECT_TRUE(bulkOwner.events.empty());
}

INSTANTIATE_TEST_SUITE_P(States, GridBulkWindow,
                         ::testing::Values(ClearCase{false, false, false},
                                           ClearCase{false, true, true},
                                           ClearCase{true, false, true},
                                           ClearCase{true, true, false}));

TEST(GridBulk, AppendOnTheWindowEqualsInsertAndSetValueAndRaisesNoEvent) {
    for (bool locked : {false, true}) {
        gridtest::Owner owner(true);
        OVGrid* g = owner.grid;
        // The lines one by one on a bare data part with the window's colours, as the reference.
        OVGridData single(OVGridUnpack(g->Data().TextColour()),
                          OVGridUnpack(g->Data().WindowColour()));
        AddColumns(single);
        single.InsertLine(-1);
        single.SetValue(0, 0, "first");
        AppendOneByOne(single, SampleLines());

        AddColumns(*g);
        g->InsertLine(-1);
        g->SetValue(0, 0, "first");
        ASSERT_TRUE(g->SetActiveCell(0, 0));
        wxPoint before;
        ASSERT_TRUE(g->GetActiveCell(before));
        if (locked) g->LockPaint();
        EXPECT_EQ(g->AppendLines(SampleLines()), 1);
        if (locked) g->UnlockPaint();
        ExpectSameLines(g->Data(), single);
        // The open editor stays on its cell above the new lines.
        wxPoint after;
        ASSERT_TRUE(g->GetActiveCell(after));
        EXPECT_EQ(after, before);
        EXPECT_EQ(g->ColumnAt(0)->editor->GetEditLine(), 0);
        EXPECT_TRUE(owner.events.empty());
    }
}

// A bulk fill under locked painting shows on the screen with one repaint after painting is
// unlocked, and so do the changes made right after it: the grid only invalidates, and one paint
// covers them all. None would leave the old picture; one per change would paint nearly the same
// picture again and again. The pending paint is forced (Update) rather than waited for, so that
// another test's window uncovering this one on the shared display cannot add a paint.
TEST(GridBulk, UnlockingAndTheChangesAfterItRepaintTheShownGridOnce) {
    gridtest::Owner owner(true);
    OVGrid* g = owner.grid;
    int paints = 0;
    g->Bind(wxEVT_PAINT, [&](wxPaintEvent& e) {
        ++paints;
        e.Skip();
    });
    AddColumns(*g);
    // Shown and painted, however late on a busy machine (a minute, so that a grid never painted
    // fails instead of hanging).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (paints == 0 && std::chrono::steady_clock::now() < deadline) {
        wxYield();
        wxMilliSleep(5);
    }
    ASSERT_GT(paints, 0) << "the shown grid was never painted";
    wxYield();
    g->Update();
    paints = 0;
    g->LockPaint();
    g->ClearLines();
    g->AppendLines(SampleLines());
    g->UnlockPaint();
    g->SetValue(0, 0, "changed");
    g->SetValue(1, 1, "changed too");
    g->InsertLine(-1);
    g->DeleteLine(0);
    EXPECT_EQ(paints, 0);
    g->Update();
    EXPECT_EQ(paints, 1);
}

}  // namespace

// Geometry of the grid as plain functions: steps, hit tests, scroll limits, the selection band,
// resizing and the fitting of texts.
#include <gtest/gtest.h>

#include "ovgriddata.h"
#include "ovgridgeom.h"

namespace {

TEST(GridGeometry, RowLineAndPageSteps) {
    struct Case {
        int h, row, line, page;
    };
    for (const Case& c : {Case{13, 19, 20, 400}, Case{17, 23, 24, 480}, Case{0, 6, 7, 140}}) {
        EXPECT_EQ(ovgeom::RowHeight(c.h), c.row) << c.h;
        EXPECT_EQ(ovgeom::LineStep(c.h), c.line) << c.h;
        EXPECT_EQ(ovgeom::PageStep(c.h), c.page) << c.h;
    }
    EXPECT_EQ(ovgeom::LineTop(14, 0, 0), 20);
    EXPECT_EQ(ovgeom::LineTop(14, 3, 30), 50);
}

TEST(GridGeometry, ResizeNeverGoesBelowTheMinimumWidth) {
    struct Case {
        int mouseX, left, offset, width, marker;
    };
    const Case cases[] = {
        {200, 100, 0, 100, 200},  // wider
        {113, 100, 0, 13, 113},   // 13 is taken as it is
        {112, 100, 0, 12, 112},   // 12
        {105, 100, 0, 12, 112},   // below: the minimum, marker stops at left + 12
        {40, 100, 0, 12, 112},    // left of the column's own edge
        {90, 100, 20, 12, 92},    // scrolled: left edge on screen at 80
        {150, 100, 20, 70, 150},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ovgeom::ResizedWidth(c.mouseX, c.left, c.offset), c.width) << c.mouseX;
        EXPECT_EQ(ovgeom::MarkerX(c.mouseX, c.left, c.offset), c.marker) << c.mouseX;
    }
}

TEST(GridGeometry, HitTestsOfLinesColumnsAndBorders) {
    const int h = 14;  // rows of 20 pixels, header 0..19
    struct LineCase {
        int y, offset, lines, line;
    };
    for (const LineCase& c :
         {LineCase{10, 0, 5, -1}, LineCase{20, 0, 5, -1}, LineCase{21, 0, 5, 0},
          LineCase{39, 0, 5, 0}, LineCase{40, 0, 5, 1}, LineCase{119, 0, 5, 4},
          LineCase{120, 0, 5, -1}, LineCase{21, 40, 5, 2}, LineCase{25, 0, 0, -1}}) {
        EXPECT_EQ(ovgeom::LineAt(h, c.y, c.offset, c.lines), c.line) << c.y << "/" << c.offset;
    }
    const std::vector<int> widths = {50, 30, 100};
    struct ColCase {
        int x, offset, col;
    };
    for (const ColCase& c : {ColCase{0, 0, 0}, ColCase{49, 0, 0}, ColCase{50, 0, 1},
                             ColCase{179, 0, 2}, ColCase{180, 0, -1}, ColCase{10, 45, 1}}) {
        EXPECT_EQ(ovgeom::ColumnAt(widths, c.x, c.offset), c.col) << c.x << "/" << c.offset;
    }
    struct BorderCase {
        int x, y, offset, col;
    };
    for (const BorderCase& c :
         {BorderCase{50, 5, 0, 0}, BorderCase{48, 5, 0, 0}, BorderCase{47, 5, 0, -1},
          BorderCase{51, 5, 0, 0}, BorderCase{52, 5, 0, -1}, BorderCase{80, 5, 0, 1},
          BorderCase{50, 0, 0, -1}, BorderCase{50, 20, 0, -1}, BorderCase{30, 5, 20, 0}}) {
        EXPECT_EQ(ovgeom::BorderAt(widths, h, c.x, c.y, c.offset), c.col)
            << c.x << "," << c.y << "/" << c.offset;
    }
}

TEST(GridGeometry, ScrollDeltasStayWithinTheContent) {
    struct Case {
        int delta, offset, total, client, result;
    };
    const Case cases[] = {
        {-20, 0, 1000, 300, -20},                             // down
        {-400, 600, 1000, 300, -100},                         // down, limited to the last position
        {-20, 700, 1000, 300, 0},                             // already at the end
        {20, 10, 1000, 300, 10},                              // up, limited to the start
        {20, 0, 1000, 300, 0},        {-20, 0, 200, 300, 0},  // content fits: never moves
        {400, 500, 1000, 300, 400},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ovgeom::ClampDelta(c.delta, c.offset, c.total, c.client), c.result)
            << c.delta << " at " << c.offset;
}

TEST(GridGeometry, SelectionBandByHorizontalOffset) {
    struct Case {
        int offset, x, width;
    };
    // Total width 300 in a client 400 wide; rows of 20.
    for (const Case& c : {Case{0, 1, 298}, Case{1, 0, 298}, Case{2, -1, 298}, Case{50, -1, 250}}) {
        wxRect r = ovgeom::SelectionRect(14, 2, 300, c.offset, 0, 400);
        EXPECT_EQ(r.x, c.x) << c.offset;
        EXPECT_EQ(r.width, c.width) << c.offset;
        EXPECT_EQ(r.y, 62);
        EXPECT_EQ(r.height, 17);
    }
    EXPECT_EQ(ovgeom::SelectionRect(14, 0, 900, 0, 0, 400).width, 402);
}

TEST(GridGeometry, VisibleLinesCoverOnlyTheClientArea) {
    int first = 0, last = 0;
    ovgeom::VisibleLines(14, 0, 200, 100000, &first, &last);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 10);
    ovgeom::VisibleLines(14, 2000000, 200, 100000, &first, &last);
    EXPECT_EQ(first, 99999);
    EXPECT_EQ(last, 99999);
    ovgeom::VisibleLines(14, 1000, 200, 100000, &first, &last);
    EXPECT_EQ(first, 49);
    EXPECT_EQ(last, 60);
    ovgeom::VisibleLines(14, 0, 200, 0, &first, &last);
    EXPECT_LT(last, first);
}

// The cut of a long text with glyphs of different widths is the longest prefix that fits with
// "...", as trying every prefix from the longest down finds it, and the width handed back is the
// measured width of what is shown.
TEST(GridGeometry, ShortenedTextIsTheLongestPrefixThatFits) {
    auto measure = [](const wxString& s) {
        int w = 0;
        for (wxUniChar c : s) w += c == 'W' ? 11 : c == 'i' || c == '.' ? 3 : 7;
        return w;
    };
    auto slowest = [&](const wxString& text, int width) {
        if (measure(text) <= width) return text;
        for (size_t k = text.length(); k-- > 1;)
            if (measure(text.Left(k) + "...") <= width) return text.Left(k) + "...";
        wxString s = "...";
        while (!s.empty() && measure(s) >= width) s.RemoveLast();
        return s;
    };
    const wxString texts[] = {"Wiiiiiiiii WWWW iii Società anonima", "W", "iW", "", "WWWWWWWWWWWW"};
    for (const wxString& text : texts) {
        for (int width = 0; width <= measure(text) + 2; ++width) {
            int shownWidth = -1;
            const wxString shown = ovgeom::FitText(text, width, measure, &shownWidth);
            EXPECT_EQ(shown, slowest(text, width)) << text << " " << width;
            EXPECT_EQ(shownWidth, measure(shown)) << text << " " << width;
        }
    }
}

TEST(GridGeometry, TextsAreShortenedWithDotsAndAligned) {
    auto measure = [](const wxString& s) { return static_cast<int>(s.length()) * 5; };
    struct Case {
        const char* text;
        int width;
        const char* shown;
    };
    const Case cases[] = {
        {"Descrizione", 60, "Descrizione"},  // 55 fits
        {"Descrizione", 55, "Descrizione"},
        {"Descrizione", 54, "Descriz..."},  // 50 fits, 55 would not
        {"Descrizione", 20, "D..."},
        {"Descrizione", 19, "..."},  // not even "D..." fits: dots only
        {"Descrizione", 15, ".."},   // "..." (15) is not below 15: fewer dots
        {"Descrizione", 5, ""},
        {"", 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ovgeom::FitText(c.text, c.width, measure), c.shown) << c.text << " " << c.width;
    EXPECT_EQ(ovgeom::AlignX(10, 100, 40, OVGRID_LEFT), 10);
    EXPECT_EQ(ovgeom::AlignX(10, 100, 40, OVGRID_CENTER), 40);
    EXPECT_EQ(ovgeom::AlignX(10, 100, 40, OVGRID_RIGHT), 70);
    EXPECT_EQ(ovgeom::AlignX(10, 100, 40, OVGRID_RIGHT | OVGRID_CENTER), 70);
    EXPECT_EQ(ovgeom::AlignX(10, 100, 40, OVGRID_TEXT), 10);
}

}  // namespace

/*
 * Turns pixels into lines, columns and rectangles for the grid, with no window of its own. Lines
 * are bands of RowHeight(h) under a fixed header band, and columns are running sums of the widths,
 * shifted left by the horizontal offset. The remaining functions clamp scroll steps, place the
 * selection band, shorten a text to fit and align it.
 */
#include "ovgridgeom.h"

#include <algorithm>

#include "ovgriddata.h"

namespace ovgeom {

int LineAt(int h, int y, int yOffset, int lineCount) {
    if (y <= RowHeight(h)) return -1;
    int line = (y + yOffset) / RowHeight(h) - 1;
    return line >= 0 && line < lineCount ? line : -1;
}

int ColumnAt(const std::vector<int>& widths, int x, int xOffset) {
    int right = 0;
    for (size_t i = 0; i < widths.size(); ++i) {
        right += widths[i];
        // For example, with widths {50, 30}, xOffset 10 and x 45: the first right edge is 40,
        // which is not past x; the second is 70, so the result is column 1.
        if (right - xOffset > x) return static_cast<int>(i);
    }
    return -1;
}

int BorderAt(const std::vector<int>& widths, int h, int x, int y, int xOffset) {
    if (y <= 0 || y >= RowHeight(h)) return -1;
    int right = 0;
    for (size_t i = 0; i < widths.size(); ++i) {
        right += widths[i];
        // The grab zone runs from two pixels left of the right edge to one pixel right of it.
        if (right - 3 - xOffset < x && x < right + 2 - xOffset) return static_cast<int>(i);
    }
    return -1;
}

int ClampDelta(int delta, int offset, int total, int client) {
    int maxOffset = std::max(0, total - client);
    if (delta <= 0) {
        // With offset 90, total 500 and client 400, the maximum is 100, so a delta of -30 shrinks
        // to -10.
        if (offset - delta > maxOffset) delta = offset - maxOffset;
    } else if (offset - delta < 0) {
        delta = offset;
    }
    return delta;
}

void VisibleLines(int h, int yOffset, int clientHeight, int lineCount, int* first, int* last) {
    int rh = RowHeight(h);
    *first = std::max(0, yOffset / rh - 1);
    *last = std::min(lineCount - 1, (yOffset + clientHeight) / rh);
}

wxRect SelectionRect(int h, int line, int total, int xOffset, int yOffset, int clientWidth) {
    wxRect r;
    r.width = total - 2 - xOffset;
    if (xOffset == 0) {
        r.x = 1;
    } else if (xOffset == 1) {
        r.x = 0;
        r.width += 1;
    } else {
        r.x = -1;
        r.width += 2;
    }
    if (r.width > clientWidth) r.width = clientWidth + 2;
    r.y = RowHeight(h) * (line + 1) - yOffset + 2;
    r.height = h + 3;
    return r;
}

wxString FitText(const wxString& text, int width,
                 const std::function<int(const wxString&)>& measure, int* shownWidth) {
    int measured = measure(text);
    if (measured > width) {
        // The longest prefix of 1 .. length-1 characters that fits with "...": lo fits (or is
        // 0), hi does not.
        const wxString dots = wxS("...");
        size_t lo = 0, hi = text.length();
        int loWidth = 0;
        while (hi - lo > 1) {
            const size_t mid = lo + (hi - lo) / 2;
            const int w = measure(text.Left(mid) + dots);
            if (w <= width) {
                lo = mid;
                loWidth = w;
            } else {
                hi = mid;
            }
        }
        if (lo > 0) {
            if (shownWidth) *shownWidth = loWidth;
            return text.Left(lo) + dots;
        }
        wxString s = dots;
        while (!s.empty() && (measured = measure(s)) >= width) s.RemoveLast();
        // An empty result is measured on its own so that shownWidth is still given.
        if (s.empty()) measured = measure(s);
        if (shownWidth) *shownWidth = measured;
        return s;
    }
    if (shownWidth) *shownWidth = measured;
    return text;
}

int AlignX(int x, int width, int textWidth, long style) {
    // For example, with x 10, width 100 and textWidth 40, right alignment gives 70 and centring
    // gives 40.
    if (style & OVGRID_RIGHT) return x + width - textWidth;
    if (style & OVGRID_CENTER) return x + (width - textWidth) / 2;
    return x;
}

}  // namespace ovgeom

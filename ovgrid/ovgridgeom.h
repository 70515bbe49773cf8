// Geometry of the table control as plain functions: row and scroll steps, which line and
// column lie under a point, how far a scroll may go, the selection band, column resizing and
// the fitting of a text into a cell. The window uses them; tests check them without painting.
//
// h is the character height of the grid's font. Row 0 of the window is the header; line i
// starts at y = (h + 6) * (i + 1) - vertical offset.
#pragma once

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <functional>
#include <vector>

namespace ovgeom {

constexpr int kMinColumnWidth = 12;

inline int RowHeight(int h) { return h + 6; }
// One scroll-bar line step: one pixel more than a row.
inline int LineStep(int h) { return h + 7; }
inline int PageStep(int h) { return 20 * (h + 7); }
// Top of a line's band in client coordinates.
inline int LineTop(int h, int line, int yOffset) { return (h + 6) * (line + 1) - yOffset; }

// The line whose band holds client y, or -1 for the header and below the last line.
int LineAt(int h, int y, int yOffset, int lineCount);
// The first column whose right edge (minus the offset) lies right of client x, or -1.
int ColumnAt(const std::vector<int>& widths, int x, int xOffset);
// The column whose right border lies under (x, y) in the header, or -1.
int BorderAt(const std::vector<int>& widths, int h, int x, int y, int xOffset);

// Limits a scroll delta (positive towards the start) so the offset stays within
// 0 .. max(0, total - client).
int ClampDelta(int delta, int offset, int total, int client);

// The first and last line with any pixel in a client area of that height (last < first when
// no line shows).
void VisibleLines(int h, int yOffset, int clientHeight, int lineCount, int* first, int* last);

// Width of a column dragged to mouse x: at least 12 (13 and more are taken as they are).
inline int ResizedWidth(int mouseX, int resizeLeft, int xOffset) {
    int w = mouseX - (resizeLeft - xOffset);
    return w >= kMinColumnWidth + 1 ? w : kMinColumnWidth;
}
// Where the resize marker may go: never left of the column's left edge plus 12.
inline int MarkerX(int mouseX, int resizeLeft, int xOffset) {
    return mouseX < resizeLeft + kMinColumnWidth - xOffset ? resizeLeft + kMinColumnWidth - xOffset
                                                           : mouseX;
}

// The selection band of a line: total is the sum of the column widths.
wxRect SelectionRect(int h, int line, int total, int xOffset, int yOffset, int clientWidth);

// The text drawn into width: unchanged when it fits, else shortened and ended with "...";
// when not even one character with "..." fits, as many dots as fit (possibly none). The
// measured width of the result goes to shownWidth when given. Longer prefixes are taken to be
// no narrower than shorter ones, so the cut is found in a logarithmic number of measures.
wxString FitText(const wxString& text, int width,
                 const std::function<int(const wxString&)>& measure, int* shownWidth = nullptr);
// The x where a text of textWidth starts inside [x, x + width) by the style's alignment.
int AlignX(int x, int width, int textWidth, long style);

}  // namespace ovgeom

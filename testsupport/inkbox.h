// Test support: the ink on a rendered page.
#pragma once

#include <wx/gdicmn.h>
#include <wx/image.h>

#include <algorithm>
#include <climits>

namespace ink {

// A pixel darker than mid-grey.
inline bool Dark(const wxImage& img, int x, int y) {
    const unsigned char* d = img.GetData() + (size_t(y) * img.GetWidth() + x) * 3;
    return d[0] + d[1] + d[2] < 3 * 128;
}

// Bounding box of the dark pixels inside area (empty when there are none).
inline wxRect DarkBox(const wxImage& img, const wxRect& area) {
    int x0 = INT_MAX, y0 = INT_MAX, x1 = -1, y1 = -1;
    const wxRect a = area.Intersect(wxRect(0, 0, img.GetWidth(), img.GetHeight()));
    for (int y = a.y; y < a.y + a.height; ++y)
        for (int x = a.x; x < a.x + a.width; ++x)
            if (Dark(img, x, y)) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    if (x1 < 0) return wxRect();
    return wxRect(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
}

}  // namespace ink

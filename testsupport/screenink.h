// Test support: how well the text of a window shown on the display reads, measured on the
// pixels the display shows for it (read back from its window), not on the colours it was given.
#pragma once

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/popupwin.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "testwx.h"

namespace kobtest {

// The relative luminance of an sRGB pixel.
inline double PixelLuminance(const unsigned char* p) {
    auto channel = [](unsigned char v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(p[0]) + 0.7152 * channel(p[1]) + 0.0722 * channel(p[2]);
}

// The contrast ratio between the ink and the background of an image of text: the background is
// its most frequent colour, the ink the pixel that differs most from it. 1 for an image of one
// colour (text drawn in the background's colour), 21 for black on white.
inline double InkContrast(const wxImage& img) {
    const unsigned char* data = img.GetData();
    const size_t n = size_t(img.GetWidth()) * img.GetHeight();
    std::map<unsigned long, size_t> counts;
    for (size_t i = 0; i < n; ++i) {
        const unsigned char* p = data + 3 * i;
        ++counts[(unsigned long)p[0] << 16 | p[1] << 8 | p[2]];
    }
    if (counts.empty()) return 1.0;
    const unsigned long bgKey =
        std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
            return a.second < b.second;
        })->first;
    const unsigned char bg[3] = {static_cast<unsigned char>(bgKey >> 16),
                                 static_cast<unsigned char>(bgKey >> 8),
                                 static_cast<unsigned char>(bgKey)};
    const double lb = PixelLuminance(bg);
    double best = 1.0;
    for (size_t i = 0; i < n; ++i) {
        const double l = PixelLuminance(data + 3 * i);
        best = std::max(best, (std::max(l, lb) + 0.05) / (std::min(l, lb) + 0.05));
    }
    return best;
}

// What window shows in the rectangle r of its client area, read back from the display. (A
// shot of the whole screen can keep what an earlier balloon left there.)
inline wxImage WindowShot(wxWindow* window, const wxRect& r) {
    wxBitmap shot(r.width, r.height, 24);
    wxMemoryDC mem(shot);
    wxClientDC dc(window);
    mem.Blit(0, 0, r.width, r.height, &dc, r.x, r.y);
    mem.SelectObject(wxNullBitmap);
    return shot.ConvertToImage();
}

// The text labels of every popup window (a balloon) below w.
inline void PopupLabels(wxWindow* w, bool inPopup, std::vector<wxStaticText*>& out) {
    inPopup = inPopup || dynamic_cast<wxPopupWindow*>(w) != nullptr;
    if (auto* label = dynamic_cast<wxStaticText*>(w); label && inPopup) out.push_back(label);
    for (wxWindow* child : w->GetChildren()) PopupLabels(child, inPopup, out);
}

// The contrast of each label of the balloons shown below w, read off the display (the labels in
// their order in the window tree: title, then text). Until a balloon has been drawn its window
// shows what lay under it, which can be anything, so the labels are read again until each
// reaches the contrast wanted, for at most four seconds (less than a balloon stays up): what is
// returned then is what they showed last.
inline std::vector<double> BalloonContrasts(wxWindow* w, double wanted) {
    std::vector<wxStaticText*> labels;
    PopupLabels(w, false, labels);
    std::vector<double> contrasts(labels.size(), 1.0);
    for (int wait = 0; wait < 200; ++wait) {
        Yield();
        bool legible = true;
        for (size_t i = 0; i < labels.size(); ++i) {
            const wxRect r(labels[i]->GetPosition(), labels[i]->GetSize());
            contrasts[i] = InkContrast(WindowShot(labels[i]->GetParent(), r));
            legible = legible && contrasts[i] >= wanted;
        }
        if (legible) break;
        wxMilliSleep(20);
    }
    return contrasts;
}

}  // namespace kobtest

/*
 * Loads the account icon strip and cuts it into an image list.
 */
#include "conticons.h"

#include <wx/imaglist.h>

#include "conti.xpm"

wxBitmap ContiIconStrip() { return wxBitmap(xpm_conti); }

wxImageList* NewContiImageList() {
    auto* list = new wxImageList(kContiIconSize, kContiIconSize, true, kContiIconCount);
    wxBitmap strip = ContiIconStrip();
    // Icon i starts at x = i * 16, so icon 2 covers x 32 to 47.
    for (int i = 0; i < kContiIconCount; ++i)
        list->Add(
            strip.GetSubBitmap(wxRect(i * kContiIconSize, 0, kContiIconSize, kContiIconSize)));
    return list;
}

#include "letterhead.h"

#include <wx/dc.h>

#include <algorithm>

LetterheadFonts MakeLetterheadFonts(const DocPrintSettings& set, long contactSize, const wxDC& dc) {
    LetterheadFonts f;
    f.company = FontForDevice(FontFromDescription(set.fnt, *wxNORMAL_FONT, &f.companyOk), dc);
    f.contact = PrintFontFor(dc, contactSize);
    f.contactBold = PrintFontFor(dc, contactSize, true);
    return f;
}

wxSize LetterheadLogoRoom(const DocPrintSettings& set, int areaBottom) {
    const long lx = set.x + set.plo, ly = set.y + set.plv;
    long w = set.pageW - set.x - lx;
    if (w <= 0) w = set.pageW - lx;
    long h = (areaBottom > 0 ? areaBottom : set.pageH) - ly;
    if (h <= 0) h = set.pageH - ly;
    // Wholly off the page on a side: nothing of it shows there, no limit is needed.
    return wxSize(static_cast<int>(std::max(0L, w)), static_cast<int>(std::max(0L, h)));
}

void PaintLetterhead(wxDC* dc, const DocPrintSettings& set, const PrintLogo& logo,
                     const LetterheadFonts& f,
                     const std::function<void(const wxString&, int, int)>& text,
                     const std::function<void(const wxRect&)>& logoPlaced, int areaBottom) {
    const int X = static_cast<int>(set.x), Y = static_cast<int>(set.y);
    if (logo.IsOk()) {
        const int lx = X + static_cast<int>(set.plo), ly = Y + static_cast<int>(set.plv);
        const wxRect placed = DrawPrintLogo(*dc, logo, lx, ly, LetterheadLogoRoom(set, areaBottom));
        if (logoPlaced) logoPlaced(placed);
    }
    const int cx = X + static_cast<int>(set.pio), cy = Y + static_cast<int>(set.piv);
    int h = 0;
    if (f.companyOk) {
        dc->SetFont(f.company);
        h = dc->GetTextExtent(set.soc).GetHeight();
        text(set.soc, cx, cy);
    }
    dc->SetFont(f.contactBold);
    text(set.via, cx, cy + h);
    text(set.loc, cx, cy + h + 40);
    dc->SetFont(f.contact);
    text(set.tel, cx, cy + h + 80);
    text(set.fax, cx, cy + h + 120);
    text(set.mai, cx, cy + h + 160);
}

/*
 * Builds the letterhead's fonts, fits and paints the logo and the company's contact lines, fits
 * the recipient's address into its window and finds how far right text may reach on the printer.
 * MakeLetterheadFonts feeds PaintLetterhead, which sizes the logo through LetterheadLogoRoom so
 * that it keeps clear of the address window and of the area below the head. All drawing of text
 * goes through the caller's text callback, so the caller's own drawing (and any recording) sees
 * every string.
 */
#include "letterhead.h"

#include <wx/dc.h>
#include <wx/dcprint.h>
#include <wx/prntbase.h>

#include <algorithm>
#include <cmath>

#include "linebreak.h"
#include "printjob.h"

LetterheadFonts MakeLetterheadFonts(const DocPrintSettings& set, long contactSize, const wxDC& dc) {
    LetterheadFonts f;
    // companyOk reports whether set.fnt gave a font; PaintLetterhead leaves the company name out
    // when it did not.
    f.company = FontForDevice(FontFromDescription(set.fnt, *wxNORMAL_FONT, &f.companyOk), dc);
    f.contact = PrintFontFor(dc, contactSize);
    f.contactBold = PrintFontFor(dc, contactSize, true);
    return f;
}

wxRect LetterheadAddressWindow(const DocPrintSettings& set, const wxPoint& at) {
    const int right = static_cast<int>(set.pageW);
    // The window reaches from the given point to the page's right edge, at least 1 wide and 250
    // units high.
    return wxRect(at.x, at.y, std::max(1, right - at.x), 250);
}

wxSize LetterheadLogoRoom(const DocPrintSettings& set, const PrintLogo& logo, int areaBottom,
                          const wxRect& address) {
    const wxSize own = logo.LogicalSize();
    // A logo of no size gets an empty room, as does one that needs no shrinking.
    if (own.x <= 0 || own.y <= 0) return wxSize();
    const long lx = set.x + set.plo, ly = set.y + set.plv;
    double fit = 1.0;
    // The page: wholly off it on a side, nothing of the logo shows there, no limit is needed.
    long w = set.pageW - set.x - lx;
    if (w <= 0) w = set.pageW - lx;
    const long h = set.pageH - ly;
    if (w > 0) fit = std::min(fit, double(w) / own.x);
    if (h > 0) fit = std::min(fit, double(h) / own.y);
    // A content rect lying wholly left of or above the logo's origin cannot collide with it and is
    // skipped. Otherwise the larger of the two scales is taken, so the logo stops either before
    // the content's left edge or above its top. For example, a 600 x 300 logo at (100, 50) and an
    // address at (400, 200) give max(0.5, 0.5), which is 300 x 150.
    auto keepOutOf = [&](const wxRect& content) {
        if (content.IsEmpty() || content.GetRight() < lx || content.GetBottom() < ly) return;
        const double room =
            std::max(double(content.x - lx) / own.x, double(content.y - ly) / own.y);
        if (room > 0) fit = std::min(fit, room);
    };
    if (areaBottom > 0)
        keepOutOf(wxRect(0, areaBottom, static_cast<int>(set.pageW),
                         std::max(1, static_cast<int>(set.pageH) - areaBottom)));
    keepOutOf(address);
    // fit starts at 1, so the logo is only ever shrunk, never enlarged.
    if (fit >= 1.0) return wxSize();
    return wxSize(std::max(1, static_cast<int>(std::floor(own.x * fit))),
                  std::max(1, static_cast<int>(std::floor(own.y * fit))));
}

void PaintLetterhead(wxDC* dc, const DocPrintSettings& set, const PrintLogo& logo,
                     const LetterheadFonts& f,
                     const std::function<void(const wxString&, int, int)>& text,
                     const std::function<void(const wxRect&)>& logoPlaced, int areaBottom,
                     const wxRect& address) {
    const int X = static_cast<int>(set.x), Y = static_cast<int>(set.y);
    if (logo.IsOk()) {
        const int lx = X + static_cast<int>(set.plo), ly = Y + static_cast<int>(set.plv);
        const wxRect placed =
            DrawPrintLogo(*dc, logo, lx, ly, LetterheadLogoRoom(set, logo, areaBottom, address));
        if (logoPlaced) logoPlaced(placed);
    }
    const int cx = X + static_cast<int>(set.pio), cy = Y + static_cast<int>(set.piv);
    // Without a company font, h stays 0 and the contact lines start at the company name's place.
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

void PaintAddressBlock(wxDC* dc, const AddressLines& lines, const wxPoint& at, int right,
                       const std::function<void(const wxString&, int, int)>& text) {
    const wxFont font = dc->GetFont();
    const int room = right - at.x;
    // Each line of the address stays one line, a value stored with line ends joined on it: the
    // address keeps to its five lines in the envelope's window, none printed over the next.
    auto line = [&](const wxString& value, int y) {
        const wxString s = OneLineText(value);
        int w = 0, h = 0, descent = 0;
        dc->GetTextExtent(s, &w, &h, &descent);
        if (w <= room) {
            text(s, at.x, y);
            return;
        }
        // The smaller text stands on the line's baseline.
        const int ascent = h - descent;
        dc->SetFont(FontFittingWidth(*dc, font, s, room));
        dc->GetTextExtent(s, &w, &h, &descent);
        text(s, at.x, y + ascent - (h - descent));
        dc->SetFont(font);
    };
    line(lines.def, at.y);
    line(lines.name, at.y + 50);
    int y = at.y + 100;
    // An empty attention line takes no room, and the street moves up 50.
    if (!lines.attention.empty()) {
        line(lines.attention, y);
        y += 50;
    }
    line(lines.street, y);
    line(lines.locality, y + 50);
}

int PrintableRight(const wxPrintout& printout, int textRight) {
    const wxRect page = printout.GetLogicalPageRect();
    int right = std::min(textRight, page.x + page.width);
    // Only what is drawn on the printer keeps to its margins: a preview window may be drawn again
    // while a job runs.
    PrinterMargins printer;
    if (!dynamic_cast<const wxPrinterDC*>(printout.GetDC()) ||
        !PrinterMarginsOfRunningJob(&printer))
        return right;
    const wxRect paper = printout.GetLogicalPaperRect();
    const wxRect pixels = printout.GetPaperRectPixels();
    int ppiX = 0, ppiY = 0;
    printout.GetPPIPrinter(&ppiX, &ppiY);
    // The paper's width in millimetres comes from its pixels and the printer's resolution; a
    // resolution of 0 gives 0, and the margin is then skipped.
    const double paperMm = ppiX > 0 ? pixels.width * 25.4 / ppiX : 0;
    if (paperMm <= printer.right) return right;
    // The printer's right margin is scaled into logical units. For example, 210 mm of paper that
    // is 2100 units wide, with a 5 mm margin, gives 2100 × 205 / 210 = 2050.
    const double printable = paper.width * (paperMm - printer.right) / paperMm;
    return std::min(right, paper.x + static_cast<int>(std::floor(printable)));
}

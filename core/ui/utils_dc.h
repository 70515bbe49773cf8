// Device-context helpers of the printouts: word wrapping of print lines measured on a device
// context (see StrLength in utils.h), the fonts they print with, bitmaps drawn pixel for pixel,
// and the letterhead logo printed at its own resolution.
#pragma once

#include <wx/bitmap.h>
#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include <string>
#include <vector>

class wxDC;
class wxImage;

// Cuts the next print line from the front of *text, measured with the text extent of dc (the
// print font selected) against width in the context's logical units. Without a context the
// whole text is one line.
wxString StrLength(wxDC* dc, wxString* text, int width);
// The printed lines of a text stored with line ends (WrapTextLines in utils.h), measured on dc.
std::vector<wxString> WrapTextLines(wxDC* dc, const wxString& text, int width);

// Draws text centred between the logical x positions left and right, its top at y.
void DrawTextCentred(wxDC& dc, const wxString& text, int left, int right, int y);
// Draws text ending at the logical x position right, its top at y.
void DrawTextRight(wxDC& dc, const wxString& text, int right, int y);
// Draws text from x, its top at y, cut to width (CTextLabel::Text, aligned at the bottom).
void DrawTextFitted(wxDC& dc, const wxString& text, int x, int width, int y);
// The font made smaller, just enough for text to be at most width wide on dc; the font itself
// when the text fits or width is not positive. Leaves one of the fonts tried on dc.
wxFont FontFittingWidth(wxDC& dc, const wxFont& font, const wxString& text, int width);

// A plain font of the printouts: points in the toolkit's points, normal or bold, of the family
// (Swiss unless told), no face name, not underlined.
wxFont PrintFont(long points, bool bold = false, wxFontFamily family = wxFONTFAMILY_SWISS);

// The resolution the printouts' font sizes are made for: a font of p points takes p * 96 / 72
// logical units of the page (with units of 0.1 mm, 10 "points" print at 3.8 points).
constexpr int kPrintFontPpi = 96;

// The factor a font's point size is multiplied by so that text comes out on dc at kPrintFontPpi,
// the same on paper and on the preview. Measured on dc itself: a probe font's height as dc lays
// it out against its height at kPrintFontPpi laid out by the text engine alone, so that neither
// the screen's resolution (GDK_SCALE, an X server's dpi) nor the desktop's text scale
// (GDK_DPI_SCALE, Xft.dpi) enters, only what the context really does with a font. 1 where dc
// prints fonts at kPrintFontPpi, and where it cannot be measured.
double DeviceFontScale(const wxDC& dc);
// The font with its point size multiplied by DeviceFontScale(dc).
wxFont FontForDevice(const wxFont& font, const wxDC& dc);
// PrintFont as large on dc as the printer prints it.
wxFont PrintFontFor(const wxDC& dc, long points, bool bold = false,
                    wxFontFamily family = wxFONTFAMILY_SWISS);

// The font of a stored user-readable description (as the font pickers save it); fallback when the
// description is empty or gives no usable font. chosen (may be null) tells whether the
// description gave the font.
wxFont FontFromDescription(const wxString& description, const wxFont& fallback,
                           bool* chosen = nullptr);

// Draws bmp with its top-left corner at the device point at, one bitmap pixel per device pixel,
// whatever the context's scale and origins (they are put back afterwards). useMask as for
// wxDC::DrawBitmap.
void DrawBitmapInDevicePixels(wxDC& dc, const wxBitmap& bmp, const wxPoint& at, bool useMask);

// The resolution an image stores (pixels per inch), as its loader read it; 0 when it stores none.
double ImageDpi(const wxImage& image);
// The resolution the BMP file bytes stores in its header (pixels per metre, as pixels per
// inch); 0 when it is no BMP or stores none.
double BmpHeaderDpi(const std::string& bytes);

// A logo as the printouts draw it: the image and the resolution it is printed at.
struct PrintLogo {
    // An image without a stored resolution prints one pixel per 0.1 mm, as logos always have.
    static constexpr double kDefaultDpi = 254.0;
    wxBitmap bitmap;  // not valid when there is no logo
    double dpi = kDefaultDpi;
    bool IsOk() const { return bitmap.IsOk(); }
    // Its size in units of 0.1 mm: pixels at its resolution, scaled down to fit in maxSize when
    // it is larger, keeping its proportions (a side of maxSize of 0 or less sets no limit).
    wxSize LogicalSize(const wxSize& maxSize = wxSize()) const;
};

// The logo of the file path at the resolution the file stores (kDefaultDpi when it stores none;
// a BMP's resolution read exactly from its header); not valid, without a message, when there is
// no such image, when the file is no regular file within the limit of files read
// (ReadOutsideFile) or when its header claims more pixels than a picture may have.
PrintLogo LoadPrintLogo(const wxString& path);

// Draws the logo with its top-left corner at (x, y) on a printout whose logical unit is 0.1 mm,
// LogicalSize(maxSize) large, with its mask; returns the logical rectangle it covers.
wxRect DrawPrintLogo(wxDC& dc, const PrintLogo& logo, int x, int y,
                     const wxSize& maxSize = wxSize());

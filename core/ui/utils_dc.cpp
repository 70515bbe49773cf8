#include "utils_dc.h"

#include <wx/dc.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>

#include <cmath>

#include "textlabel.h"
#include "utils.h"

wxString StrLength(wxDC* dc, wxString* text, int width) {
    TextWidthFunc measure;
    if (dc) measure = [dc](const wxString& s) { return dc->GetTextExtent(s).GetWidth(); };
    return StrLength(measure, text, width);
}

void DrawTextCentred(wxDC& dc, const wxString& text, int left, int right, int y) {
    dc.DrawText(text, left + ((right - left) - dc.GetTextExtent(text).x) / 2, y);
}

void DrawTextRight(wxDC& dc, const wxString& text, int right, int y) {
    dc.DrawText(text, right - dc.GetTextExtent(text).x, y);
}

void DrawTextFitted(wxDC& dc, const wxString& text, int x, int width, int y) {
    CTextLabel::Text(&dc, wxPoint(x, y), width, text, wxALIGN_BOTTOM);
}

wxFont PrintFont(long points, bool bold, wxFontFamily family) {
    return wxFont(static_cast<int>(points), family, wxFONTSTYLE_NORMAL,
                  bold ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL, false, wxEmptyString,
                  wxFONTENCODING_DEFAULT);
}

wxFont FontFromDescription(const wxString& description, const wxFont& fallback, bool* chosen) {
    bool ok = false;
    wxFont font = fallback;
    if (!description.empty()) {
        wxFont described = fallback;
        if (described.SetNativeFontInfoUserDesc(description) && described.IsOk()) {
            font = described;
            ok = true;
        }
    }
    if (chosen) *chosen = ok;
    return font;
}

void DrawBitmapInDevicePixels(wxDC& dc, const wxBitmap& bmp, const wxPoint& at, bool useMask) {
    double ux, uy, lx, ly;
    dc.GetUserScale(&ux, &uy);
    dc.GetLogicalScale(&lx, &ly);
    const wxPoint logicalOrigin = dc.GetLogicalOrigin();
    const wxPoint deviceOrigin = dc.GetDeviceOrigin();
    dc.SetUserScale(1.0 / lx, 1.0 / ly);
    dc.SetLogicalOrigin(0, 0);
    dc.SetDeviceOrigin(0, 0);
    dc.DrawBitmap(bmp, at.x, at.y, useMask);
    dc.SetDeviceOrigin(deviceOrigin.x, deviceOrigin.y);
    dc.SetLogicalOrigin(logicalOrigin.x, logicalOrigin.y);
    dc.SetUserScale(ux, uy);
}

double ImageDpi(const wxImage& image) {
    if (!image.HasOption(wxIMAGE_OPTION_RESOLUTIONX)) return 0;
    const double value = image.GetOptionInt(wxIMAGE_OPTION_RESOLUTIONX);
    if (value <= 0) return 0;
    switch (image.GetOptionInt(wxIMAGE_OPTION_RESOLUTIONUNIT)) {
        case wxIMAGE_RESOLUTION_INCHES:
            return value;
        case wxIMAGE_RESOLUTION_CM:
            return value * 2.54;
        default:
            return 0;  // no unit: an aspect ratio, not a resolution
    }
}

wxSize PrintLogo::LogicalSize() const {
    if (!bitmap.IsOk()) return wxSize();
    const double f = 254.0 / dpi;
    return wxSize(int(std::lround(bitmap.GetWidth() * f)),
                  int(std::lround(bitmap.GetHeight() * f)));
}

PrintLogo LoadPrintLogo(const wxString& path) {
    PrintLogo logo;
    if (path.empty() || !wxFileExists(path)) return logo;
    // A missing or unreadable logo is left out without a message.
    wxLogNull quiet;
    wxImage image;
    if (!image.LoadFile(path, wxBITMAP_TYPE_ANY) || !image.IsOk()) return logo;
    const double dpi = ImageDpi(image);
    if (dpi > 0) logo.dpi = dpi;
    logo.bitmap = wxBitmap(image);
    return logo;
}

wxRect DrawPrintLogo(wxDC& dc, const PrintLogo& logo, int x, int y) {
    if (!logo.IsOk()) return wxRect();
    const wxSize size = logo.LogicalSize();
    if (logo.dpi == PrintLogo::kDefaultDpi) {
        dc.DrawBitmap(logo.bitmap, x, y, true);
        return wxRect(wxPoint(x, y), size);
    }
    // Scaled once, to the device's own pixels, so that a fine logo keeps its detail on paper.
    const wxPoint at = dc.LogicalToDevice(x, y);
    const int w = dc.LogicalToDeviceXRel(size.x), h = dc.LogicalToDeviceYRel(size.y);
    if (w <= 0 || h <= 0) return wxRect(wxPoint(x, y), size);
    const wxImage scaled = logo.bitmap.ConvertToImage().Scale(w, h, wxIMAGE_QUALITY_HIGH);
    DrawBitmapInDevicePixels(dc, wxBitmap(scaled), at, true);
    return wxRect(wxPoint(x, y), size);
}

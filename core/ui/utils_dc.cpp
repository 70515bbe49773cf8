#include "utils_dc.h"

#include <wx/dc.h>
#include <wx/dcprint.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/log.h>

#ifdef __WXGTK__
#include <dlfcn.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>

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

namespace {

// The resolution the desktop draws text at on screen and on bitmaps (GDK's font resolution,
// which GDK_DPI_SCALE and Xft.dpi set); 0 when it cannot be asked. Looked up at run time: the
// program links the toolkit, not its headers.
double DesktopFontResolution() {
#ifdef __WXGTK__
    using ScreenFunc = void* (*)();
    using ResolutionFunc = double (*)(void*);
    static const auto screen =
        reinterpret_cast<ScreenFunc>(dlsym(RTLD_DEFAULT, "gdk_screen_get_default"));
    static const auto resolution =
        reinterpret_cast<ResolutionFunc>(dlsym(RTLD_DEFAULT, "gdk_screen_get_resolution"));
    if (screen && resolution) {
        if (void* s = screen()) {
            const double r = resolution(s);
            if (r > 0) return r;
        }
    }
#endif
    return 0;
}

}  // namespace

double DeviceFontScale(const wxDC& dc) {
    double resolution = 0;
    if (wxDynamicCast(&dc, wxPrinterDC)) {
        resolution = wxGetDisplayPPI().y;
    } else {
        resolution = DesktopFontResolution();
        // Without a resolution of its own the desktop draws text at 96 per inch.
        if (resolution <= 0) resolution = 96.0;
    }
    return resolution > 0 ? kPrintFontPpi / resolution : 1.0;
}

wxFont FontForDevice(const wxFont& font, const wxDC& dc) {
    const double scale = DeviceFontScale(dc);
    if (!font.IsOk() || std::fabs(scale - 1.0) < 1e-6) return font;
    wxFont scaled = font;
    scaled.SetFractionalPointSize(font.GetFractionalPointSize() * scale);
    return scaled;
}

wxFont PrintFontFor(const wxDC& dc, long points, bool bold, wxFontFamily family) {
    return FontForDevice(PrintFont(points, bold, family), dc);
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
    // Some loaders store a fraction ("37.79" pixels per centimetre for 96 per inch).
    double value = 0;
    if (!image.GetOption(wxIMAGE_OPTION_RESOLUTIONX).ToCDouble(&value) || value <= 0) return 0;
    switch (image.GetOptionInt(wxIMAGE_OPTION_RESOLUTIONUNIT)) {
        case wxIMAGE_RESOLUTION_INCHES:
            return value;
        case wxIMAGE_RESOLUTION_CM:
            return value * 2.54;
        default:
            return 0;  // no unit: an aspect ratio, not a resolution
    }
}

double BmpFileDpi(const wxString& path) {
    wxLogNull quiet;
    wxFFile file(path, "rb");
    if (!file.IsOpened()) return 0;
    // File header (14 bytes), then the size of the info header; a header of 40 bytes or more
    // holds the horizontal resolution in pixels per metre at byte 38 of the file.
    unsigned char head[42];
    if (file.Read(head, sizeof head) != sizeof head || head[0] != 'B' || head[1] != 'M') return 0;
    auto le32 = [&](int at) {
        return static_cast<uint32_t>(head[at]) | static_cast<uint32_t>(head[at + 1]) << 8 |
               static_cast<uint32_t>(head[at + 2]) << 16 |
               static_cast<uint32_t>(head[at + 3]) << 24;
    };
    if (le32(14) < 40) return 0;
    const auto perMetre = static_cast<int32_t>(le32(38));
    if (perMetre <= 0) return 0;
    return perMetre * 0.0254;
}

wxSize PrintLogo::LogicalSize(const wxSize& maxSize) const {
    if (!bitmap.IsOk()) return wxSize();
    double f = 254.0 / dpi;
    const double w = bitmap.GetWidth() * f, h = bitmap.GetHeight() * f;
    double fit = 1.0;
    if (maxSize.x > 0 && w > maxSize.x) fit = std::min(fit, maxSize.x / w);
    if (maxSize.y > 0 && h > maxSize.y) fit = std::min(fit, maxSize.y / h);
    f *= fit;
    return wxSize(std::max(1, int(std::floor(bitmap.GetWidth() * f + 0.5))),
                  std::max(1, int(std::floor(bitmap.GetHeight() * f + 0.5))));
}

PrintLogo LoadPrintLogo(const wxString& path) {
    PrintLogo logo;
    if (path.empty() || !wxFileExists(path)) return logo;
    // A missing or unreadable logo is left out without a message.
    wxLogNull quiet;
    wxImage image;
    if (!image.LoadFile(path, wxBITMAP_TYPE_ANY) || !image.IsOk()) return logo;
    // The BMP loader rounds its resolution to whole pixels per centimetre: read the header.
    double dpi = BmpFileDpi(path);
    if (dpi <= 0) dpi = ImageDpi(image);
    if (dpi > 0) logo.dpi = dpi;
    logo.bitmap = wxBitmap(image);
    return logo;
}

wxRect DrawPrintLogo(wxDC& dc, const PrintLogo& logo, int x, int y, const wxSize& maxSize) {
    if (!logo.IsOk()) return wxRect();
    const wxSize size = logo.LogicalSize(maxSize);
    if (size == wxSize(logo.bitmap.GetWidth(), logo.bitmap.GetHeight())) {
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

#include "utils_dc.h"

#include <wx/dc.h>
#include <wx/filename.h>
#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>

#ifdef __WXGTK__
#include <glib-object.h>
#include <wx/fontutil.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>

#include "fileread.h"
#include "picturesize.h"
#include "textlabel.h"
#include "utils.h"
#ifdef __WXGTK__
#include "toolkitfunc.h"
#endif

wxString StrLength(wxDC* dc, wxString* text, int width) {
    TextWidthFunc measure;
    if (dc) measure = [dc](const wxString& s) { return dc->GetTextExtent(s).GetWidth(); };
    return StrLength(measure, text, width);
}

std::vector<wxString> WrapTextLines(wxDC* dc, const wxString& text, int width) {
    TextWidthFunc measure;
    if (dc) measure = [dc](const wxString& s) { return dc->GetTextExtent(s).GetWidth(); };
    return WrapTextLines(measure, text, width);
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

wxFont FontFittingWidth(wxDC& dc, const wxFont& font, const wxString& text, int width) {
    dc.SetFont(font);
    const int w = dc.GetTextExtent(text).GetWidth();
    if (w <= width || width <= 0) return font;
    wxFont fitted = font;
    double size = font.GetFractionalPointSize() * width / w;
    // Text does not grow exactly with its size (hinting): step down until it fits.
    for (int i = 0; i < 20 && size > 1; ++i, size *= 0.97) {
        fitted.SetFractionalPointSize(size);
        dc.SetFont(fitted);
        if (dc.GetTextExtent(text).GetWidth() <= width) break;
    }
    return fitted;
}

wxFont PrintFont(long points, bool bold, wxFontFamily family) {
    return wxFont(static_cast<int>(points), family, wxFONTSTYLE_NORMAL,
                  bold ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL, false, wxEmptyString,
                  wxFONTENCODING_DEFAULT);
}

namespace {

// The layout of text by the toolkit's text engine (Pango), looked up at run time (see
// ToolkitFunction). Every function is null when the engine is not there.
struct TextEngine {
    void* (*fontMap)() = nullptr;                        // pango_cairo_font_map_get_default
    void* (*newContext)(void*) = nullptr;                // pango_font_map_create_context
    void (*setResolution)(void*, double) = nullptr;      // pango_cairo_context_set_resolution
    void* (*newLayout)(void*) = nullptr;                 // pango_layout_new
    void (*setFont)(void*, const void*) = nullptr;       // pango_layout_set_font_description
    void (*setText)(void*, const char*, int) = nullptr;  // pango_layout_set_text
    void (*getSize)(void*, int*, int*) = nullptr;        // pango_layout_get_size (1/1024 units)
    bool Ok() const {
        return fontMap && newContext && setResolution && newLayout && setFont && setText && getSize;
    }
};

const TextEngine& Engine() {
    static const TextEngine engine = [] {
        TextEngine e;
#ifdef __WXGTK__
        ToolkitFunction(&e.fontMap, "pango_cairo_font_map_get_default");
        ToolkitFunction(&e.newContext, "pango_font_map_create_context");
        ToolkitFunction(&e.setResolution, "pango_cairo_context_set_resolution");
        ToolkitFunction(&e.newLayout, "pango_layout_new");
        ToolkitFunction(&e.setFont, "pango_layout_set_font_description");
        ToolkitFunction(&e.setText, "pango_layout_set_text");
        ToolkitFunction(&e.getSize, "pango_layout_get_size");
#endif
        return e;
    }();
    return engine;
}

// The text that measures a font: its line height is the font's, whatever the glyphs.
const char kProbeText[] = "Hg";

// The font that measures a context: the printouts' plain font at points.
wxFont ProbeFont(double points) {
    wxFont probe = PrintFont(10);
    probe.SetFractionalPointSize(points);
    return probe;
}

// The height of the probe text in the probe font of points at ppi pixels per inch, laid out by
// the text engine itself, away from any screen or device; 0 when the engine cannot be reached.
double MeasureEngineLineHeight(double points, double ppi) {
#ifdef __WXGTK__
    const TextEngine& e = Engine();
    const wxFont font = ProbeFont(points);
    const wxNativeFontInfo* info = font.IsOk() ? font.GetNativeFontInfo() : nullptr;
    if (!e.Ok() || !info || !info->description) return 0;
    void* map = e.fontMap();
    if (!map) return 0;
    void* context = e.newContext(map);
    if (!context) return 0;
    e.setResolution(context, ppi);
    void* layout = e.newLayout(context);
    int width = 0, height = 0;
    if (layout) {
        e.setFont(layout, info->description);
        e.setText(layout, kProbeText, -1);
        e.getSize(layout, &width, &height);
        g_object_unref(layout);
    }
    g_object_unref(context);
    return height / 1024.0;
#else
    (void)points;
    (void)ppi;
    return 0;
#endif
}

// MeasureEngineLineHeight, remembered: a page asks it several times for the same context (each
// of its fonts). Called on the GUI thread only, like everything that draws, so the cache needs no
// lock; it holds the few sizes of the contexts printed on lately.
double EngineLineHeight(double points, double ppi) {
    static std::map<std::pair<double, double>, double> known;
    const auto key = std::make_pair(points, ppi);
    const auto at = known.find(key);
    if (at != known.end()) return at->second;
    if (known.size() >= 64) known.clear();
    const double height = MeasureEngineLineHeight(points, ppi);
    known.emplace(key, height);
    return height;
}

}  // namespace

double DeviceFontScale(const wxDC& dc) {
    // Measured on the context itself: the probe font's line height as the context lays it out,
    // against its height at kPrintFontPpi. Large, so that whole units and hinting do not count:
    // about 1000 logical units and 1000 device pixels.
    const double devicePerLogical = std::fabs(dc.LogicalToDeviceYRel(100000) / 100000.0);
    if (!dc.IsOk() || devicePerLogical <= 0) return 1.0;
    const double logical = std::max(1000.0, 1000.0 / devicePerLogical);
    // A font of p points is about 1.2 p * kPrintFontPpi / 72 high.
    const double points = std::min(50000.0, logical / (1.2 * kPrintFontPpi / 72.0));
    const wxFont probe = ProbeFont(points);
    const double expected = EngineLineHeight(points, kPrintFontPpi);
    wxCoord width = 0, height = 0;
    dc.GetTextExtent(kProbeText, &width, &height, nullptr, nullptr, &probe);
    if (expected <= 0 || height <= 0) return 1.0;
    const double scale = expected / height;
    // What is left within the measure's own precision is no difference.
    return std::fabs(scale - 1.0) < 0.005 ? 1.0 : scale;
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

double BmpHeaderDpi(const std::string& bytes) {
    // File header (14 bytes), then the size of the info header; a header of 40 bytes or more
    // holds the horizontal resolution in pixels per metre at byte 38 of the file.
    if (bytes.size() < 42 || bytes[0] != 'B' || bytes[1] != 'M') return 0;
    auto le32 = [&](int at) {
        const auto byte = [&](int i) { return static_cast<uint32_t>(uint8_t(bytes[at + i])); };
        return byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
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
    if (path.empty()) return logo;
    // A missing or unreadable logo is left out without a message. It is read as every outside
    // file (a pipe would hold the print) and decoded only when its header claims a size that
    // may be decoded.
    std::string bytes;
    if (!ReadOutsideFile(path, bytes).ok() || CheckPictureSize(bytes) != PictureSize::Fits)
        return logo;
    wxLogNull quiet;
    wxImage image;
    wxMemoryInputStream in(bytes.data(), bytes.size());
    if (!image.LoadFile(in, wxBITMAP_TYPE_ANY) || !image.IsOk()) return logo;
    // The BMP loader rounds its resolution to whole pixels per centimetre: read the header.
    double dpi = BmpHeaderDpi(bytes);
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

// Test support of the printouts: the paper a printout is given when its pages are rendered onto
// memory bitmaps, as the printing framework gives it, and a logo as web pages have it.
#pragma once

#include <wx/dc.h>
#include <wx/image.h>
#include <wx/prntbase.h>

#include <string>

namespace kobtest {

// Paper of mmW x mmH millimetres at dpi pixels per inch, in whole pixels.
inline wxSize PaperPixels(int mmW, int mmH, int dpi) {
    return wxSize(int(mmW / 25.4 * dpi + 0.5), int(mmH / 25.4 * dpi + 0.5));
}

// Gives printout dc as that paper, before it is prepared: the screen at 96 dpi, the printer at
// dpi, the page as large as the paper.
inline void GivePaper(wxPrintout& printout, wxDC& dc, int mmW, int mmH, int dpi) {
    const wxSize px = PaperPixels(mmW, mmH, dpi);
    printout.SetDC(&dc);
    printout.SetPPIScreen(96, 96);
    printout.SetPPIPrinter(dpi, dpi);
    printout.SetPageSizePixels(px.x, px.y);
    printout.SetPageSizeMM(mmW, mmH);
    printout.SetPaperRectPixels(wxRect(wxPoint(0, 0), px));
}

// Writes a logo as a web page has it, 600 x 200 pixels at 72 dpi (212 mm wide at its own size),
// all blue (0, 0, 160), as a PNG file at path; the path.
inline wxString WriteWebLogo(const std::string& path) {
    wxImage web(600, 200);
    web.SetRGB(wxRect(0, 0, 600, 200), 0, 0, 160);
    web.SetOption(wxIMAGE_OPTION_RESOLUTIONUNIT, wxIMAGE_RESOLUTION_INCHES);
    web.SetOption(wxIMAGE_OPTION_RESOLUTIONX, 72);
    web.SetOption(wxIMAGE_OPTION_RESOLUTIONY, 72);
    if (!web.SaveFile(path, wxBITMAP_TYPE_PNG)) return wxString();
    return wxString::FromUTF8(path.c_str());
}

}  // namespace kobtest

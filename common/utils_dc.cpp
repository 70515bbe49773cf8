/*
 * Adapts StrLength to a device context, measuring each candidate line with the context's text
 * extent.
 */
#include "utils_dc.h"

#include <wx/dc.h>

#include "utils.h"

wxString StrLength(wxDC* dc, wxString* text, int width) {
    TextWidthFunc measure;
    if (dc) measure = [dc](const wxString& s) { return dc->GetTextExtent(s).GetWidth(); };
    return StrLength(measure, text, width);
}

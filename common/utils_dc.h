// Word wrapping of print lines measured on a device context (see StrLength in utils.h).
#pragma once

#include <wx/string.h>

class wxDC;

// Cuts the next print line from the front of *text, measured with the text extent of dc (the
// print font selected) against width in the context's logical units. Without a context the
// whole text is one line.
wxString StrLength(wxDC* dc, wxString* text, int width);

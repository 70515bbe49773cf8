// The company letterhead, painted alike by every printout on letter paper (documents, sheets,
// reminder letters, the information block of slips): the logo at the origin plus (plo, plv), and
// at the origin plus (pio, piv) the company name in the company font (only when one is set), street
// and place in contactBold, telephone, fax and mail in contact, 40 apart.
#pragma once

#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include <functional>

#include "docprint.h"
#include "utils_dc.h"

class wxDC;

struct LetterheadFonts {
    wxFont company;
    bool companyOk = false;
    wxFont contact;
    wxFont contactBold;
};

// The company font from its description (set.fnt); companyOk false when none is set or it cannot
// be made. The contact lines in the plain print font of contactSize points. Each sized for dc as
// the printer prints it (FontForDevice), on a preview too.
LetterheadFonts MakeLetterheadFonts(const DocPrintSettings& set, long contactSize, const wxDC& dc);

// Draws the letterhead; text draws one text at a logical position with the font already on the
// context (each of the six texts is handed to it, empty or not), logoPlaced (when given) is told
// where the logo went. The logo keeps to the letterhead's area (LetterheadLogoRoom): a larger one
// is printed smaller, in its proportions.
void PaintLetterhead(wxDC* dc, const DocPrintSettings& set, const PrintLogo& logo,
                     const LetterheadFonts& fonts,
                     const std::function<void(const wxString&, int, int)>& text,
                     const std::function<void(const wxRect&)>& logoPlaced = nullptr,
                     int areaBottom = 0);

// The largest size the logo may take from its place (the origin plus plo, plv): up to the right
// margin of the page (as wide as the left one, set.x) and down to areaBottom, the logical y where
// the printout's own content starts under the letterhead (0: the foot of the page). A logo placed
// beyond one of these limits keeps only to the page's edge on that side.
wxSize LetterheadLogoRoom(const DocPrintSettings& set, int areaBottom);

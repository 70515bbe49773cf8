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
class wxPrintout;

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
// where the logo went. The logo keeps clear of the printout's own content (LetterheadLogoRoom):
// the band from areaBottom down and the addressee's window address. A larger one is printed
// smaller, in its proportions.
void PaintLetterhead(wxDC* dc, const DocPrintSettings& set, const PrintLogo& logo,
                     const LetterheadFonts& fonts,
                     const std::function<void(const wxString&, int, int)>& text,
                     const std::function<void(const wxRect&)>& logoPlaced = nullptr,
                     int areaBottom = 0, const wxRect& address = wxRect());

// The addressee of a letter: salutation, name, attention line, street, locality.
struct AddressLines {
    wxString def, name, attention, street, locality;
};

// Draws the addressee in the font on dc, from at down, 50 apart: salutation, name, the attention
// line only when it is not empty (without it the lines below close up), street, locality, each on
// its one line (a value stored with line ends joined on it, OneLineText). A line
// wider than the room from at.x to right is drawn in that font made just small enough to fit, on
// the same baseline; a line that fits is drawn as it is. text draws one line at a logical
// position with its font already on the context. The block's own font is on dc afterwards.
void PaintAddressBlock(wxDC* dc, const AddressLines& lines, const wxPoint& at, int right,
                       const std::function<void(const wxString&, int, int)>& text);

// The logical x up to which a line of a portrait printout may print, whose own text area ends at
// textRight (the right border of its table, the edge of its body): that edge, or the edge of what
// the printer prints where that lies further left: the page's edge, and while the printout prints
// on a printer whose margins the job knows (PrinterMarginsOfRunningJob) the printer's right
// margin.
int PrintableRight(const wxPrintout& printout, int textRight);

// The addressee's window of a letter whose address starts at the logical point at: from there to
// the page's right edge, as high as the five lines an address takes (50 apart).
wxRect LetterheadAddressWindow(const DocPrintSettings& set, const wxPoint& at);

// The largest size the logo may take from its place (the origin plus plo, plv), for
// DrawPrintLogo: (0, 0) when it keeps its own size, else smaller in its proportions so that it
// keeps to the page (up to the right margin, as wide as the left one, set.x, and the foot) and
// out of the printout's own content: the band from areaBottom down across the page (the
// document's title and data, the information lines; 0: none) and the address window (empty:
// none). Where content lies right of and below the logo's place, the logo ends at its left edge
// or at its top, whichever leaves it larger. A limit the place already lies beyond is not kept:
// a logo placed off the page's right margin keeps only to its edge, one placed inside the band
// or the window stays where the user put it.
wxSize LetterheadLogoRoom(const DocPrintSettings& set, const PrintLogo& logo, int areaBottom,
                          const wxRect& address);

// The rules of the document printout, without window headers: the letterhead, company and
// text-size settings it reads, the page breaks of a document's lines, the texts it composes
// (title, VAT-number line, the rows of the totals in each layout). The printout
// (printing/ui/kobpanelprint.h) measures and draws; these functions decide what goes where.
#pragma once

#include <wx/string.h>

#include <vector>

#include "kobpaneldata.h"
#include "utils.h"

class wxConfigBase;

// --- Settings -------------------------------------------------------------------------------

// What the document printout reads from the configuration store. Positions and sizes are in
// logical units of the page (0.1 mm on A4 and A5), text sizes in points.
struct DocPrintSettings {
    // Letterhead: the A4 set, or the A5 set ("_T3" keys) for layout T3.
    wxString fnt;  // company-name font as a user-readable description; empty: none chosen
    long tes = 0;  // non-zero: the full letterhead on the first page only
    long pio = 0;  // company block, horizontal and vertical offset
    long piv = 0;
    long plo = 0;  // logo, horizontal and vertical offset (may be negative)
    long plv = 0;
    long tbv = 0;  // customer block, top and left edge
    long tbh = 0;
    long tbd = 0;  // left edge of the date line
    wxString dta;  // text printed before the date
    wxString bmp;  // path of the logo image; empty: no logo
    long x = 0;    // origin of all printed content on the page
    long y = 0;
    long pageW = 0;  // logical page: P4X x P4Y, or P5X x P5Y for layout T3
    long pageH = 0;
    // Company data.
    wxString soc, via, loc, tel, fax, mai, iva;
    // Text sizes of the four layouts (identification, body, labels; T4 also the address), the T4
    // code alignment (0 left, 1 centred, 2 right) and code length (1: 13 characters, else 20).
    long fst1a = 0, fst1b = 0, fst1c = 0;
    long fst2a = 0, fst2b = 0, fst2c = 0;
    long fst3a = 0, fst3b = 0, fst3c = 0;
    long fst4a = 0, fst4b = 0, fst4c = 0, fst4d = 0, fst4e = 0, fst4f = 0;
};

// The logical page every printout fits into the paper's margins, in tenths of a millimetre:
// /Settings/P4X by /Settings/P4Y (default 2100 by 2970, A4), or with a5 /Settings/P5X by
// /Settings/P5Y (default 1480 by 2100, A5). Either size of 0 or less, which an older version could
// store, cannot be printed with and gives its own default. Landscape printouts swap the two.
struct LogicalPage {
    long width = 0;
    long height = 0;
};
LogicalPage ReadLogicalPage(const wxConfigBase& config, bool a5 = false);

// The logical page of a printout on A4 paper: ReadLogicalPage of the configuration store (the A4
// default when there is none), its width and height swapped for a landscape printout.
LogicalPage ReadPrintoutPage(const wxConfigBase* config, bool landscape = false);

// Reads the settings under /Settings/: the A5 letterhead set and page size when a5 (layout T3),
// else the A4 set; the company data and all text sizes in either case. An absent key gives its
// default. A page size or a text size of 0 or less cannot be printed with and also gives the
// default.
DocPrintSettings ReadDocPrintSettings(const wxConfigBase& config, bool a5);

// --- Page breaks ----------------------------------------------------------------------------

// The pagination constants of a layout, in logical units.
struct DocPageMetrics {
    int fontSize = 0;       // body text size the lines are measured with
    int lineHeight = 0;     // one printed line
    int concerneWidth = 0;  // wrapping width of the subject
    int descWidth = 0;      // wrapping width of the description column
    int pageLimit = 0;      // height of lines a page holds (after the subject on page 1)
    int lastPageLimit = 0;  // the same on the last page, which also holds the totals
    int shortHeadGain = 0;  // what a page with the short head holds more
};

// The constants for data.FORMATO with the given text sizes; false (metrics untouched) when the
// document has no layout (FORMATO outside 0..3).
bool GetDocPageMetrics(const KobPanelData& data, const DocPrintSettings& settings,
                       DocPageMetrics* metrics);

// Layout T3 prints its totals as a list under the last line: its last page keeps one row of
// room for each optional row of that list.
int DocT3LastPageLimit(const KobPanelData& data);

// Page boundaries of a document.
struct DocPages {
    int pageCount = 1;
    int concerneHeight = 0;      // height of the wrapped subject on page 1; 0 without subject
    std::vector<int> pageStart;  // pageCount + 1 entries: page p prints the lines from entry
                                 // p - 1 up to, not including, entry p
};

// Breaks the lines of a document into pages. rowLines holds the printed lines of each grid
// line's description (a line takes at least one); concerneLines those of the subject (0: no
// subject). A line never splits: the line that would pass the page limit opens the next page
// (one taller than a page gets a page of its own). shortHead: pages after the first carry the
// short head and hold shortHeadGain more. totals: the last page must also hold the totals; when
// its lines pass the last-page limit a page with the totals only is added.
DocPages PaginateDocument(int concerneLines, const std::vector<int>& rowLines,
                          const DocPageMetrics& metrics, bool shortHead, bool totals);

// How many printed lines the text makes at this width (WrapTextLines: each stored line on lines
// of its own; 0 for an empty text).
int CountPrintLines(const TextWidthFunc& measure, const wxString& text, int width);

// --- Texts ----------------------------------------------------------------------------------

// The printed title: DOCUMENTO + " N° " + the document number (DocumentNumberText, docstore.h).
wxString DocPrintTitle(const KobPanelData& data);

// The company's VAT number as printed: a 12-character number grouped as "CHE-123.456.789 IVA",
// any other length after "Numero IVA: "; empty for an empty number.
wxString VatNumberLine(const wxString& number);

// "Fr", "€" or "$" for VALUTA 0, 1, 2; empty for any other value.
wxString CurrencySign(long valuta);

// --- Totals ---------------------------------------------------------------------------------

// The texts of the editor's total labels, which the printout prints as they stand.
struct DocTotalTexts {
    wxString somma;     // 6016: net amount
    wxString ivaRate;   // 6017: VAT rate
    wxString iva;       // 6020: VAT amount
    wxString totale;    // 6021: total
    wxString daPagare;  // 6022: amount due
};

struct DocTotalsRow {
    wxString label;
    wxString value;
    bool centred = false;  // boxes of T1/T4: label centred in the box, else 20 from its left
    bool bold = false;     // the amount row of T2 and T3
    int y = 0;             // T2: offset of the row from the page origin
};

// Layouts T1 and T4: the boxes left of the amount-due box, in order (discount, sum without VAT,
// VAT rate, VAT amount, postage, sum, deposit, each when it applies).
std::vector<DocTotalsRow> DocTotalsBoxes(const KobPanelData& data, const DocTotalTexts& texts);
// Layouts T1 and T4: the amount-due box ("Totale Fr", "Scoperto €", ...) and its amount.
DocTotalsRow DocAmountDueBox(const KobPanelData& data, const DocTotalTexts& texts);
// Layout T2: the rows of the totals panel with their places (no postage row).
std::vector<DocTotalsRow> DocT2TotalsRows(const KobPanelData& data, const DocTotalTexts& texts);
// Layout T3: the rows of the totals list, the bold amount row last.
std::vector<DocTotalsRow> DocT3TotalsRows(const KobPanelData& data, const DocTotalTexts& texts);

/*
 * Prints the sheet open in a FogPanel. Construction reads font sizes and layout from the settings;
 * OnPreparePrinting wraps the body, in the body font, into lines and records where each page's
 * lines begin, which fixes the page count. OnPrintPage maps the logical page, then draws the
 * letterhead and addressee on page 1 or a short reference header on later pages, that page's body
 * lines and, on the last page, the closing note. Every text goes through Draw, which flattens it
 * to one line and can record it in a trace.
 */
#include "fogpanelprint.h"

#include <wx/config.h>
#include <wx/dc.h>
#include <wx/filefn.h>
#include <wx/font.h>
#include <wx/image.h>
#include <wx/log.h>

#include "docprint.h"
#include "fogpanel.h"
#include "letterhead.h"
#include "linebreak.h"
#include "sheetstore.h"
#include "utils_dc.h"

namespace {

// Body lines: page 1 starts at 1000, later pages at 115; a page is full past 2550.
constexpr int kBodyWidth = 1850;
constexpr int kLineStep = 50;
constexpr int kFirstBodyY = 1000;
constexpr int kLaterBodyY = 115;
constexpr int kLastBodyY = 2550;

}  // namespace

FogPanelPrint::FogPanelPrint(const wchar_t* title, FogPanel* page, wxPageSetupDialogData* setup)
    : wxPrintout(title), m_pPageSetup(setup) {
    // Otherwise both page bounds stay 0 and HasPage refuses every page.
    if (page && setup) {
        m_nMinPage = 1;
        m_nMaxPage = 1;
        m_pPanel = page;
    }
    wxConfigBase* c = wxConfigBase::Get();
    // The numbers are the font sizes used when the settings hold none.
    m_nFSFIA = c->ReadLong(L"/Settings/FSFIA", 23L);
    m_nFSFIB = c->ReadLong(L"/Settings/FSFIB", 28L);
    m_nFSFIC = c->ReadLong(L"/Settings/FSFIC", 17L);
    m_nTBC = static_cast<int>(c->ReadLong(L"/Settings/TA_TBC", 1125L));
    m_set = ReadDocPrintSettings(*c, false);
    m_nX = static_cast<int>(m_set.x);
    m_nY = static_cast<int>(m_set.y);
    m_nPageW = static_cast<int>(m_set.pageW);
    m_nPageH = static_cast<int>(m_set.pageH);
    m_bmpLogo = LoadPrintLogo(m_set.bmp);
}

FogPanelPrint::~FogPanelPrint() = default;

void FogPanelPrint::GetPageInfo(int* minPage, int* maxPage, int* selFrom, int* selTo) {
    *minPage = m_nMinPage;
    *maxPage = m_nMaxPage;
    *selFrom = m_nMinPage;
    *selTo = m_nMaxPage;
}

bool FogPanelPrint::HasPage(int page) { return page >= m_nMinPage && page <= m_nMaxPage; }

void FogPanelPrint::OnPreparePrinting() {
    wxDC* dc = GetDC();
    if (!dc || !m_pPanel) return;
    // Wrapping measures with the font the body is printed in, so the cut lines fit the width when
    // drawn.
    dc->SetFont(PrintFontFor(*dc, m_nFSFIB));
    m_arrLines.clear();
    // Each page's first line index is pushed when it begins, and the final push closes the last
    // page: 40 lines give {0, 32, 40}, two pages; an empty body gives {0, 0}, one page.
    m_arrPages.assign(1, 0);
    m_nMaxPage = 1;
    int count = 0;
    int y = kFirstBodyY;
    // Every line end of the body breaks its line, a lone CR as well as LF (WrapTextLines).
    for (const wxString& line : WrapTextLines(dc, m_pPanel->m_Data.CONTENUTO, kBodyWidth)) {
        if (y > kLastBodyY) {
            m_arrPages.push_back(count);
            y = kLaterBodyY;
            ++m_nMaxPage;
        }
        m_arrLines.Add(line);
        ++count;
        y += kLineStep;
    }
    m_arrPages.push_back(count);
}

void FogPanelPrint::MapPage() {
    wxDC* dc = GetDC();
    dc->SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc->SetBrush(*wxTRANSPARENT_BRUSH);
    dc->SetPen(*wxBLACK_PEN);
    FitThisSizeToPageMargins(wxSize(m_nPageW, m_nPageH), *m_pPageSetup);
    const wxRect paper = GetLogicalPaperRect();
    // Half of the paper left over on each side centres the fitted page.
    OffsetLogicalOrigin((paper.width - m_nPageW) / 2, (paper.height - m_nPageH) / 2);
}

void FogPanelPrint::Draw(wxDC* dc, const wxString& text, int x, int y, int page) {
    // One line each: the body comes cut into its lines, and a one-line value stored with line
    // ends (the closing note, the letterhead's texts) is joined, never printed over the next.
    const wxString line = OneLineText(text);
    // An empty text draws nothing but is still traced.
    if (!line.empty()) dc->DrawText(line, x, y);
    if (m_pTrace) m_pTrace->push_back({line, x, y, page});
}

void FogPanelPrint::DrawReference(wxDC* dc, int page, int y) {
    dc->SetFont(PrintFontFor(*dc, m_nFSFIA, true));
    Draw(dc, wxString(L"Riferimento N\u00b0 ") + RecordNumberText(m_pPanel->m_Data.NKOB), m_nX + 10,
         y, page);
    dc->SetFont(PrintFontFor(*dc, m_nFSFIA));
    // The count is the one OnPreparePrinting left, so pages must be prepared before they are
    // drawn.
    Draw(dc, wxString::Format(L"Pagina %d di %d", page, m_nMaxPage), m_nX + 10, y + 40, page);
}

void FogPanelPrint::DrawLetterhead(wxDC* dc) {
    const int X = m_nX, Y = m_nY;
    // The addressee's column starts TA_TBC to the right of the letterhead origin.
    const int ax = X + m_nTBC;
    // The logo ends where the addressee's window and the sheet's own header begin.
    PaintLetterhead(
        dc, m_set, m_bmpLogo, MakeLetterheadFonts(m_set, m_nFSFIA, *dc),
        [&](const wxString& s, int x, int y) { Draw(dc, s, x, y, 1); }, nullptr, Y + 785,
        LetterheadAddressWindow(m_set, wxPoint(ax, Y + 400)));

    // The sheet's own header sits between the letterhead and the addressee.
    DrawReference(dc, 1, Y + 785);

    const FogPanelData& d = m_pPanel->m_Data;
    dc->SetFont(PrintFontFor(*dc, m_nFSFIB));
    PaintAddressBlock(dc, {d.DEF, d.CLIENTE, d.DEDICA, d.VIA, d.LOCALITA}, wxPoint(ax, Y + 400),
                      PrintableRight(*this, X + kBodyWidth),
                      [&](const wxString& s, int x, int y) { Draw(dc, s, x, y, 1); });
    // Without a valid date only the prefix m_set.dta is printed.
    const wxString date = d.DATA.IsValid() ? d.DATA.Format(L"%d.%m.%Y") : wxString();
    Draw(dc, m_set.dta + date, X + static_cast<int>(m_set.tbd), Y + 825, 1);
}

bool FogPanelPrint::OnPrintPage(int page) {
    wxDC* dc = GetDC();
    if (!dc || !m_pPanel || !m_pPageSetup) return false;
    MapPage();
    if (page == 1) {
        DrawLetterhead(dc);
    } else {
        DrawReference(dc, page, m_nY);
    }
    // The body is drawn only when there are at least as many lines as the page number and
    // m_arrPages holds an end for this page; an empty body prints none.
    if (static_cast<int>(m_arrLines.size()) >= page && page < static_cast<int>(m_arrPages.size())) {
        dc->SetFont(PrintFontFor(*dc, m_nFSFIB));
        int y = m_nY + (page == 1 ? 900 : kLaterBodyY);
        // A page's lines run from its own start up to the next page's start.
        for (int i = m_arrPages[page - 1]; i < m_arrPages[page]; ++i) {
            Draw(dc, m_arrLines[i], m_nX, y, page);
            y += kLineStep;
        }
    }
    // The note stands at a fixed height below the last body line, on the last page only.
    if (page == m_nMaxPage) {
        dc->SetFont(PrintFontFor(*dc, m_nFSFIC));
        Draw(dc, m_pPanel->m_Data.NOTE, m_nX + 12, m_nY + 2600, page);
    }
    return true;
}

/*
 * Prints the rows of an article grid as a paged list. The constructor reads the company name, the
 * drawing origin and the logical page size from the configuration. OnPreparePrinting wraps each
 * description at kWrap to find each row's height and splits the rows into pages with
 * PriceListPageStarts. OnPrintPage then draws the header boxes, the print date, the title and
 * "page of total", followed by that page's rows. OnPrintPage relies on m_arrPages being filled by
 * OnPreparePrinting first; if it is empty, only the frame is drawn.
 */
#include "articlelistprint.h"

#include <wx/cmndata.h>
#include <wx/config.h>
#include <wx/dc.h>
#include <wx/font.h>

#include <algorithm>

#include "docprint.h"
#include "listtext.h"
#include "ovgrid.h"
#include "utils_dc.h"
#include "warehouse.h"

namespace {

// Used both when measuring and when drawing, so the line breaks counted for the page split are the
// same ones that get printed.
constexpr int kWrap = 1050;  // width of a description line

}  // namespace

ArticleListPrint::ArticleListPrint(const wxString& title, OVGrid* grid,
                                   const ArticleListLayout& layout,
                                   wxPageSetupDialogData* pageSetup)
    : wxPrintout(title), m_layout(layout) {
    if (!grid || !pageSetup) return;
    // One page is reported until OnPreparePrinting has counted the real pages.
    m_nMinPage = 1;
    m_nMaxPage = 1;
    if (wxConfigBase* config = wxConfigBase::Get()) {
        m_strSoc = config->Read("/Settings/GN_SOC", wxEmptyString);
        // These defaults are the top-left corner of the drawing in logical units, used when the
        // settings have no value.
        m_nX = config->ReadLong("/Settings/TA_X", 125);
        m_nY = config->ReadLong("/Settings/TA_Y", 185);
    }
    const LogicalPage page = ReadPrintoutPage(wxConfigBase::Get());
    m_nPageW = static_cast<int>(page.width);
    m_nPageH = static_cast<int>(page.height);
    m_pGrid = grid;
    m_pPageSetup = pageSetup;
}

ArticleListPrint::~ArticleListPrint() = default;

wxString ArticleListPrint::Subtitle() const { return m_strSoc; }

// Fits the fixed logical page into the page margins, then moves the origin so the page sits
// centred on the paper. For example, a logical paper width of 2100 and a page width of 2000 shift
// the origin by 50.
void ArticleListPrint::MapPage(wxDC* dc) {
    dc->SetBackgroundMode(wxTRANSPARENT);
    dc->SetBrush(*wxTRANSPARENT_BRUSH);
    dc->SetPen(*wxBLACK_PEN);
    FitThisSizeToPageMargins(wxSize(m_nPageW, m_nPageH), *m_pPageSetup);
    const wxRect paper = GetLogicalPaperRect();
    OffsetLogicalOrigin((paper.width - m_nPageW) / 2, (paper.height - m_nPageH) / 2);
}

void ArticleListPrint::OnPreparePrinting() {
    wxDC* dc = GetDC();
    if (!dc || !m_pPageSetup) return;
    MapPage(dc);
    // This is the same font OnPrintPage uses for the rows, so the measured widths match the drawn
    // ones.
    dc->SetFont(PrintFontFor(*dc, 22, false, wxFONTFAMILY_MODERN));
    std::vector<int> heights;
    if (m_pGrid) {
        heights.reserve(static_cast<size_t>(m_pGrid->GetLine()));
        for (int i = 0; i < m_pGrid->GetLine(); ++i) {
            wxString text = OneLineText(m_pGrid->GetValue(m_layout.textColumn, i));
            int pieces = 0;
            // StrLength cuts from the text the part that fits in kWrap. The do-while counts at
            // least one piece, so an empty description still gets a one-line height.
            do {
                StrLength(dc, &text, kWrap);
                ++pieces;
            } while (!text.empty());
            heights.push_back(PriceListLineHeight(pieces));
        }
    }
    m_arrPages = PriceListPageStarts(heights);
    // m_arrPages holds each page's first row plus one final end index, so there is one page fewer
    // than entries. An empty grid gives {0,0}, which is one page.
    m_nMaxPage = static_cast<int>(m_arrPages.size()) - 1;
}

bool ArticleListPrint::HasPage(int page) { return page >= m_nMinPage && page <= m_nMaxPage; }

void ArticleListPrint::GetPageInfo(int* minPage, int* maxPage, int* selFrom, int* selTo) {
    *minPage = m_nMinPage;
    *maxPage = m_nMaxPage;
    *selFrom = m_nMinPage;
    *selTo = m_nMaxPage;
}

bool ArticleListPrint::OnPrintPage(int page) {
    wxDC* dc = GetDC();
    if (!dc) return false;
    if (!m_pPageSetup) return true;
    MapPage(dc);
    const long X = m_nX;
    const long Y = m_nY;

    dc->SetFont(PrintFontFor(*dc, 17));
    dc->DrawRoundedRectangle(X, Y, 1825, 125, 15);
    dc->DrawLine(X, Y + 50, X + 1825, Y + 50);
    DrawTextCentred(*dc, L"Data stampa", X, X + 250, Y + 10);
    dc->DrawLine(X + 250, Y, X + 250, Y + 50);
    dc->DrawText(m_layout.title, X + 265, Y + 10);
    dc->DrawLine(X + 1575, Y, X + 1575, Y + 50);
    DrawTextCentred(*dc, L"Pagina", X + 1575, X + 1825, Y + 10);
    dc->DrawRoundedRectangle(X, Y + 145, 1825, 2455, 15);
    dc->DrawLine(X, Y + 195, X + 1825, Y + 195);
    DrawTextCentred(*dc, L"Codice", X, X + 390, Y + 155);
    dc->DrawLine(X + 390, Y + 145, X + 390, Y + 195);
    dc->DrawText(L"Articolo", X + 405, Y + 155);
    dc->DrawLine(X + 1470, Y + 145, X + 1470, Y + 195);
    dc->DrawText(m_layout.valueCaption, X + 1485, Y + 155);

    dc->SetFont(PrintFontFor(*dc, 26));
    DrawTextCentred(*dc, wxDateTime::Today().Format("%d.%m.%Y"), X, X + 250, Y + 65);
    dc->DrawText(Subtitle(), X + 265, Y + 65);
    DrawTextCentred(*dc, wxString::Format("%d di %d", page, m_nMaxPage), X + 1575, X + 1825,
                    Y + 65);

    // A page outside what OnPreparePrinting counted, or a call before it ran, prints the frame and
    // header only.
    if (!m_pGrid || page < 1 || page >= static_cast<int>(m_arrPages.size())) return true;
    dc->SetFont(PrintFontFor(*dc, 22, false, wxFONTFAMILY_MODERN));
    long y = Y + 225;
    // Clamped to the grid's current row count in case the grid has fewer rows than when the pages
    // were counted.
    const int last = std::min(m_arrPages[page], m_pGrid->GetLine());
    for (int i = m_arrPages[page - 1]; i < last; ++i) {
        DrawTextCentred(*dc, OneLineText(m_pGrid->GetValue(m_layout.codeColumn, i)), X, X + 390, y);
        wxString text = OneLineText(m_pGrid->GetValue(m_layout.textColumn, i));
        dc->DrawText(StrLength(dc, &text, kWrap), X + 405, y);
        while (!text.empty()) {
            // Each continuation line adds 35 and each row ends with 50, giving 50+35·(pieces−1).
            // This matches PriceListLineHeight, for example 120 for three pieces.
            y += 35;
            dc->DrawText(StrLength(dc, &text, kWrap), X + 405, y);
        }
        const wxString value = OneLineText(m_pGrid->GetValue(m_layout.valueColumn, i));
        // The value is right-aligned at X+1810, on the row's last description line.
        dc->DrawText(value, X + 1810 - dc->GetTextExtent(value).GetWidth(), y);
        y += 50;
    }
    return true;
}

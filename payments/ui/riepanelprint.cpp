/*
 * Prints the list on show in the payments summary page: the global list (list 1) on a portrait
 * logical page, the creditors or debtors list on a landscape one. The constructor takes the origin
 * and the logical page size from the configuration store. OnPreparePrinting counts the pages from
 * the grid, and OnPrintPage hands each page to OnPrintGlo or OnPrintLst. Both of those fit the
 * logical page to the paper, draw the header and column boxes, then the rows of that page.
 * CurrentList is read again in every call, so the list on show has to stay the same from
 * preparation to the last page.
 */
#include "riepanelprint.h"

#include <wx/config.h>
#include <wx/datectrl.h>
#include <wx/dc.h>

#include <algorithm>

#include "dlgparts.h"
#include "docprint.h"
#include "listtext.h"
#include "ovgrid.h"
#include "riepanel.h"
#include "textlabel.h"
#include "utils_dc.h"

namespace {

// Rows of a creditors or debtors page: 40 rows, 40 units apart from y + 220, so the last one
// starts at y + 1780, inside the body box that ends at y + 1850.
const int kListRows = 40;

// A day of the period the summary was computed for (to: its last day), as printed: the date
// fields may show another period since, which the lists are not of.
wxString PeriodDay(const RiePanel* page, bool to) {
    // An invalid day, as before any computation, prints as an empty text, leaving the gaps after
    // "dal" and "al" blank.
    const wxDateTime& day = to ? page->Period().to : page->Period().from;
    return day.IsValid() ? day.Format("%d.%m.%Y") : wxString();
}

}  // namespace

RiePanelPrint::RiePanelPrint(const wchar_t* title, RiePanel* page, wxPageSetupDialogData* pageSetup)
    : wxPrintout(title) {
    // Without a page or a page setup the range is 0..0 and m_pPanel stays null, so preparation and
    // every page draw nothing.
    if (!page || !pageSetup) {
        m_nFirstPage = m_nLastPage = 0;
        return;
    }
    m_pPanel = page;
    m_pPageSetup = pageSetup;
    wxConfigBase* config = wxConfigBase::Get();
    // List 1 (global) is printed portrait; lists 2 and 3 are printed landscape.
    const bool portrait = page->CurrentList() == 1;
    if (portrait) {
        x0 = config->ReadLong("/Settings/TA_X", 125);
        y0 = config->ReadLong("/Settings/TA_Y", 185);
    } else {
        // Landscape reads the two keys crosswise, TA_Y into x0 and TA_X into y0, with defaults 165
        // and 105 in place of 125 and 185.
        x0 = config->ReadLong("/Settings/TA_Y", 165);
        y0 = config->ReadLong("/Settings/TA_X", 105);
    }
    // With landscape the A4 default of 2100 by 2970 becomes 2970 by 2100.
    const LogicalPage logical = ReadPrintoutPage(config, !portrait);
    m_nWidth = logical.width;
    m_nHeight = logical.height;
}

RiePanelPrint::~RiePanelPrint() = default;

void RiePanelPrint::OnPreparePrinting() {
    if (!m_pPanel) return;
    const OVGrid* grid = m_pPanel->Grid(m_pPanel->CurrentList());
    const int n = grid ? grid->GetLine() : 0;
    if (m_pPanel->CurrentList() != 1) {
        // A fixed number of rows per page, title lines included. For example, 85 lines give 84 /
        // 40 + 1 = 3 pages. An empty grid gives (0 - 1) / 40 + 1 = 1 page, since integer division
        // truncates toward zero.
        m_nLastPage = (n - 1) / kListRows + 1;
        return;
    }
    m_Breaks.Clear();
    m_Breaks.Add(0);
    m_nLastPage = 1;
    int counter = 0;
    // Lines with an empty first column are skipped and not counted. The first page takes 47
    // counted lines: the 48th finds counter 47 > 46, opens page 2 and resets counter to 0 without
    // counting itself. Later pages therefore take that line plus 47 more, 48 in all; at 50 units
    // from y + 225 the 48th starts at y + 2575, inside the box ending at y + 2600.
    for (int i = 0; i < n; ++i) {
        if (grid->GetValue(0, i).empty()) continue;
        if (counter > 46) {
            m_Breaks.Add(i);
            ++m_nLastPage;
            counter = 0;
        } else {
            ++counter;
        }
    }
    // The closing entry gives m_Breaks m_nLastPage + 1 entries, one more than the pages.
    m_Breaks.Add(n);
}

bool RiePanelPrint::HasPage(int page) { return page >= m_nFirstPage && page <= m_nLastPage; }

// The whole range is offered and preselected.
void RiePanelPrint::GetPageInfo(int* minPage, int* maxPage, int* selPageFrom, int* selPageTo) {
    *minPage = m_nFirstPage;
    *maxPage = m_nLastPage;
    *selPageFrom = m_nFirstPage;
    *selPageTo = m_nLastPage;
}

bool RiePanelPrint::OnPrintPage(int page) {
    // A false return makes wxWidgets cancel the print job; with no panel the page is left blank
    // but printing goes on.
    wxDC* dc = GetDC();
    if (!dc) return false;
    if (!m_pPanel) return true;
    if (m_pPanel->CurrentList() != 1)
        OnPrintLst(dc, page);
    else
        OnPrintGlo(dc, page);
    return true;
}

void RiePanelPrint::Fit() {
    // Scales the logical page of m_nWidth by m_nHeight into the page setup's margins, then moves
    // the origin by half the room left over on the logical paper. For example, a paper rect 2300
    // wide around a page 2100 wide shifts the origin 100 to the right.
    FitThisSizeToPageMargins(wxSize(m_nWidth, m_nHeight), *m_pPageSetup);
    const wxRect r = GetLogicalPaperRect();
    OffsetLogicalOrigin((r.width - m_nWidth) / 2, (r.height - m_nHeight) / 2);
}

void RiePanelPrint::OnPrintGlo(wxDC* pdc, int page) {
    wxDC& dc = *pdc;
    Fit();
    const wxFont caption = PrintFontFor(dc, 17), value = PrintFontFor(dc, 26);
    const wxFont row = PrintFontFor(dc, 22, false, wxFONTFAMILY_MODERN),
                 title = PrintFontFor(dc, 22, true, wxFONTFAMILY_MODERN);
    dc.SetBackgroundMode(wxTRANSPARENT);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.SetPen(*wxBLACK_PEN);
    const int x = static_cast<int>(x0), y = static_cast<int>(y0);

    // Header box 1825 by 125: the line at y + 50 parts the captions from the values, and the
    // upright lines at 250 and 1575 cut the caption row into the print date, title and page number
    // cells.
    dc.DrawRoundedRectangle(x, y, 1825, 125, 15.0);
    dc.DrawLine(x, y + 50, x + 1825, y + 50);
    for (int s : {250, 1575}) dc.DrawLine(x + s, y, x + s, y + 50);
    dc.SetFont(caption);
    DrawTextCentred(dc, L"Data stampa", x, x + 250, y + 10);
    dc.DrawText(L"Riepilogo pagamenti", x + 265, y + 10);
    DrawTextCentred(dc, L"Pagina", x + 1575, x + 1825, y + 10);
    // Body box from y + 145 to y + 2600; its head row holds the description up to 1115, Dare up to
    // 1470 and Avere up to the right edge.
    dc.DrawRoundedRectangle(x, y + 145, 1825, 2455, 15.0);
    dc.DrawLine(x, y + 195, x + 1825, y + 195);
    for (int s : {1115, 1470}) dc.DrawLine(x + s, y + 145, x + s, y + 195);
    dc.DrawText(L"Descrizione documento", x + 15, y + 155);
    dc.DrawText(L"Dare", x + 1130, y + 155);
    dc.DrawText(L"Avere", x + 1485, y + 155);
    dc.SetFont(value);
    // The print date is today's, while the period is the one the lists were computed for.
    DrawTextCentred(dc, wxDateTime::Today().Format("%d.%m.%Y"), x, x + 250, y + 65);
    dc.DrawText(L"Periodo dal " + PeriodDay(m_pPanel, false) + L" al " + PeriodDay(m_pPanel, true),
                x + 265, y + 65);
    DrawTextCentred(dc, wxString::Format("%d di %d", page, m_nLastPage), x + 1575, x + 1825,
                    y + 65);

    const OVGrid* grid = m_pPanel->Grid(1);
    // After OnPreparePrinting, m_Breaks has m_nLastPage + 1 entries; a page outside them gets the
    // header only.
    if (!grid || page < 1 || static_cast<size_t>(page) >= m_Breaks.size()) return;
    dc.SetFont(row);
    int top = y + 225;
    // Capped by GetLine so that a grid holding fewer lines than when the breaks were counted is
    // not read past its end.
    const int end = std::min(m_Breaks[page], grid->GetLine());
    for (int i = m_Breaks[page - 1]; i < end; ++i) {
        const wxString mark = OneLineText(grid->GetValue(0, i));
        if (mark.empty()) continue;
        // A line param of -1 marks a title line: only its first column is printed, in the title
        // font on a framed band. Other lines print the description fitted into 1085 units and the
        // two amounts right-aligned 15 units inside their columns (1455 and 1810). Either kind of
        // line advances 50.
        if (grid->GetLineParam(i) == -1) {
            dc.SetFont(title);
            dc.DrawRectangle(x + 10, top - 4, 1805, 40);
            dc.DrawText(mark, x + 15, top);
            dc.SetFont(row);
        } else {
            DrawTextFitted(dc, OneLineText(grid->GetValue(1, i)), x + 15, 1085, top);
            DrawTextRight(dc, OneLineText(grid->GetValue(2, i)), x + 1455, top);
            DrawTextRight(dc, OneLineText(grid->GetValue(3, i)), x + 1810, top);
        }
        top += 50;
    }
}

void RiePanelPrint::OnPrintLst(wxDC* pdc, int page) {
    wxDC& dc = *pdc;
    Fit();
    // List 2 prints as creditors; any other list reaching here (3) prints as debtors.
    const bool creditors = m_pPanel->CurrentList() == 2;
    const wxFont caption = PrintFontFor(dc, 17), value = PrintFontFor(dc, 26);
    const wxFont row = PrintFontFor(dc, 20, false, wxFONTFAMILY_MODERN),
                 title = PrintFontFor(dc, 20, true, wxFONTFAMILY_MODERN);
    dc.SetBackgroundMode(wxTRANSPARENT);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.SetPen(*wxBLACK_PEN);
    const int x = static_cast<int>(x0), y = static_cast<int>(y0);

    // Landscape header box 2600 wide, with the same 250-wide date and page cells at each end.
    dc.DrawRoundedRectangle(x, y, 2600, 125, 15.0);
    dc.DrawLine(x, y + 50, x + 2600, y + 50);
    for (int s : {250, 2350}) dc.DrawLine(x + s, y, x + s, y + 50);
    dc.SetFont(caption);
    DrawTextCentred(dc, L"Data operazione", x, x + 250, y + 10);
    dc.DrawText(creditors ? L"Lista creditori" : L"Lista debitori", x + 265, y + 10);
    DrawTextCentred(dc, L"Pagina", x + 2350, x + 2600, y + 10);
    dc.DrawRoundedRectangle(x, y + 145, 2600, 1705, 15.0);
    dc.DrawLine(x, y + 195, x + 2600, y + 195);
    // Column cells: Data 0–240, N° Documento 240–460, Numero IVA 460–740, name 740–2340, and
    // Importo right of 2340.
    for (int s : {240, 460, 740, 2340}) dc.DrawLine(x + s, y + 145, x + s, y + 195);
    DrawTextCentred(dc, L"Data", x, x + 240, y + 155);
    DrawTextCentred(dc, L"N° Documento", x + 240, x + 460, y + 155);
    DrawTextCentred(dc, L"Numero IVA", x + 460, x + 740, y + 155);
    dc.DrawText(creditors ? L"Nome creditore" : L"Nome debitore", x + 755, y + 155);
    dc.DrawText(L"Importo", x + 2355, y + 155);
    dc.SetFont(value);
    DrawTextCentred(dc, wxDateTime::Today().Format("%d.%m.%Y"), x, x + 250, y + 65);
    DrawTextFitted(dc,
                   L"Periodo del riepilogo dal " + PeriodDay(m_pPanel, false) + L" al " +
                       PeriodDay(m_pPanel, true),
                   x + 265, 2070, y + 65);
    CTextLabel::Text(&dc, wxPoint(x + 2350, y + 65), 250,
                     wxString::Format("%d di %d", page, m_nLastPage),
                     wxALIGN_BOTTOM | wxALIGN_CENTRE);

    const OVGrid* grid = m_pPanel->Grid(m_pPanel->CurrentList());
    if (!grid) return;
    dc.SetFont(row);
    const int n = grid->GetLine();
    for (int i = 0; i < kListRows; ++i) {
        const int line = (page - 1) * kListRows + i;
        if (line >= n) break;
        const int top = y + 220 + 40 * i;
        // Title lines (param -1) print only their first column, on a band starting 5 units above
        // the text. The row index still advances, so each title line takes one of the 40 rows.
        if (grid->GetLineParam(line) == -1) {
            dc.SetFont(title);
            dc.DrawRectangle(x + 10, y + 215 + 40 * i, 2580, 40);
            dc.DrawText(OneLineText(grid->GetValue(0, line)), x + 15, top);
            dc.SetFont(row);
            continue;
        }
        DrawTextCentred(dc, OneLineText(grid->GetValue(0, line)), x, x + 240, top);
        DrawTextCentred(dc, OneLineText(grid->GetValue(1, line)), x + 240, x + 460, top);
        DrawTextCentred(dc, OneLineText(grid->GetValue(2, line)), x + 460, x + 740, top);
        DrawTextFitted(dc, OneLineText(grid->GetValue(3, line)), x + 755, 1800, top);
        DrawTextRight(dc, OneLineText(grid->GetValue(4, line)), x + 2585, top);
    }
}

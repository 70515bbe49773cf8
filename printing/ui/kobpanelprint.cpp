/*
 * Prints a document panel's data as a wxPrintout in one of four layouts, chosen by the panel's
 * FORMATO (0 to 3 for T1 to T4). The constructor reads the print settings, using the A5 set for
 * FORMATO 2, and loads the logo. OnPreparePrinting fits the page and counts the wrapped lines of
 * the subject and of every grid description; it keeps the page count, the subject's height and
 * each page's first grid line. OnPrintPage passes each page to its layout's painter, which builds
 * the fonts and paints the letterhead, subject and table, plus the totals on the last page when
 * CALCOLA is set. Every text, line, box and logo goes through helpers that also record a
 * DocPrintMark while a trace list is set.
 */
#include "kobpanelprint.h"

#include <wx/cmndata.h>
#include <wx/config.h>
#include <wx/dc.h>
#include <wx/image.h>
#include <wx/log.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "kobpanel.h"
#include "linebreak.h"
#include "ovgrid.h"
#include "textlabel.h"
#include "utils_dc.h"

struct KobPanelPrint::Fonts {
    wxFont company;
    bool companyOk = false;
    wxFont ident, identBold;      // identification: company data, title, page number
    wxFont label;                 // subject heading, table headings, totals labels, foot
    wxFont body, bodyBold;        // table cells, subject text
    wxFont address, addressBold;  // customer block, date, totals values and amount due
};

// Where the full letterhead puts the document's own lines, as offsets from the origin.
struct KobPanelPrint::HeadPlaces {
    // Vertical offsets of the title, info, VAT, page and date lines. T1, T2 and T4 use 785, 705,
    // 745, 825, 825; T3 on A5 uses 510, 430, 470, 550, 550.
    int title;
    int info;
    int vat;
    int page;
    int date;
    int end;    // top of what follows the letterhead
    int table;  // width of the lines table, whose right border ends the customer block's lines
};

KobPanelPrint::KobPanelPrint(const wchar_t* title, KobPanel* panel,
                             wxPageSetupDialogData* pageSetup)
    : wxPrintout(title),
      m_nFirstPage(1),
      m_nPageCount(1),
      m_nConcerne(0),
      m_pPanel(panel),
      m_pPageSetup(pageSetup),
      m_pTrace(nullptr),
      m_nPage(0) {
    // FORMATO 2 is layout T3, printed with the A5 letterhead set; without a panel the A4 set is
    // read.
    const bool a5 = panel && panel->m_Data.FORMATO == 2;
    m_set = ReadDocPrintSettings(*wxConfigBase::Get(), a5);
    m_bmpLogo = LoadPrintLogo(m_set.bmp);
}

KobPanelPrint::~KobPanelPrint() = default;

// Returns null when there is no panel; each layout painter returns before drawing when it gets
// null.
OVGrid* KobPanelPrint::Grid() const { return m_pPanel ? m_pPanel->Grid() : nullptr; }

void KobPanelPrint::OnPreparePrinting() {
    // Cleared first so a repeated preparation does not add the message's lines twice. On an early
    // return the message stays empty and the page count keeps its previous value, which is 1 after
    // construction.
    m_aComunica.clear();
    wxDC* dc = GetDC();
    if (!dc || !m_pPanel) return;
    DocPageMetrics metrics;
    if (!GetDocPageMetrics(m_pPanel->m_Data, m_set, &metrics)) return;
    // Measured on the fitted page, as the painters draw.
    PreparePage(dc);
    OnCalculatePage(dc, metrics);
    if (m_pPanel->m_Data.FORMATO == 1) {
        // Only layout T2 prints the message, centred in the 1165-wide space left of its totals
        // panel, so only T2 wraps it at that width.
        for (const wxString& line : WrapTextLines(dc, m_pPanel->m_Data.COMUNICA, 1165))
            m_aComunica.push_back(line);
    }
}

void KobPanelPrint::OnCalculatePage(wxDC* dc, const DocPageMetrics& metrics) {
    // Measured with the size the printer prints, as the painters draw.
    wxFont font = PrintFontFor(*dc, metrics.fontSize, true);
    dc->SetFont(font);
    const TextWidthFunc measure = [dc](const wxString& s) {
        return dc->GetTextExtent(s).GetWidth();
    };

    const int concerne = CountPrintLines(measure, m_pPanel->m_Data.CONCERNE, metrics.concerneWidth);
    std::vector<int> rows;
    if (OVGrid* grid = Grid()) {
        int last = -1;
        for (int i = 0; i < grid->GetLine(); ++i) {
            // A negative style, as for a cell the grid lacks, counts as plain text. The font is
            // restyled only when the style differs from the previous row's; the starting -1 forces
            // the first row to set it.
            const char style = std::max<char>(0, grid->GetFontStyle(2, i));
            if (style != last) {
                last = style;
                SetLineFont(dc, font, style);
            }
            rows.push_back(CountPrintLines(measure, grid->GetValue(2, i), metrics.descWidth));
        }
    }
    // Besides the counts, PaginateDocument takes whether later pages get the short header (tes)
    // and CALCOLA, which also decides whether the last page prints totals.
    const DocPages pages =
        PaginateDocument(concerne, rows, metrics, m_set.tes != 0, m_pPanel->m_Data.CALCOLA);
    m_nPageCount = pages.pageCount;
    m_nConcerne = pages.concerneHeight;
    m_aPageStart = pages.pageStart;
    // Style 4 is bold only, so the device keeps a bold font that is neither underlined nor italic.
    SetLineFont(dc, font, 4);
}

bool KobPanelPrint::HasPage(int page) { return page >= m_nFirstPage && page <= m_nPageCount; }

// The whole document is both the allowed page range and the preselected one.
void KobPanelPrint::GetPageInfo(int* minPage, int* maxPage, int* selFrom, int* selTo) {
    *minPage = m_nFirstPage;
    *selFrom = m_nFirstPage;
    *maxPage = m_nPageCount;
    *selTo = m_nPageCount;
}

bool KobPanelPrint::OnPrintPage(int page) {
    wxDC* dc = GetDC();
    // Without a device context, false is returned, which makes wxWidgets stop printing. Without a
    // panel the page stays blank but printing goes on. m_nPage is set before painting so the marks
    // made while painting name this page.
    if (!dc) return false;
    if (!m_pPanel) return true;
    m_nPage = page;
    switch (m_pPanel->m_Data.FORMATO) {
        case 0:
            OnPrintT1(dc, page);
            break;
        case 1:
            OnPrintT2(dc, page);
            break;
        case 2:
            OnPrintT3(dc, page);
            break;
        case 3:
            OnPrintT4(dc, page);
            break;
        // A FORMATO outside 0..3 prints an empty page.
        default:
            break;
    }
    return true;
}

void KobPanelPrint::SetLineFont(wxDC* dc, wxFont& font, char style) {
    // The style bits are 1 underline, 2 italic and 4 bold, so style 5 prints underlined, bold and
    // upright. The font is changed in place, so the caller's copy keeps the last style.
    font.SetUnderlined((style & 1) != 0);
    font.SetStyle((style & 2) != 0 ? wxFONTSTYLE_ITALIC : wxFONTSTYLE_NORMAL);
    font.SetWeight((style & 4) != 0 ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL);
    dc->SetFont(font);
}

void KobPanelPrint::PreparePage(wxDC* dc) {
    dc->SetBackgroundMode(wxTRANSPARENT);
    dc->SetBrush(*wxTRANSPARENT_BRUSH);
    dc->SetPen(*wxBLACK_PEN);
    dc->SetTextForeground(*wxBLACK);
    // The logical page is pageW by pageH units, fitted into the margins of the given page setup,
    // or of default page setup data when there is none.
    const int w = static_cast<int>(m_set.pageW);
    const int h = static_cast<int>(m_set.pageH);
    if (m_pPageSetup) {
        FitThisSizeToPageMargins(wxSize(w, h), *m_pPageSetup);
    } else {
        FitThisSizeToPageMargins(wxSize(w, h), wxPageSetupDialogData());
    }
    const wxRect paper = GetLogicalPaperRect();
    // The origin then moves so the page sits in the middle of the paper: a paper rectangle 40
    // units wider than the page shifts it 20 to the right.
    OffsetLogicalOrigin((paper.width - w) / 2, (paper.height - h) / 2);
}

KobPanelPrint::Fonts KobPanelPrint::MakeFonts(const wxDC& dc, long ident, long body, long label,
                                              long address) const {
    Fonts f;
    // The ident size goes to the letterhead fonts. Body, label and address each get a plain font,
    // and body and address also get a bold one. The layouts pass the body size as the address
    // size, except T4, which has its own.
    const LetterheadFonts head = MakeLetterheadFonts(m_set, ident, dc);
    // Every font as large as the printer prints it, on the preview too.
    f.company = head.company;
    f.companyOk = head.companyOk;
    f.ident = head.contact;
    f.identBold = head.contactBold;
    f.label = PrintFontFor(dc, label);
    f.body = PrintFontFor(dc, body);
    f.bodyBold = PrintFontFor(dc, body, true);
    f.address = PrintFontFor(dc, address);
    f.addressBold = PrintFontFor(dc, address, true);
    return f;
}

bool KobPanelPrint::IsTotalsPage(int page) const {
    // Totals print only on the last page, and only when the document has CALCOLA set.
    return page == m_nPageCount && m_pPanel->m_Data.CALCOLA;
}

void KobPanelPrint::PageLines(int page, int* from, int* to) const {
    *from = *to = 0;
    if (page < 1 || static_cast<size_t>(page) >= m_aPageStart.size()) return;
    // The grid may have lost lines since the pagination: never read past its end.
    const int lines = Grid() ? Grid()->GetLine() : 0;
    *from = std::min(m_aPageStart[page - 1], lines);
    *to = std::min(m_aPageStart[page], lines);
}

DocTotalTexts KobPanelPrint::TotalTexts() const {
    auto label = [this](int id) {
        // A label the panel does not have, or one of another class, gives an empty text.
        const auto* text = dynamic_cast<const CTextLabel*>(m_pPanel->FindWindow(id));
        return text ? text->GetLabel() : wxString();
    };
    DocTotalTexts t;
    t.somma = label(ID_KOB_SOMMA);
    t.ivaRate = label(ID_KOB_IVA);
    t.iva = label(ID_KOB_IVACASH);
    t.totale = label(ID_KOB_TOTALE);
    t.daPagare = label(ID_KOB_DAPAGARE);
    return t;
}

// --- Drawing ----------------------------------------------------------------------------------

void KobPanelPrint::Mark(DocPrintMark::Kind kind, const wxString& text, const wxRect& rect,
                         wxDC* dc) {
    // Nothing is recorded unless a trace list has been set.
    if (!m_pTrace) return;
    DocPrintMark mark;
    mark.kind = kind;
    mark.page = m_nPage;
    mark.text = text;
    mark.rect = rect;
    // Only texts record a size and weight, read from the font the device context holds as the text
    // is drawn.
    if (kind == DocPrintMark::TEXT) {
        // The size as set, before its adjustment to the device (DeviceFontScale).
        mark.pointSize = static_cast<int>(
            std::lround(dc->GetFont().GetFractionalPointSize() / DeviceFontScale(*dc)));
        mark.bold = dc->GetFont().GetWeight() >= wxFONTWEIGHT_BOLD;
    }
    m_pTrace->push_back(mark);
}

void KobPanelPrint::Text(wxDC* dc, const wxString& text, int x, int y) {
    // Every text is drawn on its one line: a value stored with line ends (an older version took
    // them into one-line fields) never prints over the lines below it. The texts that may take
    // several lines come here already cut into them (WrapTextLines).
    const wxString line = OneLineText(text);
    if (line.empty()) return;
    dc->DrawText(line, x, y);
    // The mark's rectangle is the drawn line's extent at (x, y); an empty text draws and records
    // nothing.
    Mark(DocPrintMark::TEXT, line, wxRect(wxPoint(x, y), dc->GetTextExtent(line)), dc);
}

void KobPanelPrint::TextRight(wxDC* dc, const wxString& text, int right, int y) {
    // Measured on the same one-line text that Text draws, so the text's right edge lands exactly
    // on right.
    Text(dc, text, right - dc->GetTextExtent(OneLineText(text)).GetWidth(), y);
}

void KobPanelPrint::TextCentred(wxDC* dc, const wxString& text, int left, int width, int y) {
    // Example: a text 95 wide, centred in a width of 175, starts 40 to the right of left.
    Text(dc, text, left + (width - dc->GetTextExtent(OneLineText(text)).GetWidth()) / 2, y);
}

void KobPanelPrint::Line(wxDC* dc, int x1, int y1, int x2, int y2) {
    dc->DrawLine(x1, y1, x2, y2);
    // A vertical line records a width of zero, and a horizontal one a height of zero.
    Mark(DocPrintMark::LINE, wxString(), wxRect(x1, y1, x2 - x1, y2 - y1), dc);
}

void KobPanelPrint::Box(wxDC* dc, int x, int y, int width, int height, bool rounded) {
    if (rounded) {
        // Rounded boxes have a corner radius of 15 logical units.
        dc->DrawRoundedRectangle(x, y, width, height, 15.0);
    } else {
        dc->DrawRectangle(x, y, width, height);
    }
    Mark(rounded ? DocPrintMark::ROUNDED_BOX : DocPrintMark::BOX, wxString(),
         wxRect(x, y, width, height), dc);
}

void KobPanelPrint::CellFont(wxDC* dc, wxFont& font, int* last, int column, int line) {
    // A cell the grid does not have reads as plain text.
    const int style = std::max<int>(0, Grid()->GetFontStyle(static_cast<short>(column), line));
    // *last caches the style last set, so a run of cells with one style sets the font only once;
    // callers start it at -1 to force the first setting. Grid() must not be null, which the layout
    // painters check before they get here.
    if (style == *last) return;
    *last = style;
    SetLineFont(dc, font, static_cast<char>(style));
}

// Prints the text cut into lines at the width, each line it holds on lines of its own
// (WrapTextLines, as the pagination counts them), the first at (x, *y), each further one step
// lower; *y ends on the last printed line.
static void WrappedText(wxDC* dc, const wxString& text, int width, int x, int* y, int step,
                        const std::function<void(const wxString&, int, int)>& draw) {
    bool first = true;
    for (const wxString& line : WrapTextLines(dc, text, width)) {
        // Each line after the first moves *y down by step before it is drawn, so the caller's own
        // step after the row lands below the last line.
        if (!first) *y += step;
        first = false;
        draw(line, x, *y);
    }
}

int KobPanelPrint::FitLabelAndAmount(wxDC* dc, wxFont* font, const wxString& label,
                                     const wxString& value, int labelRight, int valueRight,
                                     int minLeft) {
    // room is the span from the leftmost allowed start to the amount's right edge.
    const int room = valueRight - minLeft;
    auto need = [&](int* valueW) {
        dc->SetFont(*font);
        *valueW = dc->GetTextExtent(value).GetWidth();
        return dc->GetTextExtent(label).GetWidth() + kAmountGap + *valueW;
    };
    int valueW = 0;
    int width = need(&valueW);
    if (width > room && room > kAmountGap) {
        // The text widths are scaled to fit the room left after the gap. For example, label and
        // value 400 wide together, with 300 of room, start at 3/4 of the size. Nothing shrinks
        // when room is no wider than the gap.
        double size = font->GetFractionalPointSize() * (room - kAmountGap) / (width - kAmountGap);
        // Text does not grow exactly with its size (hinting): step down until it fits.
        for (int i = 0; i < 20 && size > 1; ++i, size *= 0.97) {
            font->SetFractionalPointSize(size);
            width = need(&valueW);
            if (width <= room) break;
        }
    }
    // The label ends at labelRight, or further left to keep the gap before the amount; font keeps
    // any reduced size for the caller to set.
    return std::min(labelRight, valueRight - valueW - kAmountGap);
}

// --- Parts shared by the layouts ----------------------------------------------------------------

int KobPanelPrint::PaintHead(wxDC* dc, int page, const Fonts& f, const HeadPlaces& p) {
    const KobPanelData& d = m_pPanel->m_Data;
    const int X = m_set.x, Y = m_set.y;
    const wxString title = DocPrintTitle(d);
    const wxString pageText = wxString::Format(L"Pagina %d di %d", page, m_nPageCount);

    // With the short header on, every page after the first shows only the title and page number,
    // and the rest starts 115 below the origin.
    if (m_set.tes != 0 && page != 1) {
        dc->SetFont(f.identBold);
        Text(dc, title, X + 10, Y);
        dc->SetFont(f.ident);
        Text(dc, pageText, X + 10, Y + 40);
        return Y + 115;
    }

    LetterheadFonts head;
    head.company = f.company;
    head.companyOk = f.companyOk;
    head.contact = f.ident;
    head.contactBold = f.identBold;
    // The logo ends where the addressee's window and the document's own lines begin.
    const int bx = X + m_set.tbh;
    const int by = Y + m_set.tbv;
    PaintLetterhead(
        dc, m_set, m_bmpLogo, head, [&](const wxString& s, int x, int y) { Text(dc, s, x, y); },
        [&](const wxRect& r) { Mark(DocPrintMark::BITMAP, wxString(), r, dc); },
        Y + std::min({p.title, p.info, p.vat, p.page, p.date}),
        LetterheadAddressWindow(m_set, wxPoint(bx, by)));

    dc->SetFont(f.identBold);
    Text(dc, title, X + 10, Y + p.title);
    dc->SetFont(f.ident);
    Text(dc, d.INFO, X + 10, Y + p.info);
    Text(dc, VatNumberLine(m_set.iva), X + 10, Y + p.vat);
    Text(dc, pageText, X + 10, Y + p.page);

    dc->SetFont(f.address);
    PaintAddressBlock(dc, {d.DEF, d.CLIENTE, d.DEDICA, d.VIA, d.LOCALITA}, wxPoint(bx, by),
                      PrintableRight(*this, X + p.table),
                      [&](const wxString& s, int x, int y) { Text(dc, s, x, y); });
    // An invalid date prints the prefix alone; a valid one prints as two-digit day and month and
    // four-digit year, separated by dots.
    const wxString date = d.DATA.IsValid() ? d.DATA.Format(L"%d.%m.%Y") : wxString();
    Text(dc, m_set.dta + date, X + m_set.tbd, Y + p.date);
    // The full letterhead always ends at the layout's end offset, however much room the address
    // block took.
    return Y + p.end;
}

int KobPanelPrint::PaintSubjectBox(wxDC* dc, int page, int y, const Fonts& f, int width, int textX,
                                   int lineHeight, int wrap, int tableTop) {
    const KobPanelData& d = m_pPanel->m_Data;
    const int X = m_set.x;
    dc->SetFont(f.label);
    // The label font is set even on the early return, and callers draw their table headings with
    // it. Only page 1 of a document with a subject gets the box.
    if (page != 1 || d.CONCERNE.empty()) return y;
    // The box is 100 higher than the subject's counted height; 50 of that is the heading band, and
    // the text starts 75 below the top.
    Box(dc, X, y, width, m_nConcerne + 100, true);
    Line(dc, X, y + 50, X + width, y + 50);
    Text(dc, L"Concerne:", X + 15, y + 10);
    y += 75;
    dc->SetFont(f.bodyBold);
    WrappedText(dc, d.CONCERNE, wrap, X + textX, &y, lineHeight,
                [&](const wxString& s, int x, int ly) { Text(dc, s, x, ly); });
    dc->SetFont(f.label);
    // The table starts at a fixed offset from the origin, not where the text ended. For T1 the box
    // runs from Y + 900 to Y + 1000 + m_nConcerne, and the table begins 20 below it.
    return m_set.y + tableTop + m_nConcerne;
}

void KobPanelPrint::PaintBoxes(wxDC* dc, const Fonts& f) {
    const KobPanelData& d = m_pPanel->m_Data;
    const int X = m_set.x, Y = m_set.y;
    const DocTotalTexts texts = TotalTexts();
    const std::vector<DocTotalsRow> boxes = DocTotalsBoxes(d, texts);
    const DocTotalsRow due = DocAmountDueBox(d, texts);

    // Labels are drawn in one pass with the label font, and amounts in a second pass because each
    // amount gets its own fitted font.
    dc->SetFont(f.label);
    int x = X;
    // Each box is 240 wide with 20 between boxes, starting at X. The amount-due box stands apart
    // at X + 1585 and ends at the frame's right edge, X + 1825.
    for (const DocTotalsRow& box : boxes) {
        Box(dc, x, Y + 2475, 240, 125, true);
        Line(dc, x, Y + 2525, x + 240, Y + 2525);
        if (box.centred) {
            TextCentred(dc, box.label, x, 240, Y + 2485);
        } else {
            Text(dc, box.label, x + 20, Y + 2485);
        }
        x += 260;
    }
    Box(dc, X + 1585, Y + 2475, 240, 125, true);
    Line(dc, X + 1585, Y + 2525, X + 1825, Y + 2525);
    Text(dc, due.label, X + 1605, Y + 2485);

    // An amount wider than its box is printed smaller, never across the box's edge.
    x = X;
    for (const DocTotalsRow& box : boxes) {
        dc->SetFont(FontFittingWidth(*dc, f.address, box.value, kBoxValueRoom));
        TextRight(dc, box.value, x + 225, Y + 2540);
        x += 260;
    }
    dc->SetFont(FontFittingWidth(*dc, f.addressBold, due.value, kBoxValueRoom));
    TextRight(dc, due.value, X + 1810, Y + 2540);
}

void KobPanelPrint::PaintFoot(wxDC* dc, const Fonts& f, int width, int y) {
    dc->SetFont(f.label);
    // Centred across the layout's width, measured from the letterhead origin.
    TextCentred(dc, m_pPanel->m_Data.TIPOPAG, m_set.x, width, y);
}

// --- Layout T1 "Generale" -----------------------------------------------------------------------

void KobPanelPrint::OnPrintT1(wxDC* dc, int page) {
    // T1 passes its body size for the address font. The head places are the five line offsets,
    // then an end of 900 and a table width of 1825.
    static const HeadPlaces head{785, 705, 745, 825, 825, 900, 1825};
    const Fonts f = MakeFonts(*dc, m_set.fst1a, m_set.fst1b, m_set.fst1c, m_set.fst1b);
    OVGrid* grid = Grid();
    if (!grid) return;
    PreparePage(dc);
    const int X = m_set.x, Y = m_set.y;
    int y = PaintHead(dc, page, f, head);
    y = PaintSubjectBox(dc, page, y, f, 1825, 75, 50, 1650, 1020);

    const bool totals = IsTotalsPage(page);
    // On the totals page the frame stops at Y + 2455, 20 above the totals boxes; otherwise it runs
    // to Y + 2600.
    Box(dc, X, y, 1825, (totals ? Y + 2455 : Y + 2600) - y, true);
    Line(dc, X, y + 50, X + 1825, y + 50);
    // Column dividers are drawn only through the heading band, and grid column 1 is not printed in
    // this layout.
    for (int vx : {175, 1175, 1425, 1575}) Line(dc, X + vx, y, X + vx, y + 50);
    TextCentred(dc, L"Quantità", X, 175, y + 10);
    Text(dc, L"Descrizione", X + 190, y + 10);
    Text(dc, L"Unità", X + 1190, y + 10);
    TextCentred(dc, L"%", X + 1425, 150, y + 10);
    Text(dc, L"Importo", X + 1590, y + 10);
    if (totals) PaintBoxes(dc, f);

    y += 75;
    wxFont cell = f.body;
    int last = -1;
    int from, to;
    PageLines(page, &from, &to);
    auto draw = [&](const wxString& s, int x, int ly) { Text(dc, s, x, ly); };
    for (int i = from; i < to; ++i) {
        CellFont(dc, cell, &last, 0, i);
        TextRight(dc, grid->GetValue(0, i), X + 160, y);
        CellFont(dc, cell, &last, 2, i);
        // The description may take several lines. y is then left on its last line, so the cells
        // after it line up with that line.
        WrappedText(dc, grid->GetValue(2, i), 970, X + 190, &y, 50, draw);
        CellFont(dc, cell, &last, 3, i);
        TextRight(dc, grid->GetValue(3, i), X + 1410, y);
        CellFont(dc, cell, &last, 4, i);
        TextCentred(dc, grid->GetValue(4, i), X + 1425, 150, y);
        CellFont(dc, cell, &last, 5, i);
        TextRight(dc, grid->GetValue(5, i), X + 1810, y);
        y += 50;
    }
    PaintFoot(dc, f, 1825, Y + 2625);
}

// --- Layout T2 "Edilizia" -----------------------------------------------------------------------

void KobPanelPrint::OnPrintT2(wxDC* dc, int page) {
    // Same head places as T1, but here the frame has square corners and the column lines run down
    // to its bottom.
    static const HeadPlaces head{785, 705, 745, 825, 825, 900, 1825};
    const Fonts f = MakeFonts(*dc, m_set.fst2a, m_set.fst2b, m_set.fst2c, m_set.fst2b);
    OVGrid* grid = Grid();
    if (!grid) return;
    const KobPanelData& d = m_pPanel->m_Data;
    PreparePage(dc);
    const int X = m_set.x, Y = m_set.y;
    int y = PaintHead(dc, page, f, head);

    // The frame encloses the subject too.
    dc->SetFont(f.label);
    Box(dc, X, y, 1825, Y + 2600 - y, false);
    auto draw = [&](const wxString& s, int x, int ly) { Text(dc, s, x, ly); };
    // On page 1 the subject prints inside the frame, and a rule at Y + 1020 + m_nConcerne
    // separates it from the table.
    if (page == 1 && !d.CONCERNE.empty()) {
        Text(dc, L"Concerne:", X + 15, y + 10);
        y += 75;
        dc->SetFont(f.bodyBold);
        WrappedText(dc, d.CONCERNE, 1650, X + 75, &y, 50, draw);
        dc->SetFont(f.label);
        y = Y + 1020 + m_nConcerne;
        Line(dc, X, y, X + 1825, y);
    }

    Line(dc, X, y + 50, X + 1825, y + 50);
    for (int vx : {160, 1165, 1340, 1575}) Line(dc, X + vx, y, X + vx, Y + 2600);
    TextCentred(dc, L"Posizione", X, 160, y + 10);
    Text(dc, L"Genere delle opere", X + 175, y + 10);
    TextCentred(dc, L"Quantità", X + 1165, 175, y + 10);
    Text(dc, L"Prezzo unitario", X + 1355, y + 10);
    Text(dc, L"Importo", X + 1590, y + 10);

    // Rows start 60 below the top of the heading band, 15 less than in T1 and T4.
    y += 60;
    wxFont cell = f.body;
    int last = -1;
    int from, to;
    PageLines(page, &from, &to);
    for (int i = from; i < to; ++i) {
        CellFont(dc, cell, &last, 0, i);
        TextRight(dc, grid->GetValue(0, i), X + 145, y);
        CellFont(dc, cell, &last, 2, i);
        WrappedText(dc, grid->GetValue(2, i), 760, X + 175, &y, 50, draw);
        CellFont(dc, cell, &last, 3, i);
        TextRight(dc, grid->GetValue(3, i), X + 1150, y);
        CellFont(dc, cell, &last, 4, i);
        TextRight(dc, grid->GetValue(4, i), X + 1325, y);
        CellFont(dc, cell, &last, 5, i);
        TextRight(dc, grid->GetValue(5, i), X + 1560, y);
        CellFont(dc, cell, &last, 6, i);
        TextRight(dc, grid->GetValue(6, i), X + 1810, y);
        y += 50;
    }

    dc->SetFont(f.body);
    if (IsTotalsPage(page)) {
        // The panel covers the column lines below its top, but for the one at X + 1165.
        dc->SetBrush(wxBrush(wxColour(255, 255, 255, 255)));
        // Drawn after the rows, from Y + 2320 to the frame's bottom, so the white fill covers
        // whatever was drawn there before.
        Box(dc, X, Y + 2320, 1825, 280, false);
        Line(dc, X + 1165, Y + 2320, X + 1165, Y + 2600);
        for (const DocTotalsRow& row : DocT2TotalsRows(d, TotalTexts())) {
            // A long amount moves its label left, up to the panel's line, and beyond that the
            // row is printed smaller.
            wxFont font = row.bold ? f.bodyBold : f.body;
            // Labels end at X + 1565 and amounts at X + 1810, and no label may start left of X +
            // 1165 plus the gap.
            const int labelRight = FitLabelAndAmount(dc, &font, row.label, row.value, X + 1565,
                                                     X + 1810, X + 1165 + kAmountGap);
            dc->SetFont(font);
            TextRight(dc, row.label, labelRight, Y + row.y);
            TextRight(dc, row.value, X + 1810, Y + row.y);
        }
        if (!d.COMUNICA.empty()) {
            dc->SetFont(f.bodyBold);
            // The message's lines, 50 apart, are centred on Y + 2445: three lines print at 2395,
            // 2445 and 2495 below Y.
            int r = 2445 - (static_cast<int>(m_aComunica.size()) - 1) * 25;
            for (const wxString& line : m_aComunica) {
                TextCentred(dc, line, X, 1165, Y + r);
                r += 50;
            }
        }
    }
    PaintFoot(dc, f, 1825, Y + 2625);
}

// --- Layout T3 "Compatto" (A5) ------------------------------------------------------------------

void KobPanelPrint::OnPrintT3(wxDC* dc, int page) {
    // A5 head places, each 275 less than the A4 ones, with a table width of 1300.
    static const HeadPlaces head{510, 430, 470, 550, 550, 625, 1300};
    const Fonts f = MakeFonts(*dc, m_set.fst3a, m_set.fst3b, m_set.fst3c, m_set.fst3b);
    OVGrid* grid = Grid();
    if (!grid) return;
    const KobPanelData& d = m_pPanel->m_Data;
    PreparePage(dc);
    const int X = m_set.x, Y = m_set.y;
    int y = PaintHead(dc, page, f, head);
    y = PaintSubjectBox(dc, page, y, f, 1300, 50, 45, 1200, 745);

    // The frame runs to Y + 1850 on every page, and the totals print inside it, under the last
    // row.
    Box(dc, X, y, 1300, Y + 1850 - y, true);
    Line(dc, X, y + 50, X + 1300, y + 50);
    for (int vx : {150, 900, 1075}) Line(dc, X + vx, y, X + vx, y + 50);
    TextCentred(dc, L"Quantità", X, 150, y + 10);
    Text(dc, L"Descrizione", X + 165, y + 10);
    Text(dc, L"Unità", X + 915, y + 10);
    Text(dc, L"Importo", X + 1090, y + 10);

    // Rows here step by 45 instead of 50.
    y += 60;
    wxFont cell = f.body;
    int last = -1;
    int from, to;
    PageLines(page, &from, &to);
    auto draw = [&](const wxString& s, int x, int ly) { Text(dc, s, x, ly); };
    for (int i = from; i < to; ++i) {
        CellFont(dc, cell, &last, 0, i);
        TextRight(dc, grid->GetValue(0, i), X + 135, y);
        CellFont(dc, cell, &last, 2, i);
        WrappedText(dc, grid->GetValue(2, i), 720, X + 165, &y, 45, draw);
        CellFont(dc, cell, &last, 3, i);
        TextRight(dc, grid->GetValue(3, i), X + 1060, y);
        CellFont(dc, cell, &last, 4, i);
        TextRight(dc, grid->GetValue(4, i), X + 1285, y);
        y += 45;
    }

    dc->SetFont(f.body);
    if (IsTotalsPage(page)) {
        const std::vector<DocTotalsRow> rows = DocT3TotalsRows(d, TotalTexts());
        // The labels stand in one column at X + 750, or further left as far as the widest row
        // needs to keep its label apart from its amount; a row that does not fit even from the
        // frame's edge is printed smaller.
        int left = X + 750;
        for (const DocTotalsRow& row : rows) {
            dc->SetFont(row.bold ? f.bodyBold : f.body);
            const int need = dc->GetTextExtent(row.label).GetWidth() + kAmountGap +
                             dc->GetTextExtent(row.value).GetWidth();
            // Example: if the widest row needs 600, the column moves from X + 750 to X + 685.
            left = std::min(left, X + 1285 - need);
        }
        // The column never starts left of the gap from the frame's edge; rows still too wide are
        // shrunk below.
        left = std::max(left, X + kAmountGap);
        Line(dc, left, y, X + 1285, y);
        for (const DocTotalsRow& row : rows) {
            wxFont font = row.bold ? f.bodyBold : f.body;
            // Called with labelRight equal to the amount's edge only to shrink the font; labels
            // are drawn from left, so the return value is not needed.
            FitLabelAndAmount(dc, &font, row.label, row.value, X + 1285, X + 1285, left);
            dc->SetFont(font);
            Text(dc, row.label, left, y);
            TextRight(dc, row.value, X + 1285, y);
            y += 45;
        }
        // A single rule above the totals and a double rule, 5 apart, below them.
        Line(dc, left, y, X + 1285, y);
        Line(dc, left, y + 5, X + 1285, y + 5);
    }
    PaintFoot(dc, f, 1300, Y + 1875);
}

// --- Layout T4 "Esteso" -------------------------------------------------------------------------

void KobPanelPrint::OnPrintT4(wxDC* dc, int page) {
    static const HeadPlaces head{785, 705, 745, 825, 825, 900, 1825};
    const Fonts f = MakeFonts(*dc, m_set.fst4a, m_set.fst4b, m_set.fst4c, m_set.fst4d);
    OVGrid* grid = Grid();
    if (!grid) return;
    PreparePage(dc);
    const int X = m_set.x, Y = m_set.y;
    int y = PaintHead(dc, page, f, head);
    y = PaintSubjectBox(dc, page, y, f, 1825, 75, 50, 1650, 1020);

    // Short codes (13 characters) leave the description more room.
    const bool shortCode = m_set.fst4f == 1;
    // With 13-character codes the code column narrows from 415 to 280, and its divider moves from
    // X + 555 to X + 420.
    const int codeWidth = shortCode ? 280 : 415;
    const int descX = shortCode ? 430 : 565;
    const bool totals = IsTotalsPage(page);
    Box(dc, X, y, 1825, (totals ? Y + 2455 : Y + 2600) - y, true);
    Line(dc, X, y + 50, X + 1825, y + 50);
    for (int vx : {140, shortCode ? 420 : 555, 1335, 1525, 1635}) {
        Line(dc, X + vx, y, X + vx, y + 50);
    }
    TextCentred(dc, L"Quantità", X, 140, y + 10);
    // Only centred alignment centres the heading; left and right alignment both leave it at X +
    // 150.
    if (m_set.fst4e == 1) {
        TextCentred(dc, L"Codice", X + 140, codeWidth, y + 10);
    } else {
        Text(dc, L"Codice", X + 150, y + 10);
    }
    Text(dc, L"Descrizione", X + descX, y + 10);
    Text(dc, L"Unità", X + 1345, y + 10);
    TextCentred(dc, L"%", X + 1525, 110, y + 10);
    Text(dc, L"Importo", X + 1645, y + 10);
    if (totals) PaintBoxes(dc, f);

    y += 75;
    wxFont cell = f.body;
    int last = -1;
    int from, to;
    PageLines(page, &from, &to);
    auto draw = [&](const wxString& s, int x, int ly) { Text(dc, s, x, ly); };
    for (int i = from; i < to; ++i) {
        CellFont(dc, cell, &last, 0, i);
        TextRight(dc, grid->GetValue(0, i), X + 130, y);
        CellFont(dc, cell, &last, 1, i);
        // Codes are cut to the length the setting allows, 13 or 20 characters.
        const wxString code = grid->GetValue(1, i).Left(shortCode ? 13 : 20);
        // FST4E 1 centres the code in its column, 2 aligns it right 10 before the divider, and 0
        // or any other value aligns it left at X + 150.
        switch (m_set.fst4e) {
            case 1:
                TextCentred(dc, code, X + 140, codeWidth, y);
                break;
            case 2:
                TextRight(dc, code, X + (shortCode ? 410 : 545), y);
                break;
            default:
                Text(dc, code, X + 150, y);
                break;
        }
        CellFont(dc, cell, &last, 2, i);
        // The wrap widths stop 10 short of the Unità divider at X + 1335: 1335 - 430 - 10 = 895
        // and 1335 - 565 - 10 = 760.
        WrappedText(dc, grid->GetValue(2, i), shortCode ? 895 : 760, X + descX, &y, 50, draw);
        CellFont(dc, cell, &last, 3, i);
        TextRight(dc, grid->GetValue(3, i), X + 1515, y);
        CellFont(dc, cell, &last, 4, i);
        TextCentred(dc, grid->GetValue(4, i), X + 1525, 110, y);
        CellFont(dc, cell, &last, 5, i);
        TextRight(dc, grid->GetValue(5, i), X + 1815, y);
        y += 50;
    }
    PaintFoot(dc, f, 1825, Y + 2625);
}

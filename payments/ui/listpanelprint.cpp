/*
 * Prints the documents or accounts list of a page as landscape sheets, drawn in a fixed logical
 * size that OnPrintPage scales to the page setup's margins and centres on the paper. The
 * constructor takes the origin and the logical page size from the configuration and the states of
 * the three filter boxes. The subclasses add the layout, the header name and, for documents, the
 * paid mark image. OnPreparePrinting counts the pages from the grid's lines, and OnPrintPage then
 * draws each page from the grid, the pickers, the customer number and the total labels as they are
 * at that moment.
 */
#include "listpanelprint.h"

#include <wx/bmpcbox.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/config.h>
#include <wx/datectrl.h>
#include <wx/dc.h>
#include <wx/imaglist.h>

#include "cntpanel.h"
#include "dlgparts.h"
#include "docpanel.h"
#include "docprint.h"
#include "docstore.h"
#include "listtext.h"
#include "ovgrid.h"
#include "sqlvox.h"
#include "textlabel.h"
#include "utils_dc.h"

namespace {

#include "xpm_check.xpm"

// Rows per page. The same value sets the page count and the grid line (page - 1) * kRows + i that
// OnPrintPage draws.
const int kRows = 40;

// False when the id names no window, or a window that is not a check box, so a missing filter box
// reads as unticked.
bool Ticked(const wxWindow* page, int id) {
    const auto* box = dynamic_cast<const wxCheckBox*>(page->FindWindow(id));
    return box && box->GetValue();
}

// Draws one column caption or cell between the column's edges, shifted by x0. Every placement but
// Centre keeps 15 units from the edges, and Fit gets the width less 30 as its room. Image draws
// nothing here, because OnPrintPage draws images itself.
void Place(wxDC& dc, ListPrintLayout::Place place, const wxString& text, int x0, int left,
           int right, int top) {
    switch (place) {
        case ListPrintLayout::Centre:
            DrawTextCentred(dc, text, x0 + left, x0 + right, top);
            break;
        case ListPrintLayout::At:
            dc.DrawText(text, x0 + left + 15, top);
            break;
        case ListPrintLayout::Fit:
            DrawTextFitted(dc, text, x0 + left + 15, right - left - 30, top);
            break;
        case ListPrintLayout::Right:
            DrawTextRight(dc, text, x0 + right - 15, top);
            break;
        case ListPrintLayout::Image:
            break;
    }
}

}  // namespace

ListPanelPrint::ListPanelPrint(const wchar_t* title, wxWindow* page,
                               wxPageSetupDialogData* pageSetup, ListPrintLayout layout)
    : wxPrintout(title), m_layout(std::move(layout)) {
    // With no page or no page setup the printout keeps its defaults: pages 0 to 0 and no page.
    // OnPrintPage then draws nothing.
    if (!page || !pageSetup) return;
    // One page until OnPreparePrinting counts the grid's lines.
    m_nFirstPage = m_nLastPage = 1;
    wxConfigBase* config = wxConfigBase::Get();
    // The configured origin and logical page size replace the member defaults. Every coordinate
    // below is in these logical units.
    m_x0 = static_cast<int>(config->ReadLong("/Settings/TA_Y", 185));
    m_y0 = static_cast<int>(config->ReadLong("/Settings/TA_X", 125));
    const LogicalPage logical = ReadPrintoutPage(config, true);
    m_w = static_cast<int>(logical.width);
    m_h = static_cast<int>(logical.height);
    // The filter boxes are read only here, so a box ticked after the printout is built does not
    // change its header. The dates and the customer shown are read when each page is drawn.
    m_bData = Ticked(page, 5999);
    m_bCliente = Ticked(page, 6002);
    m_bThird = Ticked(page, 6004);
    m_pPage = page;
    m_pPageSetup = pageSetup;
}

ListPanelPrint::~ListPanelPrint() { delete m_pImages; }

// With 0 lines, (-1) / 40 is 0 in integer division, so the result is one page. With 77 lines, last
// is 2 and the second page holds 37 lines, so there are two pages.
int ListPanelPrint::PageCount(int lines) {
    int last = (lines - 1) / kRows + 1;
    // The last page's body box ends at y0 + 1705 to leave room for the totals, and a 38th row
    // would start at y0 + 1700. So with 78 lines a third page is added, holding only the header,
    // an empty body box and the totals.
    if (lines - (last - 1) * kRows >= 38) ++last;
    return last;
}

void ListPanelPrint::OnPreparePrinting() {
    if (!m_pPage) return;
    const auto* grid = dynamic_cast<const OVGrid*>(m_pPage->FindWindow(m_layout.grid));
    // Without the grid the count is that of zero lines: one page.
    m_nLastPage = PageCount(grid ? grid->GetLine() : 0);
}

bool ListPanelPrint::HasPage(int page) { return page >= m_nFirstPage && page <= m_nLastPage; }

// Offers the whole range as both the allowed and the selected pages.
void ListPanelPrint::GetPageInfo(int* minPage, int* maxPage, int* selPageFrom, int* selPageTo) {
    *minPage = m_nFirstPage;
    *maxPage = m_nLastPage;
    *selPageFrom = m_nFirstPage;
    *selPageTo = m_nLastPage;
}

// Reads the customer number from whichever of the two page types the printout was built on. Any
// other window, or no page, gives 0.
long ListPanelPrint::Customer() const {
    if (const auto* doc = dynamic_cast<const DocPanel*>(m_pPage)) return doc->NCLIENTE;
    if (const auto* cnt = dynamic_cast<const CntPanel*>(m_pPage)) return cnt->NCLIENTE;
    return 0;
}

// Example on the documents page with the third box and the customer box ticked and customer 12:
// "Documenti", then " non pagati", then " del cliente N° " and the number's text. A ticked
// customer box with customer 0 adds no clause. The dates come from pickers 6000 and 6001 as they
// read now.
wxString ListPanelPrint::FilterText() const {
    if (!m_bData && !m_bCliente && !m_bThird) return m_layout.noFilter;
    wxString text = m_layout.filterStart;
    if (m_bThird) text += m_layout.thirdFilter;
    const long customer = Customer();
    if (m_bCliente && customer != 0) {
        text += L" del cliente N° " + RecordNumberText(customer);
    }
    if (m_bData && m_pPage)
        text +=
            " in data da " + PickerDateText(m_pPage, 6000) + " a " + PickerDateText(m_pPage, 6001);
    return text;
}

// A missing device context ends the printing by returning false. A printout built without a page
// or a page setup prints blank pages.
bool ListPanelPrint::OnPrintPage(int page) {
    wxDC* pdc = GetDC();
    if (!pdc) return false;
    if (!m_pPage || !m_pPageSetup) return true;
    wxDC& dc = *pdc;
    // Maps the m_w by m_h logical page onto the setup's margins, then shifts the origin so the
    // logical page sits centred on the paper rectangle.
    FitThisSizeToPageMargins(wxSize(m_w, m_h), *m_pPageSetup);
    const wxRect r = GetLogicalPaperRect();
    OffsetLogicalOrigin((r.width - m_w) / 2, (r.height - m_h) / 2);

    const wxFont caption = PrintFontFor(dc, 17), value = PrintFontFor(dc, 26);
    const wxFont row = PrintFontFor(dc, 20, false, wxFONTFAMILY_MODERN),
                 title = PrintFontFor(dc, 20, true, wxFONTFAMILY_MODERN);
    dc.SetBackgroundMode(wxTRANSPARENT);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.SetPen(*wxBLACK_PEN);
    const int x0 = m_x0, y0 = m_y0;
    const bool last = page == m_nLastPage;

    // Header box.
    dc.DrawRoundedRectangle(x0, y0, 2600, 125, 15.0);
    // The header's top 50 units hold the captions, split at 250, 850 and 2350; the values go below
    // them.
    dc.DrawLine(x0, y0 + 50, x0 + 2600, y0 + 50);
    for (int x : {250, 850, 2350}) dc.DrawLine(x0 + x, y0, x0 + x, y0 + 50);
    dc.SetFont(caption);
    DrawTextCentred(dc, L"Data operazione", x0, x0 + 250, y0 + 10);
    dc.DrawText(m_layout.nameCaption, x0 + 265, y0 + 10);
    dc.DrawText(L"Filtro applicato", x0 + 865, y0 + 10);
    DrawTextCentred(dc, L"Pagina", x0 + 2350, x0 + 2600, y0 + 10);
    dc.SetFont(value);
    // The date printed is today's, not the period's.
    DrawTextCentred(dc, wxDateTime::Now().Format("%d.%m.%Y"), x0, x0 + 250, y0 + 65);
    DrawTextFitted(dc, OneLineText(m_strName), x0 + 265, 570, y0 + 65);
    DrawTextFitted(dc, FilterText(), x0 + 865, 1440, y0 + 65);
    CTextLabel::Text(&dc, wxPoint(x0 + 2350, y0 + 65), 250,
                     wxString::Format("%d di %d", page, m_nLastPage),
                     wxALIGN_BOTTOM | wxALIGN_CENTRE);

    // Body box and totals.
    dc.DrawRoundedRectangle(x0, y0 + 145, 2600, last ? 1560 : 1705, 15.0);
    // Only the last page gets the shorter body box, ending at y0 + 1705, with the totals boxes
    // below it from y0 + 1725. On other pages the body reaches y0 + 1850, the same bottom as the
    // totals boxes.
    if (last) {
        for (const ListPrintLayout::Total& t : m_layout.totals) {
            dc.DrawRoundedRectangle(x0 + t.left, y0 + 1725, 500, 125, 15.0);
            dc.DrawLine(x0 + t.left, y0 + 1775, x0 + t.left + 500, y0 + 1775);
            dc.SetFont(caption);
            dc.DrawText(t.caption, x0 + t.left + 15, y0 + 1735);
            dc.SetFont(value);
            // A total whose label is missing keeps its box with the caption only. The figure is
            // the label's text exactly as the page shows it.
            const auto* label = dynamic_cast<const CTextLabel*>(m_pPage->FindWindow(t.label));
            if (label) DrawTextRight(dc, label->GetLabel(), x0 + t.left + 485, y0 + 1790);
        }
    }

    // Column header strip.
    dc.SetFont(caption);
    dc.DrawLine(x0, y0 + 195, x0 + 2600, y0 + 195);
    for (size_t c = 0; c < m_layout.columns.size(); ++c) {
        const ListPrintLayout::Column& col = m_layout.columns[c];
        Place(dc, col.caption_place, col.caption, x0, col.left, col.right, y0 + 155);
        // The last column needs no divider, because the body box's right edge closes it.
        if (c + 1 < m_layout.columns.size())
            dc.DrawLine(x0 + col.right, y0 + 145, x0 + col.right, y0 + 195);
    }

    // Rows.
    const auto* grid = dynamic_cast<const OVGrid*>(m_pPage->FindWindow(m_layout.grid));
    // Without a grid the page keeps its header, boxes and column captions but has no rows.
    if (!grid) return true;
    int imageW = 0, imageH = 0;
    // Image cells are centred by the width of image 0.
    if (m_pImages) m_pImages->GetSize(0, imageW, imageH);
    dc.SetFont(row);
    const int n = grid->GetLine();
    for (int i = 0; i < kRows; ++i) {
        const int line = (page - 1) * kRows + i;
        if (line >= n) break;
        const int top = y0 + 220 + 40 * i;
        // A title line spans the body. Only its first column's text is drawn, bold, inside a frame
        // that starts 5 units above the text. The row font is restored for the lines after it.
        if (grid->GetLineParam(line) == -1) {
            dc.SetFont(title);
            dc.DrawRectangle(x0 + 10, y0 + 215 + 40 * i, 2580, 40);
            dc.DrawText(OneLineText(grid->GetValue(0, line)), x0 + 15, top);
            dc.SetFont(row);
            continue;
        }
        for (size_t c = 0; c < m_layout.columns.size(); ++c) {
            const ListPrintLayout::Column& col = m_layout.columns[c];
            const wxString text = OneLineText(grid->GetValue(static_cast<short>(c), line));
            if (col.cell_place == ListPrintLayout::Image) {
                if (m_pImages) {
                    const int x = x0 + col.left + ((col.right - col.left) - imageW) / 2;
                    m_pImages->Draw(text.empty() ? 1 : 0, dc, x, top, wxIMAGELIST_DRAW_NORMAL,
                                    false);
                }
                continue;
            }
            Place(dc, col.cell_place, text, x0, col.left, col.right, top);
        }
    }
    return true;
}

DocPanelPrint::DocPanelPrint(const wchar_t* title, DocPanel* page, wxPageSetupDialogData* pageSetup)
    : ListPanelPrint(title, page, pageSetup,
                     {6012,
                      L"Tipo documento",
                      L"Tutti i documenti",
                      L"Documenti",
                      L" non pagati",
                      {{L"N° Documento", 0, 240, ListPrintLayout::Centre, ListPrintLayout::Centre},
                       {L"Pagato", 240, 390, ListPrintLayout::Centre, ListPrintLayout::Image},
                       {L"Cliente", 390, 1785, ListPrintLayout::At, ListPrintLayout::Fit},
                       {L"Data", 1785, 2040, ListPrintLayout::Centre, ListPrintLayout::Centre},
                       {L"Totale", 2040, 2320, ListPrintLayout::At, ListPrintLayout::Right},
                       {L"Scoperto", 2320, 2600, ListPrintLayout::At, ListPrintLayout::Right}},
                      {{1580, L"Totale cifra", 6013}, {2100, L"Totale incasso", 6014}}}) {
    // The type name is the selected text of choice 6008, and the image list holds the single check
    // bitmap.
    if (!m_pPage) return;
    if (const auto* choice = dynamic_cast<const wxChoice*>(page->FindWindow(6008)))
        m_strName = choice->GetStringSelection();
    m_pImages = new wxImageList(32, 32, true, 1);
    m_pImages->Add(wxBitmap(xpm_check));
}

CntPanelPrint::CntPanelPrint(const wchar_t* title, CntPanel* page, wxPageSetupDialogData* pageSetup)
    : ListPanelPrint(
          title, page, pageSetup,
          {6009,
           L"Tipo di conto",
           L"Tutte le registrazioni",
           L"Registrazioni",
           L" con IVA ",
           {{L"Data", 0, 210, ListPrintLayout::Centre, ListPrintLayout::Centre},
            {L"N° Documento", 210, 420, ListPrintLayout::Centre, ListPrintLayout::Centre},
            {L"Numero IVA", 420, 700, ListPrintLayout::Centre, ListPrintLayout::Centre},
            {L"Descrizione operazione", 700, 1640, ListPrintLayout::At, ListPrintLayout::Fit},
            {L"IVA dare", 1640, 1860, ListPrintLayout::At, ListPrintLayout::Right},
            {L"IVA avere", 1860, 2080, ListPrintLayout::At, ListPrintLayout::Right},
            {L"Dare", 2080, 2340, ListPrintLayout::At, ListPrintLayout::Right},
            {L"Avere", 2340, 2600, ListPrintLayout::At, ListPrintLayout::Right}},
           {{540, L"IVA Dare", 6010},
            {1060, L"IVA Avere", 6011},
            {1580, L"Dare", 6013},
            {2100, L"Avere", 6014}}}) {
    // The account name is looked up by the RIF stored as client data of the combo's selected item.
    // With no selection, or a query that fails or returns no row, the name stays empty.
    if (!m_pPage) return;
    const auto* combo = dynamic_cast<const wxBitmapComboBox*>(page->FindWindow(6005));
    if (!combo || combo->GetSelection() == wxNOT_FOUND) return;
    const long rif =
        static_cast<long>(reinterpret_cast<wxIntPtr>(combo->GetClientData(combo->GetSelection())));
    CSqlVox q(m_pSQL);
    if (q.Query(
            wxString::Format("select CONTO from %s where RIF=%ld", "Conti", rif).ToStdString()) &&
        q.StoreResult() && q.FetchRow())
        m_strName = wxString::FromUTF8(q.GetRow(0));
}

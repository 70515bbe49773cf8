/*
 * Prints the statistics page's grid as a paged list. The constructor takes the type choice and the
 * date and customer boxes from the page, and reads the origin and the page size from the
 * configuration. OnPreparePrinting wraps each grid line's description with the same font and width
 * as the print, and turns the line heights into page starts. OnPrintPage draws the heading frame,
 * then the grid lines between two consecutive starts. Both call MapPage first, so measuring and
 * drawing share the same units. The grid and the date pickers are looked up by window id on each
 * call, so they show the page as it is at that moment.
 */
#include "stapanelprint.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/cmndata.h>
#include <wx/config.h>
#include <wx/datectrl.h>
#include <wx/dc.h>
#include <wx/font.h>

#include <algorithm>

#include "ovgrid.h"
#include "stapanel.h"
#include "utils_dc.h"
#include "warehouse.h"

namespace {

// In the 0.1 mm logical units this is 105 mm, which fits inside the article column from X+405 to
// X+1470.
constexpr int kWrap = 1050;  // width of a description line

wxFont Font(int points, wxFontFamily family) {
    return wxFont(points, family, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, wxEmptyString,
                  wxFONTENCODING_DEFAULT);
}

// Draws text centred between a and b at y.
void Centred(wxDC* dc, const wxString& text, long a, long b, long y) {
    // For a = X, b = X+250 and a text 100 wide, the text starts at X+75; a text wider than the
    // cell starts left of a.
    const wxCoord w = dc->GetTextExtent(text).GetWidth();
    dc->DrawText(text, static_cast<wxCoord>(a + (b - a - w) / 2), static_cast<wxCoord>(y));
}

template <class T>
T* Control(StaPanel* panel, int id) {
    // Gives null when there is no panel, or when the window with that id is missing or of another
    // type.
    return panel ? dynamic_cast<T*>(panel->FindWindow(id)) : nullptr;
}

}  // namespace

StaPanelPrint::StaPanelPrint(const wxString& title, StaPanel* panel,
                             wxPageSetupDialogData* pageSetup)
    : wxPrintout(title),
      m_nMinPage(0),
      m_nMaxPage(0),
      m_bData(false),
      m_bCliente(false),
      m_nX(125),
      m_nY(185),
      m_nPageW(2100),
      m_nPageH(2970),
      m_pPanel(nullptr),
      m_pPageSetup(nullptr) {
    // Without either pointer the page range stays 0–0, so HasPage refuses every page from 1 on,
    // and both preparing and printing stop early.
    if (!panel || !pageSetup) return;
    // One page until OnPreparePrinting counts them.
    m_nMinPage = 1;
    m_nMaxPage = 1;
    if (wxConfigBase* config = wxConfigBase::Get()) {
        m_nX = config->ReadLong("/Settings/TA_X", 125);
        m_nY = config->ReadLong("/Settings/TA_Y", 185);
        m_nPageW = static_cast<int>(config->ReadLong("/Settings/P4X", 2100));
        m_nPageH = static_cast<int>(config->ReadLong("/Settings/P4Y", 2970));
        // A page size that cannot be valid falls back to A4.
        if (m_nPageW <= 0) m_nPageW = 2100;
        if (m_nPageH <= 0) m_nPageH = 2970;
    }
    // The type and the two boxes are read only here; changing them on the page after the printout
    // is made does not change it.
    if (auto* tipo = Control<wxChoice>(panel, 5999)) m_strTipo = tipo->GetStringSelection();
    if (auto* data = Control<wxCheckBox>(panel, 6000)) m_bData = data->GetValue();
    if (auto* cliente = Control<wxCheckBox>(panel, 6003)) m_bCliente = cliente->GetValue();
    m_pPanel = panel;
    m_pPageSetup = pageSetup;
}

StaPanelPrint::~StaPanelPrint() = default;

// The grid is looked up again on each call and is null when the panel is missing.
OVGrid* StaPanelPrint::Grid() const { return Control<OVGrid>(m_pPanel, 6005); }

wxString StaPanelPrint::Subtitle() const {
    wxString text = m_strTipo;
    if (!m_pPanel) return text;
    if (m_bCliente) text << L" cliente N° " << ArticleKeyText(m_pPanel->NCLIENTE);
    auto* dal = Control<wxDatePickerCtrl>(m_pPanel, 6001);
    auto* al = Control<wxDatePickerCtrl>(m_pPanel, 6002);
    // The range, for example " 15.03.2024-31.03.2024", is added only when the date box was ticked
    // and both pickers are found; their dates are read now, not at construction.
    if (m_bData && dal && al)
        text << dal->GetValue().Format(" %d.%m.%Y") << "-" << al->GetValue().Format("%d.%m.%Y");
    return text;
}

// The P4X × P4Y area is fitted into the margins, then centred. For a paper 2159 units wide and a
// 2100-unit area, the origin moves 29 units to the right.
void StaPanelPrint::MapPage(wxDC* dc) {
    dc->SetBackgroundMode(wxTRANSPARENT);
    dc->SetBrush(*wxTRANSPARENT_BRUSH);
    dc->SetPen(*wxBLACK_PEN);
    FitThisSizeToPageMargins(wxSize(m_nPageW, m_nPageH), *m_pPageSetup);
    const wxRect paper = GetLogicalPaperRect();
    OffsetLogicalOrigin((paper.width - m_nPageW) / 2, (paper.height - m_nPageH) / 2);
}

// The description is measured here with the same 22-point modern font and the same wrap width as
// OnPrintPage, so the page breaks match what is printed.
void StaPanelPrint::OnPreparePrinting() {
    wxDC* dc = GetDC();
    if (!dc || !m_pPageSetup) return;
    MapPage(dc);
    dc->SetFont(Font(22, wxFONTFAMILY_MODERN));
    std::vector<int> heights;
    if (OVGrid* grid = Grid()) {
        heights.reserve(static_cast<size_t>(grid->GetLine()));
        for (int i = 0; i < grid->GetLine(); ++i) {
            wxString text = grid->GetValue(3, i);
            int pieces = 0;
            // Going by its use here, StrLength cuts off the piece of text that fits in kWrap and
            // leaves the rest in text. The do-while counts an empty description as one piece.
            do {
                StrLength(dc, &text, kWrap);
                ++pieces;
            } while (!text.empty());
            heights.push_back(PriceListLineHeight(pieces));
        }
    }
    m_arrPages = PriceListPageStarts(heights);
    m_nMaxPage = static_cast<int>(m_arrPages.size()) - 1;
}

bool StaPanelPrint::HasPage(int page) { return page >= m_nMinPage && page <= m_nMaxPage; }

// The whole range is offered as the selection.
void StaPanelPrint::GetPageInfo(int* minPage, int* maxPage, int* selFrom, int* selTo) {
    *minPage = m_nMinPage;
    *maxPage = m_nMaxPage;
    *selFrom = m_nMinPage;
    *selTo = m_nMaxPage;
}

bool StaPanelPrint::OnPrintPage(int page) {
    wxDC* dc = GetDC();
    if (!dc) return false;
    // Without a page set-up, the page counts as printed with nothing drawn.
    if (!m_pPageSetup) return true;
    MapPage(dc);
    const long X = m_nX;
    const long Y = m_nY;

    // The heading box is 1825 by 125 units, split at 250 and 1575 into date, title and page cells.
    // The list box below is 2455 units high, with columns for code up to 390, article up to 1470,
    // and quantity.
    dc->SetFont(Font(17, wxFONTFAMILY_SWISS));
    dc->DrawRoundedRectangle(X, Y, 1825, 125, 15);
    dc->DrawLine(X, Y + 50, X + 1825, Y + 50);
    Centred(dc, L"Data stampa", X, X + 250, Y + 10);
    dc->DrawLine(X + 250, Y, X + 250, Y + 50);
    dc->DrawText(L"Statistica prodotti", X + 265, Y + 10);
    dc->DrawLine(X + 1575, Y, X + 1575, Y + 50);
    Centred(dc, L"Pagina", X + 1575, X + 1825, Y + 10);
    dc->DrawRoundedRectangle(X, Y + 145, 1825, 2455, 15);
    dc->DrawLine(X, Y + 195, X + 1825, Y + 195);
    Centred(dc, L"Codice", X, X + 390, Y + 155);
    dc->DrawLine(X + 390, Y + 145, X + 390, Y + 195);
    dc->DrawText(L"Articolo", X + 405, Y + 155);
    dc->DrawLine(X + 1470, Y + 145, X + 1470, Y + 195);
    dc->DrawText(L"Quantità", X + 1485, Y + 155);

    dc->SetFont(Font(26, wxFONTFAMILY_SWISS));
    Centred(dc, wxDateTime::Today().Format("%d.%m.%Y"), X, X + 250, Y + 65);
    dc->DrawText(Subtitle(), X + 265, Y + 65);
    // Shows, for example, "2 di 3".
    Centred(dc, wxString::Format("%d di %d", page, m_nMaxPage), X + 1575, X + 1825, Y + 65);

    OVGrid* grid = Grid();
    // A page number outside the page starts gets only the heading.
    if (!grid || page < 1 || page >= static_cast<int>(m_arrPages.size())) return true;
    dc->SetFont(Font(22, wxFONTFAMILY_MODERN));
    // The first line starts 30 units under the column header line at Y+195.
    long y = Y + 225;
    // If the grid has shrunk since the pages were counted, the page stops at its current last
    // line.
    const int last = std::min(m_arrPages[page], grid->GetLine());
    for (int i = m_arrPages[page - 1]; i < last; ++i) {
        Centred(dc, grid->GetValue(2, i), X, X + 390, y);
        wxString text = grid->GetValue(3, i);
        // The first piece shares the row with the code, and each further piece goes 35 units
        // lower. The quantity is right-aligned 15 units inside the box, on the row of the last
        // piece. For 3 pieces, the next line starts 70+50 units further down.
        dc->DrawText(StrLength(dc, &text, kWrap), X + 405, y);
        while (!text.empty()) {
            y += 35;
            dc->DrawText(StrLength(dc, &text, kWrap), X + 405, y);
        }
        const wxString qty = grid->GetValue(1, i);
        dc->DrawText(qty, X + 1810 - dc->GetTextExtent(qty).GetWidth(), y);
        y += 50;
    }
    return true;
}

// Painting of OVGrid: header, cells, images, title lines, selection and grid lines.
#include <wx/dcclient.h>
#include <wx/renderer.h>
#include <wx/settings.h>

#include <algorithm>

#include "linebreak.h"
#include "ovgrid.h"
#include "ovgridbutton.h"
#include "ovgridgeom.h"

namespace {

// Copies base and sets underline, italic and bold from the style bits. A bit that is off resets
// its attribute, so the base font's own bold or italic never shows in a cell.
wxFont CellFont(const wxFont& base, char style) {
    wxFont f = base;
    f.SetUnderlined((style & OVGRID_FONT_UNDERLINED) != 0);
    f.SetStyle((style & OVGRID_FONT_ITALIC) ? wxFONTSTYLE_ITALIC : wxFONTSTYLE_NORMAL);
    f.SetWeight((style & OVGRID_FONT_BOLD) ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL);
    return f;
}

}  // namespace

// FitText returns what fits in width, measured on this DC, together with its drawn width w. AlignX
// then places w inside width according to the alignment bits of style.
void OVGrid::Text(wxDC* dc, wxPoint pt, int width, wxString text, long style) {
    int w = 0;
    // A cell is one line high: a value stored with line ends is drawn on one line, never across
    // the lines below it.
    const wxString shown = ovgeom::FitText(
        OneLineText(text), width, [dc](const wxString& s) { return dc->GetTextExtent(s).x; }, &w);
    dc->DrawText(shown, ovgeom::AlignX(pt.x, width, w, style), pt.y);
}

// The paint DC is created before the early return because wxWidgets needs one in every paint
// handler, even one that draws nothing.
void OVGrid::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    if (!m_paintOn || m_data.ColumnCount() == 0) return;
    Draw(dc, GetClientSize(), wxWindow::FindFocus() == this);
}

// Paints in layers, each drawn over the earlier ones: selection, cells, title bands, header with
// buttons and separators, title texts, horizontal lines, and the resize guide. Because the header
// comes after the cells, cells scrolled under it are covered. Returns the number of body cells
// counted, image cells included.
int OVGrid::Draw(wxDC& dc, const wxSize& client, bool focused) {
    if (!m_paintOn || m_data.ColumnCount() == 0) return 0;
    OVGRID_GUI_THREAD_ONLY();
    const int h = m_h;
    const int rh = RowHeight();
    const int cw = client.x;
    const int ch = client.y;
    const int lines = m_data.LineCount();
    const int columns = m_data.ColumnCount();
    const int total = m_data.TotalWidth();
    const wxColour window = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
    const wxColour btnFace = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    const OVGridRGBA windowRGBA = OVGridPack(window);
    int drawn = 0;

    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
    wxPen saved = dc.GetPen();
    // A DC without a pen falls back to black, because this pen draws the separators and its colour
    // restores the text colour.
    if (!saved.IsOk()) saved = *wxBLACK_PEN;
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetFont(GetFont());

    if (m_selected >= 0) {
        wxRect r = ovgeom::SelectionRect(h, m_selected, total, m_xOffset, m_yOffset, cw);
        int flags = focused ? (wxCONTROL_SELECTED | wxCONTROL_CURRENT | wxCONTROL_FOCUSED)
                            : wxCONTROL_SELECTED;
        wxRendererNative::Get().DrawItemSelectionRect(this, dc, r, flags);
    }

    int first = 0, last = -1;
    ovgeom::VisibleLines(h, m_yOffset, ch, lines, &first, &last);
    const wxColour selectedText =
        wxSystemSettings::GetColour(focused ? wxSYS_COLOUR_HIGHLIGHTTEXT : wxSYS_COLOUR_GRAYTEXT);
    wxFont cellFont;
    bool fontMade = false;
    // The font is rebuilt only when a cell's style differs from the previous cell's, so a column
    // of bold cells builds one font; fontMade forces the first build.
    char lastFont = 0;
    int x = 0;
    for (int c = 0; c < columns; ++c) {
        const OVGridColumn* column = m_data.Column(c);
        const int left = x - m_xOffset;
        x += column->width;
        const bool image = (column->style & OVGRID_IMAGE) != 0;
        wxImageList* images = nullptr;
        if (image) {
            if (auto* button = dynamic_cast<OVGridButton*>(column->editor))
                images = button->GetImageList();
        }
        for (int line = first; line <= last; ++line) {
            if (IsTitleLine(line)) continue;
            const int top = ovgeom::LineTop(h, line, m_yOffset);
            // Lines whose text would start above the window or below its bottom are skipped.
            if (top + 3 < 0 || top + 3 > ch) continue;
            const OVGridCell& cell = column->cells[line];
            const bool selected = line == m_selected;
            // The selected line keeps the selection colour, and cells in the window colour need no
            // fill, so neither draws the rectangle.
            if (!selected && cell.bgColor != windowRGBA) {
                wxColour bg = OVGridUnpack(cell.bgColor);
                dc.SetPen(wxPen(bg));
                dc.SetBrush(wxBrush(bg));
                dc.DrawRectangle(left, top, column->width + 1, h + 7);
            }
            ++drawn;
            if (image) {
                long index = 0;
                // The image index is the cell text read in base 10, and text that is not a number
                // gives 0. With three images, "2" draws the third one centred in the cell, while
                // "7", or any index without an image list, draws nothing.
                if (!OVGridWide(cell.text).ToLong(&index, 10)) index = 0;
                if (!images || index < 0 || index >= images->GetImageCount()) continue;
                int iw = 0, ih = 0;
                images->GetSize(static_cast<int>(index), iw, ih);
                images->Draw(static_cast<int>(index), dc, left + 1 + (column->width - iw) / 2,
                             top + (rh - ih) / 2, wxIMAGELIST_DRAW_TRANSPARENT);
                continue;
            }
            dc.SetTextForeground(selected ? selectedText : OVGridUnpack(cell.color));
            if (!fontMade || cell.font != lastFont) {
                cellFont = CellFont(GetFont(), cell.font);
                dc.SetFont(cellFont);
                fontMade = true;
                lastFont = cell.font;
            }
            Text(&dc, wxPoint(left + 3, top + 3), column->width - 6, OVGridWide(cell.text),
                 column->style);
        }
    }
    if (fontMade) dc.SetFont(GetFont());
    dc.SetTextForeground(saved.GetColour());

    dc.SetPen(wxPen(btnFace));
    dc.SetBrush(wxBrush(btnFace));
    // Title bands and title texts are painted only when m_lineAuto and m_lineStyle are both off.
    const bool titles = !m_lineAuto && !m_lineStyle;
    if (titles) {
        for (int line = first; line <= last; ++line) {
            if (!IsTitleLine(line)) continue;
            int y = ovgeom::LineTop(h, line, m_yOffset) + 1;
            if (y + h + 6 > h + 6) dc.DrawRectangle(-m_xOffset, y, total, h + 6);
        }
    }

    // Header band, buttons and captions, column separators.
    dc.DrawRectangle(0, 0, cw, ch <= h + 7 ? ch : rh);
    // The lowest y the content reaches, capped by the window height; separators below the header
    // stop there.
    const int bottom = std::min(ch, rh * (lines + 1) - m_yOffset);
    x = 0;
    for (int c = 0; c < columns; ++c) {
        const OVGridColumn* column = m_data.Column(c);
        // Each column but the first starts one pixel to the right and is one pixel narrower, which
        // leaves its separator visible.
        wxRect button(c == 0 ? -m_xOffset : x + 1 - m_xOffset, 0,
                      c == 0 ? column->width : column->width - 1, rh);
        if (button.x < cw) {
            if (button.width > cw) button.width = cw + 1;
            if (button.height > ch) button.height = ch + 1;
            wxRendererNative::Get().DrawPushButton(this, dc, button, 0);
            Text(&dc, wxPoint(x - m_xOffset + 3, 3), column->width - 6, column->name,
                 column->style);
        }
        const int right = x + column->width - m_xOffset;
        if (right < cw) {
            dc.SetPen(saved);
            dc.DrawLine(right, 0, right, h + 6);
            dc.SetPen(wxPen(btnFace));
            if (bottom > h + 6) dc.DrawLine(right, h + 6, right, bottom);
        }
        x += column->width;
    }

    if (titles && lines > 0) {
        const OVGridColumn* col0 = m_data.Column(0);
        for (int line = first; line <= last; ++line) {
            if (!IsTitleLine(line)) continue;
            int top = ovgeom::LineTop(h, line, m_yOffset);
            if (top + 3 <= h + 6) continue;
            dc.SetTextForeground(OVGridUnpack(col0->cells[line].color));
            Text(&dc, wxPoint(3 - m_xOffset, top + 3), total - 6,
                 OVGridWide(col0->cells[line].text), col0->style);
        }
        dc.SetTextForeground(saved.GetColour());
    }

    dc.SetPen(saved);
    dc.DrawLine(0, h + 6, cw, h + 6);
    dc.SetPen(wxPen(btnFace));
    for (int line = first; line <= last; ++line) {
        int y = rh * (line + 2) - m_yOffset;
        if (y > h + 6 && y < ch) dc.DrawLine(0, y, total, y);
    }

    if (m_resizing) {
        dc.SetPen(wxPen(*wxBLACK, 1, wxPENSTYLE_DOT));
        dc.DrawLine(m_resizeRect.x, m_resizeRect.y, m_resizeRect.x, m_resizeRect.GetBottom());
    }
    dc.SetPen(saved);
    return drawn;
}

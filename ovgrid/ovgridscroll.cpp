// Scroll bars, scrolling and refreshing of OVGrid.
#include <algorithm>

#include "ovgrid.h"

// Only invalidates: the windowing system paints what is invalid once, at its next pass, so the
// several refreshes one change makes (the scroll bars, the lines, the editor) cost one paint
// instead of one each, and a grid on a hidden page costs none.
void OVGrid::UpdatePaint(wxRect* rect) {
    if (!m_paintOn) return;
    OVGRID_GUI_THREAD_ONLY();
    Refresh(true, rect);
}

void OVGrid::SetScroll() {
    if (!m_paintOn) return;
    OVGRID_GUI_THREAD_ONLY();
    wxSize client = GetClientSize();
    m_clientRect = wxRect(0, 0, client.x, client.y);
    m_totalWidth = m_data.TotalWidth();
    m_totalHeight = RowHeight() * (m_data.LineCount() + 1);
    // The offsets stay within what the content allows, so a grid that shrank while scrolled
    // shows its last lines rather than empty space.
    if (m_totalWidth <= client.x) {
        SetScrollbar(wxHORIZONTAL, 0, 0, 0);
        m_xOffset = 0;
    } else {
        m_xOffset = std::clamp(m_xOffset, 0, m_totalWidth - client.x);
        SetScrollbar(wxHORIZONTAL, m_xOffset, client.x, m_totalWidth);
    }
    if (m_totalHeight <= client.y) {
        SetScrollbar(wxVERTICAL, 0, 0, 0);
        m_yOffset = 0;
    } else {
        m_yOffset = std::clamp(m_yOffset, 0, m_totalHeight - client.y);
        SetScrollbar(wxVERTICAL, m_yOffset, client.y, m_totalHeight);
    }
    UpdatePaint();
    SetCurrentColPos();
}

void OVGrid::Scroll(int dx, int dy) {
    OVGRID_GUI_THREAD_ONLY();
    if (dx != 0) {
        m_xOffset -= dx;
        SetScrollbar(wxHORIZONTAL, m_xOffset, m_clientRect.width, m_totalWidth);
    }
    if (dy != 0) {
        m_yOffset -= dy;
        SetScrollbar(wxVERTICAL, m_yOffset, m_clientRect.height, m_totalHeight);
    }
    if (dx != 0) {
        UpdatePaint();
    } else {
        wxRect below(0, m_h + 7, m_clientRect.width, std::max(0, m_clientRect.height - m_h - 7));
        UpdatePaint(&below);
    }
}

void OVGrid::ScrollCenter(int x, int y, int w, int ht) {
    int dx = 0, dy = 0;
    if (x + w - m_xOffset > m_clientRect.width)
        dx = m_clientRect.width - (x + w - m_xOffset);
    else if (x < m_xOffset)
        dx = m_xOffset - x;
    if (y + ht - m_yOffset > m_clientRect.height)
        dy = m_clientRect.height - (y + ht - m_yOffset);
    else if (y < m_yOffset)
        dy = m_yOffset - y;
    // Never past the start of the content.
    dx = std::min(dx, m_xOffset);
    dy = std::min(dy, m_yOffset);
    if (dx != 0 || dy != 0) Scroll(dx, dy);
}

void OVGrid::SetCurrentColPos() {
    if (!m_current) return;
    OVGRID_GUI_THREAD_ONLY();
    OVGridEditorBase* ed = CurrentEditor();
    int col = m_data.IndexOf(m_current);
    if (!ed || col < 0 || !GridHasFocus()) {
        m_current = nullptr;
        return;
    }
    int line = ed->GetEditLine();
    if (!m_data.IsLine(line)) return;
    int top = RowHeight() * (line + 1) - m_yOffset;
    ed->Window()->Move(ColumnLeft(col) + 1 - m_xOffset, top + 1);
    if (m_selected < 0 && top + 2 > m_h + 7) ed->Select();
}

void OVGrid::InvalidateSelect(bool keep) {
    if (m_selected < 0) return;
    int top = RowHeight() * (m_selected + 1) - m_yOffset;
    wxRect row(0, top, m_clientRect.width, RowHeight() + 1);
    if (!keep) m_selected = -1;
    if (top + RowHeight() > m_h + 6) UpdatePaint(&row);
}

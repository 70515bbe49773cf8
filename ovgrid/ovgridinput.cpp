// Scroll-bar, wheel, mouse and focus handling of OVGrid.
#include <algorithm>

#include "ovgrid.h"
#include "ovgridbutton.h"
#include "ovgridgeom.h"

namespace {

// The widths are copied in column order, in the form the ovgeom functions take.
std::vector<int> Widths(const OVGridData& data) {
    std::vector<int> w(data.ColumnCount());
    for (int c = 0; c < data.ColumnCount(); ++c) w[c] = data.Column(c)->width;
    return w;
}

}  // namespace

void OVGrid::ShrinkEditor() {
    // Setting the size to zero hides the editor's window in place without closing the edit, so the
    // pending text survives. Each scroll calls this so that no editor stays at a stale position;
    // Select gives the editor its size again.
    if (OVGridEditorBase* ed = CurrentEditor()) ed->Window()->SetSize(0, 0);
}

void OVGrid::FocusGrid() {
    if (!GridHasFocus()) SetFocus();
}

void OVGrid::ScrollWin(int orientation, int delta) {
    if (!m_paintOn) return;
    ShrinkEditor();
    if (orientation != wxVERTICAL)
        delta = ovgeom::ClampDelta(delta, m_xOffset, m_totalWidth, m_clientRect.width);
    else
        delta = ovgeom::ClampDelta(delta, m_yOffset, m_totalHeight, m_clientRect.height);
    if (delta != 0) {
        if (orientation != wxVERTICAL)
            Scroll(delta, 0);
        else
            Scroll(0, delta);
    }
    // This runs even when the delta was clamped to 0, after any scroll.
    SetCurrentColPos();
    FocusGrid();
}

void OVGrid::OnScrollWin(wxScrollWinEvent& event) {
    if (!m_paintOn) return;
    const int step = ovgeom::LineStep(m_h);
    const wxEventType type = event.GetEventType();
    const int orientation = event.GetOrientation();
    // Dragging the thumb gives an absolute position: it is clamped to 0 .. max(0, total - client)
    // and stored as the offset directly, rather than going through a delta.
    if (type == wxEVT_SCROLLWIN_THUMBTRACK) {
        ShrinkEditor();
        if (orientation != wxVERTICAL) {
            m_xOffset =
                std::clamp(event.GetPosition(), 0, std::max(0, m_totalWidth - m_clientRect.width));
            UpdatePaint();
            SetScrollPos(wxHORIZONTAL, m_xOffset);
        } else {
            m_yOffset = std::clamp(event.GetPosition(), 0,
                                   std::max(0, m_totalHeight - m_clientRect.height));
            // Only the part below the header is repainted, because the header does not scroll
            // vertically. With h 14, this band starts at y 21.
            wxRect below(0, m_h + 7, m_clientRect.width,
                         std::max(0, m_clientRect.height - m_h - 7));
            UpdatePaint(&below);
            SetScrollPos(wxVERTICAL, m_yOffset);
        }
        SetCurrentColPos();
        FocusGrid();
    } else if (type == wxEVT_SCROLLWIN_LINEUP) {
        // A positive delta moves towards the start, as ClampDelta counts it, so line-up passes
        // +step and line-down passes -step.
        ScrollWin(orientation, step);
    } else if (type == wxEVT_SCROLLWIN_LINEDOWN) {
        ScrollWin(orientation, -step);
    } else if (type == wxEVT_SCROLLWIN_PAGEUP) {
        ScrollWin(orientation, ovgeom::PageStep(m_h));
    } else if (type == wxEVT_SCROLLWIN_PAGEDOWN) {
        ScrollWin(orientation, -ovgeom::PageStep(m_h));
    }
}

void OVGrid::OnMouseWheel(wxMouseEvent& event) {
    // When all lines fit the client height, the wheel does nothing.
    if (!m_paintOn || m_totalHeight <= m_clientRect.height) return;
    if (event.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL) return;
    ShrinkEditor();
    // The wheel rotation is taken as a pixel delta; a positive rotation scrolls towards the start.
    int delta =
        ovgeom::ClampDelta(event.GetWheelRotation(), m_yOffset, m_totalHeight, m_clientRect.height);
    if (delta != 0) Scroll(0, delta);
    SetCurrentColPos();
    FocusGrid();
}

// --- column resizing -------------------------------------------------------------------------

void OVGrid::RefreshMarker(int x) {
    // The strip is three pixels wide, centred on the marker's x.
    wxRect strip(x - 1, 0, 3, m_clientRect.height);
    UpdatePaint(&strip);
}

void OVGrid::EndHover() {
    SetCursor(wxCursor(wxCURSOR_ARROW));
    if (HasCapture()) ReleaseMouse();
    m_resizeColumn = nullptr;
    m_hover = false;
}

void OVGrid::OnMouseMotion(wxMouseEvent& event) {
    if (!m_paintOn) return;
    const int mx = event.GetX();
    // While dragging, only the marker moves, kept at least 12 pixels right of the column's left
    // edge. The old and new strips are repainted only when the marker has actually moved.
    if (m_resizing) {
        int oldX = m_resizeRect.x;
        m_resizeRect.x = ovgeom::MarkerX(mx, m_resizeLeft, m_xOffset);
        if (m_resizeRect.x != oldX) {
            RefreshMarker(oldX);
            RefreshMarker(m_resizeRect.x);
        }
        return;
    }
    std::vector<int> widths = Widths(m_data);
    int border = ovgeom::BorderAt(widths, m_h, mx, event.GetY(), m_xOffset);
    // On first reaching a border, the mouse is captured so that the drag keeps reporting motion
    // outside the window. The column and its left edge are remembered for the drag.
    if (border >= 0 && !m_hover) {
        SetCursor(wxCursor(wxCURSOR_SIZEWE));
        if (!HasCapture()) CaptureMouse();
        m_resizeColumn = m_data.Column(border);
        m_resizeLeft = ColumnLeft(border);
        m_resizeRect = wxRect(mx, 0, 1, m_clientRect.height);
        m_hover = true;
    } else if (border < 0 && m_hover) {
        EndHover();
    }
}

void OVGrid::OnMouseLeftDown(wxMouseEvent&) {
    // A left press starts a resize only while the mouse hovers over a border.
    if (!m_paintOn || !m_resizeColumn) return;
    m_resizing = true;
    RefreshMarker(m_resizeRect.x);
}

void OVGrid::OnMouseCaptureLost(wxMouseCaptureLostEvent&) {
    // The capture went elsewhere (another window, a menu): the drag ends without a new width.
    bool wasResizing = m_resizing;
    m_resizing = false;
    m_hover = false;
    m_resizeColumn = nullptr;
    SetCursor(wxCursor(wxCURSOR_ARROW));
    if (wasResizing) RefreshMarker(m_resizeRect.x);
}

void OVGrid::OnMouseLeftUp(wxMouseEvent& event) {
    if (!m_paintOn) return;
    const int mx = event.GetX();
    const int my = event.GetY();
    if (m_resizing) {
        m_resizing = false;
        RefreshMarker(m_resizeRect.x);
        // The column may have been removed during the drag.
        if (m_data.IndexOf(m_resizeColumn) < 0) return;
        int width = mx - (m_resizeLeft - m_xOffset);
        // The raw width is compared before it is clamped. The stored width is at least 12 and at
        // most 32767, the limit of a short. For example, with resizeLeft 100, xOffset 20 and mx
        // 95, the width is 15; at mx 85 it would be 5, which becomes 12.
        if (width == m_resizeColumn->width) return;
        m_resizeColumn->width =
            static_cast<short>(std::min(ovgeom::ResizedWidth(mx, m_resizeLeft, m_xOffset), 32767));
        SetCurrentColPos();
        SetScroll();
        UpdatePaint();
        return;
    }
    if (!m_current && !GridHasFocus()) SetFocus();
    int col = ovgeom::ColumnAt(Widths(m_data), mx, m_xOffset);
    if (col < 0) return;
    // A click in a read-only column opens nothing; when m_lineSel is set, it selects the line as a
    // right click would.
    if (m_data.Column(col)->style & OVGRID_READONLY) {
        if (m_lineSel) RightClick(my);
        return;
    }
    int line = ovgeom::LineAt(m_h, my, m_yOffset, m_data.LineCount());
    if (line < 0 || IsTitleLine(line)) return;
    OVGridColumn* column = m_data.Column(col);
    if (!OpenCell(col, line)) return;
    // In an image column, a click that opens the cell also calls Change on its button.
    if (column->style & OVGRID_IMAGE) {
        if (auto* button = dynamic_cast<OVGridButton*>(column->editor)) button->Change();
    }
}

void OVGrid::RightClick(int y) {
    if (m_data.LineCount() == 0) return;
    int line = ovgeom::LineAt(m_h, y, m_yOffset, m_data.LineCount());
    if (line < 0 || IsTitleLine(line)) return;
    // Selecting a line closes the open editor, as the grid taking the focus does.
    OVGridEditorBase* ed = CurrentEditor();
    if (EditorShown(ed)) ed->CloseEditor();
    if (!m_data.IsLine(line)) return;
    // The old band is repainted unselected first, then the new line's band is repainted selected.
    InvalidateSelect(false);
    m_selected = line;
    InvalidateSelect(true);
    if (wxWindow::FindFocus() != this) SetFocus();
}

void OVGrid::OnMouseRightDown(wxMouseEvent& event) {
    if (!m_paintOn) return;
    RightClick(event.GetY());
}

// --- focus -----------------------------------------------------------------------------------

void OVGrid::OnSetFocus(wxFocusEvent& event) {
    event.Skip();
    if (!m_paintOn) return;
    if (m_selected >= 0) {
        InvalidateSelect(true);
        return;
    }
    if (m_current) {
        OVGridEditorBase* ed = CurrentEditor();
        if (m_resizing || !ed || !m_data.IsLine(ed->GetEditLine())) return;
        // The editor is shown only when its line's top, plus 2, lies below the header band. With h
        // 14, the top must exceed 19.
        if (ovgeom::LineTop(m_h, ed->GetEditLine(), m_yOffset) + 2 > m_h + 7) ed->Select();
        return;
    }
    if (m_data.ColumnCount() == 0 || m_data.LineCount() == 0) return;
    int col = -1;
    // The loop stops at the first editable column.
    for (int c = 0; c < m_data.ColumnCount() && col < 0; ++c)
        if (IsEditable(c)) col = c;
    int line = SkipTitles(0, +1);
    if (col < 0 || line < 0) return;
    OVGridColumn* column = m_data.Column(col);
    OVGridEditorBase* ed = column->editor;
    if (!ed) return;
    m_current = column;
    // The editor sits one pixel inside the cell's left and top edges.
    ed->Window()->Move(ColumnLeft(col) + 1 - m_xOffset, ovgeom::LineTop(m_h, line, m_yOffset) + 1);
    ed->SetEditLine(line);
    ed->SetEditColumn(column);
    if (!m_resizing && ovgeom::LineTop(m_h, line, m_yOffset) + 2 > m_h + 7) ed->Select();
}

void OVGrid::OnKillFocus(wxFocusEvent& event) {
    event.Skip();
    if (!m_paintOn) return;
    // The selection band is repainted when focus leaves the grid.
    InvalidateSelect(true);
}

// Keyboard commands of OVGrid: moving the editor from cell to cell and line to line, the
// selected line up and down, and appending, inserting, deleting and clearing lines.
#include <algorithm>
#include <vector>

#include "ovgrid.h"

int OVGrid::SkipTitles(int line, int step) const {
    while (m_data.IsLine(line) && IsTitleLine(line)) line += step;
    return m_data.IsLine(line) ? line : -1;
}

bool OVGrid::NextCell(int col, int line, int* outCol, int* outLine) const {
    int columns = m_data.ColumnCount();
    if (columns == 0) return false;
    for (;;) {
        if (++col >= columns) {
            col = 0;
            line = SkipTitles(line + 1, +1);
            if (line < 0) return false;
        }
        if (IsEditable(col)) {
            *outCol = col;
            *outLine = line;
            return true;
        }
    }
}

// Mirror of NextCell: before column 0 it wraps to the last column of the previous non-title line.
bool OVGrid::PrevCell(int col, int line, int* outCol, int* outLine) const {
    int columns = m_data.ColumnCount();
    if (columns == 0) return false;
    for (;;) {
        if (--col < 0) {
            col = columns - 1;
            line = SkipTitles(line - 1, -1);
            if (line < 0) return false;
        }
        if (IsEditable(col)) {
            *outCol = col;
            *outLine = line;
            return true;
        }
    }
}

// Works only while the current column's editor is shown and that column is still in the grid. The
// line is read before the commit and the column is kept as a pointer, so the cell can be found
// again after UpdateValue(true). False means the caller does not move.
bool OVGrid::CommitEditedCell(int* col, int* line) {
    OVGridEditorBase* ed = CurrentEditor();
    if (!EditorShown(ed) || m_data.IndexOf(m_current) < 0) return false;
    OVGridColumn* column = m_current;
    *line = ed->GetEditLine();
    ed->UpdateValue(true);
    // Committing may have changed the columns or lines: the cell is looked up again.
    *col = m_data.IndexOf(column);
    return *col >= 0 && m_data.IsLine(*line);
}

// When there is no next cell, the editor stays where it is unless lines are added automatically.
void OVGrid::OnNext(wxCommandEvent&) {
    int col = 0, line = 0;
    if (!CommitEditedCell(&col, &line)) return;
    int nextCol = 0, nextLine = 0;
    if (NextCell(col, line, &nextCol, &nextLine)) {
        OpenCell(nextCol, nextLine);
        return;
    }
    if (!m_lineAuto) return;
    int added = InsertLine(-1);
    LineEvent(added, 0, 0);
    // Runs again once the owner has handled the new line, and then moves into it.
    wxCommandEvent again(wxEVT_MENU, OVGRID_ID_NEXT);
    again.SetEventObject(this);
    GetEventHandler()->AddPendingEvent(again);
}

void OVGrid::OnPrev(wxCommandEvent&) {
    int col = 0, line = 0;
    if (!CommitEditedCell(&col, &line)) return;
    int prevCol = 0, prevLine = 0;
    if (PrevCell(col, line, &prevCol, &prevLine)) OpenCell(prevCol, prevLine);
}

// With a selected line and the grid itself focused, the selection moves; otherwise, with no
// selection, the open editor moves down in its column. The span given to ScrollCenter starts one
// row above the line's top, so scrolling up leaves the row just below the header.
void OVGrid::OnSelDown(wxCommandEvent&) {
    if (m_selected >= 0 && m_selected < m_data.LineCount() - 1 && FindFocus() == this) {
        int next = SkipTitles(m_selected + 1, +1);
        if (next < 0) return;
        // The old row is invalidated before m_selected changes, because InvalidateSelect finds the
        // row from m_selected.
        InvalidateSelect(false);
        m_selected = next;
        InvalidateSelect(true);
        ScrollCenter(m_xOffset, RowHeight() * next, 0, 2 * RowHeight());
        return;
    }
    wxPoint cell;
    if (m_selected < 0 && GetActiveCell(cell)) {
        int next = SkipTitles(cell.y + 1, +1);
        if (next >= 0) SetActiveCell(static_cast<short>(cell.x), next);
    }
}

void OVGrid::OnSelUp(wxCommandEvent&) {
    if (m_selected > 0 && FindFocus() == this) {
        int prev = SkipTitles(m_selected - 1, -1);
        if (prev < 0) return;
        InvalidateSelect(false);
        m_selected = prev;
        InvalidateSelect(true);
        ScrollCenter(m_xOffset, RowHeight() * prev, 0, 2 * RowHeight());
        return;
    }
    wxPoint cell;
    if (m_selected < 0 && GetActiveCell(cell)) {
        int prev = SkipTitles(cell.y - 1, -1);
        if (prev >= 0) SetActiveCell(static_cast<short>(cell.x), prev);
    }
}

// With a selected line and the grid focused, a line is inserted at the selection. Otherwise the
// editor's value is committed, a line is inserted at the editor's line, and the editor is moved to
// the returned line, reloaded and selected.
void OVGrid::OnNewLine(wxCommandEvent&) {
    if (!m_lineStyle) return;
    if (m_selected >= 0 && FindFocus() == this) {
        int line = m_selected;
        InsertLine(line);
        LineEvent(line, 0, 0);
        return;
    }
    OVGridEditorBase* ed = CurrentEditor();
    if (!EditorShown(ed)) return;
    ed->UpdateValue(true);
    // The commit may have moved or dropped the current column.
    if (!m_current || ed->GetEditColumn() != m_current) return;
    int line = InsertLine(ed->GetEditLine());
    if (line < 0) return;
    ed->SetEditLine(line);
    ed->UpdateValue(false);
    ed->Select();
    LineEvent(line, 0, 0);
}

void OVGrid::OnDeleteLine(wxCommandEvent&) {
    if (!m_lineStyle) return;
    int target = -1;
    OVGridEditorBase* ed = CurrentEditor();
    if (m_selected >= 0 && FindFocus() == this)
        target = m_selected;
    else if (EditorShown(ed))
        target = ed->GetEditLine();
    if (!m_data.IsLine(target)) return;
    long param = m_data.GetLineParam(target);
    long extra = m_data.GetLineExtra(target);
    if (m_data.LineCount() > 1) {
        DeleteLine(target);
        LineEvent(-1, param, extra);
        return;
    }
    m_data.ClearLine(target);
    if (ed) ed->UpdateValue(false);
    UpdatePaint();
    LineEvent(0, param, extra);
}

// Only the parent's other children are tried, at most n - 1 of them. Going backwards, (at + n -
// step) % n keeps the unsigned index from dropping below zero: with four children and the grid
// first, step 1 gives index 3.
void OVGrid::NavigateFromGrid(bool forward) {
    wxWindow* parent = GetParent();
    if (!parent) return;
    // The toolkit here traverses natively and ignores navigation events, and one of the grid's
    // editors (not a child of the parent) usually has the focus: so the next control is found
    // among the parent's children, starting from the grid, wrapping around.
    const wxWindowList& children = parent->GetChildren();
    std::vector<wxWindow*> order(children.begin(), children.end());
    auto self = std::find(order.begin(), order.end(), this);
    if (self == order.end()) return;
    const size_t n = order.size();
    size_t at = static_cast<size_t>(self - order.begin());
    for (size_t step = 1; step < n; ++step) {
        wxWindow* w = order[(at + (forward ? step : n - step)) % n];
        if (w->IsShown() && w->IsEnabled() && w->CanAcceptFocusFromKeyboard()) {
            w->SetFocusFromKbd();
            return;
        }
    }
}

void OVGrid::OnTab(wxCommandEvent&) { NavigateFromGrid(true); }

void OVGrid::OnShiftTab(wxCommandEvent&) { NavigateFromGrid(false); }

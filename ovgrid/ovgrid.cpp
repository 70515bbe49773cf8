/*
 * A scrolling grid window over OVGridData, which holds the columns and lines. Each column gets one
 * editor window: an OVGridButton for image columns and an OVGridEdit for the others, reused from
 * spare lists. One column at a time is current (m_current), and its editor holds the line it
 * edits. While m_paintOn is false, line changes skip repaints and set m_editorDirty; UnlockPaint
 * then fixes the editors and rescrolls. Edits reach the owner as OVGridEvents, processed at once
 * through the grid's event handler.
 */
#include "ovgrid.h"

#include <wx/accel.h>
#include <wx/settings.h>

#include <algorithm>

#include "ovgridbutton.h"
#include "ovgridedit.h"

// Defined in this order, so the types get consecutive numbers at library load.
wxDEFINE_EVENT(OV_GRID_UPDATE, OVGridEvent);
wxDEFINE_EVENT(OV_GRID_CHANGE, OVGridEvent);
wxDEFINE_EVENT(OV_GRID_LINE, OVGridEvent);
wxDEFINE_EVENT(OV_GRID_TOO_LONG, OVGridEvent);

OVGridEvent::OVGridEvent(wxEventType eventType, int id) : wxNotifyEvent(eventType, id) {}

OVGridEvent::~OVGridEvent() = default;

// Hidden first and then committed: UpdateValue(true) writes the editor's text into its cell while
// the editor is already out of sight.
void OVGridEditorBase::CloseEditor() {
    OVGRID_GUI_THREAD_ONLY();
    wxWindow* w = Window();
    w->SetSize(0, 0);
    w->Hide();
    UpdateValue(true);
}

// Unlike CloseEditor, this clears the edited cell first and commits nothing; the line, column and
// modified flag become -1, null and false.
void OVGridEditorBase::Detach() {
    OVGRID_GUI_THREAD_ONLY();
    m_editLine = -1;
    m_editColumn = nullptr;
    m_editModified = false;
    wxWindow* w = Window();
    w->Hide();
    w->SetSize(0, 0);
}

// Clears the same state as Detach but leaves the window as it is; UnlockPaint later detaches a
// forgotten editor that is still shown.
void OVGridEditorBase::Forget() {
    m_editLine = -1;
    m_editColumn = nullptr;
    m_editModified = false;
}

OVGrid::OVGrid(wxWindow* parent, int id, long style, const wxPoint& pos, const wxSize& size)
    : wxWindow(parent, id, pos, size, style | wxVSCROLL | wxHSCROLL, wxPanelNameStr),
      m_data(wxSystemSettings::GetColour(wxSYS_COLOUR_MENUTEXT),
             wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)) {
    // m_h starts as the height of one character of the window's font.
    m_h = GetCharHeight();
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    // wxBG_STYLE_PAINT leaves all erasing to the paint handler, so the background is not cleared
    // separately before each paint.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // Each key becomes a command with one of the grid's ids, handled by the EVT_MENU entries of
    // the event table.
    wxAcceleratorEntry keys[10];
    keys[0].Set(wxACCEL_NORMAL, WXK_TAB, OVGRID_ID_TAB);
    keys[1].Set(wxACCEL_SHIFT, WXK_TAB, OVGRID_ID_SHIFT_TAB);
    keys[2].Set(wxACCEL_NORMAL, WXK_RETURN, OVGRID_ID_NEXT);
    keys[3].Set(wxACCEL_NORMAL, WXK_NUMPAD_ENTER, OVGRID_ID_NEXT);
    keys[4].Set(wxACCEL_SHIFT, WXK_RETURN, OVGRID_ID_PREV);
    keys[5].Set(wxACCEL_SHIFT, WXK_NUMPAD_ENTER, OVGRID_ID_PREV);
    keys[6].Set(wxACCEL_CTRL, WXK_RETURN, OVGRID_ID_NEW_LINE);
    keys[7].Set(wxACCEL_CTRL, WXK_DELETE, OVGRID_ID_DELETE_LINE);
    keys[8].Set(wxACCEL_NORMAL, WXK_UP, OVGRID_ID_SEL_UP);
    keys[9].Set(wxACCEL_NORMAL, WXK_DOWN, OVGRID_ID_SEL_DOWN);
    wxAcceleratorTable table(10, keys);
    SetAcceleratorTable(table);
}

OVGrid::~OVGrid() {
    // Painting is turned off before Empty runs. The mouse is released because wx does not allow
    // destroying a window that still holds the capture.
    m_paintOn = false;
    if (HasCapture()) ReleaseMouse();
    Empty();
    // The editor windows are children and go with the window.
}

// --- columns ---------------------------------------------------------------------------------

bool OVGrid::InsertColumn(short pos, const wxString& name, long style, short width) {
    OVGridColumn* column = m_data.InsertColumn(pos, name, style, width);
    // Image columns get a button and the others a text edit. A spare left by a deleted column is
    // taken first and Reset, so removing and adding columns does not keep creating child windows.
    if (column->style & OVGRID_IMAGE) {
        OVGridButton* button = nullptr;
        if (!m_spareButtons.empty()) {
            button = m_spareButtons.back();
            m_spareButtons.pop_back();
            button->Reset();
        } else {
            button = new OVGridButton(this);
        }
        column->editor = button;
    } else {
        OVGridEdit* edit = nullptr;
        if (!m_spareEdits.empty()) {
            edit = m_spareEdits.back();
            m_spareEdits.pop_back();
            edit->Reset();
        } else {
            edit = new OVGridEdit(this);
        }
        column->editor = edit;
    }
    // Always true; a new column changes the scroll range and the picture.
    SetScroll();
    UpdatePaint();
    return true;
}

void OVGrid::RetireEditor(OVGridColumn* column) {
    OVGridEditorBase* editor = column->editor;
    column->editor = nullptr;
    if (!editor) return;
    // Detached before it is hidden, so the focus loss that hiding may cause commits nothing.
    editor->Detach();
    // The editor's type picks its spare list; an editor of neither type leaves its column but
    // joins no list.
    if (auto* button = dynamic_cast<OVGridButton*>(editor))
        m_spareButtons.push_back(button);
    else if (auto* edit = dynamic_cast<OVGridEdit*>(editor))
        m_spareEdits.push_back(edit);
}

bool OVGrid::DeleteColumn(short col) {
    OVGridColumn* column = m_data.TakeColumn(col);
    if (!column) return false;
    // Pointers to the column are cleared before it is deleted, so none is left pointing at freed
    // memory.
    if (column == m_current) m_current = nullptr;
    if (column == m_resizeColumn) m_resizeColumn = nullptr;
    RetireEditor(column);
    delete column;
    // With no column left there is no cell to select or edit.
    if (m_data.ColumnCount() == 0) {
        m_selected = -1;
        m_current = nullptr;
    }
    SetScroll();
    UpdatePaint();
    return true;
}

void OVGrid::Empty() {
    // TakeAll hands over every column, and each column's editor goes back to a spare list before
    // the column is deleted.
    for (OVGridColumn* column : m_data.TakeAll()) {
        RetireEditor(column);
        delete column;
    }
    m_selected = -1;
    m_current = nullptr;
    m_resizeColumn = nullptr;
    UpdatePaint();
}

short OVGrid::GetColumnSize(short col) const {
    const OVGridColumn* c = m_data.Column(col);
    // -1 for an index that names no column, such as 4 in a grid of four columns.
    return c ? c->width : -1;
}

bool OVGrid::SetColumnSize(short col, short width) {
    OVGridColumn* c = m_data.Column(col);
    // An unknown column or a negative width leaves the width unchanged and gives false.
    if (!c || width < 0) return false;
    c->width = width;
    UpdatePaint();
    return true;
}

long OVGrid::GetColumnStyle(short col) const {
    const OVGridColumn* c = m_data.Column(col);
    return c ? c->style : -1;
}

bool OVGrid::SetColumnStyle(short col, long style) {
    OVGridColumn* c = m_data.Column(col);
    if (!c) return false;
    // Only the style is stored: the editor kind chosen by InsertColumn stays, and nothing is
    // repainted.
    c->style = style;
    return true;
}

bool OVGrid::SetColumnName(short col, const wxString& name) {
    OVGridColumn* c = m_data.Column(col);
    if (!c) return false;
    c->name = name;
    UpdatePaint();
    return true;
}

bool OVGrid::LimitText(short col, short n) {
    OVGridColumn* c = m_data.Column(col);
    auto* edit = c ? dynamic_cast<OVGridEdit*>(c->editor) : nullptr;
    // Only text-edit columns take a length limit; image columns and negative limits give false.
    if (!edit || n < 0) return false;
    edit->SetMaxLength(n);
    return true;
}

bool OVGrid::SetFloatPrecision(short col, short n) {
    OVGridColumn* c = m_data.Column(col);
    if (!c || !dynamic_cast<OVGridEdit*>(c->editor) || n < 0) return false;
    // Stored on the column; the editor kind is checked as in LimitText.
    c->precision = n;
    return true;
}

bool OVGrid::SetImageList(short col, short width, short height, const wxBitmap& strip) {
    OVGridColumn* c = m_data.Column(col);
    if (!c || !(c->style & OVGRID_IMAGE)) return false;
    auto* button = dynamic_cast<OVGridButton*>(c->editor);
    // False when the column is not an image column or the button refuses the strip; the repaint
    // follows only a stored image list.
    if (!button || !button->SetImages(width, height, strip)) return false;
    UpdatePaint();
    return true;
}

int OVGrid::ColumnLeft(int col) const {
    int x = 0;
    // Sum of the widths of the columns left of col: with widths 80, 200 and 80, ColumnLeft(2) is
    // 280. An index past the last column gives the total width.
    for (int i = 0; i < col && i < m_data.ColumnCount(); ++i) x += m_data.Column(i)->width;
    return x;
}

// --- lines -----------------------------------------------------------------------------------

int OVGrid::InsertLine(int pos) {
    int line = m_data.InsertLine(pos);
    // A negative index from the data part means nothing was inserted.
    if (line < 0) return -1;
    // The open editor stays on its cell, which a line inserted above it moves down.
    if (OVGridEditorBase* ed = CurrentEditor()) {
        if (ed->GetEditLine() >= line) ed->SetEditLine(ed->GetEditLine() + 1);
    }
    LinesAdded(line);
    return line;
}

void OVGrid::LinesAdded(int first) {
    // With painting off only the flag is set; the SetScroll in UnlockPaint later covers the scroll
    // range and the repaint.
    if (!m_paintOn) {
        m_editorDirty = true;
        return;
    }
    SetScroll();
    // The top of line l is RowHeight*(l+1) because the header row takes the first row height. With
    // RowHeight 20, first 10 and m_yOffset 100, the new lines start at 120, and everything from
    // there down is repainted.
    int top = RowHeight() * (first + 1) - m_yOffset;
    // New lines that start above the window top or below its bottom get no repaint here.
    if (top > 0 && top < m_clientRect.height) {
        wxRect r(0, top, m_clientRect.width, m_clientRect.height - top);
        UpdatePaint(&r);
    }
}

bool OVGrid::DeleteLine(int line) {
    if (!m_data.DeleteLine(line)) return false;
    int last = m_data.LineCount() - 1;
    OVGridEditorBase* ed = CurrentEditor();
    if (last >= 0) {
        // The selection is only pulled back onto the last line when it would fall past the end.
        if (m_selected > last) m_selected = last;
        if (ed && ed->GetEditLine() >= 0) {
            int el = ed->GetEditLine();
            bool reload = false;
            // The edited line el follows the deletion: a line deleted below it leaves it alone,
            // and a line deleted above it moves it up by one.
            if (el == line && !m_paintOn) {
                // The edited line is gone while the owner rebuilds its list: the editor is
                // closed without commit, or the text would land in another record's line.
                ed->Forget();
                m_editorDirty = true;
                el = -1;
            } else if (el == line) {
                // The edited line is gone: what was typed into it is dropped, and the editor
                // shows the cell that took its place.
                reload = true;
            } else if (el > line) {
                --el;
            }
            if (el > last) {
                el = last;
                reload = true;
            }
            if (el >= 0) ed->SetEditLine(el);
            if (reload) {
                // With painting off the reload waits for UnlockPaint, which reloads shown editors
                // that are not modified.
                if (m_paintOn)
                    ed->UpdateValue(false);
                else
                    m_editorDirty = true;
            }
        }
    } else {
        // With the last line gone, the editor and the selection are dropped.
        NoLinesLeft();
    }
    // With painting off, the scroll range and the repaint wait for UnlockPaint.
    if (!m_paintOn) return true;
    SetScroll();
    UpdatePaint();
    return true;
}

void OVGrid::NoLinesLeft() {
    if (OVGridEditorBase* ed = CurrentEditor()) {
        if (m_paintOn) {
            // Detach hides the editor without committing, since its line no longer exists.
            ed->Detach();
        } else {
            // Lines filled in before UnlockPaint must not receive what was typed.
            ed->Forget();
            m_editorDirty = true;
        }
    }
    // m_current and the selection are cleared in both cases.
    m_current = nullptr;
    m_selected = -1;
}

void OVGrid::ClearLines() {
    // An already empty grid keeps its editor and selection and is not repainted.
    if (m_data.LineCount() == 0) return;
    m_data.ClearLines();
    NoLinesLeft();
    if (!m_paintOn) return;
    SetScroll();
    UpdatePaint();
}

int OVGrid::AppendLines(std::vector<OVGridLine> lines, bool preformatted) {
    const int first = m_data.AppendLines(std::move(lines), preformatted);
    // A negative first line from the data part means nothing was appended, so nothing is
    // repainted.
    if (first >= 0) LinesAdded(first);
    return first;
}

int OVGrid::AppendLines(const OVGridTextLines& lines, bool preformatted) {
    const int first = m_data.AppendLines(lines, preformatted);
    if (first >= 0) LinesAdded(first);
    return first;
}

void OVGrid::EffectiveLine() {
    for (int line = m_data.LineCount() - 1; line >= 1 && m_data.IsLineEmpty(line); --line)
        DeleteLine(line);
}

// --- cell values and colours -----------------------------------------------------------------

void OVGrid::RefreshLine(int line) {
    if (!m_paintOn) return;
    int top = RowHeight() * (line + 1) - m_yOffset;
    // Rows lying wholly above or below the client area are skipped; the repainted rectangle is one
    // pixel taller than a row.
    if (top + RowHeight() <= 0 || top >= m_clientRect.height) return;
    wxRect r(0, top, m_clientRect.width, RowHeight() + 1);
    UpdatePaint(&r);
}

bool OVGrid::SetValue(short col, int line, const wxString& value) {
    if (!m_data.SetValue(col, line, value)) return false;
    RefreshLine(line);
    return true;
}

bool OVGrid::SetColor(short col, int line, const wxColour& colour) {
    if (!m_data.SetColor(col, line, colour)) return false;
    OVGridEditorBase* ed = CurrentEditor();
    // An open editor on that very cell takes the colour too, so it matches the painted cell; with
    // painting off only the data changes.
    if (m_paintOn && ed && m_data.Column(col) == m_current && ed->GetEditLine() == line)
        ed->Window()->SetForegroundColour(colour);
    RefreshLine(line);
    return true;
}

bool OVGrid::SetBgColor(short col, int line, const wxColour& colour) {
    if (!m_data.SetBgColor(col, line, colour)) return false;
    OVGridEditorBase* ed = CurrentEditor();
    if (m_paintOn && ed && m_data.Column(col) == m_current && ed->GetEditLine() == line)
        ed->Window()->SetBackgroundColour(colour);
    RefreshLine(line);
    return true;
}

bool OVGrid::SetColorColumn(short col, const wxColour& colour) {
    if (!m_data.SetColorColumn(col, colour)) return false;
    // A column with no lines has nothing visible to repaint.
    if (m_data.LineCount() > 0) UpdatePaint();
    return true;
}

bool OVGrid::SetColorLine(int line, const wxColour& colour) {
    if (!m_data.SetColorLine(line, colour)) return false;
    RefreshLine(line);
    return true;
}

bool OVGrid::SetBgColorLine(int line, const wxColour& colour) {
    if (!m_data.SetBgColorLine(line, colour)) return false;
    RefreshLine(line);
    return true;
}

bool OVGrid::SetFontStyle(short col, int line, char style) {
    if (!m_data.SetFontStyle(col, line, style)) return false;
    OVGridEditorBase* ed = CurrentEditor();
    auto* edit = dynamic_cast<OVGridEdit*>(ed);
    if (m_paintOn && edit && m_data.Column(col) == m_current && ed->GetEditLine() == line) {
        // The editor's font is rebuilt from the grid's font with the cell's underline, italic and
        // bold flags, so any flag not set is switched off. Only text edits take it.
        wxFont font = GetFont();
        font.SetUnderlined((style & OVGRID_FONT_UNDERLINED) != 0);
        font.SetStyle((style & OVGRID_FONT_ITALIC) ? wxFONTSTYLE_ITALIC : wxFONTSTYLE_NORMAL);
        font.SetWeight((style & OVGRID_FONT_BOLD) ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL);
        edit->SetFont(font);
    }
    RefreshLine(line);
    return true;
}

// --- selection, active cell, paint lock ------------------------------------------------------

bool OVGrid::EditorShown(OVGridEditorBase* editor) const {
    // An editor whose window is hidden counts as closed.
    return editor && editor->Window()->IsShown();
}

bool OVGrid::GridHasFocus() const {
    wxWindow* focus = wxWindow::FindFocus();
    if (!focus) return false;
    // Focus in the open editor's window counts as focus in the grid.
    if (focus == this) return true;
    OVGridEditorBase* ed = CurrentEditor();
    return ed && focus == ed->Window();
}

wxWindow* OVGrid::GetCurrentColWindow() const {
    OVGridEditorBase* ed = CurrentEditor();
    return ed ? ed->Window() : nullptr;
}

bool OVGrid::SelectLine(int line) {
    // The old selection is dropped first; line -1 stops right after that.
    InvalidateSelect(false);
    if (line == -1) return true;
    if (!m_data.IsLine(line)) return false;
    // Selecting a line closes the open editor, as the grid taking the focus does.
    OVGridEditorBase* ed = CurrentEditor();
    if (EditorShown(ed)) ed->CloseEditor();
    // Checked again because the commit of the closed editor may run handlers that delete lines.
    if (!m_data.IsLine(line)) return false;
    m_selected = line;
    InvalidateSelect(true);
    ScrollCenter(m_xOffset, RowHeight() * line, 0, 2 * RowHeight());
    // SetFocus is called only when the grid lacks the focus, avoiding extra focus events.
    if (wxWindow::FindFocus() != this) SetFocus();
    return true;
}

bool OVGrid::IsEditable(int col) const {
    const OVGridColumn* c = m_data.Column(col);
    // An unknown column counts as not editable.
    return c && !(c->style & OVGRID_READONLY);
}

bool OVGrid::SetActiveCell(short col, int line) {
    // A line or column that does not exist, or a read-only column, gives false without touching
    // any editor.
    if (!m_data.IsLine(line) || !IsEditable(col)) return false;
    OpenCell(col, line);
    return true;
}

bool OVGrid::OpenCell(int col, int line) {
    OVGridColumn* column = m_data.Column(col);
    if (!column || !column->editor || !m_data.IsLine(line)) return false;
    // An editor open in another column is closed (and commits) before the new one opens, as
    // its focus loss would do.
    OVGridEditorBase* previous = CurrentEditor();
    if (previous && m_current != column && EditorShown(previous)) previous->CloseEditor();
    InvalidateSelect(false);
    // The index is looked up again by pointer, since the previous editor's commit may have moved
    // or removed the column.
    col = m_data.IndexOf(column);
    if (col < 0 || !m_data.IsLine(line)) return false;
    ScrollCenter(ColumnLeft(col), RowHeight() * line, column->width, 2 * RowHeight());
    m_current = column;
    OVGridEditorBase* ed = column->editor;
    // UpdateValue(true) commits whatever this column's editor still holds from its previous cell
    // before the editor moves.
    ed->UpdateValue(true);
    // The commit's handlers may have removed the column or the line.
    col = m_data.IndexOf(column);
    if (col < 0 || !m_data.IsLine(line)) return false;
    ed->Window()->Move(ColumnLeft(col) + 1 - m_xOffset, RowHeight() * (line + 1) - m_yOffset + 1);
    ed->SetEditLine(line);
    ed->SetEditColumn(column);
    // The result of Select is the result of OpenCell.
    return ed->Select();
}

bool OVGrid::GetActiveCell(wxPoint& cell) const {
    int col = m_data.IndexOf(m_current);
    if (col < 0) return false;
    cell.x = col;
    // The line is -1 when the current column has no editor.
    cell.y = m_current->editor ? m_current->editor->GetEditLine() : -1;
    return true;
}

void OVGrid::CommitEdit() {
    if (OVGridEditorBase* ed = CurrentEditor()) ed->UpdateValue(true);
}

void OVGrid::UnlockPaint() {
    m_paintOn = true;
    if (m_editorDirty) {
        m_editorDirty = false;
        // Bring editors whose cell went away while painting was locked up to date.
        for (int c = 0; c < m_data.ColumnCount(); ++c) {
            OVGridEditorBase* ed = m_data.Column(c)->editor;
            if (!ed) continue;
            // A shown editor with no edit column was forgotten and is hidden now; an editor whose
            // line no longer exists is detached as well.
            if (!ed->GetEditColumn() ? ed->Window()->IsShown()
                                     : !m_data.IsLine(ed->GetEditLine())) {
                ed->Detach();
            } else if (ed->GetEditColumn() && !ed->IsCellModified() && ed->Window()->IsShown()) {
                ed->UpdateValue(false);
            }
        }
        // The current column is dropped when its editor was forgotten or detached above.
        if (m_current && !m_current->editor->GetEditColumn()) m_current = nullptr;
    }
    // SetScroll repaints the whole grid; what it does after that (placing the open editor, a
    // window of its own) changes nothing the grid draws, so a second repaint would paint the
    // same picture again.
    SetScroll();
}

// --- events ----------------------------------------------------------------------------------

void OVGrid::UpdateEvent(OVGridColumn* col, const wxString& previous) {
    int index = m_data.IndexOf(col);
    // A column that is no longer in the grid sends no event.
    if (index < 0) return;
    OVGridEvent event(OV_GRID_UPDATE, GetId());
    event.SetEventObject(this);
    event.previous = previous;
    event.column = static_cast<short>(index);
    event.line = col->editor ? col->editor->GetEditLine() : -1;
    // The line's param and extra travel with the event, so handlers need not look them up.
    event.param = m_data.GetLineParam(event.line);
    event.extra = m_data.GetLineExtra(event.line);
    // ProcessEvent runs the handlers before returning, so they see the grid at the moment of the
    // commit.
    GetEventHandler()->ProcessEvent(event);
}

void OVGrid::ChangeEvent(OVGridColumn* col) {
    int index = m_data.IndexOf(col);
    if (index < 0) return;
    OVGridEvent event(OV_GRID_CHANGE, GetId());
    event.SetEventObject(this);
    event.column = static_cast<short>(index);
    event.line = col->editor ? col->editor->GetEditLine() : -1;
    event.param = m_data.GetLineParam(event.line);
    event.extra = m_data.GetLineExtra(event.line);
    GetEventHandler()->ProcessEvent(event);
}

void OVGrid::TooLongEvent(OVGridColumn* col, const wxString& typed, long limit) {
    int index = m_data.IndexOf(col);
    if (index < 0) return;
    OVGridEvent event(OV_GRID_TOO_LONG, GetId());
    event.SetEventObject(this);
    event.typed = typed;
    event.limit = limit;
    event.column = static_cast<short>(index);
    event.line = col->editor ? col->editor->GetEditLine() : -1;
    event.param = m_data.GetLineParam(event.line);
    event.extra = m_data.GetLineExtra(event.line);
    GetEventHandler()->ProcessEvent(event);
}

void OVGrid::LineEvent(int line, long param, long extra) {
    OVGridEvent event(OV_GRID_LINE, GetId());
    event.SetEventObject(this);
    // Column -1 marks an event about a whole line; the caller supplies param and extra.
    event.column = -1;
    event.line = line;
    event.param = param;
    event.extra = extra;
    GetEventHandler()->ProcessEvent(event);
}

void OVGrid::OnSize(wxSizeEvent&) {
    // A resize changes the client size, so the scroll range is set again and the whole grid is
    // repainted.
    SetScroll();
    UpdatePaint();
}

// clang-format off
wxBEGIN_EVENT_TABLE(OVGrid, wxWindow)
    EVT_SIZE(OVGrid::OnSize)
    EVT_SCROLLWIN(OVGrid::OnScrollWin)
    EVT_MOUSEWHEEL(OVGrid::OnMouseWheel)
    EVT_PAINT(OVGrid::OnPaint)
    EVT_MOTION(OVGrid::OnMouseMotion)
    EVT_LEFT_DOWN(OVGrid::OnMouseLeftDown)
    EVT_LEFT_UP(OVGrid::OnMouseLeftUp)
    EVT_RIGHT_DOWN(OVGrid::OnMouseRightDown)
    EVT_MOUSE_CAPTURE_LOST(OVGrid::OnMouseCaptureLost)
    EVT_SET_FOCUS(OVGrid::OnSetFocus)
    EVT_KILL_FOCUS(OVGrid::OnKillFocus)
    EVT_MENU(OVGRID_ID_NEXT, OVGrid::OnNext)
    EVT_MENU(OVGRID_ID_PREV, OVGrid::OnPrev)
    EVT_MENU(OVGRID_ID_NEW_LINE, OVGrid::OnNewLine)
    EVT_MENU(OVGRID_ID_DELETE_LINE, OVGrid::OnDeleteLine)
    EVT_MENU(OVGRID_ID_TAB, OVGrid::OnTab)
    EVT_MENU(OVGRID_ID_SHIFT_TAB, OVGrid::OnShiftTab)
    EVT_MENU(OVGRID_ID_SEL_UP, OVGrid::OnSelUp)
    EVT_MENU(OVGRID_ID_SEL_DOWN, OVGrid::OnSelDown)
wxEND_EVENT_TABLE()
// clang-format on

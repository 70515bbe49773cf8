// OVGrid: the owner-drawn table control of every list and line editor.
//
// Columns are typed by style bits (ovgriddata.h); each line holds one text per column, a text
// and a background colour and a font-style byte per cell, and two caller-owned longs (LineParam,
// LineExtra). A line whose LineParam is -1 is a title line while neither LineAuto nor LineStyle
// is on. Each column owns a hidden in-place editor (OVGridEdit, or OVGridButton for an image
// column) that the grid opens over the cell being edited.
//
// The grid reports edits and line changes with OVGridEvent (OV_GRID_UPDATE, OV_GRID_CHANGE,
// OV_GRID_LINE, OV_GRID_TOO_LONG), processed synchronously by the grid's own event handler; as
// command events they travel up to the owner, which binds them by the grid's window id:
//
//     EVT_OVGRID_UPDATE(6012, KobPanel::OnGridUpdate)      // static event table
//     Bind(OV_GRID_LINE, &Page::OnGridLine, this, 6012);   // or dynamically
//
// Column indexes are short. Line indexes are int, so grids may hold more than 32767 lines.
// Setters refuse a bad index with false, getters answer -1, 0 or empty text; nothing throws.
//
// Threads: everything runs on the GUI thread, except that while painting is locked
// (LockPaint ... UnlockPaint) the line and cell operations change or read only the data part
// and make no window-system call, so a worker thread may fill a locked grid. UnlockPaint runs
// on the GUI thread and brings scroll bars, editor and painting up to date.
#pragma once

#include <wx/event.h>
#include <wx/thread.h>
#include <wx/window.h>

#include <atomic>
#include <vector>

#include "ovgriddata.h"

// Every path that reaches the window system checks that it runs on the GUI thread; a worker
// may only touch a grid whose painting is locked, and then never gets this far.
#define OVGRID_GUI_THREAD_ONLY() \
    wxASSERT_MSG(wxIsMainThread(), "OVGrid: window-system call outside the GUI thread")

class OVGrid;
class OVGridEdit;
class OVGridButton;
class wxDC;

// The grid's notification event. The fields are 0 after construction.
class OVGridEvent : public wxNotifyEvent {
public:
    OVGridEvent(wxEventType eventType = wxEVT_NULL, int id = 0);
    ~OVGridEvent() override;
    // A copy keeps the fields, so the event may also be queued.
    wxEvent* Clone() const override { return new OVGridEvent(*this); }

    short column = 0;  // column concerned; -1 for OV_GRID_LINE
    int line = 0;      // line concerned
    long param = 0;    // LineParam of the line (or of the deleted or cleared line)
    long extra = 0;    // LineExtra of the line (or of the deleted or cleared line)
    // OV_GRID_UPDATE: the cell's text before the commit, so that the owner can tell a value
    // changed from one typed over with the same text. Empty in an event the owner builds.
    wxString previous;
    // OV_GRID_TOO_LONG: the number as it was typed, and the column's limit it goes beyond.
    wxString typed;
    long limit = 0;
};

// A cell value was committed by its editor.
wxDECLARE_EVENT(OV_GRID_UPDATE, OVGridEvent);
// The cell being edited was modified (first accepted key, Backspace, Delete, image toggle).
wxDECLARE_EVENT(OV_GRID_CHANGE, OVGridEvent);
// Lines were appended, inserted, deleted or cleared from the keyboard.
wxDECLARE_EVENT(OV_GRID_LINE, OVGridEvent);
// A number typed into a cell of a number column is longer than the column's limit (LimitText),
// measured as the number it is (money::WrittenLength): the cell keeps its text, the editor shows
// it again, and the owner refuses what was typed naming the column. The keys never cut a number
// at the limit: every digit typed reaches the editor, and a number the column cannot hold is
// refused whole as the cell is committed.
wxDECLARE_EVENT(OV_GRID_TOO_LONG, OVGridEvent);

typedef void (wxEvtHandler::*OVGridEventFunction)(OVGridEvent&);
#define OVGridEventHandler(func) wxEVENT_HANDLER_CAST(OVGridEventFunction, func)
#define EVT_OVGRID_UPDATE(id, fn) wx__DECLARE_EVT1(OV_GRID_UPDATE, id, OVGridEventHandler(fn))
#define EVT_OVGRID_CHANGE(id, fn) wx__DECLARE_EVT1(OV_GRID_CHANGE, id, OVGridEventHandler(fn))
#define EVT_OVGRID_LINE(id, fn) wx__DECLARE_EVT1(OV_GRID_LINE, id, OVGridEventHandler(fn))
#define EVT_OVGRID_TOO_LONG(id, fn) wx__DECLARE_EVT1(OV_GRID_TOO_LONG, id, OVGridEventHandler(fn))

// Command ids of the grid's keyboard accelerators.
enum {
    OVGRID_ID_TAB = 5999,
    OVGRID_ID_SHIFT_TAB = 6000,
    OVGRID_ID_NEXT = 6001,
    OVGRID_ID_PREV = 6002,
    OVGRID_ID_SEL_DOWN = 6003,
    OVGRID_ID_SEL_UP = 6004,
    OVGRID_ID_DELETE_LINE = 6005,
    OVGRID_ID_NEW_LINE = 6006,
};

// The in-place editor interface shared by OVGridEdit and OVGridButton.
class OVGridEditorBase {
public:
    explicit OVGridEditorBase(OVGrid* grid) : m_grid(grid) {}
    virtual ~OVGridEditorBase() = default;

    virtual wxWindow* Window() = 0;
    // Loads the cell (unless an edit is pending), shows the editor over it and focuses it.
    // False without a column.
    virtual bool Select() = 0;
    // false: loads the cell's text; true: writes a modified value into the cell and raises
    // OV_GRID_UPDATE. Nothing without a valid line and column.
    virtual void UpdateValue(bool commit) = 0;

    int GetEditLine() const { return m_editLine; }
    void SetEditLine(int line) { m_editLine = line; }
    OVGridColumn* GetEditColumn() const { return m_editColumn; }
    void SetEditColumn(OVGridColumn* column) { m_editColumn = column; }
    bool IsCellModified() const { return m_editModified; }
    OVGrid* Grid() const { return m_grid; }

    // Hidden, zero size, then a pending edit committed (what losing the focus does).
    void CloseEditor();
    // Line -1, no column, nothing pending, hidden and zero size.
    void Detach();
    // Line -1, no column, nothing pending, without touching the window (for a grid whose
    // painting is locked): what was typed is dropped, a later commit writes nothing, and the
    // grid hides the editor when painting is unlocked.
    void Forget();

protected:
    OVGrid* m_grid;
    int m_editLine = -1;
    bool m_editModified = false;
    OVGridColumn* m_editColumn = nullptr;
};

class OVGrid : public wxWindow {
public:
    OVGrid(wxWindow* parent, int id, long style = 0, const wxPoint& pos = wxDefaultPosition,
           const wxSize& size = wxDefaultSize);
    ~OVGrid() override;

    // --- columns ---------------------------------------------------------------------------
    // Inserts a column at pos (appends for -1 or past the end); style 0 gives 33; width at
    // least 12. Always true.
    bool InsertColumn(short pos, const wxString& name, long style, short width);
    bool DeleteColumn(short col);
    // Removes every column and line; no selection, no current column.
    void Empty();
    bool IsEmpty() const { return m_data.ColumnCount() == 0; }
    short GetColumn() const { return static_cast<short>(m_data.ColumnCount()); }
    short GetColumnSize(short col) const;
    bool SetColumnSize(short col, short width);
    long GetColumnStyle(short col) const;
    bool SetColumnStyle(short col, long style);
    bool SetColumnName(short col, const wxString& name);
    // Maximum text length of the column's text editor (0: none); false also for an image
    // column. A number column measures it on the number without its marks: "1'234,5" takes 6
    // (OV_GRID_TOO_LONG); a text column counts every character.
    bool LimitText(short col, short n);
    // Decimals of a 0x10 column; false for a bad or image column or a negative n.
    bool SetFloatPrecision(short col, short n);
    // New images for an image column, cut from the strip; false for any other column.
    bool SetImageList(short col, short width, short height, const wxBitmap& strip);

    // --- lines -----------------------------------------------------------------------------
    int GetLine() const { return m_data.LineCount(); }
    // Inserts an empty line at pos (appends when pos is not a line index); -1 without columns.
    int InsertLine(int pos);
    // Deletes a line. An edit open on it is dropped: with painting on, the editor shows the
    // line that took its place; while painting is locked the editor is closed without commit
    // (hidden at UnlockPaint), so what was typed never reaches another line.
    bool DeleteLine(int line);
    // Removes every line and keeps the columns, with one refresh: the state deleting line 0
    // until none is left gives (no selection, no current column, the open editor closed without
    // commit). Like DeleteLine it raises no OV_GRID_LINE event.
    void ClearLines();
    // Appends the lines with their texts and longs (OVGridData::AppendLines) and refreshes once.
    // Like InsertLine it raises no event. Returns the index of the first new line; -1 without
    // columns.
    int AppendLines(std::vector<OVGridLine> lines, bool preformatted = false);
    int AppendLines(const OVGridTextLines& lines, bool preformatted = false);
    // Deletes trailing empty lines, never line 0.
    void EffectiveLine();
    long GetLineParam(int line) const { return m_data.GetLineParam(line); }
    long GetLineExtra(int line) const { return m_data.GetLineExtra(line); }
    bool SetLineParam(int line, long value) { return m_data.SetLineParam(line, value); }
    bool SetLineExtra(int line, long value) { return m_data.SetLineExtra(line, value); }

    // --- cell values -----------------------------------------------------------------------
    bool SetValue(short col, int line, const wxString& value);
    wxString GetValue(short col, int line) const { return m_data.GetValue(col, line); }
    int FindValue(short col, int from, const wxString& value) const {
        return m_data.FindValue(col, from, value);
    }
    // Position that keeps an ascending column sorted (case ignored); -1 for a bad column or
    // when line is not a line index. The bool has no effect.
    int GetPosOrder(short col, const wxString& value, int line = 0, bool = true) const {
        return m_data.GetPosOrder(col, value, line);
    }

    // --- colours and font styles -----------------------------------------------------------
    bool SetColor(short col, int line, const wxColour& colour);
    bool SetBgColor(short col, int line, const wxColour& colour);
    bool SetColorColumn(short col, const wxColour& colour);
    bool SetColorLine(int line, const wxColour& colour);
    bool SetBgColorLine(int line, const wxColour& colour);
    bool SetFontStyle(short col, int line, char style);
    char GetFontStyle(short col, int line) const { return m_data.GetFontStyle(col, line); }

    // --- selection, active cell, paint lock and modes --------------------------------------
    int GetSelectLine() const { return m_selected; }
    bool SelectLine(int line);
    bool SetActiveCell(short col, int line);
    bool GetActiveCell(wxPoint& cell) const;
    wxWindow* GetCurrentColWindow() const;
    void LockPaint() { m_paintOn = false; }
    void UnlockPaint();
    bool IsPaintLocked() const { return !m_paintOn; }
    void SetLineAuto(bool on) { m_lineAuto = on; }
    void SetLineStyle(bool on) { m_lineStyle = on; }
    void SetLineSel(bool on) { m_lineSel = on; }
    bool GetLineAuto() const { return m_lineAuto; }
    bool GetLineStyle() const { return m_lineStyle; }
    bool GetLineSel() const { return m_lineSel; }
    int GetFontHeight() const { return m_h; }
    bool IsTitleLine(int line) const { return m_data.IsTitleLine(line, m_lineAuto, m_lineStyle); }

    // The data part, for painting, printouts and tests.
    const OVGridData& Data() const { return m_data; }
    OVGridData& Data() { return m_data; }
    OVGridColumn* ColumnAt(short col) { return m_data.Column(col); }
    int ColumnIndex(const OVGridColumn* column) const { return m_data.IndexOf(column); }
    int ColumnLeft(int col) const;  // left edge before scrolling
    int GetXOffset() const { return m_xOffset; }
    int GetYOffset() const { return m_yOffset; }

    // Commits the open cell editor, if any, into its cell (as leaving the cell does). Owners
    // call it before reading values to save them.
    void CommitEdit();

    // --- events ----------------------------------------------------------------------------
    // previous: the cell's text before the commit (OVGridEvent::previous).
    void UpdateEvent(OVGridColumn* col, const wxString& previous = wxString());
    void ChangeEvent(OVGridColumn* col);
    void LineEvent(int line, long param, long extra);
    // typed: the number typed into the open cell of col, beyond the column's limit.
    void TooLongEvent(OVGridColumn* col, const wxString& typed, long limit);

    // --- scrolling and refresh -------------------------------------------------------------
    // Invalidates rect (null: the whole window), painted at the next pass of the event loop;
    // nothing while locked.
    void UpdatePaint(wxRect* rect = nullptr);
    // Recomputes both scroll bars from the columns, lines and client size.
    void SetScroll();
    // Moves the content by dx, dy pixels (positive values scroll towards the start).
    void Scroll(int dx, int dy);
    void ScrollWin(int orientation, int delta);
    // Scrolls just enough to show the rectangle (content coordinates below the header).
    void ScrollCenter(int x, int y, int w, int ht);
    // Re-places the open editor over its cell.
    void SetCurrentColPos();
    // Repaints the selected line's row; false also clears the selection.
    void InvalidateSelect(bool keep);
    // Draws a text into width, shortened with "..." and aligned by style.
    void Text(wxDC* dc, wxPoint pt, int width, wxString text, long style);
    // Draws the whole grid for a client area of that size (the paint handler's routine, also
    // usable on a memory bitmap). focused: the grid itself has the keyboard focus. Returns the
    // number of cells drawn (only lines inside the client area are visited); nothing while
    // painting is locked.
    int Draw(wxDC& dc, const wxSize& client, bool focused);

    // --- handlers (also reachable as menu commands with the OVGRID_ID_... ids) -------------
    void OnNext(wxCommandEvent& event);
    void OnPrev(wxCommandEvent& event);
    void OnSelDown(wxCommandEvent& event);
    void OnSelUp(wxCommandEvent& event);
    void OnNewLine(wxCommandEvent& event);
    void OnDeleteLine(wxCommandEvent& event);
    void OnTab(wxCommandEvent& event);
    void OnShiftTab(wxCommandEvent& event);

    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnScrollWin(wxScrollWinEvent& event);
    void OnMouseWheel(wxMouseEvent& event);
    void OnMouseMotion(wxMouseEvent& event);
    void OnMouseLeftDown(wxMouseEvent& event);
    void OnMouseLeftUp(wxMouseEvent& event);
    void OnMouseRightDown(wxMouseEvent& event);
    void OnMouseCaptureLost(wxMouseCaptureLostEvent& event);
    void OnSetFocus(wxFocusEvent& event);
    void OnKillFocus(wxFocusEvent& event);

    // Opens cell (col, line): clears the selection, scrolls it into view, commits and moves
    // the column's editor there and opens it. False when the cell no longer exists after the
    // commit's handlers ran.
    bool OpenCell(int col, int line);
    // Does the grid or its open editor have the keyboard focus?
    bool GridHasFocus() const;
    int RowHeight() const { return m_h + 6; }
    bool IsResizing() const { return m_resizing; }

private:
    OVGridEditorBase* Editor(OVGridColumn* column) const {
        return column ? column->editor : nullptr;
    }
    OVGridEditorBase* CurrentEditor() const { return Editor(m_current); }
    bool EditorShown(OVGridEditorBase* editor) const;
    // Retires the editor of a removed column: closed without commit, kept for reuse.
    void RetireEditor(OVGridColumn* column);
    // Repaints one line's row when painting is on and its top lies inside the client area.
    void RefreshLine(int line);
    // After lines were added from first on: scroll bars and the rows from there repainted, or,
    // while painting is locked, the editor brought up to date at UnlockPaint.
    void LinesAdded(int first);
    // After the last line went: no selection, no current column, the open editor closed without
    // commit (while painting is locked: forgotten at once, hidden at UnlockPaint).
    void NoLinesLeft();
    // The next or previous editable cell from (col, line); false when there is none.
    // Commits the shown editor's text and gives the cell it edited; false when no editor is
    // shown or the cell is gone.
    bool CommitEditedCell(int* col, int* line);
    bool NextCell(int col, int line, int* outCol, int* outLine) const;
    bool PrevCell(int col, int line, int* outCol, int* outLine) const;
    bool IsEditable(int col) const;
    // First line at or after line (step +1) or at or before it (step -1) that is not a title
    // line; -1 when none.
    int SkipTitles(int line, int step) const;
    // Moves the focus to the next or previous control of the parent.
    void NavigateFromGrid(bool forward);
    void ShrinkEditor();
    void FocusGrid();
    void RefreshMarker(int x);
    void EndHover();
    // A right click (or a click on a read-only column with LineSel) at client y.
    void RightClick(int y);

    OVGridData m_data;
    int m_totalWidth = 0;
    int m_totalHeight = 0;
    int m_xOffset = 0;
    int m_yOffset = 0;
    int m_resizeLeft = 0;
    int m_selected = -1;
    int m_h = 0;
    bool m_resizing = false;
    bool m_hover = false;
    bool m_lineAuto = false;
    bool m_lineStyle = false;
    bool m_lineSel = false;
    std::atomic<bool> m_paintOn{true};
    bool m_editorDirty = false;  // the editor's place changed while painting was locked
    wxRect m_resizeRect;
    wxRect m_clientRect;
    OVGridColumn* m_current = nullptr;
    OVGridColumn* m_resizeColumn = nullptr;
    std::vector<OVGridEdit*> m_spareEdits;
    std::vector<OVGridButton*> m_spareButtons;

    wxDECLARE_EVENT_TABLE();
};

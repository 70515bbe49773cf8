// The grid used in a real window with the keyboard and the mouse, driven through the widget
// library's input simulator. These tests move the one pointer of the display, so ctest never
// runs them at the same time as other pointer tests (resource lock "pointer").
#include <gtest/gtest.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "gridtestutil.h"
#include "keyinput.h"
#include "ovgridgeom.h"
#include "testwx.h"

namespace {

// Lets the display deliver what the simulator sent, and the grid handle it.
void Wait(int ms = 120) {
    for (int waited = 0; waited < ms; waited += 10) {
        wxYield();
        wxMilliSleep(10);
    }
    wxYield();
}

class GridInput : public ::testing::Test {
protected:
    void SetUp() override {
        // Away from the corner where the other test programs' windows appear on the shared
        // display, so none of them covers this one.
        owner = new gridtest::Owner(false, true, wxPoint(900, 700));
        g = owner->grid;
        g->SetSize(0, 0, 500, 300);
        other = new wxTextCtrl(owner->parent, wxID_ANY, "", wxPoint(0, 320), wxSize(200, 30));
        g->InsertColumn(-1, "Codice", 33, 100);
        g->InsertColumn(-1, "Pos", 98, 50);  // read-only
        g->InsertColumn(-1, "Importo", 20, 100);
        for (int i = 0; i < 3; ++i) g->SetLineParam(g->InsertLine(-1), 100 + i);
        owner->Show();
        owner->Raise();
        Wait(200);
        h = g->GetFontHeight();
        rh = g->RowHeight();
        // Keyboard focus follows the pointer on a display without a window manager.
        sim.MouseMove(owner->ClientToScreen(wxPoint(250, 340)));
        Wait(100);
    }
    void TearDown() override {
        owner->Destroy();
        Wait();
    }
    // Screen point of a cell's middle.
    wxPoint Cell(int col, int line) const {
        int x = g->ColumnLeft(col) + g->GetColumnSize(col) / 2 - g->GetXOffset();
        return g->ClientToScreen(wxPoint(x, ovgeom::LineTop(h, line, g->GetYOffset()) + rh / 2));
    }
    void Click(const wxPoint& p, int button = wxMOUSE_BTN_LEFT) {
        sim.MouseMove(p);
        Wait(30);
        sim.MouseClick(button);
        Wait();
    }
    void Key(int key, int modifiers = wxMOD_NONE) {
        sim.Char(key, modifiers);
        Wait();
    }
    wxPoint Active() const {
        wxPoint c(-1, -1);
        g->GetActiveCell(c);
        return c;
    }

    wxUIActionSimulator sim;
    gridtest::Owner* owner = nullptr;
    OVGrid* g = nullptr;
    wxTextCtrl* other = nullptr;
    int h = 0, rh = 0;
};

TEST_F(GridInput, ClickOpensCellsButNotTheHeaderOrReadOnlyColumns) {
    // A click on the header of column 2 only focuses the grid, which opens its first cell.
    Click(g->ClientToScreen(wxPoint(300, rh / 2)));
    EXPECT_EQ(Active(), wxPoint(0, 0));
    Click(Cell(2, 1));
    EXPECT_EQ(Active(), wxPoint(2, 1));
    EXPECT_TRUE(g->GetCurrentColWindow()->IsShown());
    Click(Cell(1, 2));  // read-only, LineSel off: nothing
    EXPECT_EQ(Active(), wxPoint(2, 1));
    EXPECT_EQ(g->GetSelectLine(), -1);
    g->SetLineSel(true);
    Click(Cell(1, 2));  // with LineSel the click selects the line
    EXPECT_EQ(g->GetSelectLine(), 2);
}

TEST_F(GridInput, TypingAndEnterCommitAndMoveSkippingReadOnly) {
    Click(Cell(0, 0));
    ASSERT_EQ(Active(), wxPoint(0, 0));
    sim.Text("A1");
    Wait();
    EXPECT_EQ(owner->Count(OV_GRID_CHANGE), 1);
    Key(WXK_RETURN);
    EXPECT_EQ(g->GetValue(0, 0), "A1");
    EXPECT_EQ(owner->Count(OV_GRID_UPDATE), 1);
    EXPECT_EQ(Active(), wxPoint(2, 0));
    sim.Text("x7");  // the letter is refused in the amount column
    Wait();
    Key(WXK_RETURN);
    EXPECT_EQ(g->GetValue(2, 0), "7.00");
    EXPECT_EQ(Active(), wxPoint(0, 1));
    Key(WXK_RETURN, wxMOD_SHIFT);
    EXPECT_EQ(Active(), wxPoint(2, 0));
    Key(WXK_DOWN);
    EXPECT_EQ(Active(), wxPoint(2, 1));
    Key(WXK_UP);
    EXPECT_EQ(Active(), wxPoint(2, 0));
}

// A number is edited where the grid draws it and selected, so typing replaces it; text keeps the
// caret at its end and typing appends, as spreadsheets do.
TEST_F(GridInput, NumbersAreEditedInTheirAlignmentAndTypingReplacesThem) {
    g->SetValue(2, 0, "12.50");
    g->SetValue(0, 0, "AB");
    struct Case {
        int col;
        const char* typed;
        long alignment;
        const char* selected;
        const char* result;
    };
    const Case cases[] = {
        {2, "7", wxTE_RIGHT, "12.50", "7.00"},
        {2, "-3", wxTE_RIGHT, "7.00", "-3.00"},
        {0, "C", wxTE_LEFT, "", "ABC"},
    };
    g->ColumnAt(2)->style |= OVGRID_MINUS;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Click(Cell(c.col, 0));
        ASSERT_EQ(Active(), wxPoint(c.col, 0));
        auto* editor = dynamic_cast<wxTextCtrl*>(g->GetCurrentColWindow());
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->GetWindowStyleFlag() & (wxTE_RIGHT | wxTE_CENTRE), c.alignment);
        EXPECT_EQ(editor->GetStringSelection(), c.selected);
        sim.Text(c.typed);
        Wait();
        g->CommitEdit();
        EXPECT_EQ(g->GetValue(c.col, 0), c.result);
        Click(Cell(c.col, 2));  // elsewhere, so the next click opens the cell afresh
    }
}

// Pasted text passes no key filter: an amount column reads a number as a person writes it
// (a decimal comma, thousands grouped); what is no number (also what the C library would read:
// "nan", "0x1A", "1e5") stays in the cell as pasted, for the grid's owner to refuse, never
// emptied.
TEST_F(GridInput, PastedTextIsReadAsWrittenOrKeptInAnAmountCell) {
    g->ColumnAt(2)->style |= OVGRID_MINUS;
    const struct {
        const char* pasted;
        const char* stored;
    } cases[] = {
        {"nan", "nan"},         {"-inf", "-inf"},       {"0x1A", "0x1A"},  {"1e5", "1e5"},
        {"+5", "+5"},           {"2,5", "2.50"},        {"-3.5", "-3.50"}, {".5", "0.50"},
        {"1'234.5", "1234.50"}, {"1,234.5", "1,234.5"}, {" ", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pasted);
        g->SetValue(2, 0, "12.50");
        Click(Cell(2, 0));
        ASSERT_EQ(Active(), wxPoint(2, 0));
        ASSERT_TRUE(kobtest::PutOnClipboard(c.pasted));
        Key('v', wxMOD_CONTROL);
        Key(WXK_RETURN);
        EXPECT_EQ(g->GetValue(2, 0), c.stored);
        Click(Cell(2, 2));  // elsewhere, so the next click opens the cell afresh
    }
}

// In a cell limited to 7 characters a number pasted as it is written goes in as the plain number
// it is, when that fits; a paste the cell cannot take whole leaves it as it was, never emptied.
TEST_F(GridInput, APasteLongerThanTheCellsLimitIsTakenAsItsNumberOrLeavesTheCell) {
    g->ColumnAt(2)->style |= OVGRID_MINUS;
    ASSERT_TRUE(g->LimitText(2, 7));
    const struct {
        const char* pasted;
        const char* stored;
    } cases[] = {
        {"1'234.50", "1234.50"}, {"-1'234,5", "-1234.50"}, {"12'345.50", "12.50"},
        {"1,234.50", "12.50"},   {"1,2.5", "1,2.5"},       {"7", "7.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pasted);
        g->SetValue(2, 0, "12.50");
        Click(Cell(2, 0));
        ASSERT_EQ(Active(), wxPoint(2, 0));
        ASSERT_TRUE(kobtest::PutOnClipboard(c.pasted));
        Key('v', wxMOD_CONTROL);
        Key(WXK_RETURN);
        EXPECT_EQ(g->GetValue(2, 0), c.stored);
        Click(Cell(2, 2));  // elsewhere, so the next click opens the cell afresh
    }
}

// A negative number pasted into a cell of a column that takes none, with Ctrl+V or with the middle
// mouse button (the primary selection), is refused and leaves the cell as it was; where the
// column takes a minus sign, a minus written as U+2212 or a dash is one.
// In an amount cell limited to 7 characters the limit measures the number typed, not its marks:
// "1'234,56" typed is 1234.56 whole, as the same text pasted. A number typed beyond the limit is
// never cut to it: the cell keeps what it held, the editor shows that again, and the owner hears
// what was typed (OV_GRID_TOO_LONG) to refuse it; no update is raised.
TEST_F(GridInput, ATypedNumberIsMeasuredWithoutItsMarksAndOneBeyondTheLimitIsRefusedWhole) {
    g->ColumnAt(2)->style |= OVGRID_MINUS;
    ASSERT_TRUE(g->LimitText(2, 7));
    const struct {
        const char* typed;
        const char* stored;  // empty: refused
    } cases[] = {
        {"1'234,56", "1234.56"},   {"-1'234,5", "-1234.50"}, {"12'345,67", ""},
        {"1234567", "1234567.00"}, {"12345678", ""},         {"-1'234,56", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        g->SetValue(2, 0, "12.50");
        Click(Cell(2, 0));
        ASSERT_EQ(Active(), wxPoint(2, 0));
        auto* editor = dynamic_cast<wxTextCtrl*>(g->GetCurrentColWindow());
        ASSERT_NE(editor, nullptr);
        sim.Text(c.typed);
        Wait();
        EXPECT_EQ(editor->GetValue(), c.typed) << "every key typed reaches the editor";
        owner->Clear();
        g->CommitEdit();
        if (*c.stored) {
            EXPECT_EQ(g->GetValue(2, 0), c.stored);
            EXPECT_EQ(owner->Count(OV_GRID_TOO_LONG), 0);
        } else {
            EXPECT_EQ(g->GetValue(2, 0), "12.50");
            EXPECT_EQ(editor->GetValue(), "12.50");
            EXPECT_EQ(owner->Count(OV_GRID_UPDATE), 0);
            ASSERT_EQ(owner->Count(OV_GRID_TOO_LONG), 1);
            EXPECT_EQ(owner->events.back().typed, c.typed);
            EXPECT_EQ(owner->events.back().limit, 7);
            EXPECT_EQ(owner->events.back().column, 2);
            EXPECT_EQ(owner->events.back().line, 0);
            // Nothing is left pending: leaving the cell commits nothing more.
            Click(Cell(2, 2));
            EXPECT_EQ(owner->Count(OV_GRID_TOO_LONG), 1);
            EXPECT_EQ(g->GetValue(2, 0), "12.50");
        }
        Click(Cell(2, 2));  // elsewhere, so the next click opens the cell afresh
    }
}

// A number longer than its column's limit that the cell already holds (a price the program filled
// in, a line stored so) is no number typed beyond the limit: a key typed and taken back, or the
// same number typed again, with its marks or a third decimal, commits it as it stood,
// without OV_GRID_TOO_LONG. A number of that length that differs is still refused whole.
TEST_F(GridInput, ANumberTheCellHoldsBeyondTheLimitIsTakenBackWithoutARefusal) {
    ASSERT_TRUE(g->LimitText(2, 7));
    const struct {
        const char* what;
        const char* keys;  // typed at the end of the number; "\b" is Backspace
        bool selectAll;    // typed over the number, which a fresh cell selects
        const char* stored;
        int refused;
    } cases[] = {
        {"a digit typed and taken back", "0\b", false, "12345.50", 0},
        {"the same number typed with its marks", "12'345,50", true, "12345.50", 0},
        {"the same number with a third decimal", "12'345,500", true, "12345.50", 0},
        {"another number as long", "12345.60", true, "12345.50", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        g->SetValue(2, 0, "12345.50");
        Click(Cell(2, 0));
        ASSERT_EQ(Active(), wxPoint(2, 0));
        auto* editor = dynamic_cast<wxTextCtrl*>(g->GetCurrentColWindow());
        ASSERT_NE(editor, nullptr);
        if (!c.selectAll) Key(WXK_END);
        for (const char* k = c.keys; *k; ++k) Key(*k == '\b' ? WXK_BACK : *k);
        owner->Clear();
        g->CommitEdit();
        EXPECT_EQ(g->GetValue(2, 0), c.stored);
        EXPECT_EQ(owner->Count(OV_GRID_TOO_LONG), c.refused);
        Click(Cell(0, 2));  // elsewhere, so the next click opens the cell afresh
    }
}

TEST_F(GridInput, ANegativePastedWhereTheColumnTakesNoneLeavesTheCell) {
    const struct {
        bool minus;  // the column takes a minus sign
        const char* holds;
        const char* pasted;
        bool middle;  // pasted with the middle mouse button, else with Ctrl+V
        const char* stored;
    } cases[] = {
        {false, "12.50", "-3", false, "12.50"},
        {false, "12.50", "\u22123", false, "12.50"},
        {false, "12.50",
         "\u2013"
         "2,5",
         true, "12.50"},
        {false, "", "-1'234.50", true, ""},
        {true, "12.50", "\u22123", false, "-3.00"},
        {true, "",
         "\u2013"
         "2,5",
         true, "-2.50"},
        {false, "", "2,5", true, "2.50"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pasted);
        if (c.minus)
            g->ColumnAt(2)->style |= OVGRID_MINUS;
        else
            g->ColumnAt(2)->style &= ~OVGRID_MINUS;
        g->SetValue(2, 0, c.holds);
        Click(Cell(2, 0));
        ASSERT_EQ(Active(), wxPoint(2, 0));
        if (c.middle) {
            ASSERT_TRUE(kobtest::PutOnPrimarySelection(c.pasted));
            Click(Cell(2, 0), wxMOUSE_BTN_MIDDLE);
        } else {
            ASSERT_TRUE(kobtest::PutOnClipboard(c.pasted));
            Key('v', wxMOD_CONTROL);
        }
        Key(WXK_RETURN);
        EXPECT_EQ(g->GetValue(2, 0), c.stored);
        Click(Cell(2, 2));  // elsewhere, so the next click opens the cell afresh
    }
}

// A text cell is one line: a paste with Ctrl+V or the middle mouse button goes in with each tab and
// line break (CR, LF, a CR LF pair, U+2028, U+2029, NEL, VT, FF) as one blank and without the
// white space at its ends; one the cell's limit (8 characters here) cannot take whole even so
// leaves it as it was.
TEST_F(GridInput, APasteIntoATextCellGoesInOnOneLine) {
    ASSERT_TRUE(g->LimitText(0, 8));
    const struct {
        const char* holds;
        const char* pasted;
        bool middle;  // pasted with the middle mouse button, else with Ctrl+V
        const char* stored;
    } cases[] = {
        {"AB", "C\tD", false, "ABC D"},
        {"", "\tUno\r\nDue\n", false, "Uno Due"},
        {"", "a\u2028b\u2029c\u0085d", false, "a b c d"},
        {"", "a\vb\fc\rd", true, "a b c d"},
        {"AB", " 123456\r\n", false, "AB123456"},
        {"AB", "1234567", false, "AB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pasted);
        g->SetValue(0, 0, c.holds);
        Click(Cell(0, 0));
        ASSERT_EQ(Active(), wxPoint(0, 0));
        if (c.middle) {
            ASSERT_TRUE(kobtest::PutOnPrimarySelection(c.pasted));
            Click(Cell(0, 0), wxMOUSE_BTN_MIDDLE);
        } else {
            ASSERT_TRUE(kobtest::PutOnClipboard(c.pasted));
            Key('v', wxMOD_CONTROL);
        }
        Key(WXK_RETURN);
        EXPECT_EQ(g->GetValue(0, 0), wxString::FromUTF8(c.stored));
        Click(Cell(0, 2));  // elsewhere, so the next click opens the cell afresh
    }
}

TEST_F(GridInput, LastLineAppendsCtrlEnterInsertsCtrlDeleteDeletes) {
    g->SetLineAuto(true);
    g->SetLineStyle(true);
    Click(Cell(2, 2));
    ASSERT_EQ(Active(), wxPoint(2, 2));
    Key(WXK_RETURN);  // past the last editable cell: a new line
    EXPECT_EQ(g->GetLine(), 4);
    EXPECT_EQ(owner->Count(OV_GRID_LINE), 1);
    EXPECT_EQ(Active(), wxPoint(0, 3));
    Key(WXK_RETURN, wxMOD_CONTROL);  // insert at the edited line
    EXPECT_EQ(g->GetLine(), 5);
    EXPECT_EQ(g->GetLineParam(3), 0);
    EXPECT_EQ(owner->Count(OV_GRID_LINE), 2);
    Click(Cell(0, 1));
    owner->Clear();
    Key(WXK_DELETE, wxMOD_CONTROL);
    EXPECT_EQ(g->GetLine(), 4);
    ASSERT_EQ(owner->Count(OV_GRID_LINE), 1);
    EXPECT_EQ(owner->events.back().line, -1);
    EXPECT_EQ(owner->events.back().param, 101);
    EXPECT_EQ(g->GetLineParam(1), 102);
}

TEST_F(GridInput, RightClickSelectsAndArrowsMoveTheSelectionPastTitleLines) {
    g->SetLineParam(1, -1);
    Click(Cell(1, 1), wxMOUSE_BTN_RIGHT);  // a title line: nothing
    EXPECT_EQ(g->GetSelectLine(), -1);
    Click(Cell(0, 0), wxMOUSE_BTN_RIGHT);
    EXPECT_EQ(g->GetSelectLine(), 0);
    Key(WXK_DOWN);
    EXPECT_EQ(g->GetSelectLine(), 2);
    Key(WXK_DOWN);  // the last line: stays
    EXPECT_EQ(g->GetSelectLine(), 2);
    Key(WXK_UP);
    EXPECT_EQ(g->GetSelectLine(), 0);
}

TEST_F(GridInput, TabMovesTheFocusToTheNextControl) {
    Click(Cell(0, 0));
    ASSERT_EQ(Active(), wxPoint(0, 0));
    Key(WXK_TAB);
    EXPECT_EQ(wxWindow::FindFocus(), other);
    EXPECT_FALSE(g->GetCurrentColWindow()->IsShown());
    Key(WXK_TAB, wxMOD_SHIFT);  // back: the only other control is the grid
    EXPECT_TRUE(g->GridHasFocus());
}

TEST_F(GridInput, DraggingAHeaderBorderResizesTheColumnDownToTheMinimum) {
    const int y = rh / 2;
    sim.MouseMove(g->ClientToScreen(wxPoint(100, y)));  // right border of column 0
    Wait();
    sim.MouseDown();
    Wait(30);
    sim.MouseMove(g->ClientToScreen(wxPoint(160, y)));
    Wait(30);
    sim.MouseUp();
    Wait();
    EXPECT_EQ(g->GetColumnSize(0), 160);
    sim.MouseMove(g->ClientToScreen(wxPoint(160, y)));
    Wait();
    sim.MouseDown();
    Wait(30);
    sim.MouseMove(g->ClientToScreen(wxPoint(3, y)));
    Wait(30);
    sim.MouseUp();
    Wait();
    EXPECT_EQ(g->GetColumnSize(0), ovgeom::kMinColumnWidth);
    // Away from the border the capture is released.
    sim.MouseMove(g->ClientToScreen(wxPoint(300, 150)));
    Wait();
    EXPECT_FALSE(g->HasCapture());
}

}  // namespace

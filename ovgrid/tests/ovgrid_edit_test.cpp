// The cell editors and the grid's events: key filtering by column style, when OV_GRID_CHANGE,
// OV_GRID_UPDATE and OV_GRID_LINE are raised, and what the commit stores.
#include <gtest/gtest.h>

#include "gridtestutil.h"
#include "testwx.h"

namespace {

using gridtest::Owner;

struct KeyCase {
    long style;
    int key;
    bool alt;
    long caret;
    const char* text;
    bool accept;
    bool modifies;
    bool caretToStart;
};

TEST(GridKeys, FilterByColumnStyle) {
    const KeyCase cases[] = {
        // Text columns take every character and mark the cell.
        {33, 'a', false, 0, "", true, true, false},
        {33, '-', false, 3, "abc", true, true, false},
        // Keys without a character pass and do not mark, except Delete.
        {20, WXK_LEFT, false, 0, "", true, false, false},
        {33, WXK_RIGHT, false, 0, "", true, false, false},
        {20, WXK_DELETE, false, 0, "1", true, true, false},
        // Numeric columns: digits and Backspace.
        {8, '7', false, 0, "", true, true, false},
        {8, WXK_BACK, false, 1, "7", true, true, false},
        {8, 'a', false, 0, "", false, false, false},
        // A shortcut is a command in every column: passed on to the menus and the field, never
        // typed, never marking the cell (Ctrl+8, Ctrl+S, Alt+X, Ctrl+V; a paste marks the cell
        // as its text changes).
        {8, 'a', true, 0, "", true, false, false},
        {20, '8', true, 0, "", true, false, false},
        {8, 22, true, 0, "", true, false, false},
        {33, 19, true, 0, "ABC", true, false, false},
        {33, 'x', true, 0, "ABC", true, false, false},
        {20, WXK_DELETE, true, 0, "1", true, false, false},
        // A whole-number column takes the point and the comma, for the owner to refuse "12,5"
        // rather than have it read 125.
        {8, '.', false, 1, "1", true, true, false},
        {8, '.', false, 3, "1.5", false, false, false},
        {8, ',', false, 1, "1", true, true, false},
        {20, '.', false, 1, "1", true, true, false},
        {20, '.', false, 3, "1.5", false, false, false},  // one point only
        {2052, '.', false, 1, "1", true, true, false},
        // The minus sign only with 0x400, only first, only once.
        {20, '-', false, 0, "", false, false, false},
        {1044, '-', false, 2, "12", false, false, true},
        {1044, '-', false, 0, "12", true, true, false},
        {1044, '-', false, 0, "-12", false, false, false},
        {8 | 0x400, '-', false, 0, "", true, true, false},
        // The decimal comma and the thousands separators of a number as written: "12,50" and
        // "1'234,50" are read as pasted ("1 234" with a blank, a no-break or a typographic
        // apostrophe too); other punctuation stays out.
        {20, ',', false, 2, "12", true, true, false},
        {2052, ',', false, 1, "1", true, true, false},
        {1044, '\'', false, 1, "1", true, true, false},
        {8, '\'', false, 1, "1", true, true, false},
        {20, ' ', false, 1, "1", true, true, false},
        {20, 0xA0, false, 1, "1", true, true, false},
        {20, 0x2019, false, 1, "1", true, true, false},
        {20, ';', false, 1, "1", false, false, false},
        {20, '`', false, 1, "1", false, false, false},
        {20, 0x2212, false, 0, "", false, false, false},
    };
    for (const KeyCase& c : cases) {
        // The key codes of keys without a character lie from WXK_START to below 0x1000; a
        // character beyond (U+2019) is its own code.
        int uni = c.key < WXK_START || c.key >= 0x1000 ? c.key : WXK_NONE;
        OVGridKeyVerdict v = OVGridFilterKey(c.style, uni, c.key, c.alt, c.caret, c.text);
        EXPECT_EQ(v.accept, c.accept) << "style " << c.style << " key " << c.key;
        EXPECT_EQ(v.modifies, c.modifies) << "style " << c.style << " key " << c.key;
        EXPECT_EQ(v.caretToStart, c.caretToStart) << "style " << c.style << " key " << c.key;
    }
}

class GridEvents : public ::testing::Test {
protected:
    void SetUp() override {
        owner = new Owner();
        g = owner->grid;
        g->InsertColumn(-1, "Codice", 33, 80);      // 0 text
        g->InsertColumn(-1, "Qta", 20, 60);         // 1 decimal
        g->InsertColumn(-1, "Pos", 98, 40);         // 2 read-only
        g->InsertColumn(-1, "Sel", 0x1002, 30);     // 3 image
        g->InsertColumn(-1, "Num", 8 | 0x400, 50);  // 4 integer, minus allowed
        for (int i = 0; i < 3; ++i) {
            int line = g->InsertLine(-1);
            g->SetLineParam(line, 10 + line);
            g->SetLineExtra(line, 20 + line);
        }
    }
    void TearDown() override {
        owner->Destroy();
        kobtest::Yield();
    }

    OVGridEdit* Edit(int col) { return dynamic_cast<OVGridEdit*>(g->Data().Column(col)->editor); }
    OVGridButton* Button(int col) {
        return dynamic_cast<OVGridButton*>(g->Data().Column(col)->editor);
    }
    void Command(int id) {
        wxCommandEvent ev(wxEVT_MENU, id);
        ev.SetEventObject(g);
        g->GetEventHandler()->ProcessEvent(ev);
    }

    Owner* owner = nullptr;
    OVGrid* g = nullptr;
};

TEST_F(GridEvents, OpeningAndLeavingWithoutTypingRaisesNothingAndKeepsTheText) {
    g->Data().SetRawValue(1, 1, "2.5");  // not in the column's format
    ASSERT_TRUE(g->SetActiveCell(1, 1));
    OVGridEdit* e = Edit(1);
    EXPECT_TRUE(e->IsShown());
    EXPECT_EQ(e->GetValue(), "2.5");
    gridtest::LoseFocus(e);
    EXPECT_FALSE(e->IsShown());
    EXPECT_TRUE(owner->events.empty());
    EXPECT_EQ(g->GetValue(1, 1), "2.5");
}

TEST_F(GridEvents, ChangeOnFirstAcceptedKeyAndEveryBackspaceThenOneUpdate) {
    ASSERT_TRUE(g->SetActiveCell(1, 2));
    OVGridEdit* e = Edit(1);
    EXPECT_FALSE(gridtest::TypeKey(e, 'x'));  // refused: no change
    EXPECT_EQ(owner->Count(OV_GRID_CHANGE), 0);
    gridtest::Type(e, "123");
    EXPECT_EQ(owner->Count(OV_GRID_CHANGE), 1);
    gridtest::TypeKey(e, WXK_BACK);
    gridtest::TypeKey(e, WXK_BACK);
    EXPECT_EQ(owner->Count(OV_GRID_CHANGE), 3);
    EXPECT_EQ(e->GetValue(), "1");
    gridtest::TypeKey(e, WXK_DELETE);
    EXPECT_EQ(owner->Count(OV_GRID_CHANGE), 4);
    ASSERT_EQ(owner->events.back().column, 1);
    EXPECT_EQ(owner->events.back().line, 2);
    EXPECT_EQ(owner->Count(OV_GRID_UPDATE), 0);
    EXPECT_EQ(g->GetValue(1, 2), "");  // the change comes before the cell changes
    gridtest::LoseFocus(e);
    ASSERT_EQ(owner->Count(OV_GRID_UPDATE), 1);
    const gridtest::Seen& u = owner->events.back();
    EXPECT_EQ(u.type, OV_GRID_UPDATE);
    EXPECT_EQ(u.column, 1);
    EXPECT_EQ(u.line, 2);
    EXPECT_EQ(u.param, 12);
    EXPECT_EQ(u.extra, 22);
    EXPECT_EQ(g->GetValue(1, 2), "1.00");
    // Opening again and typing raises the change again, once.
    ASSERT_TRUE(g->SetActiveCell(1, 2));
    gridtest::Type(e, "5");
    gridtest::Type(e, "6");
    EXPECT_EQ(owner->Count(OV_GRID_CHANGE), 5);
}

// A key pressed in the editor with modifiers, as the widget library delivers it (char hook, then
// char); whether the editor passed it on.
bool PressShortcut(wxWindow* editor, int code, bool ctrl, bool alt) {
    wxKeyEvent hook(wxEVT_CHAR_HOOK);
    hook.m_keyCode = code;
    hook.m_uniChar = code;
    hook.SetControlDown(ctrl);
    hook.SetAltDown(alt);
    hook.SetEventObject(editor);
    editor->GetEventHandler()->ProcessEvent(hook);
    wxKeyEvent ch(wxEVT_CHAR, hook);
    ch.Skip(false);
    editor->GetEventHandler()->ProcessEvent(ch);
    return ch.GetSkipped();
}

// Shortcuts in an open cell reach the menus and mark nothing: no change, and leaving the cell
// commits nothing. AltGr (Ctrl and Alt together) types. A text changed by a command (a paste)
// marks the cell, and the commit tells the text the cell had before.
TEST_F(GridEvents, ShortcutsMarkNothingAndAChangedTextMarksTheCell) {
    g->SetValue(0, 1, "ABC");
    g->SetValue(3, 1, "1");
    ASSERT_TRUE(g->SetActiveCell(0, 1));
    OVGridEdit* e = Edit(0);
    EXPECT_TRUE(PressShortcut(e, 19, true, false));   // Ctrl+S
    EXPECT_TRUE(PressShortcut(e, 'x', false, true));  // Alt+X
    EXPECT_TRUE(PressShortcut(e, WXK_BACK, true, false));
    EXPECT_TRUE(PressShortcut(e, WXK_DELETE, false, true));
    EXPECT_FALSE(e->IsCellModified());
    gridtest::LoseFocus(e);
    EXPECT_TRUE(owner->events.empty());

    ASSERT_TRUE(g->SetActiveCell(1, 1));
    EXPECT_TRUE(PressShortcut(Edit(1), '8', true, false));  // Ctrl+8 in a number cell
    EXPECT_FALSE(Edit(1)->IsCellModified());

    ASSERT_TRUE(g->SetActiveCell(3, 1));
    PressShortcut(Button(3), WXK_SPACE, true, false);
    gridtest::LoseFocus(Button(3));
    EXPECT_TRUE(owner->events.empty());
    EXPECT_EQ(g->GetValue(3, 1), "1");

    ASSERT_TRUE(g->SetActiveCell(0, 1));
    EXPECT_TRUE(PressShortcut(e, '@', true, true));  // AltGr
    EXPECT_TRUE(e->IsCellModified());
    e->UpdateValue(false);
    e->SetInsertionPointEnd();
    e->WriteText("D");  // pasted at the end
    EXPECT_EQ(owner->Count(OV_GRID_CHANGE), 2);
    gridtest::LoseFocus(e);
    ASSERT_EQ(owner->Count(OV_GRID_UPDATE), 1);
    EXPECT_EQ(owner->events.back().previous, "ABC");
    EXPECT_EQ(g->GetValue(0, 1), "ABCD");
}

TEST_F(GridEvents, TypedDecimalAndMinusSign) {
    ASSERT_TRUE(g->SetActiveCell(1, 0));
    OVGridEdit* e = Edit(1);
    gridtest::Type(e, "12.5.");
    EXPECT_EQ(e->GetValue(), "12.5");
    gridtest::LoseFocus(e);
    EXPECT_EQ(g->GetValue(1, 0), "12.50");

    ASSERT_TRUE(g->SetActiveCell(4, 0));
    e = Edit(4);
    gridtest::Type(e, "12");
    EXPECT_FALSE(gridtest::TypeKey(e, '-'));  // caret moves to the start, nothing inserted
    EXPECT_EQ(e->GetInsertionPoint(), 0);
    EXPECT_EQ(e->GetValue(), "12");
    EXPECT_TRUE(gridtest::TypeKey(e, '-'));
    EXPECT_EQ(e->GetValue(), "-12");
    EXPECT_TRUE(gridtest::TypeKey(e, 'q', true));  // with Alt it reaches the field
    e->ChangeValue("-12");
    gridtest::LoseFocus(e);
    EXPECT_EQ(g->GetValue(4, 0), "-12");
    // A text that reached an integer field another way is stored as it stands.
    ASSERT_TRUE(g->SetActiveCell(4, 1));
    gridtest::Type(e, "0");
    e->ChangeValue("abc");
    gridtest::LoseFocus(e);
    EXPECT_EQ(g->GetValue(4, 1), "abc");
}

TEST_F(GridEvents, ImageToggleRaisesChangeOnEveryToggleAndStoresTheIndex) {
    g->SetValue(3, 0, "1");
    ASSERT_TRUE(g->SetActiveCell(3, 0));
    OVGridButton* b = Button(3);
    EXPECT_EQ(b->GetImageIndex(), 1);
    wxMouseEvent click(wxEVT_LEFT_DOWN);
    click.SetEventObject(b);
    b->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(b->GetImageIndex(), 0);
    EXPECT_EQ(owner->Count(OV_GRID_CHANGE), 1);
    EXPECT_EQ(g->GetValue(3, 0), "1");  // stored only on commit
    gridtest::LoseFocus(b);
    EXPECT_EQ(g->GetValue(3, 0), "");
    EXPECT_EQ(owner->Count(OV_GRID_UPDATE), 1);

    ASSERT_TRUE(g->SetActiveCell(3, 0));
    wxKeyEvent space(wxEVT_CHAR);
    space.m_keyCode = WXK_SPACE;
    space.SetEventObject(b);
    b->GetEventHandler()->ProcessEvent(space);
    EXPECT_EQ(b->GetImageIndex(), 1);
    b->GetEventHandler()->ProcessEvent(space);
    b->GetEventHandler()->ProcessEvent(space);
    EXPECT_EQ(owner->Count(OV_GRID_CHANGE), 4);
    gridtest::LoseFocus(b);
    EXPECT_EQ(g->GetValue(3, 0), "1");
    EXPECT_EQ(owner->Count(OV_GRID_UPDATE), 2);
    // An index outside the images opens on image 0.
    g->SetValue(3, 1, "5");
    ASSERT_TRUE(g->SetActiveCell(3, 1));
    EXPECT_EQ(b->GetImageIndex(), 0);
}

TEST_F(GridEvents, EnterMovesSkippingReadOnlyAndAppendsOnlyWithLineAuto) {
    ASSERT_TRUE(g->SetActiveCell(1, 2));
    gridtest::Type(Edit(1), "4");
    Command(OVGRID_ID_NEXT);  // commits and skips the read-only column
    EXPECT_EQ(owner->Count(OV_GRID_UPDATE), 1);
    EXPECT_EQ(g->GetValue(1, 2), "4.00");
    wxPoint cell;
    ASSERT_TRUE(g->GetActiveCell(cell));
    EXPECT_EQ(cell, wxPoint(3, 2));
    Command(OVGRID_ID_NEXT);
    ASSERT_TRUE(g->GetActiveCell(cell));
    EXPECT_EQ(cell, wxPoint(4, 2));
    // The last editable cell of the last line with LineAuto off: the editor stays.
    Command(OVGRID_ID_NEXT);
    ASSERT_TRUE(g->GetActiveCell(cell));
    EXPECT_EQ(cell, wxPoint(4, 2));
    EXPECT_EQ(owner->Count(OV_GRID_LINE), 0);
    EXPECT_EQ(g->GetLine(), 3);
    // With LineAuto on a line is appended and the editor moves into it.
    g->SetLineAuto(true);
    Command(OVGRID_ID_NEXT);
    ASSERT_EQ(owner->Count(OV_GRID_LINE), 1);
    const gridtest::Seen& l = owner->events.back();
    EXPECT_EQ(l.column, -1);
    EXPECT_EQ(l.line, 3);
    EXPECT_EQ(l.param, 0);
    EXPECT_EQ(l.extra, 0);
    EXPECT_EQ(g->GetLine(), 4);
    kobtest::Yield();
    ASSERT_TRUE(g->GetActiveCell(cell));
    EXPECT_EQ(cell, wxPoint(0, 3));
    EXPECT_EQ(owner->Count(OV_GRID_UPDATE), 1);
    // Shift+Enter goes back over the read-only column to the previous line's last cell.
    Command(OVGRID_ID_PREV);
    ASSERT_TRUE(g->GetActiveCell(cell));
    EXPECT_EQ(cell, wxPoint(4, 2));
    ASSERT_TRUE(g->SetActiveCell(0, 0));
    Command(OVGRID_ID_PREV);
    ASSERT_TRUE(g->GetActiveCell(cell));
    EXPECT_EQ(cell, wxPoint(0, 0));
}

TEST_F(GridEvents, EnterSkipsTitleLinesWhenNoModeIsOn) {
    g->SetLineParam(1, -1);
    ASSERT_TRUE(g->SetActiveCell(4, 0));
    Command(OVGRID_ID_NEXT);
    wxPoint cell;
    ASSERT_TRUE(g->GetActiveCell(cell));
    EXPECT_EQ(cell, wxPoint(0, 2));
    Command(OVGRID_ID_SEL_UP);  // the editor moves up past the title line
    ASSERT_TRUE(g->GetActiveCell(cell));
    EXPECT_EQ(cell, wxPoint(0, 0));
    Command(OVGRID_ID_SEL_DOWN);
    ASSERT_TRUE(g->GetActiveCell(cell));
    EXPECT_EQ(cell, wxPoint(0, 2));
}

TEST_F(GridEvents, CtrlDeleteDeletesOrClearsOnlyWithLineStyle) {
    ASSERT_TRUE(g->SetActiveCell(0, 1));
    Command(OVGRID_ID_DELETE_LINE);
    EXPECT_EQ(g->GetLine(), 3);  // LineStyle off
    EXPECT_TRUE(owner->events.empty());

    g->SetLineStyle(true);
    gridtest::Type(Edit(0), "pending");  // typed into the line about to go
    Command(OVGRID_ID_DELETE_LINE);
    ASSERT_EQ(owner->Count(OV_GRID_LINE), 1);
    EXPECT_EQ(owner->events.back().line, -1);
    EXPECT_EQ(owner->events.back().param, 11);
    EXPECT_EQ(owner->events.back().extra, 21);
    EXPECT_EQ(g->GetLine(), 2);
    EXPECT_EQ(g->GetLineParam(1), 12);
    // The text typed into the deleted line does not end up in the line that took its place.
    gridtest::LoseFocus(Edit(0));
    EXPECT_EQ(g->GetValue(0, 1), "");
    EXPECT_EQ(owner->Count(OV_GRID_UPDATE), 0);

    g->DeleteLine(1);
    g->SetValue(0, 0, "resto");
    g->SetColor(0, 0, *wxRED);
    ASSERT_TRUE(g->SetActiveCell(0, 0));
    owner->Clear();
    Command(OVGRID_ID_DELETE_LINE);  // the only line is cleared
    ASSERT_EQ(owner->Count(OV_GRID_LINE), 1);
    EXPECT_EQ(owner->events.back().line, 0);
    EXPECT_EQ(owner->events.back().param, 10);
    EXPECT_EQ(owner->events.back().extra, 20);
    EXPECT_EQ(g->GetLine(), 1);
    EXPECT_EQ(g->GetValue(0, 0), "");
    EXPECT_EQ(g->GetLineParam(0), 0);
    EXPECT_NE(g->Data().GetColor(0, 0), *wxRED);
    EXPECT_EQ(Edit(0)->GetValue(), "");
}

TEST_F(GridEvents, CtrlEnterInsertsAtTheEditedLine) {
    g->SetValue(0, 1, "uno");
    ASSERT_TRUE(g->SetActiveCell(0, 1));
    Command(OVGRID_ID_NEW_LINE);  // LineStyle off
    EXPECT_EQ(g->GetLine(), 3);
    g->SetLineStyle(true);
    gridtest::Type(Edit(0), "x");
    Command(OVGRID_ID_NEW_LINE);
    EXPECT_EQ(g->GetLine(), 4);
    EXPECT_EQ(g->GetValue(0, 2), "unox");  // committed before the insert, and moved down
    EXPECT_EQ(g->GetValue(0, 1), "");
    EXPECT_EQ(g->GetLineParam(1), 0);
    EXPECT_EQ(g->GetLineParam(2), 11);
    ASSERT_EQ(owner->Count(OV_GRID_LINE), 1);
    EXPECT_EQ(owner->events.back().line, 1);
    EXPECT_EQ(owner->Count(OV_GRID_UPDATE), 1);
    wxPoint cell;
    ASSERT_TRUE(g->GetActiveCell(cell));
    EXPECT_EQ(cell, wxPoint(0, 1));
}

TEST_F(GridEvents, OwnerBuiltUpdateReachesTheOwnerLikeTheGridsOwn) {
    OVGridEvent ev(OV_GRID_UPDATE, g->GetId());
    ev.SetEventObject(g);
    ev.column = 1;
    ev.line = 2;
    g->GetEventHandler()->ProcessEvent(ev);
    ASSERT_EQ(owner->events.size(), 1u);
    EXPECT_EQ(owner->events[0].type, OV_GRID_UPDATE);
    EXPECT_EQ(owner->events[0].column, 1);
    EXPECT_EQ(owner->events[0].line, 2);
    // A queued copy keeps its fields.
    ev.param = 7;
    wxPostEvent(g, ev);
    kobtest::Yield();
    ASSERT_EQ(owner->events.size(), 2u);
    EXPECT_EQ(owner->events[1].param, 7);
    EXPECT_EQ(owner->events[1].line, 2);
    // The three types are distinct.
    EXPECT_NE(OV_GRID_UPDATE, OV_GRID_CHANGE);
    EXPECT_NE(OV_GRID_CHANGE, OV_GRID_LINE);
}

TEST_F(GridEvents, RemovedColumnsEditorNeverCommits) {
    ASSERT_TRUE(g->SetActiveCell(0, 0));
    gridtest::Type(Edit(0), "abc");
    OVGridEdit* e = Edit(0);
    EXPECT_TRUE(g->DeleteColumn(0));
    gridtest::LoseFocus(e);
    EXPECT_EQ(owner->Count(OV_GRID_UPDATE), 0);
    wxPoint cell;
    EXPECT_FALSE(g->GetActiveCell(cell));
    EXPECT_EQ(g->GetCurrentColWindow(), nullptr);
    // Empty, then new columns: the grid works as new.
    g->Empty();
    g->InsertColumn(-1, "A", 33, 50);
    EXPECT_EQ(g->InsertLine(-1), 0);
    EXPECT_TRUE(g->SetActiveCell(0, 0));
    EXPECT_EQ(Edit(0)->GetValue(), "");
}

TEST_F(GridEvents, CommitEditStoresWhatIsTypedBeforeTheOwnerReads) {
    ASSERT_TRUE(g->SetActiveCell(0, 0));
    gridtest::Type(Edit(0), "ABC");
    EXPECT_EQ(g->GetValue(0, 0), "");
    g->CommitEdit();
    EXPECT_EQ(g->GetValue(0, 0), "ABC");
    EXPECT_EQ(owner->Count(OV_GRID_UPDATE), 1);
    g->CommitEdit();
    EXPECT_EQ(owner->Count(OV_GRID_UPDATE), 1);
}

// The owner rebuilds its list while painting is locked, with a cell editor open and typed into:
// the typed text never reaches the line that now stands where the edited one was, and the owner
// receives no update for another record. An edit whose line survives still commits to it.
TEST_F(GridEvents, LockedReloadNeverCommitsIntoAnotherRecord) {
    enum Reload { ClearAndRefill, DeleteEditedLine, DeleteLineAbove };
    for (Reload reload : {ClearAndRefill, DeleteEditedLine, DeleteLineAbove}) {
        SCOPED_TRACE(static_cast<int>(reload));
        g->ClearLines();
        for (int i = 0; i < 3; ++i) {
            const int line = g->InsertLine(-1);
            g->SetLineParam(line, 10 + line);
            g->SetValue(0, line, wxString::Format("old%d", line));
        }
        ASSERT_TRUE(g->SetActiveCell(0, 1));
        gridtest::Type(Edit(0), "typed");
        owner->Clear();

        g->LockPaint();
        switch (reload) {
            case ClearAndRefill:
                g->ClearLines();
                for (int i = 0; i < 3; ++i) {
                    const int line = g->InsertLine(-1);
                    g->SetLineParam(line, 30 + line);
                    g->SetValue(0, line, wxString::Format("new%d", line));
                }
                break;
            case DeleteEditedLine:
            case DeleteLineAbove:
                g->DeleteLine(reload == DeleteEditedLine ? 1 : 0);
                break;
        }
        g->UnlockPaint();
        gridtest::LoseFocus(Edit(0));
        g->CommitEdit();

        if (reload == DeleteLineAbove) {
            // The edited line moved up by one and keeps its edit.
            ASSERT_EQ(owner->Count(OV_GRID_UPDATE), 1);
            EXPECT_EQ(owner->events.back().param, 11);
            EXPECT_EQ(g->GetValue(0, 0), "old1typed");
            continue;
        }
        EXPECT_EQ(owner->Count(OV_GRID_UPDATE), 0);
        EXPECT_FALSE(Edit(0)->IsShown());
        const wxString expected[] = {reload == ClearAndRefill ? "new0" : "old0",
                                     reload == ClearAndRefill ? "new1" : "old2"};
        for (int line = 0; line < 2; ++line) EXPECT_EQ(g->GetValue(0, line), expected[line]);
        // The grid edits as before afterwards.
        ASSERT_TRUE(g->SetActiveCell(0, 1));
        EXPECT_EQ(Edit(0)->GetValue(), expected[1]);
        gridtest::Type(Edit(0), "x");
        g->CommitEdit();
        ASSERT_EQ(owner->Count(OV_GRID_UPDATE), 1);
        EXPECT_EQ(owner->events.back().param, g->GetLineParam(1));
        EXPECT_EQ(g->GetValue(0, 1), expected[1] + "x");
    }
}

TEST_F(GridEvents, BadIndexesOnTheWindowAreRefused) {
    EXPECT_FALSE(g->SetActiveCell(2, 0));  // read-only
    EXPECT_FALSE(g->SetActiveCell(0, 3));
    EXPECT_FALSE(g->SetActiveCell(-1, 0));
    EXPECT_FALSE(g->SetColor(9, 0, *wxRED));
    EXPECT_FALSE(g->SetBgColor(0, -1, *wxRED));
    EXPECT_FALSE(g->SetColorLine(5, *wxRED));
    EXPECT_FALSE(g->SetBgColorLine(-2, *wxRED));
    EXPECT_FALSE(g->SetFontStyle(0, 9, 1));
    EXPECT_EQ(g->GetFontStyle(0, 9), -1);
    EXPECT_EQ(g->GetLineParam(9), 0);
    EXPECT_FALSE(g->SetLineExtra(9, 1));
    EXPECT_FALSE(g->SetColumnStyle(-1, 33));
    wxPoint cell;
    EXPECT_FALSE(g->GetActiveCell(cell));
    g->UpdateEvent(nullptr);
    g->ChangeEvent(nullptr);
    EXPECT_TRUE(owner->events.empty());
}

}  // namespace

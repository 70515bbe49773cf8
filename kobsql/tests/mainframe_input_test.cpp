// The main window with the real keyboard and mouse (input simulator): a cell being typed in the
// editor's grid is committed when the user switches to another page. This test moves the
// display's one pointer (resource lock "pointer").
#include <gtest/gtest.h>
#include <wx/listbook.h>
#include <wx/uiaction.h>

#include "dbconfig.h"
#include "kobids.h"
#include "kobpanel.h"
#include "ovgrid.h"
#include "ovgridgeom.h"
#include "schemaprompt.h"
#include "sqlvox.h"
#include "testdb.h"
#include "testwx.h"
#include "wxkobsqlmain.h"

namespace {

// Lets the display deliver what the simulator sent, and the window handle it.
void Wait(int ms = 150) {
    for (int waited = 0; waited < ms; waited += 10) {
        wxYield();
        wxMilliSleep(10);
    }
    wxYield();
}

// The main window shown with an empty document of layout 0 in its editor.
class MainFrameInput : public testing::Test {
protected:
    void SetUp() override {
        DeclinePrompt prompt;
        ASSERT_TRUE(CDBConfig::InitializeDB(kobtest::Db().Handle(), prompt));
        m_pSQL = kobtest::Db().Handle();
        kobtest::ResetConfig();
        frame = new wxKobSQLFrame(nullptr, L"Brenvik");
        frame->Show();
        frame->Raise();
        Wait(300);
        editor = frame->m_pKobPanel;
        grid = editor->Grid();
        editor->m_Data.FORMATO = 0;
        editor->InitFormato();
        editor->UpdateData(true);
        Wait();
        const int h = grid->GetFontHeight();
        cell = grid->ClientToScreen(
            wxPoint(grid->ColumnLeft(2) + grid->GetColumnSize(2) / 2 - grid->GetXOffset(),
                    ovgeom::LineTop(h, 0, grid->GetYOffset()) + grid->RowHeight() / 2));
    }
    void TearDown() override {
        editor->m_bModified = false;
        frame->Destroy();
        Wait();
    }
    // Clicks the description cell of the first line; keyboard focus follows the pointer on a
    // display without a window manager.
    void ClickCell() {
        sim.MouseMove(cell);
        Wait(50);
        sim.MouseClick();
        Wait();
    }

    wxUIActionSimulator sim;
    wxKobSQLFrame* frame = nullptr;
    KobPanel* editor = nullptr;
    OVGrid* grid = nullptr;
    wxPoint cell;
};

TEST_F(MainFrameInput, LeavingTheEditorCommitsTheCellBeingTyped) {
    ClickCell();
    wxPoint active(-1, -1);
    ASSERT_TRUE(grid->GetActiveCell(active));
    ASSERT_EQ(active, wxPoint(2, 0));
    sim.Text("viti");
    Wait();
    EXPECT_EQ(grid->GetValue(2, 0), L"");  // not committed yet

    frame->m_pListBook->SetSelection(2);  // "Gestione documenti"
    Wait();
    EXPECT_EQ(frame->CurrentPageId(), PAGE_DOCUMENTI);
    EXPECT_EQ(grid->GetValue(2, 0), L"viti");
    EXPECT_TRUE(editor->m_bModified);
}

// Ctrl+Shift+G makes the cell being edited bold; once its editor has closed the same keys change
// nothing and leave the document unmodified.
TEST_F(MainFrameInput, StyleKeysActOnlyWhileACellIsEdited) {
    ClickCell();
    sim.Text("viti");
    Wait();
    // The editor closes as when the focus leaves it; the cell stays active.
    dynamic_cast<OVGridEditorBase*>(grid->GetCurrentColWindow())->CloseEditor();
    Wait();
    editor->m_bModified = false;
    ASSERT_FALSE(grid->GetCurrentColWindow() && grid->GetCurrentColWindow()->IsShown());

    sim.Char('G', wxMOD_CONTROL | wxMOD_SHIFT);
    Wait();
    EXPECT_EQ(grid->GetFontStyle(2, 0), 0);
    EXPECT_FALSE(editor->m_bModified);

    // The same keys on a cell being edited.
    ClickCell();
    ASSERT_TRUE(grid->GetCurrentColWindow() && grid->GetCurrentColWindow()->IsShown());
    sim.Char('G', wxMOD_CONTROL | wxMOD_SHIFT);
    Wait();
    EXPECT_EQ(grid->GetFontStyle(2, 0), 4);
    EXPECT_TRUE(editor->m_bModified);
}

}  // namespace

// Number fields of the main program typed into on a Swiss keyboard, whose "+", "*", "%", ":" and
// capitals need Shift and whose "@", "#" and "|" need AltGr: those characters stay out of the
// field, the number typed around them is taken, and the keys that select text still work with
// Shift; a shortcut of the main window's menus written with Shift and a digit reaches its command
// and selects nothing. The test program runs on a display of its own with that keyboard
// (own-display.sh).
#include <gtest/gtest.h>
#include <wx/textctrl.h>

#include <functional>

#include "dlgpagnew.h"
#include "dlgpagregnew.h"
#include "docseed.h"
#include "fogpanel.h"
#include "framesteps.h"
#include "keyinput.h"
#include "kobids.h"
#include "kobpanel.h"
#include "numbertyping.h"
#include "ovgrid.h"
#include "ovgridgeom.h"
#include "wxkobsqlmain.h"

namespace {

using kobtest::PressKeys;
using kobtest::PressKeysAndTab;
using kobtest::Wait;
using numbertyping::Member;

class SwissKeys : public numbertyping::NumberTyping {
protected:
    void SetUp() override {
        NumberTyping::SetUp();
        ASSERT_TRUE(kobtest::SwissKeyboard(sim)) << "the display's keyboard is not Swiss";
    }
};

// The keys as PressKeys names them ("^" Shift, "~" AltGr); what a Swiss keyboard types is in the
// comment.
TEST_F(SwissKeys, TheEditorTakesTheNumberTypedAroundShiftedCharacters) {
    TypeIntoEditor(
        {
            {ID_KOB_PORTO, {"12^1", "12.00", 12}, &KobPanelData::PORTO},         // 12+
            {ID_KOB_PORTO, {"1^e5", "15.00", 15}, &KobPanelData::PORTO},         // 1E5
            {ID_KOB_SCONTO, {"^r^t10", "10.00", 10}, &KobPanelData::SCONTO},     // RT10
            {ID_KOB_SCONTO, {"~2~35.5~7", "5.50", 5.5}, &KobPanelData::SCONTO},  // @#5.5|
            // =-7_.2:5: the postage takes no minus either
            {ID_KOB_PORTO, {"^0-7^-.2^.5", "7.25", 7.25}, &KobPanelData::PORTO},
        },
        PressKeysAndTab);
}

TEST_F(SwissKeys, DialogFieldsTakeTheNumberTypedAroundShiftedCharacters) {
    {
        SCOPED_TRACE("payment: a decimal amount that may be negative");
        CDlgPagRegNew dlg(nullptr);
        dlg.VALUTA = 0;
        TypeInto<CDlgPagRegNew>(dlg,
                                {{6002,
                                  {"-1^32^.^5.5^-", "-12.50", -12.5},  // -1*2:%.5_
                                  Member(&CDlgPagRegNew::IMPORTO)}},
                                PressKeysAndTab);
    }
    {
        SCOPED_TRACE("payment term: whole days");
        CDlgPagNew dlg(nullptr);
        TypeInto<CDlgPagNew>(dlg,
                             {{6000,
                               {"^g3^06^5~7", "36", 36},  // G3=6%|
                               Member(&CDlgPagNew::TERMINE)}},
                             PressKeysAndTab);
    }
}

// Shift+Left and Ctrl+A select, and the next digit replaces the selection.
TEST_F(SwissKeys, SelectionKeysWorkInANumberField) {
    KobPanel* editor = OpenEditor();
    auto* porto = dynamic_cast<wxTextCtrl*>(editor->FindWindow(ID_KOB_PORTO));
    ASSERT_NE(porto, nullptr);
    kobtest::ClickOn(sim, porto);
    PressKeys(sim, "123");
    sim.Char(WXK_LEFT, wxMOD_SHIFT);
    sim.Char(WXK_LEFT, wxMOD_SHIFT);
    Wait();
    EXPECT_EQ(porto->GetStringSelection().utf8_string(), "23");
    PressKeys(sim, "4");
    Wait();
    EXPECT_EQ(porto->GetValue().utf8_string(), "14");

    sim.Char('a', wxMOD_CONTROL);
    Wait();
    EXPECT_EQ(porto->GetStringSelection().utf8_string(), "14");
    PressKeys(sim, "9");
    sim.Char(WXK_TAB);
    Wait();
    EXPECT_EQ(porto->GetValue().utf8_string(), "9.00");
    EXPECT_DOUBLE_EQ(editor->m_Data.PORTO, 9);
    CloseEditor(editor);
}

// The numeric cells of the editor's lines filter the same characters: a cell typed into on the
// Swiss keyboard and committed with Return keeps only the number.
TEST_F(SwissKeys, TheEditorsNumericCellsTakeTheNumberTypedAroundShiftedCharacters) {
    KobPanel* editor = OpenEditor();
    OVGrid* grid = editor->Grid();
    const struct {
        int column;
        const char* keys;  // what a Swiss keyboard types is in the comment
        const char* shown;
    } cells[] = {
        {0, "1~2^12~3", "12"},       // quantity: 1@+2#
        {3, "4^.5.5~7^e", "45.50"},  // price: 4:5.5|E
        {4, "~21^30^5", "10"},       // discount: @1*0%
    };
    kobtest::ModalAnswers answers;
    for (const auto& c : cells) {
        SCOPED_TRACE(c.keys);
        const int h = grid->GetFontHeight();
        const int x =
            grid->ColumnLeft(c.column) + grid->GetColumnSize(c.column) / 2 - grid->GetXOffset();
        const int y = ovgeom::LineTop(h, 0, grid->GetYOffset()) + grid->RowHeight() / 2;
        sim.MouseMove(grid->ClientToScreen(wxPoint(x, y)));
        Wait(50);
        sim.MouseClick();
        Wait();
        PressKeys(sim, c.keys);
        sim.Char(WXK_RETURN);
        Wait();
        EXPECT_EQ(grid->GetValue(c.column, 0).utf8_string(), c.shown);
    }
    for (const auto& seen : answers.Seen()) ADD_FAILURE() << seen.message;
    CloseEditor(editor);
}

// The invoice type 3 with its tables, made once for the tests that store an invoice.
void MakeInvoiceTypeOnce(void* h) {
    static bool made = false;
    if (!made) docseed::MakeType(h, 3, 3, "Fattura");
    made = true;
}

// "Allegati" (Ctrl+Shift+7) pressed in a line's description of a stored invoice in the main
// window: on this keyboard Shift+7 is "/", and Ctrl+/ is the text field's own key to select all
// of its text, which the next key typed would replace. The attachments open; the text stays
// unselected, and a key typed next goes after it.
TEST_F(SwissKeys, TheAttachmentsShortcutInACellOpensThemAndSelectsNothing) {
    void* h = kobtest::Db().Handle();
    MakeInvoiceTypeOnce(h);
    kobtest::Exec(h, "delete from DOC_003");
    docseed::Doc doc = docseed::DocNo(41);
    doc.contenuto = "0\\n0\\n0\\n4\\n0\\n\\n0\\nPompa\\n0\\n165.50\\n0\\n\\n0\\n662.00\\n";
    docseed::MakeDoc(h, 3, doc);
    auto* frame = new wxKobSQLFrame(nullptr, L"Brenvik");
    struct Closing {
        wxKobSQLFrame* frame;
        ~Closing() {
            frame->m_pKobPanel->m_bModified = false;
            frame->Destroy();
            Wait();
        }
    } closing{frame};
    frame->Show();
    frame->Raise();
    Wait(300);
    KobPanel* editor = frame->m_pKobPanel;
    ASSERT_TRUE(editor->ReadDocument(3, 41));
    Wait();
    OVGrid* grid = editor->Grid();
    const int lineHeight = grid->GetFontHeight();
    sim.MouseMove(grid->ClientToScreen(
        wxPoint(grid->ColumnLeft(2) + grid->GetColumnSize(2) / 2 - grid->GetXOffset(),
                ovgeom::LineTop(lineHeight, 0, grid->GetYOffset()) + grid->RowHeight() / 2)));
    Wait(50);
    sim.MouseClick();
    Wait();
    auto* cell = dynamic_cast<wxTextCtrl*>(grid->GetCurrentColWindow());
    ASSERT_NE(cell, nullptr);
    ASSERT_EQ(cell->GetValue(), L"Pompa");

    kobtest::ModalAnswers answers;
    answers.PushResult(wxID_CANCEL);
    sim.Char('7', wxMOD_CONTROL | wxMOD_SHIFT);
    Wait(300);
    EXPECT_EQ(answers.Seen().size(), 1u);
    if (!answers.Seen().empty()) {
        EXPECT_EQ(answers.Seen()[0].className, L"CDlgAllegati");
    }
    EXPECT_EQ(cell->GetStringSelection(), L"");
    PressKeys(sim, "x");
    Wait();
    EXPECT_EQ(cell->GetValue(), L"Pompax");
}

// Characters typed with AltGr ("@", "#", "€" and "þ") into a stored invoice's "Info" and a line's
// description, and into a letterhead sheet's "Descrizione", in the main window: each goes
// into its field or cell as typed, none is taken for a shortcut written with Ctrl and Alt
// (AltGr+P is no "Stampa tutti"), and Ctrl+S stores them. Ctrl+Alt+P pressed for real still
// reaches "Stampa tutti" from the same field, and leaves it as it was.
TEST_F(SwissKeys, CharactersTypedWithAltGrGoIntoFieldsAndCells) {
    void* h = kobtest::Db().Handle();
    MakeInvoiceTypeOnce(h);
    kobtest::Exec(h, "delete from DOC_003");
    kobtest::Exec(h, "delete from Fogli");
    docseed::Doc doc = docseed::DocNo(41);
    doc.info = "Consegna";
    doc.contenuto = "0\\n0\\n0\\n4\\n0\\nPMP\\n0\\nPompa\\n0\\n165.50\\n0\\n\\n0\\n662.00\\n";
    docseed::MakeDoc(h, 3, doc);
    kobtest::Exec(h,
                  "insert into Fogli (NKOB,NCLIENTE,CLIENTE,INFO,CONTENUTO,DATA) values "
                  "(7,1,'Rossi SA','Lettera','Gentili signori','2024-03-15')");
    auto* frame = new wxKobSQLFrame(nullptr, L"Brenvik");
    struct Closing {
        wxKobSQLFrame* frame;
        ~Closing() {
            frame->m_pKobPanel->m_bModified = false;
            frame->m_pFogPanel->m_bModified = false;
            frame->Destroy();
            Wait();
        }
    } closing{frame};
    frame->Show();
    frame->Raise();
    Wait(300);
    KobPanel* editor = frame->m_pKobPanel;
    ASSERT_TRUE(editor->ReadDocument(3, 41));
    Wait();
    OVGrid* grid = editor->Grid();
    // "Stampa tutti" is caught before the window acts on it: nothing is printed.
    int printAll = 0;
    frame->Bind(
        wxEVT_MENU, [&printAll](wxCommandEvent&) { ++printAll; }, ID_PRINT_ALL);
    auto clickCell = [&](int column) {
        sim.MouseMove(grid->ClientToScreen(
            wxPoint(grid->ColumnLeft(column) + grid->GetColumnSize(column) / 2 - grid->GetXOffset(),
                    ovgeom::LineTop(grid->GetFontHeight(), 0, grid->GetYOffset()) +
                        grid->RowHeight() / 2)));
        Wait(50);
        sim.MouseClick();
        Wait();
        return dynamic_cast<wxTextCtrl*>(grid->GetCurrentColWindow());
    };
    auto* info = dynamic_cast<wxTextCtrl*>(editor->FindWindow(ID_KOB_INFO));
    ASSERT_NE(info, nullptr);
    const struct {
        const char* what;
        std::function<wxTextCtrl*()> click;  // clicks the field; the text control typed into
        wxString before;
    } cases[] = {
        {"Info",
         [&] {
             kobtest::ClickOn(sim, info);
             return info;
         },
         L"Consegna"},
        {"the line's description", [&] { return clickCell(2); }, L"Pompa"},
    };
    kobtest::ModalAnswers answers;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        wxTextCtrl* text = c.click();
        ASSERT_NE(text, nullptr);
        ASSERT_EQ(text->GetValue(), c.before);
        sim.Char(WXK_END);
        PressKeys(sim, "~2~3~e~p");  // @#€þ
        Wait();
        EXPECT_EQ(text->GetValue(), c.before + L"@#\u20ac\u00fe");
        EXPECT_EQ(printAll, 0);
        sim.Char('p', wxMOD_CONTROL | wxMOD_ALT);
        Wait();
        EXPECT_EQ(printAll, 1);
        printAll = 0;
        EXPECT_EQ(text->GetValue(), c.before + L"@#\u20ac\u00fe");
        sim.Char(WXK_TAB);
        Wait();
    }
    kobtest::ClickOn(sim, info);
    sim.Char('s', wxMOD_CONTROL);
    Wait(300);
    for (const auto& seen : answers.Seen()) ADD_FAILURE() << seen.message << seen.className;
    EXPECT_EQ(kobtest::Scalar(h, "select INFO from DOC_003 where NKOB=41"), "Consegna@#€þ");
    EXPECT_NE(kobtest::Scalar(h, "select CONTENUTO from DOC_003 where NKOB=41").find("Pompa@#€þ"),
              std::string::npos);

    {
        SCOPED_TRACE("the letterhead sheet's Descrizione");
        framesteps::ShowPage(frame, PAGE_FOGLIO);
        FogPanel* sheet = frame->m_pFogPanel;
        ASSERT_TRUE(sheet->ReadDocument(7));
        Wait();
        auto* description = dynamic_cast<wxTextCtrl*>(sheet->FindWindow(6006));
        ASSERT_NE(description, nullptr);
        kobtest::ClickOn(sim, description);
        sim.Char(WXK_END);
        PressKeys(sim, "~2~3~e~p");
        Wait();
        EXPECT_EQ(description->GetValue(), L"Lettera@#\u20ac\u00fe");
        sim.Char('p', wxMOD_CONTROL | wxMOD_ALT);
        Wait();
        EXPECT_EQ(printAll, 1);
        EXPECT_EQ(description->GetValue(), L"Lettera@#\u20ac\u00fe");
        sim.Char('s', wxMOD_CONTROL);
        Wait(300);
        EXPECT_EQ(kobtest::Scalar(h, "select INFO from Fogli where NKOB=7"), "Lettera@#€þ");
    }
}

}  // namespace

// Number fields of the main program typed into on a Swiss keyboard, whose "+", "*", "%", ":" and
// capitals need Shift and whose "@", "#" and "|" need AltGr: those characters stay out of the
// field, the number typed around them is taken, and the keys that select text still work with
// Shift. The test program runs on a display of its own with that keyboard (own-display.sh).
#include <gtest/gtest.h>
#include <wx/textctrl.h>

#include "dlgpagnew.h"
#include "dlgpagregnew.h"
#include "keyinput.h"
#include "kobpanel.h"
#include "numbertyping.h"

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

}  // namespace

// KobImg's amount field "Totale:" typed into on a Swiss keyboard, whose "+", "*", "%", ":" and
// capitals need Shift and whose "@", "#" and "|" need AltGr: those characters stay out of the
// field and the amount typed around them is saved as shown. The test program runs on a display of
// its own with that keyboard (own-display.sh).
#include <gtest/gtest.h>

#include "keyinput.h"
#include "pageinput.h"

namespace {

class KobImgSwissKeys : public kobimgtest::PageInput {
protected:
    void SetUp() override {
        PageInput::SetUp();
        ASSERT_TRUE(kobtest::SwissKeyboard(sim)) << "the display's keyboard is not Swiss";
    }
};

TEST_F(KobImgSwissKeys, TheAmountTypedAroundShiftedCharactersIsSavedAsShown) {
    const struct {
        const char* keys;   // as PressKeys names them ("^" Shift, "~" AltGr)
        const char* swiss;  // what the keys type on a Swiss keyboard
        const char* shown;  // after Tab
        const char* cents;  // TOTALE stored
    } cases[] = {
        {"^1^3107.73^5", "+*107.73%", "107.73", "10773"},
        {"^c^h^f12^.50", "CHF12:50", "1250.00", "125000"},
        {"~2~34.5~7", "@#4.5|", "4.50", "450"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.swiss);
        ExpectTypedAndSaved(kobtest::PressKeysAndTab, c.keys, c.shown, c.cents);
    }
}

}  // namespace

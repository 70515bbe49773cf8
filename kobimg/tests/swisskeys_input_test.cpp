// KobImg's amount field "Totale:" typed into on a Swiss keyboard, whose "+", "*", "%", ":" and
// capitals need Shift and whose "@", "#" and "|" need AltGr: those characters stay out of the
// field and the amount typed around them is saved as shown. An amount typed with a decimal comma
// or with thousands grouped, as a bill writes it, is the amount it says, in "Totale:" and in the
// cash payment; one that cannot be read is refused naming the field. The test program runs on a
// display of its own with that keyboard (own-display.sh).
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

// "Totale:" typed as a bill writes the amount, with a decimal comma, thousands grouped by an
// apostrophe or a blank: read as the same text pasted is, shown as the field writes amounts once
// left and saved as shown, never a hundred times the amount.
TEST_F(KobImgSwissKeys, AnAmountTypedAsABillWritesItIsSavedAsItSays) {
    const struct {
        const char* keys;
        const char* shown;
        const char* cents;
    } cases[] = {
        {"12,50", "12.50", "1250"},
        {"1'234,50", "1234.50", "123450"},
        {"1 234,05", "1234.05", "123405"},
        {"1'234.5", "1234.50", "123450"},
    };
    for (const auto& c : cases)
        ExpectTypedAndSaved(kobtest::PressKeysAndTab, c.keys, c.shown, c.cents);
}

// An amount typed that the reading of a written amount cannot take stays in "Totale:" as typed,
// and "Salva documento" refuses it naming the field: its digits alone are never saved.
TEST_F(KobImgSwissKeys, ATypedTextThatIsNoAmountIsRefusedAndKept) {
    for (const char* keys : {"1,234.50", "12'34", "1'234'5"})
        ExpectRefusedAndKept(kobtest::PressKeysAndTab, keys);
}

// The amount of the cash payment offered after a cash document is saved, typed with a decimal
// comma or with thousands grouped and confirmed with Return: the payment booked is that amount. A
// part of the total asks whether the document counts as paid; the whole total does not.
TEST_F(KobImgSwissKeys, ACashPaymentTypedAsABillWritesItIsBookedAsItSays) {
    const struct {
        const char* keys;
        const char* booked;
        bool asked;  // "Considerare questo documento come pagato?"
    } cases[] = {{"25,50", "25.50", true}, {"1'234,50", "1234.50", false}};
    for (const auto& c : cases) ExpectCashBooked(L"1234.50", c.keys, c.booked, c.asked);
}

}  // namespace

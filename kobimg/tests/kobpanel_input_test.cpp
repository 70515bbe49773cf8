// KobImg's amount field "Totale:" typed into with the real keyboard and left with Tab, as the user
// does: a decimal amount is taken as typed and saved as shown, and an amount read from a bill
// stays when the focus merely passes through the field. These tests move the display's one
// pointer (resource lock "pointer").
#include <gtest/gtest.h>
#include <wx/ffile.h>

#include "keyinput.h"
#include "kobpanel.h"
#include "numberctrl.h"
#include "pageinput.h"
#include "testdb.h"
#include "testwx.h"

namespace {

class KobImgInput : public kobimgtest::PageInput {};

TEST_F(KobImgInput, ATypedAmountKeepsItsDecimalsAndIsSavedAsShown) {
    const struct {
        const char* keys;
        const char* shown;  // after Tab
        const char* cents;  // TOTALE stored
    } cases[] = {
        {"107.73", "107.73", "10773"},  {"1234.50", "1234.50", "123450"},
        {"0.95", "0.95", "95"},         {"2.675", "2.68", "268"},  // rounded half away from zero
        {"-5,x1.5.0", "51.50", "5150"},  // no minus, comma, letter or second point
    };
    for (const auto& c : cases) ExpectTypedAndSaved(kobtest::TypeAndTab, c.keys, c.shown, c.cents);
}

TEST_F(KobImgInput, AnAmountReadFromABillStaysWhenTheFocusPassesThrough) {
    wxString payload;
    ASSERT_TRUE(
        wxFFile(wxString::FromUTF8(kobtest::TestDataDir() + "/qrbill/sprain/qr-minimal-setup.txt"),
                L"rb")
            .ReadAll(&payload, wxConvUTF8));
    ASSERT_EQ(payload.Replace(L"\n25.90\n", L"\n107.73\n"), 1u);
    ASSERT_TRUE(page->SetQR(payload));
    ASSERT_EQ(page->m_pTotale->GetValue(), L"107.73");

    kobtest::ClickOn(sim, page->m_pTotale);
    sim.Char(WXK_TAB);
    kobtest::Wait();
    EXPECT_FALSE(page->m_pTotale->HasFocus());
    EXPECT_EQ(page->m_pTotale->GetValue(), L"107.73");
    kobtest::ModalAnswers answers;
    EXPECT_TRUE(page->SaveFromForm());
    for (const auto& seen : answers.Seen()) ADD_FAILURE() << seen.message;
    EXPECT_EQ(StoredCents(), "10773");
}

}  // namespace

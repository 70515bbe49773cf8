// KobImg's amount field "Totale:" typed into with the real keyboard and left with Tab, as the user
// does: a decimal amount is taken as typed and saved as shown, and an amount read from a bill
// stays when the focus merely passes through the field. These tests move the display's one
// pointer (resource lock "pointer").
#include <gtest/gtest.h>
#include <wx/config.h>
#include <wx/ffile.h>
#include <wx/frame.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <string>

#include "keyinput.h"
#include "kobpanel.h"
#include "numberctrl.h"
#include "pageseed.h"
#include "sqlvox.h"
#include "testdb.h"
#include "testwx.h"

namespace {

void* h() { return kobtest::Db().Handle(); }

class KobImgInput : public testing::Test {
protected:
    static void SetUpTestSuite() { kobimgtest::SeedPage(h()); }
    void SetUp() override {
        kobtest::ResetConfig();
        kobtest::Exec(h(), "delete from DOC_004");
        m_pSQL = h();
        kobtest::Config()->Write(L"/Settings/DF_DOC", 4L);
        kobtest::Config()->Write(L"/Settings/DF_PAG", 1L);  // 30 days: no cash payment
        // Away from the corner where other programs' windows appear.
        frame = new wxFrame(nullptr, wxID_ANY, L"Brenvik", wxPoint(400, 200), wxSize(1100, 800));
        page = new KobPanel(frame, -1, wxDefaultPosition, wxSize(800, 600), wxTAB_TRAVERSAL);
        frame->Show();
        frame->Raise();
        kobtest::Wait(300);
        page->NewDocument();
    }
    void TearDown() override {
        frame->Destroy();
        kobtest::Wait();
        m_pSQL = nullptr;
    }
    std::string StoredCents() {
        return kobtest::Scalar(h(),
                               "select string_agg((TOTALE*100)::bigint::text, ' ') from DOC_004");
    }

    wxUIActionSimulator sim;
    wxFrame* frame = nullptr;
    KobPanel* page = nullptr;
};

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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        kobtest::Exec(h(), "delete from DOC_004");
        page->m_Data.NCLIENTE = 9;
        page->m_Data.CLIENTE = L"Banca Fornitore SA";
        page->SetPagMod(1);
        page->m_pConto->ChangeValue(L"CH9300762011623852957");
        page->m_pBic->ChangeValue(L"POFICHBEXXX");
        EXPECT_EQ(kobtest::TypeAndTab(sim, page->m_pTotale, c.keys), c.shown);
        kobtest::ModalAnswers answers;
        EXPECT_TRUE(page->SaveFromForm());
        for (const auto& seen : answers.Seen()) ADD_FAILURE() << seen.message;
        EXPECT_EQ(StoredCents(), c.cents);
    }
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

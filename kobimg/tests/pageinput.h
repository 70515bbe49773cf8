// KobImg's page in a window of its own, shown with a new document, on the scratch database of
// pageseed.h: what the tests typing into it with the real keyboard share. They move the display's
// pointer.
#pragma once

#include <gtest/gtest.h>
#include <wx/config.h>
#include <wx/frame.h>
#include <wx/uiaction.h>

#include <string>

#include "keyinput.h"
#include "kobpanel.h"
#include "numberctrl.h"
#include "pageseed.h"
#include "sqlvox.h"
#include "testdb.h"
#include "testwx.h"

namespace kobimgtest {

class PageInput : public testing::Test {
protected:
    static void* h() { return kobtest::Db().Handle(); }
    // Seeded once: every suite of the program built on the page shares the scratch database.
    static void SetUpTestSuite() {
        static bool seeded = false;
        if (!seeded) SeedPage(h());
        seeded = true;
    }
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
    // The TOTALE of the stored documents in cents, separated by blanks.
    std::string StoredCents() {
        return kobtest::Scalar(h(),
                               "select string_agg((TOTALE*100)::bigint::text, ' ') from DOC_004");
    }
    // The supplier 9 (IBAN with BIC) chosen for the page's document, its account and BIC shown.
    void ChooseBankSupplier() {
        page->m_Data.NCLIENTE = 9;
        page->m_Data.CLIENTE = L"Banca Fornitore SA";
        page->SetPagMod(1);
        page->m_pConto->ChangeValue(L"CH9300762011623852957");
        page->m_pBic->ChangeValue(L"POFICHBEXXX");
    }
    // A document of the supplier 9 (IBAN with BIC) whose "Totale:" is typed into with `type` and
    // left with Tab, then saved as the save command saves it: the text shown after the Tab and the
    // amount stored (in cents) are as expected, and no message box is shown.
    void ExpectTypedAndSaved(kobtest::FieldTyping type, const char* keys, const char* shown,
                             const char* cents) {
        SCOPED_TRACE(keys);
        kobtest::Exec(h(), "delete from DOC_004");
        ChooseBankSupplier();
        EXPECT_EQ(type(sim, page->m_pTotale, keys).utf8_string(), shown);
        kobtest::ModalAnswers answers;
        EXPECT_TRUE(page->SaveFromForm());
        for (const auto& seen : answers.Seen()) ADD_FAILURE() << seen.message;
        EXPECT_EQ(StoredCents(), cents);
    }

    // A text entered into "Totale:" with `type` (typed or pasted) that is no amount stays there
    // when the field is left; "Salva documento" refuses it naming the field, gives the field the
    // focus and stores nothing.
    void ExpectRefusedAndKept(kobtest::FieldTyping type, const char* text) {
        SCOPED_TRACE(text);
        wxWindow* save = page->FindWindow(ID_KP_SAVE);
        ASSERT_NE(save, nullptr);
        kobtest::Exec(h(), "delete from DOC_004");
        page->NewDocument();
        ChooseBankSupplier();
        EXPECT_EQ(type(sim, page->m_pTotale, text).utf8_string(), text);
        kobtest::ModalAnswers answers;
        kobtest::ClickOn(sim, save);
        kobtest::Wait();
        ASSERT_EQ(answers.Seen().size(), 1u);
        EXPECT_EQ(answers.Seen()[0].message,
                  L"Attenzione! \"" + wxString::FromUTF8(text) +
                      L"\" nel campo \"Totale\" non \u00e9 un numero valido.\n"
                      L"Scrivere il numero come 1234.50 oppure 1'234,50.");
        EXPECT_EQ(kobtest::Scalar(h(), "select count(*) from DOC_004"), "0");
        EXPECT_EQ(page->m_pTotale->GetValue().utf8_string(), text);
        EXPECT_TRUE(page->m_pTotale->HasFocus());
    }

    // A new cash document ("Contanti", 0 days) of the supplier 9 with the total shown, the
    // account "Cassa" (1) the default of the payment dialog, and no payment booked.
    void NewCashDocument(const wchar_t* total) {
        kobtest::Exec(
            h(),
            "insert into Conti (RIF,NBMP,CONTO,TITOLARE,IBAN,BIC,NSTD,VALUTA,TIPO) values "
            "(1,0,'Cassa','Rossi','CH9300762011623852957','POFICHBEXXX','',0,0) "
            "on conflict do nothing");
        kobtest::Config()->Write(L"/Settings/DF_CNT", 1L);
        kobtest::Config()->Write(L"/Settings/DF_PAG", 2L);  // "Contanti": 0 days
        kobtest::Exec(h(), "delete from CNT_004");
        kobtest::Exec(h(), "delete from DOC_004");
        page->NewDocument();
        ChooseBankSupplier();
        page->m_pTotale->ChangeValue(total);
    }
    // A new cash document of the total (NewCashDocument) saved as the save command saves it: the
    // payment dialog offered is given keys in its amount and confirmed with Return; when asked,
    // "Considerare questo documento come pagato?" is answered No. The one payment booked is the
    // amount expected.
    void ExpectCashBooked(const wchar_t* total, const char* keys, const char* booked, bool asked) {
        SCOPED_TRACE(keys);
        NewCashDocument(total);
        ASSERT_EQ(page->m_Data.TERMINE, 0);
        kobtest::ModalAnswers answers;
        answers.Push(kobtest::TypedAndReturned(sim, 6002, keys));
        if (asked) answers.PushResult(wxID_NO);
        EXPECT_TRUE(page->SaveFromForm());
        ASSERT_EQ(answers.Seen().size(), asked ? 2u : 1u);
        EXPECT_EQ(answers.Seen()[0].className, L"CDlgPagRegNew");
        if (asked) {
            EXPECT_EQ(answers.Seen()[1].message, L"Considerare questo documento come pagato?");
        }
        EXPECT_EQ(BookedAmounts(), booked);
    }
    // The amounts of the payments booked, with two decimals, separated by blanks.
    std::string BookedAmounts() {
        return kobtest::Scalar(h(),
                               "select string_agg(IMPORTO::numeric(14,2)::text, ' ') from CNT_004");
    }

    wxUIActionSimulator sim;
    wxFrame* frame = nullptr;
    KobPanel* page = nullptr;
};

}  // namespace kobimgtest

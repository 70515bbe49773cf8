/*
 * Checks the window test support. A queued result answers a message box without showing it, and a
 * box with nothing queued is recorded and cancelled. An answer returning wxID_NONE lets a real
 * dialog run its modal loop, where a delayed click ends it. The private configuration store can be
 * written and then emptied.
 */
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/config.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>

#include "testwx.h"

namespace {

TEST(ModalAnswers, MessageBoxIsRecordedAndAnswered) {
    kobtest::ModalAnswers answers;
    answers.PushResult(wxID_NO);
    int r = wxMessageBox(wxString::FromUTF8("Volete salvare le modifiche ora?"), "Brenvik",
                         wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION);
    EXPECT_EQ(r, wxNO);
    ASSERT_EQ(answers.Seen().size(), 1u);
    EXPECT_EQ(answers.Seen()[0].caption, "Brenvik");
    EXPECT_EQ(answers.Seen()[0].message, wxString::FromUTF8("Volete salvare le modifiche ora?"));
    EXPECT_TRUE(answers.Seen()[0].style & wxICON_QUESTION);
    EXPECT_TRUE(answers.Seen()[0].answered);
}

TEST(ModalAnswers, UnexpectedDialogIsCancelledNotShown) {
    kobtest::ModalAnswers answers;
    int r = wxMessageBox("x", "Brenvik", wxOK | wxICON_ERROR);
    EXPECT_EQ(answers.Seen().size(), 1u);
    EXPECT_FALSE(answers.Seen()[0].answered);
    // The hook returns wxID_CANCEL, so the box cannot report wxOK.
    EXPECT_NE(r, wxOK);
}

TEST(ModalAnswers, DialogRunsForRealAndButtonIsPressed) {
    wxDialog dlg(nullptr, wxID_ANY, "Prova");
    auto* text = new wxTextCtrl(&dlg, 6000, "");
    new wxButton(&dlg, 5100, "Conferma", wxPoint(0, 40));
    dlg.Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { dlg.EndModal(5100); }, 5100);
    kobtest::ModalAnswers answers;
    answers.Push([&](wxDialog* d) {
        text->ChangeValue("scritto");
        kobtest::PressLater(d, 5100);
        // The text is changed before the modal loop starts. The queued click then arrives inside
        // the loop, and the bound handler ends it with 5100.
        return wxID_NONE;
    });
    EXPECT_EQ(dlg.ShowModal(), 5100);
    EXPECT_EQ(text->GetValue(), "scritto");
    ASSERT_EQ(answers.Seen().size(), 1u);
    EXPECT_EQ(answers.Seen()[0].caption, "Prova");
}

TEST(TestConfig, PrivateStoreIsInstalled) {
    wxConfigBase* c = kobtest::Config();
    ASSERT_NE(c, nullptr);
    c->Write("/SQL/User", "prova");
    c->Flush();
    EXPECT_EQ(c->Read("/SQL/User", ""), "prova");
    // ResetConfig deletes every entry, so the read falls back to its default.
    kobtest::ResetConfig();
    EXPECT_EQ(c->Read("/SQL/User", "vuoto"), "vuoto");
}

}  // namespace

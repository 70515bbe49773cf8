/*
 * Each message box call takes the next queued answer in turn, and every box shown is recorded with
 * its message, caption and style, so the checks run after all the calls.
 */
#include "msgbox.h"

#include <gtest/gtest.h>
#include <wx/msgdlg.h>

#include "testwx.h"

namespace {

TEST(MessageBoxes, CaptionStylesAndAnswers) {
    kobtest::ModalAnswers answers;
    // Queued in the order the boxes open: OK for the database error, Yes then No for the two
    // questions, Cancel for the three-way question, OK for the warning.
    answers.PushResult(wxID_OK);
    answers.PushResult(wxID_YES);
    answers.PushResult(wxID_NO);
    answers.PushResult(wxID_CANCEL);
    answers.PushResult(wxID_OK);
    KobDbError();
    EXPECT_TRUE(KobAsk("Cancellare?"));
    EXPECT_FALSE(KobAsk("Cancellare?"));
    // The wxID_CANCEL answer comes back as the flag wxCANCEL.
    EXPECT_EQ(KobAskYesNoCancel("Salvare?"), wxCANCEL);
    KobWarning("Attenzione");
    const auto& seen = answers.Seen();
    ASSERT_EQ(seen.size(), 5u);
    for (const auto& s : seen) EXPECT_EQ(s.caption, "Brenvik");
    EXPECT_EQ(seen[0].message, L"Impossibile eseguire l'operazione sul database!");
    EXPECT_EQ(seen[0].style & (wxOK | wxICON_ERROR), wxOK | wxICON_ERROR);
    EXPECT_EQ(seen[1].style & (wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION),
              wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION);
    EXPECT_TRUE(seen[3].style & wxCANCEL);
    EXPECT_TRUE(seen[4].style & wxICON_WARNING);
}

TEST(MessageBoxes, SchemaPromptAsksWithYesAsDefault) {
    kobtest::ModalAnswers answers;
    answers.PushResult(wxID_YES);
    answers.PushResult(wxID_OK);
    CDBConfigPromptBox prompt;
    EXPECT_TRUE(prompt.Ask("Procedere?"));
    prompt.Error("1: \nALTER TABLE x");
    ASSERT_EQ(answers.Seen().size(), 2u);
    EXPECT_EQ(answers.Seen()[0].caption, "Brenvik");
    EXPECT_FALSE(answers.Seen()[0].style & wxNO_DEFAULT);
    EXPECT_TRUE(answers.Seen()[0].style & wxICON_QUESTION);
    EXPECT_EQ(answers.Seen()[1].message, "1: \nALTER TABLE x");
    // The error box is shown with its text unchanged, line end included, under a caption other
    // than "Brenvik".
    EXPECT_NE(answers.Seen()[1].caption, "Brenvik");
}

}  // namespace

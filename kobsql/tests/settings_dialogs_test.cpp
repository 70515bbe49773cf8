/*
 * Tests two small settings dialogs through their modal runs. Each test sets the dialog's members,
 * then queues an answer that receives the dialog as it opens, checks or changes its radio buttons
 * and spin controls, and queues a button press. Button 5100 ends the run with 5100 and moves the
 * controls into the members. Button 5101 ends it with wxID_CANCEL and leaves the members
 * unchanged. Each dialog's day count comes back as 99 at most.
 */
#include <gtest/gtest.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>

#include "dlgavviso.h"
#include "dlgdata.h"
#include "testwx.h"

namespace {

// Looks up a dialog control by id and type; when none matches, it records a failure naming the id
// and returns null.
template <class T>
T* Find(wxWindow* dlg, int id) {
    T* w = dynamic_cast<T*>(dlg->FindWindow(id));
    EXPECT_NE(w, nullptr) << "control " << id;
    return w;
}

TEST(CDlgData, ShowsMembersAndConfirmsChanges) {
    CDlgData dlg(nullptr);
    EXPECT_EQ(dlg.m_nVar, 0);
    EXPECT_EQ(dlg.m_nDay, 0);
    dlg.m_nVar = 1;
    dlg.m_nDay = 5;
    kobtest::ModalAnswers answers;
    answers.Push([](wxDialog* d) {
        // An m_nVar of 1 shows as the second radio button (6000) checked and the first (5999)
        // cleared, while m_nDay fills spin control 6001.
        EXPECT_FALSE(Find<wxRadioButton>(d, 5999)->GetValue());
        EXPECT_TRUE(Find<wxRadioButton>(d, 6000)->GetValue());
        EXPECT_EQ(Find<wxSpinCtrl>(d, 6001)->GetValue(), 5);
        kobtest::PressLater(d, 5100);
        return wxID_NONE;
    });
    EXPECT_EQ(dlg.ShowModal(), 5100);
    EXPECT_EQ(dlg.m_nVar, 1);
    EXPECT_EQ(dlg.m_nDay, 5);

    answers.Push([](wxDialog* d) {
        // Checking 5999 sets m_nVar back to 0 once 5100 confirms.
        Find<wxRadioButton>(d, 5999)->SetValue(true);
        Find<wxSpinCtrl>(d, 6001)->SetValue(12);
        kobtest::PressLater(d, 5100);
        return wxID_NONE;
    });
    EXPECT_EQ(dlg.ShowModal(), 5100);
    EXPECT_EQ(dlg.m_nVar, 0);
    EXPECT_EQ(dlg.m_nDay, 12);
    EXPECT_EQ(answers.Seen().back().caption, "Data nuovi documenti");
}

TEST(CDlgData, CancelKeepsMembersAndDaysStayBelow100) {
    CDlgData dlg(nullptr);
    dlg.m_nVar = 0;
    dlg.m_nDay = 7;
    kobtest::ModalAnswers answers;
    answers.Push([](wxDialog* d) {
        Find<wxRadioButton>(d, 6000)->SetValue(true);
        Find<wxSpinCtrl>(d, 6001)->SetValue(30);
        kobtest::PressLater(d, 5101);
        return wxID_NONE;
    });
    EXPECT_EQ(dlg.ShowModal(), wxID_CANCEL);
    EXPECT_EQ(dlg.m_nVar, 0);
    EXPECT_EQ(dlg.m_nDay, 7);

    // The control is built for 0 to 100; the run allows 0 to 99 only.
    answers.Push([](wxDialog* d) {
        Find<wxSpinCtrl>(d, 6001)->SetValue(100);
        kobtest::PressLater(d, 5100);
        return wxID_NONE;
    });
    EXPECT_EQ(dlg.ShowModal(), 5100);
    EXPECT_EQ(dlg.m_nDay, 99);
}

TEST(CDlgAvviso, IntervalRoundTripsAndCancelKeepsIt) {
    CDlgAvviso dlg(nullptr);
    EXPECT_EQ(dlg.m_nDays, 0);
    dlg.m_nDays = 30;
    kobtest::ModalAnswers answers;
    answers.Push([](wxDialog* d) {
        EXPECT_EQ(Find<wxSpinCtrl>(d, 5999)->GetValue(), 30);
        Find<wxSpinCtrl>(d, 5999)->SetValue(0);
        kobtest::PressLater(d, 5100);
        return wxID_NONE;
    });
    EXPECT_EQ(dlg.ShowModal(), 5100);
    EXPECT_EQ(dlg.m_nDays, 0);
    EXPECT_EQ(answers.Seen().back().caption, "Avviso copia di sicurezza");

    answers.Push([](wxDialog* d) {
        Find<wxSpinCtrl>(d, 5999)->SetValue(45);
        kobtest::PressLater(d, 5101);
        return wxID_NONE;
    });
    EXPECT_EQ(dlg.ShowModal(), wxID_CANCEL);
    EXPECT_EQ(dlg.m_nDays, 0);

    answers.Push([](wxDialog* d) {
        // A value set above 99, here 250, comes back as 99 once confirmed.
        Find<wxSpinCtrl>(d, 5999)->SetValue(250);
        kobtest::PressLater(d, 5100);
        return wxID_NONE;
    });
    EXPECT_EQ(dlg.ShowModal(), 5100);
    EXPECT_EQ(dlg.m_nDays, 99);
}

}  // namespace

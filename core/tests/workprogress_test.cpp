// Long work with its progress dialog: shown only once the work has taken its moment, and stopped
// by the dialog's "Annulla".
#include "workprogress.h"

#include <gtest/gtest.h>
#include <wx/progdlg.h>
#include <wx/utils.h>

namespace {

TEST(WorkProgress, DialogComesAfterItsMomentAndAnnullaStopsTheWork) {
    {
        // Work that ends within its moment shows no dialog, only the busy cursor.
        CWorkProgress quick(nullptr, L"Brenvik", L"Lavoro", 3600 * 1000);
        EXPECT_TRUE(wxIsBusy());
        for (size_t done = 0; done <= 50; ++done) EXPECT_TRUE(quick.Update(done, 50));
        EXPECT_EQ(quick.Dialog(), nullptr);
    }
    EXPECT_FALSE(wxIsBusy());

    CWorkProgress slow(nullptr, L"Brenvik", L"Lavoro", 0);
    EXPECT_TRUE(slow.Update(1, 50));
    wxProgressDialog* dialog = slow.Dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(dialog->GetValue(), 1);
    EXPECT_FALSE(wxIsBusy()) << "the dialog's button must look clickable";
    EXPECT_TRUE(slow.Update(2, 50));
    EXPECT_FALSE(slow.Stopped());

    wxCommandEvent press(wxEVT_BUTTON, wxID_CANCEL);
    dialog->ProcessWindowEvent(press);
    EXPECT_FALSE(slow.Update(3, 50));
    EXPECT_TRUE(slow.Stopped());
    EXPECT_FALSE(slow.Update(4, 50)) << "stopped stays stopped";
    EXPECT_FALSE(slow.Callback()(5, 50));
}

TEST(WorkProgress, WorkOfUnknownLengthPulsesAndAnnullaStopsIt) {
    CWorkProgress wait(nullptr, L"Brenvik", L"Programma", 0);
    EXPECT_TRUE(wait.Pulse());
    ASSERT_NE(wait.Dialog(), nullptr);
    EXPECT_TRUE(wait.Dialog()->IsShown());
    EXPECT_FALSE(wxIsBusy());
    wxCommandEvent press(wxEVT_BUTTON, wxID_CANCEL);
    wait.Dialog()->ProcessWindowEvent(press);
    EXPECT_FALSE(wait.Pulse());
    EXPECT_TRUE(wait.Stopped());
}

}  // namespace

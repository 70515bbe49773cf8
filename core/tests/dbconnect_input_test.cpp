// The connection dialog typed into with the real keyboard, through the widget library's input
// simulator: Enter in a field confirms and connects. Moves the display's one pointer (resource
// lock "pointer").
#include <gtest/gtest.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "dbconnect.h"
#include "dblogin.h"
#include "dlgdbsql.h"
#include "keyinput.h"
#include "secretstore.h"
#include "sqlvox.h"
#include "testdb.h"
#include "testwx.h"

namespace {

using kobtest::Wait;

TEST(ConnectionDialogInput, EnterInThePasswordFieldConnects) {
    kobtest::ResetConfig();
    const auto& server = kobtest::Server();
    CDBLogin login;
    login.host = wxString::FromUTF8(server.host);
    login.port = server.port;
    login.user = wxString::FromUTF8(server.user);
    login.database = wxString::FromUTF8(kobtest::Db().Name());
    WriteDBLogin(kobtest::Config(), login);  // no password remembered: the dialog asks for it

    kobtest::ModalAnswers answers;
    // Should Enter do nothing, the dialog is cancelled after a while instead of hanging the run.
    wxTimer giveUp;
    answers.Push([&](wxDialog* d) {
        d->Move(560, 420);  // away from the corner where other test programs' windows appear
        d->CallAfter([d, &giveUp, &server] {
            giveUp.Bind(wxEVT_TIMER, [d](wxTimerEvent&) { d->EndModal(wxID_CANCEL); });
            giveUp.StartOnce(20000);
            auto* password = static_cast<wxTextCtrl*>(d->FindWindow(6003));
            wxUIActionSimulator sim;
            // Keyboard focus follows the pointer on a display without a window manager.
            sim.MouseMove(password->GetScreenRect().GetLeftTop() + wxPoint(5, 5));
            Wait();
            sim.MouseClick();
            Wait();
            password->ChangeValue(wxString::FromUTF8(server.password));
            sim.Char(WXK_RETURN);
        });
        return wxID_NONE;
    });
    CDlgDBSql dlg(nullptr);
    void* handle = ConnectWithDialog(dlg, kobtest::Config(), nullptr);
    giveUp.Stop();
    ASSERT_EQ(answers.Seen().size(), 1u);
    EXPECT_EQ(dlg.m_strPassword, wxString::FromUTF8(server.password));
    ASSERT_NE(handle, nullptr) << "Enter did not confirm the dialog";
    EXPECT_EQ(kobtest::Scalar(handle, "SELECT current_database()"), kobtest::Db().Name());
    CSqlVox::Close(handle);
}

}  // namespace

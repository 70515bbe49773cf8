// KobImg's start-up, its main window and the settings of the three outside programs.
#include <gtest/gtest.h>
#include <wx/config.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

#include <string>
#include <vector>

#include "dblogin.h"
#include "dlgconfprog.h"
#include "dlgdbsql.h"
#include "kobimgstart.h"
#include "kobpanel.h"
#include "secretstore.h"
#include "sqlvox.h"
#include "testdb.h"
#include "testwx.h"
#include "textlabel.h"
#include "wxkobimgmain.h"

namespace {

// Reads the label the dialog shows under id 5999. The static_cast means that window must be a
// CTextLabel, so every settings dialog tested here has to contain one with that id.
wxString Label(wxDialog* d) { return static_cast<CTextLabel*>(d->FindWindow(5999))->GetLabel(); }
// Gives callers the parameters field under id 6000, so they can read it and edit it the way the
// user would.
wxTextCtrl* Params(wxDialog* d) { return static_cast<wxTextCtrl*>(d->FindWindow(6000)); }

// Answers a file-open dialog with path: the toolkit's chooser takes the path only after it has
// had a few turns of the event loop.
int Choose(wxFileDialog* files, const wxString& path) {
    files->SetPath(path);
    // Polls up to 300 times, 10 ms apart after each yield, until the dialog reports the path. It
    // answers wxID_OK even if the path never arrives, so the callers' later checks on the label
    // and the stored key are what catch that case.
    for (int i = 0; i < 300 && files->GetPath() != path; ++i) {
        kobtest::Yield();
        wxMilliSleep(10);
    }
    return wxID_OK;
}

// Clicks the button id of d at once.
void Click(wxDialog* d, int id) {
    // Builds the button event by hand and hands it straight to the button's handler. The handler
    // therefore runs before Click returns, so callers can read the label right after clicking 6001
    // and rely on it.
    wxCommandEvent ev(wxEVT_BUTTON, id);
    wxWindow* button = d->FindWindow(id);
    ev.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(ev);
}

// Gives each test a new wxKobImgFrame, created without being shown, over a reset configuration.
class KobImgFrame : public testing::Test {
protected:
    void SetUp() override {
        // The reset comes before construction so that the frame reads no settings an earlier test
        // left behind.
        kobtest::ResetConfig();
        m_frame = new wxKobImgFrame(nullptr, L"Brenvik - Documenti da immagini");
    }
    void TearDown() override {
        // Destroy on a top-level window only schedules deletion. Yield lets the event loop delete
        // it before the configuration is reset again.
        m_frame->Destroy();
        kobtest::Yield();
        kobtest::ResetConfig();
    }
    // Sends the menu command event directly, as choosing the item would, without opening any menu.
    void Command(int id) {
        wxCommandEvent ev(wxEVT_MENU, id);
        m_frame->GetEventHandler()->ProcessEvent(ev);
    }
    wxKobImgFrame* m_frame = nullptr;
};

TEST_F(KobImgFrame, MenusStatusBarAndPage) {
    EXPECT_EQ(m_frame->GetTitle(), "Brenvik - Documenti da immagini");
    ASSERT_EQ(m_frame->GetIcons().GetIconCount(), 1u);
    EXPECT_EQ(m_frame->GetIcons().GetIconByIndex(0).GetWidth(), 128);
    ASSERT_NE(m_frame->GetPanel(), nullptr);
    EXPECT_EQ(m_frame->GetPanel()->GetParent(), m_frame);

    wxMenuBar* bar = m_frame->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->GetMenuCount(), 2u);
    EXPECT_EQ(bar->GetMenuLabel(0), "&File");
    EXPECT_EQ(bar->GetMenuLabel(1), "&Aiuto");
    struct Item {
        int id;
        const char* label;
        const char* help;
    };
    // The expected File menu in order: the three program settings (1002 to 1004), then exit
    // (1000). The loop compares by position, so reordering the menu fails the test.
    const Item file[] = {{1002, "&OCR\tAlt-O", "Configurazione programma OCR"},
                         {1003, "Q&R\tAlt-R", "Configurazione programma QR"},
                         {1004, "&PDF\tAlt-P", "Configurazione programma PDF"},
                         {1000, "&Esci\tAlt-F4", "Termina il programma"}};
    wxMenu* menu = bar->GetMenu(0);
    ASSERT_EQ(menu->GetMenuItemCount(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        const wxMenuItem* item = menu->FindItemByPosition(i);
        EXPECT_EQ(item->GetId(), file[i].id);
        EXPECT_EQ(item->GetItemLabel(), file[i].label);
        EXPECT_EQ(item->GetHelp(), file[i].help);
    }
    const wxMenuItem* about = bar->GetMenu(1)->FindItemByPosition(0);
    EXPECT_EQ(about->GetId(), 1001);
    EXPECT_EQ(about->GetItemLabel(), "&Informazioni\tF1");
    EXPECT_EQ(about->GetHelp(), "Visualizza le informazioni sul programma");

    ASSERT_NE(m_frame->GetStatusBar(), nullptr);
    EXPECT_EQ(m_frame->GetStatusBar()->GetFieldsCount(), 2);
    EXPECT_EQ(m_frame->GetStatusBar()->GetStatusText(0),
              "Per cominciare seleziona una directory delle immagini");
    EXPECT_EQ(m_frame->GetStatusBar()->GetStatusText(1),
              wxGetLibraryVersionInfo().GetVersionString());
    // The second field must show the wx version string, and this line also requires that string to
    // contain 3.2.
    EXPECT_TRUE(m_frame->GetStatusBar()->GetStatusText(1).Contains("3.2"))
        << m_frame->GetStatusBar()->GetStatusText(1);
}

// What differs between the three program settings.
struct ProgramCase {
    // Id of the File menu item that opens this case's settings dialog.
    int menu;
    const char* caption;
    const char* fileTitle;
    // Configuration key of the program path. binDefault is what the dialog shows when that key is
    // absent, and parKey/parDefault work the same way for the parameters.
    const char* binKey;
    const char* binDefault;
    const char* parKey;
    const char* parDefault;
};

// One row per settings dialog, in menu order. Only the QR row has a non-empty program default.
const ProgramCase kPrograms[] = {
    {1002, "Configurazione OCR", "Seleziona eseguibile OCR", "/Settings/OR_BIN", "",
     "/Settings/OR_PAR", "-l ocrb #FILE#.tmp #FILE# nobatch pvr"},
    {1003, "Configurazione QR decode", "Seleziona eseguibile QR", "/Settings/QR_BIN", "ZXingReader",
     "/Settings/QR_PAR", "-bytes -format QRCode #FILE#"},
    {1004, "Configurazione PDF", "Seleziona eseguibile convertitore PDF", "/Settings/PG_PDF", "",
     "/Settings/PG_PDFOPT", "-jpeg #FILEPDF# #FILEIMG#"},
};

TEST_F(KobImgFrame, ConfirmingWritesBothKeysAndCancellingNone) {
    for (const ProgramCase& c : kPrograms) {
        // Each case starts from an empty configuration, so the first dialog must show the
        // defaults.
        kobtest::ResetConfig();
        wxConfigBase* config = kobtest::Config();
        kobtest::ModalAnswers answers;

        // Nothing stored: the defaults are shown and confirming stores them as edited.
        wxString shownLabel = L"?", shownParams;
        // Reads what the dialog shows, edits the parameters and schedules a press of 5100.
        // Returning wxID_NONE lets the dialog's own modal loop run until that press ends it.
        answers.Push([&](wxDialog* d) {
            shownLabel = Label(d);
            shownParams = Params(d)->GetValue();
            Params(d)->ChangeValue(L"--in \"#FILE#\" x");
            kobtest::PressLater(d, 5100);
            return wxID_NONE;
        });
        Command(c.menu);
        ASSERT_EQ(answers.Seen().size(), 1u) << c.caption;
        EXPECT_EQ(answers.Seen()[0].caption, c.caption);
        EXPECT_EQ(shownLabel, c.binDefault);
        EXPECT_EQ(shownParams, c.parDefault);
        // Confirming must create the program key even though it was not edited, including the
        // empty default of OCR and PDF.
        EXPECT_TRUE(config->Exists(c.binKey));
        EXPECT_EQ(config->Read(c.binKey, L"?"), c.binDefault);
        EXPECT_EQ(config->Read(c.parKey), "--in \"#FILE#\" x");

        // A program chosen with "Seleziona..." and then "Annulla": nothing is written.
        config->Write(c.binKey, L"/opt/vecchio programma");
        // Any existing file serves as the chosen program; here a file from the source tree.
        const wxString chosen = wxString::FromUTF8(KOB_SOURCE_DIR "/kobimg/CMakeLists.txt");
        wxString labelAfterPick;
        answers.Clear();
        // The settings dialog's answer: CallAfter runs the clicks once its modal loop is running.
        // Clicking 6001 opens the file chooser, answered by the next pushed answer, and the label
        // read afterwards must already show the picked path before 5101 closes the dialog.
        answers.Push([&](wxDialog* d) {
            d->CallAfter([&, d] {
                Click(d, 6001);
                labelAfterPick = Label(d);
                Params(d)->ChangeValue(L"altro");
                Click(d, 5101);
            });
            return wxID_NONE;
        });
        wxString fileTitle, wildcard;
        answers.Push([&](wxDialog* d) {
            auto* files = dynamic_cast<wxFileDialog*>(d);
            // Any dialog other than a file chooser is cancelled, which then fails the checks
            // below.
            if (!files) return static_cast<int>(wxID_CANCEL);
            fileTitle = files->GetMessage();
            wildcard = files->GetWildcard();
            return Choose(files, chosen);
        });
        Command(c.menu);
        ASSERT_EQ(answers.Seen().size(), 2u);
        EXPECT_EQ(fileTitle, c.fileTitle);
        EXPECT_EQ(wildcard, "Tutti files (*)|*");  // programs here have no extension
        EXPECT_EQ(labelAfterPick, chosen);
        // Neither the planted program nor the parameters of the first round may change.
        EXPECT_EQ(config->Read(c.binKey), "/opt/vecchio programma");
        EXPECT_EQ(config->Read(c.parKey), "--in \"#FILE#\" x");

        // The chosen program reaches the store only through "Conferma".
        answers.Clear();
        answers.Push([&](wxDialog* d) {
            d->CallAfter([d] {
                Click(d, 6001);
                Click(d, 5100);
            });
            return wxID_NONE;
        });
        // The static_cast relies on the second dialog being the file chooser, as the previous
        // round verified with dynamic_cast.
        answers.Push([&](wxDialog* d) { return Choose(static_cast<wxFileDialog*>(d), chosen); });
        Command(c.menu);
        EXPECT_EQ(config->Read(c.binKey), chosen);
        EXPECT_EQ(config->Read(c.parKey), "--in \"#FILE#\" x");
    }
}

TEST(ConfDialog, CancelLeavesTheMembersAndConfirmReturnsWhatWasShown) {
    CDlgConfQR dlg(nullptr);
    dlg.m_strProgram = L"/usr/bin/zbarimg";
    dlg.m_strParams = L"--raw #FILE#";
    kobtest::ModalAnswers answers;
    answers.Push([](wxDialog* d) {
        Params(d)->ChangeValue(L"cambiato");
        // Edits the parameters, then cancels. ShowModal must return 5101 and leave both members as
        // they were set.
        kobtest::PressLater(d, wxID_CANCEL);
        return wxID_NONE;
    });
    EXPECT_EQ(dlg.ShowModal(), 5101);
    EXPECT_EQ(dlg.m_strProgram, "/usr/bin/zbarimg");
    EXPECT_EQ(dlg.m_strParams, "--raw #FILE#");

    answers.Push([](wxDialog* d) {
        kobtest::PressLater(d, 5100);
        return wxID_NONE;
    });
    // Confirming without edits returns 5100 and hands back the values the dialog was given.
    EXPECT_EQ(dlg.ShowModal(), 5100);
    EXPECT_EQ(dlg.m_strProgram, "/usr/bin/zbarimg");
    EXPECT_EQ(dlg.m_strParams, "--raw #FILE#");
}

// Start-up on a database of its own.
class StartUp : public testing::Test {
protected:
    void SetUp() override { kobtest::ResetConfig(); }
    void TearDown() override {
        // Closes whatever connection m_pSQL refers to and clears it, then forgets the password
        // stored by Remember.
        CSqlVox::Close(m_pSQL);
        m_pSQL = nullptr;
        KobSecrets().Remove(m_login);
        kobtest::ResetConfig();
    }
    // Points the store at db with the password remembered, as an earlier run left it.
    void Remember(const kobtest::ScratchDatabase& db) {
        const auto& s = kobtest::Server();
        m_login.host = wxString::FromUTF8(s.host);
        m_login.port = s.port;
        m_login.user = wxString::FromUTF8(s.user);
        m_login.database = wxString::FromUTF8(db.Name());
        WriteDBLogin(kobtest::Config(), m_login);
        // An ASSERT inside a helper only returns from the helper, so the calling test goes on even
        // after a failure here.
        ASSERT_TRUE(KobSecrets().Store(m_login, wxString::FromUTF8(s.password)));
    }
    CDBLogin m_login;
};

TEST_F(StartUp, ConnectsPreparesTheSchemaAndShowsTheWindow) {
    kobtest::ScratchDatabase db("kobimg");
    Remember(db);
    kobtest::ModalAnswers answers;
    // With the login and the password both remembered, the start must reach the window without any
    // dialog.
    wxKobImgFrame* frame = StartKobImg(kobtest::Config(), &KobSecrets());
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(answers.Seen().empty());
    EXPECT_TRUE(frame->IsShown());
    EXPECT_EQ(frame->GetTitle(), "Brenvik - Documenti da immagini");
    ASSERT_NE(m_pSQL, nullptr);
    // The connection must be to the scratch database with UTF8 client encoding. A non-empty IDVER
    // in Indici shows the schema was prepared.
    EXPECT_EQ(kobtest::Scalar(m_pSQL, "SELECT current_database()"), db.Name());
    EXPECT_EQ(kobtest::Scalar(m_pSQL, "SHOW client_encoding"), "UTF8");
    EXPECT_FALSE(kobtest::Scalar(m_pSQL, "SELECT IDVER FROM Indici").empty());
    // Closing asks nothing and is never vetoed.
    EXPECT_TRUE(frame->Close(false));
    kobtest::Yield();
    EXPECT_TRUE(answers.Seen().empty());
}

TEST_F(StartUp, CancelledConnectionEndsWithoutAWindow) {
    // Top-level windows are counted before the start, to prove afterwards that a cancelled start
    // leaves none behind.
    const size_t windows = wxTopLevelWindows.GetCount();
    kobtest::ModalAnswers answers;
    // With nothing stored, the first modal dialog must be the connection dialog. Cancelling it
    // ends the start.
    answers.PushResult(wxID_CANCEL);
    EXPECT_EQ(StartKobImg(kobtest::Config(), &KobSecrets()), nullptr);
    ASSERT_EQ(answers.Seen().size(), 1u);
    EXPECT_EQ(answers.Seen()[0].className, "CDlgDBSql");
    EXPECT_EQ(m_pSQL, nullptr);
    EXPECT_EQ(wxTopLevelWindows.GetCount(), windows);
}

// A start whose stored settings reach a database holding another program's table Indici: the box
// says why in the server's words and the connection dialog is offered, showing the same. Cancelled,
// the start ends without a window and with the settings as they were; given a database that works,
// the start goes on to the window and stores that one.
TEST_F(StartUp, DatabaseThatCannotBeSetUpSaysWhyAndOffersTheDialog) {
    kobtest::ScratchDatabase other("kobimg");
    // An Indici table without IDVER makes preparing the schema fail in this database.
    ASSERT_TRUE(kobtest::Exec(other.Handle(), "CREATE TABLE Indici (NOME varchar(20))"));
    kobtest::ScratchDatabase good("kobimg");
    // Runs the start twice on the same broken settings: first cancelling the offered dialog, then
    // giving it the good database.
    for (bool goOn : {false, true}) {
        SCOPED_TRACE(goOn ? "then a database that works" : "then cancelled");
        kobtest::ResetConfig();
        Remember(other);
        const size_t windows = wxTopLevelWindows.GetCount();
        kobtest::ModalAnswers answers;
        // Dismisses the failure message box, which comes first.
        answers.PushResult(wxID_OK);  // "Inizializzazione database fallita!"
        wxString dialogError;
        // Answers the connection dialog without running its loop. It checks that the dialog
        // carries the box's text, then either cancels or fills in the good database and password
        // and returns OK.
        answers.Push([&](wxDialog* d) {
            auto* dlg = dynamic_cast<CDlgDBSql*>(d);
            if (!dlg) return static_cast<int>(wxID_CANCEL);
            dialogError = dlg->m_strError;
            if (!goOn) return static_cast<int>(wxID_CANCEL);
            dlg->m_strDatabase = wxString::FromUTF8(good.Name());
            dlg->m_strPassword = wxString::FromUTF8(kobtest::Server().password);
            return static_cast<int>(wxID_OK);
        });
        wxKobImgFrame* frame = StartKobImg(kobtest::Config(), &KobSecrets());
        ASSERT_EQ(answers.Seen().size(), 2u);
        const wxString failed = answers.Seen()[0].message;
        EXPECT_EQ(answers.Seen()[0].caption, "Brenvik");
        EXPECT_TRUE(failed.StartsWith(L"Inizializzazione database fallita!\n\n")) << failed;
        EXPECT_NE(failed.Find(L"column \"idver\" does not exist"), wxNOT_FOUND) << failed;
        EXPECT_EQ(answers.Seen()[1].className, "CDlgDBSql");
        EXPECT_EQ(dialogError, failed);
        // The stored login changes only when a working database was given in the dialog.
        EXPECT_EQ(ReadDBLogin(kobtest::Config()).database, goOn ? good.Name() : other.Name());
        if (goOn) {
            ASSERT_NE(frame, nullptr);
            EXPECT_TRUE(frame->IsShown());
            ASSERT_NE(m_pSQL, nullptr);
            EXPECT_EQ(kobtest::Scalar(m_pSQL, "SELECT current_database()"), good.Name());
            // Frame and connection are released here, because this frame belongs to no fixture.
            frame->Destroy();
            kobtest::Yield();
            CSqlVox::Close(m_pSQL);
            m_pSQL = nullptr;
        } else {
            EXPECT_EQ(frame, nullptr);
            EXPECT_EQ(m_pSQL, nullptr);
            EXPECT_EQ(wxTopLevelWindows.GetCount(), windows);
        }
        // Remember stores the password anew on each pass, so it is removed at the end of each.
        KobSecrets().Remove(m_login);
    }
}

}  // namespace

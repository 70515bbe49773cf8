// The archiving dialog against the real server: the enabling of "Avvia", archiving into a new
// archive and "Nulla da archiviare!".
#include "dlgarchivia.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/datectrl.h>
#include <wx/gauge.h>
#include <wx/progdlg.h>
#include <wx/radiobut.h>
#include <wx/timer.h>

#include <memory>
#include <string>

#include "dbconfig.h"
#include "docseed.h"
#include "schemaprompt.h"
#include "sqlvox.h"
#include "testdb.h"
#include "testwx.h"

namespace {

// Each test gets its own scratch database, so the archiving tests that move documents cannot
// disturb one another. SetUp seeds three types: 5 ("Fatture 2020") shows up only as an archive of
// "Fatture". It also adds two documents of type 4 dated in 2024, of which only 10 is paid.
class Archivia : public ::testing::Test {
protected:
    void SetUp() override {
        db = std::make_unique<kobtest::ScratchDatabase>("archivia");
        StrictPrompt prompt;
        ASSERT_TRUE(CDBConfig::InitializeDB(db->Handle(), prompt));
        // m_pSQL is set only after InitializeDB has built the schema; the dialogs read the
        // database through it.
        m_pSQL = db->Handle();
        docseed::MakeType(H(), 4, 1, "Fatture");
        docseed::MakeType(H(), 5, 1, "Fatture 2020", 2);
        docseed::MakeType(H(), 6, 2, "Offerte");
        docseed::Doc paid = docseed::DocNo(10, "2024-03-15");
        paid.pagato = true;
        docseed::MakeDoc(H(), 4, paid);
        docseed::MakeDoc(H(), 4, docseed::DocNo(11, "2024-03-15"));
    }
    // The shared handle is cleared before the scratch database is released, so nothing is left
    // holding a handle to it.
    void TearDown() override {
        kobtest::Yield();
        m_pSQL = nullptr;
        db.reset();
    }
    void* H() { return db->Handle(); }
    template <class T>
    T* Get(wxDialog& dlg, int id) {
        // dynamic_cast gives null for a missing id or another control type; the tests dereference
        // the result without a check.
        return dynamic_cast<T*>(dlg.FindWindow(id));
    }
    // SetStringSelection sends no wxEVT_CHOICE, so the event is built and processed by hand for
    // the dialog's handler to react as to a user's pick. The assertion fails when the text is not
    // among the items.
    void Choose(wxDialog& dlg, int id, const wxString& text) {
        auto* c = Get<wxChoice>(dlg, id);
        ASSERT_TRUE(c->SetStringSelection(text)) << text.utf8_string();
        wxCommandEvent ev(wxEVT_CHOICE, id);
        ev.SetEventObject(c);
        dlg.GetEventHandler()->ProcessEvent(ev);
    }
    // SetValue sends no radio event either, so one is sent explicitly.
    void Radio(wxDialog& dlg, int id) {
        Get<wxRadioButton>(dlg, id)->SetValue(true);
        wxCommandEvent ev(wxEVT_RADIOBUTTON, id);
        dlg.GetEventHandler()->ProcessEvent(ev);
    }
    std::unique_ptr<kobtest::ScratchDatabase> db;
};

}  // namespace

// "Avvia" (5100) stays disabled until the chosen type and radio leave nothing open. For "Offerte",
// which has no archives, radio 6003 is forced and 6004 and choice 6000 are disabled. For
// "Fatture", radio 6004 needs an archive picked in 6000, which then sets m_nRifArc to that
// archive's type, 5.
TEST_F(Archivia, AvviaNeedsTheChoiceOfTheSelectedRadio) {
    CDlgArchivia dlg(nullptr);
    dlg.Prepare();
    auto* types = Get<wxChoice>(dlg, 5999);
    ASSERT_EQ(types->GetCount(), 2u);  // archives are not listed
    EXPECT_FALSE(dlg.FindWindow(5100)->IsEnabled());

    Choose(dlg, 5999, L"Offerte");  // no archives
    EXPECT_FALSE(dlg.FindWindow(6004)->IsEnabled());
    EXPECT_FALSE(dlg.FindWindow(6000)->IsEnabled());
    EXPECT_TRUE(Get<wxRadioButton>(dlg, 6003)->GetValue());
    EXPECT_TRUE(dlg.FindWindow(5100)->IsEnabled());

    Choose(dlg, 5999, L"Fatture");
    EXPECT_TRUE(dlg.FindWindow(6004)->IsEnabled());
    EXPECT_EQ(Get<wxChoice>(dlg, 6000)->GetCount(), 1u);
    Radio(dlg, 6004);
    EXPECT_FALSE(dlg.FindWindow(5100)->IsEnabled());
    Choose(dlg, 6000, L"Fatture 2020");
    EXPECT_TRUE(dlg.FindWindow(5100)->IsEnabled());
    EXPECT_EQ(dlg.m_nRifArc, 5);
}

TEST_F(Archivia, AvviaMovesThePaidDocumentsOrSaysThereIsNothing) {
    kobtest::ModalAnswers answers;
    // The same year is archived twice: the first run moves the paid document 10, and the second
    // finds nothing and shows the error message checked at the end.
    for (const char* year : {"2024", "2024"}) {
        CDlgArchivia dlg(nullptr);
        dlg.Prepare();
        Choose(dlg, 5999, L"Fatture");
        Get<wxDatePickerCtrl>(dlg, 6001)->SetValue(wxDateTime(1, wxDateTime::Jan, atoi(year)));
        Get<wxDatePickerCtrl>(dlg, 6002)->SetValue(wxDateTime(31, wxDateTime::Dec, atoi(year)));
        kobtest::PressLater(&dlg, 5100);
        answers.Push([](wxDialog*) { return static_cast<int>(wxID_NONE); });
        // The qualified call runs wxDialog's ShowModal directly, bypassing any override in
        // CDlgArchivia.
        EXPECT_EQ(dlg.wxDialog::ShowModal(), 5100);
    }
    // Only the unpaid 11 stays in the type's table. The new archive is found through its label,
    // made of the type name and the range as dd.mm.yyyy.
    EXPECT_EQ(kobtest::Scalar(H(), "select string_agg(NKOB::text, ',') from DOC_004"), "11");
    const std::string arc = kobtest::Scalar(
        H(), "select TABELLA from Documenti where DICITURA='Fatture (01.01.2024-31.12.2024)'");
    ASSERT_FALSE(arc.empty());
    EXPECT_EQ(kobtest::Scalar(H(), "select NKOB from " + arc), "10");
    // The second run found nothing.
    ASSERT_FALSE(answers.Seen().empty());
    EXPECT_EQ(answers.Seen().back().message, L"Nulla da archiviare!");
    EXPECT_TRUE(answers.Seen().back().style & wxICON_ERROR);
}

namespace {

// The progress dialog of the running archiving, or null.
wxGenericProgressDialog* ProgressDialog() {
    // Returns the first generic progress dialog among the top-level windows.
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* p = dynamic_cast<wxGenericProgressDialog*>(w)) return p;
    return nullptr;
}

// Presses the progress dialog's cancel button once the archiving waits for a lock. A timer of
// the toolkit: it also fires while the progress dialog lets only user input and painting through.
class CancelWhenWaiting : public wxTimer {
public:
    // Polls every 20 ms on its own connection, because the archiving connection is blocked inside
    // its transaction.
    explicit CancelWhenWaiting(void* watch) : m_watch(watch) { Start(20); }
    void Notify() override {
        // Nothing is done until the progress dialog is up and some session of this database waits
        // on a lock. Cancel is then pressed once and the timer stops.
        if (pressed || !ProgressDialog() ||
            kobtest::Scalar(m_watch,
                            "select count(*) from pg_stat_activity where datname = "
                            "current_database() and wait_event_type = 'Lock'") == "0")
            return;
        kobtest::PressProgressCancel(ProgressDialog());
        pressed = true;
        Stop();
    }
    bool pressed = false;

private:
    void* m_watch;
};

}  // namespace

TEST_F(Archivia, CancellingTheProgressDialogLeavesTheDatabaseAsItWas) {
    kobtest::Exec(H(), "select setval(pg_get_serial_sequence('documenti','rif'), 100)");
    // A CNT_004 row for document 10 makes the archiving touch that table too; the final check
    // expects it gone.
    kobtest::Exec(H(), "insert into CNT_004 (NKOB,IMPORTO) values (10,5)");
    auto rows = [this] {
        return kobtest::Scalar(H(), "select count(*) from Documenti") + " " +
               kobtest::Scalar(H(),
                               "select string_agg(NKOB::text, ',' order by NKOB) from "
                               "DOC_004") +
               " " + kobtest::Scalar(H(), "select count(*) from CNT_004");
    };
    const std::string before = rows();
    // Three type rows in Documenti, documents 10 and 11, one CNT_004 row.
    EXPECT_EQ(before, "3 10,11 1");
    // Another session holds the attachments table: the archiving waits inside its transaction
    // until the user cancels.
    void* other = db->Connect();
    ASSERT_NE(other, nullptr);
    kobtest::Exec(other, "begin");
    // The lock is held in an open transaction until the rollback after the cancelled run.
    kobtest::Exec(other, "lock table ALL_004 in access exclusive mode");
    kobtest::ModalAnswers answers;
    // "Avvia" for the invoices of 2024.
    auto archive2024 = [&] {
        CDlgArchivia dlg(nullptr);
        dlg.Prepare();
        Choose(dlg, 5999, L"Fatture");
        Get<wxDatePickerCtrl>(dlg, 6001)->SetValue(wxDateTime(1, wxDateTime::Jan, 2024));
        Get<wxDatePickerCtrl>(dlg, 6002)->SetValue(wxDateTime(31, wxDateTime::Dec, 2024));
        kobtest::PressLater(&dlg, 5100);
        answers.Push([](wxDialog*) { return static_cast<int>(wxID_NONE); });
        EXPECT_EQ(dlg.wxDialog::ShowModal(), 5100);
    };
    void* watch = db->Connect();
    ASSERT_NE(watch, nullptr);
    CancelWhenWaiting canceller(watch);
    archive2024();
    kobtest::Exec(other, "rollback");
    CSqlVox::Close(other);
    EXPECT_TRUE(canceller.pressed);
    canceller.Stop();
    CSqlVox::Close(watch);
    // The cancelled run left no new Documenti row and moved nothing.
    EXPECT_EQ(rows(), before);
    // Nothing was said: the user asked for it.
    for (const kobtest::SeenDialog& seen : answers.Seen())
        EXPECT_NE(seen.className, L"wxMessageDialog") << seen.message.utf8_string();

    // Without the lock the same archiving goes through.
    archive2024();
    // One new archive row in Documenti; document 10 and its CNT_004 row have left type 4.
    EXPECT_EQ(rows(), "4 11 0");
}

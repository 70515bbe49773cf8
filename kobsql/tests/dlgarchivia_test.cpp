// The archiving dialog against the real server: the enabling of "Avvia", archiving into a new
// archive and "Nulla da archiviare!".
#include "dlgarchivia.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/datectrl.h>
#include <wx/gauge.h>
#include <wx/radiobut.h>

#include <memory>
#include <string>

#include "dbconfig.h"
#include "docseed.h"
#include "sqlvox.h"
#include "testdb.h"
#include "testwx.h"

namespace {

// Answers every question of the database setup with yes, and turns each error it reports into a
// test failure.
class NoPrompt2 : public CDBConfigPrompt {
public:
    bool Ask(const wxString&) override { return true; }
    void Error(const wxString& text) override { ADD_FAILURE() << text.utf8_string(); }
};

// Each test gets its own scratch database, set up as the program does, with m_pSQL pointing at it.
// It holds the types "Fatture", "Fatture 2020" and "Offerte", and two documents of "Fatture" dated
// 15.03.2024: number 10 paid, number 11 not.
class Archivia : public ::testing::Test {
protected:
    void SetUp() override {
        db = std::make_unique<kobtest::ScratchDatabase>("archivia");
        NoPrompt2 prompt;
        ASSERT_TRUE(CDBConfig::InitializeDB(db->Handle(), prompt));
        m_pSQL = db->Handle();
        docseed::MakeType(H(), 4, 1, "Fatture");
        docseed::MakeType(H(), 5, 1, "Fatture 2020", 2);
        docseed::MakeType(H(), 6, 2, "Offerte");
        docseed::Doc paid = docseed::DocNo(10, "2024-03-15");
        paid.pagato = true;
        docseed::MakeDoc(H(), 4, paid);
        docseed::MakeDoc(H(), 4, docseed::DocNo(11, "2024-03-15"));
    }
    // Pending events run while the database still exists, and m_pSQL is cleared before the
    // database is dropped, so no global handle is left pointing at it.
    void TearDown() override {
        kobtest::Yield();
        m_pSQL = nullptr;
        db.reset();
    }
    void* H() { return db->Handle(); }
    template <class T>
    T* Get(wxDialog& dlg, int id) {
        return dynamic_cast<T*>(dlg.FindWindow(id));
    }
    // SetStringSelection sends no event, so the choice event is sent by hand for the dialog's
    // handler to react as to a user's pick. The assertion fails when text is not among the items.
    void Choose(wxDialog& dlg, int id, const wxString& text) {
        auto* c = Get<wxChoice>(dlg, id);
        ASSERT_TRUE(c->SetStringSelection(text)) << text.utf8_string();
        wxCommandEvent ev(wxEVT_CHOICE, id);
        ev.SetEventObject(c);
        dlg.GetEventHandler()->ProcessEvent(ev);
    }
    // SetValue sends no event either, so the radio event is sent by hand.
    void Radio(wxDialog& dlg, int id) {
        Get<wxRadioButton>(dlg, id)->SetValue(true);
        wxCommandEvent ev(wxEVT_RADIOBUTTON, id);
        dlg.GetEventHandler()->ProcessEvent(ev);
    }
    std::unique_ptr<kobtest::ScratchDatabase> db;
};

}  // namespace

TEST_F(Archivia, AvviaNeedsTheChoiceOfTheSelectedRadio) {
    CDlgArchivia dlg(nullptr);
    dlg.Prepare();
    auto* types = Get<wxChoice>(dlg, 5999);
    ASSERT_EQ(types->GetCount(), 2u);  // archives are not listed
    EXPECT_FALSE(dlg.FindWindow(5100)->IsEnabled());

    // "Offerte" has no archive, so the archive radio and its choice are disabled and the
    // new-archive radio stays selected, which is enough to enable "Avvia".
    Choose(dlg, 5999, L"Offerte");  // no archives
    EXPECT_FALSE(dlg.FindWindow(6004)->IsEnabled());
    EXPECT_FALSE(dlg.FindWindow(6000)->IsEnabled());
    EXPECT_TRUE(Get<wxRadioButton>(dlg, 6003)->GetValue());
    EXPECT_TRUE(dlg.FindWindow(5100)->IsEnabled());

    Choose(dlg, 5999, L"Fatture");
    EXPECT_TRUE(dlg.FindWindow(6004)->IsEnabled());
    EXPECT_EQ(Get<wxChoice>(dlg, 6000)->GetCount(), 1u);
    // With the archive radio selected, "Avvia" waits for an archive to be picked; picking "Fatture
    // 2020" stores its type 5.
    Radio(dlg, 6004);
    EXPECT_FALSE(dlg.FindWindow(5100)->IsEnabled());
    Choose(dlg, 6000, L"Fatture 2020");
    EXPECT_TRUE(dlg.FindWindow(5100)->IsEnabled());
    EXPECT_EQ(dlg.m_nRifArc, 5);
}

TEST_F(Archivia, AvviaMovesThePaidDocumentsOrSaysThereIsNothing) {
    kobtest::ModalAnswers answers;
    // The same year twice: the first run moves paid document 10 into a new archive, the second
    // finds nothing left to move.
    for (const char* year : {"2024", "2024"}) {
        CDlgArchivia dlg(nullptr);
        dlg.Prepare();
        Choose(dlg, 5999, L"Fatture");
        Get<wxDatePickerCtrl>(dlg, 6001)->SetValue(wxDateTime(1, wxDateTime::Jan, atoi(year)));
        Get<wxDatePickerCtrl>(dlg, 6002)->SetValue(wxDateTime(31, wxDateTime::Dec, atoi(year)));
        kobtest::PressLater(&dlg, 5100);
        // Takes the message the run may show, so it does not block the test.
        answers.Push([](wxDialog*) { return static_cast<int>(wxID_NONE); });
        // Returning 5100 shows the button press ended the modal loop.
        EXPECT_EQ(dlg.wxDialog::ShowModal(), 5100);
    }
    EXPECT_EQ(kobtest::Scalar(H(), "select string_agg(NKOB::text, ',') from DOC_004"), "11");
    // The new archive's table is found through the type's name and the period.
    const std::string arc = kobtest::Scalar(
        H(), "select TABELLA from Documenti where DICITURA='Fatture (01.01.2024-31.12.2024)'");
    ASSERT_FALSE(arc.empty());
    EXPECT_EQ(kobtest::Scalar(H(), "select NKOB from " + arc), "10");
    // The second run found nothing.
    ASSERT_FALSE(answers.Seen().empty());
    EXPECT_EQ(answers.Seen().back().message, L"Nulla da archiviare!");
    EXPECT_TRUE(answers.Seen().back().style & wxICON_ERROR);
}

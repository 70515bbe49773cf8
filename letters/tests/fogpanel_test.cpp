// The letterhead sheet page and the open-sheet dialog under the test display, on a real server.
#include "fogpanel.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/config.h>
#include <wx/datectrl.h>
#include <wx/dateevt.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <string>

#include "dbconfig.h"
#include "dlgaprifog.h"
#include "dlgclicerca.h"
#include "schemaprompt.h"
#include "testdb.h"
#include "testwx.h"
#include "textlabel.h"

namespace {

// Converts the UTF-8 literals of these tests, with their €, «ü» and accented letters, through
// wxString::FromUTF8, so they arrive as written whatever the C locale.
wxString U(const char* utf8) { return wxString::FromUTF8(utf8); }

// One sheet page, built with id 5 inside a shown frame, over the test server. The schema is set up
// once per suite, while settings and the Fogli table are reset before each test.
class SheetGui : public ::testing::Test {
protected:
    // Besides initialising the schema with a prompt that declines, it points the global m_pSQL at
    // the test database, because the page and SheetWrite/SheetList default their handle to it.
    static void SetUpTestSuite() {
        DeclinePrompt prompt;
        ASSERT_TRUE(CDBConfig::InitializeDB(kobtest::Db().Handle(), prompt));
        m_pSQL = kobtest::Db().Handle();
    }
    // Settings are reset first so values a test writes (DT_DAY, DT_VAR, column widths) do not
    // reach the next test. Fogli is emptied so row counts and numbers start from nothing.
    void SetUp() override {
        kobtest::ResetConfig();
        h = kobtest::Db().Handle();
        kobtest::Exec(h, "delete from Fogli");
        frame = new wxFrame(nullptr, wxID_ANY, "Brenvik", wxDefaultPosition, wxSize(900, 700));
        panel = new FogPanel(frame, 5, wxDefaultPosition, wxDefaultSize, 0);
        frame->Show();
    }
    // Destroy on a top-level frame is deferred in wxWidgets. The yield lets the pending deletion
    // run, so one test's windows are gone before the next SetUp builds new ones.
    void TearDown() override {
        frame->Destroy();
        kobtest::Yield();
    }
    wxTextCtrl* Field(int id) const { return dynamic_cast<wxTextCtrl*>(panel->FindWindow(id)); }
    // static_cast assumes the window with this id is a CTextLabel; Field, by contrast, yields null
    // for a control of another kind.
    wxString Label(int id) const {
        return static_cast<CTextLabel*>(panel->FindWindow(id))->GetLabel();
    }
    // What a customer command does: the addressee into the record, shown, marked modified.
    void Addressee(long ncliente, const wxString& name) {
        panel->m_Data.NCLIENTE = ncliente;
        panel->m_Data.DEF = U("Egregio Signor");
        panel->m_Data.CLIENTE = name;
        panel->m_Data.DEDICA = wxString();
        panel->m_Data.VIA = U("Via dell'Orto 3");
        panel->m_Data.LOCALITA = U("6900 Lugano");
        // UpdateData(true) copies the record into the controls and leaves m_bModified as it was
        // (see UpdateDataToControlsLeavesTheModifiedFlag), so the flag is set by hand as a
        // customer command would.
        panel->UpdateData(true);
        panel->m_bModified = true;
    }

    void* h = nullptr;
    wxFrame* frame = nullptr;
    FogPanel* panel = nullptr;
    // Scripted replies for the modal dialogs and message boxes the page opens; Seen() lists what
    // was shown, in order, with message and caption.
    kobtest::ModalAnswers answers;
};

// Quotes, backslashes, an SQL fragment and non-ASCII text go through the escaped literals of
// SheetWrite and must come back unchanged on a second page, which then updates the same row.
TEST_F(SheetGui, TypedSavedReopenedChangedAndSavedAgain) {
    EXPECT_FALSE(panel->m_bModified);
    EXPECT_EQ(L"Brenvik - Foglio non salvato", panel->GetDocumentName());
    // A nonzero NCLIENTE is needed, since SheetWrite refuses a sheet without an addressee.
    Addressee(26, U("L'Ape \\ d'oro"));
    const wxString body = U("Gentile cliente,\n'); drop table Fogli; --\n\nback\\slash € «ü»");
    Field(6006)->SetValue(U("Offerta dell'anno"));
    Field(6008)->SetValue(body);
    Field(6009)->SetValue(U("Cordiali saluti \\'"));
    // Typing into the controls, unlike UpdateData, marks the page modified.
    EXPECT_TRUE(panel->m_bModified);

    ASSERT_TRUE(panel->WriteDocument());
    EXPECT_FALSE(panel->m_bModified);
    const long nkob = panel->m_Data.NKOB;
    ASSERT_GT(nkob, 0);
    // After the insert both number labels and the window name are refreshed from the new key.
    EXPECT_EQ(RecordNumberText(nkob), Label(6000));
    EXPECT_EQ("00001A", Label(5999));
    EXPECT_EQ(wxString(L"Brenvik - Foglio N\u00b0 ") + RecordNumberText(nkob), panel->GetDocumentName());

    // Reopened on a fresh page.
    auto* other = new FogPanel(frame, 5, wxDefaultPosition, wxDefaultSize, 0);
    // A separate page reads the row from the database, so nothing is shared with the first page's
    // record.
    ASSERT_TRUE(other->ReadDocument(nkob));
    EXPECT_FALSE(other->m_bModified);
    EXPECT_EQ(U("L'Ape \\ d'oro"), static_cast<CTextLabel*>(other->FindWindow(6002))->GetLabel());
    EXPECT_EQ(U("Offerta dell'anno"),
              dynamic_cast<wxTextCtrl*>(other->FindWindow(6006))->GetValue());
    EXPECT_EQ(body, dynamic_cast<wxTextCtrl*>(other->FindWindow(6008))->GetValue());
    EXPECT_EQ(U("Cordiali saluti \\'"), other->m_Data.NOTE);

    // Changed and saved again: the same row.
    dynamic_cast<wxTextCtrl*>(other->FindWindow(6006))->SetValue(U("Seconda 'versione'"));
    EXPECT_TRUE(other->m_bModified);
    ASSERT_TRUE(other->WriteDocument());
    EXPECT_EQ(nkob, other->m_Data.NKOB);
    // A second save with NKOB set is an update: still one row, holding the new INFO.
    EXPECT_EQ("1", kobtest::Scalar(h, "select count(*) from Fogli"));
    EXPECT_EQ("Seconda 'versione'", kobtest::Scalar(h, "select INFO from Fogli"));
    other->Destroy();
}

// The record-to-controls direction must neither set nor clear the modified flag: first false stays
// false, then true stays true.
TEST_F(SheetGui, UpdateDataToControlsLeavesTheModifiedFlag) {
    panel->m_Data.INFO = "x";
    panel->m_Data.CONTENUTO = "y";
    panel->m_Data.NOTE = "z";
    panel->m_Data.DATA = wxDateTime(3, wxDateTime::Mar, 2025);
    panel->UpdateData(true);
    EXPECT_FALSE(panel->m_bModified);
    EXPECT_EQ("y", Field(6008)->GetValue());
    panel->m_bModified = true;
    panel->m_Data.INFO = "other";
    panel->UpdateData(true);
    EXPECT_TRUE(panel->m_bModified);
}

// The date-changed event is sent by hand so the page's handler runs; it must both mark the page
// modified and copy the date into m_Data.DATA.
TEST_F(SheetGui, DateChangeMarksModifiedAndReachesTheRecord) {
    auto* picker = dynamic_cast<wxDatePickerCtrl*>(panel->FindWindow(6007));
    ASSERT_NE(nullptr, picker);
    const wxDateTime day(9, wxDateTime::Jul, 2025);
    picker->SetValue(day);
    wxDateEvent event(picker, day, wxEVT_DATE_CHANGED);
    picker->GetEventHandler()->ProcessEvent(event);
    EXPECT_TRUE(panel->m_bModified);
    EXPECT_EQ(day, panel->m_Data.DATA);
}

// With NCLIENTE 0 the save fails without writing a row, and the page keeps its key 0, its typed
// INFO and its modified flag. WriteDocument itself shows no message (Seen stays empty).
TEST_F(SheetGui, SavingWithoutAddresseeFailsAndAnUnreadableSheetLeavesANewOne) {
    Field(6006)->SetValue("senza cliente");
    EXPECT_FALSE(panel->WriteDocument());
    EXPECT_EQ(0, panel->m_Data.NKOB);
    EXPECT_TRUE(panel->m_bModified);
    EXPECT_EQ("senza cliente", panel->m_Data.INFO);
    EXPECT_EQ("0", kobtest::Scalar(h, "select count(*) from Fogli"));

    EXPECT_TRUE(answers.Seen().empty());

    // A sheet that cannot be read leaves a clean new sheet, never a mixture of two.
    panel->m_Data.NCLIENTE = 3;
    panel->m_Data.CLIENTE = "Rossi";
    panel->UpdateData(true);
    // Key 987654 does not exist. The page is reset to a new sheet (no addressee, empty fields, not
    // modified) rather than keeping the previous customer, again without a message.
    EXPECT_FALSE(panel->ReadDocument(987654));
    EXPECT_FALSE(panel->m_bModified);
    EXPECT_EQ(0, panel->m_Data.NCLIENTE);
    EXPECT_TRUE(Field(6006)->GetValue().empty());
    EXPECT_TRUE(Label(6002).empty());
    EXPECT_TRUE(answers.Seen().empty());
}

TEST_F(SheetGui, NewDocumentDateFollowsTheSettings) {
    struct Case {
        long day, var, shift;
    };
    // Each case is {DT_DAY, DT_VAR, expected shift}. With DT_DAY 3, DT_VAR 1 moves the date back
    // to today-3 and DT_VAR 0 forward to today+3, while DT_DAY 0 keeps today whatever DT_VAR is.
    const Case cases[] = {{0, 1, 0}, {3, 1, -3}, {3, 0, 3}, {0, 0, 0}};
    for (const Case& c : cases) {
        wxConfigBase::Get()->Write("/Settings/DT_DAY", c.day);
        wxConfigBase::Get()->Write("/Settings/DT_VAR", c.var);
        panel->NewDocument();
        EXPECT_EQ(wxDateTime::Today() + wxDateSpan::Days(int(c.shift)), panel->m_Data.DATA)
            << c.day << " " << c.var;
        EXPECT_FALSE(panel->m_bModified);
        EXPECT_EQ(L"Brenvik - Foglio non salvato", frame->GetTitle());
    }
}

TEST_F(SheetGui, NewDocumentOnAModifiedSheetAsksFirst) {
    Addressee(5, "Rossi");
    Field(6006)->SetValue("bozza");

    // Cancel on the save question leaves the page, its record and its flag untouched.
    answers.PushResult(wxID_CANCEL);
    panel->NewDocument();
    ASSERT_EQ(1u, answers.Seen().size());
    EXPECT_EQ(
        L"Attenzione il documento corrente \u00e9 stato modificato!\nVolete salvare le "
        L"modifiche ora?",
        answers.Seen()[0].message);
    EXPECT_EQ("Brenvik", answers.Seen()[0].caption);
    EXPECT_TRUE(panel->m_bModified);
    EXPECT_EQ("bozza", Field(6006)->GetValue());
    EXPECT_EQ(5, panel->m_Data.NCLIENTE);

    // Yes with a save that fails: told, and nothing changes.
    panel->m_Data.NCLIENTE = 0;
    answers.PushResult(wxID_YES);
    answers.PushResult(wxID_OK);
    panel->NewDocument();
    ASSERT_EQ(3u, answers.Seen().size());
    EXPECT_EQ("Impossibile salvare il documento!", answers.Seen()[2].message);
    EXPECT_TRUE(panel->m_bModified);
    EXPECT_EQ("bozza", Field(6006)->GetValue());

    // Yes with an addressee: saved, then a new sheet.
    panel->m_Data.NCLIENTE = 5;
    answers.PushResult(wxID_YES);
    panel->NewDocument();
    EXPECT_EQ("1", kobtest::Scalar(h, "select count(*) from Fogli where INFO='bozza'"));
    EXPECT_EQ(0, panel->m_Data.NKOB);
    EXPECT_FALSE(panel->m_bModified);
    EXPECT_TRUE(Field(6006)->GetValue().empty());
    EXPECT_TRUE(Label(6002).empty());

    // No: the changes are dropped.
    Field(6006)->SetValue("scartato");
    answers.PushResult(wxID_NO);
    panel->NewDocument();
    EXPECT_TRUE(Field(6006)->GetValue().empty());
    EXPECT_EQ("0", kobtest::Scalar(h, "select count(*) from Fogli where INFO='scartato'"));
}

// --- open-sheet dialog ---------------------------------------------------------------------

class OpenSheet : public SheetGui {
protected:
    // Writes a sheet straight through SheetWrite, bypassing the page, and returns its new key.
    // EXPECT is used because ASSERT cannot stand in a function that returns a value.
    long Add(long ncliente, const wxDateTime& date, const char* cliente, const char* info,
             const char* body = "") {
        FogPanelData d;
        d.NCLIENTE = ncliente;
        d.DATA = date;
        d.CLIENTE = U(cliente);
        d.INFO = U(info);
        d.CONTENUTO = U(body);
        EXPECT_TRUE(SheetWrite(&d, h));
        return d.NKOB;
    }
    // The item data of each row holds the sheet key, so the vector gives the keys in the order the
    // list shows them.
    static std::vector<long> Listed(CDlgApriFog* dlg) {
        auto* list = dynamic_cast<wxListCtrl*>(dlg->FindWindow(6012));
        std::vector<long> keys;
        for (long i = 0; i < list->GetItemCount(); ++i) keys.push_back(long(list->GetItemData(i)));
        return keys;
    }
    // SetValue on a checkbox sends no event, so one is sent with SetInt(on); the dialog's handler
    // then reads the new state from the event.
    static void Check(CDlgApriFog* dlg, int id, bool on) {
        auto* box = dynamic_cast<wxCheckBox*>(dlg->FindWindow(id));
        box->SetValue(on);
        wxCommandEvent event(wxEVT_CHECKBOX, id);
        event.SetEventObject(box);
        event.SetInt(on);
        dlg->GetEventHandler()->ProcessEvent(event);
    }
    // old is dated the last day of the previous month, a the first of this month, b and c today,
    // so the dialog's initial month range leaves out old only.
    void SetUp() override {
        SheetGui::SetUp();
        const wxDateTime today = wxDateTime::Today();
        const wxDateTime first(1, today.GetMonth(), today.GetYear());
        old = Add(1, first - wxDateSpan::Days(1), "Vecchio", "del mese scorso");
        a = Add(2, first, "Bianchi", "Offerta L'Ape", "testo con 50% sconto");
        b = Add(1, today, "Rossi", "Lettera", "Nulla di SPECIALE");
        c = Add(2, today, "Bianchi", "auguri");
    }
    long old = 0, a = 0, b = 0, c = 0;
};

// The dialog lists latest first, and sheets of the same day by higher number first: c, b, a.
TEST_F(OpenSheet, ListsThisMonthLatestFirstAndOpensTheChosenSheet) {
    CDlgApriFog dlg(frame);
    std::vector<long> seen;
    // The callback runs once the dialog is modal. It selects row 1 (b) and queues a press of the
    // confirm button; wxID_NONE lets the dialog run until that press ends it.
    answers.Push([&](wxDialog* d) {
        seen = Listed(static_cast<CDlgApriFog*>(d));
        auto* list = dynamic_cast<wxListCtrl*>(d->FindWindow(6012));
        EXPECT_EQ("Bianchi", list->GetItemText(0, 0));
        EXPECT_EQ(RecordNumberText(c), list->GetItemText(0, 1));
        EXPECT_EQ(wxDateTime::Today().Format("%d.%m.%Y"), list->GetItemText(0, 2));
        EXPECT_EQ("auguri", list->GetItemText(0, 3));
        list->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        kobtest::PressLater(d, 6011);
        return wxID_NONE;
    });
    EXPECT_EQ(5100, dlg.ShowModal());
    EXPECT_EQ((std::vector<long>{c, b, a}), seen);
    EXPECT_EQ(b, dlg.NKOB);

    // Confirming with nothing selected keeps it open; activating an item closes it.
    answers.Push([&](wxDialog* d) {
        auto* list = dynamic_cast<wxListCtrl*>(d->FindWindow(6012));
        EXPECT_EQ(-1, list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
        kobtest::PressLater(d, 6011);
        d->CallAfter([d, list] {
            EXPECT_TRUE(d->IsModal());
            wxListEvent event(wxEVT_LIST_ITEM_ACTIVATED, 6012);
            event.SetEventObject(list);
            event.SetIndex(2);
            list->GetEventHandler()->ProcessEvent(event);
        });
        return wxID_NONE;
    });
    EXPECT_EQ(5100, dlg.ShowModal());
    EXPECT_EQ(a, dlg.NKOB);

    answers.PushResult(5101);
    EXPECT_EQ(5101, dlg.ShowModal());
}

TEST_F(OpenSheet, CriteriaRefreshTheList) {
    CDlgApriFog dlg(frame);
    dlg.UpdateList();
    EXPECT_EQ((std::vector<long>{c, b, a}), Listed(&dlg));

    // Unticking the date criterion reloads at once with no filter and disables the from-picker.
    Check(&dlg, 5999, false);  // no criterion: every sheet
    EXPECT_EQ((std::vector<long>{c, b, a, old}), Listed(&dlg));
    EXPECT_FALSE(dlg.FindWindow(6000)->IsEnabled());

    // Ticking the text criterion does not refresh; searching does, case ignored.
    dynamic_cast<wxTextCtrl*>(dlg.FindWindow(6009))->ChangeValue(U("l'APE"));
    Check(&dlg, 6004, true);
    EXPECT_EQ(4u, Listed(&dlg).size());
    EXPECT_TRUE(dlg.FindWindow(6009)->IsEnabled());
    wxCommandEvent search(wxEVT_BUTTON, 6010);
    dlg.GetEventHandler()->ProcessEvent(search);
    EXPECT_EQ((std::vector<long>{a}), Listed(&dlg));

    // In the body search % keeps its pattern meaning; "50%" still matches a's "50% sconto".
    dynamic_cast<wxRadioButton*>(dlg.FindWindow(6008))->SetValue(true);
    dynamic_cast<wxTextCtrl*>(dlg.FindWindow(6009))->ChangeValue("50%");
    dlg.UpdateList();
    EXPECT_EQ((std::vector<long>{a}), Listed(&dlg));
    // Unticking refreshes at once, without the text.
    Check(&dlg, 6004, false);
    EXPECT_EQ(4u, Listed(&dlg).size());
    EXPECT_FALSE(dlg.FindWindow(6009)->IsEnabled());

    // Customer ticked before one is chosen: customer 0, nothing listed.
    Check(&dlg, 6002, true);
    dlg.UpdateList();
    EXPECT_TRUE(Listed(&dlg).empty());
    // The customer search dialog is scripted to return customer 2, so only Bianchi's a and c
    // remain; the button then shows the padded number, with the name as its tooltip.
    answers.Push([](wxDialog* d) {
        auto* search = dynamic_cast<CDlgCliCerca*>(d);
        EXPECT_NE(nullptr, search);
        if (!search) return 5101;
        search->NCLIENTE = 2;
        search->CLIENTE = "Bianchi";
        return 5100;
    });
    wxCommandEvent choose(wxEVT_BUTTON, 6003);
    dlg.GetEventHandler()->ProcessEvent(choose);
    EXPECT_EQ((std::vector<long>{c, a}), Listed(&dlg));
    auto* button = dynamic_cast<wxButton*>(dlg.FindWindow(6003));
    EXPECT_EQ("000002", button->GetLabel());
    EXPECT_EQ("Bianchi", button->GetToolTipText());
    Check(&dlg, 6002, false);
    EXPECT_EQ(L"Seleziona...", button->GetLabel());
    EXPECT_EQ(4u, Listed(&dlg).size());

    // A date equal to the remembered one does not reload; another one does.
    Check(&dlg, 5999, true);
    kobtest::Exec(h, "delete from Fogli where NKOB=" + std::to_string(b));
    auto* to = dynamic_cast<wxDatePickerCtrl*>(dlg.FindWindow(6001));
    wxDateEvent same(to, wxDateTime::Today(), wxEVT_DATE_CHANGED);
    dlg.GetEventHandler()->ProcessEvent(same);
    EXPECT_EQ((std::vector<long>{c, b, a}), Listed(&dlg));
    auto* from = dynamic_cast<wxDatePickerCtrl*>(dlg.FindWindow(6000));
    const wxDateTime earlier = from->GetValue() - wxDateSpan::Days(1);
    from->SetValue(earlier);
    wxDateEvent moved(from, earlier, wxEVT_DATE_CHANGED);
    dlg.GetEventHandler()->ProcessEvent(moved);
    EXPECT_EQ((std::vector<long>{c, a, old}), Listed(&dlg));
}

// A stored width is applied when the dialog is built, column 0 falls back to 180, and a width
// changed while it is open is written back when the dialog is destroyed at the end of the block.
TEST_F(OpenSheet, ColumnWidthsAreKept) {
    wxConfigBase::Get()->Write("/DlgOpenFog/Column_3", 123L);
    {
        CDlgApriFog dlg(frame);
        auto* list = dynamic_cast<wxListCtrl*>(dlg.FindWindow(6012));
        EXPECT_EQ(123, list->GetColumnWidth(3));
        EXPECT_EQ(180, list->GetColumnWidth(0));
        list->SetColumnWidth(1, 77);
    }
    EXPECT_EQ(77, wxConfigBase::Get()->ReadLong("/DlgOpenFog/Column_1", 0));
    EXPECT_EQ(123, wxConfigBase::Get()->ReadLong("/DlgOpenFog/Column_3", 0));
}

}  // namespace

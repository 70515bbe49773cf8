// The dialogs that open a document and show its properties, run for real under the test display
// on a scratch database: the open dialog's types, periods, customer and text conditions; opening
// by number and by each kind of payment reference, with the choice among several documents; the
// properties with their payment checks, the regenerated reference and the reminders.
#include <gtest/gtest.h>
#include <wx/bmpbuttn.h>
#include <wx/bmpcbox.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/config.h>
#include <wx/datectrl.h>
#include <wx/dateevt.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "checkdigits.h"
#include "dbconfig.h"
#include "dbtext.h"
#include "dlgapri.h"
#include "dlgapririf.h"
#include "dlgclicerca.h"
#include "dlgprop.h"
#include "dlgpropric.h"
#include "docdelete.h"
#include "docprops.h"
#include "docseed.h"
#include "msgbox.h"
#include "schemaprompt.h"
#include "sqlvox.h"
#include "testdb.h"
#include "testwx.h"

using docseed::Count;
using docseed::Doc;
using docseed::MakeDoc;
using docseed::MakeType;

namespace {

// Formats a date as the YYYY-MM-DD text the seed helpers write into DATA, e.g. 5 March 2024
// becomes "2024-03-05".
std::string Iso(const wxDateTime& d) { return Utf8(d.Format("%Y-%m-%d")); }

// Looks a control up by id and casts it to the expected class; a missing or differently typed
// control records a failure and yields null.
template <class T>
T* Find(wxWindow* dlg, int id) {
    T* w = dynamic_cast<T*>(dlg->FindWindow(id));
    EXPECT_NE(w, nullptr) << "control " << id;
    return w;
}

// Sends the event of a control as the user would cause it.
void Send(wxWindow* dlg, int id, wxEventType type) {
    wxWindow* w = dlg->FindWindow(id);
    ASSERT_NE(w, nullptr) << "control " << id;
    wxCommandEvent ev(type, id);
    ev.SetEventObject(w);
    // A real checkbox click carries the new state in the event's int, so the same is set here for
    // handlers that read it; ProcessEvent runs the handler at once.
    if (auto* box = dynamic_cast<wxCheckBox*>(w)) ev.SetInt(box->GetValue());
    w->GetEventHandler()->ProcessEvent(ev);
}
void Click(wxWindow* dlg, int id) { Send(dlg, id, wxEVT_BUTTON); }
// SetValue alone raises no event, so the value is set first and the event sent after, as a click
// would do in that order.
void Tick(wxWindow* dlg, int id, bool on) {
    Find<wxCheckBox>(dlg, id)->SetValue(on);
    Send(dlg, id, wxEVT_CHECKBOX);
}
// As Tick, for a radio button: the value is set true and then the radio event is sent.
void Radio(wxWindow* dlg, int id) {
    Find<wxRadioButton>(dlg, id)->SetValue(true);
    Send(dlg, id, wxEVT_RADIOBUTTON);
}

// Runs steps inside the dialog's modal loop and ends it afterwards if it is still open.
void Inside(kobtest::ModalAnswers& answers, std::function<void(wxDialog*)> steps) {
    // The answer is used for the next modal dialog; CallAfter defers the steps until that dialog's
    // modal loop runs, and wxID_NONE leaves the dialog running, so it ends either by its own
    // handlers or by the wxID_ABORT below.
    answers.Push([steps](wxDialog* d) {
        d->CallAfter([d, steps] {
            steps(d);
            if (d->IsModal()) d->EndModal(wxID_ABORT);
        });
        return wxID_NONE;
    });
}

// The document numbers of the dialog's rows, in the order they are listed.
std::vector<long> Numbers(const CDlgApri& dlg) {
    std::vector<long> n;
    for (const DocFindRow& r : dlg.Rows()) n.push_back(r.nkob);
    return n;
}

// Each test has a database of its own with the process connection pointing at it.
class DocDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Configuration is reset first, so remembered sizes, widths and defaults from another test
        // cannot leak in.
        kobtest::ResetConfig();
        db = std::make_unique<kobtest::ScratchDatabase>("docdlg");
        DeclinePrompt prompt;
        ASSERT_TRUE(CDBConfig::InitializeDB(db->Handle(), prompt));
        // The dialogs get no handle; they query through the process connection m_pSQL, which is
        // pointed at this test's database.
        m_pSQL = db->Handle();
    }
    void TearDown() override {
        kobtest::Yield();
        // The process connection is cleared before the database is destroyed, so it never points
        // at a closed handle.
        m_pSQL = nullptr;
        db.reset();
    }
    void* H() { return db->Handle(); }
    std::unique_ptr<kobtest::ScratchDatabase> db;
};

// --- Open document ----------------------------------------------------------------------------

class OpenDialogTest : public DocDialogsTest {
protected:
    void SetUp() override {
        DocDialogsTest::SetUp();
        // Types 1 and 2 are plain, type 3 is the archive one, left out of the default list of
        // types.
        MakeType(H(), 1, 1, "Fattura");
        MakeType(H(), 2, 2, "Offerta");
        MakeType(H(), 3, 1, "Archivio", 2);
        const wxDateTime today = wxDateTime::Today();
        // The first of the current month; the documents of type 2 fall around the default period:
        // 1 the day before it, 2 on it with customer 7 and text, 3 today and printed, 4 tomorrow.
        const wxDateTime first(1, today.GetMonth(), today.GetYear());
        Doc d;
        d.nkob = 1;
        d.data = Iso(first - wxDateSpan::Day());
        MakeDoc(H(), 2, d);  // last month
        d.nkob = 2;
        d.data = Iso(first);
        d.ncliente = 7;
        d.info = "Cantiere Nord";
        MakeDoc(H(), 2, d);
        // Reset so documents 3 to 5 carry no customer or text of document 2.
        d = Doc();
        d.nkob = 3;
        d.data = Iso(today);
        d.printer = true;
        d.dataprn = Iso(today);
        MakeDoc(H(), 2, d);
        d.nkob = 4;
        d.data = Iso(today + wxDateSpan::Day());
        MakeDoc(H(), 2, d);  // tomorrow
        d.nkob = 5;
        d.data = Iso(today);
        // Document 5 is the only one of type 1, so a list of type 1 shows just it.
        MakeDoc(H(), 1, d);
    }
};

TEST_F(OpenDialogTest, ListsTheDefaultTypesPeriodAndOpensThePickedDocument) {
    // DF_DOC chooses the type selected when the dialog opens.
    kobtest::Config()->Write("/Settings/DF_DOC", 2L);
    CDlgApri dlg(nullptr);
    kobtest::ModalAnswers answers;
    std::vector<long> listed;
    wxString choice;
    Inside(answers, [&](wxDialog* d) {
        // Read inside the modal loop because the list and choice are only filled once the dialog
        // is shown.
        listed = Numbers(dlg);
        choice = Find<wxChoice>(d, ID_APRI_TIPO)->GetStringSelection();
        auto* list = Find<wxListCtrl>(d, ID_APRI_LISTA);
        EXPECT_EQ(list->GetItemCount(), 2);
        // Column 1 shows the type and number, as "02.000003" for document 3 of type 2; column 3 is
        // the print date, empty when not printed; column 4 the amount.
        EXPECT_EQ(list->GetItemText(0, 1), "02.000003");
        EXPECT_FALSE(list->GetItemText(0, 3).empty());  // printed
        EXPECT_TRUE(list->GetItemText(1, 3).empty());
        EXPECT_EQ(list->GetItemText(1, 4), "100.00");
        // Row 1 is document 2, the older of the two in the period, so confirming opens it.
        list->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        Click(d, ID_APRI_CONFERMA);
    });
    EXPECT_EQ(dlg.ShowModal(), wxID_OK);
    EXPECT_EQ(choice, "Offerta");
    // The active types only; the period from the first of the month to today, both included.
    EXPECT_EQ(Find<wxChoice>(&dlg, ID_APRI_TIPO)->GetCount(), 2u);
    EXPECT_EQ(listed, (std::vector<long>{3, 2}));
    EXPECT_EQ(dlg.m_nRif, 2);
    EXPECT_EQ(dlg.m_nRifLink, 2);
    EXPECT_EQ(dlg.m_strTabella, "DOC_002");
    EXPECT_EQ(dlg.m_nDoc, 2);
}

TEST_F(OpenDialogTest, DoubleClickConfirmsAndConfirmWithoutSelectionStaysOpen) {
    kobtest::Config()->Write("/Settings/DF_DOC", 2L);
    CDlgApri dlg(nullptr);
    kobtest::ModalAnswers answers;
    bool openAfterConfirm = false;
    Inside(answers, [&](wxDialog* d) {
        // Confirming with nothing selected must leave the dialog open.
        Click(d, ID_APRI_CONFERMA);
        openAfterConfirm = d->IsModal();
        // An activation of row 0, the newest, confirms like a double click, so document 3 is
        // opened.
        wxListEvent ev(wxEVT_LIST_ITEM_ACTIVATED, ID_APRI_LISTA);
        ev.m_itemIndex = 0;
        ev.SetEventObject(d->FindWindow(ID_APRI_LISTA));
        d->FindWindow(ID_APRI_LISTA)->GetEventHandler()->ProcessEvent(ev);
    });
    EXPECT_EQ(dlg.ShowModal(), wxID_OK);
    EXPECT_TRUE(openAfterConfirm);
    EXPECT_EQ(dlg.m_nDoc, 3);
}

TEST_F(OpenDialogTest, CriteriaNarrowTheListAndSurviveTheNextOpening) {
    kobtest::Config()->Write("/Settings/DF_DOC", 1L);
    CDlgApri dlg(nullptr);
    kobtest::ModalAnswers answers;
    // Cancelled at once just to fill the list; the dialog object keeps its controls and rows
    // afterwards, so the criteria are driven outside the modal loop.
    answers.PushResult(wxID_CANCEL);
    EXPECT_EQ(dlg.ShowModal(), wxID_CANCEL);
    EXPECT_EQ(Numbers(dlg), std::vector<long>{5});

    // Another type chosen in the choice.
    auto* tipo = Find<wxChoice>(&dlg, ID_APRI_TIPO);
    // SetStringSelection sends no event, so the choice event is sent by hand to change the type
    // and refresh.
    tipo->SetStringSelection("Offerta");
    Send(&dlg, ID_APRI_TIPO, wxEVT_CHOICE);
    EXPECT_EQ(dlg.m_nRif, 2);
    EXPECT_EQ(Numbers(dlg), (std::vector<long>{3, 2}));

    // Without the period every document of the type.
    Tick(&dlg, ID_APRI_CHKDATA, false);
    EXPECT_FALSE(dlg.FindWindow(ID_APRI_DATADA)->IsEnabled());
    EXPECT_EQ(Numbers(dlg), (std::vector<long>{4, 3, 2, 1}));

    // The customer box ticked without a customer: nothing, until one is chosen.
    Tick(&dlg, ID_APRI_CHKCLI, true);
    EXPECT_TRUE(dlg.FindWindow(ID_APRI_SELCLI)->IsEnabled());
    EXPECT_EQ(Numbers(dlg), (std::vector<long>{4, 3, 2, 1}));  // ticking does not refresh
    // Refreshing with the customer box ticked but m_nCliente still 0 lists nothing.
    dlg.UpdateList();
    EXPECT_TRUE(Numbers(dlg).empty());
    dlg.m_nCliente = 7;
    dlg.UpdateList();
    EXPECT_EQ(Numbers(dlg), std::vector<long>{2});
    // Unticking clears the customer, puts back the button label and refreshes to all four.
    Tick(&dlg, ID_APRI_CHKCLI, false);
    EXPECT_EQ(dlg.m_nCliente, 0);
    EXPECT_EQ(Find<wxButton>(&dlg, ID_APRI_SELCLI)->GetLabel(), "Seleziona...");
    EXPECT_EQ(Numbers(dlg).size(), 4u);

    // The text box: ticking makes "Cerca" the default button and does not refresh.
    Tick(&dlg, ID_APRI_CHKTESTO, true);
    EXPECT_TRUE(Find<wxButton>(&dlg, ID_APRI_CERCA)->IsEnabled());
    EXPECT_EQ(dlg.GetDefaultItem(), dlg.FindWindow(ID_APRI_CERCA));
    // ChangeValue sends no text event, so the list stays as it was until Cerca is clicked.
    Find<wxTextCtrl>(&dlg, ID_APRI_TESTO)->ChangeValue("NORD");
    EXPECT_EQ(Numbers(dlg).size(), 4u);
    Click(&dlg, ID_APRI_CERCA);
    // "NORD" finds document 2 by its text "Cantiere Nord", so the match ignores case.
    EXPECT_EQ(Numbers(dlg), std::vector<long>{2});
    // With the ID_APRI_CONCERNE radio chosen the same text matches no document.
    Radio(&dlg, ID_APRI_CONCERNE);
    Click(&dlg, ID_APRI_CERCA);
    EXPECT_TRUE(Numbers(dlg).empty());
    Tick(&dlg, ID_APRI_CHKTESTO, false);
    EXPECT_EQ(dlg.GetDefaultItem(), dlg.FindWindow(ID_APRI_CONFERMA));
    EXPECT_EQ(Numbers(dlg).size(), 4u);

    // The next opening keeps the type chosen, not the default.
    answers.PushResult(wxID_CANCEL);
    dlg.ShowModal();
    EXPECT_EQ(dlg.m_nRif, 2);
    EXPECT_EQ(Find<wxChoice>(&dlg, ID_APRI_TIPO)->GetStringSelection(), "Offerta");
    EXPECT_EQ(Numbers(dlg).size(), 4u);

    // A list that cannot be read is told, not shown as empty.
    kobtest::Exec(H(), "alter table DOC_002 rename to DOC_902");
    dlg.UpdateList();
    EXPECT_TRUE(Numbers(dlg).empty());
    ASSERT_EQ(answers.Seen().size(), 3u);
    EXPECT_EQ(answers.Seen()[2].message, "Impossibile eseguire l'operazione sul database!");
    kobtest::Exec(H(), "alter table DOC_902 rename to DOC_002");

    // A type that has left the list: nothing chosen, nothing listed.
    kobtest::Exec(H(), "update Documenti set ARCHIVIO=1 where RIF=2");
    answers.PushResult(wxID_CANCEL);
    dlg.ShowModal();
    EXPECT_EQ(dlg.m_nRif, 0);
    EXPECT_TRUE(dlg.m_strTabella.empty());
    EXPECT_EQ(Find<wxChoice>(&dlg, ID_APRI_TIPO)->GetSelection(), wxNOT_FOUND);
    EXPECT_TRUE(Numbers(dlg).empty());
    // Four dialogs in all: the error plus three openings, so the missing type raised no message of
    // its own.
    EXPECT_EQ(answers.Seen().size(), 4u);  // no other message on the way
}

TEST_F(OpenDialogTest, CustomerChosenInTheSearchNarrowsTheList) {
    kobtest::Config()->Write("/Settings/DF_DOC", 2L);
    CDlgApri dlg(nullptr);
    kobtest::ModalAnswers answers;
    std::vector<long> listed;
    wxString label, tip;
    Inside(answers, [&](wxDialog* d) {
        Tick(d, ID_APRI_CHKCLI, true);
        // The first search dialog is answered with cancel, the second with customer 7, in the
        // order the answers are pushed below.
        Click(d, ID_APRI_SELCLI);  // cancelled: nothing changes
        EXPECT_EQ(dlg.m_nCliente, 0);
        Click(d, ID_APRI_SELCLI);
        listed = Numbers(dlg);
        label = Find<wxButton>(d, ID_APRI_SELCLI)->GetLabel();
        tip = d->FindWindow(ID_APRI_SELCLI)->GetToolTipText();
    });
    answers.PushResult(wxID_CANCEL);
    answers.Push([](wxDialog* d) {
        auto* search = dynamic_cast<CDlgCliCerca*>(d);
        EXPECT_NE(search, nullptr);
        if (!search) return wxID_CANCEL;
        search->NCLIENTE = 7;
        search->CLIENTE = "Cantieri Riuniti";
        return wxID_OK;
    });
    dlg.ShowModal();
    EXPECT_EQ(dlg.m_nCliente, 7);
    EXPECT_EQ(listed, std::vector<long>{2});
    // The button shows the customer number in six digits, 7 as "000007", and the name as its
    // tooltip.
    EXPECT_EQ(label, "000007");
    EXPECT_EQ(tip, "Cantieri Riuniti");
    ASSERT_EQ(answers.Seen().size(), 3u);
    // Seen[0] is the open dialog, [1] the cancelled search and [2] the accepted one.
    EXPECT_EQ(answers.Seen()[2].className, "CDlgCliCerca");
}

TEST_F(OpenDialogTest, DateEventsRefreshOnlyForANewDate) {
    kobtest::Config()->Write("/Settings/DF_DOC", 2L);
    CDlgApri dlg(nullptr);
    kobtest::ModalAnswers answers;
    answers.PushResult(wxID_CANCEL);
    dlg.ShowModal();
    ASSERT_EQ(Numbers(dlg).size(), 2u);
    auto date = [&](int id, const wxDateTime& value) {
        // Sets a picker and sends its change event the way a user's pick would.
        auto* picker = Find<wxDatePickerCtrl>(&dlg, id);
        picker->SetValue(value);
        wxDateEvent ev(picker, value, wxEVT_DATE_CHANGED);
        picker->GetEventHandler()->ProcessEvent(ev);
    };
    const wxDateTime today = wxDateTime::Today();
    // Document 9 is added after the list was filled, so it shows only when the list is read again.
    MakeDoc(H(), 2, docseed::DocNo(9, Iso(today)));
    // Today is already the end date, so the event finds no new date, no refresh happens and
    // document 9 stays unlisted.
    date(ID_APRI_DATAA, today);  // the remembered end date: no refresh
    EXPECT_EQ(Numbers(dlg).size(), 2u);
    date(ID_APRI_DATAA, today + wxDateSpan::Days(2));
    // A later end date refreshes: document 4 of tomorrow and document 9 join the list.
    EXPECT_EQ(Numbers(dlg), (std::vector<long>{4, 9, 3, 2}));
    // Moving the start a year back brings in document 1 of last month, five in all.
    date(ID_APRI_DATADA, today - wxDateSpan::Years(1));
    EXPECT_EQ(Numbers(dlg).size(), 5u);
}

TEST_F(OpenDialogTest, FilterOffersItsTypesAndItsDefaultAndWidthsAreKept) {
    // Filter 4 names type 3 as its default; types 1 and 3 belong to it.
    kobtest::Exec(H(), "insert into Filtri (RIF,NOME,RIFDEF) values (4,'Archivi',3)");
    kobtest::Exec(H(), "update Documenti set FILTRO=4 where RIF in (1,3)");
    // DF_FAT selects the filter, so the choice offers only the filter's types and selects its
    // default.
    kobtest::Config()->Write("/Settings/DF_FAT", 4L);
    // The column width remembered here is applied when the dialog is built.
    kobtest::Config()->Write("/DlgOpen/Column_0", 222L);
    {
        CDlgApri dlg(nullptr);
        kobtest::ModalAnswers answers;
        answers.PushResult(wxID_CANCEL);
        dlg.ShowModal();
        auto* tipo = Find<wxChoice>(&dlg, ID_APRI_TIPO);
        ASSERT_EQ(tipo->GetCount(), 2u);  // the archive type of the filter included
        EXPECT_EQ(tipo->GetStringSelection(), "Archivio");
        EXPECT_EQ(dlg.m_nRif, 3);
        auto* list = Find<wxListCtrl>(&dlg, ID_APRI_LISTA);
        EXPECT_EQ(list->GetColumnWidth(0), 222);
        list->SetColumnWidth(4, 99);
    }
    // The width of column 4 set while open is written by the time the dialog is gone.
    EXPECT_EQ(kobtest::Config()->ReadLong("/DlgOpen/Column_4", 0), 99);
    EXPECT_EQ(kobtest::Config()->ReadLong("/DlgOpen/Column_0", 0), 222);

    // Without a filter, the archive setting offers every type.
    kobtest::Config()->Write("/Settings/DF_FAT", 0L);
    kobtest::Config()->Write("/Settings/DF_ARC", 1L);
    CDlgApri dlg(nullptr);
    kobtest::ModalAnswers answers;
    answers.PushResult(wxID_CANCEL);
    dlg.ShowModal();
    EXPECT_EQ(Find<wxChoice>(&dlg, ID_APRI_TIPO)->GetCount(), 3u);
    EXPECT_EQ(dlg.m_nRif, 0);  // no default type
    EXPECT_TRUE(Numbers(dlg).empty());
}

// The dialog can be made larger, the list takes the extra room, and the size is remembered for
// the next dialog; a remembered size smaller than the content is not taken.
TEST_F(OpenDialogTest, ListGrowsWithTheDialogWhoseSizeIsRemembered) {
    kobtest::Config()->DeleteEntry("/DlgOpen/Width");
    kobtest::Config()->DeleteEntry("/DlgOpen/Height");
    wxSize first, grown;
    int listBefore = 0, listAfter = 0;
    {
        CDlgApri dlg(nullptr);
        // The dialog must be resizable for the size to be remembered at all.
        EXPECT_TRUE(dlg.GetWindowStyleFlag() & wxRESIZE_BORDER);
        auto* list = Find<wxListCtrl>(&dlg, ID_APRI_LISTA);
        dlg.Layout();
        first = dlg.GetSize();
        listBefore = list->GetSize().y;
        dlg.SetSize(first + wxSize(120, 200));
        dlg.Layout();
        grown = dlg.GetSize();
        listAfter = list->GetSize().y;
        // All the extra height goes to the list, none to the other controls.
        EXPECT_EQ(listAfter - listBefore, grown.y - first.y) << "the list takes all the height";
        kobtest::ModalAnswers answers;
        answers.PushResult(wxID_CANCEL);
        // The size is remembered after a modal run; it is read back once the dialog is destroyed.
        dlg.ShowModal();
    }
    EXPECT_EQ(kobtest::Config()->ReadLong("/DlgOpen/Width", 0), grown.x);
    EXPECT_EQ(kobtest::Config()->ReadLong("/DlgOpen/Height", 0), grown.y);
    {
        CDlgApri again(nullptr);
        EXPECT_EQ(again.GetSize(), grown);
    }
    // A remembered 50 by 40 is below the content; the dialog takes its minimum size instead, at
    // least its best size.
    kobtest::Config()->Write("/DlgOpen/Width", 50L);
    kobtest::Config()->Write("/DlgOpen/Height", 40L);
    CDlgApri small(nullptr);
    EXPECT_EQ(small.GetSize(), small.GetMinSize());
    EXPECT_GE(small.GetSize().x, small.GetBestSize().x);
    EXPECT_GE(small.GetSize().y, small.GetBestSize().y);
}

// --- Open by number or reference --------------------------------------------------------------

class OpenByNumberTest : public DocDialogsTest {
protected:
    // Type 1 is Fattura, type 2 Nota; documents 26 and 5 share the reference ref, 6 has an RF
    // reference in mode 3, 7 a checked numeric reference in mode 0.
    void SetUp() override {
        DocDialogsTest::SetUp();
        MakeType(H(), 1, 1, "Fattura");
        MakeType(H(), 2, 2, "Nota");
        ref = "000000000000000000100000267";
        Doc d;
        d.nkob = 26;
        // The reference is given with its quotes, as the seed writes it into the insert.
        d.pagrif = "'" + ref + "'";
        d.data = "2024-02-01";
        d.cliente = "Primo";
        MakeDoc(H(), 1, d);
        d.nkob = 5;
        d.pagmod = 2;
        d.data = "2024-03-01";
        d.cliente = "Secondo";
        // d is not reset here, so document 5 keeps the same reference as document 26.
        MakeDoc(H(), 2, d);
        d = Doc();
        d.nkob = 6;
        d.pagmod = 3;
        d.pagrif = "'RF18539007547034'";
        MakeDoc(H(), 2, d);
        d.nkob = 7;
        d.pagmod = 0;
        d.pagrif = "'" + WithCheck("1234") + "'";
        MakeDoc(H(), 2, d);
    }
    static std::string WithCheck(const std::string& body) {
        // Appends the check digit PVRNumCheck computes for the digits, making a reference the
        // dialog accepts.
        return body + std::to_string(PVRNumCheck(wxString::FromUTF8(body)));
    }
    // Types text, confirms, and records whether the dialog stayed open.
    int Run(CDlgApriRif& dlg, const wxString& text, bool reference = false) {
        // text and reference are copied into the lambda because it runs later inside ShowModal;
        // the result is wxID_OK when the dialog closed itself, wxID_ABORT when Inside had to end
        // it.
        Inside(answers, [&, text, reference](wxDialog* d) {
            if (reference) Radio(d, ID_APRIRIF_RIFERIMENTO);
            Find<wxTextCtrl>(d, ID_APRIRIF_TESTO)->ChangeValue(text);
            Click(d, wxID_OK);
        });
        return dlg.ShowModal();
    }
    // Message boxes come as native or generic dialogs by platform; only those are kept, leaving
    // out the dialogs under test.
    std::vector<wxString> Messages() const {
        std::vector<wxString> m;
        for (const kobtest::SeenDialog& s : answers.Seen())
            if (s.className == "wxMessageDialog" || s.className == "wxGenericMessageDialog")
                m.push_back(s.message);
        return m;
    }
    std::string ref;
    kobtest::ModalAnswers answers;
};

TEST_F(OpenByNumberTest, DocumentNumberInEitherFormOpensItsType) {
    // Numbers are hexadecimal, type and number apart, short or padded and either case: "1.1A" and
    // "01.00001a" are document 26 of type 1, "2.5" document 5 of type 2.
    for (const char* text : {"1.1A", "01.00001a", "2.5"}) {
        SCOPED_TRACE(text);
        CDlgApriRif dlg(nullptr, true);
        EXPECT_EQ(Run(dlg, text), wxID_OK);
        EXPECT_EQ(dlg.m_nRif, text[1] == '.' && text[0] == '2' ? 2 : 1);
        EXPECT_EQ(dlg.m_nDoc, text[0] == '2' ? 5 : 26);
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(OpenByNumberTest, NumbersThatMatchNothingAreToldAndTheDialogStaysOpen) {
    // "1A" names no type, type 2 has no document 26, there is no type 9, and empty text asks for a
    // number.
    const char* cases[][2] = {
        {"1A", "Il documento non esiste!"},
        {"2.1A", "Il documento non esiste!"},
        {"9.1", "Il documento non esiste!"},
        {"", "Inserire un numero da ricercare!"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c[0]);
        answers.Clear();
        CDlgApriRif dlg(nullptr, true);
        EXPECT_EQ(Run(dlg, c[0]), wxID_ABORT);  // still open afterwards
        EXPECT_EQ(dlg.m_nRif, 0);
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_EQ(Messages()[0], wxString::FromUTF8(c[1]));
        EXPECT_TRUE(answers.Seen().back().style & wxICON_ERROR);
    }
}

TEST_F(OpenByNumberTest, EachKindOfReferenceFindsItsDocument) {
    struct Case {
        std::string text;
        long rif;
        long nkob;
    };
    // Each row pairs typed text with the type and document it must open; WithCheck("1234") is
    // document 7, the RF text is document 6.
    const Case cases[] = {
        {WithCheck("1234"), 2, 7},
        {"0000 " + WithCheck("1234"), 2, 7},  // leading zeros and blanks do not matter
        {"RF18539007547034", 2, 6},
        {"rf18539007547034", 2, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        answers.Clear();
        CDlgApriRif dlg(nullptr, true);
        EXPECT_EQ(Run(dlg, wxString::FromUTF8(c.text), true), wxID_OK);
        EXPECT_EQ(dlg.m_nRif, c.rif);
        EXPECT_EQ(dlg.m_nDoc, c.nkob);
        EXPECT_TRUE(Messages().empty());
    }
    // A check that fails, the RF number typed in groups, and a letter are each refused as a wrong
    // reference.
    for (const char* bad : {"12345 67890", "RF18 5390 0754 7034", "x"}) {
        SCOPED_TRACE(bad);
        answers.Clear();
        CDlgApriRif dlg(nullptr, true);
        EXPECT_EQ(Run(dlg, bad, true), wxID_ABORT);
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_EQ(Messages()[0], "Attenzione! Numero riferimento errato.");
    }
    answers.Clear();
    CDlgApriRif dlg(nullptr, true);
    // A reference whose check digit is right but that no document carries is reported as not
    // found.
    EXPECT_EQ(Run(dlg, WithCheck("999"), true), wxID_ABORT);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], "Il documento non esiste!");
}

TEST_F(OpenByNumberTest, ReferenceOfSeveralDocumentsIsSettledInTheChoiceList) {
    std::vector<wxString> order;
    CDlgApriRif dlg(nullptr, true);
    Inside(answers, [&](wxDialog* d) {
        Radio(d, ID_APRIRIF_RIFERIMENTO);
        // The reference belongs to documents 26 and 5, so the choice list opens; it reuses
        // ID_APRIRIF_TESTO as the id of its list.
        Find<wxTextCtrl>(d, ID_APRIRIF_TESTO)->ChangeValue(FormatPVRNumber(ref));
        Click(d, wxID_OK);
    });
    Inside(answers, [&](wxDialog* ls) {
        EXPECT_EQ(ls->GetTitle(), "Apri documento con numero");
        auto* list = Find<wxListCtrl>(ls, ID_APRIRIF_TESTO);
        for (long i = 0; i < list->GetItemCount(); ++i) order.push_back(list->GetItemText(i, 1));
        // Confirming the choice list with nothing selected keeps it open.
        Click(ls, wxID_OK);  // nothing selected: stays
        EXPECT_TRUE(ls->IsModal());
        list->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        Click(ls, wxID_OK);
    });
    EXPECT_EQ(dlg.ShowModal(), wxID_OK);
    // Newest first: the note of March before the invoice of February.
    EXPECT_EQ(order, (std::vector<wxString>{"02.000005", "01.00001A"}));
    EXPECT_EQ(dlg.m_nRif, 1);
    EXPECT_EQ(dlg.m_nDoc, 26);

    // Cancelling the choice list leaves the first dialog open without a result.
    answers.Clear();
    CDlgApriRif again(nullptr, true);
    answers.Push([&](wxDialog* d) {
        d->CallAfter([d] {
            Radio(d, ID_APRIRIF_RIFERIMENTO);
            // The reference without its leading zeros still finds both documents, since the choice
            // list opens again.
            Find<wxTextCtrl>(d, ID_APRIRIF_TESTO)->ChangeValue(FormatPVRNumber("100000267"));
            Click(d, wxID_OK);
            if (d->IsModal()) d->EndModal(wxID_ABORT);
        });
        return wxID_NONE;
    });
    // The choice list is cancelled, so the first dialog is still open and Inside ends it with
    // wxID_ABORT.
    answers.PushResult(wxID_CANCEL);
    EXPECT_EQ(again.ShowModal(), wxID_ABORT);
    EXPECT_EQ(again.m_nRif, 0);
    EXPECT_EQ(answers.Seen()[1].className, "CDlgApriRifLs");
}

TEST_F(OpenByNumberTest, SheetNumbersAreHexadecimal) {
    // With false the dialog opens sheets: hexadecimal "1f" is 31, and the document-type control is
    // absent.
    CDlgApriRif ok(nullptr, false);
    EXPECT_EQ(Run(ok, "1f"), wxID_OK);
    EXPECT_EQ(ok.m_nDoc, 31);
    EXPECT_EQ(ok.FindWindow(ID_APRIRIF_FATTURA), nullptr);
    // A non-hex digit, empty text, zero and a leading blank are each refused.
    for (const char* bad : {"1G", "", "0", " 1"}) {
        SCOPED_TRACE(bad);
        answers.Clear();
        CDlgApriRif dlg(nullptr, false);
        EXPECT_EQ(Run(dlg, bad), wxID_ABORT);
        EXPECT_EQ(dlg.m_nDoc, 0);
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_EQ(Messages()[0], "Numero documento errato!");
    }
}

// OrderByDate gives the row at which a date belongs in a list kept newest first; an empty list
// gives 0.
TEST(OrderByDate, NewestFirstAndUnreadableDatesPassedOver) {
    wxDialog dlg(nullptr, wxID_ANY, "x");
    auto* list = new wxListCtrl(&dlg, wxID_ANY, wxDefaultPosition, wxSize(300, 200), wxLC_REPORT);
    list->InsertColumn(0, "a");
    list->InsertColumn(1, "Data");
    EXPECT_EQ(OrderByDate(list, 1, "01.01.2024"), 0);
    const char* dates[] = {"10.03.2024", "xx", "01.02.2024"};
    for (long i = 0; i < 3; ++i) {
        list->InsertItem(i, "");
        list->SetItem(i, 1, dates[i]);
    }
    // With rows 10.03, xx, 01.02: a newer date goes first; an equal date goes after its equals and
    // past the unreadable row, hence 2; the oldest goes at the end, 3.
    EXPECT_EQ(OrderByDate(list, 1, "01.04.2024"), 0);
    EXPECT_EQ(OrderByDate(list, 1, "10.03.2024"), 2);  // equal dates keep the order found
    EXPECT_EQ(OrderByDate(list, 1, "15.02.2024"), 2);
    EXPECT_EQ(OrderByDate(list, 1, "01.01.2024"), 3);
}

// --- Properties ----------------------------------------------------------------------------------

class PropertiesTest : public DocDialogsTest {
protected:
    void SetUp() override {
        DocDialogsTest::SetUp();
        // Type 4 with the reference template "#N#"; document 26 has reminders of levels 1 and 2,
        // and the reminder of 27 checks that other documents are not touched.
        MakeType(H(), 4, 1, "Fattura", 0, 0, "#N#");
        MakeDoc(H(), 4, docseed::DocNo(26));
        kobtest::Exec(H(),
                      "insert into RIC_004 (NKOB,NUMERO,DATA,TERMINE) values "
                      "(26,1,'2024-01-10',10),(26,2,'2024-02-10',5),(27,1,'2024-02-11',5)");
    }
    // Each reminder row as "label|date|days".
    std::vector<std::string> Reminders(wxWindow* d) {
        auto* list = Find<wxListCtrl>(d, ID_PROP_RICHIAMI);
        std::vector<std::string> rows;
        for (long i = 0; i < list->GetItemCount(); ++i) {
            rows.push_back(Utf8(list->GetItemText(i, 0) + "|" + list->GetItemText(i, 1) + "|" +
                                list->GetItemText(i, 2)));
        }
        return rows;
    }
    kobtest::ModalAnswers answers;
};

TEST_F(PropertiesTest, ShowsTheMembersAndTakesTheChangedPaymentData) {
    CDlgProprieta dlg(nullptr);
    dlg.m_nDoc = 26;
    dlg.m_nRif = 4;
    dlg.m_nPagMod = 0;
    dlg.m_strPagCnt = "010001231";
    dlg.m_strPagRif = "000000000000000000100000267";
    dlg.m_nTermine = 30;
    dlg.m_nStato = 2;
    dlg.m_bPrinter = false;
    dlg.m_strComunica = "Grazie";
    std::vector<std::string> reminders;
    Inside(answers, [&](wxDialog* d) {
        // The PVR account is shown grouped as "01-123-1" and the 27-digit reference in groups of
        // five after a first pair.
        EXPECT_EQ(Find<wxTextCtrl>(d, ID_PROP_PAGCNT)->GetValue(), "01-123-1");
        EXPECT_EQ(Find<wxTextCtrl>(d, ID_PROP_PAGRIF)->GetValue(),
                  "00 00000 00000 00000 01000 00267");
        EXPECT_EQ(Find<wxBitmapComboBox>(d, ID_PROP_STATO)->GetSelection(), 2);
        // Not printed, so no print date; PVR mode, so no BIC; a reference is there, so nothing to
        // regenerate.
        EXPECT_FALSE(d->FindWindow(ID_PROP_DATAPRN)->IsEnabled());
        EXPECT_FALSE(d->FindWindow(ID_PROP_BIC)->IsEnabled());
        EXPECT_FALSE(d->FindWindow(ID_PROP_AGGIORNA)->IsEnabled());  // a reference is there
        reminders = Reminders(d);

        // To an IBAN transfer: BIC on, reference off.
        Radio(d, ID_PROP_IBAN);
        EXPECT_TRUE(d->FindWindow(ID_PROP_BIC)->IsEnabled());
        EXPECT_FALSE(d->FindWindow(ID_PROP_PAGRIF)->IsEnabled());
        Find<wxTextCtrl>(d, ID_PROP_PAGCNT)->ChangeValue("ch93 0076 2011 6238 5295 7");
        // Leaving an IBAN transfer without a BIC warns and puts focus on the BIC field.
        Click(d, wxID_CANCEL);  // "Esci" without a BIC: warned, stays open
        ASSERT_TRUE(d->IsModal());
        EXPECT_EQ(d->FindFocus(), d->FindWindow(ID_PROP_BIC));
        Find<wxTextCtrl>(d, ID_PROP_BIC)->ChangeValue("ubswchzh80a");
        Find<wxSpinCtrl>(d, ID_PROP_TERMINE)->SetValue(10);
        Find<wxBitmapComboBox>(d, ID_PROP_STATO)->SetSelection(3);
        Tick(d, ID_PROP_PRINTER, true);
        EXPECT_TRUE(d->FindWindow(ID_PROP_DATAPRN)->IsEnabled());
        // The changed values reach the members even though the dialog ends with wxID_CANCEL.
        Click(d, wxID_CANCEL);
    });
    EXPECT_EQ(dlg.ShowModal(), wxID_CANCEL);
    EXPECT_EQ(reminders,
              (std::vector<std::string>{"2° Richiamo|10.02.2024|5", "1° Richiamo|10.01.2024|10"}));
    ASSERT_EQ(answers.Seen().size(), 2u);
    EXPECT_EQ(answers.Seen()[1].message, "Si deve inserire il numero BIC!");
    EXPECT_TRUE(answers.Seen()[1].style & wxICON_WARNING);
    EXPECT_EQ(dlg.m_nPagMod, 1);
    // IBAN and BIC are stored without blanks and in upper case.
    EXPECT_EQ(dlg.m_strPagCnt, "CH9300762011623852957");
    EXPECT_EQ(dlg.m_strBic, "UBSWCHZH80A");
    EXPECT_EQ(dlg.m_nTermine, 10);
    EXPECT_EQ(dlg.m_nStato, 3);
    EXPECT_TRUE(dlg.m_bPrinter);
    EXPECT_EQ(dlg.m_strComunica, "Grazie");
    // The reminders table of the type is read from the type row, RIC_004 for type 4.
    EXPECT_EQ(dlg.m_strTabRic, "RIC_004");
}

TEST_F(PropertiesTest, EveryWayOutChecksTheReferenceOfTheMode) {
    CDlgProprieta dlg(nullptr);
    dlg.m_nPagMod = 3;
    dlg.m_strPagCnt = "CH9300762011623852957";
    dlg.m_strPagRif = "RF19539007547034";
    bool stayed = false;
    Inside(answers, [&](wxDialog* d) {
        // A stored reference is shown grouped in fours, even one whose check fails.
        EXPECT_EQ(Find<wxTextCtrl>(d, ID_PROP_PAGRIF)->GetValue(), "RF19 5390 0754 7034");
        // The wrong reference typed again: checked as typed.
        Find<wxTextCtrl>(d, ID_PROP_PAGRIF)->ChangeValue("rf19 5390 0754 7034");
        // The close box goes through the same reference check as the exit button.
        d->Close();  // the close box
        stayed = d->IsModal();
        if (!stayed) return;
        Find<wxTextCtrl>(d, ID_PROP_PAGRIF)->ChangeValue("rf18 5390 0754 7034");
        d->Close();
    });
    EXPECT_EQ(dlg.ShowModal(), wxID_CANCEL);
    EXPECT_TRUE(stayed);
    ASSERT_EQ(answers.Seen().size(), 2u);
    EXPECT_EQ(answers.Seen()[1].message, "Attenzione! Numero riferimento errato.");
    EXPECT_TRUE(answers.Seen()[1].style & wxICON_ERROR);
    // The corrected reference is stored without blanks and in upper case.
    EXPECT_EQ(dlg.m_strPagRif, "RF18539007547034");

    // PVR: the grouped reference is stored as its digits; 28 digits are refused.
    answers.Clear();
    CDlgProprieta pvr(nullptr);
    pvr.m_strPagCnt = "010001231";
    Inside(answers, [&](wxDialog* d) {
        // 28 digits are refused with the PVR message; the same reference grouped in 27 digits is
        // taken.
        Find<wxTextCtrl>(d, ID_PROP_PAGRIF)->ChangeValue("0000000000000000000100000267");
        Click(d, wxID_CANCEL);
        if (!d->IsModal()) return;
        Find<wxTextCtrl>(d, ID_PROP_PAGRIF)->ChangeValue("00 00000 00000 00000 01000 00267");
        Click(d, wxID_CANCEL);
    });
    EXPECT_EQ(pvr.ShowModal(), wxID_CANCEL);
    ASSERT_EQ(answers.Seen().size(), 2u);
    EXPECT_EQ(answers.Seen()[1].message, "Attenzione! Numero PVR errato.");
    EXPECT_EQ(pvr.m_strPagRif, "000000000000000000100000267");
}

// A slip document switched to an IBAN transfer in its properties keeps its reference as the
// number it is, not as the greyed field shows it; written as the documents page writes it,
// "Apri documento con numero" by that reference, typed as the slip's paper shows it, opens it.
TEST_F(PropertiesTest, ASlipDocumentSwitchedToIbanIsStillFoundByItsReference) {
    const std::string ref = "000000000000000000100000267";
    // The document starts as a PVR slip with its 27-digit reference.
    kobtest::Exec(
        H(), "update DOC_004 set PAGMOD=0,PAGCNT='010001231',PAGRIF='" + ref + "' where NKOB=26");
    DocProperties read;
    ASSERT_EQ(ReadDocProperties(H(), "DOC_004", 26, &read), DbRead::Found);
    CDlgProprieta dlg(nullptr);
    dlg.m_nDoc = 26;
    dlg.m_nRif = 4;
    dlg.m_nPagMod = read.PAGMOD;
    dlg.m_strPagCnt = read.PAGCNT;
    dlg.m_strPagRif = read.PAGRIF;
    Inside(answers, [&](wxDialog* d) {
        Radio(d, ID_PROP_IBAN);
        // After switching to IBAN the greyed field still shows the reference grouped, while the
        // member keeps its digits.
        EXPECT_EQ(Find<wxTextCtrl>(d, ID_PROP_PAGRIF)->GetValue(),
                  "00 00000 00000 00000 01000 00267");
        Find<wxTextCtrl>(d, ID_PROP_PAGCNT)->ChangeValue("CH93 0076 2011 6238 5295 7");
        Find<wxTextCtrl>(d, ID_PROP_BIC)->ChangeValue("POFICHBEXXX");
        Click(d, wxID_CANCEL);
    });
    EXPECT_EQ(dlg.ShowModal(), wxID_CANCEL);
    EXPECT_EQ(dlg.m_nPagMod, 1);
    EXPECT_EQ(dlg.m_strPagRif, ref);
    DocProperties now = read;
    now.PAGMOD = dlg.m_nPagMod;
    now.PAGCNT = dlg.m_strPagCnt;
    now.BIC = dlg.m_strBic;
    now.PAGRIF = dlg.m_strPagRif;
    std::vector<std::string> clashes;
    // The changes are written as the documents page writes them; an empty clash list is not
    // checked here.
    ASSERT_EQ(WriteDocPropertyChanges(H(), "DOC_004", 26, read, now,
                                      DocPropertiesChanged(read, now), &clashes),
              DbWrite::Done);
    // Mode 1 is stored with the same 27 digits, not the grouped text.
    EXPECT_EQ(kobtest::Scalar(H(), "select PAGMOD||'|'||PAGRIF from DOC_004 where NKOB=26"),
              "1|" + ref);

    answers.Clear();
    CDlgApriRif open(nullptr, true);
    Inside(answers, [&](wxDialog* d) {
        Radio(d, ID_APRIRIF_RIFERIMENTO);
        // Typed in groups as on the slip, the reference finds document 26 although its mode is now
        // IBAN.
        Find<wxTextCtrl>(d, ID_APRIRIF_TESTO)->ChangeValue("00 00000 00000 00000 01000 00267");
        Click(d, wxID_OK);
    });
    EXPECT_EQ(open.ShowModal(), wxID_OK);
    EXPECT_EQ(open.m_nRif, 4);
    EXPECT_EQ(open.m_nDoc, 26);
    for (const kobtest::SeenDialog& seen : answers.Seen())
        EXPECT_NE(seen.message, "Il documento non esiste!");
}

// The image program stores a reference of any number of digits that ends in their check digit:
// one as long as its column is shown whole, and leaving the dialog with it untouched keeps it as
// stored, unchecked.
TEST_F(PropertiesTest, AStoredReferenceIsShownWholeWhateverItsLength) {
    const wxString digits = "123456789012345678901234567890123456789";
    const wxString reference = digits + wxString::Format("%d", PVRNumCheck(digits));
    // 39 digits plus the check digit fill the column, kDocPagRifLength in all.
    ASSERT_EQ(reference.length(), kDocPagRifLength);
    CDlgProprieta dlg(nullptr);
    dlg.m_nDoc = 26;
    dlg.m_nRif = 4;
    dlg.m_nPagMod = 2;
    dlg.m_strPagCnt = "CH4431999123000889012";
    dlg.m_strPagRif = reference;
    wxString shown;
    bool stayed = false;
    Inside(answers, [&](wxDialog* d) {
        shown = Find<wxTextCtrl>(d, ID_PROP_PAGRIF)->GetValue();
        Click(d, wxID_CANCEL);
        stayed = d->IsModal();
    });
    dlg.ShowModal();
    // Shown in groups of five from the left, the last group ending in the check digit.
    EXPECT_EQ(shown, "12345 67890 12345 67890 12345 67890 12345 67891");
    EXPECT_FALSE(stayed);
    // Leaving with the reference untouched shows no message and keeps it as stored.
    EXPECT_EQ(answers.Seen().size(), 1u) << "no message";
    EXPECT_EQ(dlg.m_strPagRif, reference);
}

TEST_F(PropertiesTest, EmptyReferenceIsMadeAgainFromTheTemplate) {
    CDlgProprieta dlg(nullptr);
    dlg.m_nDoc = 26;
    dlg.m_nRif = 4;
    dlg.m_nPagMod = 3;
    dlg.m_strPagCnt = "CH9300762011623852957";
    Inside(answers, [&](wxDialog* d) {
        auto* button = d->FindWindow(ID_PROP_AGGIORNA);
        // The button is on only while the reference field is empty.
        EXPECT_TRUE(button->IsEnabled());
        Click(d, ID_PROP_AGGIORNA);
        // In mode 3 the reference is built from the template "#N#" with document 26 and shown in
        // groups of four.
        EXPECT_EQ(Find<wxTextCtrl>(d, ID_PROP_PAGRIF)->GetValue(), "RF26 0100 001A");
        EXPECT_FALSE(button->IsEnabled());
        // SetValue, unlike ChangeValue, sends the text event that turns the button back on.
        Find<wxTextCtrl>(d, ID_PROP_PAGRIF)->SetValue("");
        EXPECT_TRUE(button->IsEnabled());
        Radio(d, ID_PROP_PVR);  // the account keeps its IBAN form until retyped
        // The account is retyped in PVR form, since switching mode leaves its IBAN text.
        Find<wxTextCtrl>(d, ID_PROP_PAGCNT)->ChangeValue("01-123-1");
        Click(d, ID_PROP_AGGIORNA);
        // In PVR mode the same template gives a 27-digit reference.
        EXPECT_EQ(Find<wxTextCtrl>(d, ID_PROP_PAGRIF)->GetValue(),
                  "00 00000 00000 00000 01000 00267");
        Click(d, wxID_CANCEL);
    });
    EXPECT_EQ(dlg.ShowModal(), wxID_CANCEL);
    EXPECT_EQ(dlg.m_nPagMod, 0);
    EXPECT_EQ(dlg.m_strPagRif, "000000000000000000100000267");
    // Only the dialog itself was seen, so no warning came on the way out.
    EXPECT_EQ(answers.Seen().size(), 1u);

    // A template with letters makes no PVR reference, and says so.
    kobtest::Exec(H(), "update Documenti set CODIFICA='AB#N#' where RIF=4");
    answers.Clear();
    CDlgProprieta letters(nullptr);
    letters.m_nDoc = 26;
    letters.m_nRif = 4;
    Inside(answers, [&](wxDialog* d) {
        Click(d, ID_PROP_AGGIORNA);
        // No reference is made and the field stays empty; the message follows.
        EXPECT_TRUE(Find<wxTextCtrl>(d, ID_PROP_PAGRIF)->GetValue().empty());
        d->EndModal(wxID_CANCEL);
    });
    letters.ShowModal();
    ASSERT_EQ(answers.Seen().size(), 2u);
    EXPECT_EQ(answers.Seen()[1].message,
              wxString::FromUTF8(
                  "Attenzione non é stato possibile creare il numero di riferimento PVR!"));
}

TEST_F(PropertiesTest, RemindersAreAddedChangedAndDeletedAtOnce) {
    CDlgProprieta dlg(nullptr);
    dlg.m_nDoc = 26;
    dlg.m_nRif = 4;
    std::vector<std::string> afterNew, afterChange, afterNo, afterYes;
    Inside(answers, [&](wxDialog* d) {
        Click(d, ID_PROP_NUOVO);
        afterNew = Reminders(d);
        auto* list = Find<wxListCtrl>(d, ID_PROP_RICHIAMI);
        // Row 2 is the oldest reminder, level 1, once the new one sits at the top.
        list->SetItemState(2, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        Click(d, ID_PROP_MODIFICA);
        afterChange = Reminders(d);
        list->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        // Row 2 is deselected so only row 0, the new reminder, is deleted.
        list->SetItemState(2, 0, wxLIST_STATE_SELECTED);
        // The first delete is answered NO and leaves three rows; the second, answered YES, removes
        // it.
        Click(d, ID_PROP_CANCELLA);
        afterNo = Reminders(d);
        Click(d, ID_PROP_CANCELLA);
        afterYes = Reminders(d);
        Click(d, wxID_CANCEL);
    });
    // The new reminder: the dialog opens with level 1, today, 0 days.
    answers.Push([](wxDialog* d) {
        auto* ric = dynamic_cast<CDlgPropRic*>(d);
        EXPECT_NE(ric, nullptr);
        EXPECT_EQ(Find<wxSpinCtrl>(d, ID_PROPRIC_NUMERO)->GetValue(), 1);
        EXPECT_EQ(Find<wxSpinCtrl>(d, ID_PROPRIC_TERMINE)->GetValue(), 0);
        EXPECT_TRUE(
            Find<wxDatePickerCtrl>(d, ID_PROPRIC_DATA)->GetValue().IsSameDate(wxDateTime::Today()));
        d->CallAfter([d] {
            Find<wxSpinCtrl>(d, ID_PROPRIC_NUMERO)->SetValue(3);
            Find<wxDatePickerCtrl>(d, ID_PROPRIC_DATA)
                ->SetValue(wxDateTime(5, wxDateTime::Jan, 2020));
            Find<wxSpinCtrl>(d, ID_PROPRIC_TERMINE)->SetValue(15);
            Click(d, wxID_OK);
        });
        return wxID_NONE;
    });
    // The change of the oldest reminder.
    answers.Push([](wxDialog* d) {
        EXPECT_EQ(Find<wxSpinCtrl>(d, ID_PROPRIC_NUMERO)->GetValue(), 1);
        EXPECT_EQ(Find<wxSpinCtrl>(d, ID_PROPRIC_TERMINE)->GetValue(), 10);
        d->CallAfter([d] {
            Find<wxSpinCtrl>(d, ID_PROPRIC_TERMINE)->SetValue(99);
            Click(d, wxID_OK);
        });
        return wxID_NONE;
    });
    answers.PushResult(wxID_NO);
    answers.PushResult(wxID_YES);
    EXPECT_EQ(dlg.ShowModal(), wxID_CANCEL);

    // Added at the top whatever its date, then written.
    EXPECT_EQ(afterNew,
              (std::vector<std::string>{"3° Richiamo|05.01.2020|15", "2° Richiamo|10.02.2024|5",
                                        "1° Richiamo|10.01.2024|10"}));
    // Only the days of the changed reminder differ.
    EXPECT_EQ(afterChange[2], "1° Richiamo|10.01.2024|99");
    EXPECT_EQ(afterNo.size(), 3u);
    EXPECT_EQ(afterYes,
              (std::vector<std::string>{"2° Richiamo|10.02.2024|5", "1° Richiamo|10.01.2024|99"}));
    // Seen holds the properties, the new and changed reminder dialogs, then the first
    // confirmation.
    EXPECT_EQ(answers.Seen()[3].message, "Siete sicuri di voler cancellare questo richiamo?");
    // Each change was written as made: the level-3 reminder added and then deleted, the days
    // changed to 99, document 27 untouched.
    EXPECT_EQ(Count(H(), "RIC_004 where NKOB=26"), 2);
    EXPECT_EQ(Count(H(), "RIC_004 where NKOB=26 and TERMINE=99"), 1);
    EXPECT_EQ(Count(H(), "RIC_004 where NUMERO=3"), 0);
    EXPECT_EQ(Count(H(), "RIC_004 where NKOB=27"), 1);
}

TEST_F(PropertiesTest, RemindersOfADocumentDeletedMeanwhileAreNotWritten) {
    CDlgProprieta dlg(nullptr);
    dlg.m_nDoc = 26;
    dlg.m_nRif = 4;
    std::vector<std::string> shown, afterChange, afterNew, afterDelete;
    Inside(answers, [&](wxDialog* d) {
        shown = Reminders(d);
        auto* list = Find<wxListCtrl>(d, ID_PROP_RICHIAMI);
        list->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        Click(d, ID_PROP_MODIFICA);
        afterChange = Reminders(d);
        Click(d, ID_PROP_NUOVO);
        afterNew = Reminders(d);
        Click(d, ID_PROP_CANCELLA);
        afterDelete = Reminders(d);
        Click(d, wxID_CANCEL);
    });
    // While the reminder is being changed, another workstation deletes the document with
    // everything on it.
    answers.Push([this](wxDialog* d) {
        d->CallAfter([this, d] {
            void* other = db->Connect();
            EXPECT_EQ(DeleteDocument(other, 4, 26), DbWrite::Done);
            CSqlVox::Close(other);
            Find<wxSpinCtrl>(d, ID_PROPRIC_TERMINE)->SetValue(99);
            Click(d, wxID_OK);
        });
        return wxID_NONE;
    });
    // Answers in order: the change's error, the new reminder accepted with its opening values, its
    // error, the delete confirmed, its error.
    answers.PushResult(wxID_OK);  // error
    answers.PushResult(wxID_OK);  // the new reminder
    answers.PushResult(wxID_OK);  // error
    answers.PushResult(wxID_YES);
    answers.PushResult(wxID_OK);  // error
    EXPECT_EQ(dlg.ShowModal(), wxID_CANCEL);

    // Every refused write leaves the list as first shown.
    EXPECT_EQ(afterChange, shown);
    EXPECT_EQ(afterNew, shown);
    EXPECT_EQ(afterDelete, shown);
    ASSERT_EQ(answers.Seen().size(), 7u);
    // The change and the delete find their reminder row gone; the new reminder finds the document
    // gone.
    EXPECT_EQ(answers.Seen()[2].message, KOB_ROW_GONE);
    EXPECT_EQ(answers.Seen()[4].message, kDocumentGone);
    EXPECT_EQ(answers.Seen()[6].message, KOB_ROW_GONE);
    for (size_t i : {2u, 4u, 6u}) EXPECT_TRUE(answers.Seen()[i].style & wxICON_ERROR) << i;
    // The deleting workstation removed the reminders with the document.
    EXPECT_EQ(Count(H(), "RIC_004 where NKOB=26"), 0);
}

TEST_F(PropertiesTest, UnsavedDocumentEditsPropertiesWithoutReminders) {
    // Without m_nDoc the document is unsaved, so no reminders may be read; the dropped table makes
    // any read raise a message.
    kobtest::Exec(H(), "drop table RIC_004");  // would fail loudly if it were read
    CDlgProprieta dlg(nullptr);
    dlg.m_nRif = 4;
    dlg.m_nPagMod = 1;
    Inside(answers, [&](wxDialog* d) {
        for (int id :
             {ID_PROP_NUOVO, ID_PROP_MODIFICA, ID_PROP_CANCELLA, ID_PROP_AGGIORNA, ID_PROP_PAGRIF})
            EXPECT_FALSE(d->FindWindow(id)->IsEnabled()) << id;
        EXPECT_TRUE(d->FindWindow(ID_PROP_BIC)->IsEnabled());
        // Seen holding only the dialog shows that no message was raised.
        Click(d, wxID_CANCEL);  // an IBAN transfer without account and BIC closes unchecked
    });
    EXPECT_EQ(dlg.ShowModal(), wxID_CANCEL);
    EXPECT_EQ(answers.Seen().size(), 1u);
}

TEST_F(PropertiesTest, ReminderDialogKeepsItsMembersOnCancelAndClampsValues) {
    CDlgPropRic dlg(nullptr);
    dlg.m_nNumero = 12;
    dlg.m_nTermine = 5000;
    Inside(answers, [&](wxDialog* d) {
        // The members are clamped in the spin controls: 12 to 9, 5000 to 999.
        EXPECT_EQ(Find<wxSpinCtrl>(d, ID_PROPRIC_NUMERO)->GetValue(), 9);
        EXPECT_EQ(Find<wxSpinCtrl>(d, ID_PROPRIC_TERMINE)->GetValue(), 999);
        Find<wxSpinCtrl>(d, ID_PROPRIC_NUMERO)->SetValue(2);
        Click(d, wxID_CANCEL);
    });
    EXPECT_EQ(dlg.ShowModal(), wxID_CANCEL);
    // Cancelling leaves the members as set, though the control was changed to 2.
    EXPECT_EQ(dlg.m_nNumero, 12);
    EXPECT_EQ(dlg.m_nTermine, 5000);
}

}  // namespace

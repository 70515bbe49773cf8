// The warehouse page, the article dialog and the warehouse options under the test display, on a
// real server: the list by its filters (also a long one), new, changed and deleted articles
// through the page's buttons, the dialog's checks, the export, and the options dialog with its
// groups and settings.
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/config.h>
#include <wx/dcmemory.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/print.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <memory>
#include <string>

#include "dbconfig.h"
#include "dlgmagart.h"
#include "dlgmagazzino.h"
#include "magpanel.h"
#include "magpanelprint.h"
#include "numberctrl.h"
#include "ovgrid.h"
#include "printcmd.h"
#include "printcommand.h"
#include "schemaprompt.h"
#include "sqlvox.h"
#include "testdb.h"
#include "testwx.h"
#include "warehouse.h"

using kobtest::Exec;
using kobtest::Scalar;

namespace {

// Texts with accents and apostrophes are built from UTF-8 so they compare equal to what the
// controls and the server return.
wxString U(const char* utf8) { return wxString::FromUTF8(utf8); }

template <class T>
T* Find(wxWindow* w, int id) {
    // A missing id, or a control of another class, records a failure and returns null.
    T* c = dynamic_cast<T*>(w->FindWindow(id));
    EXPECT_NE(c, nullptr) << "control " << id;
    return c;
}

// Builds the command event the control would send and hands it to the page's handler at once, so
// the list is rebuilt before Send returns. The control is set as event object for handlers that
// read it.
void Send(wxWindow* page, wxEventType type, int id) {
    wxCommandEvent ev(type, id);
    ev.SetEventObject(page->FindWindow(id));
    page->GetEventHandler()->ProcessEvent(ev);
}

// wxCheckBox::SetValue sends no event, so the checkbox event is sent by hand afterwards.
void Tick(wxWindow* page, int id, bool on) {
    Find<wxCheckBox>(page, id)->SetValue(on);
    Send(page, wxEVT_CHECKBOX, id);
}

// Presses "Conferma"; should the dialog stay open, cancels it, so a refusal never hangs a test.
void ConfirmLater(wxDialog* d) {
    kobtest::PressLater(d, 5100);
    d->CallAfter([d] {
        if (d->IsModal()) d->EndModal(wxID_CANCEL);
    });
}

// ChangeValue raises no text event; the page reacts only to an event sent afterwards.
void Type(wxWindow* d, int id, const wxString& text) { Find<wxTextCtrl>(d, id)->ChangeValue(text); }

class WarehouseGui : public ::testing::Test {
protected:
    // The schema is set up once for the suite with the prompt accepted; each test then starts from
    // emptied tables.
    static void SetUpTestSuite() {
        m_pSQL = kobtest::Db().Handle();
        AcceptPrompt prompt;
        ASSERT_TRUE(CDBConfig::InitializeDB(m_pSQL, prompt));
    }
    void SetUp() override {
        // Every test starts with no articles, groups, group links or customers and with reset
        // settings, so order and colours depend only on what the test adds.
        Exec(m_pSQL, "delete from Magazzino");
        Exec(m_pSQL, "delete from Gruppi");
        Exec(m_pSQL, "delete from CliGrp");
        Exec(m_pSQL, "delete from Clienti");
        kobtest::ResetConfig();
        // A fresh frame and page for each test; the grid with id 5999 is the list every assertion
        // reads.
        m_frame = new wxFrame(nullptr, wxID_ANY, "test");
        m_page = new MagPanel(m_frame, 4, wxDefaultPosition, wxSize(800, 600), wxTAB_TRAVERSAL);
        m_grid = Find<OVGrid>(m_page, 5999);
    }
    void TearDown() override {
        // Destroy on a top-level window only schedules its deletion; the Yield lets it run before
        // the next test builds its own frame.
        m_frame->Destroy();
        kobtest::Yield();
    }

    // The fixed price 2.5 and date 1 March 2026 give the "2.50" and "01.03.2026" the list test
    // reads; a positive record number shows the insert succeeded.
    static long Add(const wxString& code, const wxString& desc, long qta = 0, long avviso = 0,
                    bool hidden = false, long gruppo = 0) {
        Articolo a;
        a.CODICE = code;
        a.ARTICOLO = desc;
        a.QTA = qta;
        a.AVVISO = avviso;
        a.NASCOSTO = hidden;
        a.GRUPPO = gruppo;
        a.LISTINO = 2.5;
        a.DTVAL = wxDateTime(1, wxDateTime::Mar, 2026);
        const long rif = InsertArticle(a);
        EXPECT_GT(rif, 0);
        return rif;
    }

    // One string per grid line, in display order.
    std::vector<wxString> Column(short col) const {
        std::vector<wxString> out;
        for (int i = 0; i < m_grid->GetLine(); ++i) out.push_back(m_grid->GetValue(col, i));
        return out;
    }

    int LineOf(const wxString& code) const { return m_grid->FindValue(1, 0, code); }

    wxFrame* m_frame = nullptr;
    MagPanel* m_page = nullptr;
    OVGrid* m_grid = nullptr;
    // In these tests, Push queues a handler for the next modal dialog, PushResult a fixed answer,
    // and Seen lists every dialog or message shown, with message and caption.
    kobtest::ModalAnswers m_answers;
};

TEST_F(WarehouseGui, ListShowsTheArticlesByTheFilters) {
    EXPECT_EQ(m_grid->GetColumn(), 11);
    EXPECT_EQ(m_grid->GetLine(), 0);  // filled only when the page is shown
    const long a = Add("ABB", "zeta", 5, 5);
    Add(U("O'x"), "alfa", 4, 5);
    Add("abc", "beta", 0, 0);
    // The hidden article H stays out of the list until box 6002 is ticked.
    Add("H", "nascosto", 0, 0, true);
    m_page->UpdateList();
    EXPECT_EQ(Column(1), (std::vector<wxString>{"ABB", U("O'x"), "abc"}));  // the server's order
    const int la = LineOf("ABB");
    EXPECT_EQ(m_grid->GetLineParam(la), a);
    EXPECT_EQ(m_grid->GetValue(0, la), RecordNumberText(a));
    EXPECT_EQ(m_grid->GetValue(6, la), "2.50");
    EXPECT_EQ(m_grid->GetValue(9, la), "01.03.2026");
    EXPECT_EQ(m_grid->GetValue(10, la), wxDateTime::Today().Format("%d.%m.%Y"));
    // Stock colours: at the minimum green, below red, no minimum the column's colour.
    EXPECT_EQ(m_grid->Data().GetColor(0, la), wxColour(0, 192, 0));
    // O'x has 4 in stock against a minimum of 5; ABB has exactly 5 against 5.
    EXPECT_EQ(m_grid->Data().GetColor(0, LineOf(U("O'x"))), wxColour(255, 0, 0));
    EXPECT_NE(m_grid->Data().GetColor(0, LineOf("abc")), wxColour(255, 0, 0));
    EXPECT_EQ(m_grid->GetValue(7, LineOf("abc")), "");  // a zero quantity shows empty

    // The text filter "o'" finds O'x without regard to case and with the apostrophe in it. Enter
    // applies it, and an empty text with Enter brings all three back.
    Type(m_page, 6000, U("o'"));
    Send(m_page, wxEVT_TEXT_ENTER, 6000);
    EXPECT_EQ(Column(1), (std::vector<wxString>{U("O'x")}));
    Type(m_page, 6000, "");
    Send(m_page, wxEVT_TEXT_ENTER, 6000);

    // Box 6001 keeps the articles below their minimum: only O'x (4 < 5), since ABB at exactly 5 is
    // not below.
    Tick(m_page, 6001, true);
    EXPECT_EQ(Column(1), (std::vector<wxString>{U("O'x")}));
    Tick(m_page, 6001, false);

    // Box 6002 shows hidden articles and adds a twelfth column, where H shows 1; unticking removes
    // both.
    Tick(m_page, 6002, true);
    ASSERT_EQ(m_grid->GetColumn(), 12);
    EXPECT_EQ(m_grid->GetLine(), 4);
    EXPECT_EQ(m_grid->GetValue(11, LineOf("H")), "1");
    // The width set while the column exists comes back when the column reappears.
    m_grid->SetColumnSize(11, 77);
    Tick(m_page, 6002, false);
    EXPECT_EQ(m_grid->GetColumn(), 11);
    EXPECT_EQ(m_grid->GetLine(), 3);
    Tick(m_page, 6002, true);
    EXPECT_EQ(m_grid->GetColumnSize(11), 77);  // the width it had
    Tick(m_page, 6002, false);

    // By description when MG_ORD is set.
    wxConfigBase::Get()->Write("/Settings/MG_ORD", 1L);
    m_page->UpdateList();
    EXPECT_EQ(Column(2), (std::vector<wxString>{"alfa", "beta", "zeta"}));
}

TEST_F(WarehouseGui, GroupFilterAndItsResetByTheFrame) {
    const long g1 = InsertGroup("Viti");
    const long g2 = InsertGroup("Dadi");
    Add("A", "a", 0, 0, false, g1);
    Add("B", "b", 0, 0, false, g2);
    m_page->UpdateList();
    // Box 6003 fills choice 6004 with the groups sorted by name, Dadi before Viti; ticking alone
    // filters nothing.
    Tick(m_page, 6003, true);
    auto* choice = Find<wxChoice>(m_page, 6004);
    ASSERT_EQ(choice->GetCount(), 2u);
    EXPECT_EQ(choice->GetString(0), "Dadi");
    EXPECT_EQ(m_grid->GetLine(), 2);  // no group chosen yet: the list stays as it was
    // Index 1 is Viti (g1), so only A remains.
    choice->SetSelection(1);
    Send(m_page, wxEVT_CHOICE, 6004);
    EXPECT_EQ(Column(1), (std::vector<wxString>{"A"}));

    // UpdateGrp unticks the group box and empties the choice, returning true; on the next call
    // there is nothing to clear and it returns false.
    EXPECT_TRUE(m_page->UpdateGrp());
    EXPECT_FALSE(Find<wxCheckBox>(m_page, 6003)->GetValue());
    EXPECT_EQ(choice->GetCount(), 0u);
    EXPECT_FALSE(m_page->UpdateGrp());
    m_page->UpdateList();
    EXPECT_EQ(m_grid->GetLine(), 2);
}

TEST_F(WarehouseGui, ALongListIsFilledInOrder) {
    Exec(m_pSQL,
         "insert into Magazzino (NASCOSTO,GRUPPO,CODICE,ARTICOLO,QTA,AVVISO,LISTINO) "
         "select false,0,'C'||lpad(i::text,6,'0'),'Articolo '||i,i%7,3,i from "
         "generate_series(1,50000) i");
    // Fifty thousand codes, C plus six digits, must come in server order, and painting must be
    // unlocked when the fill ends.
    m_page->UpdateList();
    ASSERT_EQ(m_grid->GetLine(), 50000);
    EXPECT_EQ(m_grid->GetValue(1, 0), "C000001");
    EXPECT_EQ(m_grid->GetValue(1, 49999), "C050000");
    EXPECT_FALSE(m_grid->IsPaintLocked());
    // Rebuilding empties it first.
    Type(m_page, 6000, "c04999");
    Send(m_page, wxEVT_TEXT_ENTER, 6000);
    EXPECT_EQ(m_grid->GetLine(), 10);
}

TEST_F(WarehouseGui, NewArticleIsStoredAndPlacedInOrder) {
    Add("ABB", "x");
    Add("ABD", "y");
    m_page->UpdateList();
    // MG_CAL and MG_MAR set to 1 must preselect radio buttons 6020 and 6022 in a new article's
    // dialog.
    wxConfigBase::Get()->Write("/Settings/MG_CAL", 1L);
    wxConfigBase::Get()->Write("/Settings/MG_MAR", 1L);

    m_answers.Push([](wxDialog* d) {
        auto* dlg = dynamic_cast<CDlgMagArt*>(d);
        EXPECT_NE(dlg, nullptr);
        EXPECT_EQ(Find<wxRadioButton>(d, 6020)->GetValue(), true);  // MG_CAL 1
        EXPECT_EQ(Find<wxRadioButton>(d, 6022)->GetValue(), true);  // MG_MAR 1
        EXPECT_EQ(Find<wxTextCtrl>(d, 6011)->GetValue(), "");
        Type(d, 6004, "abc");
        // An apostrophe, a backslash and a percent sign check that the description reaches the
        // server and the grid unchanged.
        Type(d, 6005, U("Vite d'acciaio \\ 100%"));
        Type(d, 6006, "pz");
        Type(d, 6011, "3");
        Type(d, 6012, "4");
        Type(d, 6008, "12.5");
        ConfirmLater(d);
        return wxID_NONE;
    });
    // "abc" lands between ABB and ABD because codes are ordered without regard to case, and the
    // new line becomes the selected one.
    Send(m_page, wxEVT_BUTTON, 6006);
    ASSERT_EQ(m_grid->GetLine(), 3);
    EXPECT_EQ(Column(1), (std::vector<wxString>{"ABB", "abc", "ABD"}));
    EXPECT_EQ(m_grid->GetSelectLine(), 1);
    const long rif = m_grid->GetLineParam(1);
    Articolo a;
    ASSERT_EQ(ReadArticle(rif, &a), ArticleRead::Found);
    EXPECT_EQ(a.ARTICOLO, U("Vite d'acciaio \\ 100%"));
    EXPECT_EQ(a.QTA, 3);
    EXPECT_EQ(a.AVVISO, 4);
    EXPECT_DOUBLE_EQ(a.LISTINO, 12.5);
    // Both values come from the radio buttons preselected by MG_CAL and MG_MAR.
    EXPECT_EQ(a.SELCAL, 1);
    EXPECT_EQ(a.CALCOLO, 1);
    EXPECT_EQ(m_grid->GetValue(2, 1), U("Vite d'acciaio \\ 100%"));
    EXPECT_EQ(m_grid->GetValue(6, 1), "12.50");
    // 3 in stock against a minimum of 4 shows red at once, with no reload.
    EXPECT_EQ(m_grid->Data().GetColor(0, 1), wxColour(255, 0, 0));

    // Cancelling adds nothing.
    m_answers.PushResult(5101);
    Send(m_page, wxEVT_BUTTON, 6006);
    EXPECT_EQ(m_grid->GetLine(), 3);
    EXPECT_EQ(Scalar(m_pSQL, "select count(*) from Magazzino"), "3");
}

TEST_F(WarehouseGui, DialogRefusesAnEmptyOrDuplicateCode) {
    Add("AB", "x");
    struct Case {
        const char* code;
        const char* message;
    } cases[] = {
        {"", "Il codice dell'articolo non può essere vuoto!"},
        {"AB", "Il codice dell'articolo non può essere duplicato!"},
    };
    // For each bad code, Conferma is refused with a message box and the dialog stays open, until
    // ConfirmLater's fallback ends it with wxID_CANCEL. Seen grows by two: the dialog and the
    // message.
    for (const Case& c : cases) {
        const size_t before = m_answers.Seen().size();
        CDlgMagArt dlg(m_frame);
        m_answers.Push([&](wxDialog* d) {
            Type(d, 6004, U(c.code));
            ConfirmLater(d);
            return wxID_NONE;
        });
        m_answers.PushResult(wxID_OK);  // the message box
        EXPECT_EQ(dlg.ShowModal(), wxID_CANCEL) << c.code;
        ASSERT_EQ(m_answers.Seen().size(), before + 2);
        EXPECT_EQ(m_answers.Seen().back().message, U(c.message));
        EXPECT_EQ(m_answers.Seen().back().caption, "Brenvik");
    }
    // "ab" is another code.
    CDlgMagArt dlg(m_frame);
    m_answers.Push([&](wxDialog* d) {
        Type(d, 6004, "ab");
        ConfirmLater(d);
        return wxID_NONE;
    });
    EXPECT_EQ(dlg.ShowModal(), 5100);
    EXPECT_EQ(dlg.CODICE, "ab");
}

TEST_F(WarehouseGui, DialogShowsSupplierAndDropsAGroupThatIsGone) {
    Exec(m_pSQL, "insert into Clienti (NCLIENTE,CLIENTE,CATTIPO) values (42,'Fornitore SA',1)");
    const long g = InsertGroup("Viti");
    CDlgMagArt dlg(m_frame);
    // Record numbers show as six hex digits: RIF 26 is 00001A and supplier 42 is 00002A, with the
    // supplier's name as tooltip.
    dlg.RIF = 26;
    dlg.NFORNITORE = 42;
    // A group id with no row leaves the choice unselected, and the dialog resets GRUPPO to 0 even
    // though it is cancelled.
    dlg.GRUPPO = g + 100;  // deleted meanwhile
    dlg.CODICE = "X";
    m_answers.Push([&](wxDialog* d) {
        EXPECT_EQ(Find<wxWindow>(d, 6000)->GetLabel(), "00001A");
        auto* button = Find<wxWindow>(d, 6003);
        EXPECT_EQ(button->GetLabel(), "00002A");
        EXPECT_EQ(button->GetToolTipText(), "Fornitore SA");
        EXPECT_EQ(Find<wxChoice>(d, 6002)->GetSelection(), wxNOT_FOUND);
        return 5101;
    });
    dlg.ShowModal();
    EXPECT_EQ(dlg.GRUPPO, 0);
}

// While the article dialog is open, another workstation deletes the group chosen in it: the new
// or changed article is stored without a group, as the deletion left the group's other articles.
TEST_F(WarehouseGui, AGroupDeletedWhileTheDialogIsOpenIsNotStored) {
    const long kept = InsertGroup("Dadi");
    Add("M1", "vite", 0, 0, false, kept);
    m_page->UpdateList();
    struct Case {
        int button;
        const char* group;
        const char* code;  // of the article written
    };
    const Case cases[] = {{6006, "Viti", "N1"}, {6007, "Bulloni", "M1"}};  // "Nuovo", "Modifica"
    // Button 6006 adds a new article and 6007 changes the selected M1. In both cases the freshly
    // chosen group is deleted through another connection before Conferma.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const long g = InsertGroup(c.group);
        m_grid->SelectLine(LineOf("M1"));
        m_answers.Push([&](wxDialog* d) {
            auto* choice = Find<wxChoice>(d, 6002);
            choice->SetSelection(choice->FindString(c.group));
            Send(d, wxEVT_CHOICE, 6002);
            Type(d, 6004, c.code);
            // A separate connection plays the other workstation and is closed before the dialog is
            // confirmed.
            void* other = kobtest::Db().Connect();
            EXPECT_EQ(DeleteGroup(g, other), DbWrite::Done);
            CSqlVox::Close(other);
            ConfirmLater(d);
            return wxID_NONE;
        });
        const size_t seen = m_answers.Seen().size();
        Send(m_page, wxEVT_BUTTON, c.button);
        // Only the dialog is seen: the vanished group raises no message and is stored as 0.
        EXPECT_EQ(m_answers.Seen().size(), seen + 1) << "the dialog, and no message";
        EXPECT_EQ(Scalar(m_pSQL,
                         std::string("select GRUPPO from Magazzino where CODICE='") + c.code + "'"),
                  "0");
    }
    // M1 changed plus N1 added; deleting the groups removed no article.
    EXPECT_EQ(Scalar(m_pSQL, "select count(*) from Magazzino"), "2");
}

TEST_F(WarehouseGui, ChangedAndDeletedArticlesKeepTheirLines) {
    Add("A1", "uno");
    const long b = Add("B1", "due", 1, 1);
    Add("C1", "tre");
    m_page->UpdateList();
    m_grid->SelectLine(LineOf("B1"));
    m_answers.Push([](wxDialog* d) {
        EXPECT_EQ(Find<wxTextCtrl>(d, 6004)->GetValue(), "B1");
        EXPECT_EQ(Find<wxTextCtrl>(d, 6005)->GetValue(), "due");
        Type(d, 6004, U("Z'9\\"));
        Type(d, 6012, "");
        ConfirmLater(d);
        return wxID_NONE;
    });
    Send(m_page, wxEVT_BUTTON, 6007);
    EXPECT_EQ(Column(1), (std::vector<wxString>{"A1", U("Z'9\\"), "C1"}));
    Articolo a;
    ASSERT_EQ(ReadArticle(b, &a), ArticleRead::Found);
    EXPECT_EQ(a.CODICE, U("Z'9\\"));
    EXPECT_EQ(a.AVVISO, 0);
    EXPECT_EQ(a.ARTICOLO, "due");
    // With a minimum of 0, the quantity of 1 no longer shows green.
    EXPECT_NE(m_grid->Data().GetColor(0, 1), wxColour(0, 192, 0));

    // Delete: No changes nothing, Yes removes row and line.
    m_grid->SelectLine(1);
    // Answering No to the question changes neither the grid nor the table.
    m_answers.PushResult(wxID_NO);
    Send(m_page, wxEVT_BUTTON, 6008);
    EXPECT_EQ(m_grid->GetLine(), 3);
    m_answers.PushResult(wxID_YES);
    Send(m_page, wxEVT_BUTTON, 6008);
    EXPECT_EQ(Column(1), (std::vector<wxString>{"A1", "C1"}));
    // Yes removes both the grid line and the Magazzino row; the question asked is checked last.
    EXPECT_EQ(Scalar(m_pSQL, "select count(*) from Magazzino where RIF=" + std::to_string(b)), "0");
    const auto& seen = m_answers.Seen();
    EXPECT_EQ(seen.back().message,
              U("Siete sicuri di voler cancellare questo articolo dal magazzino?"));
}

TEST_F(WarehouseGui, ExportNamesTheFileAndReportsFailure) {
    Add("K", "k");
    m_page->UpdateList();
    // CreateTempFileName makes a file with a unique name; removing it frees that name for the
    // directory.
    const wxString dir = wxFileName::CreateTempFileName("kobexp");
    wxRemoveFile(dir);
    ASSERT_TRUE(wxMkdir(dir));
    const wxString upper = dir + "/A.TXT";
    // An upper-case .TXT extension is kept. Other names get .txt appended, so b.csv becomes
    // b.csv.txt.
    EXPECT_TRUE(m_page->WriteTXTFile(upper));
    EXPECT_TRUE(wxFileName::FileExists(upper));
    EXPECT_TRUE(m_page->WriteTXTFile(dir + "/b.csv"));
    EXPECT_TRUE(wxFileName::FileExists(dir + "/b.csv.txt"));
    // The appended name exists: asked again, No keeps it.
    m_answers.PushResult(wxID_NO);
    EXPECT_FALSE(m_page->WriteTXTFile(dir + "/b.csv"));
    ASSERT_FALSE(m_answers.Seen().empty());
    EXPECT_TRUE(m_answers.Seen().back().message.StartsWith(U("Il file ")));
    // A file that cannot be created is reported.
    EXPECT_FALSE(m_page->WriteTXTFile(dir + "/missing/c.txt"));
    EXPECT_TRUE(m_answers.Seen().back().message.StartsWith(U("Impossibile scrivere il file")));
    wxFileName::Rmdir(dir, wxPATH_RMDIR_RECURSIVE);
}

// --- options dialog ------------------------------------------------------------------------

TEST_F(WarehouseGui, OptionsRoundTripWithTheirSettings) {
    // Every setting gets a value so the dialog's opening state can be checked: MG_ORD 1 selects
    // 6000, MG_VAL 1 selects 6002, MG_CAL 1 selects 6008 and MG_MAR 0 selects 6009.
    wxConfigBase* config = wxConfigBase::Get();
    config->Write("/Settings/MG_ORD", 1L);
    config->Write("/Settings/MG_VAL", 1L);
    config->Write("/Settings/MG_CAL", 1L);
    config->Write("/Settings/MG_MAR", 0L);
    config->Write("/Settings/VL_FRA", 0.95);
    config->Write("/Settings/VL_EUR", 7.0);
    config->Write("/Settings/VL_DOL", 0.8);

    m_answers.Push([](wxDialog* d) {
        EXPECT_TRUE(Find<wxRadioButton>(d, 6000)->GetValue());
        EXPECT_TRUE(Find<wxRadioButton>(d, 6002)->GetValue());
        EXPECT_TRUE(Find<wxRadioButton>(d, 6008)->GetValue());
        EXPECT_TRUE(Find<wxRadioButton>(d, 6009)->GetValue());
        // The default currency's factor field (euro, 6005) is disabled and shows 1.000 although
        // VL_EUR holds 7.0, while the franc shows 0.950.
        EXPECT_FALSE(Find<wxWindow>(d, 6005)->IsEnabled());
        EXPECT_EQ(Find<wxTextCtrl>(d, 6005)->GetValue(), "1.000");
        EXPECT_EQ(Find<wxTextCtrl>(d, 6004)->GetValue(), "0.950");
        // Dollars become the default currency.
        Find<wxRadioButton>(d, 6003)->SetValue(true);
        // The radio event must follow SetValue for the dialog to move the fixed factor.
        wxCommandEvent ev(wxEVT_RADIOBUTTON, 6003);
        d->GetEventHandler()->ProcessEvent(ev);
        // Dollar is now fixed at 1.000, its 0.8 dropped; euro becomes editable and still shows
        // 1.000.
        EXPECT_FALSE(Find<wxWindow>(d, 6006)->IsEnabled());
        EXPECT_TRUE(Find<wxWindow>(d, 6005)->IsEnabled());
        EXPECT_EQ(Find<wxTextCtrl>(d, 6006)->GetValue(), "1.000");
        EXPECT_EQ(Find<wxTextCtrl>(d, 6005)->GetValue(), "1.000");
        // 5999 sets MG_ORD to 0 and 6010 sets MG_MAR to 1.
        Find<wxRadioButton>(d, 5999)->SetValue(true);
        Find<wxRadioButton>(d, 6010)->SetValue(true);
        ConfirmLater(d);
        return wxID_NONE;
    });
    // Conferma writes the settings: MG_VAL 2 for dollar, with VL_EUR and VL_DOL both stored as
    // 1.0.
    EXPECT_EQ(RunWarehouseOptions(m_frame, config), 5100);
    const WarehouseOptions o = ReadWarehouseOptions(config);
    EXPECT_EQ(o.MG_ORD, 0);
    EXPECT_EQ(o.MG_VAL, 2);
    EXPECT_EQ(o.MG_CAL, 1);
    EXPECT_EQ(o.MG_MAR, 1);
    EXPECT_DOUBLE_EQ(o.VL_FRA, 0.95);
    EXPECT_DOUBLE_EQ(o.VL_EUR, 1.0);
    EXPECT_DOUBLE_EQ(o.VL_DOL, 1.0);

    // Cancelling writes nothing.
    m_answers.Push([](wxDialog* d) {
        Find<wxRadioButton>(d, 6000)->SetValue(true);
        return 5101;
    });
    EXPECT_EQ(RunWarehouseOptions(m_frame, config), 5101);
    EXPECT_EQ(config->ReadLong("/Settings/MG_ORD", -1), 0);
}

TEST_F(WarehouseGui, ValuesOutsideTheRadioButtonsAreKeptUnlessPicked) {
    wxConfigBase* config = wxConfigBase::Get();
    // 5, 9 and 7 match no radio button. The dialog keeps them on Conferma and writes only MG_CAL,
    // whose button was picked.
    config->Write("/Settings/MG_ORD", 5L);
    config->Write("/Settings/MG_VAL", 9L);
    config->Write("/Settings/MG_MAR", 7L);
    m_answers.Push([](wxDialog* d) {
        // No default currency: no factor field is disabled.
        for (int id : {6004, 6005, 6006}) EXPECT_TRUE(Find<wxWindow>(d, id)->IsEnabled()) << id;
        Find<wxRadioButton>(d, 6008)->SetValue(true);  // MG_CAL picked
        ConfirmLater(d);
        return wxID_NONE;
    });
    ASSERT_EQ(RunWarehouseOptions(m_frame, config), 5100);
    EXPECT_EQ(config->ReadLong("/Settings/MG_ORD", -1), 5);
    EXPECT_EQ(config->ReadLong("/Settings/MG_VAL", -1), 9);
    EXPECT_EQ(config->ReadLong("/Settings/MG_MAR", -1), 7);
    EXPECT_EQ(config->ReadLong("/Settings/MG_CAL", -1), 1);

    // The article dialog does likewise: SELCAL 3 stays, and CALCOLO 4 becomes 1 because its button
    // 6022 was picked.
    CDlgMagArt dlg(m_frame);
    dlg.CODICE = "X";
    dlg.SELCAL = 3;
    dlg.CALCOLO = 4;
    m_answers.Push([](wxDialog* d) {
        Find<wxRadioButton>(d, 6022)->SetValue(true);
        ConfirmLater(d);
        return wxID_NONE;
    });
    ASSERT_EQ(dlg.ShowModal(), 5100);
    EXPECT_EQ(dlg.SELCAL, 3);
    EXPECT_EQ(dlg.CALCOLO, 1);
}

// A factor the dialog cannot read ("1,0.5") stays as typed when another default currency is
// chosen, for the confirmation to refuse naming it; only the default currency's own factor
// becomes 1, whatever it held.
TEST_F(WarehouseGui, AFactorThatIsNoNumberSurvivesAnotherDefaultCurrency) {
    CDlgMagazzino dlg(m_frame);
    dlg.VL_FRA = 1;
    dlg.VL_EUR = 2;
    dlg.VL_DOL = 3;
    dlg.MG_VAL = 0;
    wxString dollar, euro;
    const size_t before = m_answers.Seen().size();
    m_answers.Push([&](wxDialog* d) {
        // Two factors that do not parse. Choosing euro (6002) as default then fixes euro's factor
        // at 1 and leaves the dollar text as typed.
        Type(d, 6006, L"1,0.5");
        Type(d, 6005, L"2,0.5");
        Find<wxRadioButton>(d, 6002)->SetValue(true);
        Send(d, wxEVT_RADIOBUTTON, 6002);
        dollar = Find<CNumberCtrl>(d, 6006)->GetValue();
        euro = Find<CNumberCtrl>(d, 6005)->GetValue();
        ConfirmLater(d);
        return wxID_NONE;
    });
    // Conferma is refused with a message quoting "1,0.5", so the fallback cancel ends the dialog.
    // Seen grows by the dialog and that message.
    EXPECT_EQ(dlg.ShowModal(), wxID_CANCEL);
    EXPECT_EQ(dollar, L"1,0.5");
    EXPECT_EQ(CNumberCtrl::StrToDouble(euro), 1.0) << euro;
    ASSERT_EQ(m_answers.Seen().size(), before + 2);
    EXPECT_TRUE(m_answers.Seen().back().message.Contains(L"\"1,0.5\""))
        << m_answers.Seen().back().message;
}

TEST_F(WarehouseGui, ZeroFactorKeepsTheDialogOpen) {
    struct Case {
        double fra, eur, dol;
        const char* message;
    } cases[] = {
        // Only the first zero factor is reported.
        {0, 0, 2, "Il campo di conversione del Franco non può essere uguale a zero!"},
        // A factor that shows as 0.000 is zero.
        {1, 0.0004, 2, "Il campo di conversione dell'Euro non può essere uguale a zero!"},
    };
    for (const Case& c : cases) {
        CDlgMagazzino dlg(m_frame);
        dlg.VL_FRA = c.fra;
        dlg.VL_EUR = c.eur;
        dlg.VL_DOL = c.dol;
        // Dollar is the default currency here; of the other two factors, franc is checked before
        // euro.
        dlg.MG_VAL = 2;
        const size_t before = m_answers.Seen().size();
        m_answers.Push([](wxDialog* d) {
            ConfirmLater(d);
            return wxID_NONE;
        });
        EXPECT_EQ(dlg.ShowModal(), wxID_CANCEL);
        // One dialog and one refusal message for each case.
        ASSERT_EQ(m_answers.Seen().size(), before + 2);
        EXPECT_EQ(m_answers.Seen().back().message, U(c.message));
    }
}

TEST_F(WarehouseGui, GroupsAreAddedRenamedAndDeletedFromTheOptions) {
    const long viti = InsertGroup("Viti");
    InsertGroup("Dadi");
    Add("A", "a", 0, 0, false, viti);
    // A CliGrp rule and an article both point at Viti, so deleting Viti must remove the rule and
    // reset the article's group.
    Exec(m_pSQL, "insert into CliGrp (NCLIENTE,NGRUPPO,SELCAL,CALCOLO,MARGINE) values (1," +
                     std::to_string(viti) + ",0,0,5)");
    CDlgMagazzino dlg(m_frame);
    dlg.VL_FRA = dlg.VL_EUR = dlg.VL_DOL = 1;
    std::vector<wxString> refusals;
    wxListCtrl* list = nullptr;
    // name(text) builds a handler for the group-name dialog: it types text into field 5999 and
    // confirms.
    auto name = [](const char* text) {
        return [text](wxDialog* g) {
            Type(g, 5999, U(text));
            ConfirmLater(g);
            return wxID_NONE;
        };
    };
    // The inner answers are queued while the options dialog is open, in the order its buttons open
    // them; each refusal takes one message box answered OK.
    m_answers.Push([&](wxDialog* d) {
        list = Find<wxListCtrl>(d, 6012);
        EXPECT_EQ(list->GetItemCount(), 2);
        EXPECT_EQ(list->GetItemText(0), "Dadi");
        // A duplicate in other letter case is refused.
        m_answers.Push(name("viti"));
        m_answers.PushResult(wxID_OK);
        Send(d, wxEVT_BUTTON, 6013);
        EXPECT_EQ(list->GetItemCount(), 2);
        // A new group goes to the top.
        m_answers.Push(name("Rondelle"));
        Send(d, wxEVT_BUTTON, 6013);
        EXPECT_EQ(list->GetItemText(0), "Rondelle");
        // Viti -> VITI is refused, Viti unchanged is accepted.
        list->SetItemState(2, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        m_answers.Push(name("VITI"));
        m_answers.PushResult(wxID_OK);
        Send(d, wxEVT_BUTTON, 6014);
        // Renaming a group to its own unchanged name is not a duplicate.
        m_answers.Push(name("Viti"));
        Send(d, wxEVT_BUTTON, 6014);
        m_answers.Push(name("Viti inox"));
        Send(d, wxEVT_BUTTON, 6014);
        EXPECT_EQ(list->GetItemText(2), "Viti inox");
        // Delete it: No keeps it, Yes removes it with its rules and links.
        m_answers.PushResult(wxID_NO);
        Send(d, wxEVT_BUTTON, 6015);
        EXPECT_EQ(list->GetItemCount(), 3);
        m_answers.PushResult(wxID_YES);
        Send(d, wxEVT_BUTTON, 6015);
        EXPECT_EQ(list->GetItemCount(), 2);
        // The options dialog is cancelled, yet the checks below find the group changes already
        // stored: they are written when each button acts, not on Conferma.
        return 5101;
    });
    EXPECT_EQ(dlg.ShowModal(), 5101);
    for (const auto& s : m_answers.Seen())
        if (s.message.StartsWith("Il campo nome")) refusals.push_back(s.message);
    // Exactly two refusals: "viti" when adding and "VITI" when renaming.
    EXPECT_EQ(refusals.size(), 2u);
    EXPECT_EQ(Scalar(m_pSQL, "select string_agg(CATEGORIA,',' order by CATEGORIA) from Gruppi"),
              "Dadi,Rondelle");
    EXPECT_EQ(Scalar(m_pSQL, "select count(*) from CliGrp"), "0");
    EXPECT_EQ(Scalar(m_pSQL, "select GRUPPO from Magazzino"), "0");
}

// --- price list ----------------------------------------------------------------------------

// Prepares the printout on an A4 bitmap at 100 dpi and draws each page; returns the pages drawn.
std::vector<wxImage> RenderPriceList(MagPanelPrint& printout) {
    // 827 by 1169 pixels is A4, 210 by 297 mm, at 100 dpi.
    const int w = 827, h = 1169;
    wxBitmap first(w, h, 24);
    wxMemoryDC prepareDc(first);
    printout.SetDC(&prepareDc);
    printout.SetPPIScreen(96, 96);
    printout.SetPPIPrinter(100, 100);
    printout.SetPageSizePixels(w, h);
    printout.SetPageSizeMM(210, 297);
    printout.SetPaperRectPixels(wxRect(0, 0, w, h));
    // Pages are measured on a DC holding the first bitmap, before any page is drawn.
    printout.OnPreparePrinting();
    int minPage, maxPage, from, to;
    printout.GetPageInfo(&minPage, &maxPage, &from, &to);
    std::vector<wxImage> pages;
    // The bounds and HasPage keep the loop from drawing page numbers the printout does not report.
    for (int p = minPage; p >= 1 && p <= maxPage && printout.HasPage(p); ++p) {
        wxBitmap bitmap(w, h, 24);
        {
            wxMemoryDC dc(bitmap);
            // Each page starts white, so DarkRows counts only what OnPrintPage drew.
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            printout.SetDC(&dc);
            EXPECT_TRUE(printout.OnPrintPage(p));
            // The bitmap is released from the DC before ConvertToImage reads it.
            dc.SelectObject(wxNullBitmap);
        }
        pages.push_back(bitmap.ConvertToImage());
    }
    // Leaves the printout with no pointer to the memory DCs, which are gone after return.
    printout.SetDC(nullptr);
    return pages;
}

// Dark pixels in a band of rows of the image.
int DarkRows(const wxImage& img, int top, int bottom) {
    int n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < img.GetWidth(); ++x) {
            // wxImage data is three bytes per pixel, row after row. A pixel counts as dark when
            // R+G+B is under 384; the result counts pixels, not rows.
            const unsigned char* d = img.GetData() + (y * img.GetWidth() + x) * 3;
            if (d[0] + d[1] + d[2] < 3 * 128) ++n;
        }
    return n;
}

TEST_F(WarehouseGui, PriceListPrintsTheListedLinesOnPages) {
    wxPageSetupDialogData setup;
    // Zero margins, so printed positions depend only on the printout's own layout.
    setup.SetMarginTopLeft(wxPoint(0, 0));
    setup.SetMarginBottomRight(wxPoint(0, 0));
    {
        // An empty list: one page with its frame and headings.
        m_page->UpdateList();
        MagPanelPrint printout("Gestione magazzino", m_page, &setup);
        const auto pages = RenderPriceList(printout);
        ASSERT_EQ(pages.size(), 1u);
        // PageStarts lists the first line of each page plus the end: {0, 0} is one page with no
        // lines.
        EXPECT_EQ(printout.PageStarts(), (std::vector<int>{0, 0}));
        EXPECT_GT(DarkRows(pages[0], 40, 80), 0);  // the heading
    }
    Exec(m_pSQL,
         "insert into Magazzino (NASCOSTO,GRUPPO,CODICE,ARTICOLO,QTA,AVVISO,LISTINO) "
         "select false,0,'P'||lpad(i::text,3,'0'),'Art '||i,case when i<=5 then 0 else 9 end,"
         "1,i from generate_series(1,100) i");
    m_page->UpdateList();
    {
        MagPanelPrint printout("Gestione magazzino", m_page, &setup);
        const auto pages = RenderPriceList(printout);
        // 47 lines per page, so 100 lines give pages starting at 0, 47 and 94, the last holding 6
        // lines.
        EXPECT_EQ(printout.PageStarts(), (std::vector<int>{0, 47, 94, 100}));
        ASSERT_EQ(pages.size(), 3u);
        // Page 3 holds six rows: ink below the column headings, none further down.
        const double mm = 100 / 25.4;
        const int rowsTop = int((18.5 + 22.5) * mm), rowsEnd = int((18.5 + 22.5 + 6 * 5) * mm);
        EXPECT_GT(DarkRows(pages[2], rowsTop, rowsEnd), 0);
        // From 10 pixels below the rows down to 268.5 mm, pixel 1057, nothing may be drawn.
        EXPECT_EQ(DarkRows(pages[2], rowsEnd + 10, int((18.5 + 250) * mm)), 0);
    }
    // Filtered to the articles below their minimum: what the page lists.
    Tick(m_page, 6001, true);
    // Articles 1 to 5 have 0 in stock against a minimum of 1. The printout follows the filtered
    // grid: one page of 5 lines.
    ASSERT_EQ(m_grid->GetLine(), 5);
    MagPanelPrint filtered("Gestione magazzino", m_page, &setup);
    RenderPriceList(filtered);
    EXPECT_EQ(filtered.PageStarts(), (std::vector<int>{0, 5}));

    // Without a page set-up there is nothing to print.
    MagPanelPrint none("x", m_page, nullptr);
    int a, b, c, d;
    none.GetPageInfo(&a, &b, &c, &d);
    EXPECT_EQ(b, 0);
    EXPECT_FALSE(none.HasPage(1));
}

// A price list of six pages printed through the print command, its printer dialog and the
// toolkit's file printer, with a range typed into "Pagine:": the file holds the pages the range
// names, each once and in order whatever the order typed, as each page's own number says
// ("N di 6"); copies repeat them, collated or not; all pages and the current page print as before.
TEST_F(WarehouseGui, APageRangePrintsThePagesItNames) {
    // 250 lines at 47 per page need six pages, which the "N di 6" footer shows.
    Exec(m_pSQL,
         "insert into Magazzino (NASCOSTO,GRUPPO,CODICE,ARTICOLO,QTA,AVVISO,LISTINO) "
         "select false,0,'P'||lpad(i::text,3,'0'),'Art '||i,9,1,i from generate_series(1,250) i");
    m_page->UpdateList();
    m_frame->Show();
    struct Case {
        const char* name;
        kobtest::PrinterDialogChoices choices;
        std::vector<int> pages;  // the page numbers in the file, in order
    };
    const Case cases[] = {
        {"all pages", {}, {1, 2, 3, 4, 5, 6}},
        {"2-3", {"2-3"}, {2, 3}},
        {"4-5", {"4-5"}, {4, 5}},
        {"1,3", {"1,3"}, {1, 3}},
        {"1,3-4", {"1,3-4"}, {1, 3, 4}},
        {"5-9", {"5-9"}, {5, 6}},
        {"3-4,1: in order", {"3-4,1"}, {1, 3, 4}},
        {"1-3,2-4: each once", {"1-3,2-4"}, {1, 2, 3, 4}},
        {"5-,2: to the last page", {"5-,2"}, {2, 5, 6}},
        {"2-3 twice, collated", {"2-3", false, 2, true}, {2, 3, 2, 3}},
        {"2-3 twice, not collated", {"2-3", false, 2, false}, {2, 2, 3, 3}},
        {"current page", {"", true}, {1}},
    };
    // One folder for every PDF; each run writes under its own name, list1, list2 and so on.
    kobtest::TempFolder folder;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The printer dialog is let through, to be driven by the choices passed to
        // RunPrintCommand.
        m_answers.Push([](wxDialog*) { return int(wxID_NONE); });  // the printer dialog shows
        const kobtest::CommandRun run =
            kobtest::RunPrintCommand(m_frame, m_page, folder, "list" + std::to_string(++n), {},
                                     wxID_YES, kobtest::PrinterDialog::Print, c.choices);
        EXPECT_TRUE(run.printed);
        EXPECT_TRUE(run.messages.empty());
        // Page numbers are read from the PDF's "N di 6" texts in file order, so reordering, merged
        // overlaps and copies all show in the list.
        EXPECT_EQ(kobtest::PdfPageNumbers(run.pdf, "([0-9]+) di 6"), c.pages);
    }
}

TEST_F(WarehouseGui, PreviewCommandBuildsThePriceList) {
    wxPrintData printData;
    wxPageSetupDialogData setup;
    m_page->UpdateList();
    // The preview fills printData, which must be portrait afterwards. The frame is closed, and the
    // Yield lets its deletion run.
    wxPreviewFrame* preview = PreviewCurrentPage(m_frame, m_page, &printData, &setup);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(printData.GetOrientation(), wxPORTRAIT);
    preview->Close(true);
    kobtest::Yield();
}

}  // namespace

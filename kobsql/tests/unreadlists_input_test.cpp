// Lists and summaries of the main window that could not be read, driven with the real keyboard and
// mouse: the payments summary whose own connection the server ends while it reads, the reminders
// page shown or given another type after the connection was lost, the documents, accounts and
// statistics pages whose types cannot be read, "Stampa tutti" over a list read before the
// connection was lost, and the customer search and locality look-ups that cannot be read. What was
// not read shows no figure and is never printed, previewed or saved as the answer, nor listed as
// nothing found; it is told once, and read again after "Ripristina connessione SQL". The program
// runs on a display of its own, whose pointer and keys are its own.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/config.h>
#include <wx/datectrl.h>
#include <wx/intl.h>
#include <wx/listbook.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/prntbase.h>
#include <wx/progdlg.h>
#include <wx/srchctrl.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>
#include <wx/treectrl.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include <clocale>
#include <functional>
#include <string>
#include <vector>

#include "clientifixture.h"
#include "datefield.h"
#include "dbconfig.h"
#include "docpanel.h"
#include "docseed.h"
#include "endedsession.h"
#include "framesteps.h"
#include "gtkprint.h"
#include "keyinput.h"
#include "kobids.h"
#include "kobpanel.h"
#include "msgbox.h"
#include "ovgrid.h"
#include "ricpanel.h"
#include "riepanel.h"
#include "riepanelprint.h"
#include "schemaprompt.h"
#include "sqlvox.h"
#include "tempfolder.h"
#include "testdb.h"
#include "testwx.h"
#include "textlabel.h"
#include "wxkobsqlmain.h"

namespace {

using kobtest::Wait;

std::string DaysAgo(int days) {
    return std::string(
        (wxDateTime::Today() - wxDateSpan::Days(days)).Format("%Y-%m-%d").utf8_str());
}

// The main window on a connection of its own (m_pSQL), which the server can end as a cut link
// would, while the test database's own connection stays.
class UnreadListsInput : public testing::Test {
protected:
    static void SetUpTestSuite() {
        DeclinePrompt prompt;
        ASSERT_TRUE(CDBConfig::InitializeDB(kobtest::Db().Handle(), prompt));
    }
    void SetUp() override {
        kobtest::ResetConfig();
        kobtest::Config()->Write("/Settings/DT_AVV", 0L);
        void* h = kobtest::Db().Handle();
        kobtest::Exec(h, "delete from Documenti");
        kobtest::Exec(h, "delete from Conti");
        m_pSQL = kobtest::Db().Connect();
    }
    void TearDown() override {
        if (frame) frame->Destroy();
        Wait();
        if (m_pSQL != kobtest::Db().Handle()) CSqlVox::Close(m_pSQL);
        m_pSQL = kobtest::Db().Handle();
    }

    // A document type with its four tables made afresh.
    static void Type(long rif, const std::string& name, bool creditor = false) {
        const std::string n = docseed::Table("", rif);
        kobtest::Exec(kobtest::Db().Handle(),
                      "drop table if exists DOC" + n + ",CNT" + n + ",RIC" + n + ",ALL" + n);
        docseed::Type t;
        t.rif = rif;
        t.riflink = rif;
        t.dicitura = name;
        t.tmov = creditor;
        docseed::MakeType(kobtest::Db().Handle(), t);
    }
    // A document of the type rif, unpaid, dated days ago with a term of 10 days.
    static void Doc(long rif, long nkob, const std::string& cliente, double totale, int days = 0) {
        docseed::Doc d = docseed::DocNo(nkob, DaysAgo(days));
        d.cliente = cliente;
        d.totale = totale;
        d.termine = 10;
        docseed::MakeDoc(kobtest::Db().Handle(), rif, d);
    }

    void Open() {
        frame = new wxKobSQLFrame(nullptr, L"Brenvik");
        frame->Show();
        frame->Raise();
        Wait(300);
    }
    void ShowPage(int id) {
        framesteps::ShowPage(frame.get(), id);
        Wait();
    }
    wxWindow* CurrentPage() const { return frame->m_pListBook->GetCurrentPage(); }
    // The key with modifiers pressed over the page on show, as the user reaches a command of the
    // menus from it.
    void Press(int key, int modifiers) {
        const wxRect r = CurrentPage()->GetScreenRect();
        sim.MouseMove(r.x + r.width / 2, r.y + r.height / 2);
        Wait(50);
        sim.Char(key, modifiers);
        Wait(300);
    }
    // Ends the session of the main window's connection, as a link cut or a server restarted.
    static void CutConnection() { kobtest::EndSession(m_pSQL); }

    // How a read comes to fail while the program runs: the session of the main window's connection
    // ended by the server, or the table held locked by another workstation past the lock time-out
    // of the main window's connection (the connection stays).
    struct Breakage {
        const char* name;
        bool ended;
        const char* reason;  // in what the server said (lower case); null: not looked at
    };
    static constexpr Breakage kBreakages[] = {
        {"table locked", false, "lock timeout"},
        {"connection ended", true, nullptr},
    };
    // Breaks the reads of table as breakage says; a lock is held by the connection returned (null
    // for an ended session), which Mend lets go.
    static void* Break(const Breakage& breakage, const std::string& table) {
        if (breakage.ended) {
            CutConnection();
            return nullptr;
        }
        void* holder = kobtest::Db().Connect();
        kobtest::Exec(holder, "begin");
        kobtest::Exec(holder, "lock table " + table + " in access exclusive mode");
        kobtest::Exec(m_pSQL, "set lock_timeout = '100ms'");
        return holder;
    }
    static void Mend(void* holder) {
        if (!holder) return;
        kobtest::Exec(holder, "rollback");
        CSqlVox::Close(holder);
        kobtest::Exec(m_pSQL, "reset lock_timeout");
    }
    // The box is the usual database message, as an error, with the server's reason when asked.
    static void ExpectDbError(const kobtest::SeenDialog& box, const Breakage& breakage) {
        EXPECT_TRUE(box.message.StartsWith(KOB_DB_ERROR)) << box.className << ": " << box.message;
        EXPECT_TRUE(box.style & wxICON_ERROR) << box.className;
        if (breakage.reason) {
            EXPECT_NE(box.message.Lower().Find(breakage.reason), wxNOT_FOUND) << box.message;
        }
    }

    // The labels of the reminders tree, depth first.
    std::vector<wxString> Tree() const {
        std::vector<wxString> labels;
        wxTreeCtrl* tree = frame->m_pRicPanel->GetTree();
        std::function<void(const wxTreeItemId&)> walk = [&](const wxTreeItemId& node) {
            wxTreeItemIdValue cookie;
            for (wxTreeItemId c = tree->GetFirstChild(node, cookie); c.IsOk();
                 c = tree->GetNextChild(node, cookie)) {
                labels.push_back(tree->GetItemText(c));
                walk(c);
            }
        };
        if (tree->GetRootItem().IsOk()) walk(tree->GetRootItem());
        return labels;
    }

    // An answer that runs the dialog for real, away from the corner where other programs' windows
    // appear: steps run inside its modal loop, and the dialog is then cancelled if still open.
    static kobtest::ModalAnswers::Answer RunForReal(std::function<void(wxDialog*)> steps) {
        return [steps](wxDialog* d) {
            d->Move(420, 220);
            d->CallAfter([steps, d] {
                steps(d);
                if (d->IsModal()) d->EndModal(wxID_CANCEL);
            });
            return static_cast<int>(wxID_NONE);
        };
    }

    // No print preview was shown; one that was is closed.
    static void ExpectNoPreview() {
        for (wxWindow* window : wxTopLevelWindows) {
            if (auto* preview = wxDynamicCast(window, wxPreviewFrame)) {
                ADD_FAILURE() << "a preview was shown";
                preview->Destroy();
            }
        }
    }

    // Each box shown is the usual database message, as an error.
    static void ExpectDbErrors(const std::vector<kobtest::SeenDialog>& seen) {
        for (const kobtest::SeenDialog& box : seen) {
            EXPECT_TRUE(box.message.StartsWith(KOB_DB_ERROR))
                << box.className << ": " << box.message;
            EXPECT_TRUE(box.style & wxICON_ERROR) << box.className;
        }
    }

    wxWeakRef<wxKobSQLFrame> frame;
    wxUIActionSimulator sim;
};

// "Aggiorna" on the payments summary, and the summary's own connection ended by the server while
// it waits for the debtors' documents: no figure is shown, the usual database message says so
// once, and Ctrl+P, "Anteprima di stampa" and Ctrl+S ("Stampa su file") refuse with that message
// instead of printing or saving an empty debtor list. "Aggiorna" then reads the summary again.
TEST_F(UnreadListsInput, PaymentsSummaryWhoseConnectionEndsWhileItReadsShowsNoFigure) {
    Type(1, "Fatture");
    Type(2, "Acquisti", true);
    void* h = kobtest::Db().Handle();
    kobtest::Exec(h,
                  "insert into Conti (RIF,NBMP,CONTO,IBAN,NSTD,VALUTA,TIPO) values "
                  "(1,0,'Banca','','',0,0)");
    Doc(1, 1, "Bianchi", 100);
    kobtest::Exec(h,
                  "insert into CNT_001 (NKOB,DATA,RIFCNT,VALUTA,TMOV,IMPORTO,OPERAZIONE) values "
                  "(1,'" +
                      DaysAgo(0) + "',1,0,false,40,'acconto')");
    Doc(2, 3, "Verdi", 25.5);
    Open();
    ShowPage(PAGE_RIEPILOGO);
    RiePanel* summary = frame->m_pRiePanel;

    // Another workstation holds the debtors' documents: the summary's statement waits there until
    // the server ends its session.
    void* holder = kobtest::Db().Connect();
    kobtest::Exec(holder, "begin");
    kobtest::Exec(holder, "lock table DOC_001 in access exclusive mode");
    kobtest::ModalAnswers answers;
    answers.PushResult(wxID_OK);
    kobtest::ClickOn(sim, summary->FindWindow(6004));  // "Aggiorna"
    const std::string waiting = "relation = 'doc_001'::regclass";
    ASSERT_TRUE(kobtest::WaitUntilWaitingOnLock(h, waiting));
    EXPECT_EQ(kobtest::Scalar(h,
                              "select pg_terminate_backend(pid, 10000) from pg_locks where not "
                              "granted and " +
                                  waiting),
              "t");
    kobtest::Exec(holder, "rollback");
    CSqlVox::Close(holder);
    while (summary->IsComputing()) Wait(10);
    Wait();

    for (int list = 1; list <= 3; ++list) EXPECT_EQ(summary->Grid(list)->GetLine(), 0) << list;
    ASSERT_EQ(answers.Seen().size(), 1u);
    EXPECT_TRUE(kobtest::FirstIsDbError(answers.Seen()));

    // Print, preview and save of the list on show, and of the debtors list, are refused.
    answers.Clear();
    Press('p', wxMOD_CONTROL);
    framesteps::Command(frame.get(), ID_ANTEPRIMA);
    kobtest::ClickOn(sim, summary->Grid(3));
    Press('s', wxMOD_CONTROL);
    EXPECT_EQ(answers.Seen().size(), 3u);
    ExpectDbErrors(answers.Seen());
    for (wxWindow* window : wxTopLevelWindows)
        EXPECT_EQ(wxDynamicCast(window, wxPreviewFrame), nullptr);

    // Read again: the figures of the period, and the save asks for its file.
    answers.Clear();
    kobtest::ClickOn(sim, summary->FindWindow(6004));
    while (summary->IsComputing()) Wait(10);
    Wait();
    EXPECT_TRUE(answers.Seen().empty());
    const OVGrid* glo = summary->Grid(1);
    ASSERT_GT(glo->GetLine(), 0);
    const int last = glo->GetLine() - 1;
    EXPECT_EQ(glo->GetValue(1, last), L"Scoperti");
    EXPECT_EQ(glo->GetValue(2, last), L"25.50");
    EXPECT_EQ(glo->GetValue(3, last), L"60.00");
    ASSERT_EQ(summary->Grid(3)->GetLine(), 1);
    EXPECT_EQ(summary->Grid(3)->GetValue(4, 0), L"60.00");
    answers.PushResult(wxID_CANCEL);
    Press('s', wxMOD_CONTROL);
    ASSERT_EQ(answers.Seen().size(), 1u);
    EXPECT_EQ(answers.Seen()[0].className, "wxFileDialog");
}

// A payments summary computed, then computed again and cancelled with the progress dialog's
// "Annulla" while it reads: its lists are emptied and "Operazione annullata!" is told; "Anteprima
// di stampa" and Ctrl+S ("Stampa su file") then refuse, saying the summary was cancelled, instead
// of showing or writing empty lists as the period's summary. "Aggiorna" makes it again.
TEST_F(UnreadListsInput, ACancelledPaymentsSummaryIsNeitherPreviewedNorSaved) {
    Type(1, "Fatture");
    void* h = kobtest::Db().Handle();
    Doc(1, 1, "Bianchi", 100);
    Open();
    ShowPage(PAGE_RIEPILOGO);
    RiePanel* summary = frame->m_pRiePanel;
    auto compute = [&] {
        kobtest::ClickOn(sim, summary->FindWindow(6004));  // "Aggiorna"
        while (summary->IsComputing()) Wait(10);
        Wait();
    };
    compute();
    ASSERT_GT(summary->Grid(3)->GetLine(), 0);

    // Another workstation holds the debtors' documents: the summary waits there until cancelled.
    void* holder = kobtest::Db().Connect();
    kobtest::Exec(holder, "begin");
    kobtest::Exec(holder, "lock table DOC_001 in access exclusive mode");
    kobtest::ModalAnswers answers;
    answers.PushResult(wxID_OK);
    kobtest::ClickOn(sim, summary->FindWindow(6004));
    ASSERT_TRUE(kobtest::WaitUntilWaitingOnLock(h, "relation = 'doc_001'::regclass"));
    ASSERT_NE(summary->Progress(), nullptr);
    kobtest::ClickOn(sim, summary->Progress()->FindWindow(wxID_CANCEL));
    while (summary->IsComputing()) Wait(10);
    Wait();
    kobtest::Exec(holder, "rollback");
    CSqlVox::Close(holder);
    ASSERT_EQ(answers.Seen().size(), 1u);
    EXPECT_EQ(answers.Seen()[0].message, L"Operazione annullata!");
    for (int list = 1; list <= 3; ++list) EXPECT_EQ(summary->Grid(list)->GetLine(), 0) << list;

    answers.Clear();
    framesteps::Command(frame.get(), ID_ANTEPRIMA);
    Press('s', wxMOD_CONTROL);
    ASSERT_EQ(answers.Seen().size(), 2u);
    for (const kobtest::SeenDialog& box : answers.Seen()) {
        EXPECT_EQ(box.message, wxString::FromUTF8("L'elaborazione del riepilogo \xc3\xa9 stata "
                                                  "annullata: premere \"Aggiorna\" per "
                                                  "elaborarlo di nuovo."))
            << box.className;
        EXPECT_TRUE(box.style & wxICON_WARNING) << box.className;
    }
    ExpectNoPreview();

    answers.Clear();
    compute();
    EXPECT_TRUE(answers.Seen().empty());
    EXPECT_GT(summary->Grid(3)->GetLine(), 0);
    answers.PushResult(wxID_CANCEL);
    Press('s', wxMOD_CONTROL);
    ASSERT_EQ(answers.Seen().size(), 1u);
    EXPECT_EQ(answers.Seen()[0].className, "wxFileDialog");
}

// The payments summary before its first "Aggiorna": its empty lists are no summary of the period
// the date fields show, so "Anteprima di stampa" and Ctrl+S ("Stampa su file") say to compute it
// first. Computed, then "Periodo dal" typed anew without "Aggiorna": the printout names the period
// its figures were computed for, never the one typed since.
TEST_F(UnreadListsInput, APaymentsSummaryPrintsOnlyWhatWasComputedAndForItsPeriod) {
    // The program's own language, as at its start: the date fields take dd.mm.yyyy.
    wxLocale italian;
    ASSERT_TRUE(italian.Init(wxLANGUAGE_ITALIAN_SWISS));
    ASSERT_NE(setlocale(LC_NUMERIC, "C"), nullptr);
    Type(1, "Fatture");
    Doc(1, 1, "Bianchi", 100);
    Open();
    ShowPage(PAGE_RIEPILOGO);
    RiePanel* summary = frame->m_pRiePanel;
    kobtest::ModalAnswers answers;
    framesteps::Command(frame.get(), ID_ANTEPRIMA);
    Press('s', wxMOD_CONTROL);
    EXPECT_EQ(answers.Seen().size(), 2u);
    for (const kobtest::SeenDialog& box : answers.Seen()) {
        EXPECT_EQ(box.message,
                  L"Il riepilogo non \u00e9 ancora stato elaborato: premere "
                  L"\"Aggiorna\" per elaborarlo.")
            << box.className;
        EXPECT_TRUE(box.style & wxICON_WARNING) << box.className;
    }
    ExpectNoPreview();

    answers.Clear();
    kobtest::ClickOn(sim, summary->FindWindow(6004));  // "Aggiorna"
    while (summary->IsComputing()) Wait(10);
    Wait();
    ASSERT_TRUE(answers.Seen().empty()) << answers.Seen()[0].message;
    ASSERT_GT(summary->Grid(3)->GetLine(), 0);
    const wxString computed =
        L"Periodo dal " +
        wxDateTime(1, wxDateTime::Jan, wxDateTime::Today().GetYear()).Format("%d.%m.%Y") + L" al " +
        wxDateTime::Today().Format("%d.%m.%Y");

    auto* from = dynamic_cast<wxDatePickerCtrl*>(summary->FindWindow(5999));
    ASSERT_TRUE(from && DateFieldText(from));
    kobtest::TypeAndTab(sim, DateFieldText(from), "15.03.2021");
    Wait();
    ASSERT_EQ(from->GetValue().FormatISODate(), "2021-03-15");

    kobtest::TempFolder tmp;
    const std::string pdf = tmp.Path("riepilogo.pdf");
    wxPageSetupDialogData setup;
    RiePanelPrint printout(L"Riepilogo pagamenti", summary, &setup);
    wxPrintData data;
    data.SetPaperId(wxPAPER_A4);
    ASSERT_EQ("", kobtest::PrintThroughGtk(printout, data, pdf));
    const std::vector<kobtest::PdfWord> words = kobtest::PdfWords(pdf);
    EXPECT_EQ(kobtest::PdfPhrases(words, computed).size(), 1u) << computed;
    EXPECT_TRUE(kobtest::PdfPhrases(words, L"15.03.2021").empty());
}

// The reminders page shown for the first time after the connection was lost: its types cannot be
// read, which is told once; Ctrl+P and "Anteprima di stampa" then refuse with the usual database
// message, never "Nessun richiamo da stampare!" while letters are due. "Ripristina connessione
// SQL" reads the page again.
TEST_F(UnreadListsInput, RemindersFirstShownAfterACutAreNotPrintedAsNone) {
    Type(3, "Fatture");
    kobtest::Config()->Write("/Settings/DF_DOC", 3L);
    Doc(3, 1, "Rossi SA", 1234.5, 20);
    Open();
    CutConnection();
    kobtest::ModalAnswers answers;
    ShowPage(PAGE_RICHIAMI);
    ASSERT_EQ(answers.Seen().size(), 1u);
    EXPECT_TRUE(kobtest::FirstIsDbError(answers.Seen()));
    EXPECT_TRUE(Tree().empty());

    answers.Clear();
    Press('p', wxMOD_CONTROL);
    framesteps::Command(frame.get(), ID_ANTEPRIMA);
    EXPECT_EQ(answers.Seen().size(), 2u);
    ExpectDbErrors(answers.Seen());

    framesteps::ReconnectTo(frame.get(), answers, kobtest::Db());
    const std::vector<wxString> tree = Tree();
    ASSERT_EQ(tree.size(), 3u);
    EXPECT_TRUE(tree[2].StartsWith(L"Fatture N\u00b0 03.000001")) << tree[2];
}

// Another type chosen on the reminders page after the connection was lost: the choice shows the
// type picked and the tree nothing, never the letters of the type before under its name, and
// Ctrl+P refuses with the usual database message. "Ripristina connessione SQL" reads the type
// picked.
TEST_F(UnreadListsInput, RemindersOfATypeChosenAfterACutShowNothingOfTheTypeBefore) {
    Type(3, "Fatture");
    Type(4, "Note");
    kobtest::Config()->Write("/Settings/DF_DOC", 3L);
    Doc(3, 1, "Rossi SA", 1234.5, 20);
    Doc(4, 1, "Bianchi", 80, 20);
    Open();
    ShowPage(PAGE_RICHIAMI);
    ASSERT_EQ(Tree().size(), 3u);
    ASSERT_TRUE(Tree()[2].StartsWith(L"Fatture N\u00b0"));

    CutConnection();
    kobtest::ModalAnswers answers;
    answers.PushResult(wxID_OK);
    // The next type ("Note" follows "Fatture") picked with the keyboard.
    wxChoice* types = frame->m_pRicPanel->GetChoice();
    const wxRect r = types->GetScreenRect();
    sim.MouseMove(r.x + r.width / 2, r.y + r.height / 2);
    Wait(50);
    types->SetFocus();
    Wait(50);
    sim.Char(WXK_DOWN);
    Wait(300);
    EXPECT_EQ(types->GetStringSelection(), L"Note");
    ASSERT_EQ(answers.Seen().size(), 1u);
    EXPECT_TRUE(kobtest::FirstIsDbError(answers.Seen()));
    EXPECT_TRUE(Tree().empty());

    answers.Clear();
    Press('p', wxMOD_CONTROL);
    EXPECT_EQ(answers.Seen().size(), 1u);
    ExpectDbErrors(answers.Seen());

    framesteps::ReconnectTo(frame.get(), answers, kobtest::Db());
    EXPECT_EQ(types->GetStringSelection(), L"Note");
    const std::vector<wxString> tree = Tree();
    ASSERT_EQ(tree.size(), 3u);
    EXPECT_TRUE(tree[2].StartsWith(L"Note N\u00b0 04.000001")) << tree[2];
}

// The type shown on the reminders page deleted by another workstation, then the page left and
// shown again: the choice names no type, the tree holds none of the deleted type's letters and
// "Rimuovi dalla lista da stampare" is off, without a message.
TEST_F(UnreadListsInput, RemindersOfATypeDeletedElsewhereAreNoLongerShown) {
    Type(3, "Fatture");
    Type(4, "Note");
    kobtest::Config()->Write("/Settings/DF_DOC", 3L);
    Doc(3, 1, "Rossi SA", 1234.5, 20);
    Open();
    ShowPage(PAGE_RICHIAMI);
    wxChoice* types = frame->m_pRicPanel->GetChoice();
    ASSERT_EQ(types->GetStringSelection(), L"Fatture");
    ASSERT_EQ(Tree().size(), 3u);

    // The other workstation deletes the type with its tables, as "Cancella" of the types does.
    const std::string n = docseed::Table("", 3);
    kobtest::Exec(kobtest::Db().Handle(), "begin");
    kobtest::Exec(kobtest::Db().Handle(), "delete from Documenti where RIF=3");
    kobtest::Exec(kobtest::Db().Handle(),
                  "drop table DOC" + n + ",CNT" + n + ",RIC" + n + ",ALL" + n);
    kobtest::Exec(kobtest::Db().Handle(), "commit");

    kobtest::ModalAnswers answers;
    ShowPage(PAGE_DOCUMENTI);
    answers.Clear();
    ShowPage(PAGE_RICHIAMI);
    EXPECT_NE(types->GetStringSelection(), L"Fatture");
    EXPECT_EQ(types->FindString(L"Fatture"), wxNOT_FOUND);
    for (const wxString& label : Tree()) ADD_FAILURE() << "still shown: " << label;
    EXPECT_FALSE(frame->m_pRicPanel->GetDelButton()->IsEnabled());
    for (const kobtest::SeenDialog& box : answers.Seen()) ADD_FAILURE() << box.message;
}

// Another type chosen on the documents page and on the statistics page after the connection was
// lost: the choice shows the type picked and the page no list, never the list of the type before
// under its name; the usual database message says so once, and "Anteprima di stampa" and "Salva"
// refuse with it rather than showing or writing that list. "Ripristina connessione SQL" reads the
// type picked.
TEST_F(UnreadListsInput, ATypeChosenAfterACutShowsNothingOfTheTypeBefore) {
    Type(1, "Fatture");
    Type(2, "Note");
    kobtest::Config()->Write("/Settings/DF_DOC", 1L);
    Doc(1, 1, "Rossi SA", 100);
    Doc(2, 1, "Bianchi", 80);
    Open();
    const struct {
        const char* name;
        int page;
        int choice;
        int grid;
        int lines;  // of either type (the statistics count bodies, which these documents lack)
    } cases[] = {
        {"documents", PAGE_DOCUMENTI, 6008, 6012, 1},
        {"statistics", PAGE_STATISTICHE, 5999, 6005, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ShowPage(c.page);
        auto* types = dynamic_cast<wxChoice*>(CurrentPage()->FindWindow(c.choice));
        auto* list = dynamic_cast<OVGrid*>(CurrentPage()->FindWindow(c.grid));
        ASSERT_TRUE(types && list);
        ASSERT_EQ(types->GetStringSelection(), L"Fatture");
        ASSERT_EQ(list->GetLine(), c.lines);

        CutConnection();
        kobtest::ModalAnswers answers;
        answers.PushResult(wxID_OK);
        // The next type ("Note" follows "Fatture") picked with the keyboard.
        const wxRect r = types->GetScreenRect();
        sim.MouseMove(r.x + r.width / 2, r.y + r.height / 2);
        Wait(50);
        types->SetFocus();
        Wait(50);
        sim.Char(WXK_DOWN);
        Wait(300);
        EXPECT_EQ(types->GetStringSelection(), L"Note");
        ASSERT_EQ(answers.Seen().size(), 1u);
        EXPECT_TRUE(kobtest::FirstIsDbError(answers.Seen()));
        EXPECT_EQ(list->GetLine(), 0);

        answers.Clear();
        framesteps::Command(frame.get(), ID_ANTEPRIMA);
        Press('s', wxMOD_CONTROL);
        EXPECT_EQ(answers.Seen().size(), 2u);
        ExpectDbErrors(answers.Seen());
        ExpectNoPreview();

        framesteps::ReconnectTo(frame.get(), answers, kobtest::Db());
        EXPECT_EQ(types->GetStringSelection(), L"Note");
        ASSERT_EQ(list->GetLine(), c.lines);
        if (c.lines > 0) {
            EXPECT_EQ(list->GetValue(2, 0), L"Bianchi");
        }
    }
}

// "Stampa tutti" (Ctrl+Alt+P) over a documents list read before the connection was lost: the
// first document that cannot be read stops the run with one message, the usual database message;
// nothing reaches the printer, nothing is marked printed and the editor keeps its new document.
TEST_F(UnreadListsInput, PrintAllAfterACutStopsWithOneMessage) {
    Type(1, "Fatture");
    kobtest::Config()->Write("/Settings/DF_DOC", 1L);
    for (long nkob = 1; nkob <= 3; ++nkob) Doc(1, nkob, "Rossi SA", 100.0 * nkob);
    Open();
    ShowPage(PAGE_DOCUMENTI);
    auto* list = dynamic_cast<OVGrid*>(frame->m_pDocPanel->FindWindow(6012));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetLine(), 3);

    CutConnection();
    kobtest::ModalAnswers answers;
    Press('p', wxMOD_CONTROL | wxMOD_ALT);
    ASSERT_EQ(answers.Seen().size(), 1u);
    EXPECT_TRUE(kobtest::FirstIsDbError(answers.Seen()));
    EXPECT_EQ(frame->m_pKobPanel->m_Data.NKOB, 0);
    EXPECT_FALSE(frame->m_pKobPanel->m_bModified);
    EXPECT_EQ(kobtest::Scalar(kobtest::Db().Handle(), "select count(*) from DOC_001 where PRINTER"),
              "0");
}

// "Cerca" of "Cerca clienti" (Cliente > Cerca, Ctrl+9) clicked with the mouse lists the customer
// typed; clicked again once the table is held locked by another workstation past the lock time-out,
// or once the server ended the connection, it shows the usual database message and no list, never
// an empty one that reads as no customer found (on which the clerk would enter the customer anew).
TEST_F(UnreadListsInput, ACustomerSearchThatCannotBeReadSaysSoAndListsNothing) {
    void* h = kobtest::Db().Handle();
    kobtest::Exec(h, "delete from Clienti");
    kobtest::Exec(h,
                  "insert into Clienti (CLIENTE,VIA,CAP,LOCALITA) values "
                  "('Bianchi SA','Via Nassa 1','6900','Lugano')");
    Open();
    for (const Breakage& breakage : kBreakages) {
        SCOPED_TRACE(breakage.name);
        int before = -1;
        int after = -1;
        void* holder = nullptr;
        kobtest::ModalAnswers answers;
        answers.Push(RunForReal([&](wxDialog* d) {
            auto* list = dynamic_cast<wxListCtrl*>(d->FindWindow(5999));
            auto* text = dynamic_cast<wxTextCtrl*>(d->FindWindow(6003));
            if (!list || !text) return;
            kobtest::TypeAndTab(sim, text, "bia");
            kobtest::ClickOn(sim, d->FindWindow(6000));  // "Cerca"
            before = list->GetItemCount();
            holder = Break(breakage, "Clienti");
            kobtest::ClickOn(sim, d->FindWindow(6000));
            after = list->GetItemCount();
        }));
        answers.PushResult(wxID_OK);
        Press('9', wxMOD_CONTROL);
        Mend(holder);
        EXPECT_EQ(before, 1);
        EXPECT_EQ(after, 0);
        ASSERT_EQ(answers.Seen().size(), 2u);
        EXPECT_EQ(answers.Seen()[0].className, L"CDlgCliCerca");
        ExpectDbError(answers.Seen()[1], breakage);
    }
}

// "Dati cliente" (Cliente > Nuovo, Ctrl+2): a postal code typed and left with Tab fills the
// locality. Then, with the postal-code table held locked by another workstation past the lock
// time-out, or with the connection ended by the server: "Conferma" on a locality picked in the
// list (Return in "Località") says so and keeps the list open; another postal code left with Tab
// says so and leaves the locality as it was; the list asked for again says so instead of opening
// empty. Each time the usual database message, never a silence that reads as an unknown code.
TEST_F(UnreadListsInput, ALocalityLookUpThatCannotBeReadSaysSo) {
    kobtest::CreateCapFile(kobtest::Db().Handle());
    Open();
    for (const Breakage& breakage : kBreakages) {
        SCOPED_TRACE(breakage.name);
        wxString filled;
        wxString kept;
        bool pickerOpen = false;
        void* holder = nullptr;
        kobtest::ModalAnswers answers;
        answers.Push(RunForReal([&](wxDialog* d) {
            auto* cap = dynamic_cast<wxTextCtrl*>(d->FindWindow(6003));
            auto* localita = dynamic_cast<wxSearchCtrl*>(d->FindWindow(6004));
            if (!cap || !localita) {
                ADD_FAILURE() << "no postal code or locality field";
                return;
            }
            // The locality typed into the emptied search field, and Return pressed there.
            auto search = [&](const char* keys) {
                localita->ChangeValue(wxString());
                kobtest::ClickOn(sim, localita);
                sim.Text(keys);
                Wait();
                sim.Char(WXK_RETURN);
                Wait();
            };
            // The dialog the active window, so that its fields are told when the focus leaves
            // them.
            d->Raise();
            Wait(300);
            EXPECT_EQ(kobtest::TypeAndTab(sim, cap, "6900"), L"6900");
            filled = localita->GetValue();
            search("mu");  // the list, answered below
            EXPECT_EQ(kobtest::TypeAndTab(sim, cap, "8001"), L"8001");
            kept = localita->GetValue();
            search("mu");
        }));
        answers.Push(RunForReal([&](wxDialog* d) {
            auto* list = dynamic_cast<wxListBox*>(d->FindWindow(5999));
            if (list && list->GetCount() > 0) list->SetSelection(0);
            holder = Break(breakage, "CAP_FILE");
            kobtest::ClickOn(sim, d->FindWindow(5100));  // "Conferma"
            pickerOpen = d->IsModal();
        }));
        for (int i = 0; i < 3; ++i) answers.PushResult(wxID_OK);
        Press('2', wxMOD_CONTROL);
        Mend(holder);

        EXPECT_EQ(filled, L"Lugano");
        EXPECT_TRUE(pickerOpen);
        EXPECT_EQ(kept, L"mu");
        const std::vector<kobtest::SeenDialog>& seen = answers.Seen();
        wxString shown;
        for (const kobtest::SeenDialog& box : seen)
            shown << box.className << L" " << box.caption << L": " << box.message << L"\n";
        ASSERT_EQ(seen.size(), 5u) << shown;
        EXPECT_EQ(seen[0].className, L"CDlgCli");
        EXPECT_EQ(seen[1].caption, L"Lista localit\u00e0");
        for (size_t i = 2; i < seen.size(); ++i) ExpectDbError(seen[i], breakage);
    }
}

// "Dati cliente" (Ctrl+2): a postal code whose locality could not be read, the postal-code table
// held locked by another workstation, is looked up again. Left again with Tab once the lock is
// gone, it fills the locality; typed anew under the lock and followed straight by a click on "OK"
// (or by Return, which presses it), the dialog says so and stays open, never storing the customer
// without the locality that was not read; once told, Return again stores the customer with the
// locality as it stands, so that postal data that cannot be read never keep a customer from being
// stored.
TEST_F(UnreadListsInput, APostalCodeWhoseLocalityWasNotReadIsLookedUpAgain) {
    void* h = kobtest::Db().Handle();
    kobtest::CreateCapFile(h);
    kobtest::Exec(h, "delete from Clienti");
    Open();
    const Breakage& locked = kBreakages[0];
    wxString retried;
    bool openAfterClick = false;
    bool openAfterReturn = false;
    kobtest::ModalAnswers answers;
    answers.Push(RunForReal([&](wxDialog* d) {
        auto* name = dynamic_cast<wxTextCtrl*>(d->FindWindow(6000));
        auto* cap = dynamic_cast<wxTextCtrl*>(d->FindWindow(6003));
        auto* localita = dynamic_cast<wxSearchCtrl*>(d->FindWindow(6004));
        if (!name || !cap || !localita) {
            ADD_FAILURE() << "no name, postal code or locality field";
            return;
        }
        d->Raise();
        Wait(300);
        kobtest::TypeAndTab(sim, name, "Rossi SA");
        void* holder = Break(locked, "CAP_FILE");
        kobtest::TypeAndTab(sim, cap, "6900");
        Mend(holder);
        kobtest::ClickOn(sim, cap);
        sim.Char(WXK_TAB);
        Wait();
        retried = localita->GetValue();

        holder = Break(locked, "CAP_FILE");
        kobtest::ClickOn(sim, cap);
        sim.Char('a', wxMOD_CONTROL);
        sim.Text("6500");
        Wait();
        kobtest::ClickOn(sim, d->FindWindow(5100));  // "OK"
        openAfterClick = d->IsModal();
        if (openAfterClick) {
            // Another code still to look up (6900 is the one Lugano was looked up for).
            kobtest::ClickOn(sim, cap);
            sim.Char('a', wxMOD_CONTROL);
            sim.Text("6600");
            Wait();
            sim.Char(WXK_RETURN);
            Wait(300);
            openAfterReturn = d->IsModal();
            if (openAfterReturn) {
                sim.Char(WXK_RETURN);
                Wait(300);
            }
        }
        Mend(holder);
    }));
    for (int i = 0; i < 4; ++i) answers.PushResult(wxID_OK);
    Press('2', wxMOD_CONTROL);

    EXPECT_EQ(retried, L"Lugano");
    EXPECT_TRUE(openAfterClick);
    EXPECT_TRUE(openAfterReturn);
    EXPECT_EQ(kobtest::Scalar(h, "select CLIENTE||'|'||CAP||'|'||LOCALITA from Clienti"),
              "Rossi SA|6600|Lugano");
    const std::vector<kobtest::SeenDialog>& seen = answers.Seen();
    wxString shown;
    for (const kobtest::SeenDialog& box : seen)
        shown << box.className << L" " << box.caption << L": " << box.message << L"\n";
    ASSERT_EQ(seen.size(), 4u) << shown;
    EXPECT_EQ(seen[0].className, L"CDlgCli");
    for (size_t i = 1; i < seen.size(); ++i) ExpectDbError(seen[i], locked);
}

// The documents, accounts and statistics pages shown while another workstation holds the document
// types (or the accounts) locked past the lock time-out, their rows still readable: one box, the
// usual database message with the server's reason, then no list under the choice that names no
// type, never the list and totals of the type chosen before; Ctrl+P, "Anteprima di stampa" and
// "Salva" (Ctrl+S) refuse with the same message. Once the lock is gone the page shows its type
// again.
TEST_F(UnreadListsInput, APageWhoseTypesCannotBeReadShowsNoListUnderAnyType) {
    void* h = kobtest::Db().Handle();
    Type(1, "Fatture");
    kobtest::Exec(h, "update Documenti set NORIEPILOGO=false, FORMATO=0");
    kobtest::Config()->Write("/Settings/DF_DOC", 1L);
    kobtest::Config()->Write("/Settings/DF_CNT", 1L);
    kobtest::Exec(h,
                  "insert into Conti (RIF,NBMP,CONTO,IBAN,NSTD,VALUTA,TIPO) values "
                  "(1,0,'Cassa','CH9300762011623852957','',0,0)");
    kobtest::Exec(h, "delete from Magazzino");
    kobtest::Exec(h,
                  "insert into Magazzino (RIF,NASCOSTO,GRUPPO,CODICE,ARTICOLO,QTA,AVVISO,LISTINO) "
                  "values (1,false,0,'V1','Vite',0,0,1)");
    docseed::Doc doc = docseed::DocNo(1, DaysAgo(0));
    doc.contenuto = "1\\n0\\n0\\n3\\n0\\nVite\\n0\\n\\n0\\n\\n0\\n\\n0\\n\\n";
    docseed::MakeDoc(h, 1, doc);
    kobtest::Exec(h,
                  "insert into CNT_001 (NKOB,DATA,RIFCNT,VALUTA,TMOV,IMPORTO,OPERAZIONE,NSIVA,IVA) "
                  "values (1,'" +
                      DaysAgo(0) + "',1,0,false,40,'acconto',false,0)");
    Open();
    const struct {
        const char* name;
        int page;
        const char* table;  // held locked
        int choice;
        int grid;
        std::vector<int> totals;
    } cases[] = {
        {"documents", PAGE_DOCUMENTI, "Documenti", 6008, 6012, {6013, 6014}},
        {"accounts", PAGE_CONTI, "Conti", 6005, 6009, {6010, 6011, 6012, 6013, 6014, 6015}},
        {"statistics", PAGE_STATISTICHE, "Documenti", 5999, 6005, {}},
    };
    const Breakage& locked = kBreakages[0];
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ShowPage(c.page);
        auto* types = dynamic_cast<wxItemContainerImmutable*>(CurrentPage()->FindWindow(c.choice));
        auto* list = dynamic_cast<OVGrid*>(CurrentPage()->FindWindow(c.grid));
        ASSERT_TRUE(types && list);
        ASSERT_NE(types->GetStringSelection(), L"");
        ASSERT_EQ(list->GetLine(), 1);
        auto figures = [&] {
            wxString shown;
            for (int id : c.totals)
                shown += dynamic_cast<CTextLabel*>(CurrentPage()->FindWindow(id))->GetLabel();
            return shown;
        };

        ShowPage(PAGE_EDITOR);
        void* holder = Break(locked, c.table);
        kobtest::ModalAnswers answers;
        ShowPage(c.page);  // read again as when the page is shown
        Mend(holder);
        ASSERT_EQ(answers.Seen().size(), 1u);
        ExpectDbError(answers.Seen()[0], locked);
        EXPECT_EQ(types->GetStringSelection(), L"");
        // Nothing of the type before may reach the printer below.
        ASSERT_EQ(list->GetLine(), 0);
        EXPECT_EQ(figures(), L"");

        const wxString box = answers.Seen()[0].message;
        answers.Clear();
        Press('p', wxMOD_CONTROL);
        framesteps::Command(frame.get(), ID_ANTEPRIMA);
        Press('s', wxMOD_CONTROL);
        EXPECT_EQ(answers.Seen().size(), 3u);
        for (const kobtest::SeenDialog& seen : answers.Seen()) {
            EXPECT_EQ(seen.message, box) << seen.className;
            EXPECT_TRUE(seen.style & wxICON_ERROR) << seen.className;
        }
        ExpectNoPreview();

        // The lock gone, the type chosen before is read again.
        answers.Clear();
        ShowPage(PAGE_EDITOR);
        ShowPage(c.page);
        EXPECT_TRUE(answers.Seen().empty());
        EXPECT_NE(types->GetStringSelection(), L"");
        EXPECT_EQ(list->GetLine(), 1);
    }
}

}  // namespace

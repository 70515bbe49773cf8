// The payments summary page under the test display on a scratch database: the button runs the
// worker and fills the three grids, cancel stops it through the server, closing the page waits
// for it; the text export and the printout's pages.
#include "riepanel.h"

#include <gtest/gtest.h>
#include <wx/config.h>
#include <wx/datectrl.h>
#include <wx/dcmemory.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/progdlg.h>
#include <wx/radiobut.h>
#include <wx/utils.h>

#include <algorithm>
#include <functional>
#include <string>

#include "dbconfig.h"
#include "gtkprint.h"
#include "ovgrid.h"
#include "riepanelprint.h"
#include "schemaprompt.h"
#include "sqlvox.h"
#include "tempfolder.h"
#include "testdb.h"
#include "testwx.h"

namespace {

using kobtest::Db;
using kobtest::Exec;

// Opened in binary mode, so the CRLF line ends and UTF-8 bytes the export writes are compared
// exactly as written.
std::string ReadAll(const wxString& path) {
    wxFFile file(path, "rb");
    std::string bytes;
    char buf[4096];
    size_t n;
    while ((n = file.Read(buf, sizeof buf)) > 0) bytes.append(buf, n);
    return bytes;
}

// The injected statement keeps the worker's connection busy for 600 seconds. SleepRunning finds it
// by this exact text, so both must stay the same string.
const char* const kSleep = "select pg_sleep(600)";

// Counts the active server sessions of this database that run kSleep, seen through the suite's own
// handle. It is true while the worker sits in the injected statement and false once a cancel has
// stopped it.
bool SleepRunning() {
    return kobtest::Scalar(Db().Handle(),
                           std::string("select count(*) from pg_stat_activity where query = '") +
                               kSleep +
                               "' and state = 'active' and datname = current_database()") != "0";
}

class RiePage : public testing::Test {
protected:
    // The schema is built once for the suite. Type 1 is a debtor type ("Fatture", TMOV false) and
    // type 2 a creditor type ("Acquisti", TMOV true). The seeded rows give the expected grids:
    // invoice 100 with 40 paid leaves 60.00 open, and the purchase of 25.50 is wholly open.
    static void SetUpTestSuite() {
        DeclinePrompt prompt;
        ASSERT_TRUE(CDBConfig::InitializeDB(Db().Handle(), prompt));
        m_pSQL = Db().Handle();
        Exec(m_pSQL,
             "insert into Documenti (RIF,RIFLINK,DICITURA,DOCUMENTO,TABELLA,TABCNT,ARCHIVIO,TMOV,"
             "NORIEPILOGO,VALUTA) values (1,1,'Fatture','Fattura','DOC_001','CNT_001',0,false,"
             "false,0),(2,2,'Acquisti','Acquisto','DOC_002','CNT_002',0,true,false,0)");
        // Types 1 and 2 get their document and registration tables, which the inserts below fill.
        ASSERT_TRUE(CDBConfig::CreateDocTypeTables(1, m_pSQL));
        ASSERT_TRUE(CDBConfig::CreateDocTypeTables(2, m_pSQL));
        Exec(m_pSQL,
             "insert into Conti (RIF,NBMP,CONTO,IBAN,NSTD,VALUTA,TIPO) values "
             "(1,0,'Banca','','',0,0)");
        // ACCONTO 40 matches the single 40 registration below, so grid 3 lists 100 - 40 = 60.00 as
        // open.
        Exec(m_pSQL,
             "insert into DOC_001 (NKOB,NCLIENTE,CLIENTE,TOTALE,ACCONTO,PAGATO,VALUTA,NIVA,DATA) "
             "values (1,1,'Bianchi',100,40,false,0,'','2024-03-05')");
        Exec(m_pSQL,
             "insert into CNT_001 (NKOB,DATA,RIFCNT,VALUTA,TMOV,IMPORTO,OPERAZIONE) values "
             "(1,'2024-03-10',1,0,false,40,'x')");
        // The creditor document is listed in grid 2 as 02.000003, its type and NKOB.
        Exec(m_pSQL,
             "insert into DOC_002 (NKOB,NCLIENTE,CLIENTE,TOTALE,ACCONTO,PAGATO,VALUTA,NIVA,DATA) "
             "values (3,1,'Verdi',25.5,0,false,0,'CHE111222333','2024-02-01')");
    }

    // The VAT number configured here is what grid 3 shows, as CHE-123.456.789, for a debtor whose
    // NIVA is empty. Pickers 5999 and 6000 span all of 2024, so every seeded date falls in the
    // period.
    void SetUp() override {
        kobtest::ResetConfig();
        kobtest::Config()->Write("/Settings/DF_VCT", 0L);
        kobtest::Config()->Write("/Settings/GN_IVA", "CHE123456789");
        frame = new wxFrame(nullptr, wxID_ANY, "test");
        page = new RiePanel(frame, 8, wxDefaultPosition, wxSize(900, 600), wxTAB_TRAVERSAL);
        frame->Show();
        static_cast<wxDatePickerCtrl*>(page->FindWindow(5999))
            ->SetValue(wxDateTime(1, wxDateTime::Jan, 2024));
        static_cast<wxDatePickerCtrl*>(page->FindWindow(6000))
            ->SetValue(wxDateTime(31, wxDateTime::Dec, 2024));
    }
    // Destroy of a top-level frame is deferred, so the yield lets the deletion and pending events
    // run before the next test builds its page.
    void TearDown() override {
        if (frame) frame->Destroy();
        kobtest::Yield();
    }

    // Sends a wxEVT_BUTTON for button 6004, which starts the computation. The tests then check
    // that it runs on the worker, with no wait here.
    void Aggiorna() {
        wxCommandEvent click(wxEVT_BUTTON, 6004);
        click.SetEventObject(page->FindWindow(6004));
        page->GetEventHandler()->ProcessEvent(click);
    }
    // The yield lets the completion event be handled on this thread. IsComputing stays true until
    // that event has been handled.
    void WaitDone() {
        while (page->IsComputing()) {
            kobtest::Yield();
            wxMilliSleep(2);
        }
    }
    // Notebook pages are 0-based while lists are numbered 1 to 3. The export and the printout
    // follow the selected page.
    void ShowList(int list) {
        static_cast<wxNotebook*>(page->FindWindow(6005))->SetSelection(size_t(list - 1));
    }
    // Each row is rendered as its line parameter, then every column value prefixed by "|". In grid
    // 1, -1 marks a title row, 0 a plain row, and the first rows carry their document type's
    // number.
    static std::string Lines(const OVGrid* grid) {
        std::string s;
        for (int i = 0; i < grid->GetLine(); ++i) {
            s += std::to_string(grid->GetLineParam(i));
            for (short c = 0; c < grid->GetColumn(); ++c)
                s += "|" + std::string(grid->GetValue(c, i).utf8_str());
            s += "\n";
        }
        return s;
    }

    wxFrame* frame = nullptr;
    RiePanel* page = nullptr;
    // Records every modal message box and answers it from the queued results.
    kobtest::ModalAnswers answers;
};

TEST_F(RiePage, ButtonComputesOnTheWorkerAndFillsTheGrids) {
    EXPECT_EQ(page->Grid(1)->GetColumn(), 4);
    EXPECT_EQ(page->Grid(2)->GetColumn(), 5);
    EXPECT_EQ(page->Grid(1)->GetLine(), 0);  // nothing computed when built
    Aggiorna();
    // Right after the click the computation is still running and grid 1 is paint-locked. The lock
    // is released when the results arrive.
    EXPECT_TRUE(page->IsComputing());
    EXPECT_TRUE(page->Grid(1)->IsPaintLocked());
    // The second click must not start a second run; the grids below hold one run's lines only.
    Aggiorna();  // ignored while the first runs
    WaitDone();
    EXPECT_FALSE(page->Grid(1)->IsPaintLocked());
    // Fatture's credit of 40.00 comes from the registration, and Banca shows the same 40.00 on
    // account 1. In Scoperti, the creditor's 25.50 is in Dare and the debtor's open 60.00 in
    // Avere.
    EXPECT_EQ(Lines(page->Grid(1)),
              "2|1|Acquisti||\n"
              "1|1|Fatture||40.00\n"
              "-1|STATO DEI CONTI|||\n"
              "0|1|Banca||40.00\n"
              "-1|DEDUZIONI - SCOPERTI|||\n"
              "0|1|Deduzioni||\n"
              "0|1|Scoperti|25.50|60.00\n");
    EXPECT_EQ(Lines(page->Grid(2)),
              "-1|Acquisti||||\n"
              "0|01.02.2024|02.000003|CHE-111.222.333|Verdi|25.50\n");
    EXPECT_EQ(Lines(page->Grid(3)), "0|05.03.2024|01.000001|CHE-123.456.789|Bianchi|60.00\n");
    EXPECT_TRUE(answers.Seen().empty());

    // The currency applies from the next computation only.
    auto* euro = static_cast<wxRadioButton*>(page->FindWindow(6002));
    // The radio handler sets VALUTA to 1 at once, but grid 3 keeps its line until the next
    // computation. Nothing is stored in currency 1, so that computation empties it.
    euro->SetValue(true);
    wxCommandEvent radio(wxEVT_RADIOBUTTON, 6002);
    radio.SetEventObject(euro);
    page->GetEventHandler()->ProcessEvent(radio);
    EXPECT_EQ(page->VALUTA, 1);
    EXPECT_EQ(page->Grid(3)->GetLine(), 1);
    Aggiorna();
    WaitDone();
    EXPECT_EQ(page->Grid(3)->GetLine(), 0);

    // Export of the global list with a line unticked, and of the creditors list.
    euro->SetValue(false);
    // Only the button is reset, with no event, so VALUTA is set directly.
    page->VALUTA = 0;
    Aggiorna();
    WaitDone();
    // Clearing column 0 unticks the first line, the Acquisti row, and the export leaves it out.
    // Title rows are written after an empty line.
    page->Grid(1)->SetValue(0, 0, wxEmptyString);
    // CreateTempFileName creates an empty file itself. The export goes to a second file with
    // ".Txt" appended, and both are removed at the end.
    const wxString path = wxFileName::CreateTempFileName("riepanel");
    ASSERT_TRUE(page->WriteTXTFile(path + ".Txt"));
    EXPECT_EQ(ReadAll(path + ".Txt"),
              "Descrizione\tDare\tAvere\r\nFatture\t\t40.00\r\n\r\nSTATO DEI CONTI\r\n"
              "Banca\t\t40.00\r\n\r\nDEDUZIONI - SCOPERTI\r\nDeduzioni\t\t\r\n"
              "Scoperti\t25.50\t60.00\r\n");
    ShowList(2);
    ASSERT_TRUE(page->WriteTXTFile(path + ".Txt"));
    EXPECT_EQ(ReadAll(path + ".Txt"),
              "Data\tN\xC2\xB0 Documento\tN\xC2\xB0 IVA\tNome Creditore\tImporto\r\n"
              "\r\nAcquisti\r\n01.02.2024\t02.000003\tCHE-111.222.333\tVerdi\t25.50\r\n");
    wxRemoveFile(path + ".Txt");
    wxRemoveFile(path);
}

TEST_F(RiePage, CancelStopsTheRunningStatementAndEmptiesTheLists) {
    Aggiorna();
    WaitDone();
    ASSERT_GT(page->Grid(1)->GetLine(), 0);
    // The hook runs on the worker's connection before it computes, so the worker is stuck in a
    // server statement when cancel is pressed.
    page->m_beforeCompute = [](void* conn) {
        CSqlVox q(conn);
        q.Query(kSleep);
    };
    // This result answers the "Operazione annullata!" error box.
    answers.PushResult(wxID_OK);
    Aggiorna();
    while (!SleepRunning()) kobtest::Yield();
    wxProgressDialog* progress = page->Progress();
    ASSERT_NE(progress, nullptr);
    ASSERT_TRUE(kobtest::PressProgressCancel(progress));
    WaitDone();
    // The 600-second sleep is gone right after WaitDone, so the cancel stopped it on the server
    // rather than waiting it out.
    EXPECT_FALSE(SleepRunning());
    ASSERT_EQ(answers.Seen().size(), 1u);
    EXPECT_EQ(answers.Seen()[0].message, L"Operazione annullata!");
    EXPECT_EQ(answers.Seen()[0].caption, L"Brenvik");
    EXPECT_TRUE(answers.Seen()[0].style & wxICON_ERROR);
    // The lists filled by the first run are emptied as well, not left with stale figures.
    for (int list = 1; list <= 3; ++list) EXPECT_EQ(page->Grid(list)->GetLine(), 0) << list;
}

TEST_F(RiePage, ClosingDuringAComputationStopsAndWaitsForTheWorker) {
    page->m_beforeCompute = [](void* conn) {
        CSqlVox q(conn);
        q.Query(kSleep);
    };
    Aggiorna();
    while (!SleepRunning()) kobtest::Yield();
    // The page is deleted directly, with no deferred destroy, so the destructor itself must stop
    // the statement and join the worker before returning.
    delete page;  // cancels through the server and joins
    page = nullptr;
    EXPECT_FALSE(SleepRunning());
    // Yielding processes anything the worker posted; no message box may appear for a page that no
    // longer exists.
    kobtest::Yield();  // the completion event died with the page
    EXPECT_TRUE(answers.Seen().empty());
}

TEST_F(RiePage, NoConnectionForTheWorkerIsReported) {
    // With no connection for the worker, the run ends with an error box and empty grids instead of
    // hanging.
    page->m_connector = [] { return static_cast<void*>(nullptr); };
    answers.PushResult(wxID_OK);
    Aggiorna();
    WaitDone();
    ASSERT_EQ(answers.Seen().size(), 1u);
    EXPECT_TRUE(answers.Seen()[0].style & wxICON_ERROR);
    EXPECT_EQ(page->Grid(1)->GetLine(), 0);
}

// Draws every page of the printout on a bitmap as the printing system does; returns the pages.
// The first page drawn goes to *first when asked for.
int Render(RiePanelPrint& printout, bool portrait, wxImage* first = nullptr) {
    // These are A4 sizes at the 100 ppi printer resolution set below: 210 mm / 25.4 * 100 ≈ 827
    // and 297 mm gives 1169.
    const int w = portrait ? 827 : 1169, h = portrait ? 1169 : 827;
    wxBitmap bitmap(w, h, 24);
    wxMemoryDC dc(bitmap);
    printout.SetDC(&dc);
    printout.SetPPIScreen(96, 96);
    printout.SetPPIPrinter(100, 100);
    printout.SetPageSizePixels(w, h);
    printout.SetPageSizeMM(portrait ? 210 : 297, portrait ? 297 : 210);
    printout.SetPaperRectPixels(wxRect(0, 0, w, h));
    // Page breaks are computed here, so this must precede GetPageInfo and HasPage.
    printout.OnPreparePrinting();
    int minPage, maxPage, from, to;
    printout.GetPageInfo(&minPage, &maxPage, &from, &to);
    int drawn = 0;
    for (int p = minPage; p <= maxPage && printout.HasPage(p); ++p) {
        dc.SetBackground(*wxWHITE_BRUSH);
        // Each page is drawn on a white bitmap, so the captured first page holds that page's
        // drawing only.
        dc.Clear();
        EXPECT_TRUE(printout.OnPrintPage(p));
        if (first && drawn == 0) *first = bitmap.ConvertToImage();
        ++drawn;
    }
    // Detaches the device context before the memory DC and bitmap go out of scope.
    printout.SetDC(nullptr);
    return drawn;
}

TEST_F(RiePage, PrintoutPagesOfTheThreeLists) {
    wxPageSetupDialogData setup;
    {
        // Without a page or without page setup data there is nothing to print.
        RiePanelPrint none(L"Riepilogo pagamenti", nullptr, &setup);
        EXPECT_FALSE(none.HasPage(1));
        RiePanelPrint noSetup(L"Riepilogo pagamenti", page, nullptr);
        EXPECT_FALSE(noSetup.HasPage(1));
        RiePanelPrint empty(L"Riepilogo pagamenti", page, &setup);
        // An empty grid still prints one page, with only its headings.
        EXPECT_EQ(Render(empty, true), 1);
        // Render detached the device context, so drawing now fails.
        EXPECT_FALSE(empty.OnPrintPage(1));  // no device context
    }
    OVGrid* glo = page->Grid(1);
    auto fill = [](OVGrid* grid, int n, int unticked) {
        while (grid->DeleteLine(0)) {
        }
        for (int i = 0; i < n; ++i) {
            const int line = grid->InsertLine(-1);
            grid->SetValue(0, line, i == unticked ? L"" : L"1");
            grid->SetValue(1, line, L"Riga");
            grid->SetLineParam(line, i == 5 ? -1 : 0);
        }
    };
    // Counted lines -> pages; the unticked line neither prints nor counts.
    const struct {
        int lines, unticked, pages, secondPageStart;
    } cases[] = {{47, -1, 1, 0},  {48, -1, 2, 47}, {95, -1, 2, 47},
                 {96, -1, 3, 47}, {48, 10, 1, 0},  {49, 10, 2, 48}};
    for (const auto& c : cases) {
        fill(glo, c.lines, c.unticked);
        RiePanelPrint printout(L"Riepilogo pagamenti", page, &setup);
        EXPECT_EQ(Render(printout, true), c.pages) << c.lines;
        if (c.pages > 1) EXPECT_EQ(printout.m_Breaks[1], c.secondPageStart) << c.lines;
        EXPECT_EQ(printout.m_Breaks.Last(), c.lines);
    }
    ShowList(2);
    // Lists 2 and 3 print landscape; 40 lines fit one such page and 41 need two.
    for (const auto& c : {std::pair<int, int>{0, 1}, {40, 1}, {41, 2}}) {
        fill(page->Grid(2), c.first, -1);
        RiePanelPrint printout(L"Riepilogo pagamenti", page, &setup);
        EXPECT_EQ(printout.m_nWidth, 2970);
        EXPECT_EQ(Render(printout, false), c.second) << c.first;
    }
}

// A debtor's name and a document type's name stored with a line end and a tab (by an older
// version, or a statement): each list of the summary exports every line as one record with its
// fields, the line end and tab as blanks, and prints the value on its own row, as it prints the
// value stored with blanks in their place.
TEST_F(RiePage, AValueStoredWithALineEndStaysOneRecordAndOnItsRow) {
    // E'' strings turn the backslash escapes into a real line end and tab stored in the row.
    const auto store = [](const char* name, const char* type) {
        Exec(m_pSQL, std::string("update DOC_001 set CLIENTE=E'") + name + "' where NKOB=1");
        Exec(m_pSQL, std::string("update Documenti set DICITURA=E'") + type + "' where RIF=2");
    };
    // The seeded names are back whatever the checks find.
    struct Reseed {
        std::function<void()> run;
        ~Reseed() { run(); }
    } reseed{[&] { store("Bianchi", "Acquisti"); }};
    store("Paste Uno\\nPaste Due\\tTab", "Acquisti\\r\\nvecchi");
    Aggiorna();
    WaitDone();
    // Each line end or tab becomes one blank: "\r\n" gives the two blanks of "Acquisti  vecchi",
    // while "\n" and "\t" each give one.
    const std::string exported[] = {
        "Descrizione\tDare\tAvere\r\nAcquisti  vecchi\t\t\r\nFatture\t\t40.00\r\n\r\n"
        "STATO DEI CONTI\r\nBanca\t\t40.00\r\n\r\nDEDUZIONI - SCOPERTI\r\nDeduzioni\t\t\r\n"
        "Scoperti\t25.50\t60.00\r\n",
        "Data\tN\xC2\xB0 Documento\tN\xC2\xB0 IVA\tNome Creditore\tImporto\r\n"
        "\r\nAcquisti  vecchi\r\n01.02.2024\t02.000003\tCHE-111.222.333\tVerdi\t25.50\r\n",
        "Data\tN\xC2\xB0 Documento\tN\xC2\xB0 IVA\tNome Debitore\tImporto\r\n"
        "05.03.2024\t01.000001\tCHE-123.456.789\tPaste Uno Paste Due Tab\t60.00\r\n"};
    kobtest::TempFolder dir;
    wxPageSetupDialogData setup;
    wxImage printed[3];
    for (int list = 1; list <= 3; ++list) {
        SCOPED_TRACE(testing::Message() << "list " << list);
        ShowList(list);
        const wxString path = wxString::FromUTF8(dir.Path("riepilogo.txt"));
        ASSERT_TRUE(page->WriteTXTFile(path));
        EXPECT_EQ(ReadAll(path), exported[list - 1]);
        RiePanelPrint printout(L"Riepilogo pagamenti", page, &setup);
        // The global list prints portrait, the other two landscape, matching Render's page size.
        EXPECT_EQ(Render(printout, list == 1, &printed[list - 1]), 1);
    }
    // The same texts stored with blanks must print pixel for pixel alike. The comparison reads 3
    // bytes per pixel of the 24-bit RGB image.
    store("Paste Uno Paste Due Tab", "Acquisti vecchi");
    Aggiorna();
    WaitDone();
    for (int list = 1; list <= 3; ++list) {
        SCOPED_TRACE(testing::Message() << "list " << list);
        ShowList(list);
        RiePanelPrint printout(L"Riepilogo pagamenti", page, &setup);
        wxImage blanks;
        EXPECT_EQ(Render(printout, list == 1, &blanks), 1);
        EXPECT_TRUE(blanks.GetSize() == printed[list - 1].GetSize() &&
                    std::equal(blanks.GetData(),
                               blanks.GetData() + blanks.GetWidth() * blanks.GetHeight() * 3,
                               printed[list - 1].GetData()));
    }
}

// Sums of amounts stored near the bound and beyond it, in dollars: registrations of the period
// (type and account lines), open debtor documents (Scoperti) and creditor documents settled for
// nothing (Deduzioni). Every total is exact; one beyond the bound reads "Troppo grande", on the
// page and on paper, never a wrapped or cut amount.
TEST_F(RiePage, TotalsBeyondTheBoundShowAsTooLargeOnThePageAndOnPaper) {
    struct Case {
        const char* name;
        const char* avere[2];  // credits of the debtor type; also the open and settled documents
        const char* dare[2];   // debits of the creditor type, or none
        const char* glo;       // type, account and closing lines
        const char* open[2];   // the debtor documents' open amounts as listed
    };
    // Each sum is compared with the bound of 9999999999999.99. 9999999999999.98 + 0.01 reaches it
    // exactly, while twice the bound exceeds it. In the last case, 50000000000000000 * 2 -
    // (50000000000000000 + 49999999999999744) = 256.00 is exact for Banca, though each sum exceeds
    // 64 bits of cents.
    const Case cases[] = {
        {"at the bound",
         {"9999999999999.98", "0.01"},
         {nullptr, nullptr},
         "2|1|Acquisti||\n1|1|Fatture||9999999999999.99\n0|1|Banca||9999999999999.99\n"
         "0|1|Deduzioni|9999999999999.99|\n0|1|Scoperti||9999999999999.99\n",
         {"9999999999999.98", "0.01"}},
        {"past the bound",
         {"9999999999999.99", "9999999999999.99"},
         {nullptr, nullptr},
         "2|1|Acquisti||\n1|1|Fatture||Troppo grande\n0|1|Banca||Troppo grande\n"
         "0|1|Deduzioni|Troppo grande|\n0|1|Scoperti||Troppo grande\n",
         {"9999999999999.99", "9999999999999.99"}},
        {"past what 64 bits of cents hold",
         {"50000000000000000", "50000000000000000"},
         {nullptr, nullptr},
         "2|1|Acquisti||\n1|1|Fatture||Troppo grande\n0|1|Banca||Troppo grande\n"
         "0|1|Deduzioni|Troppo grande|\n0|1|Scoperti||Troppo grande\n",
         {"Troppo grande", "Troppo grande"}},
        {"an amount past what a bigint of cents holds",
         {"100000000000000000", "0.01"},
         {nullptr, nullptr},
         "2|1|Acquisti||\n1|1|Fatture||Troppo grande\n0|1|Banca||Troppo grande\n"
         "0|1|Deduzioni|Troppo grande|\n0|1|Scoperti||Troppo grande\n",
         {"Troppo grande", "0.01"}},
        {"a balance of two sums past 64 bits",
         {"50000000000000000", "50000000000000000"},
         {"50000000000000000", "49999999999999744"},
         "2|1|Acquisti|Troppo grande|\n1|1|Fatture||Troppo grande\n0|1|Banca||256.00\n"
         "0|1|Deduzioni|Troppo grande|\n0|1|Scoperti||Troppo grande\n",
         {"Troppo grande", "Troppo grande"}},
    };
    // Only dollar rows are deleted, so the seeded currency-0 rows stay for the other tests.
    auto clear = [] {
        for (const char* t : {"DOC_001", "DOC_002", "CNT_001", "CNT_002"})
            Exec(m_pSQL, std::string("delete from ") + t + " where VALUTA=2");
    };
    auto* dollars = static_cast<wxRadioButton*>(page->FindWindow(6003));
    dollars->SetValue(true);
    // The radio button is set without an event, so VALUTA is set to dollars directly.
    page->VALUTA = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear();
        for (int i = 0; i < 2; ++i) {
            const std::string nkob = std::to_string(101 + i), a = c.avere[i];
            Exec(m_pSQL,
                 "insert into DOC_001 (NKOB,NCLIENTE,CLIENTE,TOTALE,ACCONTO,PAGATO,VALUTA,NIVA,"
                 "DATA) values (" +
                     nkob + ",1,'Rossi'," + a + ",0,false,2,'','2024-06-01')");
            // The creditor documents are marked paid, and the 'saldo' registration of 0 below
            // settles each for nothing, which puts them under Deduzioni.
            Exec(m_pSQL,
                 "insert into DOC_002 (NKOB,NCLIENTE,CLIENTE,TOTALE,ACCONTO,PAGATO,VALUTA,NIVA,"
                 "DATA) values (" +
                     nkob + ",1,'Neri'," + a + ",0,true,2,'','2024-06-01')");
            Exec(m_pSQL,
                 "insert into CNT_002 (NKOB,DATA,RIFCNT,VALUTA,TMOV,IMPORTO,OPERAZIONE) values (" +
                     nkob + ",'2024-06-10',1,2,true,0,'saldo')");
            // These registrations belong to NKOB 901 and 902, which have no document. They still
            // count in the period's Fatture and Banca lines, while documents 101 and 102 stay
            // fully open.
            Exec(m_pSQL,
                 "insert into CNT_001 (NKOB,DATA,RIFCNT,VALUTA,TMOV,IMPORTO,OPERAZIONE) values (" +
                     std::to_string(901 + i) + ",'2024-06-05',1,2,false," + a + ",'x')");
            if (c.dare[i])
                Exec(m_pSQL,
                     "insert into CNT_002 (NKOB,DATA,RIFCNT,VALUTA,TMOV,IMPORTO,OPERAZIONE) "
                     "values (" +
                         std::to_string(901 + i) + ",'2024-06-05',1,2,true," + c.dare[i] + ",'x')");
        }
        Aggiorna();
        WaitDone();
        std::string glo = Lines(page->Grid(1));
        // The fixed title rows are removed, so each case lists only its amount lines.
        for (const char* title : {"-1|STATO DEI CONTI|||\n", "-1|DEDUZIONI - SCOPERTI|||\n"}) {
            const size_t at = glo.find(title);
            ASSERT_NE(at, std::string::npos) << glo;
            glo.erase(at, std::string(title).size());
        }
        EXPECT_EQ(glo, c.glo);
        EXPECT_EQ(Lines(page->Grid(3)),
                  std::string("0|01.06.2024|01.000065|CHE-123.456.789|Rossi|") + c.open[0] +
                      "\n0|01.06.2024|01.000066|CHE-123.456.789|Rossi|" + c.open[1] + "\n");
        EXPECT_TRUE(answers.Seen().empty());
    }

    // The global list of the last case on paper.
    kobtest::TempFolder tmp;
    const std::string pdf = tmp.Path("riepilogo.pdf");
    wxPageSetupDialogData setup;
    RiePanelPrint printout(L"Riepilogo pagamenti", page, &setup);
    wxPrintData data;
    data.SetPaperId(wxPAPER_A4);
    // The printout is sent through GTK to a PDF on A4, and an empty string means the print
    // succeeded.
    ASSERT_EQ("", kobtest::PrintThroughGtk(printout, data, pdf));
    const std::vector<kobtest::PdfWord> words = kobtest::PdfWords(pdf);
    // The four "Troppo grande" are Acquisti, Fatture, Deduzioni and Scoperti of the last case;
    // Banca's exact balance prints once as 256.00.
    EXPECT_EQ(kobtest::PdfPhrases(words, L"Troppo grande").size(), 4u);
    EXPECT_EQ(kobtest::PdfPhrases(words, L"256.00").size(), 1u);
    clear();
}

}  // namespace

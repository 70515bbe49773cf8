// The product statistics page on a scratch database under the test display: the type choice, the
// grid driven through the filters, the text export, and the printout drawn onto a bitmap.
#include "stapanel.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/cmndata.h>
#include <wx/config.h>
#include <wx/datectrl.h>
#include <wx/dateevt.h>
#include <wx/dcmemory.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/frame.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "dbconfig.h"
#include "docbody.h"
#include "doclayout.h"
#include "ovgrid.h"
#include "pageinput.h"
#include "schemaprompt.h"
#include "sqlvox.h"
#include "stapanelprint.h"
#include "testdb.h"
#include "testwx.h"
#include "utils.h"

namespace {

using kobtest::Db;
using kobtest::Exec;

using kobtest::Click;
using kobtest::Ctrl;
using kobtest::Pick;

wxDateTime Day(int d, wxDateTime::Month m, int y) {
    return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(d), m, y);
}

// A body of layout formato: (article, quantity) per line.
std::string Body(long formato, const std::vector<std::pair<long, const char*>>& items) {
    const DocLayout* layout = GetDocLayout(formato);
    std::vector<DocBodyLine> lines;
    for (const auto& it : items) {
        DocBodyLine line;
        line.param = it.first;
        line.cells.resize(static_cast<size_t>(layout->columns));
        line.cells[static_cast<size_t>(layout->quantity)].text = it.second;
        lines.push_back(line);
    }
    return std::string(SQLString(EncodeDocBody(lines, layout->columns)).utf8_str());
}

// The grid as rows of "key|qty|code|description".
std::vector<std::string> Rows(OVGrid* grid) {
    std::vector<std::string> out;
    for (int i = 0; i < grid->GetLine(); ++i)
        out.push_back(std::string((grid->GetValue(0, i) + "|" + grid->GetValue(1, i) + "|" +
                                   grid->GetValue(2, i) + "|" + grid->GetValue(3, i))
                                      .utf8_str()));
    return out;
}

class StaPage : public testing::Test {
protected:
    static void SetUpTestSuite() {
        DeclinePrompt prompt;
        void* h = Db().Handle();
        ASSERT_TRUE(CDBConfig::InitializeDB(h, prompt));
        Exec(h,
             "insert into Documenti (RIF,RIFLINK,DICITURA,TABELLA,FORMATO,ARCHIVIO,FILTRO) values "
             "(1,1,'Fattura','DOC_001',0,0,0),(2,2,'Edilizia','DOC_002',1,0,0),"
             "(3,3,'Vecchio','DOC_003',0,1,0)");
        for (long rif = 1; rif <= 3; ++rif) ASSERT_TRUE(CDBConfig::CreateDocTypeTables(rif, h));
        Exec(h,
             "insert into Magazzino (RIF,CODICE,ARTICOLO) values (10,'B10','Viti'),"
             "(11,'a11','Dadi à'),(12,'C12','Rondelle')");
        Exec(h,
             "insert into DOC_001 (NKOB,NCLIENTE,DATA,CONTENUTO) values "
             "(1,5,'2024-03-01',E'" +
                 Body(0, {{10, "2"}, {11, "1.5"}}) +
                 "'),"
                 "(2,6,'2024-03-31',E'" +
                 Body(0, {{11, "2"}, {12, ""}}) +
                 "'),"
                 "(3,5,'2024-04-01',E'" +
                 Body(0, {{10, "4"}}) + "')");
        Exec(h,
             "insert into DOC_002 (NKOB,NCLIENTE,DATA,CONTENUTO) values "
             "(1,5,'2024-03-01',E'" +
                 Body(1, {{12, "7"}}) + "')");
    }

    void SetUp() override {
        m_pSQL = Db().Handle();
        kobtest::ResetConfig();
        kobtest::Config()->Write("/Settings/DF_DOC", 1L);
        frame = new wxFrame(nullptr, wxID_ANY, "Brenvik");
        page = new StaPanel(frame, 6, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
        grid = Ctrl<OVGrid>(page, 6005);
    }
    void TearDown() override {
        frame->Destroy();
        kobtest::Yield();
    }

    // The page's export as the file holds it (empty, the test failed, when it was not written).
    wxString Exported() {
        const wxString base = wxFileName::CreateTempFileName("kobsta");
        wxRemoveFile(base);
        wxString text;
        EXPECT_TRUE(page->WriteTXTFile(base));
        wxFFile file(base + ".txt", "rb");
        EXPECT_TRUE(file.IsOpened() && file.ReadAll(&text, wxConvUTF8));
        file.Close();
        wxRemoveFile(base + ".txt");
        return text;
    }

    wxFrame* frame = nullptr;
    StaPanel* page = nullptr;
    OVGrid* grid = nullptr;
    kobtest::ModalAnswers answers;
};

TEST_F(StaPage, TypesAndFilters) {
    EXPECT_TRUE(Ctrl<wxCheckBox>(page, 6000)->GetValue());
    EXPECT_FALSE(Ctrl<wxButton>(page, 6004)->IsEnabled());
    page->UpdateTipoDoc();
    auto* tipo = Ctrl<wxChoice>(page, 5999);
    ASSERT_EQ(tipo->GetCount(), 2u);  // the archived type is not offered
    EXPECT_EQ(tipo->GetStringSelection(), "Fattura");
    EXPECT_EQ(page->TABELLA, "DOC_001");
    EXPECT_EQ(page->FORMATO, 0);

    // All documents of the type, ordered by code without regard to case.
    Click(page, 6000, false);
    EXPECT_FALSE(Ctrl<wxDatePickerCtrl>(page, 6001)->IsEnabled());
    EXPECT_EQ(Rows(grid), (std::vector<std::string>{"00000B|3.5|a11|Dadi à", "00000A|6|B10|Viti",
                                                    "00000C|1|C12|Rondelle"}));

    Pick(page, 6001, Day(1, wxDateTime::Mar, 2024));
    Pick(page, 6002, Day(31, wxDateTime::Mar, 2024));
    Click(page, 6000, true);
    EXPECT_EQ(Rows(grid), (std::vector<std::string>{"00000B|3.5|a11|Dadi à", "00000A|2|B10|Viti",
                                                    "00000C|1|C12|Rondelle"}));

    // A customer chosen, then the date box toggled: only that customer's documents.
    Click(page, 6003, true);
    EXPECT_TRUE(Ctrl<wxButton>(page, 6004)->IsEnabled());
    page->NCLIENTE = 6;
    Click(page, 6000, false);
    EXPECT_EQ(Rows(grid),
              (std::vector<std::string>{"00000B|2|a11|Dadi à", "00000C|1|C12|Rondelle"}));
    Click(page, 6003, false);
    EXPECT_EQ(page->NCLIENTE, 0);
    EXPECT_EQ(grid->GetLine(), 3);

    // Ordered by description.
    kobtest::Config()->Write("/Settings/MG_ORD", 1L);
    page->UpdateList();
    EXPECT_EQ(grid->GetValue(3, 0), wxString::FromUTF8("Dadi à"));
    EXPECT_EQ(grid->GetValue(3, 2), "Viti");

    // Another type: T2 counts its quantity column.
    tipo->SetStringSelection("Edilizia");
    wxCommandEvent choice(wxEVT_CHOICE, 5999);
    choice.SetEventObject(tipo);
    tipo->GetEventHandler()->ProcessEvent(choice);
    EXPECT_EQ(page->RIF, 2);
    EXPECT_EQ(Rows(grid), (std::vector<std::string>{"00000C|7|C12|Rondelle"}));

    // The type kept while listed; gone when archived.
    page->UpdateTipoDoc();
    EXPECT_EQ(page->RIF, 2);
    Exec(m_pSQL, "update Documenti set ARCHIVIO=1 where RIF=2");
    page->UpdateTipoDoc();
    Exec(m_pSQL, "update Documenti set ARCHIVIO=0 where RIF=2");
    EXPECT_EQ(page->RIF, 0);
    EXPECT_TRUE(page->TABELLA.empty());
    page->UpdateList();
    EXPECT_EQ(grid->GetLine(), 0);
}

TEST_F(StaPage, Export) {
    page->UpdateTipoDoc();
    Click(page, 6000, false);
    EXPECT_EQ(Exported(), wxString::FromUTF8("Codice\tArticolo\tQuantità\r\na11\tDadi à\t3.5\r\n"
                                             "B10\tViti\t6\r\nC12\tRondelle\t1\r\n"));
}

TEST_F(StaPage, SameDateDoesNotRefresh) {
    page->UpdateTipoDoc();
    Pick(page, 6001, Day(1, wxDateTime::Mar, 2024));
    Pick(page, 6002, Day(31, wxDateTime::Mar, 2024));
    ASSERT_EQ(grid->GetLine(), 3);
    Exec(m_pSQL,
         "insert into DOC_001 (NKOB,NCLIENTE,DATA,CONTENUTO) values "
         "(9,5,'2024-03-02',E'" +
             Body(0, {{10, "100"}}) + "')");
    Pick(page, 6002, Day(31, wxDateTime::Mar, 2024));
    EXPECT_EQ(grid->GetValue(1, 1), "2");
    Pick(page, 6002, Day(30, wxDateTime::Mar, 2024));
    EXPECT_EQ(grid->GetValue(1, 1), "102");
    Exec(m_pSQL, "delete from DOC_001 where NKOB=9");
}

// Prepares the printout as the printing system does and draws every page onto an A4 bitmap; the
// first page drawn goes to *first when asked for.
int Render(StaPanelPrint& printout, wxImage* first = nullptr) {
    const int w = 827, h = 1169;  // A4 portrait at 100 dpi
    wxBitmap bitmap(w, h, 24);
    wxMemoryDC dc(bitmap);
    printout.SetDC(&dc);
    printout.SetPPIScreen(96, 96);
    printout.SetPPIPrinter(100, 100);
    printout.SetPageSizePixels(w, h);
    printout.SetPageSizeMM(210, 297);
    printout.SetPaperRectPixels(wxRect(0, 0, w, h));
    printout.OnPreparePrinting();
    int minPage, maxPage, from, to;
    printout.GetPageInfo(&minPage, &maxPage, &from, &to);
    int drawn = 0;
    for (int p = minPage; p <= maxPage && printout.HasPage(p); ++p) {
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        EXPECT_TRUE(printout.OnPrintPage(p));
        if (first && drawn == 0) *first = bitmap.ConvertToImage();
        ++drawn;
    }
    printout.SetDC(nullptr);
    return drawn;
}

TEST_F(StaPage, Printout) {
    wxPageSetupDialogData setup;
    {
        // No type chosen: one empty page with the headings.
        StaPanelPrint empty(L"Statistiche prodotti", page, &setup);
        EXPECT_EQ(Render(empty), 1);
        EXPECT_EQ(empty.PageStarts(), (std::vector<int>{0, 0}));
    }
    page->UpdateTipoDoc();
    Pick(page, 6001, Day(1, wxDateTime::Mar, 2024));
    Pick(page, 6002, Day(31, wxDateTime::Mar, 2024));
    {
        StaPanelPrint printout(L"Statistiche prodotti", page, &setup);
        EXPECT_EQ(Render(printout), 1);
        EXPECT_EQ(printout.PageStarts(), (std::vector<int>{0, 3}));
        EXPECT_EQ(printout.Subtitle(), "Fattura 01.03.2024-31.03.2024");
    }
    Click(page, 6000, false);
    Click(page, 6003, true);
    page->NCLIENTE = 0x1A;
    {
        StaPanelPrint printout(L"Statistiche prodotti", page, &setup);
        EXPECT_EQ(printout.Subtitle(), wxString::FromUTF8("Fattura cliente N° 00001A"));
    }
    // Many lines run over several pages: 2350 units hold 47 one-piece lines.
    grid->LockPaint();
    for (int i = 0; i < 100; ++i) {
        const int line = grid->InsertLine(-1);
        grid->SetValue(2, line, wxString::Format("X%d", i));
        grid->SetValue(3, line, "Articolo");
        grid->SetValue(1, line, "1");
    }
    grid->UnlockPaint();
    StaPanelPrint long_(L"Statistiche prodotti", page, &setup);
    const int lines = grid->GetLine();
    EXPECT_EQ(Render(long_), 3);
    EXPECT_EQ(long_.PageStarts(), (std::vector<int>{0, 47, 94, lines}));

    StaPanelPrint none(L"Statistiche prodotti", nullptr, &setup);
    int a, b, c, d;
    none.GetPageInfo(&a, &b, &c, &d);
    EXPECT_EQ(b, 0);
    EXPECT_FALSE(none.OnPrintPage(1));  // no device context
}

// An article's code and description stored with line ends and a tab (by an older version, or a
// statement): the statistics export keeps each article one record of three fields, and the
// printout draws the article on its own row, as it draws it stored with blanks in their place.
TEST_F(StaPage, AnArticleStoredWithLineEndsStaysOneRecordAndOnItsRow) {
    const auto store = [](const char* code, const char* description) {
        Exec(Db().Handle(), std::string("update Magazzino set CODICE=E'") + code + "',ARTICOLO=E'" +
                                description + "' where RIF=10");
    };
    // The seeded article is back whatever the checks find.
    struct Reseed {
        std::function<void()> run;
        ~Reseed() { run(); }
    } reseed{[&] { store("B10", "Viti"); }};
    store("B\\n10", "Viti\\ninox\\tA2");
    page->UpdateTipoDoc();
    Pick(page, 6001, Day(1, wxDateTime::Mar, 2024));
    Pick(page, 6002, Day(31, wxDateTime::Mar, 2024));
    ASSERT_EQ(grid->GetLine(), 3);

    EXPECT_EQ(Exported(), wxString::FromUTF8("Codice\tArticolo\tQuantità\r\na11\tDadi à\t3.5\r\n"
                                             "B 10\tViti inox A2\t2\r\nC12\tRondelle\t1\r\n"));

    wxPageSetupDialogData setup;
    wxImage stored, blanks;
    {
        StaPanelPrint printout(L"Statistiche prodotti", page, &setup);
        EXPECT_EQ(Render(printout, &stored), 1);
        EXPECT_EQ(printout.PageStarts(), (std::vector<int>{0, 3}));
    }
    store("B 10", "Viti inox A2");
    page->UpdateList();
    {
        StaPanelPrint printout(L"Statistiche prodotti", page, &setup);
        EXPECT_EQ(Render(printout, &blanks), 1);
    }
    EXPECT_TRUE(stored.GetSize() == blanks.GetSize() &&
                std::equal(stored.GetData(),
                           stored.GetData() + stored.GetWidth() * stored.GetHeight() * 3,
                           blanks.GetData()));
}

}  // namespace

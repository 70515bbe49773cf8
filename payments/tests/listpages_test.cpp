// The documents page and the accounts page on a scratch database under the test display: their
// initial state, the type and account choices, the lists with their colours and totals, the
// filters driven through the controls, and the text export.
#include <gtest/gtest.h>
#include <wx/bmpcbox.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/config.h>
#include <wx/datectrl.h>
#include <wx/dateevt.h>
#include <wx/dcmemory.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/radiobut.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "cntpanel.h"
#include "datefield.h"
#include "dbconfig.h"
#include "docpanel.h"
#include "endedsession.h"
#include "listpanelprint.h"
#include "msgbox.h"
#include "ovgrid.h"
#include "pageinput.h"
#include "schemaprompt.h"
#include "sqlvox.h"
#include "testdb.h"
#include "testwx.h"
#include "textlabel.h"
#include "utils.h"

namespace {

using kobtest::Db;
using kobtest::Exec;

std::string ReadAll(const wxString& path) {
    wxFFile file(path, "rb");
    std::string bytes;
    char buf[4096];
    size_t n;
    while ((n = file.Read(buf, sizeof buf)) > 0) bytes.append(buf, n);
    return bytes;
}

using kobtest::Click;
using kobtest::Ctrl;
using kobtest::Pick;

class ListPages : public testing::Test {
protected:
    static void SetUpTestSuite() {
        DeclinePrompt prompt;
        ASSERT_TRUE(CDBConfig::InitializeDB(Db().Handle(), prompt));
        void* h = Db().Handle();
        Exec(h,
             "insert into Documenti (RIF,RIFLINK,DICITURA,TABELLA,TABCNT,ARCHIVIO,NORIEPILOGO,"
             "VALUTA,TMOV,FILTRO) values (1,1,'Fattura','DOC_001','CNT_001',0,false,0,false,0),"
             "(2,2,'Acquisto','DOC_002','CNT_002',0,false,1,true,0),"
             "(3,3,'Vecchie','DOC_003','CNT_003',1,false,0,false,0)");
        for (long rif = 1; rif <= 3; ++rif) ASSERT_TRUE(CDBConfig::CreateDocTypeTables(rif, h));
        const wxDateTime today = wxDateTime::Today();
        const std::string d0 = today.FormatISODate().ToStdString();
        const std::string d1 = (today - wxDateSpan::Days(1)).FormatISODate().ToStdString();
        Exec(h,
             "insert into DOC_001 (NKOB,NCLIENTE,DATA,CLIENTE,TOTALE,ACCONTO,PAGATO,PRINTER,"
             "TERMINE,TIPOPAG,STATO,VALUTA,IVA) values "
             "(1,5,'" +
                 d1 +
                 "','Rossi SA',120,120,true,true,30,'Contanti',0,0,8.1),"
                 "(2,6,'" +
                 d1 +
                 "','Bianchi',100.10,0.05,false,false,1,'30 giorni',2,0,8.1),"
                 "(26,5,'" +
                 d0 +
                 "','Rossi SA',0.30000000000000004,0.1,false,true,1,'Contanti',"
                 "0,0,8.1),"
                 "(27,5,'" +
                 d0 + "','Euro SA',9,0,false,true,0,'',0,1,8.1)");
        Exec(h,
             "insert into Conti (RIF,NBMP,CONTO,NSTD,IBAN,VALUTA,TIPO) values "
             "(1,2,'Banca','','CH9300762011623852957',0,0),"
             "(2,40,'Posta euro','','CH5604835012345678009',1,0),"
             "(3,0,'QR conto','','CH4431999123000889012',0,0)");
        Exec(h,
             "insert into CNT_001 (RIF,DATA,RIFCNT,NKOB,NCLIENTE,NIVA,OPERAZIONE,VALUTA,TMOV,"
             "NSIVA,IVA,IMPORTO) values "
             "(1,'" +
                 d1 +
                 "',1,1,5,'CHE123456789','Incasso',0,false,false,8.99,120),"
                 "(2,'" +
                 d0 +
                 "',1,2,6,'','Rimborso',0,true,false,0,100),"
                 "(3,'" +
                 d0 + "',2,2,6,'','Euro',1,false,false,0,3)");
    }

    void SetUp() override {
        m_pSQL = Db().Handle();
        kobtest::ResetConfig();
        frame = new wxFrame(nullptr, wxID_ANY, "Brenvik");
    }
    void TearDown() override {
        frame->Destroy();
        kobtest::Yield();
    }

    static std::vector<long> Params(const OVGrid* grid) {
        std::vector<long> out;
        for (int i = 0; i < grid->GetLine(); ++i) out.push_back(grid->GetLineParam(i));
        return out;
    }

    wxFrame* frame = nullptr;
    kobtest::ModalAnswers answers;
};

TEST_F(ListPages, DocumentsPageListsTheDefaultType) {
    auto* page = new DocPanel(frame, 2, wxDefaultPosition, wxSize(800, 600), wxTAB_TRAVERSAL);
    auto* grid = Ctrl<OVGrid>(page, 6012);
    // Nothing is read before the page is first shown.
    EXPECT_EQ(grid->GetColumn(), 6);
    EXPECT_EQ(grid->GetLine(), 0);
    EXPECT_TRUE(Ctrl<wxCheckBox>(page, 5999)->GetValue());
    EXPECT_FALSE(Ctrl<wxButton>(page, 6003)->IsEnabled());
    EXPECT_EQ(Ctrl<wxChoice>(page, 6008)->GetCount(), 0u);

    // Archived types stay out; the default type 2 sets the currency and its radio.
    kobtest::Config()->Write("/Settings/DF_DOC", 2L);
    page->UpdateTipoDoc();
    auto* types = Ctrl<wxChoice>(page, 6008);
    EXPECT_EQ(types->GetCount(), 2u);
    EXPECT_EQ(types->GetStringSelection(), "Acquisto");
    EXPECT_EQ(page->RIF, 2);
    EXPECT_EQ(page->VALUTA, 1);
    EXPECT_TRUE(Ctrl<wxRadioButton>(page, 6010)->GetValue());

    // Choosing "Fattura" lists its franc documents of this month.
    types->SetSelection(types->FindString("Fattura"));
    wxCommandEvent choose(wxEVT_CHOICE, 6008);
    choose.SetEventObject(types);
    types->GetEventHandler()->ProcessEvent(choose);
    EXPECT_EQ(page->TABELLA, "DOC_001");
    EXPECT_EQ(page->VALUTA, 0);
    Pick(page, 6000, wxDateTime::Today() - wxDateSpan::Days(1));
    EXPECT_EQ(Params(grid), (std::vector<long>{1, 2, 26}));
    EXPECT_EQ(grid->GetValue(0, 2), "01.00001A");
    EXPECT_EQ(grid->GetValue(1, 0), "1");
    EXPECT_EQ(grid->GetValue(5, 1), "100.05");
    EXPECT_EQ(grid->GetValue(4, 2), "0.30");
    // Due yesterday plus one day = today: overdue; due tomorrow: open; highlight 2 is orange.
    EXPECT_EQ(grid->Data().GetColor(0, 1), wxColour(255, 0, 0));
    EXPECT_EQ(grid->Data().GetColor(0, 2), wxColour(0, 192, 0));
    EXPECT_EQ(grid->Data().GetBgColor(2, 1), wxColour(255, 238, 192));
    EXPECT_EQ(Ctrl<CTextLabel>(page, 6013)->GetLabel(), "220.40");
    EXPECT_EQ(Ctrl<CTextLabel>(page, 6014)->GetLabel(), "120.15");

    // Unpaid only, then grouped by payment term.
    Click(page, 6004, true);
    EXPECT_EQ(Params(grid), (std::vector<long>{2, 26}));
    Click(page, 6007, true);
    EXPECT_EQ(Params(grid), (std::vector<long>{-1, 2, -1, 26}));
    EXPECT_EQ(grid->GetValue(0, 0), "30 giorni");
    EXPECT_EQ(Ctrl<CTextLabel>(page, 6014)->GetLabel(), "0.15");

    // A customer filter ticked without a customer: documents of customer 0, none.
    Click(page, 6002, true);
    EXPECT_TRUE(Ctrl<wxButton>(page, 6003)->IsEnabled());
    EXPECT_EQ(grid->GetLine(), 4);  // ticking alone does not refresh
    Click(page, 6004, false);
    EXPECT_EQ(grid->GetLine(), 0);
    EXPECT_EQ(Ctrl<CTextLabel>(page, 6013)->GetLabel(), "0.00");
    Click(page, 6002, false);
    EXPECT_EQ(grid->GetLine(), 5);

    // Euro radio: the euro document only.
    auto* euro = Ctrl<wxRadioButton>(page, 6010);
    euro->SetValue(true);
    wxCommandEvent radio(wxEVT_RADIOBUTTON, 6010);
    radio.SetEventObject(euro);
    euro->GetEventHandler()->ProcessEvent(radio);
    EXPECT_EQ(Params(grid), (std::vector<long>{-1, 27}));

    // A type that disappears leaves the page without one, and without its lines: they would
    // stand under a choice naming no type.
    Exec(m_pSQL, "update Documenti set ARCHIVIO=1 where RIF=1");
    page->UpdateTipoDoc();
    EXPECT_EQ(page->RIF, 0);
    EXPECT_EQ(page->TABELLA, "");
    page->UpdateList();
    EXPECT_EQ(grid->GetLine(), 0);
    Exec(m_pSQL, "update Documenti set ARCHIVIO=0 where RIF=1");
}

TEST_F(ListPages, DocumentsExportExactBytes) {
    auto* page = new DocPanel(frame, 2, wxDefaultPosition, wxSize(800, 600), wxTAB_TRAVERSAL);
    kobtest::Config()->Write("/Settings/DF_DOC", 1L);
    page->UpdateTipoDoc();
    Pick(page, 6000, wxDateTime::Today() - wxDateSpan::Days(1));
    Click(page, 6007, true);
    const wxString dir = wxFileName::CreateTempFileName("docpanel");
    wxRemoveFile(dir);
    ASSERT_TRUE(wxMkdir(dir));
    ASSERT_TRUE(page->WriteTXTFile(dir + "/lista"));
    const std::string d1 =
        (wxDateTime::Today() - wxDateSpan::Days(1)).Format("%d.%m.%Y").ToStdString();
    const std::string d0 = wxDateTime::Today().Format("%d.%m.%Y").ToStdString();
    EXPECT_EQ(ReadAll(dir + "/lista.txt"),
              "Numero\tPagato\tCliente\tData\tTotale\tScoperto\r\n"
              "30 giorni\t\t\t\t0.00\t0.00\r\n"
              "01.000002\tNo\tBianchi\t" +
                  d1 +
                  "\t100.10\t100.05\r\n"
                  "Contanti\t\t\t\t0.00\t0.00\r\n"
                  "01.000001\tSi\tRossi SA\t" +
                  d1 +
                  "\t120.00\t0.00\r\n"
                  "01.00001A\tNo\tRossi SA\t" +
                  d0 + "\t0.30\t0.20\r\n");
    // The name with ".txt" added exists: the page asks; No keeps the file.
    answers.PushResult(wxID_NO);
    EXPECT_FALSE(page->WriteTXTFile(dir + "/lista"));
    ASSERT_EQ(answers.Seen().size(), 1u);
    // A file that cannot be created is reported.
    EXPECT_FALSE(page->WriteTXTFile(dir + "/nessuna/lista.TXT"));
    ASSERT_EQ(answers.Seen().size(), 2u);
    EXPECT_TRUE(answers.Seen()[1].style & wxICON_ERROR);
    EXPECT_EQ(answers.Seen()[1].caption, "Brenvik");
    // Cancelling the file dialog writes nothing.
    answers.PushResult(wxID_CANCEL);
    answers.PushResult(wxID_CANCEL);
    page->WriteTXT();
    EXPECT_EQ(answers.Seen()[2].className, "wxFileDialog");
    wxRemoveFile(dir + "/lista.txt");
    wxRmdir(dir);
}

// A period typed that is not a date: the documents page names the field and lists nothing, rather
// than the documents of the date the field held before; the field keeps what was typed.
TEST_F(ListPages, DocumentsPageListsNothingForATypedPeriodThatIsNotADate) {
    auto* page = new DocPanel(frame, 2, wxDefaultPosition, wxSize(800, 600), wxTAB_TRAVERSAL);
    kobtest::Config()->Write("/Settings/DF_DOC", 1L);
    page->UpdateTipoDoc();
    auto* grid = Ctrl<OVGrid>(page, 6012);
    const struct {
        int field;
        const char* label;
    } cases[] = {{6000, "Tutti i documenti con la data da"},
                 {6001, "Tutti i documenti con la data a"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Pick(page, 6000, wxDateTime::Today() - wxDateSpan::Days(1));
        Pick(page, 6001, wxDateTime::Today());
        page->UpdateList();  // the dates may be the ones the pages last reported
        ASSERT_EQ(Params(grid), (std::vector<long>{1, 2, 26}));
        wxTextCtrl* text = DateFieldText(Ctrl<wxDatePickerCtrl>(page, c.field));
        ASSERT_NE(text, nullptr);
        text->SetValue("31.02.2026");
        answers.Clear();
        answers.PushResult(wxID_OK);
        page->UpdateList();
        ASSERT_EQ(answers.Seen().size(), 1u);
        EXPECT_TRUE(answers.Seen()[0].message.StartsWith(
            wxString::Format(L"Attenzione! \"31.02.2026\" nel campo \"%s\" non \u00e9 una data "
                             L"valida.\n",
                             c.label)))
            << answers.Seen()[0].message;
        EXPECT_EQ(grid->GetLine(), 0);
        EXPECT_EQ(text->GetValue(), "31.02.2026");
    }
}

// The connection is lost before the list is read again: the page says so with the usual database
// message and the lost-connection note, and shows neither lines nor the totals of the list before;
// on a working connection both come back.
TEST_F(ListPages, DocumentsPageThatCannotReadItsListShowsNoFiguresFromBefore) {
    auto* page = new DocPanel(frame, 2, wxDefaultPosition, wxSize(800, 600), wxTAB_TRAVERSAL);
    kobtest::Config()->Write("/Settings/DF_DOC", 1L);
    page->UpdateTipoDoc();
    Pick(page, 6000, wxDateTime::Today() - wxDateSpan::Days(1));
    Pick(page, 6001, wxDateTime::Today());
    page->UpdateList();  // the dates may be the ones the pages last reported
    auto* grid = Ctrl<OVGrid>(page, 6012);
    ASSERT_EQ(Params(grid), (std::vector<long>{1, 2, 26}));
    ASSERT_EQ(Ctrl<CTextLabel>(page, 6013)->GetLabel(), "220.40");

    answers.PushResult(wxID_OK);
    kobtest::WithEndedSession([&] { page->UpdateList(); });
    ASSERT_EQ(answers.Seen().size(), 1u);
    EXPECT_TRUE(answers.Seen()[0].message.StartsWith(KOB_DB_ERROR)) << answers.Seen()[0].message;
    EXPECT_NE(answers.Seen()[0].message.Find(L"La connessione al database \u00e8 stata persa."),
              wxNOT_FOUND)
        << answers.Seen()[0].message;
    EXPECT_EQ(grid->GetLine(), 0);
    EXPECT_EQ(Ctrl<CTextLabel>(page, 6013)->GetLabel(), "");
    EXPECT_EQ(Ctrl<CTextLabel>(page, 6014)->GetLabel(), "");

    page->UpdateList();
    EXPECT_EQ(answers.Seen().size(), 1u);
    EXPECT_EQ(Params(grid), (std::vector<long>{1, 2, 26}));
    EXPECT_EQ(Ctrl<CTextLabel>(page, 6013)->GetLabel(), "220.40");
}

TEST_F(ListPages, AccountsPageRegistrationsAndBalance) {
    kobtest::Config()->Write("/Settings/DF_VCT", 2L);
    auto* page = new CntPanel(frame, 3, wxDefaultPosition, wxSize(800, 600), wxTAB_TRAVERSAL);
    auto* grid = Ctrl<OVGrid>(page, 6009);
    EXPECT_EQ(grid->GetColumn(), 8);
    EXPECT_EQ(page->VALUTA, 2);
    EXPECT_TRUE(Ctrl<wxRadioButton>(page, 6008)->GetValue());

    // No default account: nothing listed.
    page->UpdateTipoCnt();
    auto* combo = Ctrl<wxBitmapComboBox>(page, 6005);
    EXPECT_EQ(combo->GetCount(), 2u);  // the QR-IBAN account is not offered
    EXPECT_EQ(combo->GetSelection(), wxNOT_FOUND);
    page->UpdateList();
    EXPECT_EQ(grid->GetLine(), 0);

    // The default account sets the currency; the list runs from 1 January.
    kobtest::Config()->Write("/Settings/DF_CNT", 1L);
    page->UpdateTipoCnt();
    EXPECT_EQ(page->RIFCNT, 1);
    EXPECT_EQ(page->VALUTA, 0);
    EXPECT_TRUE(Ctrl<wxRadioButton>(page, 6006)->GetValue());
    Pick(page, 6000, wxDateTime::Today() - wxDateSpan::Days(1));
    ASSERT_EQ(grid->GetLine(), 2);
    EXPECT_EQ(grid->GetValue(3, 0), "Incasso");
    EXPECT_EQ(grid->GetValue(2, 0), "CHE-123.456.789");
    EXPECT_EQ(grid->GetValue(5, 0), "8.99");
    EXPECT_EQ(grid->GetValue(7, 0), "120.00");
    EXPECT_EQ(grid->GetValue(6, 1), "100.00");
    EXPECT_EQ(grid->GetValue(4, 1), "");
    const int labels[] = {6010, 6011, 6012, 6013, 6014, 6015};
    const char* values[] = {"0.00 ", "8.99 ", "8.99 ", "100.00 ", "120.00 ", "20.00 "};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Ctrl<CTextLabel>(page, labels[i])->GetLabel(), values[i]);

    // VAT filter: one group with its sums in the title.
    Click(page, 6004, true);
    ASSERT_EQ(grid->GetLine(), 2);
    EXPECT_EQ(grid->GetLineParam(0), -1);
    EXPECT_EQ(grid->GetValue(0, 0), "Documenti IVA 8.10 % Somma Dare [0.00] Somma Avere [120.00]");
    page->Totali();
    EXPECT_EQ(grid->GetValue(0, 0), "Documenti IVA 8.10 % Somma Dare [0.00] Somma Avere [120.00]");
    Click(page, 6004, false);

    // Choosing the euro account switches the currency.
    combo->SetSelection(combo->FindString("Posta euro"));
    wxCommandEvent choose(wxEVT_COMBOBOX, 6005);
    choose.SetEventObject(combo);
    combo->GetEventHandler()->ProcessEvent(choose);
    EXPECT_EQ(page->RIFCNT, 2);
    EXPECT_EQ(page->VALUTA, 1);
    ASSERT_EQ(grid->GetLine(), 1);
    EXPECT_EQ(grid->GetValue(3, 0), "Euro");
    EXPECT_EQ(Ctrl<CTextLabel>(page, 6015)->GetLabel(), "3.00 ");

    // Export: detail lines only, empty amounts as 0.00.
    const wxString path = wxFileName::CreateTempFileName("cntpanel");
    ASSERT_TRUE(page->WriteTXTFile(path + ".TXT"));
    EXPECT_EQ(ReadAll(path + ".TXT"),
              "Data\tN\xC2\xB0 documento\tN\xC2\xB0 IVA\tDescrizione operazione\tIVA Dare\tIVA "
              "Avere\tDare\tAvere\r\n" +
                  wxDateTime::Today().Format("%d.%m.%Y").ToStdString() +
                  "\t01.000002\t\tEuro\t0.00\t0.00\t0.00\t3.00\r\n");
    wxRemoveFile(path + ".TXT");
    wxRemoveFile(path);
}

// Totals of two amounts each accepted where it was typed: exact up to the bound of amounts, and
// beyond it shown as too large on both pages, as the list is read and as it is summed again from
// its lines, never wrapped. Type 3 (not offered) and the QR account (not offered) hold them.
TEST_F(ListPages, TotalsBeyondTheBoundShowAsTooLargeNeverWrapped) {
    struct Case {
        const char* name;
        const char* amounts[2];
        const char* total;
    };
    const Case cases[] = {
        {"at the bound", {"9999999999999.98", "0.01"}, "9999999999999.99"},
        {"past the bound", {"9999999999999.99", "9999999999999.99"}, "Troppo grande"},
        {"past what 64 bits of cents hold",
         {"50000000000000000", "50000000000000000"},
         "Troppo grande"},
    };
    const std::string today = wxDateTime::Today().FormatISODate().ToStdString();
    auto* docs = new DocPanel(frame, 2, wxDefaultPosition, wxSize(800, 600), wxTAB_TRAVERSAL);
    auto* cnts = new CntPanel(frame, 3, wxDefaultPosition, wxSize(800, 600), wxTAB_TRAVERSAL);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Exec(m_pSQL, "delete from DOC_003");
        Exec(m_pSQL, "delete from CNT_003");
        for (int i = 0; i < 2; ++i) {
            Exec(m_pSQL,
                 "insert into DOC_003 (NKOB,NCLIENTE,DATA,CLIENTE,TOTALE,ACCONTO,PAGATO,TERMINE,"
                 "VALUTA) values (" +
                     std::to_string(i + 1) + ",5,'" + today + "','Rossi SA'," + c.amounts[i] +
                     ",0,false,0,0)");
            Exec(m_pSQL,
                 "insert into CNT_003 (RIF,DATA,RIFCNT,NKOB,NCLIENTE,OPERAZIONE,VALUTA,TMOV,NSIVA,"
                 "IVA,IMPORTO) values (" +
                     std::to_string(i + 1) + ",'" + today + "',3," + std::to_string(i + 1) +
                     ",5,'Incasso',0,false,true,0," + c.amounts[i] + ")");
        }
        docs->RIF = docs->RIFLINK = 3;
        docs->TABELLA = "DOC_003";
        docs->VALUTA = 0;
        docs->UpdateList();
        ASSERT_EQ(Ctrl<OVGrid>(docs, 6012)->GetLine(), 2);
        EXPECT_EQ(Ctrl<CTextLabel>(docs, 6013)->GetLabel(), c.total);
        EXPECT_EQ(Ctrl<CTextLabel>(docs, 6014)->GetLabel(), "0.00");
        docs->Totali();
        EXPECT_EQ(Ctrl<CTextLabel>(docs, 6013)->GetLabel(), c.total);

        cnts->RIFCNT = 3;
        cnts->VALUTA = 0;
        cnts->UpdateList();
        ASSERT_EQ(Ctrl<OVGrid>(cnts, 6009)->GetLine(), 2);
        // Totale Avere and Totale Saldo.
        EXPECT_EQ(Ctrl<CTextLabel>(cnts, 6014)->GetLabel(), wxString(c.total) + " ");
        EXPECT_EQ(Ctrl<CTextLabel>(cnts, 6015)->GetLabel(), wxString(c.total) + " ");
        cnts->Totali();
        EXPECT_EQ(Ctrl<CTextLabel>(cnts, 6015)->GetLabel(), wxString(c.total) + " ");
    }
    Exec(m_pSQL, "delete from DOC_003");
    Exec(m_pSQL, "delete from CNT_003");
}

// Prepares the printout as the printing system does and draws every page on an A4 landscape
// bitmap; returns the pages drawn (each OnPrintPage expected to succeed).
const int PAGE_W = 1169, PAGE_H = 827;  // A4 landscape at 100 dpi

// Gives the printout dc as an A4 landscape page and prepares it as the printing system does.
void PrepareOn(wxPrintout& printout, wxDC& dc) {
    printout.SetDC(&dc);
    printout.SetPPIScreen(96, 96);
    printout.SetPPIPrinter(100, 100);
    printout.SetPageSizePixels(PAGE_W, PAGE_H);
    printout.SetPageSizeMM(297, 210);
    printout.SetPaperRectPixels(wxRect(0, 0, PAGE_W, PAGE_H));
    printout.OnPreparePrinting();
}

int Render(ListPanelPrint& printout) {
    wxBitmap bitmap(PAGE_W, PAGE_H, 24);
    wxMemoryDC dc(bitmap);
    PrepareOn(printout, dc);
    int minPage, maxPage, from, to;
    printout.GetPageInfo(&minPage, &maxPage, &from, &to);
    int drawn = 0;
    for (int p = minPage; p <= maxPage && printout.HasPage(p); ++p) {
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        EXPECT_TRUE(printout.OnPrintPage(p));
        ++drawn;
    }
    printout.SetDC(nullptr);
    return drawn;
}

TEST(ListPrint, PagesLeaveRoomForTheTotals) {
    const std::pair<int, int> cases[] = {{0, 1},  {1, 1},  {37, 1}, {38, 2},
                                         {40, 2}, {41, 2}, {77, 2}, {78, 3}};
    for (const auto& c : cases) EXPECT_EQ(ListPanelPrint::PageCount(c.first), c.second) << c.first;
}

TEST_F(ListPages, PrintoutsReadThePages) {
    wxPageSetupDialogData setup;
    auto* docs = new DocPanel(frame, 2, wxDefaultPosition, wxSize(800, 600), wxTAB_TRAVERSAL);
    {
        DocPanelPrint none(L"Gestione documenti", nullptr, &setup);
        EXPECT_EQ(none.m_nLastPage, 0);
        EXPECT_FALSE(none.HasPage(1));
        DocPanelPrint noSetup(L"Gestione documenti", docs, nullptr);
        EXPECT_FALSE(noSetup.HasPage(1));
    }
    kobtest::Config()->Write("/Settings/DF_DOC", 1L);
    docs->UpdateTipoDoc();
    Pick(docs, 6000, wxDateTime(1, wxDateTime::Jan, 2024));
    Pick(docs, 6001, wxDateTime(31, wxDateTime::Dec, 2024));
    {
        DocPanelPrint printout(L"Gestione documenti", docs, &setup);
        EXPECT_EQ(printout.m_strName, "Fattura");
        EXPECT_EQ(printout.FilterText(), "Documenti in data da 01.01.2024 a 31.12.2024");
        EXPECT_FALSE(printout.OnPrintPage(1));  // no device context
    }
    Click(docs, 5999, false);
    {
        DocPanelPrint printout(L"Gestione documenti", docs, &setup);
        EXPECT_EQ(printout.FilterText(), "Tutti i documenti");
    }
    Click(docs, 6002, true);
    docs->NCLIENTE = 26;
    Click(docs, 6004, true);
    auto* grid = Ctrl<OVGrid>(docs, 6012);
    while (grid->GetLine() < 41) grid->SetLineParam(grid->InsertLine(-1), 1);
    grid->SetLineParam(3, -1);
    {
        DocPanelPrint printout(L"Gestione documenti", docs, &setup);
        EXPECT_EQ(printout.FilterText(), L"Documenti non pagati del cliente N° 00001A");
        EXPECT_EQ(Render(printout), 2);
    }

    auto* accounts = new CntPanel(frame, 3, wxDefaultPosition, wxSize(800, 600), wxTAB_TRAVERSAL);
    {
        CntPanelPrint printout(L"Gestione conti", accounts, &setup);
        EXPECT_EQ(printout.m_strName, "");  // no account chosen
        EXPECT_EQ(Render(printout), 1);
    }
    kobtest::Config()->Write("/Settings/DF_CNT", 1L);
    accounts->UpdateTipoCnt();
    Pick(accounts, 6000, wxDateTime(1, wxDateTime::Jan, 2024));
    Pick(accounts, 6001, wxDateTime(31, wxDateTime::Dec, 2024));
    Click(accounts, 6002, true);
    {
        CntPanelPrint printout(L"Gestione conti", accounts, &setup);
        EXPECT_EQ(printout.m_strName, "Banca");
        EXPECT_EQ(printout.FilterText(), "Registrazioni in data da 01.01.2024 a 31.12.2024");
    }
    accounts->NCLIENTE = 26;
    Click(accounts, 6004, true);
    CntPanelPrint printout(L"Gestione conti", accounts, &setup);
    EXPECT_EQ(printout.FilterText(),
              L"Registrazioni con IVA  del cliente N° 00001A in data da 01.01.2024 a 31.12.2024");
    EXPECT_EQ(Render(printout), 1);
}

// The first page of a list printout drawn on an A4 landscape bitmap.
template <class Printout, class Page>
wxImage FirstPage(Page* page) {
    wxPageSetupDialogData setup;
    Printout printout(L"Lista", page, &setup);
    wxBitmap bitmap(PAGE_W, PAGE_H, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        PrepareOn(printout, dc);
        EXPECT_TRUE(printout.OnPrintPage(1));
        printout.SetDC(nullptr);
    }
    return bitmap.ConvertToImage();
}

bool SameImage(const wxImage& a, const wxImage& b) {
    return a.GetSize() == b.GetSize() &&
           std::equal(a.GetData(), a.GetData() + a.GetWidth() * a.GetHeight() * 3, b.GetData());
}

// The lines of an export file, each without its CR LF end.
std::vector<std::string> ExportLines(const std::string& bytes) {
    std::vector<std::string> lines;
    size_t from = 0;
    for (size_t end; (end = bytes.find("\r\n", from)) != std::string::npos; from = end + 2)
        lines.push_back(bytes.substr(from, end - from));
    EXPECT_EQ(from, bytes.size()) << "the file does not end with CR LF";
    return lines;
}

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields(1);
    for (char c : line) {
        if (c == '\t')
            fields.emplace_back();
        else
            fields.back() += c;
    }
    return fields;
}

// A list page as the next test uses it: its first page printed, its export, its list read again.
struct ListPage {
    wxWindow* window;
    std::function<wxImage()> firstPage;
    std::function<bool(const wxString&)> write;
    std::function<void()> reread;
};

template <class Printout, class Page>
ListPage Operations(Page* page) {
    return {page, [page] { return FirstPage<Printout, Page>(page); },
            [page](const wxString& path) { return page->WriteTXTFile(path); },
            [page] { page->UpdateList(); }};
}

// A customer's name and a registration's description stored with a line end and a tab (by an
// older version, or a statement): the page's export keeps each document or registration one
// record with all its fields, the value's line end and tab as blanks; its printout draws the
// value on its own row, as it draws the value stored with blanks in their place.
TEST_F(ListPages, AValueStoredWithALineEndStaysOneRecordAndOnItsRow) {
    const struct Case {
        const char* what;
        const char* table;
        const char* column;
        const char* row;       // the condition that picks the row
        const char* seeded;    // the value the other tests read
        const char* stored;    // with a line end and a tab
        const char* exported;  // the field the export writes of it
        size_t records, fields;
        ListPage (*open)(wxWindow* frame);
    } cases[] = {
        {"documents", "DOC_001", "CLIENTE", "NKOB=2", "Bianchi", "Paste Uno\nPaste Due\tTab",
         "Paste Uno Paste Due Tab", 4, 6,
         [](wxWindow* frame) {
             auto* docs =
                 new DocPanel(frame, 2, wxDefaultPosition, wxSize(800, 600), wxTAB_TRAVERSAL);
             docs->UpdateTipoDoc();
             return Operations<DocPanelPrint>(docs);
         }},
        {"accounts", "CNT_001", "OPERAZIONE", "RIF=2", "Rimborso", "Paste Uno\r\nPaste Due\tTab",
         "Paste Uno  Paste Due Tab", 3, 8,
         [](wxWindow* frame) {
             auto* accounts =
                 new CntPanel(frame, 3, wxDefaultPosition, wxSize(800, 600), wxTAB_TRAVERSAL);
             accounts->UpdateTipoCnt();
             return Operations<CntPanelPrint>(accounts);
         }},
    };
    const wxString dir = wxFileName::CreateTempFileName("onerow");
    wxRemoveFile(dir);
    ASSERT_TRUE(wxMkdir(dir));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string where = std::string(" where ") + c.row;
        const auto store = [&](const std::string& value) {
            Exec(m_pSQL, std::string("update ") + c.table + " set " + c.column + "=E'" +
                             SQLString(wxString::FromUTF8(value)).utf8_string() + "'" + where);
        };
        // The seeded value is back whatever the checks find.
        struct Reseed {
            std::function<void()> run;
            ~Reseed() { run(); }
        } reseed{[&] { store(c.seeded); }};
        kobtest::Config()->Write("/Settings/DF_DOC", 1L);
        kobtest::Config()->Write("/Settings/DF_CNT", 1L);
        const ListPage page = c.open(frame);
        store(c.stored);
        Pick(page.window, 6000, wxDateTime::Today() - wxDateSpan::Days(1));

        const wxString path = dir + "/" + c.what + ".txt";
        ASSERT_TRUE(page.write(path));
        const std::vector<std::string> lines = ExportLines(ReadAll(path));
        EXPECT_EQ(lines.size(), c.records);
        size_t named = 0;
        for (const std::string& line : lines) {
            EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
            const std::vector<std::string> fields = Fields(line);
            EXPECT_EQ(fields.size(), c.fields) << line;
            named += std::count(fields.begin(), fields.end(), c.exported);
        }
        EXPECT_EQ(named, 1u);
        wxRemoveFile(path);

        const wxImage stored = page.firstPage();
        store("Paste Uno Paste Due Tab");
        page.reread();
        EXPECT_TRUE(SameImage(page.firstPage(), stored));
        page.window->Destroy();
    }
    wxRmdir(dir);
}

// A page size of 0 or less left by an older version prints the documents and accounts lists as
// the default size does, each dimension on its own.
TEST_F(ListPages, PageSizeThatCannotBeValidPrintsAsTheDefault) {
    auto* docs = new DocPanel(frame, 2, wxDefaultPosition, wxSize(800, 600), wxTAB_TRAVERSAL);
    auto* accounts = new CntPanel(frame, 3, wxDefaultPosition, wxSize(800, 600), wxTAB_TRAVERSAL);
    wxConfigBase* config = kobtest::Config();
    config->DeleteEntry("/Settings/P4X");
    config->DeleteEntry("/Settings/P4Y");
    const wxImage docsDefault = FirstPage<DocPanelPrint, DocPanel>(docs);
    const wxImage accountsDefault = FirstPage<CntPanelPrint, CntPanel>(accounts);
    // Something is drawn, so that equal pages say something.
    const wxImage blank = [] {
        wxBitmap b(PAGE_W, PAGE_H, 24);
        wxMemoryDC dc(b);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SelectObject(wxNullBitmap);
        return b.ConvertToImage();
    }();
    ASSERT_FALSE(SameImage(docsDefault, blank));
    ASSERT_FALSE(SameImage(accountsDefault, blank));

    const std::pair<long, long> stored[] = {{0, 0}, {-5, 2970}, {2100, 0}, {-2100, -2970}};
    for (const auto& [x, y] : stored) {
        SCOPED_TRACE(testing::Message() << "P4X=" << x << " P4Y=" << y);
        config->Write("/Settings/P4X", x);
        config->Write("/Settings/P4Y", y);
        EXPECT_TRUE(SameImage(FirstPage<DocPanelPrint, DocPanel>(docs), docsDefault));
        EXPECT_TRUE(SameImage(FirstPage<CntPanelPrint, CntPanel>(accounts), accountsDefault));
    }
    // A size that is valid is used: the page differs.
    config->Write("/Settings/P4X", 1500L);
    config->Write("/Settings/P4Y", 2000L);
    EXPECT_FALSE(SameImage(FirstPage<DocPanelPrint, DocPanel>(docs), docsDefault));
    config->DeleteEntry("/Settings/P4X");
    config->DeleteEntry("/Settings/P4Y");
}

}  // namespace

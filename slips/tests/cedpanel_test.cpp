// The slip page against the real server (layout choice, modes, list of unpaid documents) and its
// printout rendered onto memory device contexts the way a printer is driven: the drawn texts and
// their places, ink at those places, and the coding line read back from the bitmap by OCR.
#include "cedpanel.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/config.h>
#include <wx/datectrl.h>
#include <wx/dateevt.h>
#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>

#include <memory>
#include <string>
#include <vector>

#include "cedpanelprint.h"
#include "dbconfig.h"
#include "kobpanel.h"
#include "schemaprompt.h"
#include "slipprint.h"
#include "sqlvox.h"
#include "testdb.h"
#include "testrun.h"
#include "testwx.h"

using kobtest::Exec;

namespace {

constexpr long kTypeWithAccount = 41;  // Documenti.RIF, RIFLINK 1, account "Brenvik Sagl"
constexpr long kTypeNoAccount = 42;    // RIFLINK 2, no account
const char* const kTable = "DOC_041";

long InsertId(const std::string& sql) {
    CSqlVox q(m_pSQL);
    EXPECT_TRUE(q.Query(sql)) << q.GetError() << "\n" << sql;
    return q.InsertID();
}

// Layout ids, filled once.
long g_pvrDL = 0, g_pvrA4 = 0, g_qrA4 = 0;

// A PVR layout on DL paper with every group switched on and fonts large enough to read back.
const char* const kPvrColumns =
    "CEDOLA,FORMATO,TIPO,IMP,IMP_R_O,IMP_R_V,IMP_G_O,IMP_G_V,DIST_NUM,DIST_DEC,"
    "VER_D,VER_DR_O,VER_DR_V,VER_DG_O,VER_DG_V,VER_D_L,VER_P,VER_PR_O,VER_PR_V,VER_PG_O,VER_PG_V,"
    "VER_P_L,IST,CC,CC_R_O,CC_R_V,CC_G_O,CC_G_V,MOT,MOT_O,MOT_V,MOT_PRN,PVR_P,PVR_O,PVR_V,PVR_RO,"
    "PVR_RV,INF_TES,INF_NUM,INF_PVR,INF_IMP,INF_DAT,INF_TPG,INF_TXT,FT_TT,FT_RE,FT_RC,FT_GE,FT_GC,"
    "FT_PV";
std::string PvrValues(const char* name, int formato) {
    return std::string("E'") + name + "'," + std::to_string(formato) +
           ",0,true,520,400,1130,400,45,70,"
           "true,50,600,650,550,45,true,50,100,650,100,45,false,true,250,330,850,330,"
           "true,1300,250,0,true,2050,900,2050,150,true,true,true,true,true,true,true,"
           "E'DejaVu Sans Mono 14',E'DejaVu Sans 10',E'DejaVu Sans 10',E'DejaVu Sans 10',"
           "E'DejaVu Sans Mono 12',E'DejaVu Sans 10'";
}

class CedPanelTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        m_pSQL = kobtest::Db().Handle();
        StrictPrompt prompt;
        ASSERT_TRUE(CDBConfig::InitializeDB(m_pSQL, prompt));
        const long account = InsertId(
            "insert into Conti (TITOLARE,VIA,LOCALITA,BANCA,BANCALOC) values (E'Brenvik Sagl',"
            "E'Via Nassa 1',E'6900 Lugano',E'PostFinance',E'Bern') returning RIF");
        Exec(m_pSQL,
             "insert into Documenti (RIF,RIFLINK,DICITURA,TABELLA,ARCHIVIO,FILTRO,RIFCNT) values "
             "(41,1,E'Fatture',E'DOC_041',0,0," +
                 std::to_string(account) +
                 "),"
                 "(42,2,E'Note',E'DOC_042',0,0,0),(43,3,E'Archivio',E'DOC_043',1,0,0)");
        ASSERT_TRUE(CDBConfig::CreateDocTypeTables(41, m_pSQL));
        ASSERT_TRUE(CDBConfig::CreateDocTypeTables(42, m_pSQL));
        Exec(m_pSQL,
             "insert into DOC_041 (NKOB,CLIENTE,VIA,LOCALITA,DATA,TERMINE,PAGATO,PAGMOD,TOTALE,"
             "ACCONTO,VALUTA,PAGCNT,PAGRIF,COMUNICA,NAZIONE) values "
             "(7,E'Anna Rossi',E'Via Lago 7',E'6600 Locarno','2024-03-10',30,false,0,1234.50,0,0,"
             "'010001628','000000000000000000012345678',E'Grazie',0),"
             "(9,E'Bruno Bianchi',E'Via Monte 9',E'6500 Bellinzona','2024-03-10',30,false,0,"
             "80.00,30.00,1,'010001628','210000000003139471430009017',E'',0),"
             "(3,E'Carla Verdi',E'Piazza 3',E'6900 Lugano','2024-03-01',10,false,0,0.50,0,0,"
             "'010001628','',E'',0),"
             "(12,E'QR Cliente',E'Via QR 12',E'6900 Lugano','2024-03-05',30,false,2,100.00,0,0,"
             "'CH4431999123000889012','210000000003139471430009017',E'',0),"
             "(13,E'Pagato',E'',E'','2024-03-05',30,true,0,10,0,0,'010001628','',E'',0)");
        Exec(m_pSQL,
             "insert into DOC_042 (NKOB,CLIENTE,VIA,LOCALITA,DATA,TERMINE,PAGATO,PAGMOD,TOTALE,"
             "ACCONTO,VALUTA,PAGCNT,PAGRIF) values (1,E'Nota Uno',E'',E'','2024-03-02',0,false,0,"
             "5.00,0,0,'010001628','')");
        g_pvrDL = InsertId("insert into Cedole (" + std::string(kPvrColumns) + ") values (" +
                           PvrValues("PVR DL", 0) + ") returning RIF");
        g_pvrA4 = InsertId("insert into Cedole (" + std::string(kPvrColumns) + ") values (" +
                           PvrValues("PVR A4", 1) + ") returning RIF");
        g_qrA4 = InsertId(
            "insert into Cedole (CEDOLA,FORMATO,TIPO,IMP,PVR_P,DIST_NUM,VER_P,CC,VER_PR_O,"
            "VER_PR_V,VER_PG_O,VER_PG_V,PVR_O,PVR_V,QR_L_O,QR_L_V,IMP_R_O,IMP_R_V,IMP_G_O,IMP_G_V) "
            "values (E'QR A4',1,1,true,true,460,true,true,50,1900,670,1900,670,1970,1920,620,50,"
            "2600,670,2500) returning RIF");
    }

    void SetUp() override {
        kobtest::ResetConfig();
        m_frame = new wxFrame(nullptr, wxID_ANY, "Brenvik");
        m_page = new CedPanel(m_frame, 9, wxDefaultPosition, wxSize(800, 600), wxTAB_TRAVERSAL);
    }
    void TearDown() override {
        if (m_frame) m_frame->Destroy();
        m_frame = nullptr;
        kobtest::Yield();
    }

    template <class T>
    T* Child(int id) {
        return wxDynamicCast(m_page->FindWindow(id), T);
    }
    void Send(wxCommandEvent& event) { m_page->GetEventHandler()->ProcessEvent(event); }
    void Radio(int id) {
        Child<wxRadioButton>(id)->SetValue(true);
        wxCommandEvent ev(wxEVT_RADIOBUTTON, id);
        ev.SetInt(1);
        Send(ev);
    }
    void Choose(int id, const wxString& entry) {
        wxChoice* choice = Child<wxChoice>(id);
        const int n = choice->FindString(entry);
        ASSERT_NE(n, wxNOT_FOUND) << entry;
        choice->SetSelection(n);
        wxCommandEvent ev(wxEVT_CHOICE, id);
        ev.SetInt(n);
        Send(ev);
    }
    void Date(int id, const wxDateTime& date) {
        auto* picker = Child<wxDatePickerCtrl>(id);
        picker->SetValue(date);
        wxDateEvent ev(picker, date, wxEVT_DATE_CHANGED);
        Send(ev);
    }
    // List mode over the documents of March 2024 of the first type, with layout `layout`.
    void ListMarch(const wxString& layout, const wxString& type = "Fatture") {
        m_page->UpdateTipoCed();
        m_page->UpdateTipoDoc();
        Choose(ID_CED_LAYOUT, layout);
        Radio(ID_CED_LISTMODE);
        Choose(ID_CED_DOCTYPE, type);
        Date(ID_CED_FROM, wxDateTime(1, wxDateTime::Mar, 2024));
        Date(ID_CED_TO, wxDateTime(31, wxDateTime::Mar, 2024));
    }
    // The documents the list shows, in its order; the list shows exactly the page's rows.
    std::vector<long> ListedNkob() {
        std::vector<long> out;
        for (const UnpaidDocument& d : m_page->GetListedDocuments()) out.push_back(d.nkob);
        EXPECT_EQ(static_cast<size_t>(m_page->GetList()->GetItemCount()), out.size());
        return out;
    }

    wxFrame* m_frame = nullptr;
    CedPanel* m_page = nullptr;
};

// --- Rendering ---------------------------------------------------------------------------------

using slipprint::Page;
using slipprint::Paper;
using slipprint::Render;
const Paper kDL{220, 110, 300};
const Paper kA4{210, 297, 150};

int DarkPixels(const wxImage& img, const wxRect& area) {
    const wxRect a = area.Intersect(wxRect(0, 0, img.GetWidth(), img.GetHeight()));
    int dark = 0;
    for (int y = a.y; y < a.y + a.height; ++y)
        for (int x = a.x; x < a.x + a.width; ++x)
            if (img.GetRed(x, y) + img.GetGreen(x, y) + img.GetBlue(x, y) < 3 * 128) ++dark;
    return dark;
}

// Reads one line of text from an area of the image with tesseract; "" when it cannot run.
std::string Ocr(const wxImage& img, const wxRect& area, const char* whitelist) {
    char dir[] = "/tmp/cedocrXXXXXX";
    if (!mkdtemp(dir)) return "";
    const std::string file = std::string(dir) + "/line.png";
    wxImage crop = img.GetSubImage(
        area.Inflate(20, 20).Intersect(wxRect(0, 0, img.GetWidth(), img.GetHeight())));
    crop.SaveFile(file, wxBITMAP_TYPE_PNG);
    const kobtest::RunResult r =
        kobtest::RunProgram({"tesseract", file, "stdout", "--psm", "7", "-c",
                             std::string("tessedit_char_whitelist=") + whitelist});
    wxFileName::Rmdir(dir, wxPATH_RMDIR_RECURSIVE);
    EXPECT_TRUE(r.started) << "tesseract is not installed";
    std::string text;
    for (char c : r.out)
        if (c != ' ' && c != '\n' && c != '\f') text += c;
    return text;
}

}  // namespace

// --- The page ---------------------------------------------------------------------------------

TEST_F(CedPanelTest, FreshPageIsInCurrentDocumentModeWithTheListControlsOff) {
    EXPECT_TRUE(Child<wxRadioButton>(ID_CED_CURRENT)->GetValue());
    EXPECT_FALSE(m_page->IsListMode());
    EXPECT_TRUE(Child<wxChoice>(ID_CED_LAYOUT)->IsEnabled());
    for (int id : {ID_CED_DOCTYPE, ID_CED_FROM, ID_CED_TO, ID_CED_LIST, ID_CED_REMOVE})
        EXPECT_FALSE(m_page->FindWindow(id)->IsEnabled()) << id;
    EXPECT_EQ(m_page->GetList()->GetItemCount(), 0);
    EXPECT_EQ(m_page->GetList()->GetColumnCount(), 6);
    EXPECT_EQ(m_page->m_Data.RIF, 0);
    EXPECT_EQ(m_page->RIF, 0);
    const wxDateTime from = Child<wxDatePickerCtrl>(ID_CED_FROM)->GetValue();
    EXPECT_EQ(from.GetDay(), 1);
    EXPECT_EQ(from.GetMonth(), wxDateTime::Today().GetMonth());
}

TEST_F(CedPanelTest, LayoutChoiceLoadsTheDefaultThenKeepsTheLoadedOne) {
    // No default: nothing is loaded.
    m_page->UpdateTipoCed();
    EXPECT_EQ(Child<wxChoice>(ID_CED_LAYOUT)->GetCount(), 3u);
    EXPECT_EQ(Child<wxChoice>(ID_CED_LAYOUT)->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(m_page->m_Data.RIF, 0);

    kobtest::Config()->Write("/Settings/DF_CED", g_qrA4);
    m_page->UpdateTipoCed();
    EXPECT_EQ(m_page->m_Data.RIF, g_qrA4);
    EXPECT_EQ(m_page->m_Data.TIPO, CED_KIND_QR);
    EXPECT_EQ(Child<wxChoice>(ID_CED_LAYOUT)->GetStringSelection(), "QR A4");

    // The user's choice survives a refill, and a change in the table is picked up.
    Choose(ID_CED_LAYOUT, "PVR DL");
    EXPECT_EQ(m_page->m_Data.RIF, g_pvrDL);
    EXPECT_EQ(m_page->m_Data.PVR_O, 2050);
    Exec(m_pSQL, "update Cedole set PVR_O=2040 where RIF=" + std::to_string(g_pvrDL));
    m_page->UpdateTipoCed();
    EXPECT_EQ(m_page->m_Data.RIF, g_pvrDL);
    EXPECT_EQ(m_page->m_Data.PVR_O, 2040);
    Exec(m_pSQL, "update Cedole set PVR_O=2050 where RIF=" + std::to_string(g_pvrDL));

    // The loaded layout deleted meanwhile: no selection, an empty record.
    const long gone = InsertId("insert into Cedole (" + std::string(kPvrColumns) + ") values (" +
                               PvrValues("Da cancellare", 0) + ") returning RIF");
    m_page->UpdateTipoCed();
    Choose(ID_CED_LAYOUT, "Da cancellare");
    EXPECT_EQ(m_page->m_Data.RIF, gone);
    Exec(m_pSQL, "delete from Cedole where RIF=" + std::to_string(gone));
    m_page->UpdateTipoCed();
    EXPECT_EQ(Child<wxChoice>(ID_CED_LAYOUT)->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(m_page->m_Data.RIF, 0);
    EXPECT_FALSE(m_page->m_Data.PVR_P);
}

TEST_F(CedPanelTest, DocumentTypesByFilterOrActiveWithTheirDefault) {
    kobtest::Config()->Write("/Settings/DF_DOC", kTypeNoAccount);
    m_page->UpdateTipoDoc();
    wxChoice* types = Child<wxChoice>(ID_CED_DOCTYPE);
    EXPECT_EQ(types->GetCount(), 2u);  // the archived type is left out
    EXPECT_EQ(types->GetStringSelection(), "Note");
    EXPECT_EQ(m_page->RIF, kTypeNoAccount);
    EXPECT_EQ(m_page->RIFLINK, 2);
    EXPECT_EQ(m_page->TABELLA, "DOC_042");

    // A filter whose row is missing (deleted on another workstation) is none: the active types
    // with the default type, and the setting goes back to none.
    CedPanel* other = new CedPanel(m_frame, wxID_ANY, wxDefaultPosition, wxSize(800, 600), 0);
    Exec(m_pSQL, "update Documenti set FILTRO=77 where RIF=43");
    kobtest::Config()->Write("/Settings/DF_FAT", 77L);
    other->UpdateTipoDoc();
    auto* otherTypes = wxDynamicCast(other->FindWindow(ID_CED_DOCTYPE), wxChoice);
    EXPECT_EQ(otherTypes->GetCount(), 2u);
    EXPECT_EQ(otherTypes->GetStringSelection(), "Note");
    EXPECT_EQ(other->RIF, kTypeNoAccount);
    EXPECT_EQ(kobtest::Config()->ReadLong("/Settings/DF_FAT", -1), 0);
    // With its row, its types and its default type for a page without a type chosen.
    Exec(m_pSQL, "insert into Filtri (RIF,NOME,RIFDEF) values (77,E'Archivi',43)");
    kobtest::Config()->Write("/Settings/DF_FAT", 77L);
    other->RIF = 0;
    other->UpdateTipoDoc();
    EXPECT_EQ(otherTypes->GetCount(), 1u);
    EXPECT_EQ(otherTypes->GetString(0), "Archivio");
    EXPECT_EQ(other->RIF, 43);
    EXPECT_EQ(other->TABELLA, "DOC_043");
    Exec(m_pSQL, "update Documenti set FILTRO=0 where RIF=43");
    Exec(m_pSQL, "delete from Filtri where RIF=77");
}

TEST_F(CedPanelTest, ListModeListsUnpaidDocumentsOfTheLayoutsKind) {
    ListMarch("PVR DL");
    EXPECT_TRUE(m_page->IsListMode());
    for (int id : {ID_CED_DOCTYPE, ID_CED_FROM, ID_CED_TO, ID_CED_LIST, ID_CED_REMOVE})
        EXPECT_TRUE(m_page->FindWindow(id)->IsEnabled()) << id;
    EXPECT_EQ(ListedNkob(), (std::vector<long>{3, 9, 7}));
    wxListCtrl* list = m_page->GetList();
    EXPECT_EQ(list->GetItemText(1, 0), "Bruno Bianchi");
    EXPECT_EQ(list->GetItemText(1, 1), "Via Monte 9");
    EXPECT_EQ(list->GetItemText(1, 2), "6500 Bellinzona");
    EXPECT_EQ(list->GetItemText(1, 3), "01.000009");
    EXPECT_EQ(list->GetItemText(1, 4), "10.03.2024");
    EXPECT_EQ(list->GetItemText(1, 5), "50.00");

    // A QR layout lists the QR-bill documents instead.
    Choose(ID_CED_LAYOUT, "QR A4");
    EXPECT_EQ(ListedNkob(), (std::vector<long>{12}));
    Choose(ID_CED_LAYOUT, "PVR DL");

    // Both ends of the range are included.
    Date(ID_CED_FROM, wxDateTime(10, wxDateTime::Mar, 2024));
    Date(ID_CED_TO, wxDateTime(10, wxDateTime::Mar, 2024));
    EXPECT_EQ(ListedNkob(), (std::vector<long>{9, 7}));

    // Removed rows come back with the next refill, but not by repeating the same date.
    list->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    list->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    wxCommandEvent remove(wxEVT_BUTTON, ID_CED_REMOVE);
    Send(remove);
    EXPECT_TRUE(ListedNkob().empty());
    EXPECT_FALSE(Child<wxButton>(ID_CED_REMOVE)->IsEnabled());
    Date(ID_CED_TO, wxDateTime(10, wxDateTime::Mar, 2024));
    EXPECT_TRUE(ListedNkob().empty());
    Date(ID_CED_FROM, wxDateTime(1, wxDateTime::Mar, 2024));
    EXPECT_EQ(ListedNkob(), (std::vector<long>{3, 9, 7}));

    // Another type; back to the current document empties and disables the list.
    Choose(ID_CED_DOCTYPE, "Note");
    EXPECT_EQ(ListedNkob(), (std::vector<long>{1}));
    EXPECT_EQ(m_page->GetList()->GetItemText(0, 3), "02.000001");
    Radio(ID_CED_CURRENT);
    EXPECT_TRUE(ListedNkob().empty());
    EXPECT_FALSE(m_page->GetList()->IsEnabled());
    EXPECT_FALSE(Child<wxButton>(ID_CED_REMOVE)->IsEnabled());
    Radio(ID_CED_LISTMODE);
    EXPECT_EQ(ListedNkob(), (std::vector<long>{1}));
}

TEST_F(CedPanelTest, ColumnWidthsAreKeptInTheConfiguration) {
    kobtest::Config()->Write("/CedPanel/Column_2", 123L);
    CedPanel* page = new CedPanel(m_frame, wxID_ANY, wxDefaultPosition, wxSize(800, 600), 0);
    EXPECT_EQ(page->GetList()->GetColumnWidth(2), 123);
    EXPECT_EQ(page->GetList()->GetColumnWidth(0), 200);
    page->GetList()->SetColumnWidth(5, 77);
    page->Destroy();
    EXPECT_EQ(kobtest::Config()->ReadLong("/CedPanel/Column_5", 0), 77);
    EXPECT_EQ(kobtest::Config()->ReadLong("/CedPanel/Column_0", 0), 200);
}

// --- The printout -----------------------------------------------------------------------------

TEST_F(CedPanelTest, ListPrintGivesOnePagePerDocumentWithItsOwnValues) {
    ListMarch("PVR DL");
    ASSERT_EQ(ListedNkob(), (std::vector<long>{3, 9, 7}));
    int maxPage = 0;
    const std::vector<Page> pages = Render(m_page, kDL, &maxPage);
    EXPECT_EQ(maxPage, 3);
    ASSERT_EQ(pages.size(), 3u);

    struct Expect {
        const char* customer;
        const char* amountDigits;  // right to left in the boxes
        const char* codingLine;
    };
    const Expect expect[3] = {
        {"Carla Verdi", "050", "0100000000509>0000000000000000+ 010001628>"},
        {"Bruno Bianchi", "0005", "2100000050005>210000000003139471430009017+ 010001628>"},
        {"Anna Rossi", "054321", "0100001234508>0000000012345678+ 010001628>"},
    };
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(p + 1);
        const Page& page = pages[p];
        EXPECT_TRUE(page.printed);
        // Payer on both sides, payee of the type's account, no information block on DL.
        const SlipDrawnText* payer = page.Find(expect[p].customer);
        ASSERT_NE(payer, nullptr);
        EXPECT_EQ(payer->logical.GetPosition(), wxPoint(650, 550));
        ASSERT_NE(page.Find("Brenvik Sagl"), nullptr);
        EXPECT_EQ(page.Find("Brenvik Sagl")->logical.GetPosition(), wxPoint(50, 100));
        for (const SlipDrawnText& t : page.texts)
            EXPECT_FALSE(t.text.StartsWith("Numero")) << t.text;
        // Amount boxes: receipt from x 520, payment part from x 1130, at y 400.
        const std::string digits = expect[p].amountDigits;
        long x = 520;
        int found = 0;
        for (size_t i = 0; i < digits.size(); ++i) {
            if (i == 2) x -= 70;  // the gap at the decimal point
            for (const SlipDrawnText& t : page.texts)
                if (t.logical.GetPosition() == wxPoint(x, 400) && t.text == wxString(digits[i]))
                    ++found;
            for (const SlipDrawnText& t : page.texts)
                if (t.logical.GetPosition() == wxPoint(x + 610, 400) &&
                    t.text == wxString(digits[i]))
                    ++found;
            x -= 45;
        }
        EXPECT_EQ(found, static_cast<int>(2 * digits.size()));
        // The coding line ends at x 2050 and stands at y 900, and is really painted there.
        const SlipDrawnText* line = page.Find(expect[p].codingLine);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->logical.y, 900);
        EXPECT_EQ(line->logical.x + line->logical.width, 2050);
        EXPECT_GT(DarkPixels(page.image, line->device), line->device.width / 2);
        EXPECT_GT(DarkPixels(page.image, payer->device), 20);
    }
    // Euro: the second document's reference block shows all 27 digits in groups.
    EXPECT_NE(pages[1].Find("21 00000 00003 13947 14300 09017"), nullptr);
    EXPECT_NE(pages[2].Find("123 45678"), nullptr);
}

TEST_F(CedPanelTest, CodingLineReadsBackFromThePaintedPage) {
    ListMarch("PVR DL");
    const std::vector<Page> pages = Render(m_page, kDL);
    ASSERT_EQ(pages.size(), 3u);
    const wxString expected = "2100000050005>210000000003139471430009017+ 010001628>";
    const SlipDrawnText* line = pages[1].Find(expected);
    ASSERT_NE(line, nullptr);
    const std::string read = Ocr(pages[1].image, line->device, "0123456789>+");
    std::string digits, wanted;
    for (char c : read)
        if (isdigit(static_cast<unsigned char>(c))) digits += c;
    for (char c : expected.utf8_string())
        if (isdigit(static_cast<unsigned char>(c))) wanted += c;
    EXPECT_EQ(digits, wanted) << read;
}

// On DL paper a layout unit is 0.1 mm on the paper: every text lands where its position says,
// in millimetres from the envelope's top-left corner.
TEST_F(CedPanelTest, DlLayoutPositionsAreTenthsOfAMillimetreOnThePaper) {
    ListMarch("PVR DL");
    const std::vector<Page> pages = Render(m_page, kDL);
    ASSERT_FALSE(pages.empty());
    ASSERT_FALSE(pages[0].texts.empty());
    const double px = kDL.dpi / 254.0;
    for (const SlipDrawnText& t : pages[0].texts) {
        SCOPED_TRACE(t.text.utf8_string());
        EXPECT_NEAR(t.device.x, t.logical.x * px, 1.0);
        EXPECT_NEAR(t.device.y, t.logical.y * px, 1.0);
    }
    // The coding line ends where its logical extent ends, at 300 dpi 1.18 pixels a unit.
    const SlipDrawnText* line = pages[0].Find("0100000000509>0000000000000000+ 010001628>");
    ASSERT_NE(line, nullptr);
    EXPECT_NEAR(line->device.x + line->device.width, (line->logical.x + line->logical.width) * px,
                2.0);
}

TEST_F(CedPanelTest, CodingLineWithoutItsFontTakesTheSlipsTextFont) {
    // Changed for this test only.
    Exec(m_pSQL, "begin");
    Exec(m_pSQL, "update Cedole set FT_GC='', FT_RC=E'DejaVu Sans 20', MOT=false where RIF=" +
                     std::to_string(g_pvrDL));
    ListMarch("PVR DL");
    const std::vector<Page> pages = Render(m_page, kDL);
    Exec(m_pSQL, "rollback");
    ASSERT_EQ(pages.size(), 3u);
    const SlipDrawnText* line = pages[0].Find("0100000000509>0000000000000000+ 010001628>");
    const SlipDrawnText* payer = pages[0].Find("Carla Verdi");
    const SlipDrawnText* account = pages[0].Find("01-162-8");
    ASSERT_TRUE(line && payer && account);
    // Not the account's font drawn just before, but the payer's.
    EXPECT_EQ(line->logical.height, payer->logical.height);
    EXPECT_GT(account->logical.height, payer->logical.height);
}

TEST_F(CedPanelTest, PayeeOfAnEarlierPrintNeverRemains) {
    ListMarch("PVR DL");
    std::vector<Page> pages = Render(m_page, kDL);
    ASSERT_FALSE(pages.empty());
    EXPECT_NE(pages[0].Find("Brenvik Sagl"), nullptr);
    EXPECT_EQ(m_page->m_Data.TITOLARE, "Brenvik Sagl");
    EXPECT_EQ(m_page->m_Data.BANCA, "PostFinance");

    // The same layout, a type without account: the payee lines are empty.
    Choose(ID_CED_DOCTYPE, "Note");
    pages = Render(m_page, kDL);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NE(pages[0].Find("Nota Uno"), nullptr);
    EXPECT_EQ(pages[0].Find("Brenvik Sagl"), nullptr);
    EXPECT_EQ(pages[0].Find("Via Nassa 1"), nullptr);
    EXPECT_EQ(m_page->m_Data.TITOLARE, "");
}

// A document deleted after the list was filled: the check before the print leaves it out, so no
// blank sheet is printed for it; deleted after the check, its page is not drawn and the printout
// says why (a print job stops there).
TEST_F(CedPanelTest, DeletedDocumentGivesABlankPage) {
    ListMarch("PVR DL");
    ASSERT_EQ(ListedNkob(), (std::vector<long>{3, 9, 7}));
    Exec(m_pSQL, "begin");
    Exec(m_pSQL, std::string("delete from ") + kTable + " where NKOB=9");
    const std::vector<Page> pages = Render(m_page, kDL);
    int checkedPages = 0;
    const std::vector<Page> checked = Render(m_page, kDL, &checkedPages, nullptr, true);
    Exec(m_pSQL, "rollback");
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_TRUE(pages[1].printed);
    EXPECT_TRUE(pages[1].texts.empty());
    EXPECT_EQ(DarkPixels(pages[1].image, wxRect(0, 0, kDL.PxW(), kDL.PxH())), 0);
    EXPECT_TRUE(pages[1].pageRefusal.Contains("Documento 01.000009"))
        << pages[1].pageRefusal.utf8_string();
    EXPECT_TRUE(pages[0].pageRefusal.empty());
    EXPECT_FALSE(pages[0].texts.empty());
    EXPECT_FALSE(pages[2].texts.empty());

    EXPECT_EQ(checkedPages, 2);
    ASSERT_EQ(checked.size(), 2u);
    EXPECT_NE(checked[0].Find("Carla Verdi"), nullptr);
    EXPECT_NE(checked[1].Find("Anna Rossi"), nullptr);
    for (const Page& page : checked) EXPECT_TRUE(page.pageRefusal.empty());
}

TEST_F(CedPanelTest, RemovedRowsAreNeitherShownNorPrinted) {
    ListMarch("PVR DL");
    ASSERT_EQ(ListedNkob(), (std::vector<long>{3, 9, 7}));
    wxListCtrl* list = m_page->GetList();
    list->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    wxCommandEvent remove(wxEVT_BUTTON, ID_CED_REMOVE);
    Send(remove);
    // The others keep their order, and nothing stays selected.
    EXPECT_EQ(ListedNkob(), (std::vector<long>{3, 7}));
    EXPECT_EQ(list->GetItemText(0, 0), "Carla Verdi");
    EXPECT_EQ(list->GetItemText(1, 0), "Anna Rossi");
    EXPECT_EQ(list->GetItemText(1, 3), "01.000007");
    EXPECT_EQ(list->GetSelectedItemCount(), 0);
    EXPECT_TRUE(Child<wxButton>(ID_CED_REMOVE)->IsEnabled());

    int maxPage = 0;
    const std::vector<Page> pages = Render(m_page, kDL, &maxPage);
    EXPECT_EQ(maxPage, 2);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_NE(pages[0].Find("Carla Verdi"), nullptr);
    EXPECT_NE(pages[1].Find("Anna Rossi"), nullptr);
    for (const Page& page : pages) EXPECT_EQ(page.Find("Bruno Bianchi"), nullptr);

    // First and last together.
    list->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    list->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    Send(remove);
    EXPECT_TRUE(ListedNkob().empty());
    EXPECT_FALSE(Child<wxButton>(ID_CED_REMOVE)->IsEnabled());
}

// The layout's fonts print at their sizes in points: the 53 characters of a coding line in
// "DejaVu Sans Mono 12" (advance 0.602 em) take 135 mm, the information lines in "DejaVu Sans 10"
// are 10 points high. Also run with GDK_DPI_SCALE=1.5 (cedpanel_textscale_tests).
TEST_F(CedPanelTest, PvrSlipAndInformationBlockPrintAtTheirFontSizes) {
    ListMarch("PVR A4");
    const Paper a4{210, 297, 300};
    const std::vector<Page> pages = Render(m_page, a4);
    ASSERT_EQ(pages.size(), 3u);
    const Page& page = pages[1];
    const SlipDrawnText* line = page.Find("2100000050005>210000000003139471430009017+ 010001628>");
    ASSERT_NE(line, nullptr);
    const wxRect ink = ink::DarkBox(page.image, wxRect(line->device).Inflate(20, 4));
    const double mm = 25.4 / a4.dpi;
    const double advance = 12 * 25.4 / 72 * 1233 / 2048.0;  // one character, in mm
    EXPECT_NEAR(ink.width * mm, 52 * advance, advance);
    // Digits are capital height, 0.73 em.
    EXPECT_NEAR(ink.height * mm, 0.73 * 12 * 25.4 / 72, 0.3);
    EXPECT_EQ(line->logical.x + line->logical.width, 2050);

    // The information lines: one line of DejaVu Sans 10 is 1.164 em high, and they do not touch.
    const SlipDrawnText* number = page.Find("Numero documento     : 01.000009");
    const SlipDrawnText* reference =
        page.Find("Numero di riferimento: 210000000003139471430009017");
    ASSERT_TRUE(number && reference);
    EXPECT_NEAR(number->logical.height, 1.164 * 10 * 254 / 72, 2.0);
    EXPECT_LT(number->logical.GetBottom(), reference->logical.y);
    // Its ink reaches from the ascender of the "d" (0.76 em) down to the baseline.
    const wxRect numberInk = ink::DarkBox(page.image, number->device);
    EXPECT_NEAR(numberInk.height * mm, 0.76 * 10 * 25.4 / 72, 0.3);
}

TEST_F(CedPanelTest, A4LayoutDrawsTheInformationBlockAndTakesThePageSize) {
    kobtest::Config()->Write("/Settings/TA_FNT", "DejaVu Sans Bold 16");
    kobtest::Config()->Write("/Settings/GN_SOC", "Brenvik Sagl");
    kobtest::Config()->Write("/Settings/GN_VIA", "Via Nassa 1");
    kobtest::Config()->Write("/Settings/GN_MAI", "info@brenvik.ch");
    kobtest::Config()->Write("/Settings/TA_PIV", 20L);
    ListMarch("PVR A4");
    std::vector<Page> pages = Render(m_page, kA4);
    ASSERT_EQ(pages.size(), 3u);
    const Page& anna = pages[2];
    const SlipDrawnText* number = anna.Find("Numero documento     : 01.000007");
    ASSERT_NE(number, nullptr);
    // The letterhead is printed, so the first line lies 1000 below the letterhead origin.
    EXPECT_EQ(number->logical.GetPosition(), wxPoint(125, 185 + 1000));
    EXPECT_NE(anna.Find("Numero di riferimento: 000000000000000000012345678"), nullptr);
    EXPECT_NE(anna.Find("Importo              : 1234.50 Fr"), nullptr);
    EXPECT_NE(anna.Find("Data di emissione    : 10.03.2024"), nullptr);
    EXPECT_NE(anna.Find("Termine di pagamento : 09.04.2024"), nullptr);
    const SlipDrawnText* info = anna.Find("Grazie");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->logical.y, 185 + 1000 + 5 * 50 + 50);
    EXPECT_EQ(anna.Find("Brenvik Sagl")->logical.x, 125);
    ASSERT_NE(anna.Find("Via Nassa 1"), nullptr);
    EXPECT_NE(anna.Find("info@brenvik.ch"), nullptr);
    EXPECT_NE(pages[1].Find(L"Importo              : 50.00 \u20AC"), nullptr);
    // The logical page is the configured A4 page: the information block sits well inside it.
    EXPECT_GT(DarkPixels(anna.image, number->device), 20);

    // An empty company-name font: no name, the street moves up to the address origin.
    kobtest::Config()->Write("/Settings/TA_FNT", "");
    kobtest::Config()->Write("/Settings/P4X", 2000L);
    kobtest::Config()->Write("/Settings/P4Y", 2800L);
    pages = Render(m_page, kA4);
    ASSERT_EQ(pages.size(), 3u);
    const SlipDrawnText* street = nullptr;
    for (const SlipDrawnText& t : pages[0].texts)
        if (t.text == "Via Nassa 1" && t.logical.x == 125) street = &t;
    ASSERT_NE(street, nullptr);
    EXPECT_EQ(street->logical.y, 185 + 20);
    EXPECT_EQ(pages[0].Find("Brenvik Sagl")->logical.x, 50);  // only the slip's payee
}

TEST_F(CedPanelTest, QrLayoutPrintsQrBillsOfTheList) {
    ListMarch("QR A4");
    ASSERT_EQ(ListedNkob(), (std::vector<long>{12}));
    const std::vector<Page> pages = Render(m_page, kA4);
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_TRUE(pages[0].printed);
    const QrBill& bill = pages[0].bill;
    EXPECT_TRUE(bill.valid) << bill.error.utf8_string();
    EXPECT_EQ(bill.amount, "100.00");
    EXPECT_TRUE(bill.payload.Contains("Brenvik Sagl"));
    EXPECT_TRUE(bill.payload.Contains("QR Cliente"));
}

TEST_F(CedPanelTest, DlLayoutPageSizeIgnoresTheA4Settings) {
    kobtest::Config()->Write("/Settings/P4X", 1000L);
    kobtest::Config()->Write("/Settings/P4Y", 1000L);
    m_page->UpdateTipoCed();
    Choose(ID_CED_LAYOUT, "PVR DL");
    wxPageSetupDialogData setup;
    CedPanelPrint dl(L"Cedole di versamento", m_page, nullptr, &setup);
    // The DL envelope itself in 0.1 mm, so that a layout unit is 0.1 mm on the paper.
    EXPECT_EQ(dl.m_nPageW, 2200);
    EXPECT_EQ(dl.m_nPageH, 1100);
    Choose(ID_CED_LAYOUT, "PVR A4");
    CedPanelPrint a4(L"Cedole di versamento", m_page, nullptr, &setup);
    EXPECT_EQ(a4.m_nPageW, 1000);
    EXPECT_EQ(a4.m_nPageH, 1000);
    kobtest::Config()->DeleteEntry("/Settings/P4X");
    kobtest::Config()->DeleteEntry("/Settings/P4Y");
    CedPanelPrint a4default(L"Cedole di versamento", m_page, nullptr, &setup);
    EXPECT_EQ(a4default.m_nPageW, 2100);
    EXPECT_EQ(a4default.m_nPageH, 2970);
    EXPECT_FALSE(a4default.m_bList);
    EXPECT_EQ(a4default.m_nX, 125);
    EXPECT_EQ(a4default.m_nY, 185);
    EXPECT_EQ(a4default.m_nFontSize, 23);
}

TEST_F(CedPanelTest, EditorDocumentPrintsOneSlipWithTheAmountDue) {
    KobPanel* editor = new KobPanel(m_frame, 1);
    KobPanelData& d = editor->m_Data;
    d.RIF = kTypeWithAccount;
    d.RIFLINK = 1;
    d.NKOB = 42;
    d.CLIENTE = "Dario Neri";
    d.VIA = "Via Sole 4";
    d.LOCALITA = "6830 Chiasso";
    d.DATA = wxDateTime(2, wxDateTime::May, 2024);
    d.TERMINE = 30;
    d.PAGMOD = 0;
    d.VALUTA = 0;
    d.PAGCNT = "010001628";
    d.PAGRIF = "000000000000000000012345678";
    wxWindow* amountDue = editor->FindWindow(ID_KOB_DAPAGARE);
    ASSERT_NE(amountDue, nullptr);
    amountDue->SetLabel("321.45");
    m_page->UpdateTipoCed();
    Choose(ID_CED_LAYOUT, "PVR DL");
    ASSERT_FALSE(m_page->IsListMode());

    int maxPage = 0;
    std::vector<Page> pages = Render(m_page, kDL, &maxPage, editor);
    EXPECT_EQ(maxPage, 1);
    ASSERT_EQ(pages.size(), 1u);
    const Page& page = pages[0];
    ASSERT_NE(page.Find("Dario Neri"), nullptr);
    EXPECT_EQ(page.Find("Dario Neri")->logical.GetPosition(), wxPoint(650, 550));
    EXPECT_NE(page.Find("Brenvik Sagl"), nullptr);
    EXPECT_NE(page.Find("01.00002A"), nullptr);  // the motive: the document number
    const SlipDrawnText* line = page.Find("0100000321452>0000000012345678+ 010001628>");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->logical.x + line->logical.width, 2050);
    EXPECT_GT(DarkPixels(page.image, line->device), line->device.width / 2);
    const SlipDrawnText* cents = page.Find("5");
    ASSERT_NE(cents, nullptr);
    EXPECT_EQ(cents->logical.GetPosition(), wxPoint(520, 400));

    // A document without totals: empty boxes, a coding line without amount.
    amountDue->SetLabel("");
    pages = Render(m_page, kDL, nullptr, editor);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].Find("5"), nullptr);
    EXPECT_NE(pages[0].Find("042>0000000012345678+ 010001628>"), nullptr);

    // A transfer without reference fits no slip: one page with nothing on it.
    d.PAGMOD = 1;
    pages = Render(m_page, kDL, &maxPage, editor);
    EXPECT_EQ(maxPage, 1);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(pages[0].printed);
    EXPECT_TRUE(pages[0].texts.empty());
    EXPECT_EQ(DarkPixels(pages[0].image, wxRect(0, 0, kDL.PxW(), kDL.PxH())), 0);

    // A QR-bill document prints a QR-bill with the editor's values.
    d.PAGMOD = 2;
    d.PAGCNT = "CH4431999123000889012";
    d.PAGRIF = "210000000003139471430009017";
    amountDue->SetLabel("321.45");
    Choose(ID_CED_LAYOUT, "QR A4");
    pages = Render(m_page, kA4, nullptr, editor);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(pages[0].bill.valid) << pages[0].bill.error.utf8_string();
    EXPECT_EQ(pages[0].bill.amount, "321.45");
    EXPECT_TRUE(pages[0].bill.payload.Contains("Dario Neri"));
    EXPECT_TRUE(pages[0].bill.payload.Contains("Brenvik Sagl"));
}

TEST(SlipPrintCheck, OrderOfTheChecks) {
    using P = SlipPrintProblem;
    struct Case {
        long layout;
        int kind;
        bool list;
        long rows, nkob;
        bool modified;
        long payMode;
        const char* account;
        bool printing;
        P expected;
    };
    const Case cases[] = {
        {0, 0, true, 3, 1, false, 0, "x", true, P::NoLayout},
        {1, 0, true, 0, 1, true, 1, "", true, P::EmptyList},
        {1, 1, true, 2, 0, true, 1, "", true, P::None},  // the editor is not looked at
        {1, 0, false, 0, 0, false, 0, "x", true, P::NotSaved},
        {1, 0, false, 0, 5, true, 0, "x", true, P::NotSaved},
        {1, 0, false, 0, 5, false, 2, "x", true, P::NotCompatible},
        {1, 1, false, 0, 5, false, 0, "x", true, P::NotCompatible},
        {1, 0, false, 0, 5, false, 1, "x", true, P::NotCompatible},
        {1, 1, false, 0, 5, false, 1, "x", true, P::NotCompatible},
        {1, 1, false, 0, 5, false, 3, "x", true, P::None},
        {1, 0, false, 0, 5, false, 0, "", true, P::NoAccount},
        {1, 0, false, 0, 5, false, 0, "", false, P::None},  // preview does not ask
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SlipPrintCheck(c.layout, c.kind, c.list, c.rows, c.nkob, c.modified, c.payMode,
                                 c.account, c.printing),
                  c.expected)
            << c.layout << c.kind << c.list << c.rows << c.nkob << c.modified << c.payMode;
    }
    EXPECT_EQ(SlipPrintMessage(P::EmptyList), "Nessuna cedola da stampare!");
    EXPECT_EQ(SlipPrintMessage(P::NoAccount),
              wxString::FromUTF8("Attenzione! Nel documento non é stato inserito il numero di "
                                 "conto.\nContinuare comunque?"));
    EXPECT_EQ(SlipPrintMessage(P::None), "");

    wxPrintData data;
    SetSlipPaper(data, 0);
    EXPECT_EQ(data.GetPaperId(), wxPAPER_ENV_DL);
    EXPECT_EQ(data.GetOrientation(), wxLANDSCAPE);
    SetSlipPaper(data, 1);
    EXPECT_EQ(data.GetPaperId(), wxPAPER_A4);
    EXPECT_EQ(data.GetOrientation(), wxPORTRAIT);
}

// The document printout under the test display: pages rendered the way a printer renders them
// (a memory device context at a fixed resolution), looked at through what the painters drew
// (texts and their places), through the pixels and through OCR; the pagination of long
// documents; the print command with a stand-in for the printer dialog and the preview window.
// The rendered pages of a sample invoice in each layout are kept in build/test-output.
#include "kobpanelprint.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <wx/choice.h>
#include <wx/config.h>
#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/print.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "cedpanel.h"
#include "dbconfig.h"
#include "dbtext.h"
#include "docbody.h"
#include "doclayout.h"
#include "docpanel.h"
#include "docseed.h"
#include "endedsession.h"
#include "gtkprint.h"
#include "inkbox.h"
#include "kobpanel.h"
#include "ovgrid.h"
#include "printcmd.h"
#include "printcommand.h"
#include "printpage.h"
#include "schemaprompt.h"
#include "sqlvox.h"
#include "tempfolder.h"
#include "testdb.h"
#include "testrun.h"
#include "testwx.h"
#include "textlabel.h"

namespace {

const std::string kOutputDir = KOB_TEST_OUTPUT_DIR;

class TempDir {
public:
    TempDir() {
        char name[] = "/tmp/kobprintXXXXXX";
        m_path = mkdtemp(name) ? name : "";
    }
    ~TempDir() {
        if (!m_path.empty()) wxFileName::Rmdir(m_path, wxPATH_RMDIR_RECURSIVE);
    }
    std::string File(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// A page as rendered, with the scale from logical units to its pixels.
struct RenderedPage {
    wxImage image;
    double scale = 0;
};

struct Rendered {
    std::vector<RenderedPage> pages;
    std::vector<DocPrintMark> marks;
    std::vector<int> starts;
    DocPrintSettings set;
};

// Renders every page of the printout the way the printing system does: prepare once with a
// device context, then each page on a fresh bitmap of the paper at dpi.
Rendered Render(KobPanelPrint& printout, int dpi, bool a5) {
    const int mmW = a5 ? 148 : 210, mmH = a5 ? 210 : 297;
    const wxSize paper = kobtest::PaperPixels(mmW, mmH, dpi);
    const int w = paper.x, h = paper.y;
    Rendered r;
    printout.SetTrace(&r.marks);
    wxBitmap first(w, h, 24);
    wxMemoryDC prepareDc(first);
    kobtest::GivePaper(printout, prepareDc, mmW, mmH, dpi);
    printout.OnPreparePrinting();
    printout.OnBeginPrinting();
    int minPage, maxPage, from, to;
    printout.GetPageInfo(&minPage, &maxPage, &from, &to);
    EXPECT_TRUE(printout.OnBeginDocument(minPage, maxPage));
    for (int p = minPage; p <= maxPage && printout.HasPage(p); ++p) {
        wxBitmap bitmap(w, h, 24);
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            printout.SetDC(&dc);
            EXPECT_TRUE(printout.OnPrintPage(p));
            dc.SelectObject(wxNullBitmap);
        }
        RenderedPage page;
        page.image = bitmap.ConvertToImage();
        page.scale =
            std::min(double(w) / printout.Settings().pageW, double(h) / printout.Settings().pageH);
        r.pages.push_back(page);
    }
    printout.SetDC(&prepareDc);
    printout.OnEndDocument();
    printout.OnEndPrinting();
    printout.SetDC(nullptr);
    printout.SetTrace(nullptr);
    r.starts = printout.PageStarts();
    r.set = printout.Settings();
    return r;
}

std::string Squeezed(std::string text) {
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return std::isspace(c); }),
               text.end());
    return text;
}

// Dark pixels of the page inside a rectangle of logical units (origin offsets included).
int DarkPixels(const RenderedPage& page, const wxRect& logical) {
    const wxRect area = wxRect(int(logical.x * page.scale), int(logical.y * page.scale),
                               int(std::ceil(logical.width * page.scale)) + 1,
                               int(std::ceil(logical.height * page.scale)) + 1)
                            .Intersect(wxRect(0, 0, page.image.GetWidth(), page.image.GetHeight()));
    int n = 0;
    for (int y = area.y; y < area.y + area.height; ++y)
        for (int x = area.x; x < area.x + area.width; ++x) n += ink::Dark(page.image, x, y);
    return n;
}

// The text read back from a page image by OCR, without white space (OCR is not reliable about
// blanks: "Via Lago 1" may come back as "Via Lago1").
std::string Ocr(const wxImage& image, const std::string& path) {
    EXPECT_TRUE(image.SaveFile(path, wxBITMAP_TYPE_PNG));
    const kobtest::RunResult r = kobtest::RunProgram({"tesseract", path, "-", "--psm", "3"});
    EXPECT_TRUE(r.started) << "tesseract is missing";
    return Squeezed(r.out);
}

std::vector<const DocPrintMark*> Texts(const Rendered& r, const wxString& text, int page = 0) {
    std::vector<const DocPrintMark*> found;
    for (const DocPrintMark& m : r.marks)
        if (m.kind == DocPrintMark::TEXT && m.text == text && (page == 0 || m.page == page))
            found.push_back(&m);
    return found;
}

// The one place a text was drawn on the page; fails the test when it is not there once.
wxRect TextAt(const Rendered& r, const wxString& text, int page = 1) {
    const auto found = Texts(r, text, page);
    EXPECT_EQ(1u, found.size()) << Utf8(text) << " on page " << page;
    return found.empty() ? wxRect() : found.front()->rect;
}

// Where the logos of a rendering went.
std::vector<wxRect> LogosDrawn(const Rendered& r) {
    std::vector<wxRect> logos;
    for (const DocPrintMark& m : r.marks)
        if (m.kind == DocPrintMark::BITMAP) logos.push_back(m.rect);
    return logos;
}

// --- The sample invoice ---------------------------------------------------------------------

struct SampleLine {
    const char* quantity;
    const char* code;
    const char* description;
    const char* unit;  // T2: unit of measure
    const char* price;
    const char* discount;
    char style;  // font style of the description
};

const SampleLine kSample[] = {
    {"12", "VT-100", "Viti autofilettanti zincate 4x40", "pz", "0.85", "", 0},
    {"3", "CV-22", "Cavo elettrico tripolare", "m", "12.40", "10", 0},
    {"1", "POSA",
     "Posa e collaudo dell'impianto elettrico nel locale tecnico, compreso il "
     "materiale minuto e lo smaltimento degli imballaggi",
     "h", "480.00", "", 4},
    {"2", "LMP-7", "Lampada da soffitto", "pz", "65.00", "5", 2},
};

class PrintTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static bool done = false;  // once for this fixture and the one derived from it
        if (done) return;
        done = true;
        void* h = kobtest::Db().Handle();
        DeclinePrompt prompt;
        ASSERT_TRUE(CDBConfig::InitializeDB(h, prompt));
        ASSERT_TRUE(CDBConfig::CreateDocTypeTables(1, h));
        kobtest::Exec(h,
                      "insert into Documenti (RIF,RIFLINK,DOCUMENTO,TABELLA,DICITURA) values "
                      "(1,1,'Fattura','DOC_001','Fatture')");
        wxFileName::Mkdir(kOutputDir, 0755, wxPATH_MKDIR_FULL);
    }

    void SetUp() override {
        kobtest::ResetConfig();
        m_pSQL = kobtest::Db().Handle();
        wxConfigBase* c = wxConfigBase::Get();
        c->Write(L"/Settings/GN_SOC", L"Elettro Ticino SA");
        c->Write(L"/Settings/GN_VIA", L"Via Cantonale 12");
        c->Write(L"/Settings/GN_LOC", L"6900 Lugano");
        c->Write(L"/Settings/GN_TEL", L"Tel. 091 123 45 67");
        c->Write(L"/Settings/GN_MAI", L"info@elettroticino.ch");
        c->Write(L"/Settings/GN_IVA", L"CHE123456789");
        c->Write(L"/Settings/TA_FNT", L"Sans Bold 30");
        c->Write(L"/Settings/TA_FNT_T3", L"Sans Bold 24");
        frame = new wxFrame(nullptr, wxID_ANY, "Brenvik", wxDefaultPosition, wxSize(1000, 700));
        panel = new KobPanel(frame, 1);
        auto* types = dynamic_cast<wxChoice*>(panel->FindWindow(ID_KOB_TIPO));
        types->Append(L"Fatture", new KobChoiceData(1));
        frame->Show();
        kobtest::Yield();
    }
    void TearDown() override {
        frame->Destroy();
        kobtest::Yield();
    }

    // Opens a document of the layout in the editor: lines from the rows given (each in the
    // layout's columns), totals computed by the editor.
    void Open(long formato, const std::vector<DocBodyLine>& lines, bool calcola = true) {
        KobPanelData& d = panel->m_Data;
        d = KobPanelData();
        d.FORMATO = formato;
        d.CALCOLA = calcola;
        d.RIF = 1;
        d.RIFLINK = 1;
        d.NKOB = 26;
        d.NCLIENTE = 7;
        d.DOCUMENTO = L"Fattura";
        d.INFO = L"Ordine 4471";
        d.DEF = L"Spettabile";
        d.CLIENTE = L"Rossi Costruzioni SA";
        d.DEDICA = L"Ufficio tecnico";
        d.VIA = L"Via Lago 1";
        d.LOCALITA = L"6600 Locarno";
        d.CONCERNE = L"Impianto elettrico del nuovo magazzino in via Industria";
        d.TIPOPAG = L"Pagamento a 30 giorni netto";
        d.IVA = 8.1;
        d.DATA = wxDateTime(15, wxDateTime::Mar, 2025);
        d.CONTENUTO = EncodeDocBody(lines, DocLayoutColumns(formato));
        panel->InitFormato();
        panel->UpdateData(true);
        panel->m_bModified = false;
    }

    // The sample invoice's lines in the columns of the layout.
    static std::vector<DocBodyLine> SampleLines(long formato) {
        const DocLayout* layout = GetDocLayout(formato);
        std::vector<DocBodyLine> lines;
        int position = 1;
        for (const SampleLine& s : kSample) {
            DocBodyLine line;
            line.cells.resize(layout->columns);
            line.cells[layout->quantity].text = s.quantity;
            line.cells[1].text = s.code;
            line.cells[2].text = wxString::FromUTF8(s.description);
            line.cells[2].style = s.style;
            line.cells[layout->price].text = s.price;
            if (layout->discount >= 0) line.cells[layout->discount].text = s.discount;
            if (layout->unit >= 0) line.cells[layout->unit].text = s.unit;
            if (formato == 1) line.cells[0].text = wxString::Format("%d", position++);
            lines.push_back(line);
        }
        return lines;
    }

    // Single-line rows "Articolo 001" .. of a simple price.
    static std::vector<DocBodyLine> ManyLines(long formato, int count) {
        const DocLayout* layout = GetDocLayout(formato);
        std::vector<DocBodyLine> lines;
        for (int i = 1; i <= count; ++i) {
            DocBodyLine line;
            line.cells.resize(layout->columns);
            line.cells[layout->quantity].text = "1";
            line.cells[2].text = wxString::Format("Articolo %03d", i);
            line.cells[layout->price].text = "2.50";
            lines.push_back(line);
        }
        return lines;
    }

    wxString Label(int id) const {
        return dynamic_cast<CTextLabel*>(panel->FindWindow(id))->GetLabel();
    }

    Rendered RenderDoc(int dpi = 150) {
        KobPanelPrint printout(panel->GetDocumentName().wc_str(), panel, &setup);
        return Render(printout, dpi, panel->m_Data.FORMATO == 2);
    }

    wxFrame* frame = nullptr;
    KobPanel* panel = nullptr;
    wxPageSetupDialogData setup;  // margins 0, as the main window builds it
};

// OCR of one place of the page (logical units), as a single line.
std::string OcrArea(const RenderedPage& page, const wxRect& logical, const std::string& path) {
    const wxRect area = wxRect(int(logical.x * page.scale), int(logical.y * page.scale),
                               int(logical.width * page.scale), int(logical.height * page.scale))
                            .Inflate(12)
                            .Intersect(wxRect(0, 0, page.image.GetWidth(), page.image.GetHeight()));
    const wxImage part = page.image.GetSubImage(area);
    EXPECT_TRUE(part.SaveFile(path, wxBITMAP_TYPE_PNG));
    return Squeezed(kobtest::RunProgram({"tesseract", path, "-", "--psm", "7"}).out);
}

TEST_F(PrintTest, SampleInvoiceInEachLayout) {
    // Where each layout puts the title, the customer's name, the date and the amount due.
    struct Places {
        const char* name;
        int titleY;
        int dateY;
        int amountRight;  // right edge of the amount due
        int amountY;      // 0: under the last line (T3's totals list)
    };
    const Places places[] = {
        {"T1", 785, 825, 1810, 2540},
        {"T2", 785, 825, 1810, 2545},
        {"T3", 510, 550, 1285, 0},
        {"T4", 785, 825, 1810, 2540},
    };
    TempDir tmp;
    for (long formato = 0; formato < 4; ++formato) {
        const Places& at = places[formato];
        SCOPED_TRACE(at.name);
        Open(formato, SampleLines(formato));
        const Rendered r = RenderDoc(300);
        ASSERT_EQ(1u, r.pages.size());
        const RenderedPage& page = r.pages[0];
        const std::string file = kOutputDir + "/invoice-" + at.name + ".png";
        const std::string text = Ocr(page.image, file);
        for (const char* expect :
             {"Elettro Ticino SA", "Via Cantonale 12", "Rossi Costruzioni SA", "Via Lago 1",
              "6600 Locarno", "Fattura N° 01.00001A", "Lampada da soffitto",
              "Cavo elettrico tripolare", "Data: 15.03.2025", "Pagamento a 30 giorni netto"}) {
            EXPECT_NE(std::string::npos, text.find(Squeezed(expect))) << expect << " in " << text;
        }

        const int X = r.set.x, Y = r.set.y, tbh = r.set.tbh, tbv = r.set.tbv;
        const wxRect title = TextAt(r, L"Fattura N° 01.00001A");
        EXPECT_EQ(wxPoint(X + 10, Y + at.titleY), title.GetPosition());
        EXPECT_TRUE(Texts(r, L"Fattura N° 01.00001A")[0]->bold);
        EXPECT_EQ(wxPoint(X + tbh, Y + tbv), TextAt(r, L"Spettabile").GetPosition());
        EXPECT_EQ(wxPoint(X + tbh, Y + tbv + 50), TextAt(r, L"Rossi Costruzioni SA").GetPosition());
        EXPECT_EQ(wxPoint(X + tbh, Y + tbv + 150), TextAt(r, L"Via Lago 1").GetPosition());
        EXPECT_EQ(wxPoint(X + tbh, Y + at.dateY), TextAt(r, L"Data: 15.03.2025").GetPosition());
        // Every text recorded was really drawn there.
        for (const DocPrintMark& m : r.marks) {
            if (m.kind == DocPrintMark::TEXT &&
                m.text.find_first_not_of(L" .-") != wxString::npos) {
                EXPECT_GT(DarkPixels(page, m.rect), 0) << Utf8(m.text);
            }
        }

        // The amount due, bold, in its place; read back from there.
        const wxString due = Label(ID_KOB_DAPAGARE);
        const wxRect amount = TextAt(r, due);
        EXPECT_TRUE(Texts(r, due)[0]->bold);
        EXPECT_EQ(X + at.amountRight, amount.GetRight() + 1);
        if (at.amountY) {
            EXPECT_EQ(Y + at.amountY, amount.y);
        }
        EXPECT_EQ(Utf8(due), OcrArea(page, amount, tmp.File("amount.png")));

        // Each cell in its own style: the description of the third line is bold.
        for (const DocPrintMark& m : r.marks) {
            if (m.text.StartsWith(L"Posa e collaudo")) {
                EXPECT_TRUE(m.bold);
            }
            if (m.text == L"Lampada da soffitto" || m.text == L"480.00") {
                EXPECT_FALSE(m.bold);
            }
        }
    }
}

TEST_F(PrintTest, LetterheadSettingsPlaceLogoCompanyAndOrigin) {
    TempDir tmp;
    const std::string logo = tmp.File("logo.png");
    wxImage red(200, 100);
    red.SetRGB(wxRect(0, 0, 200, 100), 200, 0, 0);
    ASSERT_TRUE(red.SaveFile(logo, wxBITMAP_TYPE_PNG));
    wxConfigBase* c = wxConfigBase::Get();
    c->Write(L"/Settings/TA_BMP", wxString::FromUTF8(logo));
    c->Write(L"/Settings/TA_PLO", -50L);
    c->Write(L"/Settings/TA_PLV", 20L);
    c->Write(L"/Settings/TA_PIO", 900L);
    c->Write(L"/Settings/TA_PIV", 30L);
    c->Write(L"/Settings/TA_X", 150L);
    c->Write(L"/Settings/TA_Y", 200L);
    c->Write(L"/Settings/TA_TBH", 1000L);
    c->Write(L"/Settings/TA_TBV", 350L);
    c->Write(L"/Settings/TA_TBD", 1100L);
    c->Write(L"/Settings/TA_DTA", L"Lugano, ");
    c->Write(L"/Settings/TA_FNT", L"");
    Open(0, SampleLines(0));
    panel->m_Data.DEDICA.clear();

    kobtest::ModalAnswers answers;
    Rendered r = RenderDoc();
    const int X = 150, Y = 200;
    const std::vector<wxRect> logos = LogosDrawn(r);
    ASSERT_EQ(1u, logos.size());
    EXPECT_EQ(wxRect(X - 50, Y + 20, 200, 100), logos[0]);
    const RenderedPage& page = r.pages[0];
    const wxPoint centre(int((X + 50) * page.scale), int((Y + 70) * page.scale));
    EXPECT_EQ(200, page.image.GetRed(centre.x, centre.y));
    EXPECT_EQ(0, page.image.GetGreen(centre.x, centre.y));
    // Without a company font the name is left out and the street takes its place.
    EXPECT_TRUE(Texts(r, L"Elettro Ticino SA").empty());
    EXPECT_EQ(wxPoint(X + 900, Y + 30), TextAt(r, L"Via Cantonale 12").GetPosition());
    EXPECT_EQ(wxPoint(X + 900, Y + 70), TextAt(r, L"6900 Lugano").GetPosition());
    EXPECT_EQ(wxPoint(X + 900, Y + 190), TextAt(r, L"info@elettroticino.ch").GetPosition());
    EXPECT_EQ(wxPoint(X + 10, Y + 785), TextAt(r, L"Fattura N° 01.00001A").GetPosition());
    EXPECT_EQ(wxPoint(X + 10, Y + 705), TextAt(r, L"Ordine 4471").GetPosition());
    EXPECT_EQ(wxPoint(X + 10, Y + 745), TextAt(r, L"CHE-123.456.789 IVA").GetPosition());
    EXPECT_EQ(wxPoint(X + 10, Y + 825), TextAt(r, L"Pagina 1 di 1").GetPosition());
    // Without a second name line the address closes up.
    EXPECT_EQ(wxPoint(X + 1000, Y + 450), TextAt(r, L"Via Lago 1").GetPosition());
    EXPECT_EQ(wxPoint(X + 1000, Y + 500), TextAt(r, L"6600 Locarno").GetPosition());
    EXPECT_EQ(wxPoint(X + 1100, Y + 825), TextAt(r, L"Lugano, 15.03.2025").GetPosition());
    EXPECT_EQ(wxPoint(X + 15, Y + 910), TextAt(r, L"Concerne:").GetPosition());

    // The company font puts the name first and the block under it.
    c->Write(L"/Settings/TA_FNT", L"Sans Bold 30");
    // A logo that cannot be read is left out, without a message.
    c->Write(L"/Settings/TA_BMP", wxString::FromUTF8(tmp.File("missing.png")));
    r = RenderDoc();
    const wxRect name = TextAt(r, L"Elettro Ticino SA");
    EXPECT_EQ(wxPoint(X + 900, Y + 30), name.GetPosition());
    EXPECT_GT(name.height, 30);
    EXPECT_EQ(wxPoint(X + 900, Y + 30 + name.height), TextAt(r, L"Via Cantonale 12").GetPosition());
    for (const DocPrintMark& m : r.marks) EXPECT_NE(DocPrintMark::BITMAP, m.kind);
    EXPECT_TRUE(answers.Seen().empty());
}

// Where the rows of a page end: the bottom of its frame, the tallest box of the page.
int FrameBottom(const Rendered& r, int page) {
    const DocPrintMark* frame = nullptr;
    for (const DocPrintMark& m : r.marks)
        if (m.page == page &&
            (m.kind == DocPrintMark::BOX || m.kind == DocPrintMark::ROUNDED_BOX) &&
            (!frame || m.rect.height > frame->rect.height))
            frame = &m;
    return frame ? frame->rect.GetBottom() + 1 : 0;
}

TEST_F(PrintTest, LongDocumentsPaginate) {
    struct Case {
        const char* what;
        const char* name;
        long formato;
        bool shortHead;
        bool subject;
        std::vector<int> starts;
    };
    const Case cases[] = {
        {"T1 with a subject: 29 lines on page 1, then 32",
         "T1",
         0,
         false,
         true,
         {0, 29, 61, 93, 125, 157, 189, 200}},
        {"T2 with the short head: 48 lines on later pages",
         "T2-short-head",
         1,
         true,
         true,
         {0, 29, 77, 125, 173, 200}},
        {"T3 on A5: 22 lines on page 1, then 25",
         "T3",
         2,
         false,
         true,
         {0, 22, 47, 72, 97, 122, 147, 172, 197, 200}},
        {"T3 with the short head: 37 lines on later pages",
         "T3-short-head",
         2,
         true,
         true,
         {0, 22, 59, 96, 133, 170, 200}},
        {"T4 without subject: 32 lines a page",
         "T4",
         3,
         false,
         false,
         {0, 32, 64, 96, 128, 160, 192, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kobtest::ResetConfig();
        wxConfigBase::Get()->Write(c.formato == 2 ? L"/Settings/TA_TES_T3" : L"/Settings/TA_TES",
                                   c.shortHead ? 1L : 0L);
        Open(c.formato, ManyLines(c.formato, 200));
        if (!c.subject) panel->m_Data.CONCERNE.clear();
        const Rendered r = RenderDoc();
        ASSERT_EQ(c.starts, r.starts);
        const int pages = static_cast<int>(c.starts.size()) - 1;
        ASSERT_EQ(pages, static_cast<int>(r.pages.size()));
        for (int p : {2, pages}) {
            r.pages[p - 1].image.SaveFile(
                wxString::Format("%s/long-%s-page%d.png", kOutputDir, c.name, p),
                wxBITMAP_TYPE_PNG);
        }
        const int Y = r.set.y;
        for (int p = 1; p <= pages; ++p) {
            SCOPED_TRACE(p);
            EXPECT_EQ(1u, Texts(r, wxString::Format(L"Pagina %d di %d", p, pages), p).size());
            // The page's lines, each once, top to bottom, inside the frame.
            int lastY = 0;
            for (int i = c.starts[p - 1]; i < c.starts[p]; ++i) {
                const auto row = Texts(r, wxString::Format(L"Articolo %03d", i + 1));
                ASSERT_EQ(1u, row.size()) << i;
                EXPECT_EQ(p, row[0]->page);
                EXPECT_GT(row[0]->rect.y, lastY);
                lastY = row[0]->rect.y;
                EXPECT_LE(row[0]->rect.GetBottom(), FrameBottom(r, p));
            }
            // The amount row (T2, T3) or the amount-due box (T1, T4) only on the last page.
            const bool last = p == pages;
            EXPECT_EQ(last, !Texts(r, L"IMPORTO TOTALE", p).empty() ||
                                !Texts(r, L"Totale Fr", p).empty());
            const bool fullHead = p == 1 || !c.shortHead;
            EXPECT_EQ(fullHead, !Texts(r, L"Rossi Costruzioni SA", p).empty());
            EXPECT_EQ(p == 1 && c.subject, !Texts(r, L"Concerne:", p).empty());
            if (!fullHead) {
                EXPECT_EQ(wxPoint(r.set.x + 10, Y),
                          TextAt(r, L"Fattura N° 01.00001A", p).GetPosition());
                EXPECT_EQ(Y + 40, TextAt(r, wxString::Format(L"Pagina %d di %d", p, pages), p).y);
            }
        }
        // Each table ends where its layout says: at the foot of the frame on every page but
        // the last of T1 and T4, which keeps room for the totals boxes.
        const int bottom = c.formato == 2 ? 1850 : 2600;
        EXPECT_EQ(Y + bottom, FrameBottom(r, 1));
        EXPECT_EQ(Y + (c.formato == 0 || c.formato == 3 ? 2455 : bottom), FrameBottom(r, pages));
    }
}

TEST_F(PrintTest, PagesDoNotDependOnTheResolution) {
    std::vector<DocBodyLine> lines = ManyLines(0, 200);
    for (size_t i = 0; i < lines.size(); i += 7) {
        lines[i].cells[2].text +=
            L" con una descrizione lunga che va a capo almeno una volta e "
            L"forse anche due se la riga non basta";
        lines[i].cells[2].style = static_cast<char>(i % 8);
    }
    Open(0, lines);
    const Rendered low = RenderDoc(150);
    const Rendered high = RenderDoc(300);
    EXPECT_EQ(low.starts, high.starts);
    EXPECT_GT(low.starts.size(), 9u);  // longer than the same lines on one printed line each
    for (const Rendered* r : {&low, &high}) {
        const int pages = static_cast<int>(r->starts.size()) - 1;
        for (int p = 1; p <= pages; ++p)
            for (const DocPrintMark& m : r->marks)
                if (m.page == p && m.kind == DocPrintMark::TEXT && m.text.StartsWith(L"Articolo")) {
                    EXPECT_LE(m.rect.GetBottom(), FrameBottom(*r, p));
                }
    }
}

TEST_F(PrintTest, TotalsThatDoNotFitGetAPageOfTheirOwn) {
    Open(0, ManyLines(0, 30));
    panel->m_Data.CONCERNE.clear();
    Rendered r = RenderDoc();
    ASSERT_EQ((std::vector<int>{0, 30, 30}), r.starts);
    ASSERT_EQ(2u, r.pages.size());
    r.pages[1].image.SaveFile(kOutputDir + "/totals-page-T1.png", wxBITMAP_TYPE_PNG);
    const int Y = r.set.y;
    EXPECT_EQ(Y + 2600, FrameBottom(r, 1));
    EXPECT_EQ(Y + 2455, FrameBottom(r, 2));
    EXPECT_TRUE(Texts(r, L"Totale Fr", 1).empty());
    EXPECT_EQ(1u, Texts(r, L"Totale Fr", 2).size());
    EXPECT_EQ(1u, Texts(r, L"Pagina 2 di 2", 2).size());
    EXPECT_EQ(1u, Texts(r, L"Quantità", 2).size());  // the headings stand over no lines
    for (const DocPrintMark& m : r.marks)
        EXPECT_FALSE(m.page == 2 && m.text.StartsWith(L"Articolo"));
    EXPECT_EQ(1u, Texts(r, L"Pagamento a 30 giorni netto", 2).size());

    // A document that does not compute never prints totals.
    Open(0, ManyLines(0, 30), false);
    panel->m_Data.CONCERNE.clear();
    r = RenderDoc();
    ASSERT_EQ((std::vector<int>{0, 30}), r.starts);
    EXPECT_EQ(Y + 2600, FrameBottom(r, 1));
    EXPECT_TRUE(Texts(r, L"Totale Fr").empty());
}

TEST_F(PrintTest, T2PrintsTheTypeMessageInItsTotalsPanel) {
    Open(1, SampleLines(1));
    panel->m_Data.COMUNICA = L"Grazie per la fiducia";
    Rendered r = RenderDoc();
    const int X = r.set.x, Y = r.set.y;
    wxRect line = TextAt(r, L"Grazie per la fiducia");
    EXPECT_EQ(Y + 2445, line.y);
    EXPECT_NEAR(X + 1165 / 2, line.x + line.width / 2, 1);
    // The white panel over the column lines, and its own line.
    bool panelBox = false;
    for (const DocPrintMark& m : r.marks)
        panelBox |= m.kind == DocPrintMark::BOX && m.rect == wxRect(X, Y + 2320, 1825, 280);
    EXPECT_TRUE(panelBox);
    EXPECT_EQ(X + 1565, TextAt(r, L"Totale senza IVA").GetRight() + 1);
    EXPECT_EQ(Y + 2395, TextAt(r, L"Totale senza IVA").y);
    // Paper white under the panel where the column line at X + 160 ran.
    EXPECT_EQ(0, DarkPixels(r.pages[0], wxRect(X + 150, Y + 2350, 20, 200)));
    EXPECT_GT(DarkPixels(r.pages[0], wxRect(X + 150, Y + 2000, 20, 200)), 0);

    panel->m_Data.COMUNICA =
        L"Grazie per la fiducia accordataci. Tutti i lavori eseguiti sono garantiti per due "
        L"anni dalla data di consegna.";
    r = RenderDoc();
    r.pages[0].image.SaveFile(kOutputDir + "/invoice-T2-message.png", wxBITMAP_TYPE_PNG);
    std::vector<int> ys;
    for (const DocPrintMark& m : r.marks)
        if (m.kind == DocPrintMark::TEXT && m.rect.y >= Y + 2400 && m.rect.y < Y + 2600 &&
            m.rect.x < X + 1165)
            ys.push_back(m.rect.y - Y);
    EXPECT_EQ((std::vector<int>{2420, 2470}), ys);
}

TEST_F(PrintTest, T4PlacesTheArticleCodeByItsSettings) {
    std::vector<DocBodyLine> lines = SampleLines(3);
    lines[0].cells[1].text = L"ABCDEFGHIJKLMNOPQRSTUV";
    Open(3, lines);
    Rendered r = RenderDoc();
    const int X = r.set.x;
    // Defaults: 20 characters, centred in 415 from X + 140; descriptions from X + 565.
    wxRect code = TextAt(r, L"ABCDEFGHIJKLMNOPQRST");
    EXPECT_NEAR(X + 140 + 415 / 2, code.x + code.width / 2, 1);
    EXPECT_EQ(X + 565, TextAt(r, L"Viti autofilettanti zincate 4x40").x);

    wxConfigBase::Get()->Write(L"/Settings/FST4F", 1L);
    wxConfigBase::Get()->Write(L"/Settings/FST4E", 2L);
    r = RenderDoc();
    code = TextAt(r, L"ABCDEFGHIJKLM");
    EXPECT_EQ(X + 410, code.GetRight() + 1);
    EXPECT_EQ(X + 430, TextAt(r, L"Viti autofilettanti zincate 4x40").x);
    // The address size prints the customer block and the totals.
    wxConfigBase::Get()->Write(L"/Settings/FST4D", 40L);
    r = RenderDoc();
    EXPECT_EQ(40, Texts(r, L"Rossi Costruzioni SA")[0]->pointSize);
    EXPECT_EQ(40, Texts(r, Label(ID_KOB_DAPAGARE))[0]->pointSize);
    EXPECT_EQ(24, Texts(r, L"Viti autofilettanti zincate 4x40")[0]->pointSize);
}

TEST_F(PrintTest, EveryTotalsBoxHoldsItsTexts) {
    for (long formato : {0L, 3L}) {
        SCOPED_TRACE(formato);
        Open(formato, SampleLines(formato));
        KobPanelData& d = panel->m_Data;
        d.SCONTO = 5;
        d.PORTO = 12.5;
        d.ACCONTO = 100;
        d.VALUTA = 1;
        panel->UpdateData(true);
        const Rendered r = RenderDoc(300);
        r.pages[0].image.SaveFile(
            wxString::Format("%s/totals-boxes-T%ld.png", kOutputDir, formato + 1),
            wxBITMAP_TYPE_PNG);
        const int Y = r.set.y;
        std::vector<wxRect> boxes;
        for (const DocPrintMark& m : r.marks)
            if (m.kind == DocPrintMark::ROUNDED_BOX && m.rect.y == Y + 2475)
                boxes.push_back(m.rect);
        ASSERT_EQ(7u, boxes.size());  // six boxes and the amount due
        for (size_t i = 0; i + 1 < boxes.size(); ++i)
            EXPECT_LT(boxes[i].GetRight(), boxes[i + 1].x);
        int inside = 0;
        for (const DocPrintMark& m : r.marks) {
            if (m.kind != DocPrintMark::TEXT || m.rect.y < Y + 2475 || m.rect.y > Y + 2600)
                continue;
            const auto box = std::find_if(boxes.begin(), boxes.end(),
                                          [&](const wxRect& b) { return b.Contains(m.rect); });
            EXPECT_NE(boxes.end(), box) << Utf8(m.text) << " does not fit its box";
            ++inside;
        }
        EXPECT_EQ(14, inside);
        EXPECT_EQ(1u, Texts(r, L"Scoperto €").size());
        EXPECT_EQ(1u, Texts(r, L"IVA €").size());
        EXPECT_EQ(1u, Texts(r, L"-100.00").size());
    }
}

// A euro invoice typed with more decimals than the fields show (price 2.675, discount 2.125 %,
// postage 0.125): each value is taken rounded once, half away from zero, and the total on the
// page before the save, the total saved and the total printed are one figure.
TEST_F(PrintTest, TypedValuesGiveOneTotalOnScreenInTheDatabaseAndOnPaper) {
    Open(0, {});
    KobPanelData& d = panel->m_Data;
    d.NKOB = 0;
    d.VALUTA = 1;
    d.TERMINE = 30;  // not paid on the spot: no cash payment after the save
    panel->UpdateData(true);
    OVGrid* grid = panel->Grid();
    auto commit = [grid](short column, const wchar_t* text) {
        grid->SetValue(column, 0, text);
        OVGridEvent event(OV_GRID_UPDATE, ID_KOB_GRID);
        event.SetEventObject(grid);
        event.column = column;
        event.line = 0;
        grid->GetEventHandler()->ProcessEvent(event);
    };
    auto typeAndLeave = [this](int id, const wchar_t* text) {
        wxWindow* field = panel->FindWindow(id);
        dynamic_cast<wxTextCtrl*>(field)->SetValue(text);
        wxFocusEvent lost(wxEVT_KILL_FOCUS, id);
        lost.SetEventObject(field);
        field->GetEventHandler()->ProcessEvent(lost);
    };
    commit(0, L"3");
    commit(2, L"Cavo");
    commit(3, L"2.675");
    typeAndLeave(ID_KOB_SCONTO, L"2.125");
    typeAndLeave(ID_KOB_PORTO, L"0.125");

    // 3 x 2.68 = 8.04; less 2.13 % = 7.868748 -> 7.87; VAT 8.1 % = 0.63747 -> 0.64; postage 0.13.
    EXPECT_EQ("2.68", Utf8(grid->GetValue(3, 0)));
    EXPECT_EQ("8.04", Utf8(grid->GetValue(5, 0)));
    EXPECT_EQ("2.13",
              Utf8(dynamic_cast<wxTextCtrl*>(panel->FindWindow(ID_KOB_SCONTO))->GetValue()));
    EXPECT_EQ("0.13", Utf8(dynamic_cast<wxTextCtrl*>(panel->FindWindow(ID_KOB_PORTO))->GetValue()));
    const std::string shown = Utf8(Label(ID_KOB_TOTALE));
    EXPECT_EQ("8.64", shown);

    kobtest::ModalAnswers answers;
    ASSERT_TRUE(panel->WriteDocument());
    EXPECT_TRUE(answers.Seen().empty());
    const std::string key = std::to_string(d.NKOB);
    EXPECT_EQ(shown, kobtest::Scalar(m_pSQL,
                                     "select to_char(TOTALE,'FM9990.00') from DOC_001 "
                                     "where NKOB=" +
                                         key));
    EXPECT_EQ("2.13 0.13", kobtest::Scalar(m_pSQL,
                                           "select SCONTO||' '||PORTO from DOC_001 "
                                           "where NKOB=" +
                                               key));
    EXPECT_EQ(shown, Utf8(Label(ID_KOB_TOTALE)));  // shown again from the saved record

    const Rendered r = RenderDoc();
    const int Y = r.set.y;
    const auto printed = Texts(r, wxString::FromUTF8(shown));
    ASSERT_EQ(1u, printed.size());
    EXPECT_EQ(Y + 2540, printed[0]->rect.y);  // the amount-due box
    EXPECT_EQ(1u, Texts(r, L"2.68").size());
    // On paper: 8.04 - 0.17 = 7.87 without VAT, + 0.64 VAT + 0.13 postage = 8.64.
    EXPECT_EQ(1u, Texts(r, L"-0.17").size());
    EXPECT_EQ(1u, Texts(r, L"7.87").size());
    EXPECT_EQ(1u, Texts(r, L"0.64").size());
    EXPECT_EQ(1u, Texts(r, L"0.13").size());
    EXPECT_EQ(1u, Texts(r, L"Sconto del 2.13%").size());
    kobtest::Exec(m_pSQL, "delete from DOC_001 where NKOB=" + key);
}

// An invoice saved by an older version, whose amounts were rounded through binary doubles, is
// printed again with the amounts and the total the customer received.
TEST_F(PrintTest, AStoredDocumentPrintsTheFiguresItWasStoredWith) {
    kobtest::Exec(m_pSQL, "delete from DOC_001 where NKOB=6");
    docseed::MakeOldRoundedInvoice(m_pSQL, 1, 6);
    ASSERT_TRUE(panel->ReadDocument(1, 6));
    const Rendered r = RenderDoc();
    kobtest::Exec(m_pSQL, "delete from DOC_001 where NKOB=6");
    // Lines, sum without VAT, VAT and the total in the amount-due box.
    for (const wchar_t* figure : {L"859.25", L"89.70", L"975.00", L"78.98", L"1053.95"})
        EXPECT_EQ(1u, Texts(r, figure).size()) << Utf8(figure);
    EXPECT_EQ(r.set.y + 2540, TextAt(r, L"1053.95").y);
    for (const wchar_t* figure : {L"859.30", L"89.75", L"975.10", L"1054.10", L"1054.00"})
        EXPECT_TRUE(Texts(r, figure).empty()) << Utf8(figure);
}

TEST_F(PrintTest, AmountsStayApartFromTheirLabelsInEveryLayout) {
    // Amounts up to the largest a document can hold, with a deposit so that the amount row reads
    // "IMPORTO SCOPERTO" (T2, T3) and the amount-due box "Scoperto" (T1, T4). In euro, which are
    // not rounded to 5 centimes.
    const char* amounts[] = {"9999.95", "10000.00", "13245.65", "999999.95", "999999999.99"};
    for (long formato = 0; formato < 4; ++formato) {
        for (const char* amount : amounts) {
            SCOPED_TRACE(std::string("T") + std::to_string(formato + 1) + " " + amount);
            const DocLayout* layout = GetDocLayout(formato);
            DocBodyLine line;
            line.cells.resize(layout->columns);
            line.cells[layout->quantity].text = "1";
            line.cells[2].text = L"Fornitura";
            line.cells[layout->price].text = amount;
            Open(formato, {line});
            KobPanelData& d = panel->m_Data;
            d.IVA = 0;
            d.VALUTA = 1;
            d.ACCONTO = 0.05;
            d.CONCERNE.clear();
            panel->UpdateData(true);
            const wxString due = Label(ID_KOB_DAPAGARE);
            ASSERT_FALSE(due.empty());
            const Rendered r = RenderDoc(300);
            ASSERT_EQ(1u, r.pages.size());
            const RenderedPage& page = r.pages[0];
            const int X = r.set.x, Y = r.set.y;
            const wxRect value = TextAt(r, due);
            if (formato == 0 || formato == 3) {
                // Every label and amount inside its own box.
                std::vector<wxRect> boxes;
                for (const DocPrintMark& m : r.marks)
                    if (m.kind == DocPrintMark::ROUNDED_BOX && m.rect.y == Y + 2475)
                        boxes.push_back(m.rect);
                ASSERT_EQ(3u, boxes.size());  // "Somma", "Acconto" and the amount due
                for (const DocPrintMark& m : r.marks) {
                    if (m.kind != DocPrintMark::TEXT || m.rect.y < Y + 2475 || m.rect.y > Y + 2600)
                        continue;
                    EXPECT_TRUE(std::any_of(boxes.begin(), boxes.end(),
                                            [&](const wxRect& b) { return b.Contains(m.rect); }))
                        << Utf8(m.text) << " leaves its box";
                }
                EXPECT_EQ(X + 1810, value.GetRight() + 1);
                continue;
            }
            // T2 and T3: each row's label ends before its amount starts, with blank paper
            // between them, and the list stays inside the frame (T2: right of the panel's line).
            const wxRect label = TextAt(r, L"IMPORTO SCOPERTO");
            EXPECT_EQ(label.y, value.y);
            EXPECT_EQ(X + (formato == 1 ? 1810 : 1285), value.GetRight() + 1);
            EXPECT_GE(value.x - label.GetRight(), 10) << Utf8(due);
            EXPECT_GE(label.x, X + (formato == 1 ? 1165 : 0));
            const wxRect gap(label.GetRight() + 3, label.y, value.x - label.GetRight() - 6,
                             label.height);
            EXPECT_EQ(0, DarkPixels(page, gap));
            // The amount is read back whole.
            TempDir tmp;
            EXPECT_EQ(Utf8(due), OcrArea(page, value, tmp.File("amount.png")));
            if (formato == 2) {
                // T3's list keeps its rows in one column, with its lines under them.
                EXPECT_EQ(label.x, TextAt(r, L"Acconto").x);
                EXPECT_EQ(label.x, TextAt(r, L"Somma").x);
            }
        }
    }
}

TEST_F(PrintTest, LogoKeepsToTheLetterheadAtItsOwnResolution) {
    TempDir tmp;
    // A BMP written with the exact resolution of its header, in pixels per metre.
    auto bmpAt = [&](const std::string& path, int w, int h, int perMetre) {
        wxImage img(w, h);
        img.SetRGB(wxRect(0, 0, w, h), 0, 0, 160);
        EXPECT_TRUE(img.SaveFile(path, wxBITMAP_TYPE_BMP));
        FILE* f = fopen(path.c_str(), "r+b");
        ASSERT_NE(nullptr, f);
        const unsigned char ppm[8] = {
            static_cast<unsigned char>(perMetre),       static_cast<unsigned char>(perMetre >> 8),
            static_cast<unsigned char>(perMetre >> 16), 0,
            static_cast<unsigned char>(perMetre),       static_cast<unsigned char>(perMetre >> 8),
            static_cast<unsigned char>(perMetre >> 16), 0};
        fseek(f, 38, SEEK_SET);
        fwrite(ppm, 1, sizeof ppm, f);
        fclose(f);
    };
    auto pngAt = [&](const std::string& path, int w, int h, int dpi) {
        wxImage img(w, h);
        img.SetRGB(wxRect(0, 0, w, h), 0, 0, 160);
        if (dpi > 0) {
            img.SetOption(wxIMAGE_OPTION_RESOLUTIONUNIT, wxIMAGE_RESOLUTION_INCHES);
            img.SetOption(wxIMAGE_OPTION_RESOLUTIONX, dpi);
            img.SetOption(wxIMAGE_OPTION_RESOLUTIONY, dpi);
        }
        EXPECT_TRUE(img.SaveFile(path, wxBITMAP_TYPE_PNG));
    };
    // The logo at X + 100, Y + 50: its room ends where the customer's address begins (X + 1125,
    // Y + 400) and where the document's own lines begin (Y + 705).
    const int X = 125, Y = 185;
    const int toAddress = 400 - 50, toData = 705 - 50;
    struct Case {
        const char* what;
        std::string file;
        double w, h;  // expected size in 0.1 mm
    };
    const Case cases[] = {
        {"600 px at 72 dpi: scaled down to end above the address", tmp.File("l72.png"),
         toAddress * 3.0, toAddress},
        {"300 px at 96 dpi in a BMP, read exactly", tmp.File("l96.bmp"), 300 * 254 / 96.0,
         100 * 254 / 96.0},
        {"600 px at 300 dpi", tmp.File("l300.png"), 600 * 254 / 300.0, 200 * 254 / 300.0},
        {"no resolution: one pixel per 0.1 mm", tmp.File("lnone.png"), 600, 200},
        {"tall, no resolution: as high as the room above the document's lines",
         tmp.File("tall.png"), 300.0 * toData / 1500, toData},
    };
    pngAt(cases[0].file, 600, 200, 72);
    bmpAt(cases[1].file, 300, 100, 3780);
    pngAt(cases[2].file, 600, 200, 300);
    pngAt(cases[3].file, 600, 200, 0);
    pngAt(cases[4].file, 300, 1500, 0);
    wxConfigBase* c = wxConfigBase::Get();
    c->Write(L"/Settings/TA_PLO", 100L);
    c->Write(L"/Settings/TA_PLV", 50L);
    c->Write(L"/Settings/TA_FNT", L"");
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        c->Write(L"/Settings/TA_BMP", wxString::FromUTF8(k.file));
        Open(0, SampleLines(0));
        const Rendered r = RenderDoc(300);
        const std::vector<wxRect> logos = LogosDrawn(r);
        ASSERT_EQ(1u, logos.size());
        EXPECT_EQ(wxPoint(X + 100, Y + 50), logos[0].GetPosition());
        EXPECT_NEAR(k.w, logos[0].width, 1.0);
        EXPECT_NEAR(k.h, logos[0].height, 1.0);
        // On paper: the blue of the logo, all of it, in that place (0.1 mm is 300 / 254 px).
        const wxImage& img = r.pages[0].image;
        int left = img.GetWidth(), right = -1, top = img.GetHeight(), bottom = -1;
        for (int y = 0; y < img.GetHeight() / 2; ++y)
            for (int x = 0; x < img.GetWidth(); ++x)
                if (img.GetBlue(x, y) > 100 && img.GetRed(x, y) < 60) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        const double px = 300 / 254.0;
        EXPECT_NEAR((X + 100) * px, left, 2);
        EXPECT_NEAR((X + 100 + k.w) * px, right + 1, 3);
        EXPECT_NEAR((Y + 50 + k.h) * px, bottom + 1, 3);
        EXPECT_LT(right, img.GetWidth() - 1);
    }
}

// The customer's address and the document's own lines as drawn (their marks), and how many
// pixels of the logo's blue lie on them; the address's lines read back by OCR.
struct ClearOfTheLogo {
    int logoPixelsOnText = 0;
    std::string address;
};

bool LogoBlue(const wxImage& img, int x, int y) {
    return img.GetBlue(x, y) > 100 && img.GetRed(x, y) < 60 && img.GetGreen(x, y) < 60;
}

ClearOfTheLogo LookUnderTheLogo(const wxImage& image, double scale,
                                const std::vector<DocPrintMark>& marks,
                                const std::string& ocrPath) {
    ClearOfTheLogo out;
    static const wchar_t* const lines[] = {
        L"Spettabile",    L"Rossi Costruzioni SA", L"Ufficio tecnico",     L"Via Lago 1",
        L"6600 Locarno",  L"Ordine 4471",          L"CHE-123.456.789 IVA", L"Fattura N° 01.00001A",
        L"Pagina 1 di 1", L"Data: 15.03.2025"};
    wxRect address;
    for (const DocPrintMark& m : marks) {
        if (m.kind != DocPrintMark::TEXT || m.page != 1) continue;
        const auto line = std::find(std::begin(lines), std::end(lines), m.text);
        if (line == std::end(lines)) continue;
        // The pixels wholly inside the text's box.
        const int left = int(std::ceil(m.rect.x * scale)), top = int(std::ceil(m.rect.y * scale));
        const wxRect r = wxRect(left, top, int((m.rect.x + m.rect.width) * scale) - left,
                                int((m.rect.y + m.rect.height) * scale) - top)
                             .Intersect(wxRect(0, 0, image.GetWidth(), image.GetHeight()));
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x) out.logoPixelsOnText += LogoBlue(image, x, y);
        // The first five lines are the address.
        if (line - std::begin(lines) < 5) address = address.IsEmpty() ? r : address.Union(r);
    }
    EXPECT_FALSE(address.IsEmpty()) << "the address was not drawn";
    if (address.IsEmpty()) return out;
    const wxImage part = image.GetSubImage(
        address.Inflate(15, 2).Intersect(wxRect(0, 0, image.GetWidth(), image.GetHeight())));
    EXPECT_TRUE(part.SaveFile(ocrPath, wxBITMAP_TYPE_PNG));
    out.address = Squeezed(kobtest::RunProgram({"tesseract", ocrPath, "-", "--psm", "6"}).out);
    return out;
}

const char* const kAddressRead = "SpettabileRossiCostruzioniSAUfficiotecnicoViaLago16600Locarno";

// The ink of a text drawn at a logical rectangle, on a page drawn at scale pixels per unit.
wxRect InkOf(const wxImage& image, const wxRect& logical, double scale) {
    return ink::DarkBox(image,
                        wxRect(int(logical.x * scale) - 2, int(logical.y * scale) - 2,
                               int(logical.width * scale) + 4, int(logical.height * scale) + 4));
}

// The title's capitals, in the bold identification font of 23 of the toolkit's points: an em of
// 23 * 96 / 72 units of 0.1 mm, of which capitals (no descenders in it) are 0.69 to 0.73.
void ExpectTitleAtItsSize(const wxRect& ink, double scale) {
    ASSERT_FALSE(ink.IsEmpty());
    const double em = 23 * 96 / 72.0;
    const double cap = ink.height / scale;
    EXPECT_GT(cap, 0.66 * em);
    EXPECT_LT(cap, 0.76 * em);
}

// A web logo (600 x 200 pixels at 72 dpi: 212 mm wide at its own size) keeps to its room: it
// ends where the address and the document's own lines begin, scaled down in its proportions.
TEST_F(PrintTest, LogoEndsWhereTheAddressAndTheDocumentsLinesBegin) {
    TempDir tmp;
    wxConfigBase* c = wxConfigBase::Get();
    c->Write(L"/Settings/TA_BMP", kobtest::WriteWebLogo(tmp.File("web.png")));
    const int X = 125, Y = 185;  // the default origin; the address at X + 1125, Y + 400
    struct Case {
        const char* what;
        long plo, plv;
        wxSize size;  // expected, in 0.1 mm
    };
    const Case cases[] = {
        {"at the origin: it ends above the address", 0, 0, wxSize(1200, 400)},
        {"beside the address: it ends above the title and data", 0, 450, wxSize(765, 255)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        c->Write(L"/Settings/TA_PLO", k.plo);
        c->Write(L"/Settings/TA_PLV", k.plv);
        Open(0, SampleLines(0));
        const Rendered r = RenderDoc(300);
        const std::vector<wxRect> logos = LogosDrawn(r);
        ASSERT_EQ(1u, logos.size());
        EXPECT_EQ(wxPoint(X + k.plo, Y + k.plv), logos[0].GetPosition());
        EXPECT_NEAR(k.size.x, logos[0].width, 1.5);
        EXPECT_NEAR(k.size.y, logos[0].height, 1.5);
        const ClearOfTheLogo seen =
            LookUnderTheLogo(r.pages[0].image, r.pages[0].scale, r.marks, tmp.File("address.png"));
        EXPECT_EQ(0, seen.logoPixelsOnText);
        EXPECT_EQ(kAddressRead, seen.address);
    }
}

// The printout's text is as large as the printer prints it, whatever the desktop's text scale:
// this test also runs with GDK_DPI_SCALE=1.5 (the ctest entry kobpanelprint_textscale_tests).
TEST_F(PrintTest, TextKeepsItsPrintedSizeUnderTheDesktopTextScale) {
    Open(0, SampleLines(0));
    const Rendered r = RenderDoc(300);
    ExpectTitleAtItsSize(
        InkOf(r.pages[0].image, TextAt(r, L"Fattura N° 01.00001A"), r.pages[0].scale),
        r.pages[0].scale);
    // The line height the painters measure with: about 1.15 em of the body size (28).
    const wxRect customer = TextAt(r, L"Rossi Costruzioni SA");
    EXPECT_NEAR(customer.height, 1.15 * 28 * 96 / 72.0, 3.0);
}

const wchar_t kLongCustomer[] =
    L"M\u00fcller-L\u00fcdenscheidt Geb\u00e4udetechnik und Sanit\u00e4re AG";
const wchar_t kLongAttention[] =
    L"z. Hd. Frau Zo\u00eb B\u00e4rtschi-K\u00e4nzig, Abt. Buchhaltung";

// A customer's name as long as its field and a long attention line do not fit between the
// customer block's left edge and the right border of the lines table: printed through the
// toolkit's GTK printing into a PDF (GTK's file printer prints up to the paper's edge), each reads
// back whole and inside the printout's text area, ending at the latest at that border (on A5 in
// T3), in every layout, only as much smaller as it has to be; the lines that fit keep their size
// and every line keeps its place.
TEST_F(PrintTest, ALongCustomerNamePrintsWholeOnThePaperInEachLayout) {
    const wxString name = kLongCustomer;
    const wxString attention = kLongAttention;
    struct Layout {
        const char* name;
        wxPaperSize paper;
        double widthMm, heightMm;
        long DocPrintSettings::*address;  // the size of the customer block's font
        int table;                        // width of the lines table
    };
    const Layout layouts[] = {
        {"T1", wxPAPER_A4, 210, 297, &DocPrintSettings::fst1b, 1825},
        {"T2", wxPAPER_A4, 210, 297, &DocPrintSettings::fst2b, 1825},
        {"T3", wxPAPER_A5, 148, 210, &DocPrintSettings::fst3b, 1300},
        {"T4", wxPAPER_A4, 210, 297, &DocPrintSettings::fst4d, 1825},
    };
    TempDir tmp;
    for (long formato = 0; formato < 4; ++formato) {
        const Layout& layout = layouts[formato];
        SCOPED_TRACE(layout.name);
        Open(formato, SampleLines(formato));
        panel->m_Data.CLIENTE = name;
        panel->m_Data.DEDICA = attention;
        KobPanelPrint printout(panel->GetDocumentName().wc_str(), panel, &setup);
        std::vector<DocPrintMark> marks;
        printout.SetTrace(&marks);
        wxPrintData data;
        data.SetPaperId(layout.paper);
        const std::string pdf = tmp.File(std::string("customer-") + layout.name + ".pdf");
        ASSERT_EQ("", kobtest::PrintThroughGtk(printout, data, pdf));
        const std::vector<kobtest::PdfWord> words = kobtest::PdfWords(pdf);
        const int X = printout.Settings().x, Y = printout.Settings().y;
        kobtest::ExpectPrintedWholeWithin(words, {name, attention}, (X + layout.table) / 10.0,
                                          layout.heightMm, 0.9);
        const int size = static_cast<int>(printout.Settings().*(layout.address));
        kobtest::ExpectPrintedAtSize(words, {{L"Spettabile", size}, {L"Via Lago 1", size}});
        const int tbh = printout.Settings().tbh, tbv = printout.Settings().tbv;
        auto at = [&marks](const wxString& text) {
            for (const DocPrintMark& m : marks)
                if (m.kind == DocPrintMark::TEXT && m.page == 1 && m.text == text) return m.rect;
            ADD_FAILURE() << Utf8(text) << " was not printed";
            return wxRect();
        };
        EXPECT_EQ(wxPoint(X + tbh, Y + tbv + 150), at(L"Via Lago 1").GetPosition());
        EXPECT_EQ(wxPoint(X + tbh, Y + tbv + 200), at(L"6600 Locarno").GetPosition());
        // A line printed smaller starts where its line does and keeps within it.
        const int line = at(L"Spettabile").height;
        for (const auto& [text, top] :
             {std::make_pair(name, Y + tbv + 50), std::make_pair(attention, Y + tbv + 100)}) {
            const wxRect r = at(text);
            EXPECT_EQ(X + tbh, r.x);
            EXPECT_GE(r.y, top);
            EXPECT_LT(r.GetBottom(), top + line);
        }
    }
}

// A customer, an info and a subject stored with line breaks (as an older version took them from a
// paste: U+2028, a lone CR, U+2029) and a line's description stored with U+2028, printed in
// each layout through the toolkit's GTK printing into a PDF: the address lines and the info are
// each printed on their one line, joined (the address keeps to the five lines of the envelope's
// window), while the subject and the description print each stored line on a line of its own,
// the box and the row growing for them; no line is printed over another.
TEST_F(PrintTest, ValuesStoredWithLineBreaksPrintNoLineOverAnother) {
    const wchar_t* const headings[] = {L"Descrizione", L"Genere delle opere", L"Descrizione",
                                       L"Descrizione"};
    TempDir tmp;
    for (long formato = 0; formato < 4; ++formato) {
        SCOPED_TRACE(formato);
        Open(formato, SampleLines(formato));
        KobPanelData& d = panel->m_Data;
        d.CLIENTE = L"Rossi\u2028Costruzioni SA";
        d.DEDICA = L"Ufficio\rtecnico";
        d.INFO = L"Ordine\u20284471";
        d.CONCERNE = L"Impianto elettrico\rdel nuovo magazzino\u2029in via Industria";
        panel->Grid()->SetValue(2, 0, L"Viti autofilettanti\u2028zincate 4x40");
        KobPanelPrint printout(panel->GetDocumentName().wc_str(), panel, &setup);
        wxPrintData data;
        data.SetPaperId(formato == 2 ? wxPAPER_A5 : wxPAPER_A4);
        const std::string pdf = tmp.File("breaks-T" + std::to_string(formato + 1) + ".pdf");
        ASSERT_EQ("", kobtest::PrintThroughGtk(printout, data, pdf));
        const std::vector<kobtest::PdfWord> words = kobtest::PdfWords(pdf);
        kobtest::ExpectLinesOneUnderTheOther(
            words, {L"Spettabile", L"Rossi Costruzioni SA", L"Ufficio tecnico", L"Via Lago 1",
                    L"6600 Locarno"});
        kobtest::ExpectLinesOneUnderTheOther(words, {L"Ordine 4471", L"CHE-123.456.789 IVA"});
        kobtest::ExpectLinesOneUnderTheOther(
            words, {L"Concerne:", L"Impianto elettrico", L"del nuovo magazzino",
                    L"in via Industria", headings[formato], L"Viti autofilettanti", L"zincate 4x40",
                    L"Cavo elettrico tripolare"});
    }
}

TEST_F(PrintTest, ADocumentWithoutLayoutPrintsOneEmptyPage) {
    Open(-1, {});
    const Rendered r = RenderDoc();
    EXPECT_EQ(1u, r.pages.size());
    EXPECT_TRUE(r.marks.empty());
}

// --- Print and preview commands -------------------------------------------------------------

// Stands in for the printer dialog and the printer: records the job and renders its pages.
struct FakePrinter {
    int calls = 0;
    wxPaperSize paper = wxPAPER_NONE;
    wxPrintOrientation orientation = wxPORTRAIT;
    wxString title;
    size_t pages = 0;
    PrintResult result;

    PrintRunner Runner() {
        return [this](wxWindow*, wxPrintout* printout, const wxPrintData& data) {
            ++calls;
            paper = data.GetPaperId();
            orientation = data.GetOrientation();
            title = printout->GetTitle();
            auto* doc = dynamic_cast<KobPanelPrint*>(printout);
            if (doc) pages = Render(*doc, 72, paper == wxPAPER_A5).pages.size();
            return result;
        };
    }
};

class PrintCommandTest : public PrintTest {
protected:
    void SetUp() override {
        PrintTest::SetUp();
        kobtest::Exec(m_pSQL, "delete from DOC_001");
        kobtest::Exec(m_pSQL,
                      "insert into DOC_001 (NKOB,NCLIENTE,PRINTER,DATA,DATAPRN) values "
                      "(26,7,false,'2025-03-15','2024-01-01')");
        printData.SetPaperId(wxPAPER_LETTER);
        printData.SetPrinterName(L"Prima");
    }
    static std::string Row() {
        return kobtest::Scalar(m_pSQL, "select PRINTER||' '||DATAPRN from DOC_001 where NKOB=26");
    }
    // The printed mark of every document, in the order of their numbers.
    static std::string Rows() {
        return kobtest::Scalar(
            m_pSQL, "select string_agg(PRINTER||' '||DATAPRN, ',' order by NKOB) from DOC_001");
    }
    // A second invoice, 27, stored beside 26, and both listed in that order on docs.
    void ListTwoDocuments(DocPanel& docs) {
        kobtest::Exec(m_pSQL,
                      "insert into DOC_001 (NKOB,NCLIENTE,PRINTER,DATA,DATAPRN) values "
                      "(27,7,false,'2025-03-16','2024-01-01')");
        docs.RIF = 1;
        auto* grid = dynamic_cast<OVGrid*>(docs.FindWindow(6012));
        ASSERT_NE(nullptr, grid);
        while (grid->GetLine() > 0) grid->DeleteLine(grid->GetLine() - 1);
        for (long nkob : {26L, 27L}) grid->SetLineParam(grid->InsertLine(-1), nkob);
    }
    wxPrintData printData;
};

TEST_F(PrintCommandTest, PrintRefusesAnUnsavedOrModifiedDocument) {
    for (int c = 0; c < 2; ++c) {
        Open(0, SampleLines(0));
        if (c == 0) panel->m_Data.NKOB = 0;
        if (c == 1) panel->m_bModified = true;
        FakePrinter printer;
        kobtest::ModalAnswers answers;
        EXPECT_FALSE(PrintCurrentPage(frame, panel, &printData, &setup, printer.Runner()));
        EXPECT_EQ(0, printer.calls);
        ASSERT_EQ(1u, answers.Seen().size());
        EXPECT_EQ("Salvare prima il documento!", Utf8(answers.Seen()[0].message));
        EXPECT_EQ("Brenvik", Utf8(answers.Seen()[0].caption));
        EXPECT_TRUE(answers.Seen()[0].style & wxICON_ERROR);
        EXPECT_EQ(wxPAPER_LETTER, printData.GetPaperId());
        EXPECT_EQ("false 2024-01-01", Row());
    }
}

TEST_F(PrintCommandTest, APrintedDocumentIsMarkedAndTheDialogChoicesKept) {
    struct Case {
        long formato;
        wxPaperSize paper;
    };
    for (const Case& c :
         {Case{2, wxPAPER_A5}, Case{0, wxPAPER_A4}, Case{1, wxPAPER_A4}, Case{3, wxPAPER_A4}}) {
        SCOPED_TRACE(c.formato);
        kobtest::Exec(m_pSQL, "update DOC_001 set PRINTER=false,DATAPRN='2024-01-01'");
        Open(c.formato, SampleLines(c.formato));
        FakePrinter printer;
        printer.result.ok = true;
        printer.result.printData.SetPrinterName(L"Ufficio");
        printer.result.printData.SetNoCopies(2);
        kobtest::ModalAnswers answers;
        EXPECT_TRUE(PrintCurrentPage(frame, panel, &printData, &setup, printer.Runner()));
        EXPECT_EQ(1, printer.calls);
        EXPECT_EQ(c.paper, printer.paper);
        EXPECT_EQ(wxPORTRAIT, printer.orientation);
        EXPECT_EQ("Brenvik - Fattura N° 01.00001A", Utf8(printer.title));
        EXPECT_EQ(1u, printer.pages);
        EXPECT_TRUE(answers.Seen().empty());
        EXPECT_EQ("true " + Utf8(wxDateTime::Today().Format(L"%Y-%m-%d")), Row());
        EXPECT_TRUE(panel->m_Data.PRINTER);
        EXPECT_EQ(wxDateTime::Today(), panel->m_Data.DATAPRN);
        EXPECT_EQ("Ufficio", Utf8(printData.GetPrinterName()));
        EXPECT_EQ(2, printData.GetNoCopies());
        printData.SetPrinterName(L"Prima");
    }
}

TEST_F(PrintCommandTest, ACancelledOrFailedPrintLeavesTheDocumentUnmarked) {
    struct Case {
        bool printerError;
        const char* reason;  // what the printer said of its error
        const char* message;
    };
    const Case cases[] = {
        {false, "", "Operazione di stampa annullata."},
        {true, "",
         "Si é verificato un problema con la stampa.\nLe impostazioni della stampante "
         "sono cottette?"},
        {true, "Carta esaurita",
         "Si é verificato un problema con la stampa.\nLe impostazioni della stampante "
         "sono cottette?\n\nCarta esaurita"},
    };
    for (const Case& c : cases) {
        Open(2, SampleLines(2));
        FakePrinter printer;
        printer.result.printerError = c.printerError;
        printer.result.reason = wxString::FromUTF8(c.reason);
        printer.result.printData.SetPrinterName(L"Ufficio");
        kobtest::ModalAnswers answers;
        EXPECT_FALSE(PrintCurrentPage(frame, panel, &printData, &setup, printer.Runner()));
        ASSERT_EQ(1u, answers.Seen().size());
        EXPECT_EQ(c.message, Utf8(answers.Seen()[0].message));
        EXPECT_EQ("false 2024-01-01", Row());
        EXPECT_FALSE(panel->m_Data.PRINTER);
        // The paper of the job stays; the dialog's choices do not.
        EXPECT_EQ(wxPAPER_A5, printData.GetPaperId());
        EXPECT_EQ("Prima", Utf8(printData.GetPrinterName()));
    }
}

TEST_F(PrintCommandTest, AMarkThatCannotBeStoredIsReported) {
    Open(0, SampleLines(0));
    panel->m_Data.RIF = 99;  // a type the database does not hold
    FakePrinter printer;
    printer.result.ok = true;
    kobtest::ModalAnswers answers;
    EXPECT_TRUE(PrintCurrentPage(frame, panel, &printData, &setup, printer.Runner()));
    ASSERT_EQ(1u, answers.Seen().size());
    EXPECT_EQ("Impossibile eseguire l'operazione sul database!", Utf8(answers.Seen()[0].message));
    EXPECT_EQ("false 2024-01-01", Row());
}

TEST_F(PrintCommandTest, PagesWithoutPrintoutDoNothing) {
    for (int id = 2; id <= 9; ++id) {
        SCOPED_TRACE(id);
        wxPanel other(frame, id);
        FakePrinter printer;
        kobtest::ModalAnswers answers;
        EXPECT_FALSE(PrintCurrentPage(frame, &other, &printData, &setup, printer.Runner()));
        EXPECT_EQ(nullptr, PreviewCurrentPage(frame, &other, &printData, &setup));
        EXPECT_EQ(0, printer.calls);
        EXPECT_TRUE(answers.Seen().empty());
        EXPECT_EQ(wxPAPER_LETTER, printData.GetPaperId());
    }
}

TEST_F(PrintCommandTest, SlipPageChecksItsLayoutAndTheEditorsDocument) {
    auto* slips = new CedPanel(frame, 9, wxDefaultPosition, wxSize(800, 600), 0);
    auto* listMode = dynamic_cast<wxRadioButton*>(slips->FindWindow(ID_CED_LISTMODE));
    auto* current = dynamic_cast<wxRadioButton*>(slips->FindWindow(ID_CED_CURRENT));
    struct Case {
        const char* what;
        long layout;
        int kind;
        int format;
        bool list;
        bool modified;
        long pagmod;
        const char* account;
        bool print;
        int answer;           // to the question, if one is asked (wxID_YES, wxID_NO)
        const char* message;  // the one box shown, or ""
        bool runs;
        wxPaperSize paper;
        wxPrintOrientation orientation;
        bool refused = false;  // the message is the start of the refusal of the QR-bill
    };
    const char* ask =
        "Attenzione! Nel documento non é stato inserito il numero di conto.\nContinuare comunque?";
    const Case cases[] = {
        {"no layout", 0, CED_KIND_QR, CED_FORMAT_A4, true, false, 2, "CH44", true, 0,
         "Selezionare un cedola di versamento!", false, wxPAPER_NONE, wxPORTRAIT},
        {"no layout, preview", 0, CED_KIND_QR, CED_FORMAT_A4, false, false, 2, "CH44", false, 0,
         "Selezionare un cedola di versamento!", false, wxPAPER_NONE, wxPORTRAIT},
        {"the editor's document is modified", 5, CED_KIND_QR, CED_FORMAT_A4, false, true, 2, "CH44",
         true, 0, "Salvare prima il documento presente nell'editor!", false, wxPAPER_NONE,
         wxPORTRAIT},
        {"a transfer without reference fits no slip", 5, CED_KIND_QR, CED_FORMAT_A4, false, false,
         1, "CH44", true, 0, "Cedola di versamento non compatibile con il documento!", false,
         wxPAPER_NONE, wxPORTRAIT},
        {"no account: No ends it", 5, CED_KIND_QR, CED_FORMAT_DL, false, false, 2, "", true,
         wxID_NO, ask, false, wxPAPER_NONE, wxPORTRAIT},
        {"no account: Yes prints on DL paper", 5, CED_KIND_PVR, CED_FORMAT_DL, false, false, 0, "",
         true, wxID_YES, ask, true, wxPAPER_ENV_DL, wxLANDSCAPE},
        {"a PVR slip on A4", 5, CED_KIND_PVR, CED_FORMAT_A4, false, false, 0, "010001628", true, 0,
         "", true, wxPAPER_A4, wxPORTRAIT},
        // A QR-bill that cannot be made (no valid account, no payee) is refused with its reason.
        {"a QR-bill with a broken account", 5, CED_KIND_QR, CED_FORMAT_A4, false, false, 3, "CH44",
         true, 0,
         "La QR-fattura non pu\u00f2 essere stampata:\n\nDocumento 01.00001A: Il conto del "
         "documento non \u00e8 un IBAN svizzero o del Liechtenstein valido.",
         false, wxPAPER_NONE, wxPORTRAIT, true},
        {"list mode with an empty list", 5, CED_KIND_PVR, CED_FORMAT_A4, true, true, 1, "", true, 0,
         "Nessuna cedola da stampare!", false, wxPAPER_NONE, wxPORTRAIT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open(0, SampleLines(0));
        panel->m_bModified = c.modified;
        panel->m_Data.PAGMOD = c.pagmod;
        panel->m_Data.PAGCNT = c.account;
        slips->m_Data.RIF = c.layout;
        slips->m_Data.TIPO = c.kind;
        slips->m_Data.FORMATO = c.format;
        (c.list ? listMode : current)->SetValue(true);
        printData.SetPaperId(wxPAPER_LETTER);
        FakePrinter printer;
        printer.result.ok = true;
        kobtest::ModalAnswers answers;
        if (c.answer) answers.PushResult(c.answer);
        if (c.print) {
            EXPECT_EQ(c.runs, PrintCurrentPage(frame, slips, &printData, &setup, printer.Runner()));
        } else {
            EXPECT_EQ(nullptr, PreviewCurrentPage(frame, slips, &printData, &setup));
        }
        EXPECT_EQ(c.runs ? 1 : 0, printer.calls);
        if (*c.message) {
            ASSERT_EQ(1u, answers.Seen().size());
            EXPECT_EQ(c.message, Utf8(answers.Seen()[0].message));
            EXPECT_TRUE(answers.Seen()[0].style & (c.refused ? wxICON_ERROR : wxICON_WARNING));
        } else {
            EXPECT_TRUE(answers.Seen().empty());
        }
        if (c.runs) {
            EXPECT_EQ(c.paper, printer.paper);
            EXPECT_EQ(c.orientation, printer.orientation);
            EXPECT_EQ("Cedole di versamento", Utf8(printer.title));
        } else {
            EXPECT_EQ(wxPAPER_LETTER, printData.GetPaperId());
        }
        EXPECT_EQ("false 2024-01-01", Row());  // a slip does not mark the document printed
    }
}

TEST(PaperOfPage, PaperAndOrientationOfEachPage) {
    struct Case {
        int page;
        long variant;
        wxPaperSize paper;
        wxPrintOrientation orientation;
    };
    const Case cases[] = {
        {1, 0, wxPAPER_A4, wxPORTRAIT},      {1, 1, wxPAPER_A4, wxPORTRAIT},
        {1, 2, wxPAPER_A5, wxPORTRAIT},      {1, 3, wxPAPER_A4, wxPORTRAIT},
        {9, 0, wxPAPER_ENV_DL, wxLANDSCAPE}, {9, 1, wxPAPER_A4, wxPORTRAIT},
        {2, 0, wxPAPER_A4, wxLANDSCAPE},     {3, 0, wxPAPER_A4, wxLANDSCAPE},
        {4, 0, wxPAPER_A4, wxPORTRAIT},      {5, 0, wxPAPER_A4, wxPORTRAIT},
        {6, 0, wxPAPER_A4, wxPORTRAIT},      {7, 0, wxPAPER_A4, wxPORTRAIT},
        {8, 1, wxPAPER_A4, wxPORTRAIT},      {8, 2, wxPAPER_A4, wxLANDSCAPE},
        {8, 3, wxPAPER_A4, wxLANDSCAPE},
    };
    for (const Case& c : cases) {
        const PagePaper p = PaperOfPage(c.page, c.variant);
        EXPECT_EQ(c.paper, p.paper) << c.page << "/" << c.variant;
        EXPECT_EQ(c.orientation, p.orientation) << c.page << "/" << c.variant;
    }
}

// The long customer lines printed through the print command on a printer that cannot print the
// last 6 mm on the right of the paper, with the letterhead's origin moved right so far that the
// lines table reaches past that (its right border 2 mm from the paper's edge): in every layout
// each reads back whole and ends where the printer stops printing.
TEST_F(PrintCommandTest, ALongCustomerNameEndsWhereThePrinterStopsPrinting) {
    wxConfigBase* c = wxConfigBase::Get();
    c->Write(L"/Settings/TA_X", 255L);     // A4: the table ends at 208 mm of 210
    c->Write(L"/Settings/TA_X_T3", 160L);  // A5 (T3): at 146 mm of 148
    const kobtest::PrinterWithMargins printer(4.2, 4.2, 4.2, 6);
    const double widthMm[] = {210, 210, 148, 210}, heightMm[] = {297, 297, 210, 297};
    kobtest::TempFolder folder;
    for (long formato = 0; formato < 4; ++formato) {
        SCOPED_TRACE(formato);
        Open(formato, SampleLines(formato));
        panel->m_Data.CLIENTE = kLongCustomer;
        panel->m_Data.DEDICA = kLongAttention;
        const kobtest::CommandRun run =
            kobtest::RunPrintCommand(frame, panel, folder, "customer" + std::to_string(formato));
        ASSERT_TRUE(run.printed);
        kobtest::ExpectPrintedWholeWithin(kobtest::PdfWords(run.pdf),
                                          {kLongCustomer, kLongAttention}, widthMm[formato] - 6,
                                          heightMm[formato], 0.9);
    }
}

// The print command through the toolkit's GTK printing, the job exported to PDF and drawn again
// at 300 dpi: the invoice on paper is the one of the 300 dpi memory context (which the tests
// above pin to the text sizes), its logo clear of the address. This test also runs on a screen
// scaled to 200 % and under a desktop text scale (the ctest entries kobpanelprint_hidpi_tests and
// kobpanelprint_textscale_tests).
TEST_F(PrintCommandTest, TheGtkPrinterPrintsTheInvoiceOfTheMemoryContext) {
    TempDir tmp;
    wxConfigBase* c = wxConfigBase::Get();
    c->Write(L"/Settings/TA_BMP", kobtest::WriteWebLogo(tmp.File("web.png")));
    c->Write(L"/Settings/TA_PIO", 1300L);  // the company block beside the logo
    Open(0, SampleLines(0));
    const Rendered memory = RenderDoc(300);

    std::vector<DocPrintMark> marks;
    std::string error;
    const std::string pdf = tmp.File("invoice.pdf");
    const PrintRunner gtk = [&](wxWindow*, wxPrintout* printout, const wxPrintData& data) {
        auto* doc = dynamic_cast<KobPanelPrint*>(printout);
        if (doc) doc->SetTrace(&marks);
        error = kobtest::PrintThroughGtk(*printout, data, pdf);
        if (doc) doc->SetTrace(nullptr);
        PrintResult result;
        result.ok = error.empty();
        result.printData = data;
        return result;
    };
    kobtest::ModalAnswers answers;
    ASSERT_TRUE(PrintCurrentPage(frame, panel, &printData, &setup, gtk));
    ASSERT_EQ("", error);
    EXPECT_TRUE(answers.Seen().empty());
    const wxImage paper = kobtest::PdfPageImage(pdf, 1, 300);
    ASSERT_TRUE(paper.IsOk());
    EXPECT_TRUE(paper.SaveFile(kOutputDir + "/invoice-gtk.png", wxBITMAP_TYPE_PNG));
    const double scale = 300 / 254.0;  // A4 without margins: one unit is 0.1 mm

    auto drawn = [&marks](const wchar_t* text) {
        for (const DocPrintMark& m : marks)
            if (m.kind == DocPrintMark::TEXT && m.page == 1 && m.text == text) return m.rect;
        ADD_FAILURE() << Utf8(text) << " was not printed";
        return wxRect();
    };
    ExpectTitleAtItsSize(InkOf(paper, drawn(L"Fattura N° 01.00001A"), scale), scale);
    // The company's name in its own font, the address, a line and the amount due as high and as
    // wide as on the memory context.
    const wxString due = Label(ID_KOB_DAPAGARE);
    for (const wxString& text : {wxString(L"Elettro Ticino SA"), wxString(L"Rossi Costruzioni SA"),
                                 wxString(L"Cavo elettrico tripolare"), due}) {
        SCOPED_TRACE(Utf8(text));
        const wxRect onPaper = InkOf(paper, drawn(text.wc_str()), scale);
        const wxRect onMemory =
            InkOf(memory.pages[0].image, TextAt(memory, text), memory.pages[0].scale);
        ASSERT_FALSE(onMemory.IsEmpty());
        EXPECT_NEAR(onPaper.height, onMemory.height, 2);
        EXPECT_NEAR(onPaper.width, onMemory.width, 0.03 * onMemory.width);
    }
    const ClearOfTheLogo seen = LookUnderTheLogo(paper, scale, marks, tmp.File("address.png"));
    EXPECT_EQ(0, seen.logoPixelsOnText);
    EXPECT_EQ(kAddressRead, seen.address);
}

TEST_F(PrintCommandTest, PreviewShowsTheDocumentAsItStands) {
    Open(2, ManyLines(2, 60));
    panel->m_Data.NKOB = 0;  // never saved, and changed: a preview shows it all the same
    panel->m_bModified = true;
    kobtest::ModalAnswers answers;
    wxPreviewFrame* window = PreviewCurrentPage(frame, panel, &printData, &setup);
    ASSERT_NE(nullptr, window);
    kobtest::Yield();
    EXPECT_TRUE(answers.Seen().empty());
    EXPECT_TRUE(window->IsShown());
    EXPECT_EQ("Anteprima di stampa", Utf8(window->GetTitle()));
    EXPECT_EQ(frame, window->GetParent());
    EXPECT_TRUE(frame->IsEnabled());  // not modal
    EXPECT_EQ(wxPAPER_A5, printData.GetPaperId());
    wxPrintPreviewBase* preview = window->GetControlBar()->GetPrintPreview();
    auto* printout = dynamic_cast<KobPanelPrint*>(preview->GetPrintout());
    ASSERT_NE(nullptr, printout);
    EXPECT_EQ("Brenvik - Fattura non salvato", Utf8(printout->GetTitle()));
    EXPECT_TRUE(printout->IsPreview());
    EXPECT_EQ(nullptr, preview->GetPrintoutForPrinting());
    // The preview draws the text as large as the printer prints it (also under a desktop text
    // scale: see TextKeepsItsPrintedSizeUnderTheDesktopTextScale).
    std::vector<DocPrintMark> marks;
    printout->SetTrace(&marks);
    EXPECT_TRUE(preview->RenderPage(2));
    printout->SetTrace(nullptr);
    const auto row = std::find_if(marks.begin(), marks.end(), [](const DocPrintMark& m) {
        return m.kind == DocPrintMark::TEXT && m.text == L"Articolo 030";
    });
    ASSERT_NE(marks.end(), row);
    EXPECT_NEAR(row->rect.height, 1.15 * 25 * 96 / 72.0, 3.0);  // T3 body size 25
    EXPECT_EQ(3, preview->GetMaxPage());
    EXPECT_EQ((std::vector<int>{0, 22, 47, 60}), printout->PageStarts());
    window->Close(true);
    kobtest::Yield();
    EXPECT_EQ("false 2024-01-01", Row());
}

}  // namespace

TEST_F(PrintCommandTest, PrintAllRefusesWhatItCannotPrint) {
    DocPanel docs(frame, 2, wxDefaultPosition, wxSize(800, 600), wxTAB_TRAVERSAL);
    auto* grid = dynamic_cast<OVGrid*>(docs.FindWindow(6012));
    ASSERT_NE(nullptr, grid);
    while (grid->GetLine() > 0) grid->DeleteLine(grid->GetLine() - 1);
    FakePrinter printer;
    printer.result.ok = true;

    // The editor holds a saved document, or an unsaved one with changes: refused on any page.
    for (int c = 0; c < 2; ++c) {
        Open(0, SampleLines(0));
        if (c == 1) {
            panel->m_Data.NKOB = 0;
            panel->m_bModified = true;
        }
        kobtest::ModalAnswers answers;
        EXPECT_EQ(0, PrintDocumentList(frame, panel, &docs, c == 0, &printData, &setup,
                                       printer.Runner()));
        ASSERT_EQ(1u, answers.Seen().size());
        EXPECT_EQ("Nell'editor documenti é presente un documento aperto o modificato!",
                  Utf8(answers.Seen()[0].message));
        EXPECT_TRUE(answers.Seen()[0].style & wxICON_ERROR);
    }

    // A clean editor: nothing happens unless the documents page is shown; an empty list says so.
    panel->m_Data.NKOB = 0;
    panel->m_bModified = false;
    {
        kobtest::ModalAnswers answers;
        EXPECT_EQ(
            0, PrintDocumentList(frame, panel, &docs, false, &printData, &setup, printer.Runner()));
        EXPECT_TRUE(answers.Seen().empty());
    }
    {
        kobtest::ModalAnswers answers;
        EXPECT_EQ(
            0, PrintDocumentList(frame, panel, &docs, true, &printData, &setup, printer.Runner()));
        ASSERT_EQ(1u, answers.Seen().size());
        EXPECT_EQ("Nessun documento da stampare!", Utf8(answers.Seen()[0].message));
    }
    EXPECT_EQ(0, printer.calls);
    EXPECT_EQ("false 2024-01-01", Row());
}

// "Stampa tutti" whose connection the server ends while the first of two listed documents is at
// the printer: the printed mark that cannot be stored stops the run with one message, the usual
// database message; the second document is neither read nor printed, and the editor ends with a
// new document without telling again that the database cannot be read.
TEST_F(PrintCommandTest, PrintAllStopsWithOneMessageWhenTheConnectionIsLost) {
    DocPanel docs(frame, 2, wxDefaultPosition, wxSize(800, 600), wxTAB_TRAVERSAL);
    ASSERT_NO_FATAL_FAILURE(ListTwoDocuments(docs));
    panel->NewDocument();
    void* workstation = kobtest::Db().Connect();
    m_pSQL = workstation;
    int runs = 0;
    const PrintRunner cutAtThePrinter = [&](wxWindow*, wxPrintout*, const wxPrintData& data) {
        ++runs;
        kobtest::EndSession(workstation);
        PrintResult result;
        result.ok = true;
        result.printData = data;
        return result;
    };
    kobtest::ModalAnswers answers;
    const int printed =
        PrintDocumentList(frame, panel, &docs, true, &printData, &setup, cutAtThePrinter);
    m_pSQL = kobtest::Db().Handle();
    CSqlVox::Close(workstation);
    EXPECT_EQ(1, printed);
    EXPECT_EQ(1, runs);
    ASSERT_EQ(1u, answers.Seen().size());
    EXPECT_TRUE(kobtest::FirstIsDbError(answers.Seen()));
    EXPECT_EQ("false 2024-01-01,false 2024-01-01", Rows());
    EXPECT_EQ(0, panel->m_Data.NKOB);
    EXPECT_FALSE(panel->m_bModified);
}

// Two listed documents printed with "print all" on a printer that fails (the toolkit's file
// printer writing into a folder that does not exist): neither is marked printed, and each failure
// is told once, by the command's own message, never again by the toolkit's log window.
TEST_F(PrintCommandTest, PrintAllOnAFailingPrinterMarksNothingAndTellsEachFailureOnce) {
    DocPanel docs(frame, 2, wxDefaultPosition, wxSize(800, 600), wxTAB_TRAVERSAL);
    ASSERT_NO_FATAL_FAILURE(ListTwoDocuments(docs));
    kobtest::TempFolder folder;
    int printed = -1;
    const kobtest::CommandRun run = kobtest::RunThroughPrinter(
        folder, "documents",
        [&](wxPrintData* data, const PrintRunner& runner) {
            printed = PrintDocumentList(frame, panel, &docs, true, data, &setup, runner);
            return printed > 0;
        },
        {}, wxID_YES, kobtest::PrinterDialog::PrintNoFolder);
    EXPECT_EQ(0, printed);
    EXPECT_EQ(2, run.printerRuns);
    EXPECT_TRUE(folder.Names().empty());
    ASSERT_EQ(2u, run.messages.size());
    for (const kobtest::SeenDialog& seen : run.messages)
        EXPECT_EQ(
            "Si é verificato un problema con la stampa.\nLe impostazioni della stampante sono "
            "cottette?",
            Utf8(seen.message));
    EXPECT_EQ("false 2024-01-01,false 2024-01-01", Rows());
    // The editor is left with a new empty document.
    EXPECT_EQ(0, panel->m_Data.NKOB);
}

// The printer dialog's own "Anteprima" button hands the pages to the desktop's previewer (a
// stand-in here), after which the printer reports the run as done, or fails when the desktop names
// no previewer. Nothing came out on paper: the print command and print all mark no document, keep
// none of the dialog's choices (the copies chosen at the printer) and tell only a preview that
// could not be shown.
TEST_F(PrintCommandTest, ThePrinterDialogsPreviewMarksNothing) {
    const wchar_t kPreviewProblem[] =
        L"Si é verificato un problema con l'anteprima di stampa.\nLa vostra stampate é "
        L"configurata correttamente?";
    DocPanel docs(frame, 2, wxDefaultPosition, wxSize(800, 600), wxTAB_TRAVERSAL);
    ASSERT_NO_FATAL_FAILURE(ListTwoDocuments(docs));
    const auto threeCopies = [](wxPrintData& chosen) { chosen.SetNoCopies(3); };
    for (const bool all : {false, true}) {
        SCOPED_TRACE(all ? "print all" : "print");
        for (const kobtest::PrinterDialog dialog :
             {kobtest::PrinterDialog::Preview, kobtest::PrinterDialog::PreviewNone}) {
            const bool viewer = dialog == kobtest::PrinterDialog::Preview;
            SCOPED_TRACE(viewer ? "stand-in previewer" : "no previewer");
            Open(0, SampleLines(0));
            if (all) panel->NewDocument();
            kobtest::TempFolder folder;
            int printed = -1;
            int copies = 0;
            const kobtest::CommandRun run = kobtest::RunThroughPrinter(
                folder, "invoice",
                [&](wxPrintData* data, const PrintRunner& runner) {
                    printed =
                        all ? PrintDocumentList(frame, panel, &docs, true, data, &setup, runner)
                            : int(PrintCurrentPage(frame, panel, data, &setup, runner));
                    copies = data->GetNoCopies();
                    return printed > 0;
                },
                threeCopies, wxID_YES, dialog);
            EXPECT_EQ(0, printed);
            EXPECT_EQ(all ? 2 : 1, run.printerRuns);
            EXPECT_GE(run.dialogPresses, run.printerRuns);
            // Without a previewer the preview cannot be shown: told once for each document.
            ASSERT_EQ(viewer ? 0u : size_t(run.printerRuns), run.messages.size());
            for (const kobtest::SeenDialog& seen : run.messages) {
                EXPECT_TRUE(seen.message.StartsWith(kPreviewProblem)) << Utf8(seen.message);
                EXPECT_GT(seen.message.length(), wcslen(kPreviewProblem) + 2) << "with a reason";
            }
            EXPECT_EQ(1, copies);
            EXPECT_FALSE(wxFileExists(run.pdf));
            // The previewer got the pages.
            EXPECT_EQ(viewer ? run.printerRuns : 0, run.previews);
            if (viewer && !all)
                EXPECT_FALSE(
                    kobtest::PdfPhrases(kobtest::PdfWords(run.preview), L"Fattura N° 01.00001A")
                        .empty());
            EXPECT_EQ("false 2024-01-01,false 2024-01-01", Rows());
            EXPECT_FALSE(panel->m_Data.PRINTER);
        }
    }
}

// A document of seven pages printed through the print command and through "Stampa tutti" (two
// such documents listed), each time with the printer dialog and the toolkit's file printer and a
// range typed into "Pagine:": each job's file holds the pages the range names, each once and in
// order, as each page's "Pagina N di 7" says, and every document printed is marked.
TEST_F(PrintCommandTest, APageRangePrintsThePagesItNames) {
    DocPanel docs(frame, 2, wxDefaultPosition, wxSize(800, 600), wxTAB_TRAVERSAL);
    ASSERT_NO_FATAL_FAILURE(ListTwoDocuments(docs));
    kobtest::Exec(m_pSQL, "update DOC_001 set CONTENUTO=" +
                              Utf8Literal(EncodeDocBody(ManyLines(0, 200), DocLayoutColumns(0))));
    struct Case {
        const char* pages;
        std::vector<int> printed;
    };
    const Case cases[] = {{"2-3", {2, 3}}, {"4-5", {4, 5}}, {"1,3", {1, 3}}};
    const std::string today = Utf8(wxDateTime::Today().Format(L"%Y-%m-%d"));
    kobtest::TempFolder folder;
    int n = 0;
    for (const bool all : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.pages) + (all ? ", print all" : ", print"));
            kobtest::Exec(m_pSQL, "update DOC_001 set PRINTER=false,DATAPRN='2024-01-01'");
            // "Stampa tutti" starts from an empty editor, and leaves one.
            if (all)
                panel->NewDocument();
            else
                Open(0, ManyLines(0, 200));
            // Each job into a file of its own.
            const std::string name = "document" + std::to_string(++n);
            std::vector<std::string> files;
            const auto ownFile = [&](wxPrintData& chosen) {
                files.push_back(name + "-" + std::to_string(files.size() + 1));
                EXPECT_TRUE(kobtest::SendToPdfFile(&chosen, folder.Path(), files.back()));
            };
            const kobtest::CommandRun run = kobtest::RunThroughPrinter(
                folder, name,
                [&](wxPrintData* data, const PrintRunner& runner) {
                    return all ? PrintDocumentList(frame, panel, &docs, true, data, &setup,
                                                   runner) == 2
                               : PrintCurrentPage(frame, panel, data, &setup, runner);
                },
                ownFile, wxID_YES, kobtest::PrinterDialog::Print, {c.pages});
            EXPECT_TRUE(run.printed);
            for (const kobtest::SeenDialog& seen : run.messages)
                ADD_FAILURE() << Utf8(seen.message);
            ASSERT_EQ(files.size(), all ? 2u : 1u);
            for (const std::string& file : files)
                EXPECT_EQ(
                    kobtest::PdfPageNumbers(folder.Path(file + ".pdf"), "Pagina ([0-9]+) di 7"),
                    c.printed)
                    << file;
            EXPECT_EQ("true " + today + (all ? ",true " + today : ",false 2024-01-01"), Rows());
        }
    }
}

// A one-page printout that logs an error while its page prints, as the toolkit logs its own.
class LoggingPrintout : public wxPrintout {
public:
    explicit LoggingPrintout(const wxString& error) : wxPrintout(L"Prova"), m_error(error) {}
    void GetPageInfo(int* minPage, int* maxPage, int* from, int* to) override {
        *minPage = *from = 1;
        *maxPage = *to = 1;
    }
    bool HasPage(int page) override { return page == 1; }
    bool OnPrintPage(int) override {
        if (!m_error.empty()) wxLogError(L"%s", m_error);
        return true;
    }

private:
    wxString m_error;
};

// The platform's printer, through its dialog, into the toolkit's file printer: the printer's own
// errors logged while it prints become the reason of a printer error (the toolkit's own prefix
// left out) and never reach the program's log window, which would tell the failure a second time;
// after a run without a printer error they reach it as usual, and so do other errors always.
TEST_F(PrintCommandTest, ThePlatformPrinterTellsWhatWasLoggedOnce) {
    const wxString prefix = wxGetTranslation(L"Error while printing: ");
    struct Case {
        const char* name;
        kobtest::PrinterDialog dialog;
        wxString logged;  // by the printout while its page prints
        bool ok;
        const char* reason;
        const char* logBox;  // the text of the log window shown after the run, if any
    };
    const Case cases[] = {
        {"fails", kobtest::PrinterDialog::PrintNoFolder, wxString(), false, "", nullptr},
        {"fails with a reason", kobtest::PrinterDialog::PrintNoFolder, prefix + L"Carta esaurita",
         false, "Carta esaurita", nullptr},
        {"prints", kobtest::PrinterDialog::Print, L"Disco quasi pieno", true, "",
         "Disco quasi pieno"},
        // Another error logged while the printer fails is not the printer's: it is shown as it
        // would be without a print, and the printer's message does not take it.
        {"fails, another error logged", kobtest::PrinterDialog::PrintNoFolder,
         L"Impossibile eseguire l'operazione sul database!", false, "",
         "Impossibile eseguire l'operazione sul database!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kobtest::TempFolder folder;
        LoggingPrintout printout(c.logged);
        PrintResult result;
        const kobtest::CommandRun run = kobtest::RunThroughPrinter(
            folder, "logged",
            [&](wxPrintData* data, const PrintRunner& runner) {
                result = runner(frame, &printout, *data);
                return result.ok;
            },
            {}, wxID_YES, c.dialog);
        EXPECT_EQ(c.ok, result.ok);
        EXPECT_EQ(!c.ok, result.printerError);
        EXPECT_EQ(c.reason, Utf8(result.reason));
        EXPECT_EQ(c.ok, wxFileExists(run.pdf));
        ASSERT_EQ(c.logBox ? 1u : 0u, run.messages.size());
        if (c.logBox) EXPECT_EQ(c.logBox, Utf8(run.messages[0].message));
    }
}

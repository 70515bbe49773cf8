// The letterhead sheet printout rendered the way a printer renders it (a memory device context
// at 150 dpi): what is drawn where, the pagination of long bodies, and pixels where the
// letterhead stands.
#include "fogpanelprint.h"

#include <gtest/gtest.h>
#include <wx/config.h>
#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/image.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "fogpanel.h"
#include "gtkprint.h"
#include "printcommand.h"
#include "printpage.h"
#include "tempfolder.h"
#include "testwx.h"

namespace {

struct Rendered {
    std::vector<wxImage> pages;
    std::vector<SheetPrintMark> marks;
    std::vector<int> starts;
    int maxPage = 0;
};

Rendered Render(FogPanelPrint& printout) {
    const wxSize paper = kobtest::PaperPixels(210, 297, 150);
    const int w = paper.x, h = paper.y;
    Rendered r;
    printout.SetTrace(&r.marks);
    wxBitmap first(w, h, 24);
    wxMemoryDC prepareDc(first);
    kobtest::GivePaper(printout, prepareDc, 210, 297, 150);
    printout.OnPreparePrinting();
    printout.OnBeginPrinting();
    int minPage, maxPage, from, to;
    printout.GetPageInfo(&minPage, &maxPage, &from, &to);
    r.maxPage = maxPage;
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
        r.pages.push_back(bitmap.ConvertToImage());
    }
    printout.SetDC(&prepareDc);
    printout.OnEndDocument();
    printout.OnEndPrinting();
    printout.SetDC(nullptr);
    printout.SetTrace(nullptr);
    r.starts = printout.PageStarts();
    return r;
}

// The mark of a text on a page; null when it was not drawn there.
const SheetPrintMark* Find(const Rendered& r, const wxString& text, int page) {
    for (const SheetPrintMark& m : r.marks) {
        if (m.text == text && m.page == page) return &m;
    }
    return nullptr;
}

// Dark pixels inside a rectangle of logical units of the drawing area (A4 fills the page).
int DarkPixels(const wxImage& img, const wxRect& logical) {
    const double scale = img.GetWidth() / 2100.0;
    int n = 0;
    for (int y = int(logical.y * scale); y < int((logical.y + logical.height) * scale); ++y) {
        for (int x = int(logical.x * scale); x < int((logical.x + logical.width) * scale); ++x) {
            const unsigned char* d = img.GetData() + (y * img.GetWidth() + x) * 3;
            n += d[0] + d[1] + d[2] < 3 * 128;
        }
    }
    return n;
}

class SheetPrint : public ::testing::Test {
protected:
    void SetUp() override {
        kobtest::ResetConfig();
        wxConfigBase* c = wxConfigBase::Get();
        c->Write("/Settings/GN_VIA", "Via Centrale 1");
        c->Write("/Settings/GN_LOC", "6900 Lugano");
        c->Write("/Settings/GN_TEL", "Tel. 091 000 00 00");
        c->Write("/Settings/GN_MAI", "info@example.ch");
        setup.SetMarginTopLeft(wxPoint(0, 0));
        setup.SetMarginBottomRight(wxPoint(0, 0));
        frame = new wxFrame(nullptr, wxID_ANY, "Brenvik");
        panel = new FogPanel(frame, 5, wxDefaultPosition, wxDefaultSize, 0);
        FogPanelData& d = panel->m_Data;
        d.NKOB = 26;
        d.NCLIENTE = 3;
        d.DEF = "Spettabile";
        d.CLIENTE = "Ditta Rossi SA";
        d.VIA = "Via Lago 4";
        d.LOCALITA = "6600 Locarno";
        d.NOTE = "Cordiali saluti";
        d.DATA = wxDateTime(24, wxDateTime::Dec, 2026);
    }
    void TearDown() override { frame->Destroy(); }
    // The words of the sheet printed through the toolkit's GTK printing into a PDF file on A4.
    std::vector<kobtest::PdfWord> PrintedWords() {
        FogPanelPrint printout(L"t", panel, &setup);
        kobtest::TempFolder tmp;
        const std::string pdf = tmp.Path("sheet.pdf");
        wxPrintData data;
        data.SetPaperId(wxPAPER_A4);
        EXPECT_EQ("", kobtest::PrintThroughGtk(printout, data, pdf));
        return kobtest::PdfWords(pdf);
    }
    wxString Body(int lines) const {
        wxString body;
        for (int i = 1; i <= lines; ++i) body += wxString::Format("riga %d\n", i);
        return body;
    }

    wxPageSetupDialogData setup;
    wxFrame* frame = nullptr;
    FogPanel* panel = nullptr;
};

TEST_F(SheetPrint, LetterheadAddresseeAndHeaderWhereTheyBelong) {
    panel->m_Data.CONTENUTO = "Gentile cliente,\n\nla ringraziamo.";
    FogPanelPrint printout(L"t", panel, &setup);
    const Rendered r = Render(printout);
    ASSERT_EQ(1u, r.pages.size());
    const int X = 125, Y = 185;
    struct Expect {
        const char* text;
        int x, y;
    };
    const Expect expected[] = {
        {"Via Centrale 1", X, Y},  // no company font: the contact lines start at Y
        {"6900 Lugano", X, Y + 40},
        {"Tel. 091 000 00 00", X, Y + 80},
        {"info@example.ch", X, Y + 160},
        {"Spettabile", X + 1125, Y + 400},
        {"Ditta Rossi SA", X + 1125, Y + 450},
        {"Via Lago 4", X + 1125, Y + 500},  // no DEDICA: moved up
        {"6600 Locarno", X + 1125, Y + 550},
        {"Data: 24.12.2026", X + 1125, Y + 825},
        {"Pagina 1 di 1", X + 10, Y + 825},
        {"Gentile cliente,", X, Y + 900},
        {"la ringraziamo.", X, Y + 1000},
        {"Cordiali saluti", X + 12, Y + 2600},
    };
    for (const Expect& e : expected) {
        const SheetPrintMark* m = Find(r, e.text, 1);
        ASSERT_NE(nullptr, m) << e.text;
        EXPECT_EQ(e.x, m->x) << e.text;
        EXPECT_EQ(e.y, m->y) << e.text;
    }
    const SheetPrintMark* ref = Find(r, wxString(L"Riferimento N\u00b0 00001A"), 1);
    ASSERT_NE(nullptr, ref);
    EXPECT_EQ(Y + 785, ref->y);
    ASSERT_EQ(3u, printout.Lines().size());  // the empty paragraph is an empty line
    EXPECT_TRUE(printout.Lines()[1].empty());

    // Ink where the texts are, none in the empty margin below the note.
    EXPECT_GT(DarkPixels(r.pages[0], wxRect(X, Y, 500, 40)), 50);
    EXPECT_GT(DarkPixels(r.pages[0], wxRect(X + 1125, Y + 450, 500, 40)), 50);
    EXPECT_GT(DarkPixels(r.pages[0], wxRect(X, Y + 900, 500, 40)), 50);
    EXPECT_EQ(0, DarkPixels(r.pages[0], wxRect(0, Y + 2700, 2100, 80)));
}

TEST_F(SheetPrint, DedicaPushesTheAddressDown) {
    panel->m_Data.DEDICA = "c/o Bianchi";
    FogPanelPrint printout(L"t", panel, &setup);
    const Rendered r = Render(printout);
    EXPECT_EQ(185 + 500, Find(r, "c/o Bianchi", 1)->y);
    EXPECT_EQ(185 + 550, Find(r, "Via Lago 4", 1)->y);
    EXPECT_EQ(185 + 600, Find(r, "6600 Locarno", 1)->y);
}

TEST_F(SheetPrint, BodyPagination) {
    struct Case {
        int lines;
        int pages;
    };
    for (const Case& k : {Case{0, 1}, Case{32, 1}, Case{33, 2}, Case{81, 2}, Case{82, 3}}) {
        panel->m_Data.CONTENUTO = Body(k.lines);
        FogPanelPrint printout(L"t", panel, &setup);
        const Rendered r = Render(printout);
        ASSERT_EQ(k.pages, r.maxPage) << k.lines;
        EXPECT_EQ(size_t(k.lines), printout.Lines().size());  // a trailing "\n" adds no line
        EXPECT_EQ(k.lines, r.starts.back());
        // The note on the last page only.
        for (int p = 1; p <= k.pages; ++p) {
            EXPECT_EQ(p == k.pages, Find(r, "Cordiali saluti", p) != nullptr) << k.lines;
            EXPECT_NE(nullptr, Find(r, wxString::Format("Pagina %d di %d", p, k.pages), p));
        }
        if (k.lines == 33) {
            const SheetPrintMark* line = Find(r, "riga 33", 2);
            ASSERT_NE(nullptr, line);
            EXPECT_EQ(185 + 115, line->y);
            EXPECT_EQ(185 + 40, Find(r, "Pagina 2 di 2", 2)->y);
            EXPECT_EQ(nullptr, Find(r, "Spettabile", 2));
            EXPECT_EQ(185 + 900 + 31 * 50, Find(r, "riga 32", 1)->y);
        }
    }
}

// The body text prints at its size (28 of the toolkit's points: an em of 28 * 96 / 72 units of
// 0.1 mm) whatever the desktop's text scale: the ink of "riga 1", from the top of the 1 to the
// foot of the g, is about 0.94 em. The same test runs under a text scale of 1.5.
// A body pasted with a lone CR after its first line and a line feed after its second, and an
// addressee stored with a line separator in the name: printed through the toolkit's GTK printing,
// every line of the body starts a printed line of its own, one under the other, and the name is
// joined on its one line of the address; no line is printed over another.
TEST_F(SheetPrint, EveryLineEndOfTheBodyStartsALineOfItsOwn) {
    panel->m_Data.CONTENUTO = L"Prima riga\rSeconda riga\nTerza riga";
    panel->m_Data.CLIENTE = L"Ditta\u2028Rossi SA";
    const std::vector<kobtest::PdfWord> words = PrintedWords();
    kobtest::ExpectLinesOneUnderTheOther(words, {L"Prima riga", L"Seconda riga", L"Terza riga"});
    kobtest::ExpectLinesOneUnderTheOther(
        words, {L"Spettabile", L"Ditta Rossi SA", L"Via Lago 4", L"6600 Locarno"});
}

TEST_F(SheetPrint, BodyTextKeepsItsPrintedSizeUnderTheDesktopTextScale) {
    panel->m_Data.CONTENUTO = Body(1);
    FogPanelPrint printout(L"t", panel, &setup);
    const Rendered r = Render(printout);
    const SheetPrintMark* line = Find(r, "riga 1", 1);
    ASSERT_NE(nullptr, line);
    const wxImage& img = r.pages[0];
    const double scale = img.GetWidth() / 2100.0;
    int top = -1, bottom = -1;
    for (int y = int((line->y - 20) * scale); y < int((line->y + 50) * scale); ++y) {
        if (DarkPixels(img, wxRect(line->x, int(y / scale), 300, 1)) > 0) {
            if (top < 0) top = y;
            bottom = y;
        }
    }
    ASSERT_GE(top, 0);
    const double em = 28 * 96 / 72.0;
    const double ink = (bottom - top + 1) / scale;
    EXPECT_GT(ink, 0.8 * em);
    EXPECT_LT(ink, 1.08 * em);
}

TEST_F(SheetPrint, LongWordIsCutAndUnsavedSheetShowsZeros) {
    panel->m_Data.NKOB = 0;
    panel->m_Data.CONTENUTO = wxString('W', 400);
    FogPanelPrint printout(L"t", panel, &setup);
    const Rendered r = Render(printout);
    ASSERT_GT(printout.Lines().size(), 1u);
    wxString joined;
    for (const wxString& l : printout.Lines()) joined += l;
    EXPECT_EQ(panel->m_Data.CONTENUTO, joined);
    EXPECT_NE(nullptr, Find(r, wxString(L"Riferimento N\u00b0 000000"), 1));
}

// The sheet printed through the toolkit's GTK printing (the job exported to PDF): addressee and
// body at 28 of the toolkit's points, its header at 23 and the note at 17, on a page of 0.1 mm
// units. This test also runs on a screen scaled to 200 % (kobsql_sheets_hidpi_tests).
TEST_F(SheetPrint, TextPrintsAtItsSizeThroughTheGtkPrinter) {
    panel->m_Data.CONTENUTO = "Gentile cliente,\n\nla ringraziamo.";
    kobtest::ExpectPrintedAtSize(PrintedWords(), {{L"Ditta Rossi SA", 28},
                                                  {L"la ringraziamo.", 28},
                                                  {L"Riferimento", 23},
                                                  {L"Cordiali saluti", 17}});
}

// An addressee whose name fills its field and whose attention line is as long: printed through
// the toolkit's GTK printing (GTK's file printer prints up to the paper's edge), both read back
// whole and inside the sheet's text area, ending at the latest at the body's edge, only as much
// smaller as they have to be; the lines that fit keep their size. Printed through the print
// command on a printer that cannot print the last 6 mm on the right, with the letterhead's origin
// moved right so far that the body reaches the paper's edge, they end where the printer stops
// printing.
TEST_F(SheetPrint, ALongAddresseePrintsWholeOnThePaper) {
    const wxString name = wxString::FromUTF8("Müller-Lüdenscheidt Gebäudetechnik und Sanitäre AG");
    const wxString attention =
        wxString::FromUTF8("z. Hd. Frau Zoë Bärtschi-Känzig, Abt. Buchhaltung");
    panel->m_Data.CLIENTE = name;
    panel->m_Data.DEDICA = attention;
    panel->m_Data.CONTENUTO = "Gentile cliente,";
    const std::vector<kobtest::PdfWord> words = PrintedWords();
    kobtest::ExpectPrintedWholeWithin(words, {name, attention}, (125 + 1850) / 10.0, 297, 0.9);
    kobtest::ExpectPrintedAtSize(words, {{L"Spettabile", 28}, {L"Via Lago 4", 28}});

    wxConfigBase::Get()->Write("/Settings/TA_X", 250L);
    const kobtest::PrinterWithMargins printer(4.2, 4.2, 4.2, 6);
    kobtest::TempFolder folder;
    const kobtest::CommandRun run = kobtest::RunPrintCommand(frame, panel, folder, "sheet");
    ASSERT_TRUE(run.printed);
    kobtest::ExpectPrintedWholeWithin(kobtest::PdfWords(run.pdf), {name, attention}, 210 - 6, 297,
                                      0.9);
}

TEST_F(SheetPrint, CompanyNameAndLogoFromTheSettings) {
    const wxString logo = wxFileName::CreateTempFileName("koblogo") + ".png";
    wxImage black(60, 30);
    black.SetRGB(wxRect(0, 0, 60, 30), 0, 0, 0);
    ASSERT_TRUE(black.SaveFile(logo, wxBITMAP_TYPE_PNG));
    wxConfigBase* c = wxConfigBase::Get();
    c->Write("/Settings/TA_BMP", logo);
    c->Write("/Settings/TA_PLO", 1500L);
    c->Write("/Settings/TA_PLV", 100L);
    c->Write("/Settings/GN_SOC", "Brenvik SA");
    c->Write("/Settings/TA_FNT", "Sans Bold 20");
    c->Write("/Settings/TA_PIO", 40L);
    FogPanelPrint printout(L"t", panel, &setup);
    const Rendered r = Render(printout);
    wxRemoveFile(logo);
    const SheetPrintMark* name = Find(r, "Brenvik SA", 1);
    ASSERT_NE(nullptr, name);
    EXPECT_EQ(125 + 40, name->x);
    EXPECT_EQ(185, name->y);
    const SheetPrintMark* street = Find(r, "Via Centrale 1", 1);
    ASSERT_NE(nullptr, street);
    EXPECT_GT(street->y, 185);  // below the name, by its height
    EXPECT_EQ(street->y + 40, Find(r, "6900 Lugano", 1)->y);
    // The logo is drawn where its offsets put it, the paper around it stays blank.
    EXPECT_GT(DarkPixels(r.pages[0], wxRect(125 + 1500, 185 + 100, 30, 30)), 100);
    EXPECT_EQ(0, DarkPixels(r.pages[0], wxRect(125 + 1500, 185 + 10, 100, 60)));

    // An unusable logo path gives no logo and no message.
    c->Write("/Settings/TA_BMP", "/nonexistent/logo.png");
    kobtest::ModalAnswers answers;
    FogPanelPrint without(L"t", panel, &setup);
    const Rendered r2 = Render(without);
    EXPECT_EQ(0, DarkPixels(r2.pages[0], wxRect(125 + 1500, 185 + 100, 30, 30)));
    EXPECT_TRUE(answers.Seen().empty());
}

// A web logo (600 x 200 pixels at 72 dpi, 212 mm wide at its own size) at the origin is printed
// smaller, in its proportions, and ends where the addressee's window begins.
TEST_F(SheetPrint, LogoEndsWhereTheAddressBegins) {
    kobtest::TempFolder tmp;
    const wxString logo = kobtest::WriteWebLogo(tmp.Path("web.png"));
    ASSERT_FALSE(logo.empty());
    wxConfigBase::Get()->Write("/Settings/TA_BMP", logo);
    FogPanelPrint printout(L"t", panel, &setup);
    const Rendered r = Render(printout);
    const wxImage& page = r.pages[0];
    const double scale = page.GetWidth() / 2100.0;
    wxRect blue;
    for (int y = 0; y < page.GetHeight() / 2; ++y)
        for (int x = 0; x < page.GetWidth(); ++x)
            if (page.GetBlue(x, y) > 100 && page.GetRed(x, y) < 60)
                blue = blue.IsEmpty() ? wxRect(x, y, 1, 1) : blue.Union(wxRect(x, y, 1, 1));
    ASSERT_FALSE(blue.IsEmpty());
    // From the origin (125, 185) down to the address at Y + 400: 400 high, 1200 wide.
    EXPECT_NEAR(125 * scale, blue.x, 2);
    EXPECT_NEAR(185 * scale, blue.y, 2);
    EXPECT_NEAR((185 + 400) * scale, blue.GetBottom() + 1, 2);
    EXPECT_NEAR(1200 * scale, blue.width, 3);
    // The address is printed beside it, on white paper.
    const SheetPrintMark* customer = Find(r, "Ditta Rossi SA", 1);
    ASSERT_NE(nullptr, customer);
    EXPECT_GT(DarkPixels(page, wxRect(customer->x, customer->y, 200, 30)), 50);
    EXPECT_GT(customer->y * scale, blue.GetBottom());
}

TEST_F(SheetPrint, WithoutPageSetupThereAreNoPages) {
    FogPanelPrint printout(L"t", panel, nullptr);
    int a, b, c, d;
    printout.GetPageInfo(&a, &b, &c, &d);
    EXPECT_EQ(0, a);
    EXPECT_EQ(0, b);
    EXPECT_FALSE(printout.HasPage(1));
}

}  // namespace

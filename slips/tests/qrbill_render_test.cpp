// QR-bills as the slip printout prints them: documents of a real database printed through the
// slip page's printout onto 300 dpi memory bitmaps, each QR code decoded with ZXingReader and
// compared with the payload built and with the rules of the QR-bill, and the bill measured on the
// bitmap (code, cross, payment part, receipt, text sizes). Every printed bill is left as a PNG of
// 300 dpi in the build's test-output/qrbill folder, so that anyone can decode and check it.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <wx/choice.h>
#include <wx/config.h>
#include <wx/datectrl.h>
#include <wx/dateevt.h>
#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/gtk/print.h>
#include <wx/image.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "cedpanel.h"
#include "cedpanelprint.h"
#include "cedstore.h"
#include "dbconfig.h"
#include "dbtext.h"
#include "fontmetrics.h"
#include "gtkprint.h"
#include "msgbox.h"
#include "printcmd.h"
#include "printcommand.h"
#include "qrbill.h"
#include "qrpaint.h"
#include "schemaprompt.h"
#include "slipprint.h"
#include "sqlvox.h"
#include "tempfolder.h"
#include "testdb.h"
#include "testrun.h"
#include "testwx.h"
#include "utils_dc.h"

namespace {

const std::string kOutputDir = KOB_TEST_OUTPUT_DIR;
constexpr int kDpi = 300;

wxString W(const char* utf8) { return wxString::FromUTF8(utf8); }

double Mm(double pixels, int dpi = kDpi) { return pixels * 25.4 / dpi; }

using ink::Dark;
using ink::DarkBox;

wxRect Clip(const wxImage& img, const wxRect& area) {
    return area.Intersect(wxRect(0, 0, img.GetWidth(), img.GetHeight()));
}

// The bands of rows with ink inside area, top to bottom: one per printed line of a text column.
std::vector<wxRect> Lines(const wxImage& img, const wxRect& area) {
    std::vector<wxRect> lines;
    const wxRect a = Clip(img, area);
    int start = -1;
    for (int y = a.y; y <= a.y + a.height; ++y) {
        bool ink = false;
        if (y < a.y + a.height)
            for (int x = a.x; x < a.x + a.width && !ink; ++x) ink = Dark(img, x, y);
        if (ink && start < 0) start = y;
        if (!ink && start >= 0) {
            lines.push_back(DarkBox(img, wxRect(a.x, start, a.width, y - start)));
            start = -1;
        }
    }
    return lines;
}

// The ink of the first glyph of a line: from its left edge to the first blank column.
wxRect FirstGlyph(const wxImage& img, const wxRect& line) {
    int x = line.x;
    while (x < line.x + line.width) {
        bool ink = false;
        for (int y = line.y; y < line.y + line.height && !ink; ++y) ink = Dark(img, x, y);
        if (!ink) break;
        ++x;
    }
    return DarkBox(img, wxRect(line.x, line.y, x - line.x, line.height));
}

// The rules a decoded QR-bill payload must pass; empty when it passes, else the first fault.
std::string PayloadFault(const std::string& utf8) {
    const wxString text = W(utf8.c_str());
    if (text.EndsWith("\n") || text.EndsWith("\r")) return "line break after EPD";
    wxArrayString e = wxSplit(text, '\n', '\0');
    for (wxString& s : e)
        if (s.EndsWith("\r")) s.RemoveLast();
    if (e.size() != 31) return "not 31 elements but " + std::to_string(e.size());
    for (size_t i = 0; i < e.size(); ++i)
        if (!QrBillCharsetOk(e[i], nullptr)) return "character outside the set in " + Utf8(e[i]);
    if (e[0] != "SPC" || e[1] != "0200" || e[2] != "1") return "header";
    bool qrIban = false;
    if (!QrBillIbanCheck(e[3], &qrIban)) return "account";
    if (e[3].length() != 21 || e[3].Contains(" ")) return "account not compact";
    auto address = [&e](size_t at, bool required) -> std::string {
        bool empty = true;
        for (size_t i = at; i < at + 7; ++i) empty = empty && e[i].empty();
        if (empty) return required ? "missing address" : "";
        if (e[at] != "S") return "address not structured";
        if (e[at + 1].empty() || e[at + 1].length() > 70) return "name";
        if (e[at + 2].length() > 70 || !e[at + 3].empty()) return "street";
        if (e[at + 4].empty() || e[at + 4].length() > 16) return "postcode";
        if (e[at + 5].empty() || e[at + 5].length() > 35) return "town";
        if (e[at + 6].length() != 2) return "country";
        return "";
    };
    std::string why = address(4, true);
    if (!why.empty()) return "creditor " + why;
    for (size_t i = 11; i < 18; ++i)
        if (!e[i].empty()) return "ultimate creditor";
    if (!e[18].empty()) {
        double amount = 0;
        const wxString a = e[18];
        const int point = a.Find('.');
        if (point == wxNOT_FOUND || a.length() - point != 3 || !a.ToCDouble(&amount) ||
            amount < 0.01 || amount > 999999999.99)
            return "amount " + Utf8(a);
    }
    if (e[19] != "CHF" && e[19] != "EUR") return "currency";
    why = address(20, false);
    if (!why.empty()) return "debtor " + why;
    if (e[27] == "QRR") {
        if (!qrIban || !QrReferenceCheck(e[28]) || e[28].length() != 27) return "QR reference";
    } else if (e[27] == "SCOR") {
        if (qrIban || !CreditorReferenceCheck(e[28]) || e[28].Contains(" "))
            return "creditor reference";
    } else if (e[27] == "NON") {
        if (qrIban || !e[28].empty()) return "no reference";
    } else {
        return "reference type";
    }
    if (e[29].length() > 140) return "message";
    if (e[30] != "EPD") return "trailer";
    return "";
}

// One document of the table.
struct DocRow {
    long nkob;
    const char* date;  // each document its own day, so that a one-day range lists it alone
    const char* customer;
    const char* street;
    const char* place;
    int country;
    const char* total;
    int currency;
    int payMode;
    const char* account;
    const char* reference;
};

const DocRow kDocs[] = {
    {1, "2024-05-01", "Società Esempio SA", "Via Cantonale 2", "6500 Bellinzona", 0, "1949.75", 0,
     2, "CH44 3199 9123 0008 8901 2", "210000000003139471430009017"},
    {2, "2024-05-02", "Müller Söhne AG", "Bahnhofstrasse 1", "8001 Zürich", 0, "123949.75", 1, 3,
     "CH93 0076 2011 6238 5295 7", "RF18 5390 0754 7034"},
    {3, "2024-05-03", "Osteria L’Abbaye – Vini", "Route de Genève 12", "1201 Genève", 0, "50.00", 0,
     3, "CH93 0076 2011 6238 5295 7", ""},
    {4, "2024-05-04", "", "", "", 0, "120.00", 0, 3, "CH93 0076 2011 6238 5295 7",
     "RF18 5390 0754 7034"},
    {5, "2024-05-05", "Fondazione Svizzera per la Cultura e le Arti Sagl",
     "Via Generale Henri Guisan 1234", "6830 Chiasso", 0, "999999999.99", 0, 2,
     "CH44 3199 9123 0008 8901 2", "10000000003139471430009015"},
    {6, "2024-05-06", "Anstalt Rhein", "Städtle 7", "9490 Vaduz", 5, "75.20", 0, 3,
     "LI21 0881 0000 2324 013A A", ""},
    // Refused: characters outside the set, US dollars.
    {7, "2024-05-07", "Ηλίας Παπαδόπουλος", "Via Lago 1", "6900 Lugano", 0, "10.00", 0, 3,
     "CH93 0076 2011 6238 5295 7", ""},
    {8, "2024-05-08", "Dollar Inc", "Main Street 1", "6900 Lugano", 0, "10.00", 2, 3,
     "CH93 0076 2011 6238 5295 7", ""},
};

// Layouts, by name: the standard bill at the foot of A4 by reference and by document number,
// without amount, and on DL paper.
std::map<std::string, long> g_layouts;

long AddLayout(void* h, const char* name, void (*change)(CedPanelData&)) {
    CedPanelData l;
    SetStandardQrLayout(&l);
    change(l);
    const long rif = InsertCedola(h, W(name), l);
    EXPECT_GT(rif, 0) << name;
    g_layouts[name] = rif;
    return rif;
}

class QrBillRender : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        void* h = kobtest::Db().Handle();
        m_pSQL = h;
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
        StrictPrompt prompt;
        ASSERT_TRUE(CDBConfig::InitializeDB(h, prompt));
        CSqlVox q(h);
        ASSERT_TRUE(
            q.Query("insert into Conti (TITOLARE,VIA,LOCALITA) values (E'Brenvik Sagl',"
                    "E'Via Nassa 5',E'6900 Lugano') returning RIF"));
        const long account = q.InsertID();
        ASSERT_TRUE(kobtest::Exec(h,
                                  "insert into Documenti (RIF,RIFLINK,DICITURA,TABELLA,ARCHIVIO,"
                                  "FILTRO,RIFCNT) values (41,1,E'Fatture',E'DOC_041',0,0," +
                                      std::to_string(account) + ")"));
        ASSERT_TRUE(CDBConfig::CreateDocTypeTables(41, h));
        for (const DocRow& d : kDocs) {
            char sql[1024];
            snprintf(sql, sizeof sql,
                     "insert into DOC_041 (NKOB,CLIENTE,VIA,LOCALITA,NAZIONE,DATA,TERMINE,PAGATO,"
                     "PAGMOD,TOTALE,ACCONTO,VALUTA,PAGCNT,PAGRIF) values (%ld,E'%s',E'%s',E'%s',%d,"
                     "'%s',30,false,%d,%s,0,%d,'%s','%s')",
                     d.nkob, d.customer, d.street, d.place, d.country, d.date, d.payMode, d.total,
                     d.currency, d.account, d.reference);
            ASSERT_TRUE(kobtest::Exec(h, sql));
        }
        AddLayout(h, "QR A4 riferimento", [](CedPanelData&) {});
        AddLayout(h, "QR A4 numero", [](CedPanelData& l) { l.MOT_PRN = CED_MOT_NUMBER; });
        AddLayout(h, "QR A4 senza importo", [](CedPanelData& l) { l.IMP = false; });
        AddLayout(h, "QR DL riferimento", [](CedPanelData& l) {
            // The same bill moved to the foot of the DL envelope (220 x 110 mm), as the layout
            // editor moves it when the paper changes.
            EXPECT_TRUE(MoveQrBillToPaper(&l, CED_FORMAT_A4, CED_FORMAT_DL));
            EXPECT_EQ(l.QR_L_O, 50);
            l.FORMATO = CED_FORMAT_DL;
        });
        AddLayout(h, "QR DL posizioni A4", [](CedPanelData& l) { l.FORMATO = CED_FORMAT_DL; });
        AddLayout(h, "QR A4 senza codice", [](CedPanelData& l) { l.DIST_NUM = 0; });
        AddLayout(h, "QR A4 codice 300", [](CedPanelData& l) { l.DIST_NUM = 300; });
        AddLayout(h, "QR A4 codice 40", [](CedPanelData& l) { l.DIST_NUM = 40; });
        AddLayout(h, "QR A4 codice 459", [](CedPanelData& l) { l.DIST_NUM = 459; });
        AddLayout(h, "QR A4 caratteri del desktop", [](CedPanelData& l) {
            // As the layout editor stores a layout whose fonts were never chosen.
            const wxString desktop = wxNORMAL_FONT->GetNativeFontInfoUserDesc();
            for (wxString* ft : {&l.FT_TT, &l.FT_RE, &l.FT_RC, &l.FT_GE, &l.FT_GC, &l.FT_PV})
                *ft = desktop;
        });
        wxFileName::Mkdir(kOutputDir, 0755, wxPATH_MKDIR_FULL);
    }

    void SetUp() override {
        kobtest::ResetConfig();
        m_frame = new wxFrame(nullptr, wxID_ANY, "Brenvik");
        m_page = new CedPanel(m_frame, 9, wxDefaultPosition, wxSize(800, 600), wxTAB_TRAVERSAL);
        m_page->UpdateTipoCed();
        m_page->UpdateTipoDoc();
    }
    void TearDown() override {
        m_frame->Destroy();
        kobtest::Yield();
    }

    void Choose(int id, const wxString& entry) {
        auto* choice = wxDynamicCast(m_page->FindWindow(id), wxChoice);
        const int n = choice->FindString(entry);
        ASSERT_NE(n, wxNOT_FOUND) << entry;
        choice->SetSelection(n);
        wxCommandEvent ev(wxEVT_CHOICE, id);
        ev.SetInt(n);
        m_page->GetEventHandler()->ProcessEvent(ev);
    }
    void Date(int id, const wxDateTime& date) {
        auto* picker = wxDynamicCast(m_page->FindWindow(id), wxDatePickerCtrl);
        picker->SetValue(date);
        wxDateEvent ev(picker, date, wxEVT_DATE_CHANGED);
        m_page->GetEventHandler()->ProcessEvent(ev);
    }
    // The slip page in list mode with one layout, listing the documents issued from..to.
    void List(const char* layout, const char* from, const char* to) {
        Choose(ID_CED_LAYOUT, W(layout));
        auto* radio = wxDynamicCast(m_page->FindWindow(ID_CED_LISTMODE), wxRadioButton);
        radio->SetValue(true);
        wxCommandEvent ev(wxEVT_RADIOBUTTON, ID_CED_LISTMODE);
        ev.SetInt(1);
        m_page->GetEventHandler()->ProcessEvent(ev);
        Choose(ID_CED_DOCTYPE, "Fatture");
        wxDateTime a, b;
        a.ParseISODate(from);
        b.ParseISODate(to);
        Date(ID_CED_FROM, a);
        Date(ID_CED_TO, b);
    }

    wxFrame* m_frame = nullptr;
    CedPanel* m_page = nullptr;
};

using slipprint::Paper;
const Paper kA4{210, 297, kDpi};
const Paper kDL{220, 110, kDpi};

// The pages of the slip page's printout.
std::vector<slipprint::Page> Print(CedPanel* page, const Paper& paper) {
    return slipprint::Render(page, paper);
}

void SavePng(wxImage image, const std::string& name) {
    image.SetOption(wxIMAGE_OPTION_RESOLUTIONUNIT, wxIMAGE_RESOLUTION_INCHES);
    image.SetOption(wxIMAGE_OPTION_RESOLUTIONX, kDpi);
    image.SetOption(wxIMAGE_OPTION_RESOLUTIONY, kDpi);
    EXPECT_TRUE(image.SaveFile(kOutputDir + "/" + name + ".png", wxBITMAP_TYPE_PNG)) << name;
}

// Sizes measured on one bill, in millimetres, and the cap heights of its texts in pixels.
struct Measured {
    double code = 0, crossBlack = 0, crossWhite = 0, payW = 0, payH = 0, receipt = 0;
    double title = 0, receiptHead = 0, receiptText = 0, payHead = 0, payText = 0;
};
std::vector<std::pair<std::string, Measured>> g_measured;

// The expected cap height in pixels of a text of points in Liberation Sans (regular or bold).
double CapPixels(double points, bool bold) {
    const double ratio = kobtest::LiberationCapPerEm(bold);
    EXPECT_GT(ratio, 0.6) << "Liberation Sans is not installed";
    return points * ratio * kDpi / 72.0;
}

// The QR code of a printed bill decoded from its PNG file (ZXingReader), checked against the
// payload the printout built (unless payload is null) and the rules of the QR-bill; the elements
// of the decoded payload, none when it does not decode.
wxArrayString DecodePrintedBill(const std::string& png, const wxString* payload) {
    const kobtest::RunResult z =
        kobtest::RunProgram({"ZXingReader", "-bytes", "-format", "QRCode", png});
    EXPECT_TRUE(z.started) << "ZXingReader is not installed";
    if (payload) EXPECT_EQ(z.out, Utf8(*payload));
    EXPECT_EQ(PayloadFault(z.out), "");
    wxArrayString e = wxSplit(W(z.out.c_str()), '\n', '\0');
    for (wxString& s : e)
        if (s.EndsWith("\r")) s.RemoveLast();
    EXPECT_EQ(e.size(), 31u);
    if (e.size() != 31u) return wxArrayString();
    EXPECT_EQ(Utf8(e[5]), "Brenvik Sagl");
    return e;
}
wxArrayString DecodePrintedBill(const std::string& png, const wxString& payload) {
    return DecodePrintedBill(png, &payload);
}

// A bill printed at the foot of the page image (paper, dl: the DL envelope) measured against the
// style guide: cut lines, receipt and payment part, code, cross and the cap heights of its texts.
void MeasureBill(const wxImage& image, const Paper& paper, bool dl, Measured* m) {
    // Lines: the horizontal cut line across the page, the vertical one between receipt and
    // payment part. The bill ends at the foot of the paper.
    const double px = paper.dpi / 254.0;  // pixels per 0.1 mm
    const int lineY = int(std::lround((dl ? 50 : 1920) * px));
    const wxRect horizontal = DarkBox(image, wxRect(0, lineY - 6, 40, 13));
    const wxRect vertical =
        DarkBox(image, wxRect(int(600 * px), image.GetHeight() - 40, int(40 * px), 30));
    ASSERT_FALSE(horizontal.IsEmpty());
    ASSERT_FALSE(vertical.IsEmpty());
    m->payH = Mm(image.GetHeight() - horizontal.y);
    m->receipt = Mm(vertical.x);
    m->payW = Mm(std::lround(2100 * px) - vertical.x);
    EXPECT_NEAR(m->payH, 105.0, 0.2);
    EXPECT_NEAR(m->receipt, 62.0, 0.2);
    EXPECT_NEAR(m->payW, 148.0, 0.2);

    // The code: 46 mm square at 67 mm from the left, 17 mm below the bill's top.
    const int top = horizontal.y;
    const wxRect code =
        DarkBox(image, wxRect(int(640 * px), top + int(140 * px), int(520 * px), int(520 * px)));
    m->code = Mm(code.width);
    EXPECT_NEAR(Mm(code.width), 46.0, 0.15);
    EXPECT_NEAR(Mm(code.height), 46.0, 0.15);
    EXPECT_NEAR(Mm(code.x), 67.0, 0.15);
    EXPECT_NEAR(Mm(code.y - top), 17.0, 0.15);
    // The cross: a black square of 6 mm in a white border of 0.5 mm, 7 mm in all. From the
    // centre along the diagonal: the white cross, then the black square, then its border.
    const int cx = code.x + code.width / 2, cy = code.y + code.height / 2;
    int first = -1, last = -1;
    for (int i = 0; i < code.width / 2 && last < 0; ++i) {
        const bool dark = Dark(image, cx - i, cy - i);
        if (dark && first < 0) first = i;
        if (!dark && first >= 0) last = i - 1;
    }
    ASSERT_GT(first, 0) << "the middle of the cross is white";
    // A pixel or two more on each side: the edge of the square may fall inside a pixel.
    const wxRect square =
        DarkBox(image, wxRect(cx - last - 2, cy - last - 2, 2 * last + 5, 2 * last + 5));
    m->crossBlack = Mm(square.width);
    EXPECT_NEAR(Mm(square.width), 6.0, 0.2);
    EXPECT_NEAR(Mm(square.height), 6.0, 0.2);
    // Around it a border of paper, 0.5 mm on every side (as far as the modules beyond are
    // light it looks wider: the narrowest side counts), so the cross is 7 mm in all.
    const int cap = int(std::lround(1.5 * kDpi / 25.4));
    auto clear = [&](int dx, int dy) {
        int n = 0;
        for (; n < cap; ++n) {
            const int step = n + 1;
            const wxRect strip =
                dx != 0 ? wxRect(dx < 0 ? square.x - step : square.GetRight() + step, square.y, 1,
                                 square.height)
                        : wxRect(square.x, dy < 0 ? square.y - step : square.GetBottom() + step,
                                 square.width, 1);
            if (!DarkBox(image, strip).IsEmpty()) break;
        }
        return n;
    };
    const int ring = std::min({clear(-1, 0), clear(1, 0), clear(0, -1), clear(0, 1)});
    EXPECT_GE(Mm(ring), 0.45);
    m->crossWhite = m->crossBlack + 2 * Mm(ring);

    // Texts: the cap height of the first glyph of known lines, against Liberation Sans at
    // the style guide's sizes (titles 11 pt bold, receipt 6 pt bold and 8 pt, payment part
    // 8 pt bold and 10 pt).
    const wxRect receiptColumn(int(50 * px), top + int(40 * px), int(520 * px), int(90 * px));
    const std::vector<wxRect> titleLines = Lines(image, receiptColumn);
    ASSERT_FALSE(titleLines.empty());
    m->title = FirstGlyph(image, titleLines[0]).height;  // "Ricevuta": R
    const wxRect receiptAmount(int(45 * px), top + int(670 * px), int(85 * px), int(100 * px));
    const std::vector<wxRect> ra = Lines(image, receiptAmount);
    ASSERT_GE(ra.size(), 2u);
    m->receiptHead = FirstGlyph(image, ra[0]).height;  // "Valuta": V
    const wxRect payAmount(int(665 * px), top + int(670 * px), int(105 * px), int(120 * px));
    const std::vector<wxRect> pa = Lines(image, payAmount);
    ASSERT_GE(pa.size(), 2u);
    m->payHead = FirstGlyph(image, pa[0]).height;  // "Valuta": V
    // The creditor's name: "Brenvik Sagl", B, the third line of both payee blocks.
    const std::vector<wxRect> payee =
        Lines(image, wxRect(int(1175 * px), top + int(40 * px), int(900 * px), int(230 * px)));
    ASSERT_GE(payee.size(), 3u);
    m->payText = FirstGlyph(image, payee[2]).height;
    const std::vector<wxRect> receiptPayee =
        Lines(image, wxRect(int(45 * px), top + int(110 * px), int(520 * px), int(170 * px)));
    ASSERT_GE(receiptPayee.size(), 3u);
    m->receiptText = FirstGlyph(image, receiptPayee[2]).height;
    EXPECT_NEAR(m->title, CapPixels(11, true), 1.5);
    EXPECT_NEAR(m->receiptHead, CapPixels(6, true), 1.5);
    EXPECT_NEAR(m->receiptText, CapPixels(8, false), 1.5);
    EXPECT_NEAR(m->payHead, CapPixels(8, true), 1.5);
    EXPECT_NEAR(m->payText, CapPixels(10, false), 1.5);
}

}  // namespace

// The table of bills: each document under its layout is printed, decoded, checked against the
// rules and measured.
TEST_F(QrBillRender, PrintedBillsDecodeToTheirPayloadPassTheRulesAndMeasureAsTheStyleGuide) {
    struct Case {
        const char* name;     // file name of the PNG
        const char* layout;   // slip layout
        const char* date;     // the document's day
        const char* type;     // reference type expected
        const char* debtor;   // debtor name expected in the payload ("" none)
        const char* amount;   // amount expected in the payload ("" none)
        const char* message;  // message expected
    };
    const Case cases[] = {
        {"qriban-qrr-chf", "QR A4 riferimento", "2024-05-01", "QRR", "Società Esempio SA",
         "1949.75", ""},
        {"iban-scor-eur-zurich", "QR A4 riferimento", "2024-05-02", "SCOR", "Müller Söhne AG",
         "123949.75", ""},
        {"iban-non-by-reference-geneve", "QR A4 riferimento", "2024-05-03", "NON",
         "Osteria L'Abbaye - Vini", "50.00", "01.000003"},
        {"iban-non-by-number-geneve", "QR A4 numero", "2024-05-03", "NON",
         "Osteria L'Abbaye - Vini", "50.00", "01.000003"},
        {"iban-scor-no-debtor", "QR A4 riferimento", "2024-05-04", "SCOR", "", "120.00", ""},
        {"qriban-qrr-no-amount", "QR A4 senza importo", "2024-05-01", "QRR", "Società Esempio SA",
         "", ""},
        {"qriban-qrr-long-names", "QR A4 riferimento", "2024-05-05", "QRR",
         "Fondazione Svizzera per la Cultura e le Arti Sagl", "999999999.99", ""},
        {"li-iban-non-no-amount", "QR A4 senza importo", "2024-05-06", "NON", "Anstalt Rhein", "",
         "01.000006"},
        {"qriban-qrr-desktop-fonts", "QR A4 caratteri del desktop", "2024-05-01", "QRR",
         "Società Esempio SA", "1949.75", ""},
        {"dl-qriban-qrr-chf", "QR DL riferimento", "2024-05-01", "QRR", "Società Esempio SA",
         "1949.75", ""},
        {"dl-iban-non-geneve", "QR DL riferimento", "2024-05-03", "NON", "Osteria L'Abbaye - Vini",
         "50.00", "01.000003"},
    };
    g_measured.clear();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        List(c.layout, c.date, c.date);
        ASSERT_EQ(m_page->GetList()->GetItemCount(), 1);
        auto* ced = new CedPanelPrint(L"Cedole di versamento", m_page, nullptr, nullptr);
        EXPECT_TRUE(ced->CheckQrBills().empty()) << "the print command lets the bill through";
        delete ced;
        const bool dl = std::string(c.layout).find("DL") != std::string::npos;
        const Paper paper = dl ? kDL : kA4;
        const std::vector<slipprint::Page> pages = Print(m_page, paper);
        ASSERT_EQ(pages.size(), 1u);
        const slipprint::Page& p = pages[0];
        ASSERT_TRUE(p.bill.valid) << Utf8(p.bill.error);
        SavePng(p.image, c.name);
        const std::string png = kOutputDir + "/" + c.name + ".png";

        // Decoded from the printed page, the code is the payload built, byte for byte.
        const wxArrayString e = DecodePrintedBill(png, p.bill.payload);
        ASSERT_EQ(e.size(), 31u);
        EXPECT_EQ(Utf8(e[27]), c.type);
        EXPECT_EQ(Utf8(e[21]), c.debtor);
        EXPECT_EQ(Utf8(e[18]), c.amount);
        EXPECT_EQ(Utf8(e[29]), c.message);

        Measured m;
        MeasureBill(p.image, paper, dl, &m);
        g_measured.push_back({c.name, m});
    }

    // The table of sizes, for the record of the run.
    printf("\n%-32s %6s %6s %6s %6s %6s %6s | cap height px (pt): 11b 6b 8 8b 10\n", "bill", "code",
           "cross", "black", "payW", "payH", "rcpt");
    auto pt = [](double pixels, bool bold) {
        return pixels * 72.0 / kDpi / kobtest::LiberationCapPerEm(bold);
    };
    for (const auto& [name, m] : g_measured)
        printf(
            "%-32s %6.2f %6.2f %6.2f %6.2f %6.2f %6.2f | %.0f(%.1f) %.0f(%.1f) %.0f(%.1f) "
            "%.0f(%.1f) %.0f(%.1f)\n",
            name.c_str(), m.code, m.crossWhite, m.crossBlack, m.payW, m.payH, m.receipt, m.title,
            pt(m.title, true), m.receiptHead, pt(m.receiptHead, true), m.receiptText,
            pt(m.receiptText, false), m.payHead, pt(m.payHead, true), m.payText,
            pt(m.payText, false));
}

// Bills printed through the toolkit's GTK printing, the job exported to PDF and drawn again at
// 300 dpi (kept beside the others): decoded, checked and measured as the bills of the memory
// context, their headings set as wide as there. This test also runs on a screen scaled to 200 %
// and under a desktop text scale (qrbill_render_hidpi_tests, qrbill_render_textscale_tests).
TEST_F(QrBillRender, BillsPrintedThroughTheGtkPrinterDecodeAndMeasureAsTheStyleGuide) {
    struct Case {
        const char* name;
        const char* layout;
        const char* date;
    };
    const Case cases[] = {
        {"gtk-qriban-qrr-chf", "QR A4 riferimento", "2024-05-01"},
        {"gtk-dl-iban-non-geneve", "QR DL riferimento", "2024-05-03"},
    };
    kobtest::TempFolder tmp;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        List(c.layout, c.date, c.date);
        ASSERT_EQ(m_page->GetList()->GetItemCount(), 1);
        const bool dl = std::string(c.layout).find("DL") != std::string::npos;
        const Paper paper = dl ? kDL : kA4;
        const std::vector<slipprint::Page> memory = Print(m_page, paper);
        ASSERT_EQ(memory.size(), 1u);

        // The paper the print command gives the slip page, without margins.
        wxPrintData data;
        data.SetPaperId(dl ? wxPAPER_ENV_DL : wxPAPER_A4);
        data.SetOrientation(dl ? wxLANDSCAPE : wxPORTRAIT);
        wxPageSetupDialogData setup;
        setup.SetMarginTopLeft(wxPoint(0, 0));
        setup.SetMarginBottomRight(wxPoint(0, 0));
        CedPanelPrint printout(L"Cedole di versamento", m_page, nullptr, &setup);
        const std::string pdf = tmp.Path(std::string(c.name) + ".pdf");
        ASSERT_EQ("", kobtest::PrintThroughGtk(printout, data, pdf));
        ASSERT_TRUE(printout.GetLastBill().valid);
        const wxImage image = kobtest::PdfPageImage(pdf, 1, kDpi);
        ASSERT_TRUE(image.IsOk());
        EXPECT_NEAR(image.GetWidth(), paper.PxW(), 1);
        EXPECT_NEAR(image.GetHeight(), paper.PxH(), 1);
        SavePng(image, c.name);
        EXPECT_EQ(31u, DecodePrintedBill(kOutputDir + "/" + c.name + ".png",
                                         printout.GetLastBill().payload)
                           .size());
        Measured m;
        MeasureBill(image, paper, dl, &m);

        // The words of the headings as wide as the memory context draws them, left to right.
        const std::vector<kobtest::PdfWord> words = kobtest::PdfWords(pdf);
        for (const wxString heading :
             {L"Ricevuta", L"Sezione pagamento", L"Conto / Pagabile a", L"Punto di accettazione"}) {
            SCOPED_TRACE(Utf8(heading));
            std::vector<wxRect> drawn;
            for (const SlipDrawnText& t : memory[0].texts)
                if (t.text == heading) drawn.push_back(t.device);
            std::sort(drawn.begin(), drawn.end(),
                      [](const wxRect& a, const wxRect& b) { return a.x < b.x; });
            std::vector<kobtest::PdfWord> printed = kobtest::PdfPhrases(words, heading);
            std::sort(printed.begin(), printed.end(),
                      [](const kobtest::PdfWord& a, const kobtest::PdfWord& b) {
                          return a.left < b.left;
                      });
            ASSERT_EQ(drawn.size(), printed.size());
            ASSERT_FALSE(drawn.empty());
            for (size_t i = 0; i < drawn.size(); ++i)
                EXPECT_NEAR(printed[i].Width(), Mm(drawn[i].width), 0.02 * Mm(drawn[i].width));
        }
    }
}

// Typographic quotes and dashes reach the code as plain ones, and the printed debtor is the
// encoded one: the mapped name, no other.
TEST_F(QrBillRender, TypographicQuotesAndDashesArePrintedAndEncodedPlain) {
    List("QR A4 riferimento", "2024-05-03", "2024-05-03");
    const std::vector<slipprint::Page> pages = Print(m_page, kA4);
    ASSERT_EQ(pages.size(), 1u);
    const QrBill& bill = pages[0].bill;
    ASSERT_TRUE(bill.valid) << Utf8(bill.error);
    EXPECT_EQ(Utf8(bill.debtorName), "Osteria L'Abbaye - Vini");
    EXPECT_EQ(Utf8(bill.debtorPlace), "1201 Genève");
    EXPECT_TRUE(bill.payload.Contains(W("Route de Genève 12")));
    EXPECT_FALSE(bill.payload.Contains(wxString(L"\u2019")));
    EXPECT_FALSE(bill.payload.Contains(wxString(L"\u2013")));
}

// Without a debtor the payer blocks show the heading for a hand-written address over blank
// fields with corner marks; without an amount the currency stands over a blank field.
TEST_F(QrBillRender, BlankFieldsForTheDebtorAndTheAmount) {
    struct Case {
        const char* layout;
        const char* date;
        bool debtor, amount;
    };
    const Case cases[] = {{"QR A4 riferimento", "2024-05-04", false, true},
                          {"QR A4 senza importo", "2024-05-01", true, false},
                          {"QR A4 riferimento", "2024-05-01", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.layout) + " " + c.date);
        List(c.layout, c.date, c.date);
        const std::vector<slipprint::Page> pages = Print(m_page, kA4);
        ASSERT_EQ(pages.size(), 1u);
        const wxImage& img = pages[0].image;
        const double px = kDpi / 254.0;
        const int top = int(std::lround(1920 * px));
        EXPECT_EQ(pages[0].bill.debtor, c.debtor);
        // A blank field measured by its corner marks: the top-right and bottom-right marks in
        // one area, the bottom-left one in another, both clear of the texts (millimetres from the
        // bill's top-left corner).
        auto field = [&](double rx0, double rx1, double ry0, double ry1, double lx0, double lx1,
                         double ly0) {
            auto area = [&](double x0, double x1, double y0, double y1) {
                return wxRect(int(x0 * 10 * px), top + int(y0 * 10 * px), int((x1 - x0) * 10 * px),
                              int((y1 - y0) * 10 * px));
            };
            const wxRect right = DarkBox(img, area(rx0, rx1, ry0, ry1));
            const wxRect left = DarkBox(img, area(lx0, lx1, ly0, ry1));
            if (right.IsEmpty() || left.IsEmpty()) return wxRect();
            return wxRect(left.x, right.y, right.GetRight() + 1 - left.x, right.height);
        };
        // The corner marks are 0.3 mm wide lines; a field's size is measured to their middle.
        const double pen = 0.3;
        // Payer: 65 x 25 mm under "Pagabile da (nome/indirizzo)" on the payment part, 52 x 20 mm
        // on the receipt.
        const wxRect payer = field(170, 190, 40, 72, 115, 125, 60);
        const wxRect receiptPayer = field(45, 58, 38, 63, 4, 10, 52);
        if (!c.debtor) {
            EXPECT_NEAR(Mm(payer.width) - pen, 65.0, 0.2);
            EXPECT_NEAR(Mm(payer.height) - pen, 25.0, 0.2);
            EXPECT_NEAR(Mm(payer.x) + pen / 2, 118.0, 0.2);
            EXPECT_TRUE(DarkBox(img, wxRect(payer.x + 60, payer.y + 60, payer.width - 120,
                                            payer.height - 120))
                            .IsEmpty());
            EXPECT_NEAR(Mm(receiptPayer.width) - pen, 52.0, 0.2);
            EXPECT_NEAR(Mm(receiptPayer.height) - pen, 20.0, 0.2);
        } else {
            EXPECT_TRUE(payer.IsEmpty()) << "the debtor's lines, no field";
        }
        // Amount: 40 x 15 mm ending at 118 mm on the payment part, 30 x 10 mm on the receipt.
        const wxRect amountField = field(100, 120, 69, 90, 76, 90, 80);
        const wxRect receiptAmountField = field(35, 57.5, 69, 82, 12, 20, 76);
        if (!c.amount) {
            EXPECT_NEAR(Mm(amountField.width) - pen, 40.0, 0.2);
            EXPECT_NEAR(Mm(amountField.height) - pen, 15.0, 0.2);
            EXPECT_NEAR(Mm(amountField.GetRight() + 1) - pen / 2, 118.0, 0.2);
            EXPECT_NEAR(Mm(receiptAmountField.width) - pen, 30.0, 0.2);
            EXPECT_NEAR(Mm(receiptAmountField.height) - pen, 10.0, 0.2);
        } else {
            EXPECT_TRUE(amountField.IsEmpty()) << "the amount, no field";
        }
        // The currency is printed in both cases, under "Valuta".
        const std::vector<wxRect> currency =
            Lines(img, wxRect(int(665 * px), top + int(670 * px), int(105 * px), int(120 * px)));
        EXPECT_EQ(currency.size(), 2u);
    }
}

// The print and preview commands check every bill first and name the refused ones with their
// reason; nothing is printed then.
TEST_F(QrBillRender, PrintCommandNamesEveryRefusedBillAndPrintsNothing) {
    struct Case {
        const char* layout;
        const char* from;
        const char* to;
        std::vector<std::string> expected;  // texts the message holds; empty: printed
    };
    const Case cases[] = {
        {"QR A4 riferimento",
         "2024-05-07",
         "2024-05-08",
         {"Documento 01.000007: Il nome del pagatore contiene un carattere che la QR-fattura non "
          "ammette: «Η» (U+0397).",
          "Documento 01.000008: La QR-fattura ammette solo importi in franchi (CHF) o euro "
          "(EUR)."}},
        {"QR A4 senza codice",
         "2024-05-01",
         "2024-05-01",
         {"Documento 01.000001: La cedola non indica la dimensione del codice QR"}},
        // A code of any other size than 46 mm, and a bill that is not on the paper.
        {"QR A4 codice 300",
         "2024-05-01",
         "2024-05-02",
         {"Documento 01.000001: La cedola stamperebbe un codice QR di 30 mm (\"Dimensione "
          "immagine [QR]\" 300): il codice QR della QR-fattura misura 46 mm (460).",
          "Documento 01.000002: La cedola stamperebbe un codice QR di 30 mm"}},
        {"QR A4 codice 40",
         "2024-05-01",
         "2024-05-01",
         {"Documento 01.000001: La cedola stamperebbe un codice QR di 4 mm"}},
        {"QR A4 codice 459",
         "2024-05-01",
         "2024-05-01",
         {"Documento 01.000001: La cedola stamperebbe un codice QR di 45.9 mm"}},
        {"QR DL posizioni A4",
         "2024-05-01",
         "2024-05-01",
         {"Documento 01.000001: La QR-fattura della cedola non sta sul foglio di 220 x 110 mm: "
          "sotto la linea di separazione orizzontale (a 192 mm dall'alto) servono 105 mm."}},
        {"QR A4 riferimento", "2024-05-01", "2024-05-06", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.layout) + " " + c.from);
        List(c.layout, c.from, c.to);
        wxPrintData printData;
        wxPageSetupDialogData setup;
        int runs = 0;
        kobtest::ModalAnswers answers;
        const bool printed =
            PrintCurrentPage(m_frame, m_page, &printData, &setup,
                             [&runs](wxWindow*, wxPrintout*, const wxPrintData& data) {
                                 ++runs;
                                 PrintResult r;
                                 r.ok = true;
                                 r.printData = data;
                                 return r;
                             });
        if (c.expected.empty()) {
            EXPECT_TRUE(printed);
            EXPECT_EQ(runs, 1);
            EXPECT_TRUE(answers.Seen().empty());
            continue;
        }
        EXPECT_FALSE(printed);
        EXPECT_EQ(runs, 0);
        ASSERT_EQ(answers.Seen().size(), 1u);
        EXPECT_EQ(answers.Seen()[0].caption, "Brenvik");
        EXPECT_TRUE(answers.Seen()[0].style & wxICON_ERROR);
        for (const std::string& text : c.expected)
            EXPECT_TRUE(answers.Seen()[0].message.Contains(W(text.c_str())))
                << Utf8(answers.Seen()[0].message);
        // The preview refuses as well, with the same message.
        kobtest::ModalAnswers again;
        EXPECT_EQ(PreviewCurrentPage(m_frame, m_page, &printData, &setup), nullptr);
        ASSERT_EQ(again.Seen().size(), 1u);
        EXPECT_EQ(again.Seen()[0].message, answers.Seen()[0].message);
    }
}

// A zoomed-out preview has fewer pixels for the code than the code has modules: the code is
// still drawn, in its place and at its size.
TEST_F(QrBillRender, CodeIsDrawnAtAnyScale) {
    List("QR A4 riferimento", "2024-05-01", "2024-05-01");
    for (int dpi : {29, 60, 150}) {
        SCOPED_TRACE(dpi);
        const Paper paper{210, 297, dpi};
        const std::vector<slipprint::Page> pages = Print(m_page, paper);
        ASSERT_EQ(pages.size(), 1u);
        ASSERT_TRUE(pages[0].bill.valid);
        const double px = dpi / 254.0;
        const wxRect code = DarkBox(
            pages[0].image, wxRect(int(665 * px), int(2085 * px), int(470 * px), int(470 * px)));
        EXPECT_NEAR(Mm(code.width, dpi), 46.0, 25.4 * 2 / dpi);
        EXPECT_NEAR(Mm(code.height, dpi), 46.0, 25.4 * 2 / dpi);
    }
}

// The letterhead logo of an A4 slip prints at the image's own resolution; an image that stores
// none keeps one pixel per 0.1 mm.
TEST_F(QrBillRender, LogoPrintsAtItsOwnResolution) {
    char dir[] = "/tmp/qrlogoXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    struct Case {
        const char* file;
        int dpi;  // 0: none stored
        double mmWide;
    };
    const Case cases[] = {{"logo300.png", 300, 600 * 25.4 / 300},
                          {"logo600.png", 600, 600 * 25.4 / 600},
                          {"logo-cm.png", -118, 600 / 118.0 * 10},
                          {"logo-none.png", 0, 60.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = std::string(dir) + "/" + c.file;
        wxImage logo(600, 200);
        logo.SetRGB(wxRect(0, 0, 600, 200), 0, 0, 0);
        if (c.dpi > 0) {
            logo.SetOption(wxIMAGE_OPTION_RESOLUTIONUNIT, wxIMAGE_RESOLUTION_INCHES);
            logo.SetOption(wxIMAGE_OPTION_RESOLUTIONX, c.dpi);
            logo.SetOption(wxIMAGE_OPTION_RESOLUTIONY, c.dpi);
        } else if (c.dpi < 0) {
            logo.SetOption(wxIMAGE_OPTION_RESOLUTIONUNIT, wxIMAGE_RESOLUTION_CM);
            logo.SetOption(wxIMAGE_OPTION_RESOLUTIONX, -c.dpi);
            logo.SetOption(wxIMAGE_OPTION_RESOLUTIONY, -c.dpi);
        }
        ASSERT_TRUE(logo.SaveFile(path, wxBITMAP_TYPE_PNG));
        const PrintLogo loaded = LoadPrintLogo(W(path.c_str()));
        ASSERT_TRUE(loaded.IsOk());
        EXPECT_NEAR(loaded.LogicalSize().x, c.mmWide * 10, 1);

        // Printed through an A4 slip with its letterhead, the logo at the letterhead origin.
        wxConfigBase* config = kobtest::Config();
        config->Write("/Settings/TA_BMP", W(path.c_str()));
        config->Write("/Settings/TA_X", 100L);
        config->Write("/Settings/TA_Y", 100L);
        CedPanelData& l = m_page->m_Data;
        List("QR A4 riferimento", "2024-05-01", "2024-05-01");
        l.INF_TES = true;
        const std::vector<slipprint::Page> pages = Print(m_page, kA4);
        ASSERT_EQ(pages.size(), 1u);
        const wxRect ink = DarkBox(pages[0].image, wxRect(0, 0, kA4.PxW(), kA4.PxH() / 3));
        EXPECT_NEAR(Mm(ink.x), 10.0, 0.2);
        EXPECT_NEAR(Mm(ink.width), c.mmWide, 0.2);
        EXPECT_NEAR(Mm(ink.height), c.mmWide / 3, 0.2);
        l.INF_TES = false;
    }
    wxFileName::Rmdir(dir, wxPATH_RMDIR_RECURSIVE);
}

// The print scale of the A4 page ("Risoluzione di stampa") scales the information block, never
// the bill: at every setting the cut lines stand where the perforation is, the code measures
// 46 mm and decodes, and the bill ends at the foot of the sheet.
TEST_F(QrBillRender, BillIsMillimetresOfThePaperAtAnyPrintScale) {
    for (long p4x : {2000L, 2100L, 2200L}) {
        const long p4y = p4x * 2970 / 2100;
        SCOPED_TRACE(p4x);
        kobtest::Config()->Write("/Settings/P4X", p4x);
        kobtest::Config()->Write("/Settings/P4Y", p4y);
        List("QR A4 riferimento", "2024-05-01", "2024-05-01");
        m_page->m_Data.INF_NUM = true;
        const std::vector<slipprint::Page> pages = Print(m_page, kA4);
        ASSERT_EQ(pages.size(), 1u);
        const slipprint::Page& p = pages[0];
        ASSERT_TRUE(p.bill.valid) << Utf8(p.bill.error);
        const std::string name = "print-scale-" + std::to_string(p4x);
        SavePng(p.image, name);
        const kobtest::RunResult z = kobtest::RunProgram(
            {"ZXingReader", "-bytes", "-format", "QRCode", kOutputDir + "/" + name + ".png"});
        ASSERT_TRUE(z.started) << "ZXingReader is not installed";
        EXPECT_EQ(z.out, Utf8(p.bill.payload));

        const double px = kDpi / 254.0;
        const wxRect horizontal = DarkBox(p.image, wxRect(0, int(1900 * px), 40, int(40 * px)));
        ASSERT_FALSE(horizontal.IsEmpty());
        EXPECT_NEAR(Mm(horizontal.y), 192.0, 0.2);
        const wxRect vertical =
            DarkBox(p.image, wxRect(int(580 * px), p.image.GetHeight() - 40, int(80 * px), 30));
        ASSERT_FALSE(vertical.IsEmpty());
        EXPECT_NEAR(Mm(vertical.x), 62.0, 0.2);
        const wxRect code = DarkBox(p.image, wxRect(int(640 * px), horizontal.y + int(140 * px),
                                                    int(520 * px), int(520 * px)));
        EXPECT_NEAR(Mm(code.width), 46.0, 0.15);
        EXPECT_NEAR(Mm(code.height), 46.0, 0.15);
        EXPECT_NEAR(Mm(code.x), 67.0, 0.15);
        EXPECT_NEAR(Mm(code.y - horizontal.y), 17.0, 0.15);
        // The payment part's last line (the payer's place) lies on the sheet.
        const SlipDrawnText* place = p.Find(W("6500 Bellinzona"));
        ASSERT_NE(place, nullptr);
        EXPECT_LT(place->device.GetBottom(), p.image.GetHeight());
        EXPECT_GT(DarkBox(p.image, place->device).width, 0);

        // The information block keeps the page's scale: its first line starts at the letterhead
        // origin of the logical page, fitted to the paper and centred.
        const double scale = std::min(2100.0 / p4x, 2970.0 / p4y);
        const double expectX = (125 + (2100 / scale - p4x) / 2) * scale;
        const SlipDrawnText* number = p.Find(W("Numero documento     : 01.000001"));
        ASSERT_NE(number, nullptr);
        EXPECT_NEAR(Mm(number->device.x), expectX / 10, 0.3);
    }
}

// Long names and addresses flow: in every column each heading starts below the last line of the
// block above, no printed line touches another, and everything stays inside its part. What
// cannot fit is refused with its reason before anything is printed.
TEST_F(QrBillRender, LongNamesFlowWithoutOverprintOrAreRefused) {
    struct Case {
        const char* name;
        const char* creditor;
        const char* debtor;
        const char* street;
        const char* place;
        const char* refused;  // text of the reason; null: printed
    };
    const char* const street =
        "Via alla Chiesa di San Giovanni Battista e di Santa Maria Assunta 12a";
    const char* const place = "6513 Bellinzona Sementina Monte Carasso";
    const Case cases[] = {
        {"names-37", "Fondazione Ticinese della Musica Sagl",
         "Fondazione Ticinese della Musica Sagl", "Via Generale Henri Guisan 1234", "6830 Chiasso",
         nullptr},
        {"names-37-long-addresses", "Fondazione Ticinese della Musica Sagl",
         "Fondazione Ticinese della Musica Sagl", street, place, nullptr},
        {"names-50", "Cooperativa Agricola del Mendrisiotto e Valle Sagl",
         "Cooperativa Agricola del Mendrisiotto e Valle Sagl", street, place, nullptr},
        {"names-70", "Associazione Svizzera per la Promozione delle Arti e dei Mestieri Sagl",
         "Associazione Svizzera per la Promozione delle Arti e dei Mestieri Sagl", street, place,
         nullptr},
        {"names-70-capitals",
         "FONDAZIONE SVIZZERA PER LA PROMOZIONE DELLE ARTI E DEI MESTIERI WMW SA",
         "FONDAZIONE SVIZZERA PER LA PROMOZIONE DELLE ARTI E DEI MESTIERI WMW SA",
         "VIA GENERALE GUILLAUME HENRI DUFOUR E PIAZZA DELLA RIFORMA MMMMWW 1234", place,
         "Nella ricevuta il blocco \u00abPagabile da\u00bb non entra nello spazio della cedola"},
    };
    void* h = kobtest::Db().Handle();
    // A bill carries names and streets of up to 70 characters; the scratch tables are widened to
    // hold them, so that the printout meets the longest a bill can carry.
    for (const char* table : {"Conti", "DOC_041"})
        ASSERT_TRUE(kobtest::Exec(h, std::string("alter table ") + table +
                                         " alter column VIA type varchar(70), alter column "
                                         "LOCALITA type varchar(70)"));
    ASSERT_TRUE(kobtest::Exec(h, "alter table Conti alter column TITOLARE type varchar(70)"));
    ASSERT_TRUE(kobtest::Exec(h, "alter table DOC_041 alter column CLIENTE type varchar(70)"));
    long nkob = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++nkob;
        ASSERT_TRUE(kobtest::Exec(h, "update Conti set TITOLARE=E'" +
                                         Utf8(SQLString(W(c.creditor))) + "',VIA=E'" +
                                         Utf8(SQLString(W(c.street))) + "',LOCALITA=E'" +
                                         Utf8(SQLString(W(c.place))) + "'"));
        ASSERT_TRUE(kobtest::Exec(
            h,
            "insert into DOC_041 (NKOB,CLIENTE,VIA,LOCALITA,NAZIONE,DATA,TERMINE,PAGATO,PAGMOD,"
            "TOTALE,ACCONTO,VALUTA,PAGCNT,PAGRIF) values (" +
                std::to_string(nkob) + ",E'" + Utf8(SQLString(W(c.debtor))) + "',E'" +
                Utf8(SQLString(W(c.street))) + "',E'" + Utf8(SQLString(W(c.place))) +
                "',0,'2024-07-01',30,false,2,999999999.99,0,0,'CH44 3199 9123 0008 8901 2',"
                "'210000000003139471430009017')"));
        List("QR A4 riferimento", "2024-07-01", "2024-07-01");
        ASSERT_EQ(m_page->GetList()->GetItemCount(), 1);
        std::vector<RefusedBill> refused;
        {
            CedPanelPrint check(L"Cedole di versamento", m_page, nullptr, nullptr);
            refused = check.CheckQrBills();
        }
        std::vector<slipprint::Page> pages;
        if (c.refused) {
            ASSERT_EQ(refused.size(), 1u);
            EXPECT_TRUE(refused[0].reason.StartsWith(W(c.refused))) << Utf8(refused[0].reason);
            wxPrintData printData;
            wxPageSetupDialogData setup;
            kobtest::ModalAnswers answers;
            EXPECT_FALSE(PrintCurrentPage(m_frame, m_page, &printData, &setup,
                                          [](wxWindow*, wxPrintout*, const wxPrintData&) {
                                              ADD_FAILURE() << "printed";
                                              return PrintResult();
                                          }));
            ASSERT_EQ(answers.Seen().size(), 1u);
            EXPECT_TRUE(answers.Seen()[0].message.Contains(W(c.refused)));
        } else {
            EXPECT_TRUE(refused.empty()) << Utf8(refused.empty() ? wxString() : refused[0].reason);
            pages = Print(m_page, kA4);
        }
        ASSERT_TRUE(kobtest::Exec(h, "delete from DOC_041 where NKOB=" + std::to_string(nkob)));
        if (c.refused) continue;

        // A bill that fits: printed, decoded, measured.
        ASSERT_EQ(pages.size(), 1u);
        const slipprint::Page& p = pages[0];
        ASSERT_TRUE(p.bill.valid) << Utf8(p.bill.error);
        SavePng(p.image, c.name);
        const kobtest::RunResult z = kobtest::RunProgram(
            {"ZXingReader", "-bytes", "-format", "QRCode", kOutputDir + "/" + c.name + ".png"});
        ASSERT_TRUE(z.started) << "ZXingReader is not installed";
        EXPECT_EQ(z.out, Utf8(p.bill.payload));
        EXPECT_EQ(PayloadFault(z.out), "");

        // No two texts overlap, none reaches the code, each stays inside its part (receipt up to
        // 57 mm, payment part up to 205 mm, both 5 mm above the foot), in 0.1 mm of the paper.
        const double px = kDpi / 254.0;
        const wxRect codeArea(670, 2090, 460, 460);
        for (size_t i = 0; i < p.texts.size(); ++i) {
            const SlipDrawnText& a = p.texts[i];
            for (size_t j = i + 1; j < p.texts.size(); ++j)
                EXPECT_FALSE(a.logical.Intersects(p.texts[j].logical))
                    << Utf8(a.text) << " / " << Utf8(p.texts[j].text);
            EXPECT_FALSE(a.logical.Intersects(codeArea)) << Utf8(a.text);
            const bool receipt = a.logical.x < 620;
            EXPECT_LE(a.logical.GetRight(), receipt ? 570 : 2050) << Utf8(a.text);
            EXPECT_LE(a.logical.GetBottom(), 2920) << Utf8(a.text);
        }
        // The longest amount stays inside both amount sections (the payment part's ends where
        // its information column begins, at 118 mm).
        int amounts = 0;
        for (const SlipDrawnText& t : p.texts) {
            if (t.text != "999 999 999.99") continue;
            ++amounts;
            EXPECT_LE(t.logical.GetRight(), t.logical.x < 620 ? 570 : 1180);
            EXPECT_GT(DarkBox(p.image, t.device).width, 0);
        }
        EXPECT_EQ(amounts, 2);
        // On the paper: every line of the information columns is a band of ink of its own, so
        // no line was printed onto another. The receipt's column ends above its amount section,
        // the payment part's 15 mm above the foot.
        const SlipDrawnText* valuta = nullptr;
        for (const SlipDrawnText& t : p.texts)
            if (t.text == "Valuta" && (!valuta || t.device.x < valuta->device.x)) valuta = &t;
        ASSERT_NE(valuta, nullptr);
        const int top = int(std::lround(1920 * px));
        const wxRect columns[] = {
            wxRect(int(45 * px), top + int(100 * px), int(525 * px),
                   valuta->device.y - 1 - (top + int(100 * px))),
            wxRect(int(1175 * px), top + int(40 * px), int(880 * px), int(860 * px))};
        for (const wxRect& column : columns) {
            int inside = 0;
            for (const SlipDrawnText& t : p.texts)
                if (column.Contains(t.device)) ++inside;
            const std::vector<wxRect> bands = Lines(p.image, column);
            EXPECT_GE(inside, 9);
            EXPECT_EQ(int(bands.size()), inside) << "column at x " << column.x;
            for (const SlipDrawnText& t : p.texts) {
                if (t.device.Intersects(column)) {
                    EXPECT_TRUE(column.Contains(t.device)) << Utf8(t.text) << " leaves its column";
                }
            }
        }
        // The headings of each column stand in order, each under the block above.
        for (bool receipt : {true, false}) {
            std::vector<const SlipDrawnText*> headings;
            for (const SlipDrawnText& t : p.texts)
                if ((t.device.x < int(620 * px)) == receipt &&
                    (t.text == "Conto / Pagabile a" || t.text == "Riferimento" ||
                     t.text == "Pagabile da"))
                    headings.push_back(&t);
            ASSERT_EQ(headings.size(), 3u);
            EXPECT_EQ(Utf8(headings[0]->text), "Conto / Pagabile a");
            EXPECT_LT(headings[0]->device.y, headings[1]->device.y);
            EXPECT_LT(headings[1]->device.y, headings[2]->device.y);
        }
    }
    ASSERT_TRUE(kobtest::Exec(
        h, "update Conti set TITOLARE=E'Brenvik Sagl',VIA=E'Via Nassa 5',LOCALITA=E'6900 Lugano'"));
}

namespace {

// How a page reaches paper: the printout driven onto a 300 dpi bitmap, the print preview, or the
// platform's print job with its dialog, into a PDF read back at 300 dpi.
enum class PrintPath { Bitmap, Preview, PdfJob };

const char* PathName(PrintPath path) {
    switch (path) {
        case PrintPath::Bitmap:
            return "bitmap";
        case PrintPath::Preview:
            return "preview";
        case PrintPath::PdfJob:
            return "pdf";
    }
    return "";
}

// A paper the printer is given, whatever the layout asked for.
struct GivenPaper {
    const char* name;
    wxPaperSize id;
    wxPrintOrientation orientation;
    double mmW, mmH;
    int PxW() const { return int(std::lround(mmW * kDpi / 25.4)); }
    int PxH() const { return int(std::lround(mmH * kDpi / 25.4)); }
};

// What came out: the first page at 300 dpi (none when nothing was printed), kept as PNG beside
// the other bills; why it was refused (the printout's reason, or the message the print command
// showed).
struct Output {
    wxImage image;
    std::string png;
    wxString refusal;
    bool printed = false;
};

// The preview's own page renderer, as the preview window uses it.
class PagePreview : public wxGtkPrintPreview {
public:
    using wxGtkPrintPreview::RenderPageIntoBitmap;
    using wxGtkPrintPreview::wxGtkPrintPreview;
};

using kobtest::CommandRun;
using kobtest::RunPrintCommand;

}  // namespace

// The slip page's list printed on paper as the given paper, through one path.
Output PrintOn(wxFrame* frame, CedPanel* page, PrintPath path, const GivenPaper& paper,
               const kobtest::TempFolder& folder, const std::string& name) {
    Output out;
    out.png = kOutputDir + "/" + name + ".png";
    switch (path) {
        case PrintPath::Bitmap: {
            const Paper onPaper{int(std::lround(paper.mmW)), int(std::lround(paper.mmH)), kDpi};
            const std::vector<slipprint::Page> pages = slipprint::Render(page, onPaper);
            if (pages.empty()) break;
            out.image = pages[0].image;
            out.refusal = pages[0].paperRefusal;
            out.printed = true;
            break;
        }
        case PrintPath::Preview: {
            wxPrintData data;
            data.SetPaperId(paper.id);
            data.SetOrientation(paper.orientation);
            wxPageSetupDialogData setup;
            auto* printout = new CedPanelPrint(L"Cedole di versamento", page, nullptr, &setup);
            PagePreview preview(printout, nullptr, &data);
            // The page as the preview lays it out, at 300 dpi.
            int pageW = 0, pageH = 0, ppiX = 0, ppiY = 0;
            printout->GetPageSizePixels(&pageW, &pageH);
            printout->GetPPIPrinter(&ppiX, &ppiY);
            EXPECT_GT(ppiX, 0);
            wxBitmap bmp(int(std::lround(double(pageW) * kDpi / ppiX)),
                         int(std::lround(double(pageH) * kDpi / ppiY)), 24);
            out.printed = preview.RenderPageIntoBitmap(bmp, 1);
            out.image = bmp.ConvertToImage();
            out.refusal = printout->GetPaperRefusal();
            break;
        }
        case PrintPath::PdfJob: {
            // The print dialog runs for real; a message box after it is answered.
            const CommandRun run =
                RunPrintCommand(frame, page, folder, name, [&paper](wxPrintData& chosen) {
                    // The user takes the given paper in the printer dialog.
                    chosen.SetPaperId(paper.id);
                    chosen.SetOrientation(paper.orientation);
                });
            out.printed = run.printed;
            EXPECT_GE(run.dialogPresses, 1);
            for (const kobtest::SeenDialog& seen : run.messages) out.refusal = seen.message;
            EXPECT_EQ(wxFileExists(run.pdf), out.printed) << run.pdf;
            if (!out.printed) break;
            out.image = kobtest::PdfPageImage(run.pdf, 1, kDpi);
            break;
        }
    }
    if (out.image.IsOk()) SavePng(out.image, name);
    return out;
}

// A bill is printed at its own size on every paper it fits, wherever the layout places it, and
// never shrunk: the code measures 46 mm and decodes on the bitmap, in the preview and through the
// print job. On a paper it does not fit the print is refused with its reason and nothing comes
// out.
TEST_F(QrBillRender, BillPrintsAtItsOwnSizeOnAnyPaperItFitsOrIsRefused) {
    const GivenPaper a4{"a4", wxPAPER_A4, wxPORTRAIT, 210, 297};
    const GivenPaper a4Landscape{"a4-landscape", wxPAPER_A4, wxLANDSCAPE, 297, 210};
    const GivenPaper letter{"letter", wxPAPER_LETTER, wxPORTRAIT, 215.9, 279.4};
    const GivenPaper dl{"dl", wxPAPER_ENV_DL, wxLANDSCAPE, 220, 110};
    struct Case {
        const char* layout;
        GivenPaper paper;
        double codeTop;  // mm from the paper's top; 0: refused
    };
    const Case cases[] = {
        {"QR DL riferimento", a4, 22},  // the envelope's bill at the top of A4
        {"QR DL riferimento", dl, 22},         {"QR A4 riferimento", a4, 209},
        {"QR A4 riferimento", letter, 0},       // 279.4 mm: the bill needs 297
        {"QR A4 riferimento", a4Landscape, 0},  // 210 mm high
    };
    kobtest::TempFolder folder;
    for (const Case& c : cases) {
        List(c.layout, "2024-05-01", "2024-05-01");
        ASSERT_EQ(m_page->GetList()->GetItemCount(), 1);
        // The payload the bill carries, as printed on the layout's own paper.
        const bool dlLayout = m_page->m_Data.FORMATO == CED_FORMAT_DL;
        const std::vector<slipprint::Page> own = Print(m_page, dlLayout ? kDL : kA4);
        ASSERT_EQ(own.size(), 1u);
        ASSERT_TRUE(own[0].bill.valid);
        for (PrintPath path : {PrintPath::Bitmap, PrintPath::Preview, PrintPath::PdfJob}) {
            const std::string name = std::string("paper-") + (dlLayout ? "dl" : "a4") + "-on-" +
                                     c.paper.name + "-" + PathName(path);
            SCOPED_TRACE(name);
            const Output out = PrintOn(m_frame, m_page, path, c.paper, folder, name);
            if (c.codeTop == 0) {
                EXPECT_TRUE(out.refusal.Contains(
                    W("La QR-fattura della cedola non sta sul foglio scelto per la stampa")))
                    << Utf8(out.refusal);
                EXPECT_TRUE(out.refusal.Contains(W("servono 105 mm"))) << Utf8(out.refusal);
                if (path == PrintPath::PdfJob) {
                    EXPECT_FALSE(out.printed);
                    EXPECT_TRUE(out.refusal.StartsWith(W("La QR-fattura non può essere stampata")));
                } else {
                    ASSERT_TRUE(out.image.IsOk());
                    EXPECT_TRUE(DarkBox(out.image,
                                        wxRect(0, 0, out.image.GetWidth(), out.image.GetHeight()))
                                    .IsEmpty())
                        << "a refused page stays blank";
                }
                continue;
            }
            EXPECT_TRUE(out.refusal.empty()) << Utf8(out.refusal);
            ASSERT_TRUE(out.printed);
            ASSERT_TRUE(out.image.IsOk());
            EXPECT_NEAR(out.image.GetWidth(), c.paper.PxW(), 2);
            // The code 46 mm square (543 pixels at 300 dpi), 67 mm from the paper's left edge.
            const double px = kDpi / 25.4;
            const wxRect code = DarkBox(out.image, wxRect(int(64 * px), int((c.codeTop - 3) * px),
                                                          int(52 * px), int(52 * px)));
            EXPECT_NEAR(Mm(code.width), 46.0, 0.15);
            EXPECT_NEAR(Mm(code.height), 46.0, 0.15);
            EXPECT_NEAR(Mm(code.x), 67.0, 0.2);
            EXPECT_NEAR(Mm(code.y), c.codeTop, 0.2);
            EXPECT_EQ(DecodePrintedBill(out.png, own[0].bill.payload).size(), 31u);
        }
    }
}

// A word too long for its column is broken inside it: the receipt's payer block ends at the
// receipt's 57 mm edge on the bitmap and through the print job, the check lets the bill through,
// and the code decodes.
TEST_F(QrBillRender, OverlongWordStaysInsideItsColumn) {
    void* h = kobtest::Db().Handle();
    const wxString name = W("Elektrizitätswerkgenossenschaftsverwaltung AG");
    ASSERT_TRUE(kobtest::Exec(
        h,
        "insert into DOC_041 (NKOB,CLIENTE,VIA,LOCALITA,NAZIONE,DATA,TERMINE,PAGATO,PAGMOD,"
        "TOTALE,ACCONTO,VALUTA,PAGCNT,PAGRIF) values (300,E'" +
            Utf8(SQLString(name)) +
            "',E'Bahnhofstrasse 1',E'8001 Zürich',0,'2024-09-01',30,false,2,1949.75,0,0,"
            "'CH44 3199 9123 0008 8901 2','210000000003139471430009017')"));
    List("QR A4 riferimento", "2024-09-01", "2024-09-01");
    ASSERT_EQ(m_page->GetList()->GetItemCount(), 1);
    {
        CedPanelPrint check(L"Cedole di versamento", m_page, nullptr, nullptr);
        const std::vector<RefusedBill> refused = check.CheckQrBills();
        EXPECT_TRUE(refused.empty()) << Utf8(refused.empty() ? wxString() : refused[0].reason);
    }
    const std::vector<slipprint::Page> pages = Print(m_page, kA4);
    ASSERT_EQ(pages.size(), 1u);
    const GivenPaper a4{"a4", wxPAPER_A4, wxPORTRAIT, 210, 297};
    kobtest::TempFolder folder;
    for (PrintPath path : {PrintPath::Bitmap, PrintPath::PdfJob}) {
        const std::string file = std::string("overlong-word-") + PathName(path);
        SCOPED_TRACE(file);
        const Output out = PrintOn(m_frame, m_page, path, a4, folder, file);
        ASSERT_TRUE(out.printed);
        ASSERT_TRUE(out.image.IsOk());
        // Between the receipt's edge at 57 mm and the scissors on the cut line at 62 mm there
        // is only paper, from the bill's top to its foot.
        const double px = kDpi / 25.4;
        const int top = int(std::lround(192 * px));
        const wxRect margin(int(std::ceil(57.0 * px)) + 1, top + 5, int(3.4 * px),
                            out.image.GetHeight() - top - 10);
        EXPECT_TRUE(DarkBox(out.image, margin).IsEmpty())
            << "ink at " << Mm(DarkBox(out.image, margin).GetRight() + 1) << " mm";
        const wxArrayString e = DecodePrintedBill(out.png, pages[0].bill.payload);
        ASSERT_EQ(e.size(), 31u);
        EXPECT_EQ(e[21], name);
    }
    // As the printout reports them, the payer's lines on the receipt end inside it.
    int nameLines = 0;
    for (const SlipDrawnText& t : pages[0].texts) {
        if (t.logical.x >= 620) continue;
        EXPECT_LE(t.logical.GetRight() + 1, 570) << Utf8(t.text);
        if (name.StartsWith(t.text) || t.text == "AG" || name.EndsWith(t.text)) ++nameLines;
    }
    EXPECT_GE(nameLines, 2) << "the name takes two lines on the receipt";
    ASSERT_TRUE(kobtest::Exec(h, "delete from DOC_041 where NKOB=300"));
}

// The check of a long list before it prints reads the listed documents in one statement, not one
// per document, measures each text of a font once (what every bill shows, like the titles and the
// creditor, once for the whole list) and stops where it is told to: then it reports that it
// stopped.
TEST_F(QrBillRender, CheckOfAListReadsItInOneStatementAndCanBeStopped) {
    void* h = kobtest::Db().Handle();
    ASSERT_TRUE(kobtest::Exec(
        h,
        "insert into DOC_041 (NKOB,CLIENTE,VIA,LOCALITA,NAZIONE,DATA,TERMINE,PAGATO,PAGMOD,"
        "TOTALE,ACCONTO,VALUTA,PAGCNT,PAGRIF) select 1000 + n, 'Cliente ' || n, "
        "'Via Lago ' || n, '6900 Lugano', 0, '2024-10-01', 30, false, 3, 10 + n, 0, 0, "
        "'CH93 0076 2011 6238 5295 7', '' from generate_series(1, 60) n"));
    List("QR A4 numero", "2024-10-01", "2024-10-01");
    ASSERT_EQ(m_page->GetList()->GetItemCount(), 60);
    std::vector<std::string> sent;
    CSqlVox::WatchStatements([&sent](const std::string& sql) { sent.push_back(sql); });
    std::map<std::pair<wxString, wxString>, int> measured;  // (font, text): times measured
    QrBillFitCheck::WatchMeasures([&measured](const wxFont& font, const wxString& text) {
        ++measured[{font.GetNativeFontInfoDesc(), text}];
    });
    std::vector<std::pair<size_t, size_t>> reported;
    bool stopped = true;
    std::vector<RefusedBill> refused;
    {
        CedPanelPrint check(L"Cedole di versamento", m_page, nullptr, nullptr);
        refused = check.CheckQrBills(
            [&reported](size_t done, size_t todo) {
                reported.push_back({done, todo});
                return true;
            },
            &stopped);
    }
    QrBillFitCheck::WatchMeasures(nullptr);
    CSqlVox::WatchStatements(nullptr);
    std::map<wxString, int> fontsOf;  // text: the fonts it was measured in
    for (const auto& [key, times] : measured) {
        EXPECT_EQ(times, 1) << Utf8(key.second) << " in " << Utf8(key.first);
        ++fontsOf[key.second];
    }
    // Each payer on the receipt and on the payment part; the titles once.
    for (const wchar_t* text : {L"Cliente 1", L"Cliente 37", L"Via Lago 60"})
        EXPECT_EQ(fontsOf[text], 2) << Utf8(text);
    EXPECT_EQ(fontsOf[L"Ricevuta"], 1);
    EXPECT_EQ(fontsOf[L"Sezione pagamento"], 1);
    EXPECT_TRUE(refused.empty()) << Utf8(refused.empty() ? wxString() : refused[0].reason);
    EXPECT_FALSE(stopped);
    int documentReads = 0;
    for (const std::string& sql : sent)
        if (sql.find("DOC_041") != std::string::npos) ++documentReads;
    EXPECT_EQ(documentReads, 1);
    EXPECT_LE(sent.size(), 3u) << "the type's account, its holder and the documents";
    ASSERT_FALSE(reported.empty());
    EXPECT_EQ(reported.back(), std::make_pair(size_t(60), size_t(60)));

    // Told to stop at the eleventh bill, the check stops there.
    reported.clear();
    {
        CedPanelPrint check(L"Cedole di versamento", m_page, nullptr, nullptr);
        check.CheckQrBills(
            [&reported](size_t done, size_t todo) {
                reported.push_back({done, todo});
                return done < 10;
            },
            &stopped);
    }
    EXPECT_TRUE(stopped);
    ASSERT_EQ(reported.size(), 11u);
    EXPECT_EQ(reported.back(), std::make_pair(size_t(10), size_t(60)));
    ASSERT_TRUE(kobtest::Exec(h, "delete from DOC_041 where NKOB > 1000"));
}

namespace {

// The program's connection, one of its own while it lives, so that the server may end it.
class OwnConnection {
public:
    OwnConnection() : m_shared(m_pSQL), m_own(kobtest::Db().Connect()) {
        if (m_own) m_pSQL = m_own;
    }
    ~OwnConnection() {
        m_pSQL = m_shared;
        CSqlVox::Close(m_own);
    }
    void* Handle() const { return m_own; }
    // Has the server end the connection, from the shared one, and waits until it is gone.
    void End() const {
        const std::string pid = kobtest::Scalar(m_own, "select pg_backend_pid()");
        EXPECT_EQ(kobtest::Scalar(m_shared, "select pg_terminate_backend(" + pid + ", 60000)"),
                  "t");
    }

private:
    void* m_shared;
    void* m_own;
};

}  // namespace

// Three bills are listed and the server ends the connection (as a restart or a laptop's sleep
// would): before the print, so that the list cannot be read, or once the check has passed, so that
// the pages cannot. The print is refused with the database's reason, and nothing reaches the
// printer's file: not three blank sheets.
TEST_F(QrBillRender, ListThatCannotBeReadIsRefusedWithTheReasonAndNothingIsPrinted) {
    kobtest::TempFolder folder;
    for (const bool afterTheCheck : {false, true}) {
        SCOPED_TRACE(afterTheCheck ? "ended after the check" : "ended before the print");
        OwnConnection connection;
        ASSERT_NE(connection.Handle(), nullptr);
        List("QR A4 riferimento", "2024-05-01", "2024-05-03");
        ASSERT_EQ(m_page->GetList()->GetItemCount(), 3);
        if (!afterTheCheck) connection.End();
        const CommandRun run = RunPrintCommand(
            m_frame, m_page, folder, afterTheCheck ? "ended-later" : "ended", [&](wxPrintData&) {
                if (afterTheCheck) connection.End();
            });
        EXPECT_FALSE(run.printed);
        EXPECT_EQ(run.printerRuns, afterTheCheck ? 1 : 0);
        EXPECT_FALSE(wxFileExists(run.pdf)) << run.pdf;
        ASSERT_EQ(run.messages.size(), 1u);
        EXPECT_TRUE(run.messages[0].style & wxICON_ERROR);
        const wxString& text = run.messages[0].message;
        ASSERT_TRUE(text.StartsWith(KOB_DB_ERROR + "\n\n")) << Utf8(text);
        // The reason, as the server or the client library gives it, then the advice.
        const int advice = text.Find(W("La connessione al database è stata persa"));
        ASSERT_NE(advice, wxNOT_FOUND) << Utf8(text);
        const wxString reason =
            text.Mid(KOB_DB_ERROR.length(), size_t(advice) - KOB_DB_ERROR.length());
        EXPECT_TRUE(reason.Contains("connection")) << Utf8(text);
    }
}

// Among three listed bills one carries a QR reference whose check digit is wrong. It is never
// printed without its code: not when the check's one statement for the whole list fails on the
// server's limit of a wait for a lock (another workstation holds the table until the printer is
// reached) while each page's own read would pass, and not when the bill changes after the check
// has passed it.
TEST_F(QrBillRender, BillTheRulesRefuseIsNeverPrintedWithoutItsCode) {
    void* h = kobtest::Db().Handle();
    ASSERT_TRUE(kobtest::Exec(
        h,
        "insert into DOC_041 (NKOB,CLIENTE,VIA,LOCALITA,NAZIONE,DATA,TERMINE,PAGATO,PAGMOD,"
        "TOTALE,ACCONTO,VALUTA,PAGCNT,PAGRIF) select 400 + n, 'Cliente ' || n, 'Via Lago ' || n, "
        "'6900 Lugano', 0, '2024-08-01', 30, false, 2, 10 + n, 0, 0, "
        "'CH44 3199 9123 0008 8901 2', '210000000003139471430009017' from generate_series(1, 3) "
        "n"));
    const std::string wrongDigit =
        "update DOC_041 set PAGRIF='210000000003139471430009018' where NKOB=402";
    kobtest::TempFolder folder;
    for (const bool statementLimit : {true, false}) {
        SCOPED_TRACE(statementLimit ? "the check's statement fails" : "changed after the check");
        ASSERT_TRUE(kobtest::Exec(
            h, "update DOC_041 set PAGRIF='210000000003139471430009017' where NKOB=402"));
        List("QR A4 riferimento", "2024-08-01", "2024-08-01");
        ASSERT_EQ(m_page->GetList()->GetItemCount(), 3);
        void* locker = kobtest::Db().Connect();
        ASSERT_NE(locker, nullptr);
        if (statementLimit) {
            ASSERT_TRUE(kobtest::Exec(h, wrongDigit));
            ASSERT_TRUE(kobtest::Exec(locker, "begin"));
            ASSERT_TRUE(kobtest::Exec(locker, "lock table DOC_041 in access exclusive mode"));
            // Only the wait for the lock is limited: nothing else fails on a slow machine.
            ASSERT_TRUE(kobtest::Exec(h, "set lock_timeout = '1s'"));
        }
        const CommandRun run = RunPrintCommand(
            m_frame, m_page, folder, statementLimit ? "limit" : "changed", [&](wxPrintData&) {
                // The printer is reached: the lock is let go, or the bill changes.
                EXPECT_TRUE(kobtest::Exec(statementLimit ? locker : h,
                                          statementLimit ? "commit" : wrongDigit));
            });
        kobtest::Exec(h, "reset lock_timeout");
        if (statementLimit) kobtest::Exec(locker, "rollback");  // the lock, when still held
        CSqlVox::Close(locker);
        EXPECT_FALSE(run.printed);
        EXPECT_FALSE(wxFileExists(run.pdf)) << "a page without its code";
        ASSERT_EQ(run.messages.size(), 1u);
        EXPECT_TRUE(run.messages[0].style & wxICON_ERROR);
        const wxString& text = run.messages[0].message;
        if (statementLimit) {
            EXPECT_EQ(run.printerRuns, 0);
            EXPECT_TRUE(text.StartsWith(KOB_DB_ERROR + "\n\n")) << Utf8(text);
            EXPECT_TRUE(text.Contains("lock timeout")) << Utf8(text);
        } else {
            EXPECT_EQ(run.printerRuns, 1);
            EXPECT_TRUE(text.StartsWith(W("La QR-fattura non può essere stampata:"))) << Utf8(text);
            EXPECT_TRUE(text.Contains("Documento 01.000192: ")) << Utf8(text);
        }
    }
    ASSERT_TRUE(kobtest::Exec(h, "delete from DOC_041 where NKOB between 401 and 403"));
}

// A listed document that another workstation deletes before the print is named and left out: the
// others print, one page each with its code, and no blank sheet comes out.
TEST_F(QrBillRender, DocumentDeletedAfterItWasListedIsNamedAndNotPrinted) {
    void* h = kobtest::Db().Handle();
    List("QR A4 riferimento", "2024-05-01", "2024-05-03");
    ASSERT_EQ(m_page->GetList()->GetItemCount(), 3);
    const std::vector<slipprint::Page> listed = Print(m_page, kA4);
    ASSERT_EQ(listed.size(), 3u);
    kobtest::TempFolder folder;
    ASSERT_TRUE(kobtest::Exec(h, "begin"));
    ASSERT_TRUE(kobtest::Exec(h, "delete from DOC_041 where NKOB=2"));
    const CommandRun run = RunPrintCommand(m_frame, m_page, folder, "deleted");
    ASSERT_TRUE(kobtest::Exec(h, "rollback"));
    EXPECT_TRUE(run.printed);
    ASSERT_EQ(run.messages.size(), 1u);
    const wxString& text = run.messages[0].message;
    EXPECT_TRUE(text.Contains(W("non si trova più nel database"))) << Utf8(text);
    EXPECT_TRUE(text.Contains("Documento 01.000002")) << Utf8(text);
    EXPECT_FALSE(text.Contains("01.000001") || text.Contains("01.000003")) << Utf8(text);
    // Two pages, the first and the third document's bills, each decoding to its payload.
    const size_t printedDocs[] = {0, 2};
    for (int n = 1; n <= 2; ++n) {
        SCOPED_TRACE(n);
        const wxImage image = kobtest::PdfPageImage(run.pdf, n, kDpi);
        ASSERT_TRUE(image.IsOk());
        const std::string name = "deleted-page-" + std::to_string(n);
        SavePng(image, name);
        EXPECT_EQ(DecodePrintedBill(kOutputDir + "/" + name + ".png",
                                    listed[printedDocs[n - 1]].bill.payload)
                      .size(),
                  31u);
    }
    EXPECT_FALSE(kobtest::PdfPageImage(run.pdf, 3, 30).IsOk()) << "a third page";
}

// Three listed bills are sent to a printer that fails (the toolkit's file printer writing into a
// folder that does not exist): nothing comes out, the failure is told once, by the print command's
// own message, and nothing is written to the database.
TEST_F(QrBillRender, ListOnAFailingPrinterIsToldOnceAndWritesNothing) {
    void* h = kobtest::Db().Handle();
    List("QR A4 riferimento", "2024-05-01", "2024-05-03");
    ASSERT_EQ(m_page->GetList()->GetItemCount(), 3);
    const std::string rows =
        "select md5(string_agg(t, '|' order by t)) from (select d::text t from DOC_041 d union all "
        "select c::text from Cedole c union all select p::text from Documenti p) r";
    const std::string before = kobtest::Scalar(h, rows);
    kobtest::TempFolder folder;
    const CommandRun run = RunPrintCommand(m_frame, m_page, folder, "failing", {}, wxID_YES,
                                           kobtest::PrinterDialog::PrintNoFolder);
    EXPECT_FALSE(run.printed);
    EXPECT_EQ(run.printerRuns, 1);
    EXPECT_GE(run.dialogPresses, 1);
    EXPECT_TRUE(folder.Names().empty());
    ASSERT_EQ(run.messages.size(), 1u);
    EXPECT_EQ(Utf8(run.messages[0].message),
              "Si é verificato un problema con la stampa.\nLe impostazioni della stampante sono "
              "cottette?");
    EXPECT_EQ(kobtest::Scalar(h, rows), before);
}

// Three QR-bills are listed, the second with 12.00 for "Cliente 2". Another workstation then
// changes that document: before the print is asked for, or once the printer is reached (after
// the check). The bill prints the amount, payer and address the database holds when it prints,
// read with its reference and account, never the list's: a booked payment leaves the open amount.
// A document marked paid meanwhile is named and not printed, as the list would leave it out now;
// one whose registrations reach its total without the mark is refused as its bill would be if it
// had been listed so.
TEST_F(QrBillRender, BillPrintsWhatTheDatabaseHoldsWhenItPrints) {
    void* h = kobtest::Db().Handle();
    ASSERT_TRUE(kobtest::Exec(
        h,
        "insert into DOC_041 (NKOB,CLIENTE,VIA,LOCALITA,NAZIONE,DATA,TERMINE,PAGATO,PAGMOD,"
        "TOTALE,ACCONTO,VALUTA,PAGCNT,PAGRIF) select 410 + n, 'Cliente ' || n, 'Via Lago ' || n, "
        "'6900 Lugano', 0, '2024-10-01', 30, false, 2, 10 + n, 0, 0, "
        "'CH44 3199 9123 0008 8901 2', '210000000003139471430009017' from generate_series(1, 3) "
        "n"));
    const std::string renamed =
        "update DOC_041 set TOTALE=999.95,CLIENTE='Nuovo Nome SA',VIA='Corso Elvezia 9',"
        "LOCALITA='6500 Bellinzona' where NKOB=412";
    const std::string paid = "update DOC_041 set PAGATO=true where NKOB=412";
    struct Case {
        const char* name;
        std::string change;  // the other workstation's statement
        bool atPrinter;      // made once the printer is reached, else right after the listing
        int pages;           // pages printed; 0: nothing printed
        // The second bill, when it prints: amount, payer, street, postcode and town.
        std::vector<const char*> bill;
        const char* message;  // the start of the one message shown (a warning or an error)
    };
    const std::vector<const char*> renamedBill{"999.95", "Nuovo Nome SA", "Corso Elvezia 9", "6500",
                                               "Bellinzona"};
    const Case cases[] = {
        {"renamed", renamed, false, 3, renamedBill, nullptr},
        {"renamed-at-printer", renamed, true, 3, renamedBill, nullptr},
        {"booked",
         "update DOC_041 set TOTALE=999.95,ACCONTO=500 where NKOB=412",
         false,
         3,
         {"499.95", "Cliente 2", "Via Lago 2", "6900", "Lugano"},
         nullptr},
        {"paid", paid, false, 2, {}, "Il documento seguente risulta ormai pagato"},
        {"paid-at-printer", paid, true, 0, {}, "Il documento seguente risulta ormai pagato"},
        {"settled",
         "update DOC_041 set ACCONTO=12 where NKOB=412",
         false,
         0,
         {},
         "La QR-fattura non può essere stampata:"},
    };
    kobtest::TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(kobtest::Exec(
            h,
            "update DOC_041 set TOTALE=NKOB-400,ACCONTO=0,PAGATO=false,CLIENTE='Cliente '||"
            "(NKOB-410),VIA='Via Lago '||(NKOB-410),LOCALITA='6900 Lugano' where NKOB>410 and "
            "NKOB<414"));
        List("QR A4 riferimento", "2024-10-01", "2024-10-01");
        ASSERT_EQ(m_page->GetList()->GetItemCount(), 3);
        ASSERT_EQ(m_page->GetList()->GetItemText(1, 5), "12.00");
        void* other = kobtest::Db().Connect();
        ASSERT_NE(other, nullptr);
        if (!c.atPrinter) ASSERT_TRUE(kobtest::Exec(other, c.change));
        const CommandRun run = RunPrintCommand(m_frame, m_page, folder, c.name, [&](wxPrintData&) {
            if (c.atPrinter) EXPECT_TRUE(kobtest::Exec(other, c.change));
        });
        CSqlVox::Close(other);

        EXPECT_EQ(run.printed, c.pages > 0);
        EXPECT_EQ(wxFileExists(run.pdf), c.pages > 0) << run.pdf;
        if (c.message) {
            EXPECT_EQ(run.messages.size(), 1u);
            const wxString text = run.messages.empty() ? wxString() : run.messages[0].message;
            EXPECT_TRUE(text.StartsWith(W(c.message))) << Utf8(text);
            EXPECT_TRUE(text.Contains("Documento 01.00019C")) << Utf8(text);
        } else {
            EXPECT_TRUE(run.messages.empty()) << Utf8(run.messages[0].message);
        }
        if (c.pages == 0) continue;
        // Page by page (one date: the higher number first), the bills of the documents that
        // print, each read back from the PDF: its code decoded and its words.
        const bool second = !c.bill.empty();
        const std::vector<wxString> payers =
            second ? std::vector<wxString>{"Cliente 3", W(c.bill[1]), "Cliente 1"}
                   : std::vector<wxString>{"Cliente 3", "Cliente 1"};
        ASSERT_EQ(payers.size(), size_t(c.pages));
        const std::vector<kobtest::PdfWord> words = kobtest::PdfWords(run.pdf);
        for (int n = 1; n <= c.pages; ++n) {
            SCOPED_TRACE(n);
            const wxImage image = kobtest::PdfPageImage(run.pdf, n, kDpi);
            ASSERT_TRUE(image.IsOk());
            const std::string png = std::string("fresh-") + c.name + "-" + std::to_string(n);
            SavePng(image, png);
            const wxArrayString e = DecodePrintedBill(kOutputDir + "/" + png + ".png", nullptr);
            ASSERT_EQ(e.size(), 31u);
            EXPECT_EQ(e[21], payers[n - 1]);
            // Reference and account as stored, whatever else changed.
            EXPECT_EQ(e[3], "CH4431999123000889012");
            EXPECT_EQ(e[28], "210000000003139471430009017");
            std::vector<kobtest::PdfWord> onPage;
            for (const kobtest::PdfWord& w : words)
                if (w.page == n) onPage.push_back(w);
            EXPECT_FALSE(kobtest::PdfPhrases(onPage, payers[n - 1]).empty());
            if (!second || n != 2) continue;
            EXPECT_EQ(e[18], c.bill[0]);
            EXPECT_EQ(e[22], c.bill[2]);
            EXPECT_EQ(e[24], c.bill[3]);
            EXPECT_EQ(e[25], c.bill[4]);
            EXPECT_FALSE(kobtest::PdfPhrases(onPage, W(c.bill[0])).empty()) << c.bill[0];
            EXPECT_FALSE(kobtest::PdfPhrases(onPage, W(c.bill[2])).empty()) << c.bill[2];
            EXPECT_TRUE(kobtest::PdfPhrases(onPage, "12.00").empty());
        }
        EXPECT_FALSE(kobtest::PdfPageImage(run.pdf, c.pages + 1, 30).IsOk());
    }
    ASSERT_TRUE(kobtest::Exec(h, "delete from DOC_041 where NKOB>410 and NKOB<414"));
}

#include "qrpaint.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <wx/cmndata.h>
#include <wx/dcmemory.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/prntbase.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "inkbox.h"
#include "ovqr.h"
#include "testdb.h"
#include "testrun.h"
#include "testwx.h"

namespace {

constexpr int kDpi = 300;
constexpr int kPageW = 2480, kPageH = 3508;  // A4 at 300 dpi

double Mm(int pixels) { return pixels * 25.4 / kDpi; }

using ink::Dark;
using ink::DarkBox;

class TempDir {
public:
    TempDir() {
        char name[] = "/tmp/qrpaintXXXXXX";
        m_path = mkdtemp(name) ? name : "";
    }
    ~TempDir() {
        if (!m_path.empty()) wxFileName::Rmdir(m_path, wxPATH_RMDIR_RECURSIVE);
    }
    std::string File(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The decoders the tests trust, each reading the image's bytes exactly. zbar cannot read many
// Swiss codes through their cross, so it gets a copy with a white square of 9 mm (on a 46 mm
// code) over the middle of the code found in the image; ZXing reads the image as it is.
struct Decoded {
    std::string zxing, zbar;
};

Decoded Decode(const wxImage& img, const std::string& path, const TempDir& tmp) {
    Decoded out;
    kobtest::RunResult z =
        kobtest::RunProgram({"ZXingReader", "-bytes", "-format", "QRCode", path});
    EXPECT_TRUE(z.started) << "ZXingReader is not installed";
    out.zxing = z.out;

    const wxRect code = DarkBox(img, wxRect(0, 0, img.GetWidth(), img.GetHeight()));
    wxImage covered = img.Copy();
    const int side = code.width * 9 / 46;
    covered.SetRGB(
        wxRect(code.x + (code.width - side) / 2, code.y + (code.height - side) / 2, side, side),
        255, 255, 255);
    const std::string coveredPath = tmp.File("covered.png");
    EXPECT_TRUE(covered.SaveFile(coveredPath, wxBITMAP_TYPE_PNG));
    kobtest::RunResult b =
        kobtest::RunProgram({"zbarimg", "--nodbus", "--raw", "-q", "-Sbinary", coveredPath});
    EXPECT_TRUE(b.started) << "zbarimg is not installed";
    out.zbar = b.out;
    return out;
}

class QrPaint : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    }
};

// The standard QR-bill at the foot of an A4 page: receipt 62 mm, payment part 148 mm, bill
// 105 mm high, code 46 mm at 5 mm from the payment part's left edge.
QrSlipLayout StandardLayout() {
    QrSlipLayout l;
    l.QR_L_O = 1920;
    l.QR_L_V = 620;
    l.VER_P = true;
    l.VER_PR_O = 50;
    l.VER_PR_V = 1970;
    l.VER_PG_O = 1180;
    l.VER_PG_V = 1970;
    l.CC = true;
    l.VER_D = true;
    l.VER_DR_O = 50;
    l.VER_DR_V = 2400;
    l.VER_DG_O = 1180;
    l.VER_DG_V = 2450;
    l.PVR_P = true;
    l.PVR_O = 670;
    l.PVR_V = 1970;
    l.DIST_NUM = 460;
    l.DIST_DEC = 120;
    l.PVR_RO = 1180;
    l.PVR_RV = 2250;
    l.MOT = true;
    l.MOT_O = 50;
    l.MOT_V = 2250;
    l.MOT_PRN = 2;
    l.IMP = true;
    l.IMP_R_O = 50;
    l.IMP_R_V = 2620;
    l.IMP_G_O = 670;
    l.IMP_G_V = 2650;
    return l;
}

QrBillData SampleBill() {
    QrBillData d;
    d.account = "CH44 3199 9123 0008 8901 2";
    d.creditorName = wxString::FromUTF8("Brenvik Sagl");
    d.creditorStreet = "Via Nassa 5";
    d.creditorPlace = "6900 Lugano";
    d.debtorName = wxString::FromUTF8("Società Esempio SA");
    d.debtorStreet = "Via Cantonale 2";
    d.debtorPlace = "6500 Bellinzona";
    d.amount = "1949.75";
    d.paymentMode = 2;
    d.reference = "210000000003139471430009017";
    return d;
}

// Renders one A4 page at 300 dpi the way a printout is printed: the page of 2100 x 2970 units is
// fitted into the margins and centred, then the bill is drawn with the logical paper rectangle.
class BillPrintout : public wxPrintout {
public:
    BillPrintout(const QrSlipLayout& layout, const QrBillData& data)
        : wxPrintout("Cedole di versamento"), m_layout(layout), m_data(data) {
        m_setup.SetMarginTopLeft(wxPoint(0, 0));
        m_setup.SetMarginBottomRight(wxPoint(0, 0));
    }
    bool OnPrintPage(int) override {
        wxDC* dc = GetDC();
        if (!dc) return false;
        dc->SetBackgroundMode(wxTRANSPARENT);
        FitThisSizeToPageMargins(wxSize(2100, 2970), m_setup);
        const wxRect r = GetLogicalPaperRect();
        OffsetLogicalOrigin((r.width - 2100) / 2, (r.height - 2970) / 2);
        int ppiX = 0, ppiY = 0;
        GetPPIScreen(&ppiX, &ppiY);
        bill = PaintQrBill(*dc, r, m_layout, m_data, QrPointScale(ppiY));
        return true;
    }
    QrBill bill;

private:
    QrSlipLayout m_layout;
    QrBillData m_data;
    wxPageSetupDialogData m_setup;
};

wxImage RenderPage(const QrSlipLayout& layout, const QrBillData& data, QrBill* bill) {
    wxBitmap page(kPageW, kPageH, 24);
    {
        wxMemoryDC dc(page);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        BillPrintout printout(layout, data);
        printout.SetDC(&dc);
        printout.SetPPIScreen(96, 96);
        printout.SetPPIPrinter(kDpi, kDpi);
        printout.SetPageSizePixels(kPageW, kPageH);
        printout.SetPageSizeMM(210, 297);
        printout.SetPaperRectPixels(wxRect(0, 0, kPageW, kPageH));
        printout.OnPreparePrinting();
        printout.OnBeginPrinting();
        EXPECT_TRUE(printout.OnBeginDocument(1, 1));
        EXPECT_TRUE(printout.OnPrintPage(1));
        printout.OnEndDocument();
        printout.OnEndPrinting();
        *bill = printout.bill;
        dc.SelectObject(wxNullBitmap);
    }
    return page.ConvertToImage();
}

// Where the layout puts the code on the rendered page, in pixels, with 3 mm of room around.
wxRect CodeArea(const QrSlipLayout& l) {
    const double px = kPageW / 2100.0;
    const int margin = int(30 * px);
    return wxRect(int(l.PVR_O * px) - margin, int((l.PVR_V + l.DIST_DEC) * px) - margin,
                  int(l.DIST_NUM * px) + 2 * margin, int(l.DIST_NUM * px) + 2 * margin);
}

TEST_F(QrPaint, RenderedBillDecodesToItsPayloadAndMeasures46mm) {
    struct Case {
        const char* what;
        QrBillData data;
    };
    std::vector<Case> cases{{"QR reference, francs, debtor", SampleBill()}};
    QrBillData euro = SampleBill();
    euro.account = "CH93 0076 2011 6238 5295 7";
    euro.paymentMode = 3;
    euro.reference = "RF18 5390 0754 7034";
    euro.debtorName.clear();
    euro.amount.clear();
    euro.currency = 1;
    cases.push_back({"creditor reference, euro, no debtor, no amount", euro});

    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir tmp;
        const QrSlipLayout layout = StandardLayout();
        QrBill bill;
        const wxImage page = RenderPage(layout, c.data, &bill);
        ASSERT_TRUE(bill.valid) << bill.error;
        const std::string path = tmp.File("bill.png");
        ASSERT_TRUE(page.SaveFile(path, wxBITMAP_TYPE_PNG));
        const std::string payload(bill.payload.utf8_str());

        // The QR code alone, cut from the page, for both decoders; ZXing also reads the page.
        const wxRect code = DarkBox(page, CodeArea(layout));
        const wxImage alone = page.GetSubImage(wxRect(code).Inflate(60));
        const std::string alonePath = tmp.File("code.png");
        ASSERT_TRUE(alone.SaveFile(alonePath, wxBITMAP_TYPE_PNG));
        const Decoded d = Decode(alone, alonePath, tmp);
        EXPECT_EQ(d.zxing, payload);
        EXPECT_EQ(d.zbar, payload);
        EXPECT_EQ(kobtest::RunProgram({"ZXingReader", "-bytes", "-format", "QRCode", path}).out,
                  payload);

        // 46 mm square at the layout's place: 543 pixels at 300 dpi.
        EXPECT_NEAR(code.width, 543, 1);
        EXPECT_NEAR(code.height, 543, 1);
        EXPECT_NEAR(Mm(code.width), 46.0, 0.1);
        EXPECT_NEAR(code.x, 670 * kPageW / 2100.0, 1.5);
        EXPECT_NEAR(code.y, 2090 * kPageW / 2100.0, 1.5);

        // The cross: a black square about 6 mm wide inside its white margin, 7 mm in all.
        const int cx = code.x + code.width / 2, cy = code.y + code.height / 2;
        int firstBlack = -1, lastBlack = -1;
        for (int i = 0; i < code.width / 2; ++i) {
            const bool dark = Dark(page, cx - i, cy - i);
            if (dark && firstBlack < 0) firstBlack = i;
            if (!dark && firstBlack >= 0 && lastBlack < 0) lastBlack = i - 1;
        }
        ASSERT_GT(firstBlack, 0) << "the middle of the cross is white";
        EXPECT_NEAR(Mm(2 * lastBlack + 1), 6.0, 0.3);
        // Pixel for pixel the image of the code at the page's resolution: module edges on whole
        // pixels, nothing stretched or blurred by the device context.
        const wxImage drawn = ImgQR(543, bill.payload).ConvertToImage();
        const wxImage onPage = page.GetSubImage(wxRect(code.x, code.y, 543, 543));
        int differ = 0;
        for (int y = 0; y < 543; ++y)
            for (int x = 0; x < 543; ++x) differ += Dark(drawn, x, y) != Dark(onPage, x, y);
        EXPECT_EQ(differ, 0);
    }
}

TEST_F(QrPaint, InvalidBillGetsNoCode) {
    QrBillData data = SampleBill();
    data.account = "CH93 0076 2011 6238 5295 7";  // an ordinary IBAN cannot take a QR reference
    QrBill bill;
    const QrSlipLayout layout = StandardLayout();
    const wxImage page = RenderPage(layout, data, &bill);
    EXPECT_FALSE(bill.valid);
    EXPECT_EQ(bill.error, wxString(L"Il riferimento QR si può usare solo con un conto QR-IBAN."));
    // Nothing in the code's square; the rest of the bill is drawn.
    const double px = kPageW / 2100.0;
    const wxRect square(int(670 * px), int(2090 * px), int(460 * px), int(460 * px));
    EXPECT_TRUE(DarkBox(page, square).IsEmpty());
    EXPECT_FALSE(DarkBox(page, wxRect(0, int(1920 * px) - 2, kPageW, 5)).IsEmpty())
        << "separation line";
    EXPECT_FALSE(DarkBox(page, wxRect(int(1180 * px), int(1970 * px), 600, 300)).IsEmpty())
        << "payee block";
}

TEST_F(QrPaint, ImageModulesOnRoundedEdges) {
    const wxString text = wxString::FromUTF8(std::string(SampleBill().creditorName.utf8_str()) +
                                             "\r\nEPD \xe2\x82\xac");
    COvQr qr;
    ASSERT_TRUE(qr.EncodeText(std::string(text.utf8_str()), COvQr::EccM));
    const int n = qr.GetSize();
    for (int size : {543, 8 * n, n}) {
        SCOPED_TRACE(size);
        const wxBitmap bmp = ImgQR(size, text);
        ASSERT_TRUE(bmp.IsOk());
        ASSERT_EQ(bmp.GetWidth(), size);
        ASSERT_EQ(bmp.GetHeight(), size);
        const wxImage img = bmp.ConvertToImage();
        const int cross = int(std::lround(size * 7.0 / 46));
        const int c0 = (size - cross) / 2, c1 = c0 + cross;
        int wrong = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                if (x >= c0 && x < c1 && y >= c0 && y < c1) continue;  // the cross
                // Module (col, row) covers [round(col*size/n), round((col+1)*size/n)).
                int col = 0, row = 0;
                while (std::lround(double(col + 1) * size / n) <= x) ++col;
                while (std::lround(double(row + 1) * size / n) <= y) ++row;
                wrong += Dark(img, x, y) != qr.GetModule(col, row);
            }
        EXPECT_EQ(wrong, 0);
    }
    // A whole multiple keeps every module the same size.
    const wxImage exact = ImgQR(8 * n, text).ConvertToImage();
    EXPECT_TRUE(Dark(exact, 0, 0) && Dark(exact, 55, 55) && !Dark(exact, 8, 8) &&
                !Dark(exact, 56, 8));
}

TEST_F(QrPaint, NoImageWithoutRoomOrSymbol) {
    EXPECT_FALSE(ImgQR(543, "").IsOk());                   // no symbol: size 0
    EXPECT_FALSE(ImgQR(543, wxString('x', 3000)).IsOk());  // too long for any symbol
    COvQr qr;
    ASSERT_TRUE(qr.EncodeText("SPC", COvQr::EccM));
    EXPECT_FALSE(ImgQR(qr.GetSize() - 1, "SPC").IsOk());  // less than a pixel per module
    EXPECT_FALSE(ImgQR(0, "SPC").IsOk());
    EXPECT_FALSE(ImgQR(-5, "SPC").IsOk());
    EXPECT_TRUE(ImgQR(qr.GetSize(), "SPC").IsOk());
}

TEST_F(QrPaint, SampleImagesDecodeWithTheTestDecoders) {
    const std::string dir = kobtest::TestDataDir() + "/qrbill/sprain";
    wxArrayString files;
    wxDir::GetAllFiles(dir, &files, "*.png", wxDIR_FILES);
    ASSERT_GE(files.size(), 7u);
    for (const wxString& file : files) {
        SCOPED_TRACE(file.ToStdString());
        TempDir tmp;
        wxImage img(file, wxBITMAP_TYPE_PNG);
        ASSERT_TRUE(img.IsOk());
        std::string expected = ReadFile(file.BeforeLast('.').ToStdString() + ".txt");
        const Decoded d = Decode(img, file.ToStdString(), tmp);
        EXPECT_EQ(d.zxing, expected);
        EXPECT_EQ(d.zbar, expected);
    }
}

}  // namespace

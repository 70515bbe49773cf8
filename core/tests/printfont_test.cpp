// The printouts' fonts on each road a page takes: the toolkit's GTK printing (exported to PDF and
// drawn again at 300 dpi), the print preview and a memory context at 300 dpi. A font of p points
// made for the device must print with an em of p * 96 / 72 logical units on all of them, whatever
// the screen's scale or the desktop's text scale (these tests also run under GDK_SCALE=2 and
// GDK_DPI_SCALE=1.5: see the CMakeLists).
#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/gtk/print.h>
#include <wx/print.h>

#include <string>

#include "fontmetrics.h"
#include "gtkprint.h"
#include "inkbox.h"
#include "printpage.h"
#include "tempfolder.h"
#include "utils_dc.h"

namespace {

constexpr int kPoints = 48;
// Where the probe's capitals stand on the page, in units of 0.1 mm.
const wxPoint kAt(300, 400);
const wxString kProbe = L"HHHHHHHH";

// An A4 page in units of 0.1 mm with one line of capitals in Liberation Sans, its font made for
// the device as every printout makes its fonts.
class ProbePage : public wxPrintout {
public:
    ProbePage() : wxPrintout(L"Prova") {}
    bool OnPrintPage(int) override {
        wxDC* dc = GetDC();
        if (!dc) return false;
        FitThisSizeToPaper(wxSize(2100, 2970));
        dc->SetBackgroundMode(wxTRANSPARENT);
        dc->SetTextForeground(*wxBLACK);
        dc->SetFont(FontForDevice(wxFont(wxFontInfo(kPoints).FaceName("Liberation Sans")), *dc));
        dc->DrawText(kProbe, kAt.x, kAt.y);
        return true;
    }
    bool HasPage(int page) override { return page == 1; }
    void GetPageInfo(int* minPage, int* maxPage, int* from, int* to) override {
        *minPage = *from = 1;
        *maxPage = *to = 1;
    }
};

// The preview as the print command builds it; the page it renders.
class ShownPreview : public wxGtkPrintPreview {
public:
    using wxGtkPrintPreview::wxGtkPrintPreview;
    const wxBitmap* Rendered() const { return m_previewBitmap; }
};

// The height in millimetres of the probe's capitals on an A4 page drawn at pixelsPerMm.
double CapHeightMm(const wxImage& page, double pixelsPerMm) {
    const wxRect area(int((kAt.x - 50) / 10.0 * pixelsPerMm),
                      int((kAt.y - 50) / 10.0 * pixelsPerMm), int(150 * pixelsPerMm),
                      int(20 * pixelsPerMm));
    const wxRect ink = ink::DarkBox(page, area);
    EXPECT_FALSE(ink.IsEmpty()) << "nothing printed";
    return ink.height / pixelsPerMm;
}

class PrintFont : public ::testing::Test {
protected:
    // The cap height the probe must print with: an em of kPoints * 96 / 72 tenths of a mm.
    static double ExpectedCapMm() {
        const double capPerEm = kobtest::LiberationCapPerEm(false);
        EXPECT_GT(capPerEm, 0.6) << "Liberation Sans is not installed";
        return kPoints * kPrintFontPpi / 72.0 / 10.0 * capPerEm;
    }
    static wxPrintData A4() {
        wxPrintData data;
        data.SetPaperId(wxPAPER_A4);
        data.SetOrientation(wxPORTRAIT);
        return data;
    }
    kobtest::TempFolder m_tmp;
};

TEST_F(PrintFont, PrintsAtItsSizeThroughTheGtkPrinter) {
    // Both the printer resolutions the printer dialog offers most.
    for (const wxPrintQuality quality : {wxPRINT_QUALITY_MEDIUM, wxPRINT_QUALITY_HIGH}) {
        SCOPED_TRACE(quality);
        ProbePage page;
        wxPrintData data = A4();
        data.SetQuality(quality);
        const std::string pdf = m_tmp.Path("probe.pdf");
        ASSERT_EQ("", kobtest::PrintThroughGtk(page, data, pdf));
        const wxImage image = kobtest::PdfPageImage(pdf, 1, 300);
        ASSERT_TRUE(image.IsOk()) << "pdftoppm";
        EXPECT_NEAR(CapHeightMm(image, 300 / 25.4), ExpectedCapMm(), 0.1);
        // The words where they were put.
        const auto found = kobtest::PdfPhrases(kobtest::PdfWords(pdf), kProbe);
        ASSERT_EQ(1u, found.size());
        EXPECT_EQ(1, found[0].page);
        EXPECT_NEAR(found[0].left, kAt.x / 10.0, 0.2);
    }
}

TEST_F(PrintFont, PrintsAtItsSizeOnTheMemoryContextAt300Dpi) {
    wxBitmap bitmap(kobtest::PaperPixels(210, 297, 300), 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        ProbePage page;
        kobtest::GivePaper(page, dc, 210, 297, 300);
        page.OnPreparePrinting();
        ASSERT_TRUE(page.OnPrintPage(1));
        page.SetDC(nullptr);
    }
    EXPECT_NEAR(CapHeightMm(bitmap.ConvertToImage(), 300 / 25.4), ExpectedCapMm(), 0.1);
}

TEST_F(PrintFont, PrintsAtItsSizeOnThePreview) {
    wxFrame parent(nullptr, wxID_ANY, L"Brenvik");
    wxPrintData data = A4();
    auto* preview = new ShownPreview(new ProbePage, nullptr, &data);
    ASSERT_TRUE(preview->IsOk());
    auto* window = new wxPreviewFrame(preview, &parent, L"Anteprima di stampa");
    window->Initialize();
    // Enlarged, so that a pixel is small against the letters.
    preview->SetZoom(300);
    ASSERT_TRUE(preview->RenderPage(1));
    const wxBitmap* rendered = preview->Rendered();
    ASSERT_TRUE(rendered && rendered->IsOk());
    const wxImage image = rendered->ConvertToImage();
    EXPECT_NEAR(CapHeightMm(image, image.GetWidth() / 210.0), ExpectedCapMm(), 0.15);
    window->Destroy();
}

}  // namespace

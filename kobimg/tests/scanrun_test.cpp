// The OCR program and the QR-code decoder run on a selected region of a picture.
#include "scanrun.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>

#include "extprog.h"
#include "scanread.h"
#include "testdb.h"

namespace {

// Opens the file through the UTF-8 form of the path and returns its bytes; a missing file gives
// "".
std::string ReadText(const wxString& path) {
    std::ifstream in(std::string(path.utf8_str()), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// lstat does not follow a final symbolic link, so a link left at the path still counts as
// existing.
bool Exists(const wxString& path) {
    struct stat st;
    return lstat(path.utf8_str(), &st) == 0;
}

// The rectangle is intersected with the picture. At 90,40 with size 30x30 on 100x50, only 10x10
// remains. At x -10 with width 30, 20 columns remain. At x 100 nothing remains, so the result is
// invalid, as it is for an invalid picture.
TEST(ScanRun, CutRegionIsClippedToThePicture) {
    wxImage image(100, 50);
    EXPECT_EQ(CutRegion(image, wxRect(90, 40, 30, 30)).GetSize(), wxSize(10, 10));
    EXPECT_EQ(CutRegion(image, wxRect(-10, 0, 30, 5)).GetSize(), wxSize(20, 5));
    EXPECT_FALSE(CutRegion(image, wxRect(100, 0, 30, 30)).IsOk());
    EXPECT_FALSE(CutRegion(wxImage(), wxRect(0, 0, 30, 30)).IsOk());
}

TEST(ScanRun, OcrReadsTheTextFileBesideTheRegionInAPrivateFolder) {
    CScratchDir record(L"KOBTEST_");
    ASSERT_TRUE(record.IsOk());
    const wxString where = record.Path() + L"/where";
    // A stand-in for the OCR program: it checks that the region is there, writes the text file
    // the real one would write, and notes where it was asked to work.
    const wxString params =
        L"-c 'test -s \"$0.tmp\" && printf \"0100003949753>120000000000234478943216899+ "
        L"010001628>\\n\\303\\251\" > \"$0.txt\"; printf %s \"$0\" > \"$1\"' #FILE# '" +
        where + L"'";
    wxImage image(400, 200);
    const CScanRun run = RunOcrOnRegion(image, wxRect(10, 10, 200, 40), L"sh", params);
    ASSERT_TRUE(run.ran) << run.error;
    EXPECT_EQ(run.text, "0100003949753>120000000000234478943216899+ 010001628>\n");

    CodingLineParts parts;
    EXPECT_EQ(ParseCodingLine(run.text, &parts), CodingLineStatus::Ok);

    const wxString base = wxString::FromUTF8(ReadText(where).c_str());
    ASSERT_FALSE(base.empty());
    // The region's folder is named ZARNIMG_ and created by RunOcrOnRegion, not the CScratchDir
    // above. The next check shows it is deleted once the run ends.
    EXPECT_TRUE(base.BeforeLast('/').AfterLast('/').StartsWith(L"ZARNIMG_")) << base;
    EXPECT_FALSE(Exists(base.BeforeLast('/'))) << "the scratch folder is removed";
}

// The first call has no program and the second a region wholly outside the picture; each gives ran
// false with an error. In the third, sleep 30 outlasts the limit of 1, so it ends as timedOut with
// no text.
TEST(ScanRun, NothingIsRunWithoutProgramOrRegionAndAHangIsStopped) {
    wxImage image(100, 100);
    CScanRun run = RunOcrOnRegion(image, wxRect(0, 0, 50, 50), L"", L"#FILE#");
    EXPECT_FALSE(run.ran);
    EXPECT_FALSE(run.error.empty());
    run = RunQrOnRegion(image, wxRect(200, 200, 50, 50), L"cat", L"#FILE#");
    EXPECT_FALSE(run.ran);
    EXPECT_FALSE(run.error.empty());
    run = RunQrOnRegion(image, wxRect(0, 0, 50, 50), L"sleep", L"30", 1);
    EXPECT_FALSE(run.ran);
    EXPECT_TRUE(run.timedOut);
    EXPECT_TRUE(run.text.empty());
}

TEST(ScanRun, ARealDecoderReadsTheQrBillOfTheSelectedRegion) {
    wxInitAllImageHandlers();
    const std::string dir = kobtest::TestDataDir() + "/qrbill/sprain/";
    wxImage code(wxString::FromUTF8((dir + "qr-minimal-setup.png").c_str()), wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(code.IsOk());
    // The code on a larger white page, as a scan would show it.
    wxImage page(1200, 900);
    // A new wxImage is black, so the page is painted white before the code is pasted at 300,200.
    // The region then leaves a 20-pixel margin on every side.
    page.SetRGB(wxRect(0, 0, 1200, 900), 255, 255, 255);
    page.Paste(code, 300, 200);

    const CScanRun run =
        RunQrOnRegion(page, wxRect(280, 180, code.GetWidth() + 40, code.GetHeight() + 40),
                      L"zbarimg", L"--nodbus --raw -q -Sbinary #FILE#");
    ASSERT_TRUE(run.ran) << run.error;
    const wxString payload = wxString::FromUTF8(ReadText(dir + "qr-minimal-setup.txt").c_str());
    // The decoder's raw output must equal the stored payload text exactly, line ends included.
    EXPECT_EQ(run.text, payload);
    CQrReading reading;
    wxString error;
    ASSERT_TRUE(ParseQrBill(run.text, reading, error)) << error;
    EXPECT_EQ(reading.account, "CH4431999123000889012");
    EXPECT_DOUBLE_EQ(reading.amount, 25.90);
}

}  // namespace

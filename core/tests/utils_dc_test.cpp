// Word wrapping measured on a real device context.
#include "utils_dc.h"

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/font.h>

namespace {

class MemoryDC : public ::testing::Test {
protected:
    MemoryDC() : m_bitmap(800, 200), m_dc(m_bitmap) {
        m_dc.SetFont(wxFontInfo(12).Family(wxFONTFAMILY_SWISS));
    }
    int Width(const wxString& s) { return m_dc.GetTextExtent(s).GetWidth(); }

    wxBitmap m_bitmap;
    wxMemoryDC m_dc;
};

TEST_F(MemoryDC, LinesStayNarrowerThanTheWidth) {
    const wxString paragraph = wxString::FromUTF8(
        "Pagamento entro trenta giorni dalla data della fattura, senza sconto; per importi "
        "superiori è possibile concordare un piano di pagamento rateale.");
    const int width = Width("Pagamento entro trenta");
    ASSERT_GT(width, 0);
    wxString text = paragraph;
    wxString joined;
    int lines = 0;
    while (!text.empty()) {
        const wxString line = StrLength(&m_dc, &text, width);
        ASSERT_LT(++lines, 50);
        EXPECT_LT(Width(line), width) << line;
        // The next word would not have fitted.
        if (!text.empty()) {
            EXPECT_GE(Width(line + " " + text.BeforeFirst(' ')), width) << line;
        }
        if (!joined.empty()) joined += ' ';
        joined += line;
    }
    EXPECT_EQ(joined, paragraph);
    EXPECT_GE(lines, 4);
}

TEST_F(MemoryDC, OverlongWordIsBrokenWhereItReachesTheWidth) {
    wxString text = "Donaudampfschifffahrtsgesellschaftskapitaen ja";
    const int width = Width("Donaudampf");
    const wxString line = StrLength(&m_dc, &text, width);
    EXPECT_GE(Width(line), width);
    EXPECT_LT(Width(line.Left(line.length() - 1)), width);
    EXPECT_TRUE(text.EndsWith("kapitaen ja"));
    EXPECT_EQ(line + text, "Donaudampfschifffahrtsgesellschaftskapitaen ja");
}

TEST(StrLengthWithoutDC, WholeTextIsOneLine) {
    wxString text = "uno due tre";
    EXPECT_EQ(StrLength(static_cast<wxDC*>(nullptr), &text, 10), "uno due tre");
    EXPECT_TRUE(text.empty());
}

}  // namespace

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

// A word wider than the line is broken where it still ends inside it, measured as a 300 dpi
// printout measures (a unit of 0.1 mm): the receipt's 8 point text, 52 mm from its left margin to
// its right edge, and narrower columns.
TEST(StrLengthOnAPrintout, OverlongWordEndsInsideTheColumn) {
    wxBitmap bitmap(16, 16, 24);
    wxMemoryDC dc(bitmap);
    dc.SetUserScale(300.0 / 254, 300.0 / 254);
    wxFont font(wxFontInfo(10).Family(wxFONTFAMILY_SWISS).FaceName("Liberation Sans"));
    font.SetFractionalPointSize(8 * 254.0 / kPrintFontPpi * DeviceFontScale(dc));
    dc.SetFont(font);
    const auto width = [&dc](const wxString& s) { return dc.GetTextExtent(s).GetWidth(); };
    struct Case {
        const char* text;
        int width;         // 0.1 mm
        const char* next;  // what follows the first line
    };
    const Case cases[] = {
        {"Elektrizitätswerkgenossenschaftsverwaltung AG", 520, " AG"},
        {"Donaudampfschifffahrtsgesellschaftskapitaen ja", 300, " ja"},
        {"Donaudampfschifffahrtsgesellschaftskapitaen", 120, ""},
        {"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", 95, ""},
    };
    for (const Case& c : cases) {
        const wxString original = wxString::FromUTF8(c.text);
        SCOPED_TRACE(c.text);
        ASSERT_GT(width(original.BeforeFirst(' ')), c.width) << "the first word must not fit";
        wxString text = original;
        const wxString line = StrLength(&dc, &text, c.width);
        ASSERT_FALSE(line.empty());
        EXPECT_LE(width(line), c.width);
        EXPECT_GT(width(line + text.Left(1)), c.width) << "one more character would still fit";
        EXPECT_EQ(line + text, original);
        EXPECT_TRUE(text.EndsWith(c.next));
        // Every further line of the text stays inside the column too.
        while (!text.empty()) EXPECT_LE(width(StrLength(&dc, &text, c.width)), c.width);
    }
}

TEST(StrLengthWithoutDC, WholeTextIsOneLine) {
    wxString text = "uno due tre";
    EXPECT_EQ(StrLength(static_cast<wxDC*>(nullptr), &text, 10), "uno due tre");
    EXPECT_TRUE(text.empty());
}

}  // namespace

// What the grid paints, rendered onto a memory bitmap through the paint handler's own routine,
// and how it scrolls.
#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/renderer.h>
#include <wx/settings.h>

#include "gridtestutil.h"
#include "inkbox.h"
#include "ovgridgeom.h"
#include "testwx.h"

namespace {

wxColour Pixel(const wxImage& img, int x, int y) {
    return wxColour(img.GetRed(x, y), img.GetGreen(x, y), img.GetBlue(x, y));
}

wxColour Opaque(const wxColour& c) { return wxColour(c.Red(), c.Green(), c.Blue()); }

wxImage Render(OVGrid* g, const wxSize& size, bool focused) {
    wxBitmap bmp(size);
    {
        wxMemoryDC dc(bmp);
        g->Draw(dc, size, focused);
    }
    return bmp.ConvertToImage();
}

class GridPaint : public ::testing::Test {
protected:
    void SetUp() override {
        owner = new gridtest::Owner(true);
        g = owner->grid;
        g->InsertColumn(-1, "Codice", 33, 100);
        g->InsertColumn(-1, "Importo", 20, 100);
        g->InsertColumn(-1, "Sel", 0x1002, 40);
        for (int i = 0; i < 6; ++i) g->InsertLine(-1);
        kobtest::Yield();
        h = g->GetFontHeight();
        rh = g->RowHeight();
    }
    void TearDown() override {
        owner->Destroy();
        kobtest::Yield();
    }
    int Mid(int line) const { return ovgeom::LineTop(h, line, 0) + rh / 2; }

    gridtest::Owner* owner = nullptr;
    OVGrid* g = nullptr;
    int h = 0, rh = 0;
};

TEST_F(GridPaint, TitleLineSelectedLineAndColouredCellShowTheirColours) {
    const wxColour face = Opaque(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    const wxColour window = Opaque(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    ASSERT_NE(face, window) << "the theme must tell the two apart for this test to mean anything";
    g->SetLineParam(1, -1);  // a title line
    g->SetValue(0, 1, "Titolo");
    g->SetBgColor(1, 3, wxColour(220, 0, 0));  // one coloured cell
    g->SetValue(0, 0, "testo");
    g->SelectLine(4);
    const wxSize size(400, 220);
    wxImage img = Render(g, size, true);

    // The title line is one band across all columns (240 pixels), the window beyond it.
    EXPECT_EQ(Pixel(img, 230, Mid(1)), face);
    EXPECT_EQ(Pixel(img, 150, Mid(1)), face);
    EXPECT_EQ(Pixel(img, 300, Mid(1)), window);
    // The coloured cell is filled; its neighbours are not.
    EXPECT_EQ(Pixel(img, 150, Mid(3)), wxColour(220, 0, 0));
    EXPECT_EQ(Pixel(img, 50, Mid(3)), window);
    EXPECT_EQ(Pixel(img, 150, Mid(2)), window);
    // The selected line shows the native selection, the same the renderer draws by itself.
    wxBitmap ref(size);
    {
        wxMemoryDC dc(ref);
        dc.SetBackground(wxBrush(g->GetBackgroundColour()));
        dc.Clear();
        wxRendererNative::Get().DrawItemSelectionRect(
            g, dc, ovgeom::SelectionRect(h, 4, 240, 0, 0, size.x),
            wxCONTROL_SELECTED | wxCONTROL_CURRENT | wxCONTROL_FOCUSED);
    }
    wxImage refImg = ref.ConvertToImage();
    EXPECT_EQ(Pixel(img, 150, Mid(4)), Pixel(refImg, 150, Mid(4)));
    EXPECT_NE(Pixel(img, 150, Mid(4)), window);
    // A horizontal grid line under each line, in the face colour, up to the last column.
    EXPECT_EQ(Pixel(img, 50, ovgeom::LineTop(h, 2, 0) + rh), face);
    EXPECT_EQ(Pixel(img, 300, ovgeom::LineTop(h, 2, 0) + rh), window);
    // The header is a band in the face colour beyond the last column, closed by a dark line.
    EXPECT_EQ(Pixel(img, 350, h / 2), face);
    EXPECT_EQ(Pixel(img, 350, h + 6), wxColour(0, 0, 0));
}

// A value stored with a line break of any kind is drawn on its one line, joined: no ink of it
// falls on the lines below, which are empty.
TEST_F(GridPaint, AValueStoredWithLineBreaksIsDrawnOnItsOneLine) {
    for (const wchar_t* brk :
         {L"\n", L"\r", L"\r\n", L"\u2028", L"\u2029", L"\u0085", L"\v", L"\f"}) {
        SCOPED_TRACE(wxString(brk).utf8_string());
        g->SetValue(0, 1, wxString(L"Rossi") + brk + L"SA" + brk + L"Lugano");
        const wxImage img = Render(g, wxSize(400, 220), false);
        const int top = ovgeom::LineTop(h, 1, 0), below = ovgeom::LineTop(h, 2, 0);
        EXPECT_FALSE(ink::DarkBox(img, wxRect(0, top, 98, below - top)).IsEmpty());
        EXPECT_TRUE(ink::DarkBox(img, wxRect(0, below + 1, 98, 4 * rh)).IsEmpty());
    }
}

TEST_F(GridPaint, ModesTurnTitleLinesIntoOrdinaryLines) {
    g->SetLineParam(1, -1);
    g->SetLineStyle(true);
    wxImage img = Render(g, wxSize(400, 220), false);
    EXPECT_EQ(Pixel(img, 230, Mid(1)), Opaque(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)));
}

TEST_F(GridPaint, ImageCellShowsTheTickOnlyForImageOne) {
    g->SetValue(2, 0, "1");
    g->SetValue(2, 1, "");
    wxImage img = Render(g, wxSize(400, 220), false);
    auto greenIn = [&](int line) {
        int n = 0;
        for (int y = ovgeom::LineTop(h, line, 0); y < ovgeom::LineTop(h, line, 0) + rh; ++y)
            for (int x = 200; x < 240; ++x) {
                wxColour c = Pixel(img, x, y);
                n += c.Green() > 100 && c.Red() < 80 && c.Blue() < 80;
            }
        return n;
    };
    EXPECT_GT(greenIn(0), 3);
    EXPECT_EQ(greenIn(1), 0);
}

TEST_F(GridPaint, PaintingVisitsOnlyTheVisibleLines) {
    g->LockPaint();
    for (int i = 0; i < 100000; ++i) g->SetValue(0, g->InsertLine(-1), wxString::Format("%d", i));
    g->UnlockPaint();
    const wxSize size(400, 300);
    const int visible = size.y / rh + 2;
    wxBitmap bmp(size);
    wxMemoryDC dc(bmp);
    int drawn = g->Draw(dc, size, false);
    EXPECT_GT(drawn, 0);
    EXPECT_LE(drawn, visible * 3);
    // Far down the list the same amount is drawn.
    wxScrollWinEvent thumb(wxEVT_SCROLLWIN_THUMBTRACK, 50000 * rh, wxVERTICAL);
    g->GetEventHandler()->ProcessEvent(thumb);
    EXPECT_EQ(g->GetYOffset(), 50000 * rh);
    drawn = g->Draw(dc, size, false);
    EXPECT_GT(drawn, 0);
    EXPECT_LE(drawn, visible * 3);
}

TEST_F(GridPaint, ScrollStepsAndLimits) {
    // Lines that fit: neither the wheel nor a page step moves anything.
    wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
    wheel.m_wheelRotation = -120;
    wheel.m_wheelAxis = wxMOUSE_WHEEL_VERTICAL;
    g->GetEventHandler()->ProcessEvent(wheel);
    EXPECT_EQ(g->GetYOffset(), 0);

    for (int i = 0; i < 200; ++i) g->InsertLine(-1);
    const int client = g->GetClientSize().y;
    const int maxOffset = rh * (g->GetLine() + 1) - client;
    ASSERT_GT(maxOffset, 20 * (h + 7));
    wxScrollWinEvent page(wxEVT_SCROLLWIN_PAGEDOWN, 0, wxVERTICAL);
    g->GetEventHandler()->ProcessEvent(page);
    EXPECT_EQ(g->GetYOffset(), 20 * (h + 7));
    wxScrollWinEvent up(wxEVT_SCROLLWIN_LINEUP, 0, wxVERTICAL);
    g->GetEventHandler()->ProcessEvent(up);
    EXPECT_EQ(g->GetYOffset(), 20 * (h + 7) - (h + 7));
    for (int i = 0; i < 20; ++i) g->GetEventHandler()->ProcessEvent(page);
    EXPECT_EQ(g->GetYOffset(), maxOffset);
    g->GetEventHandler()->ProcessEvent(wheel);
    EXPECT_EQ(g->GetYOffset(), maxOffset);
    wheel.m_wheelRotation = 120;
    g->GetEventHandler()->ProcessEvent(wheel);
    EXPECT_EQ(g->GetYOffset(), maxOffset - 120);
    // Selecting a line far up brings it into view below the header.
    g->SelectLine(3);
    EXPECT_EQ(g->GetYOffset(), 3 * rh);
    // Deleting lines while scrolled keeps the offset within the content.
    for (int i = 0; i < 200; ++i) g->DeleteLine(0);
    EXPECT_EQ(g->GetYOffset(), 0);
}

}  // namespace

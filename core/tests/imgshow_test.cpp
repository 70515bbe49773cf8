// The image view: the dragged rectangle in pixels of the unscaled picture at different zooms,
// centred and scrolled pictures, and the event posted for a finished selection.
#include "imgshow.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include <memory>

#include "testwx.h"

namespace {

// A frame holding a panel (the view's parent, which counts the selection events) and a view
// of 600 x 400 client pixels without a border.
class ImageView : public testing::Test {
protected:
    void SetUp() override {
        m_frame = new wxFrame(nullptr, wxID_ANY, L"view", wxDefaultPosition, wxSize(800, 600));
        m_parent = new wxPanel(m_frame);
        m_view = new ImgShow(m_parent, 6016, 0, wxPoint(0, 0), wxSize(600, 400));
        m_parent->Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) {
            if (e.GetId() == 6022 && e.GetEventObject() == m_view) ++m_posted;
        });
        m_frame->Show();
        kobtest::Yield();
        m_view->SetScroll();
        ASSERT_EQ(m_view->GetClientSize(), wxSize(600, 400));
    }
    void TearDown() override {
        m_view->SetImage(nullptr, 0);
        m_frame->Destroy();
        kobtest::Yield();
    }
    void Show(int w, int h, int zoom) {
        m_image = std::make_unique<wxImage>(w, h);
        m_view->SetImage(m_image.get(), zoom);
    }
    void Mouse(wxEventType type, int x, int y) {
        wxMouseEvent ev(type);
        ev.m_x = x;
        ev.m_y = y;
        ev.SetEventObject(m_view);
        m_view->GetEventHandler()->ProcessEvent(ev);
    }
    // Presses at (x, y), moves to (x2, y2) and releases there; returns how many selection
    // events reached the parent.
    int Drag(int x, int y, int x2, int y2) {
        m_posted = 0;
        Mouse(wxEVT_LEFT_DOWN, x, y);
        Mouse(wxEVT_MOTION, x2, y2);
        Mouse(wxEVT_LEFT_UP, x2, y2);
        kobtest::Yield();
        return m_posted;
    }

    wxFrame* m_frame = nullptr;
    wxPanel* m_parent = nullptr;
    ImgShow* m_view = nullptr;
    std::unique_ptr<wxImage> m_image;
    int m_posted = 0;
};

struct DragCase {
    int zoom;
    int x, y, x2, y2;  // press and release in window pixels
    wxRect want;       // in picture pixels
    bool posted;
};

TEST_F(ImageView, SelectionIsConvertedToPicturePixelsAtEachZoom) {
    // A 200 x 100 picture, centred: at 100 % its corner is at (200, 150), at 50 % at (250, 175),
    // at 200 % at (100, 100).
    const DragCase cases[] = {
        {100, 210, 160, 210, 160, wxRect(10, 10, 0, 0), false},    // a click
        {100, 210, 160, 220, 170, wxRect(10, 10, 10, 10), false},  // 11 window pixels
        {100, 210, 160, 221, 171, wxRect(10, 10, 11, 11), true},   // 12
        {100, 210, 160, 222, 172, wxRect(10, 10, 12, 12), true},   // 13
        {100, 210, 160, 240, 161, wxRect(10, 10, 31, 1), false},   // too flat
        {50, 260, 185, 265, 190, wxRect(20, 20, 11, 11), true},    // 6 pixels at 50 %
        {200, 120, 120, 142, 142, wxRect(10, 10, 11, 11), true},   // 23 pixels at 200 %
        {200, 120, 120, 141, 141, wxRect(10, 10, 10, 10), false},  // 22 pixels at 200 %
        {100, 150, 200, 249, 219, wxRect(0, 50, 100, 20), true},   // from left of the picture
        {100, 100, 140, 599, 399, wxRect(0, 0, 200, 100), true},   // past every edge: clipped
        {100, 500, 160, 550, 200, wxRect(200, 10, 0, 40), false},  // wholly right of it
    };
    for (const DragCase& c : cases) {
        Show(200, 100, c.zoom);
        ASSERT_EQ(m_view->GetZoom(), c.zoom);
        const bool posted = Drag(c.x, c.y, c.x2, c.y2) == 1;
        EXPECT_EQ(m_view->m_rcSelection, c.want)
            << "zoom " << c.zoom << " drag " << c.x << "," << c.y << " to " << c.x2 << "," << c.y2;
        EXPECT_EQ(posted, c.posted) << "zoom " << c.zoom << " drag " << c.x << "," << c.y;
    }
}

TEST_F(ImageView, ScrolledPictureConvertsWithTheOffsetsSubtracted) {
    Show(1000, 300, 100);  // wider than the view: a horizontal scroll bar
    m_view->ScrollWin(wxHORIZONTAL, 300);
    // From above the picture down past it.
    EXPECT_EQ(Drag(0, 0, 19, 399), 1);
    EXPECT_EQ(m_view->m_rcSelection, wxRect(300, 0, 20, 300));

    m_view->ScrollWin(wxHORIZONTAL, 5000);  // kept within the picture
    EXPECT_EQ(Drag(0, 0, 19, 399), 1);
    EXPECT_EQ(m_view->m_rcSelection.x, 1000 - m_view->GetClientSize().x);
}

TEST_F(ImageView, ScrollBarsAndWheelMoveThePictureWithinItsEdges) {
    Show(2000, 2000, 100);
    const int maxX = 2000 - m_view->GetClientSize().x;
    auto scroll = [this](wxEventType type, int orient, int pos = 0) {
        wxScrollWinEvent ev(type, pos, orient);
        ev.SetEventObject(m_view);
        m_view->GetEventHandler()->ProcessEvent(ev);
        return m_view->BitmapOrigin();
    };
    EXPECT_EQ(scroll(wxEVT_SCROLLWIN_LINEUP, wxHORIZONTAL).x, 0);
    EXPECT_EQ(scroll(wxEVT_SCROLLWIN_LINEDOWN, wxHORIZONTAL).x, -20);
    EXPECT_EQ(scroll(wxEVT_SCROLLWIN_PAGEDOWN, wxHORIZONTAL).x, -420);
    EXPECT_EQ(scroll(wxEVT_SCROLLWIN_PAGEUP, wxHORIZONTAL).x, -20);
    EXPECT_EQ(scroll(wxEVT_SCROLLWIN_THUMBTRACK, wxHORIZONTAL, 1000).x, -1000);
    EXPECT_EQ(scroll(wxEVT_SCROLLWIN_BOTTOM, wxHORIZONTAL).x, -maxX);
    EXPECT_EQ(scroll(wxEVT_SCROLLWIN_LINEDOWN, wxHORIZONTAL).x, -maxX);
    EXPECT_EQ(scroll(wxEVT_SCROLLWIN_TOP, wxHORIZONTAL).x, 0);

    wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
    wheel.m_wheelRotation = -120;
    wheel.SetEventObject(m_view);
    m_view->GetEventHandler()->ProcessEvent(wheel);
    EXPECT_EQ(m_view->BitmapOrigin().y, -120);
    wheel.m_wheelRotation = 500;
    m_view->GetEventHandler()->ProcessEvent(wheel);
    EXPECT_EQ(m_view->BitmapOrigin().y, 0);

    // A picture that fits does not scroll with the wheel.
    Show(200, 100, 100);
    wheel.m_wheelRotation = -120;
    m_view->GetEventHandler()->ProcessEvent(wheel);
    EXPECT_EQ(m_view->BitmapOrigin(), wxPoint(200, 150));
}

TEST_F(ImageView, DraggingUpAndLeftKeepsOnlyTheLastStep) {
    Show(200, 100, 100);
    m_posted = 0;
    Mouse(wxEVT_LEFT_DOWN, 300, 220);
    Mouse(wxEVT_MOTION, 280, 200);  // up-left: the mouse becomes the corner
    Mouse(wxEVT_MOTION, 270, 190);
    Mouse(wxEVT_LEFT_UP, 0, 0);  // the release position is not used
    kobtest::Yield();
    // The corner (280, 200) to the mouse (270, 190): 11 x 11 window pixels at (270, 190),
    // 70 pixels right of the picture's corner, which single precision reads as 69.
    EXPECT_EQ(m_view->m_rcSelection, wxRect(69, 40, 10, 10));
    EXPECT_EQ(m_posted, 0);
}

TEST_F(ImageView, WithoutAPictureNothingIsSelected) {
    m_view->m_rcSelection = wxRect(1, 2, 3, 4);
    EXPECT_EQ(Drag(10, 10, 200, 200), 0);
    EXPECT_EQ(m_view->m_rcSelection, wxRect(1, 2, 3, 4));

    // The picture taken away during a drag: the release only ends the drag.
    Show(200, 100, 100);
    m_posted = 0;
    Mouse(wxEVT_LEFT_DOWN, 210, 160);
    Mouse(wxEVT_MOTION, 300, 220);
    m_view->SetImage(nullptr, 0);
    Mouse(wxEVT_LEFT_UP, 300, 220);
    kobtest::Yield();
    EXPECT_EQ(m_posted, 0);
    EXPECT_EQ(m_view->m_rcSelection, wxRect(1, 2, 3, 4));
}

TEST_F(ImageView, FitChoosesTheLargestZoomThatShowsThePictureWhole) {
    Show(1200, 400, 0);
    EXPECT_EQ(m_view->GetZoom(), 50);
    Show(100, 100, 0);
    EXPECT_EQ(m_view->GetZoom(), 200);  // never above 200
    Show(10000, 10, 0);
    EXPECT_EQ(m_view->GetZoom(), 10);  // never below 10
    Show(200, 100, 300);
    EXPECT_EQ(m_view->GetZoom(), 200);  // out of range means fit
}

}  // namespace

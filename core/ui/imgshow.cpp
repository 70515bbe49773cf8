/*
 * Keeps a scaled copy of a caller-owned wxImage and paints it at two scroll offsets. SetImage and
 * SetZoom rebuild the owned bitmap; SetScroll then derives the bars and clamps the offsets from
 * the client and scaled sizes, and UpdatePaint repaints at once. Scroll bars, the wheel and
 * ScrollWin all move the same offsets, limited by MaxOffset. A left-button drag draws a red
 * rectangle in client coordinates; on release it is mapped back through BitmapOrigin and the zoom
 * into picture pixels, clipped to the picture, and reported with a queued event.
 */
#include "imgshow.h"

#include <wx/dcclient.h>
#include <wx/settings.h>

#include <algorithm>
#include <cstdlib>

// clang-format off
wxBEGIN_EVENT_TABLE(ImgShow, wxWindow)
    EVT_PAINT(ImgShow::OnPaint)
    EVT_SIZE(ImgShow::OnSize)
    EVT_SCROLLWIN(ImgShow::OnScrollWin)
    EVT_MOUSEWHEEL(ImgShow::OnMouseWheel)
    EVT_LEFT_DOWN(ImgShow::OnLeftDown)
    EVT_LEFT_UP(ImgShow::OnLeftUp)
    EVT_MOTION(ImgShow::OnMotion)
wxEND_EVENT_TABLE()
// clang-format on

ImgShow::ImgShow(wxWindow* parent, wxWindowID id, long style, const wxPoint& pos,
                 const wxSize& size)
    : wxWindow(parent, id, pos, size, style | wxHSCROLL | wxVSCROLL, wxPanelNameStr) {
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
}

// Only the bitmap is owned; m_pImage belongs to the caller.
ImgShow::~ImgShow() { delete m_pBitmap; }

void ImgShow::SetImage(wxImage* image, int zoom) {
    if (image) {
        m_pImage = image;
        SetZoom(zoom);
        return;
    }
    if (!m_pBitmap) return;
    delete m_pBitmap;
    m_pBitmap = nullptr;
    m_pImage = nullptr;
    m_rcScaled = wxRect(0, 0, 0, 0);
    SetScroll();
    UpdatePaint(nullptr);
}

void ImgShow::SetZoom(int zoom) {
    if (!m_pImage || !m_pImage->IsOk()) return;
    const int iw = m_pImage->GetWidth();
    const int ih = m_pImage->GetHeight();
    // The fitting zoom is the smaller of the two sides' ratios, so the whole picture fits: client
    // 800 by 600 and picture 1600 by 2400 give zx 50, zy 25, zoom 25.
    if (zoom < 10 || zoom > 200) {
        const int zx = static_cast<int>(m_rcClient.width / (iw / 100.0));
        const int zy = static_cast<int>(m_rcClient.height / (ih / 100.0));
        zoom = std::min(std::max(std::min(zx, zy), 10), 200);
    }
    m_nZoom = zoom;
    delete m_pBitmap;
    // At 100 the bitmap is converted directly, without scaling.
    if (zoom == 100) {
        m_pBitmap = new wxBitmap(*m_pImage);
    } else {
        // A tiny picture at a small zoom still keeps one pixel.
        const int w = std::max(1, static_cast<int>(iw * zoom / 100.0));
        const int h = std::max(1, static_cast<int>(ih * zoom / 100.0));
        m_pBitmap = new wxBitmap(m_pImage->Scale(w, h, wxIMAGE_QUALITY_HIGH));
    }
    // The scaled size follows the bitmap actually made, which SetScroll and BitmapOrigin then use.
    m_rcScaled = wxRect(0, 0, m_pBitmap->GetWidth(), m_pBitmap->GetHeight());
    SetScroll();
    UpdatePaint(nullptr);
}

void ImgShow::UpdatePaint(wxRect* rect) {
    if (rect)
        RefreshRect(*rect, true);
    else
        Refresh(true);
    // Update paints the invalidated area now instead of at the next idle moment.
    Update();
}

int ImgShow::MaxOffset(int orient) const {
    const int over = orient == wxHORIZONTAL ? m_rcScaled.width - m_rcClient.width
                                            : m_rcScaled.height - m_rcClient.height;
    // Scaled 1200 wide in a client 800 wide gives at most 400; a picture that fits gives 0.
    return std::max(over, 0);
}

void ImgShow::SetScroll() {
    // Showing or hiding a bar changes the client size, which may change what the other
    // direction needs: repeat until the size stays.
    for (int round = 0; round < 3; ++round) {
        const wxSize client = GetClientSize();
        m_rcClient = wxRect(0, 0, client.x, client.y);
        for (int orient : {wxHORIZONTAL, wxVERTICAL}) {
            const int scaled = orient == wxHORIZONTAL ? m_rcScaled.width : m_rcScaled.height;
            const int page = orient == wxHORIZONTAL ? client.x : client.y;
            int& offset = Offset(orient);
            if (scaled > page) {
                // After a resize the offset may point past the end of the picture.
                offset = std::min(offset, MaxOffset(orient));
                // Range is the scaled size and page the client size, so the thumb shows the
                // visible fraction.
                SetScrollbar(orient, offset, page, scaled);
            } else {
                offset = 0;
                // A zero range hides the bar.
                SetScrollbar(orient, 0, 0, 0);
            }
        }
        if (GetClientSize() == client) break;
    }
}

void ImgShow::ScrollWin(int orient, int position) {
    int& offset = Offset(orient);
    offset = std::min(std::max(position, 0), MaxOffset(orient));
    // Only the thumb is moved here; painting reads the offset through BitmapOrigin.
    SetScrollPos(orient, offset);
    UpdatePaint(nullptr);
}

void ImgShow::Scroll(int dx, int dy) {
    if (dx) ScrollWin(wxHORIZONTAL, m_nOffX + dx);
    if (dy) ScrollWin(wxVERTICAL, m_nOffY + dy);
}

wxPoint ImgShow::BitmapOrigin() const {
    const int dw = m_rcClient.width - m_rcScaled.width;
    const int dh = m_rcClient.height - m_rcScaled.height;
    // A smaller picture is centred: client 800, scaled 400 gives x 200. A larger one shifts left
    // by the offset.
    return wxPoint(dw > 0 ? dw / 2 - m_nOffX : -m_nOffX, dh > 0 ? dh / 2 - m_nOffY : -m_nOffY);
}

int ImgShow::ToPicture(int length, int zoom) {
    if (zoom <= 0) return 0;
    // Single precision as the view has always converted: 11 window pixels at 100 % give 10.
    const float ratio = static_cast<float>(length) / static_cast<float>(zoom);
    return static_cast<int>(static_cast<double>(ratio) * 100.0);
}

void ImgShow::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    const wxSize client = GetClientSize();
    m_rcClient.width = client.x;
    m_rcClient.height = client.y;
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    // The whole background is cleared each time, so an old bitmap position or drag rectangle
    // leaves no trace.
    dc.Clear();
    if (m_pBitmap && m_pBitmap->IsOk()) dc.DrawBitmap(*m_pBitmap, BitmapOrigin(), true);
    if (m_bSelecting) {
        dc.SetPen(*wxRED_PEN);
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(m_rcDrag);
    }
}

void ImgShow::OnSize(wxSizeEvent& event) {
    SetScroll();
    UpdatePaint(nullptr);
    event.Skip();
}

void ImgShow::OnScrollWin(wxScrollWinEvent& event) {
    const int orient = event.GetOrientation();
    const wxEventType type = event.GetEventType();
    int position = Offset(orient);
    // Thumb events carry an absolute position; line steps are 20 and page steps 400 scaled pixels
    // whatever the window size, and ScrollWin clamps the result.
    if (type == wxEVT_SCROLLWIN_THUMBTRACK || type == wxEVT_SCROLLWIN_THUMBRELEASE)
        position = event.GetPosition();
    else if (type == wxEVT_SCROLLWIN_LINEUP)
        position -= 20;
    else if (type == wxEVT_SCROLLWIN_LINEDOWN)
        position += 20;
    else if (type == wxEVT_SCROLLWIN_PAGEUP)
        position -= 400;
    else if (type == wxEVT_SCROLLWIN_PAGEDOWN)
        position += 400;
    else if (type == wxEVT_SCROLLWIN_TOP)
        position = 0;
    else if (type == wxEVT_SCROLLWIN_BOTTOM)
        position = MaxOffset(orient);
    ScrollWin(orient, position);
}

void ImgShow::OnMouseWheel(wxMouseEvent& event) {
    // Vertical only, and only when the picture is taller than the window; a rotation of 120
    // scrolls up 120 pixels.
    if (m_rcScaled.height > m_rcClient.height) Scroll(0, -event.GetWheelRotation());
}

void ImgShow::OnLeftDown(wxMouseEvent& event) {
    // With no bitmap no drag starts, so OnMotion and OnLeftUp then do nothing.
    if (!m_bSelectable || !m_pBitmap || !m_pBitmap->IsOk()) return;
    m_bSelecting = true;
    m_rcDrag = wxRect(event.GetPosition(), wxSize(0, 0));
}

void ImgShow::OnMotion(wxMouseEvent& event) {
    if (!m_bSelecting) return;
    // The previous rectangle is kept so its place is repainted as well.
    wxRect area = m_rcDrag;
    const wxPoint corner = m_rcDrag.GetTopLeft();
    const wxPoint mouse = event.GetPosition();
    m_rcDrag = wxRect(std::min(corner.x, mouse.x), std::min(corner.y, mouse.y),
                      std::abs(mouse.x - corner.x) + 1, std::abs(mouse.y - corner.y) + 1);
    area.width = std::max(area.width, m_rcDrag.width);
    area.height = std::max(area.height, m_rcDrag.height);
    UpdatePaint(&area);
}

void ImgShow::OnLeftUp(wxMouseEvent&) {
    if (!m_bSelecting) return;
    // Cleared before the repaint so the red rectangle is erased.
    m_bSelecting = false;
    const wxSize client = GetClientSize();
    // BitmapOrigin reads m_rcClient, so the current client size is taken first.
    m_rcClient.width = client.x;
    m_rcClient.height = client.y;
    UpdatePaint(nullptr);
    if (!m_pImage || !m_pImage->IsOk() || !m_pBitmap) return;
    const int iw = m_pImage->GetWidth();
    const int ih = m_pImage->GetHeight();
    const wxPoint origin = BitmapOrigin();
    const int zoom = GetZoom();
    wxRect sel;
    sel.width = ToPicture(m_rcDrag.width, zoom);
    sel.height = ToPicture(m_rcDrag.height, zoom);
    // A start left of or above the picture counts from its edge. At zoom 50 with origin x 100, a
    // drag from x 300 starts at picture x (300 - 100) * 100 / 50 = 400.
    sel.x = m_rcDrag.x > origin.x ? ToPicture(m_rcDrag.x - origin.x, zoom) : 0;
    sel.y = m_rcDrag.y > origin.y ? ToPicture(m_rcDrag.y - origin.y, zoom) : 0;
    // A rectangle reaching past the picture is cut at its right and bottom edges; one lying
    // wholly beyond them is empty.
    sel.x = std::min(sel.x, iw);
    sel.y = std::min(sel.y, ih);
    sel.width = std::max(0, std::min(sel.width, iw - sel.x));
    sel.height = std::max(0, std::min(sel.height, ih - sel.y));
    m_rcSelection = sel;
    // Both sides must exceed 10, so 10 by 10 posts nothing; the queued event reaches the parent
    // after this handler returns, and m_rcSelection already holds the rectangle.
    if (sel.width > 10 && sel.height > 10 && GetParent()) {
        auto* done = new wxCommandEvent(wxEVT_BUTTON, IMGSHOW_SELECTION_ID);
        done->SetEventObject(this);
        wxQueueEvent(GetParent()->GetEventHandler(), done);
    }
}

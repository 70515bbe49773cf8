// ImgShow: the image view of both programs (KobImg's scans, KobSQL's attachments). It shows one
// picture scaled to a zoom percentage, centred when smaller than the window and scrollable when
// larger, and lets the user drag a rectangle with the left mouse button (around a coding line or a
// QR code). On release the rectangle is converted into pixels of the unscaled picture
// (m_rcSelection) and, when larger than 10 by 10 pixels, a button event with id
// IMGSHOW_SELECTION_ID is posted to the parent. GUI thread only.
#pragma once

#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/window.h>

// Id of the button event the view posts to its parent when a selection is finished.
constexpr int IMGSHOW_SELECTION_ID = 6022;

class ImgShow : public wxWindow {
public:
    // The window gets style plus both scroll-bar styles and the system's window colour.
    ImgShow(wxWindow* parent, wxWindowID id, long style = 0, const wxPoint& pos = wxDefaultPosition,
            const wxSize& size = wxDefaultSize);
    // Deletes the scaled bitmap, never the picture.
    ~ImgShow() override;

    // Shows image (not owned: the caller keeps it alive while it is shown) at zoom; null takes
    // the picture away and clears the view.
    void SetImage(wxImage* image, int zoom);
    // Nothing without a picture. 10 to 200 shows the picture at that percentage; any other
    // value fits it into the client size read by the last SetScroll (the zoom then computed,
    // limited to 10..200, is what GetZoom returns).
    void SetZoom(int zoom);
    int GetZoom() const { return m_nZoom; }
    // Invalidates rect (the whole window when null), erasing the background, and updates now.
    void UpdatePaint(wxRect* rect);
    // Reads the client size and shows a scroll bar in each direction where the scaled picture
    // is larger; where it fits the bar goes away and the offset becomes 0.
    void SetScroll();
    // Scrolls by the given pixels of the scaled picture, kept within the picture.
    void Scroll(int dx, int dy);
    // Sets the offset of orient (wxHORIZONTAL or wxVERTICAL) to position, kept within the
    // picture, and repaints.
    void ScrollWin(int orient, int position);

    // Where the scaled picture's top-left corner lies in client coordinates.
    wxPoint BitmapOrigin() const;
    // A length in window pixels as picture pixels at zoom (truncated).
    static int ToPicture(int length, int zoom);

    // Rectangle selection with the left button; on by default. Off, the mouse only scrolls.
    void EnableSelection(bool enable) { m_bSelectable = enable; }

    wxRect m_rcSelection;  // the last finished selection, in pixels of the unscaled picture

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnScrollWin(wxScrollWinEvent& event);
    void OnMouseWheel(wxMouseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    int& Offset(int orient) { return orient == wxHORIZONTAL ? m_nOffX : m_nOffY; }
    int MaxOffset(int orient) const;

    int m_nZoom = 0;                // percent in use; 0 until the first picture
    int m_nOffX = 0;                // scaled pixels scrolled out at the left
    int m_nOffY = 0;                // scaled pixels scrolled out at the top
    wxRect m_rcScaled;              // size of the scaled bitmap
    wxRect m_rcClient;              // client size as last read by SetScroll
    wxImage* m_pImage = nullptr;    // the picture shown, not owned
    wxBitmap* m_pBitmap = nullptr;  // the picture at the zoom, owned
    bool m_bSelectable = true;      // selection drags are allowed
    bool m_bSelecting = false;      // a selection drag is in progress
    wxRect m_rcDrag;                // the rectangle being dragged, client coordinates

    wxDECLARE_EVENT_TABLE();
};

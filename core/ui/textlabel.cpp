#include "textlabel.h"

#include <wx/dcclient.h>
#include <wx/settings.h>

#include "linebreak.h"

// clang-format off
wxBEGIN_EVENT_TABLE(CTextLabel, wxWindow)
    EVT_PAINT(CTextLabel::OnPaint)
wxEND_EVENT_TABLE()
// clang-format on

CTextLabel::CTextLabel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                       long style)
    : wxWindow(parent, id, pos, size, wxBORDER_SUNKEN),
      m_nStyle(style),
      m_colText(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT)),
      m_colBack(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)) {
    int height = 0;
    {
        wxClientDC dc(this);
        dc.SetFont(GetFont());
        height = dc.GetCharHeight();
    }
    SetInitialSize(wxSize(size.GetWidth(), height + 8));
    Disable();
}

CTextLabel::~CTextLabel() = default;

// Painted at the windowing system's next pass: a page that sets several labels at once pays one
// paint, not a round trip to the display for each.
void CTextLabel::Repaint() { Refresh(true); }

void CTextLabel::SetLabel(const wxString& label) {
    m_strLabel = label;
    Repaint();
}

void CTextLabel::SetTextColour(const wxColour& colour) {
    m_colText = colour;
    Repaint();
}

bool CTextLabel::SetBackgroundColour(const wxColour& colour) {
    m_colBack = colour;
    Repaint();
    return true;
}

void CTextLabel::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    dc.SetBackground(wxBrush(m_colBack, wxBRUSHSTYLE_SOLID));
    dc.Clear();
    dc.SetFont(GetFont());
    // The window is disabled (it must never take input), so the toolkit would grey its text:
    // draw it in the label's own colour instead.
    dc.SetTextForeground(m_colText);
    wxDCPenChanger pen(dc, wxPen(m_colText, 1, wxPENSTYLE_SOLID));
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const wxSize client = GetClientSize();
    Text(&dc, wxPoint(3, client.GetHeight()), client.GetWidth() - 6, m_strLabel, m_nStyle);
}

wxString CTextLabel::FitText(wxDC& dc, int width, wxString text) {
    wxCoord w = 0, h = 0;
    dc.GetTextExtent(text, &w, &h);
    if (w <= width) return text;
    while (w > width && !text.empty()) {
        text.RemoveLast();
        dc.GetTextExtent(text + "...", &w, &h);
    }
    if (!text.empty()) return text + "...";
    text = "...";
    dc.GetTextExtent(text, &w, &h);
    while (!text.empty() && w >= width) {
        text.RemoveLast();
        dc.GetTextExtent(text, &w, &h);
    }
    return text;
}

void CTextLabel::Text(wxDC* dc, wxPoint point, int width, wxString text, long style) {
    // A label is one line: a value stored with line ends is shown on it joined.
    text = FitText(*dc, width, OneLineText(text));
    wxCoord w = 0, h = 0;
    dc->GetTextExtent(text, &w, &h);
    int x = point.x;
    if (style & wxALIGN_RIGHT)
        x = point.x + width - w;
    else if (style & (wxALIGN_CENTRE_HORIZONTAL | wxALIGN_CENTRE_VERTICAL))
        x = point.x + (width - w) / 2;
    const int y = (style & wxALIGN_BOTTOM) ? point.y : (point.y - h) / 2;
    dc->DrawText(text, x, y);
}

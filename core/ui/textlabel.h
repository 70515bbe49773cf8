// CTextLabel: a display-only field (sunken box, one line of text set by the program) that never
// takes the focus or mouse input; and CTextLabel::Text, the routine that draws a text fitted into
// a width (shortened with "...") and aligned, which the printouts use on their own device
// contexts. GUI thread only.
#pragma once

#include <wx/colour.h>
#include <wx/dc.h>
#include <wx/window.h>

class CTextLabel : public wxWindow {
public:
    // The window gets only the sunken border; style holds the alignment bits of Text
    // (wxALIGN_RIGHT, wxALIGN_CENTRE_HORIZONTAL, wxALIGN_CENTRE_VERTICAL, wxALIGN_BOTTOM). The
    // initial size is the width asked for by one character height plus 8: the height asked for
    // is not used. The label starts disabled.
    CTextLabel(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
               const wxSize& size = wxDefaultSize, long style = 0);
    ~CTextLabel() override;

    // Each setter stores its value and has the label repainted.
    void SetLabel(const wxString& label) override;
    wxString GetLabel() const override { return m_strLabel; }
    void SetTextColour(const wxColour& colour);
    bool SetBackgroundColour(const wxColour& colour) override;

    // Draws text in the context's font and text colour, fitted into width and aligned by style.
    // Horizontally: wxALIGN_RIGHT ends it at point.x + width; wxALIGN_CENTRE_HORIZONTAL or
    // wxALIGN_CENTRE_VERTICAL centres it; otherwise it starts at point.x. Vertically:
    // wxALIGN_BOTTOM puts its top edge at point.y; otherwise it is centred between 0 and point.y.
    static void Text(wxDC* dc, wxPoint point, int width, wxString text, long style);
    // The text as Text draws it: unchanged when it fits the width; otherwise shortened from the
    // end with "..." appended until it fits; when no character can stay, the longest run of dots
    // narrower than the width (possibly nothing).
    static wxString FitText(wxDC& dc, int width, wxString text);

    long m_nStyle;        // alignment bits for Text
    wxString m_strLabel;  // the text shown
    wxColour m_colText;   // text colour
    wxColour m_colBack;   // background colour

private:
    void OnPaint(wxPaintEvent& event);
    void Repaint();

    wxDECLARE_EVENT_TABLE();
};

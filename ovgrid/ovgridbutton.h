// OVGridButton: the in-place editor of an image column, an image toggle. The cell text is the
// index of the image shown; each click or Space advances it, wrapping after the last image.
#pragma once

#include <wx/imaglist.h>
#include <wx/window.h>

#include "ovgrid.h"

class OVGridButton : public wxWindow, public OVGridEditorBase {
public:
    explicit OVGridButton(OVGrid* grid);
    ~OVGridButton() override;

    wxWindow* Window() override { return this; }
    bool Select() override;
    void UpdateValue(bool commit) override;
    // Advances the image (modified, repainted at once) and raises OV_GRID_CHANGE.
    void Change();

    long GetImageIndex() const { return m_index; }
    wxImageList* GetImageList() const { return m_images; }
    // Replaces the images by width x height images cut from the strip; false for sizes below 1
    // or an invalid strip, leaving the old images.
    bool SetImages(int width, int height, const wxBitmap& strip);
    // Back to the built-in pair of check boxes (0 empty, 1 ticked), nothing pending.
    void Reset();

    // The built-in 26 x 13 strip: an empty and a ticked check box.
    static wxBitmap DefaultStrip();

    void OnPaint(wxPaintEvent& event);
    void OnMouseLeftDown(wxMouseEvent& event);
    void OnMouseRightDown(wxMouseEvent& event);
    void OnChar(wxKeyEvent& event);
    void OnKillFocus(wxFocusEvent& event);

private:
    long m_index = 0;
    wxImageList* m_images = nullptr;

    wxDECLARE_EVENT_TABLE();
};

/*
 * Implements the in-place editor of an image column. The cell's text holds an image index:
 * UpdateValue(false) loads it when Select opens the editor, Change advances it on a left click or
 * a plain Space, and UpdateValue(true) writes it back when CloseEditor runs on losing the focus.
 * The editor is created hidden at zero size. It draws the current image from its own image list,
 * which is the built-in check-box strip unless SetImages replaced it.
 */
#include "ovgridbutton.h"

#include <wx/dcclient.h>

#include "ovgridedit.h"

namespace {

// Two 13 x 13 check boxes side by side: 0 empty, 1 ticked. "." is transparent.
const char* xpm_checkbox[] = {
    "26 13 9 1",
    ". c None",
    "b c #1C3A78",
    "1 c #F4F4F4",
    "2 c #EAEAEA",
    "3 c #E0E0E0",
    "4 c #D6D6D6",
    "5 c #CCCCCC",
    "g c #1E9E32",
    "G c #137A22",
    "bbbbbbbbbbbbbbbbbbbbbbbbbb",
    "b11111111111bb11111111111b",
    "b11111111111bb1111111111gb",
    "b22222222222bb222222222GGb",
    "b22222222222bb22222222GG2b",
    "b33333333333bb3g33333GG33b",
    "b33333333333bb3GG333GG333b",
    "b44444444444bb44GG4GG4444b",
    "b44444444444bb444GGG44444b",
    "b55555555555bb5555G555555b",
    "b55555555555bb55555555555b",
    "b55555555555bb55555555555b",
    "bbbbbbbbbbbbbbbbbbbbbbbbbb",
};

}  // namespace

wxBitmap OVGridButton::DefaultStrip() { return wxBitmap(xpm_checkbox); }

OVGridButton::OVGridButton(OVGrid* grid)
    : wxWindow(grid, 0, wxDefaultPosition, wxDefaultSize, 0, wxPanelNameStr),
      OVGridEditorBase(grid) {
    // Stays invisible and sizeless until Select places it over a cell, so the grid can create one
    // per column up front.
    SetSize(0, 0);
    Hide();
    SetImages(13, 13, DefaultStrip());
}

OVGridButton::~OVGridButton() { delete m_images; }

// Detach first drops the pending edit, so a reused button never commits a toggle into its next
// column.
void OVGridButton::Reset() {
    Detach();
    m_index = 0;
    SetImages(13, 13, DefaultStrip());
}

bool OVGridButton::SetImages(int width, int height, const wxBitmap& strip) {
    if (width < 1 || height < 1 || !strip.IsOk()) return false;
    // The new list is built before the old one is deleted, so a strip that fails the checks above
    // leaves the old images in place.
    auto* list = new wxImageList(width, height, true);
    list->Add(strip);
    delete m_images;
    m_images = list;
    // Keeps the index inside the new list; with a 2-image strip, an index of 3 falls back to 0.
    if (m_index >= m_images->GetImageCount()) m_index = 0;
    Refresh();
    return true;
}

bool OVGridButton::Select() {
    OVGRID_GUI_THREAD_ONLY();
    // A pending toggle is not overwritten by the stored value when the editor is reopened.
    if (!m_editModified) UpdateValue(false);
    OVGridData& data = m_grid->Data();
    if (data.IndexOf(m_editColumn) < 0 || !data.IsLine(m_editLine)) return false;
    // One pixel narrower than the column and the row's font height plus 5 pixels tall.
    SetSize(wxSize(m_editColumn->width - 1, m_grid->GetFontHeight() + 5));
    Show();
    if (wxWindow::FindFocus() != this) SetFocus();
    return true;
}

void OVGridButton::UpdateValue(bool commit) {
    OVGridData& data = m_grid->Data();
    if (data.IndexOf(m_editColumn) < 0 || !data.IsLine(m_editLine)) return;
    if (!commit) {
        OVGRID_GUI_THREAD_ONLY();
        long index = 0;
        // A text that is not a base-10 index within the list shows image 0; with 2 images, "3" and
        // "x" both load as 0.
        if (!OVGridWide(m_editColumn->cells[m_editLine].text).ToLong(&index, 10) || index < 0 ||
            index >= m_images->GetImageCount())
            index = 0;
        m_index = index;
        m_editModified = false;
        Refresh();
        return;
    }
    if (!m_editModified) return;
    const wxString previous = OVGridWide(m_editColumn->cells[m_editLine].text);
    m_editColumn->cells.SetText(static_cast<size_t>(m_editLine),
                                m_index == 0 ? std::string() : std::to_string(m_index));
    m_editModified = false;
    m_grid->UpdateEvent(m_editColumn, previous);
}

void OVGridButton::Change() {
    m_editModified = true;
    int count = m_images->GetImageCount();
    // Wraps after the last image: with 2 images, 1 becomes 0.
    m_index = count > 0 ? (m_index + 1) % count : 0;
    Refresh();
    // Update paints at once, before the OV_GRID_CHANGE handlers run.
    Update();
    if (m_editColumn) m_grid->ChangeEvent(m_editColumn);
}

void OVGridButton::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    if (!m_images || m_index >= m_images->GetImageCount()) return;
    int w = 0, h = 0;
    m_images->GetSize(static_cast<int>(m_index), w, h);
    wxSize client = GetClientSize();
    m_images->Draw(static_cast<int>(m_index), dc, (client.x - w) / 2, (client.y - h) / 2,
                   wxIMAGELIST_DRAW_TRANSPARENT);
}

void OVGridButton::OnMouseLeftDown(wxMouseEvent&) { Change(); }

void OVGridButton::OnMouseRightDown(wxMouseEvent&) {
    // A right click on the toggle selects its line, as a right click on the grid would.
    if (m_editLine >= 0) m_grid->SelectLine(m_editLine);
}

void OVGridButton::OnChar(wxKeyEvent& event) {
    // Space with Ctrl or Alt held is a command, not a toggle.
    if (event.GetKeyCode() == WXK_SPACE && !OVGridIsShortcut(event)) Change();
    event.Skip();
}

void OVGridButton::OnKillFocus(wxFocusEvent& event) {
    CloseEditor();
    event.Skip();
}

// clang-format off
wxBEGIN_EVENT_TABLE(OVGridButton, wxWindow)
    EVT_KILL_FOCUS(OVGridButton::OnKillFocus)
    EVT_PAINT(OVGridButton::OnPaint)
    EVT_LEFT_DOWN(OVGridButton::OnMouseLeftDown)
    EVT_RIGHT_DOWN(OVGridButton::OnMouseRightDown)
    EVT_CHAR(OVGridButton::OnChar)
wxEND_EVENT_TABLE()
// clang-format on

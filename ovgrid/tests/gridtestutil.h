// Helpers of the grid tests: an owner frame that counts the grid's events, and typed keys
// delivered to an editor the way the widget library delivers them.
#pragma once

#include <wx/frame.h>

#include <vector>

#include "ovgrid.h"
#include "ovgridbutton.h"
#include "ovgridedit.h"

namespace gridtest {

struct Seen {
    wxEventType type;
    short column;
    int line;
    long param;
    long extra;
    wxString previous;  // OV_GRID_UPDATE: the cell's text before the commit
    wxString typed;     // OV_GRID_TOO_LONG: the number typed beyond the limit
    long limit = 0;     // OV_GRID_TOO_LONG: the column's limit
};

// A frame owning one grid (window id 6012); it records every grid event it receives. With
// onPanel the grid sits on a panel, as on the programs' pages (which brings Tab traversal).
class Owner : public wxFrame {
public:
    explicit Owner(bool show = false, bool onPanel = false, wxPoint pos = wxPoint(10, 10));

    wxWindow* parent = nullptr;  // the grid's parent: the frame or the panel
    ~Owner() override;

    OVGrid* grid = nullptr;
    std::vector<Seen> events;

    int Count(wxEventType type) const;
    void Clear() { events.clear(); }

private:
    void OnGrid(OVGridEvent& event);
    wxDECLARE_EVENT_TABLE();
};

// Sends one typed character to an editor (char hook, then char). When the editor passes the
// key on, the character is inserted the way the text field would (Backspace removes the one
// before the caret). Returns whether the key reached the field.
bool TypeKey(OVGridEdit* edit, int code, bool alt = false);
// Types every character of text.
void Type(OVGridEdit* edit, const wxString& text);
// Sends the focus loss that leaving the cell brings.
void LoseFocus(wxWindow* editor);

}  // namespace gridtest

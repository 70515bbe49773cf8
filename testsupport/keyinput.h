// Typing as the user does, with the real keyboard and mouse, through the widget library's input
// simulator. The simulator moves the display's one pointer and its keys go to the window under
// the pointer: the ctest entry of a test program that uses it takes the resource lock "pointer"
// and runs alone, and its windows stand away from the corner where other programs' windows appear.
#pragma once

#include <wx/gdicmn.h>
#include <wx/string.h>
#include <wx/uiaction.h>

class wxTextCtrl;
class wxWindow;

namespace kobtest {

// Lets the display deliver what the simulator sent, and the windows handle it.
void Wait(int ms = 150);

// Clicks the middle of the window; keyboard focus follows the pointer on a display without a
// window manager. A window on a notebook page that is not shown gets its page shown first.
void ClickOn(wxUIActionSimulator& sim, wxWindow* window);

// Types keys into the emptied field (a click on it, then the keys) and presses Tab, which takes
// the focus on to the next field; the field's text after the Tab.
wxString TypeAndTab(wxUIActionSimulator& sim, wxTextCtrl* field, const char* keys);

}  // namespace kobtest

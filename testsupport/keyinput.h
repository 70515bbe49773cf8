// Typing as the user does, with the real keyboard and mouse, through the widget library's input
// simulator. The simulator moves the display's one pointer and its keys go to the window under
// the pointer: the ctest entry of a test program that uses it takes the resource lock "pointer"
// and runs alone, and its windows stand away from the corner where other programs' windows appear.
#pragma once

#include <wx/gdicmn.h>
#include <wx/string.h>
#include <wx/uiaction.h>

#include <functional>
#include <string>

#include "testwx.h"

class wxTextCtrl;
class wxWindow;

namespace kobtest {

// Lets the display deliver what the simulator sent, and the windows handle it.
void Wait(int ms = 150);

// Clicks the middle of the window; keyboard focus follows the pointer on a display without a
// window manager. A window on a notebook page that is not shown gets its page shown first.
void ClickOn(wxUIActionSimulator& sim, wxWindow* window);

// Types keys into the emptied field (a click on it, then the keys) and presses Tab, which takes
// the focus on to the next field; the field's text after the Tab. The simulator types each
// character as on a US keyboard, with Shift where that keyboard needs it.
wxString TypeAndTab(wxUIActionSimulator& sim, wxTextCtrl* field, const char* keys);

// Presses keys by their place on the display's keyboard, whatever its layout: each character
// stands for the key that carries it (letters in lower case), pressed alone; "^" holds Shift and
// "~" holds AltGr (the key of the keyboard's third level) for the next key. On a Swiss keyboard
// "^1" types "+", "^." types ":", "^r" types "R" and "~2" types "@". A display whose keyboard has
// no AltGr fails the current test.
void PressKeys(wxUIActionSimulator& sim, const char* keys);

// Puts the text (UTF-8) on the display's clipboard, for Ctrl+V to paste; false, with the current
// test failed, when the clipboard cannot be opened.
bool PutOnClipboard(const char* text);

// Puts the text (UTF-8) in the display's primary selection, for a click of the middle mouse button
// to paste; false, with the current test failed, when it cannot be set.
bool PutOnPrimarySelection(const char* text);

// Puts the text on the clipboard, then empties the field, clicks it, pastes with Ctrl+V and
// presses Tab, as TypeAndTab does; the field's text after the Tab. What is pasted passes no key
// filter.
wxString PasteAndTab(wxUIActionSimulator& sim, wxTextCtrl* field, const char* text);

// As PasteAndTab, with the text pasted by Shift+Insert.
wxString ShiftInsertAndTab(wxUIActionSimulator& sim, wxTextCtrl* field, const char* text);

// How a text is pasted: with Ctrl+V or Shift+Insert from the clipboard, or with a click of the
// middle mouse button from the primary selection.
enum class PasteWith { CtrlV, ShiftInsert, MiddleButton };

// Pastes the text (UTF-8) over what the field holds, without emptying it first, and presses Tab;
// the field's text after the Tab. With the keys the field is clicked, its whole text selected
// (Ctrl+A) and the clipboard pasted over it; with the middle button the text is put in the primary
// selection and the field clicked with that button past the end of its text. The field is any
// window that takes text (a text field, an editable combo box, a search field).
wxString PasteOverAndTab(wxUIActionSimulator& sim, wxWindow* field, const char* text,
                         PasteWith with);

// As TypeAndTab, with the keys pressed as PressKeys presses them.
wxString PressKeysAndTab(wxUIActionSimulator& sim, wxTextCtrl* field, const char* keys);

// TypeAndTab or PressKeysAndTab.
using FieldTyping = wxString (*)(wxUIActionSimulator& sim, wxTextCtrl* field, const char* keys);

// True when the display's keyboard is a Swiss (German) one: Shift with 1, 3, 5, "." and "-"
// typed into a plain text field of a window of its own gives "+*%:_" (a US keyboard gives
// "!#%>_"). Asked of the display once per program.
bool SwissKeyboard(wxUIActionSimulator& sim);

// Types keys into the emptied field as TypeAndTab does and presses Return with the focus still in
// the field (a dialog's default button takes it); the field's text after the Return.
wxString TypeAndReturn(wxUIActionSimulator& sim, wxTextCtrl* field, const char* keys);

// An answer (ModalAnswers) that runs the dialog for real, moved away from the corner where other
// programs' windows appear: prepare fills what else it needs, then keys are typed into the text
// field id and Return is pressed (TypeAndReturn), which must confirm the dialog. Should it stay
// open, the test fails and the dialog is cancelled.
ModalAnswers::Answer TypedAndReturned(wxUIActionSimulator& sim, int id, const std::string& keys,
                                      std::function<void(wxDialog*)> prepare = {});

}  // namespace kobtest

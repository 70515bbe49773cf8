// The shortcuts of a window's menus come before its fields.
//
// A text field of the toolkit acts on some keys with Ctrl itself before the menus see them:
// Ctrl+U deletes from the caret to the start of the line, Ctrl+/ (Ctrl+Shift+7 on a Swiss
// keyboard) selects all; a date field swallows Alt with a letter; and a shortcut written with
// Shift and a digit (Ctrl+Shift+7) is never matched by the toolkit's own menu accelerators, as
// Shift turns the digit into another character. The menus then never get such a key, and the
// field edits what the user did not mean to edit.
//
// A character typed with AltGr is no shortcut: the toolkit reports AltGr as Ctrl and Alt held
// together, so that AltGr+P (which types "þ" on a Swiss keyboard) would otherwise match Ctrl+Alt+P.
#pragma once

#include <wx/accel.h>

#include <vector>

class wxFrame;

// Every key pressed in frame (in any of its fields, cell editors and other windows, before any of
// them acts on it) that is the shortcut of an item of its menu bar runs that item's command as
// its menu would, and goes no further: it types, deletes, selects and marks nothing. The item's
// enable rule is asked first; a disabled item does nothing, and the key still reaches no field.
// keys are the window's shortcuts that no menu shows, each with its command, sent to the frame
// as a menu command: the frame takes them here in place of an accelerator table, which would
// take AltGr for Ctrl and Alt. Keys no shortcut uses reach the field as before (copy, cut and
// paste among them, and every character typed with AltGr). Keys pressed in another window (a
// modal dialog, a preview) are that window's own.
void TakeMenuShortcutsFirst(wxFrame* frame, std::vector<wxAcceleratorEntry> keys = {});

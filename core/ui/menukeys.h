// The shortcuts of a window's menus come before its fields.
//
// A text field of the toolkit acts on some keys with Ctrl itself before the menus see them:
// Ctrl+U deletes from the caret to the start of the line, Ctrl+/ (Ctrl+Shift+7 on a Swiss
// keyboard) selects all; a date field swallows Alt with a letter; and a shortcut written with
// Shift and a digit (Ctrl+Shift+7) is never matched by the toolkit's own menu accelerators, as
// Shift turns the digit into another character. The menus then never get such a key, and the
// field edits what the user did not mean to edit.
#pragma once

class wxFrame;

// Every key pressed in frame (in any of its fields, cell editors and other windows, before any of
// them acts on it) that is the shortcut of an item of its menu bar runs that item's command as
// its menu would, and goes no further: it types, deletes, selects and marks nothing. The item's
// enable rule is asked first; a disabled item does nothing, and the key still reaches no field.
// Keys no menu item uses reach the field as before (copy, cut and paste among them). Keys pressed
// in another window (a modal dialog, a preview) are that window's own.
void TakeMenuShortcutsFirst(wxFrame* frame);

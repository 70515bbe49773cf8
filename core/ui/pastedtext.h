// Text pasted into a field as it is copied from a PDF, a web page or an e-mail: the blanks between
// the groups of a payment number come as tabs, line ends or no-break spaces there, and a name
// copied from an address block brings its line ends, a password or a path copied from a terminal
// its line end. GUI thread only.
#pragma once

#include <wx/string.h>

class wxTextCtrl;
class wxWindow;

// The text with every tab, line end (a CR LF pair as one) and no-break, narrow no-break, thin or
// figure space (U+00A0, U+202F, U+2009, U+2007) turned into a blank (IsPayNumberSpace).
wxString WhiteSpaceAsBlanks(const wxString& text);

// Makes a field for a payment number (an IBAN, an account, a payment reference) take what is
// pasted with Ctrl+V, Shift+Insert or the middle mouse button as if it were typed with blanks
// (WhiteSpaceAsBlanks), in place of the selection (a click of the middle button: where it clicks).
// A paste longer than the field's limit (SetMaxLength, also when it is set later) goes in without
// the blanks at its ends when it fits so (an IBAN copied with its line end); one the field cannot
// take whole even then is refused with a bell and leaves the text exactly as it was: the toolkit
// would delete the selection and insert nothing.
void PasteAsTyped(wxTextCtrl* field);

// What a one-line field of text makes of a paste: the text without the white space at its ends
// (blanks, tabs, line breaks, no-break spaces: what a copy brings around what was copied), each tab
// and line break inside it (IsLineBreak; a CR LF pair as one) as a blank (OneLineText).
wxString PastedOnOneLine(const wxString& text);

// Makes every one-line text field below window (text fields that are not multi-line, editable
// combo boxes, search fields) take a paste as typing could make it (PastedOnOneLine), whole or not
// at all as PasteAsTyped. A middle click into a combo box or a search field pastes at the caret.
// Fields with a reading of their own keep it: payment numbers (PasteAsTyped, also when given after
// this), fields that hold a key (PasteAsKey, before or after this), number fields, grid cells, date
// fields; multi-line fields keep the line ends pasted into them. Called once the fields are made.
void PasteOnOneLine(wxWindow* window);

// Makes a one-line field that holds a key (a password, a user, database or host name, a file
// path, an article code: a blank changes what it names) take a paste without the white space at
// its ends, as PastedOnOneLine, whole or not at all as PasteAsTyped. A paste with a tab or a line
// break inside (HasLineBreak) is refused with an error naming the field by label
// (PastedKeyRefusedText) and leaves the text exactly as it was: no blank may stand for it. Also for
// the text field of a file picker (wxFilePickerCtrl::GetTextCtrl).
void PasteAsKey(wxTextCtrl* field, const wxString& label);

// The refusal of a paste with a tab or line break inside into a field that holds a key, naming
// the field by its label; the pasted text is not shown (it may be a password).
wxString PastedKeyRefusedText(const wxString& label);

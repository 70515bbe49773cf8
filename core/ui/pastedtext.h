// Text pasted into a field as it is copied from a PDF, a web page or an e-mail: the blanks between
// the groups of a payment number come as tabs, line ends or no-break spaces there, and a name
// copied from an address block brings its line ends. GUI thread only.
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

// Makes every one-line text field below window (text fields that are not multi-line, editable
// combo boxes, search fields) take a paste as typing could make it: its tabs and line ends as
// blanks (OneLineText), whole or not at all as PasteAsTyped. A middle click into a combo box or a
// search field pastes at the caret. Fields with a reading of their own keep it: payment numbers
// (PasteAsTyped, also when given after this), number fields, grid cells, date fields;
// multi-line fields keep the line ends pasted into them. Called once the fields are made.
void PasteOnOneLine(wxWindow* window);

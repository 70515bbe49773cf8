// Text pasted into a field for a payment number (an IBAN, an account, a payment reference), as it
// is copied from a PDF or a web page: the blanks between its groups come as tabs, line ends or
// no-break spaces there. GUI thread only.
#pragma once

#include <wx/string.h>

class wxTextCtrl;

// The text with every tab, line end (a CR LF pair as one) and no-break, narrow no-break, thin or
// figure space (U+00A0, U+202F, U+2009, U+2007) turned into a blank (IsPayNumberSpace).
wxString WhiteSpaceAsBlanks(const wxString& text);

// Makes the field take what is pasted with Ctrl+V, Shift+Insert or the middle mouse button as if
// it were typed with blanks (WhiteSpaceAsBlanks), in place of the selection (a click of the
// middle button: where it clicks). A paste longer than the field's limit (SetMaxLength, also when
// it is set later) goes in without the blanks at its ends when it fits so (an IBAN copied with its
// line end); one the field cannot take whole even then is refused with a bell and leaves the text
// exactly as it was: the toolkit would delete the selection and insert nothing.
void PasteAsTyped(wxTextCtrl* field);

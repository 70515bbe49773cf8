// What is typed into a spin field. The toolkit's spin field drops every key that is not a digit
// ("12,5" typed becomes 125) and, when the focus leaves it or its value is asked for, reads its
// text itself and puts a number beyond its range back as the nearest bound, without a word. A
// spin field made with KeepTypedSpin takes every key and keeps its text; the dialog that confirms
// it reads the text with SpinFieldTaken, as a whole-number field reads its text
// (money::ReadWrittenWhole: "1'234" is 1234, "12,5" is no whole number), and refuses a text that
// is no whole number or a number outside the field's range, naming the field. GUI thread only.
#pragma once

#include <wx/string.h>

class wxSpinCtrl;

// Makes the spin field take what is typed as it is and keep its text while the text is no whole
// number within the field's range: when the focus leaves it (whatever takes the focus), at Return
// and when its value is asked for, such a text stays as typed and the field's value stays what it
// was. A whole number within the range typed in any written form becomes the field's value. The
// arrows and the arrow keys step from the field's value as before. Returns the field.
wxSpinCtrl* KeepTypedSpin(wxSpinCtrl* spin);

// Reads the text of the spin field as a whole number (money::ReadWrittenWhole) within the field's
// range; false (*value untouched) for any other text, the empty one included.
bool ReadSpinText(const wxSpinCtrl* spin, long* value);

// Takes the text of the spin field, named label in a refusal, as its value: empty when the text
// is a whole number within the field's range, which is then the field's value (GetValue).
// Otherwise the refusal to show: the text that is no whole number (as a whole-number field
// refuses it, NumberNotReadText) or the range the number is outside (NumberBeyondBoundText); the
// field keeps its text, is shown (its notebook page chosen) and gets the focus.
wxString TakeTypedSpin(wxSpinCtrl* spin, const wxString& label);

// TakeTypedSpin, with a refusal shown as an error over the field's window. True when the value is
// taken.
bool SpinFieldTaken(wxSpinCtrl* spin, const wxString& label);

// What is typed into a date field. The toolkit's date field takes typed text as its date only
// when the text is a complete date, and when the focus leaves it puts its last date back over any
// other text without a word: every date field keeps what is typed from the start (KeepTypedDate,
// which FitDateField applies to the fields the windows make), and a save, confirmation or list
// that reads a date field first takes what is typed there, with TakeTypedDate or DateFieldTaken,
// and acts on nothing when they refuse. A year typed with two digits is the one nearest today
// (ReadDateAsTyped in typeddate.h).
#pragma once

#include <wx/string.h>

class wxDatePickerCtrl;
class wxTextCtrl;

// The text field of a date field (on this toolkit a combo box with a text field and a drop-down
// button); null for a field without one.
wxTextCtrl* DateFieldText(const wxDatePickerCtrl* field);

// Makes the field keep its text when the focus leaves it, whatever takes the focus (Tab, a click
// on another field or on a button), while the text is not a date the field may take; a date typed
// otherwise than the field shows it is shown as the field shows it when the focus leaves. While
// the user types, the field's window is told (wxEVT_DATE_CHANGED) only the dates the text names
// as ReadDateAsTyped reads them, never the year 2 of "15.03.2". Returns the field.
wxDatePickerCtrl* KeepTypedDate(wxDatePickerCtrl* field);

// Takes the text of the date field, named label in a refusal, as its date: the whole text read
// as the field shows dates (a real day, within the field's range; ReadDateAsTyped). Empty when the
// field now holds the date its text shows. Otherwise the refusal to show (what was typed, the
// field's name, and the form of a date or the range allowed); the field keeps its text, also when
// the focus leaves it, until it holds a date again, and is shown (its notebook page chosen) and
// gets the focus once the events queued now, the caller's message among them, are done.
wxString TakeTypedDate(wxDatePickerCtrl* field, const wxString& label);

// TakeTypedDate, with a refusal shown as a warning over the field's window. True when the date
// is taken.
bool DateFieldTaken(wxDatePickerCtrl* field, const wxString& label);

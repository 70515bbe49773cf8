// A date as it is typed into a date field, read in the form the field shows its dates in. A year
// typed with two digits is the year the user means, the one nearest today; a year the server
// would take for another one (of three digits, or 0) is no date.
//
// No window code here.
#pragma once

#include <wx/datetime.h>
#include <wx/string.h>

// Reads the whole text as a date written in format, the form a date field shows its dates in:
// %d (or %e), %m, %y or %Y between literal characters that must be typed as they stand. Day and
// month take one or two digits. A year of two digits is the year nearest today, within 50 years
// of it (of two years 50 years away, the earlier); a year of four digits is the year written. The
// date read goes into *date. False, with *date untouched, when the text is not a date of that
// form: other characters, a day its month does not have, a year of one, three or more than four
// digits, or the year 0. A format with other conversions is read by the toolkit's own parser, the
// whole text, a year before 1 refused.
bool ReadDateAsTyped(const wxString& text, const wxString& format, const wxDateTime& today,
                     wxDateTime* date);

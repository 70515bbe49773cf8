// What the lists and their export files share: amounts of grid texts in whole cents and back,
// texts the server sent, days of long lists as numbers, the export file.
//
// No window code here.
#pragma once

#include <wx/datetime.h>
#include <wx/string.h>

#include <string>
#include <string_view>
#include <vector>

#include "linebreak.h"
#include "money.h"

// The amount of a cell text in whole cents: 0 for an empty text or one that is not a number. A
// text with two decimals ("1234.50") is read digit by digit, exactly, also beyond the bound.
long long CentsOfText(const wxString& text);
// CentsOfText of a UTF-8 text.
long long CentsOfUtf8(const char* text, size_t length);
// The cells of a list line from its UTF-8 texts (count of each).
void ListCells(const std::string_view* texts, wxString* cells, int count);
// "%.2lf" of an amount in cents as a list cell shows it (empty for zero), written into buf (of
// 40 bytes at least).
std::string_view ListCentsText(long long cents, char* buf, size_t size);
// A text the server sent (UTF-8, as wxString::FromUTF8 reads it), made in one step when it is
// short plain ASCII, as numbers, dates and most names are.
wxString ListText(const char* utf8);
// Consecutive day numbers of the proleptic Gregorian calendar (0 is 1970-01-01, month 1 to 12):
// dates of long lists compared and shifted as numbers.
long DayNumber(int year, int month, int day);
// A day as the server writes a date column ("2025-12-31", years 1000 to 9999, a real day of the
// calendar); false for any other text, which then takes the general way (wxDateTime).
bool ReadServerDay(const char* text, int* year, int* month, int* day);
// "31.12.2025" of a day read by ReadServerDay.
wxString DayText(int year, int month, int day);
// DayText written into buf (of 16 bytes at least).
std::string_view ListDayText(int year, int month, int day, char* buf);
// The number of a document as the lists show it, "%02lX.%06lX" of its type's RIFLINK and its
// NKOB, written into buf (of 40 bytes at least).
std::string_view ListNumberText(long riflink, long nkob, char* buf);
// Whether a day's first moment (its local midnight) lies before now: any day before today, and
// today once midnight has passed. The same answer as wxDateTime(day).IsEarlierThan(now), for the
// days of long lists given as DayNumber.
class DayBegunBefore {
public:
    explicit DayBegunBefore(const wxDateTime& now);
    bool operator()(long day) const { return day < m_today || (day == m_today && m_pastMidnight); }

private:
    long m_today;
    bool m_pastMidnight;
};
// "%.2lf" of an amount in cents ("-0.05", "120.00", "0.00"), independent of the locale: the one
// amount text of the grids, labels, printouts and bank files.
wxString TextOfCents(long long cents);
// A typed amount as it is written and shown: money::TypedText (rounded once, half away from
// zero, to the decimals) as text.
wxString TypedAmountText(double value, int decimals = 2);
// TextOfCents as a list cell shows it: empty for zero.
wxString TextOfCentsOrEmpty(long long cents);
// The warning when an amount is beyond the bound of amounts (money::kMaxCents): a typed one is
// not taken, one read from a bank file is listed but not bookable.
extern const wchar_t KOB_TOO_LARGE[];
// What a total shows in place of its amount when it is beyond the bound of amounts.
extern const wchar_t* const kTotalTooLarge;
// A total of a list or summary as its label shows it: TextOfCents, or kTotalTooLarge for a total
// beyond the bound, never a wrapped or cut amount.
wxString TextOfTotal(const money::Total& total);
// TextOfTotal as a list cell shows it: empty for zero.
wxString TextOfTotalOrEmpty(const money::Total& total);

// A long list named in a message: the first shown lines, one a line, then "… e altri N" for the N
// lines left out, so that a message about thousands of items stays a few lines high. Empty for
// no lines. The caller states how many there are in the message's first line.
wxString FirstFewLines(const std::vector<wxString>& lines, size_t shown = 10);

// A field of a tab-separated export line: tabs and line breaks of the value, which would break the
// record apart, become blanks, each character one blank. The one writer of every export's fields.
std::string ExportFieldText(std::string value);
inline std::string ExportFieldText(const char* value) {
    return ExportFieldText(std::string(value));
}
wxString ExportFieldText(wxString value);
// The export file name: path with ".txt" appended unless it already ends in it (case ignored).
wxString ListTxtPath(const wxString& path);
// Writes text into the open file fd as UTF-8 without a byte-order mark (WriteWholeFile). False,
// errno telling why, when it cannot be written.
bool WriteListTxt(int fd, const wxString& text);

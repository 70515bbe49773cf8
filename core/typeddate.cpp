/*
 * Reads a typed date by walking the format once, matching its literal characters one by one and
 * reading a run of digits for each day, month and year conversion; any other conversion hands the
 * whole text to the toolkit's parser instead. Only after the whole text is used does it settle the
 * year, then checks month and day against that year before building the date, so *date is written
 * only on success.
 */
#include "typeddate.h"

namespace {

// Reads the digits at it, at most max of them; their value and how many there were. False when
// there is none.
bool ReadDigits(wxString::const_iterator& it, wxString::const_iterator end, int max, int* value,
                int* count) {
    *value = 0;
    *count = 0;
    while (it != end && *count < max && *it >= '0' && *it <= '9') {
        *value = *value * 10 + static_cast<int>(*it - '0');
        ++*count;
        ++it;
    }
    return *count > 0;
}

// The year of the two last digits yy nearest to the year of today.
int NearestYear(int yy, int thisYear) {
    // With thisYear 2025: yy 80 gives 2080, 55 years ahead, so 1980; yy 75 gives 2075, exactly 50
    // ahead, so 1975, the earlier of the two.
    int year = thisYear - thisYear % 100 + yy;
    if (year - thisYear >= 50)
        year -= 100;
    else if (thisYear - year > 50)
        year += 100;
    return year;
}

bool ParsedByToolkit(const wxString& text, const wxString& format, wxDateTime* date) {
    wxDateTime parsed;
    wxString::const_iterator end;
    // An end short of the text's end means trailing characters, which refuse the date.
    if (!parsed.ParseFormat(text, format, wxDefaultDateTime, &end) || end != text.end() ||
        !parsed.IsValid() || parsed.GetYear() < 1)
        return false;
    *date = parsed;
    return true;
}

}  // namespace

bool ReadDateAsTyped(const wxString& text, const wxString& format, const wxDateTime& today,
                     wxDateTime* date) {
    int day = 0, month = 0, year = 0, yearDigits = 0;
    bool hasDay = false, hasMonth = false, hasYear = false;
    wxString::const_iterator it = text.begin();
    const wxString::const_iterator end = text.end();
    for (wxString::const_iterator f = format.begin(); f != format.end(); ++f) {
        // A '%' as the format's last character is a literal like any other.
        if (*f != '%' || f + 1 == format.end()) {
            if (it == end || *it != *f) return false;
            ++it;
            continue;
        }
        ++f;
        int count = 0;
        switch (static_cast<wxChar>(*f)) {
            case 'd':
            case 'e':
                if (hasDay || !ReadDigits(it, end, 2, &day, &count)) return false;
                hasDay = true;
                break;
            case 'm':
                if (hasMonth || !ReadDigits(it, end, 2, &month, &count)) return false;
                hasMonth = true;
                break;
            case 'y':
            case 'Y':
                // One digit more than a year has, to tell a year of five digits from one of four.
                if (hasYear || !ReadDigits(it, end, 5, &year, &yearDigits)) return false;
                hasYear = true;
                break;
            case '%':
                if (it == end || *it != '%') return false;
                ++it;
                break;
            default:
                // Digits already read are dropped; the toolkit reads the text again from its
                // start.
                return ParsedByToolkit(text, format, date);
        }
    }
    if (it != end || !hasDay || !hasMonth || !hasYear) return false;
    if (yearDigits == 2)
        year = NearestYear(year, today.GetYear());
    else if (yearDigits != 4 || year == 0)
        return false;
    if (month < 1 || month > 12) return false;
    const auto m = static_cast<wxDateTime::Month>(month - 1);
    // Checked against the year, so 29 February passes only in a leap year.
    if (day < 1 || day > wxDateTime::GetNumberOfDays(m, year)) return false;
    *date = wxDateTime(static_cast<wxDateTime::wxDateTime_t>(day), m, year);
    return date->IsValid();
}

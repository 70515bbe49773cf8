/*
 * Converts between list texts and numbers: amounts in whole cents, server dates, day numbers and
 * document numbers. Digits are written by hand with PutNumber, so no printf format is involved. An
 * amount with exactly two decimals is read digit by digit; any other number goes through strtod
 * and money::Cents. The functions that return a string_view point into the caller's buffer, which
 * must outlive the view. The export helpers replace line breaks in single fields and write the
 * whole text as UTF-8 through WriteWholeFile.
 */
#include "listtext.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "filereplace.h"
#include "money.h"

namespace {

// strtod in the "C" format whatever the locale: the texts come from the server and the grid.
bool ReadNumber(const std::string& s, double& value) {
    if (s.empty()) return false;
    const char* begin = s.c_str();
    char* end = nullptr;
    value = std::strtod(begin, &end);
    // end == begin means no digits were read. Blanks after the number are allowed, so "12.5 " is
    // read but "12a" is not; isfinite refuses "inf", "nan" and results that overflowed.
    if (end == begin) return false;
    while (*end == ' ') ++end;
    return *end == '\0' && std::isfinite(value);
}

// Writes v in the base with at least width digits, zeros in front (as "%0*llu" or "%0*llX"), and
// returns the end of what it wrote.
char* PutNumber(char* out, unsigned long long v, int width, unsigned base) {
    // Digits are collected least significant first, then copied out in reverse. The do-while
    // writes one digit for zero, and width pads with zeros: PutNumber(out, 5, 2, 10) gives "05".
    char digits[24];
    int n = 0;
    do {
        digits[n++] = "0123456789ABCDEF"[v % base];
        v /= base;
    } while (v != 0);
    while (n < width) digits[n++] = '0';
    while (n > 0) *out++ = digits[--n];
    return out;
}

// "%.2lf" of an amount in cents written into buf (of 40 bytes at least), locale-independent.
std::string_view WriteCents(long long cents, char* buf, size_t size) {
    // A buffer under 40 bytes gets an empty view and nothing is written.
    if (size < 40) return std::string_view();
    // Unsigned negation, so that LLONG_MIN, whose negation overflows long long, still gives its
    // magnitude.
    const unsigned long long abs = cents < 0 ? 0ULL - static_cast<unsigned long long>(cents)
                                             : static_cast<unsigned long long>(cents);
    char* p = buf;
    if (cents < 0) *p++ = '-';
    // For -5 cents: abs is 5, the whole part 0 and the cents "05" (width 2), giving "-0.05".
    p = PutNumber(p, abs / 100, 1, 10);
    *p++ = '.';
    p = PutNumber(p, abs % 100, 2, 10);
    *p = '\0';
    return std::string_view(buf, static_cast<size_t>(p - buf));
}

// The amount of a list amount ("-1234.50"), read digit by digit (at: the character i), exactly:
// two decimals and at most 16 digits before the point, so also an amount beyond the bound (which
// a double no longer holds to the centime) keeps its last cent. Within the bound this is what
// reading the number and rounding gives. False for any other form.
template <class At>
bool ListAmountCents(size_t n, At at, long long* result) {
    // Length 4 is the shortest form ("0.00"); 20 is a sign, 16 digits, the point and 2 decimals.
    // At most 18 digits always fit in a long long.
    if (n < 4 || n > 20 || at(n - 3) != '.') return false;
    const bool negative = at(0) == '-';
    const size_t first = negative ? 1 : 0;
    // For "-1234.50": n is 8, the point is at 5, first is 1 and whole is 4, giving -123450. A lone
    // "-.50" fails with whole 0.
    const size_t whole = n - 3 - first;  // digits before the point
    if (whole < 1 || whole > 16) return false;
    long long cents = 0;
    for (size_t i = first; i < n; ++i) {
        if (i == n - 3) continue;
        const auto c = at(i);
        // A '+' sign, a blank or a second point fails here.
        if (c < '0' || c > '9') return false;
        cents = cents * 10 + (c - '0');
    }
    *result = negative ? -cents : cents;
    return true;
}

using money::Cents;

// Puts a new text into a cell without copying it (the string has no move of its own).
void Take(wxString& cell, wxString text) { cell.swap(text); }

}  // namespace

wxString ListText(const char* utf8) {
    wchar_t wide[128];
    size_t n = 0;
    for (; utf8[n] != '\0'; ++n) {
        // Stops at 128 characters or at the first byte of a multi-byte sequence and reads the
        // whole text with FromUTF8. An ASCII byte equals its code point, so widening it is exact.
        if (n == WXSIZEOF(wide) || static_cast<unsigned char>(utf8[n]) >= 0x80)
            return wxString::FromUTF8(utf8);
        wide[n] = static_cast<wchar_t>(utf8[n]);
    }
    return wxString(wide, n);
}

bool ReadServerDay(const char* s, int* y, int* m, int* d) {
    if (std::strlen(s) != 10 || s[4] != '-' || s[7] != '-') return false;
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (s[i] < '0' || s[i] > '9') return false;
    *y = (s[0] - '0') * 1000 + (s[1] - '0') * 100 + (s[2] - '0') * 10 + (s[3] - '0');
    *m = (s[5] - '0') * 10 + (s[6] - '0');
    *d = (s[8] - '0') * 10 + (s[9] - '0');
    // Four digits also allow "0000", so years below 1000 are refused here.
    if (*y < 1000 || *m < 1 || *m > 12 || *d < 1) return false;
    // wxDateTime months count from 0. "2024-02-30" is refused because February 2024 has 29 days.
    return *d <= wxDateTime::GetNumberOfDays(static_cast<wxDateTime::Month>(*m - 1), *y);
}

std::string_view ListDayText(int y, int m, int d, char* buf) {
    // Day and month are padded to 2 digits, the year to 4; "31.12.2025" plus its terminator takes
    // 11 of the 16 bytes.
    char* p = PutNumber(buf, static_cast<unsigned>(d), 2, 10);
    *p++ = '.';
    p = PutNumber(p, static_cast<unsigned>(m), 2, 10);
    *p++ = '.';
    p = PutNumber(p, static_cast<unsigned>(y), 4, 10);
    *p = '\0';
    return std::string_view(buf, static_cast<size_t>(p - buf));
}

wxString DayText(int y, int m, int d) {
    char text[16];
    const std::string_view day = ListDayText(y, m, d, text);
    return wxString::FromAscii(day.data(), day.size());
}

// Base 16 with upper-case digits: 1 and 255 give "01.0000FF".
std::string_view ListNumberText(long riflink, long nkob, char* buf) {
    char* p = PutNumber(buf, static_cast<unsigned long>(riflink), 2, 16);
    *p++ = '.';
    p = PutNumber(p, static_cast<unsigned long>(nkob), 6, 16);
    *p = '\0';
    return std::string_view(buf, static_cast<size_t>(p - buf));
}

DayBegunBefore::DayBegunBefore(const wxDateTime& now)
    : m_today(DayNumber(now.GetYear(), now.GetMonth() + 1, now.GetDay())),
      m_pastMidnight(wxDateTime(now.GetDay(), now.GetMonth(), now.GetYear()).IsEarlierThan(now)) {}

long DayNumber(int y, int m, int d) {
    // The year is counted from March, so that a leap day falls at its end.
    y -= m <= 2 ? 1 : 0;
    // Subtracting 399 makes the division round down for negative years.
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01: y is 1969, era 4, yoe 369, doy 306, doe 135080, and 4·146097 + 135080 −
    // 719468 gives 0.
    return era * 146097 + doe - 719468;
}

long long CentsOfText(const wxString& text) {
    long long cents = 0;
    // The exact reading comes first; "12.5" fails it (no point at n−3) and is read by strtod.
    if (ListAmountCents(
            text.length(), [&text](size_t i) { return text[i].GetValue(); }, &cents))
        return cents;
    double value = 0;
    if (!ReadNumber(text.ToStdString(), value)) return 0;
    return Cents(value);
}

long long CentsOfUtf8(const char* text, size_t length) {
    long long cents = 0;
    if (ListAmountCents(
            length, [text](size_t i) { return text[i]; }, &cents))
        return cents;
    // A non-ASCII byte sends the text through wxString, so that CentsOfText reads it as
    // characters.
    for (size_t i = 0; i < length; ++i)
        if (static_cast<unsigned char>(text[i]) >= 0x80)
            return CentsOfText(wxString::FromUTF8(text, length));
    double value = 0;
    if (!ReadNumber(std::string(text, length), value)) return 0;
    return Cents(value);
}

// An empty text leaves its cell as it was.
void ListCells(const std::string_view* texts, wxString* cells, int count) {
    for (int c = 0; c < count; ++c)
        if (!texts[c].empty()) Take(cells[c], wxString::FromUTF8(texts[c].data(), texts[c].size()));
}

std::string_view ListCentsText(long long cents, char* buf, size_t size) {
    // Zero gives an empty view and buf is not written.
    return cents == 0 ? std::string_view() : WriteCents(cents, buf, size);
}

wxString TypedAmountText(double value, int decimals) {
    return wxString::FromUTF8(money::TypedText(value, decimals));
}

wxString TextOfCents(long long cents) {
    char buf[40];
    const std::string_view text = WriteCents(cents, buf, sizeof buf);
    return wxString::FromAscii(text.data(), text.size());
}

wxString TextOfCentsOrEmpty(long long cents) { return cents ? TextOfCents(cents) : wxString(); }

const wchar_t KOB_TOO_LARGE[] = L"Importo troppo grande: il valore non \u00e9 stato accettato!";
const wchar_t* const kTotalTooLarge = L"Troppo grande";

wxString TextOfTotal(const money::Total& total) {
    return total.TooLarge() ? wxString(kTotalTooLarge) : TextOfCents(total.Cents());
}

wxString TextOfTotalOrEmpty(const money::Total& total) {
    // Only a total equal to a default-made Total shows empty.
    return total == money::Total() ? wxString() : TextOfTotal(total);
}

// With 12 lines and shown 10, the text is ten lines, then "… e altri 2".
wxString FirstFewLines(const std::vector<wxString>& lines, size_t shown) {
    wxString text;
    const size_t named = std::min(shown, lines.size());
    for (size_t i = 0; i < named; ++i) {
        if (i > 0) text += wxS("\n");
        text += lines[i];
    }
    if (lines.size() > named) {
        if (!text.empty()) text += wxS("\n");
        text += wxString::Format(L"\u2026 e altri %zu", lines.size() - named);
    }
    return text;
}

std::string ExportFieldText(std::string value) {
    // UTF-8: the breaks beyond ASCII are NEL (C2 85) and U+2028, U+2029 (E2 80 A8, E2 80 A9).
    std::string out;
    out.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(value[i]);
        // Only bytes below 0x80 are tested as characters: 0x85 is a continuation byte in UTF-8,
        // not NEL.
        if (c < 0x80 && IsLineBreak(c)) {
            out += ' ';
        } else if (c == 0xC2 && i + 1 < value.size() &&
                   static_cast<unsigned char>(value[i + 1]) == 0x85) {
            out += ' ';
            // A multi-byte break is skipped whole and becomes a single blank.
            i += 1;
        } else if (c == 0xE2 && i + 2 < value.size() &&
                   static_cast<unsigned char>(value[i + 1]) == 0x80 &&
                   (static_cast<unsigned char>(value[i + 2]) == 0xA8 ||
                    static_cast<unsigned char>(value[i + 2]) == 0xA9)) {
            out += ' ';
            i += 2;
        } else {
            out += value[i];
        }
    }
    return out;
}

wxString ExportFieldText(wxString value) {
    // Each break character is replaced in place by a blank, so the length in characters stays the
    // same.
    if (!HasLineBreak(value)) return value;
    for (size_t i = 0; i < value.length(); ++i)
        if (IsLineBreak(value[i].GetValue())) value[i] = ' ';
    return value;
}

wxString ListTxtPath(const wxString& path) {
    // "list.TXT" is kept as it is; "list" becomes "list.txt".
    if (path.length() >= 4 && path.Right(4).Lower() == wxS(".txt")) return path;
    return path + wxS(".txt");
}

bool WriteListTxt(int fd, const wxString& text) {
    // Written as UTF-8 with nothing before the text, so there is no byte-order mark.
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return WriteWholeFile(fd, std::string(utf8.data(), utf8.length()));
}

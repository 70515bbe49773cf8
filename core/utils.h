// Shared money and text utilities: 5-centime rounding, word wrapping of print lines, splitting
// of separated lists, quoting of user text for SQL escape-string literals and for the payment
// XML file, and the scrambled form of the stored database password.
//
// No function here keeps state or throws; numbers are read and written in the "C" format
// whatever the locale of the process.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <cstddef>
#include <functional>
#include <vector>

// The amount rounded to 5 centimes: first to whole cents, half away from zero, from the decimal
// value the double stands for (its shortest form, so 0.975 is 0.98); then the last digit becomes
// 0 (for 0..2) or 5 (for 3..7), and 8 and 9 carry to the next ten centimes, away from zero.
// 1.22 -> 1.20, 1.23 -> 1.25, 1.28 -> 1.30, -0.08 -> -0.10, 312.125 -> 312.15, 0.975 -> 1.00.
// A value that is not finite, or of 10^15 or more, comes back unchanged.
double CorrectMoney(double amount);

// Measures the width of a text in the units of the line width (a device context's text extent
// with the print font selected).
using TextWidthFunc = std::function<int(const wxString&)>;

// Told how far a long piece of work is, done of todo (and once more at the end); returning false
// stops the work at its next check.
using ProgressFunc = std::function<bool(size_t done, size_t todo)>;

// Cuts the next print line from the front of *text and returns it; callers loop until *text is
// empty. Words are separated by blanks only; the line takes whole words while it stays narrower
// than width, without trailing white space. A first word that alone does not fit is broken: the
// line is its longest front part that is no wider than width (its first character when even that
// one is wider), so a printed line never passes the edge it was cut for. Each call with a
// non-empty text consumes at least one character. A null text gives ""; without a measure the
// whole text is one line.
wxString StrLength(const TextWidthFunc& textWidth, wxString* text, int width);

// The printed lines of a text stored with line ends, cut for this width: each of its lines
// (TextLines: every line end breaks, tabs are blanks) cut by StrLength, an empty line kept as one
// empty printed line, a line end at the very end opening none. None for an empty text. What a
// printout draws one under the other, 1 step apart, so that no stored line prints over another.
std::vector<wxString> WrapTextLines(const TextWidthFunc& textWidth, const wxString& text,
                                    int width);

// Appends the fields of a text separated by separator to *array (which is not cleared) and
// returns the array's element count. A leading or doubled separator gives empty fields, a
// trailing one no empty last field; an empty text adds nothing. 0 for a null array.
int StrArrayFromStr(wxString text, wxArrayString* array, char separator);

// The text made safe to stand between E' and ' in a PostgreSQL statement: every backslash is
// doubled and every "'" becomes "\'". Every statement that stores user text writes
// "E'" + SQLString(text) + "'".
wxString SQLString(wxString text);

// The user's text as a LIKE pattern: "%" and "_" stay wildcards, a backslash (LIKE's escape
// character) is doubled so that it matches itself. Quote the result with SQLString.
wxString LikePattern(const wxString& text);

// The character sets of the free texts (names, addresses, remittance texts) of the payment
// file. Basic: the Swiss set of the 2009 version: printable ASCII without "^" and "|", the
// accented letters of the national languages (a e i o u y with their accents, c cedilla, n
// tilde, sharp s, most of them also as capitals), the acute accent, the division and the pound
// sign. Extended: the set of the 2019 version: printable ASCII and the Latin-1 Supplement and
// Latin Extended-A letters and signs, the euro sign and the Romanian S and T with comma below.
enum class XmlCharset { Basic, Extended };

// The text in the character set: every character the set holds stays, line ends, tabs and other
// control characters become blanks, every other character is written in its plain Latin form
// (accent dropped: "Ł" L, "ø" o; ligatures spelled out: "æ" ae; Greek and Cyrillic transliterated;
// curly quotes and dashes made plain; "|" becomes "/" in the Basic set); a character without such a
// form (a pictogram, a letter of another script) is left out, so no letter ever becomes "?".
// Lengths are not cut; applying it twice gives the same text.
wxString PaymentText(const wxString& text, XmlCharset set);

// The text mapped for the element content of the payment XML file: PaymentText, then " & < >
// as entities. The one-argument form uses the Basic set.
wxString XMLString(wxString text);
wxString XMLString(const wxString& text, XmlCharset set);

// --- Stored database password ---------------------------------------------------------------

// The setting that holds the key of Crypt/Decrypt, and its default.
inline constexpr const wchar_t kCryptKeySetting[] = L"/SQL/Key";
inline constexpr const wchar_t kCryptKeyDefault[] = L"mudQen";

// Scrambles text with key and appends it to output: each character XOR the next key character
// (the key repeats), written as four upper-case hex digits; a character beyond U+FFFF is written
// as its two UTF-16 halves. False, with output unchanged, for an empty key or a text holding a
// code that is no character (a lone UTF-16 half).
bool Crypt(const wxString& text, wxString& output, wxString key);

// The reverse of Crypt: appends the plain text to output. False, with output unchanged, for an
// empty key or a text that is not groups of four upper-case hex digits forming valid characters.
bool Decrypt(const wxString& text, wxString& output, wxString key);

// A customer, article or sheet number as shown: "%6lX" with every blank turned into "0".
wxString RecordNumberText(long number);

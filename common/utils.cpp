/*
 * Text and money helpers: 5-centime rounding of amounts, word wrapping against a width measure the
 * caller supplies, splitting on a separator, escaping for SQL literals and XML text, and a
 * reversible hex encoding mixed with a key. Crypt and Decrypt are two halves of one format: each
 * UTF-16 unit becomes four uppercase hex digits, XORed with the key's characters taken in turn.
 */
#include "utils.h"

#include "money.h"

#include <charconv>
#include <cmath>
#include <string>

double CorrectMoney(double amount) {
    money::Exact exact;
    // An amount that FromDouble cannot convert is returned unchanged, without rounding.
    if (!money::FromDouble(amount, &exact)) return amount;
    return money::AmountOfCents(money::FiveCentimes(money::Cents(exact)));
}

wxString StrLength(const TextWidthFunc& textWidth, wxString* text, int width) {
    if (!text) return wxString();
    // Without a measure the whole text becomes one line, with trailing blanks trimmed, and the
    // text is emptied.
    if (!textWidth) {
        wxString line = *text;
        text->clear();
        return line.Trim(true);
    }
    const size_t before = text->length();
    wxString line;
    wxString word = text->BeforeFirst(' ');
    // Words are added while the line plus the next word measures under width; a double blank gives
    // an empty word and just adds a blank. With one unit per character and width 10, "ab cd efgh"
    // returns "ab cd" and leaves "efgh", because "ab cd efgh" measures 10.
    while (!word.empty() || !text->empty()) {
        if (textWidth(line + word) >= width) break;
        line += word;
        line += ' ';
        const size_t blank = text->find(' ');
        if (blank == wxString::npos) {
            text->clear();
        } else {
            text->erase(0, blank + 1);
        }
        word = text->BeforeFirst(' ');
    }
    // Drops the blank added after the last word taken.
    line.Trim(true);
    // A first word that alone does not fit is broken by force. The second test keeps the
    // callers' loop finite even with a measure that is not monotonic.
    if (line.empty() && !text->empty() && (textWidth(*text) >= width || text->length() == before)) {
        // At least one character is taken, so the text always shrinks; n then grows while the
        // prefix still measures under width.
        size_t n = 1;
        while (n < text->length() && textWidth(text->Left(n)) < width) ++n;
        line = text->Left(n);
        text->erase(0, n);
    }
    return line;
}

int StrArrayFromStr(wxString text, wxArrayString* array, char separator) {
    if (!array) return 0;
    // Casting through unsigned char keeps a separator above 127 a code point from 128 to 255
    // instead of a negative value.
    const wxUniChar sep(static_cast<unsigned char>(separator));
    // Empty text adds nothing, and a trailing separator adds no empty last item, yet two
    // separators in a row add an empty item: "a;;b" gives "a", "", "b". The count returned
    // includes items already in the array.
    while (!text.empty()) {
        const size_t pos = text.find(sep);
        if (pos == wxString::npos) {
            array->Add(text);
            break;
        }
        array->Add(text.substr(0, pos));
        text.erase(0, pos + 1);
    }
    return static_cast<int>(array->GetCount());
}

wxString SQLString(wxString text) {
    wxString out;
    out.reserve(text.length() + 8);
    // Each backslash is doubled and each single quote gets a backslash before it; every other
    // character is copied as is.
    for (wxUniChar c : text) {
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\'') {
            out += "\\'";
        } else {
            out += c;
        }
    }
    return out;
}

wxString XMLString(wxString text) {
    wxString out;
    out.reserve(text.length());
    for (wxUniChar c : text) {
        const wxUniChar::value_type v = c.GetValue();
        // ASCII letters, digits and the punctuation listed below are kept; the apostrophe is kept
        // unescaped.
        if ((v >= '0' && v <= '9') || (v >= 'A' && v <= 'Z') || (v >= 'a' && v <= 'z')) {
            out += c;
            continue;
        }
        switch (v) {
            case ' ':
            case '+':
            case ',':
            case '-':
            case '.':
            case '/':
            case '\'':
            case '(':
            case ')':
            case ':':
            case '?':
                out += c;
                break;
            case '"':
                out += "&quot;";
                break;
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case 0x00E0:  // a grave
            case 0x00E1:  // a acute
            case 0x00E4:  // a diaeresis
                out += 'a';
                break;
            case 0x00E8:  // e grave
            case 0x00E9:  // e acute
                out += 'e';
                break;
            case 0x00F6:  // o diaeresis
                out += 'o';
                break;
            case 0x00FC:  // u diaeresis
                out += 'u';
                break;
            // Any character not listed, accented capitals included, becomes '?'.
            default:
                out += '?';
                break;
        }
    }
    return out;
}

namespace {

bool IsSurrogate(unsigned v) { return v >= 0xD800 && v <= 0xDFFF; }

int HexValue(wxUniChar c) {
    const wxUniChar::value_type v = c.GetValue();
    if (v >= '0' && v <= '9') return static_cast<int>(v - '0');
    if (v >= 'A' && v <= 'F') return static_cast<int>(v - 'A' + 10);
    return -1;
}

}  // namespace

// Output is appended to, not replaced, and only on success. An empty key, a lone surrogate or a
// value above 0x10FFFF fails with output untouched. Example: 'A' (0x41) with key "B" (0x42) gives
// 0x0003, written "0003".
bool Crypt(const wxString& text, wxString& output, wxString key) {
    if (key.empty()) return false;
    wxString out;
    out.reserve(text.length() * 4);
    size_t k = 0;
    auto put = [&](unsigned unit) {
        // The mask keeps each group to four hex digits; the key index advances once per unit, so
        // both halves of a pair use different key characters.
        const unsigned v = (unit ^ key[k].GetValue()) & 0xFFFF;
        out += wxString::Format("%04X", v);
        k = (k + 1) % key.length();
    };
    for (wxUniChar c : text) {
        unsigned v = c.GetValue();
        if (IsSurrogate(v) || v > 0x10FFFF) return false;
        if (v > 0xFFFF) {
            // Characters outside the 16-bit range are stored as their UTF-16 halves, so that
            // they survive the four-digit groups.
            v -= 0x10000;
            // U+1F600: 0x1F600 - 0x10000 = 0xF600, giving halves 0xD83D and 0xDE00, each then
            // XORed with the key.
            put(0xD800 + (v >> 10));
            put(0xDC00 + (v & 0x3FF));
        } else {
            put(v);
        }
    }
    output += out;
    return true;
}

bool Decrypt(const wxString& text, wxString& output, wxString key) {
    // Every unit is four characters; HexValue accepts only digits and uppercase A-F, so lowercase
    // hex fails.
    if (key.empty() || text.length() % 4 != 0) return false;
    wxString out;
    out.reserve(text.length() / 4);
    size_t k = 0;
    unsigned high = 0;  // a pending first UTF-16 half
    for (size_t i = 0; i < text.length(); i += 4) {
        unsigned unit = 0;
        for (size_t j = 0; j < 4; ++j) {
            const int h = HexValue(text[i + j]);
            if (h < 0) return false;
            unit = unit * 16 + static_cast<unsigned>(h);
        }
        unit = (unit ^ key[k].GetValue()) & 0xFFFF;
        k = (k + 1) % key.length();
        // A high half must be followed directly by a low half.
        if (high) {
            if (unit < 0xDC00 || unit > 0xDFFF) return false;
            out += wxUniChar(0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00));
            high = 0;
        } else if (unit >= 0xD800 && unit <= 0xDBFF) {
            high = unit;
        } else if (IsSurrogate(unit)) {
            return false;
        } else {
            out += wxUniChar(unit);
        }
    }
    // Text ending on a high half with no low half fails.
    if (high) return false;
    output += out;
    return true;
}

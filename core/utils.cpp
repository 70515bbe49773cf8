#include "utils.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "linebreak.h"
#include "money.h"

double CorrectMoney(double amount) {
    long long cents = 0;
    if (!money::ToCents(amount, &cents)) return amount;
    return money::AmountOfCents(money::FiveCentimes(cents));
}

namespace {

// A text measured in front parts of doubling length before it is measured whole: the extent of a
// text is never below that of its front parts, so a front part that already reaches the width
// answers for the whole. This keeps a long remaining text (a letter's body in one paragraph, a
// word thousands of characters long) from being measured whole for every line cut from it.
constexpr size_t kFirstProbe = 128;

// Whether text[start, end) is at least width wide; the first front part measured is probe
// characters long.
bool Reaches(const TextWidthFunc& textWidth, const wxString& text, size_t start, size_t end,
             int width, size_t probe) {
    for (size_t k = probe; k > 0 && start + k < end; k *= 2)
        if (textWidth(text.substr(start, k)) >= width) return true;
    return textWidth(text.substr(start, end - start)) >= width;
}

// How many characters of text from start a broken word keeps: the longest front part that is no
// wider than width, at least one character. The front parts grow in doubling steps until one is
// too wide, then the boundary is searched between the last two steps.
size_t BreakLength(const TextWidthFunc& textWidth, const wxString& text, size_t start, int width) {
    const size_t rest = text.length() - start;
    const auto within = [&](size_t n) { return textWidth(text.substr(start, n)) <= width; };
    size_t fits = 1, wide = rest + 1;  // within(fits) (or 1), !within(wide) (or beyond the text)
    for (size_t n = 2; n <= rest; n *= 2) {
        if (!within(n)) {
            wide = n;
            break;
        }
        fits = n;
    }
    while (wide - fits > 1) {
        const size_t mid = fits + (wide - fits) / 2;
        if (mid <= rest && within(mid)) {
            fits = mid;
        } else {
            wide = mid;
        }
    }
    return fits;
}

// How many characters of t a line takes: whole words, each with the blank after it (a run of
// blanks gives empty words), while the front part of t up to the end of the next word stays
// narrower than width. The word ends are the candidates, taken in order; since a longer front part
// is never narrower, the first one that reaches the width can be found from a guess: a short front
// part is measured, the width it gives per character points at the word end where the line
// should stop, and from there the answer is a step or two away. A line then costs a few
// measures, not one per word, and every front part measured is about as long as the line.
size_t WordsThatFit(const TextWidthFunc& textWidth, const wxString& t, int width) {
    const size_t length = t.length();
    if (length == 0) return 0;
    // ends[i] is the end of the (i+1)th word; the front part taken after it ends one blank later.
    std::vector<size_t> ends;
    const auto takenAfter = [&](size_t end) { return end < length ? end + 1 : length; };
    // Makes the word ends known up to word i (or to the end of the text); false past the last.
    const auto have = [&](size_t i) {
        while (ends.size() <= i) {
            const size_t from = ends.empty() ? 0 : takenAfter(ends.back());
            if (!ends.empty() && from >= length) return false;
            const size_t end = t.find(' ', from);
            ends.push_back(end == wxString::npos ? length : end);
        }
        return true;
    };
    // Words 0 .. fit-1 are known to fit; word `wide` is known to reach the width (none: npos).
    size_t fit = 0, wide = wxString::npos;
    const auto reaches = [&](size_t i) {
        const size_t known = fit == 0 ? 0 : ends[fit - 1];
        return Reaches(textWidth, t, 0, ends[i], width, known + kFirstProbe);
    };
    // The guess: the first word end at least kGuessChars in, measured whole.
    constexpr size_t kGuessChars = 32;
    size_t guess = 0;
    while (have(guess) && ends[guess] < kGuessChars && have(guess + 1)) ++guess;
    if (ends[guess] <= kFirstProbe) {
        const int w = textWidth(t.substr(0, ends[guess]));
        if (w >= width) {
            wide = guess;
        } else {
            fit = guess + 1;
            // Where the line should end, at the measured width per character.
            const double chars = static_cast<double>(ends[guess]) * width / std::max(w, 1);
            size_t i = fit;
            while (have(i + 1) && static_cast<double>(ends[i + 1]) <= chars) ++i;
            if (have(i)) {
                if (reaches(i)) {
                    wide = i;
                } else {
                    fit = i + 1;
                }
            }
        }
    }
    // From the guess: forwards in growing steps while the words fit, then the first word that
    // reaches the width is searched between the last word that fits and the first that does not
    // (the word before the one that reaches it first: the guess is usually one word off).
    for (size_t step = 1; wide == wxString::npos && have(fit); step *= 2) {
        size_t i = fit + step - 1;
        while (!have(i)) --i;
        if (reaches(i)) {
            wide = i;
        } else {
            fit = i + 1;
        }
    }
    for (bool first = true; wide != wxString::npos && wide > fit; first = false) {
        const size_t i = first ? wide - 1 : fit + (wide - fit) / 2;
        if (reaches(i)) {
            wide = i;
        } else {
            fit = i + 1;
        }
    }
    return fit == 0 ? 0 : takenAfter(ends[fit - 1]);
}

}  // namespace

wxString StrLength(const TextWidthFunc& textWidth, wxString* text, int width) {
    if (!text) return wxString();
    if (!textWidth) {
        wxString line = *text;
        text->clear();
        return line.Trim(true);
    }
    const wxString& t = *text;
    const size_t length = t.length();
    // A short text that fits is the line itself: one measure instead of one per word. A long
    // one is taken word by word below, which gives the same line.
    if (length > 0 && length <= kFirstProbe && textWidth(t) < width) {
        wxString line = t;
        text->clear();
        return line.Trim(true);
    }
    const size_t used = WordsThatFit(textWidth, t, width);
    wxString line = t.substr(0, used);
    line.Trim(true);
    // A first word that alone does not fit is broken by force: the line is its longest front part
    // that still ends within the width, so that nothing is printed past the column's edge (at
    // least one character, so that the callers' loop ends). A line of blanks alone is dropped and
    // the text after it broken only when it does not fit either. With a measure that is not
    // monotonic the loop still ends: a call that used nothing breaks the text.
    size_t cut = used;
    if (line.empty() && used < length &&
        (used == 0 || Reaches(textWidth, t, used, length, width, kFirstProbe))) {
        const size_t n = BreakLength(textWidth, t, used, width);
        line = t.substr(used, n);
        cut = used + n;
    }
    text->erase(0, cut);
    return line;
}

std::vector<wxString> WrapTextLines(const TextWidthFunc& textWidth, const wxString& text,
                                    int width) {
    std::vector<wxString> printed;
    std::vector<wxString> lines = TextLines(text);
    if (lines.size() > 1 && lines.back().empty()) lines.pop_back();
    for (wxString& line : lines) {
        do {
            printed.push_back(StrLength(textWidth, &line, width));
        } while (!line.empty());
    }
    return printed;
}

int StrArrayFromStr(wxString text, wxArrayString* array, char separator) {
    if (!array) return 0;
    const wxUniChar sep(static_cast<unsigned char>(separator));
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

wxString LikePattern(const wxString& text) {
    wxString out;
    out.reserve(text.length() + 4);
    for (wxUniChar c : text) {
        if (c == '\\') out += '\\';
        out += c;
    }
    return out;
}

namespace {

struct Latin {
    unsigned code;
    const char* text;
};
const Latin kLatin[] = {
#include "translit.inc"
};

// The plain text a character is written as when its set does not hold it; null when there is
// none (the character is left out).
const char* LatinForm(unsigned v) {
    size_t low = 0, high = sizeof kLatin / sizeof kLatin[0];
    while (low < high) {
        const size_t mid = low + (high - low) / 2;
        if (kLatin[mid].code == v) return kLatin[mid].text;
        if (kLatin[mid].code < v) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    return nullptr;
}

// The letters beyond ASCII of the 2009 version's set.
const wchar_t kSwissLetters[] =
    L"\u00e0\u00e1\u00e2\u00e4\u00e7\u00e8\u00e9\u00ea\u00eb\u00ec\u00ed\u00ee\u00ef"
    L"\u00f1\u00f2\u00f3\u00f4\u00f6\u00f9\u00fa\u00fb\u00fc\u00fd\u00df"
    L"\u00c0\u00c1\u00c2\u00c4\u00c7\u00c8\u00c9\u00ca\u00cb\u00cc\u00cd\u00ce\u00cf"
    L"\u00d2\u00d3\u00d4\u00d6\u00d9\u00da\u00db\u00dc\u00d1";

bool InSet(unsigned v, XmlCharset set) {
    if (v >= 0x20 && v < 0x7F) {
        // Of printable ASCII, the 2009 set lacks only the caret and the vertical bar.
        return set == XmlCharset::Extended || (v != '^' && v != '|');
    }
    if (set == XmlCharset::Basic) {
        if (v == 0x00B4 || v == 0x00F7 || v == 0x00A3)
            return true;  // acute accent, division, pound
        for (const wchar_t* l = kSwissLetters; *l; ++l)
            if (static_cast<unsigned>(*l) == v) return true;
        return false;
    }
    // Latin-1 Supplement and Latin Extended-A without their control and format characters (the
    // soft hyphen), the euro sign and the Romanian letters with comma below.
    if (v >= 0x00A1 && v <= 0x017F) return v != 0x00AD;
    return v == 0x20AC || (v >= 0x0218 && v <= 0x021B);
}

}  // namespace

wxString XMLString(wxString text) { return XMLString(text, XmlCharset::Basic); }

wxString PaymentText(const wxString& text, XmlCharset set) {
    wxString out;
    out.reserve(text.length());
    for (wxUniChar c : text) {
        const unsigned v = c.GetValue();
        if (IsLineBreak(v) || v < 0x20 || (v >= 0x7F && v < 0xA0)) {
            out += ' ';  // line breaks, tabs and the other control characters
        } else if (v == '|' && set == XmlCharset::Basic) {
            out += '/';
        } else if (InSet(v, set)) {
            out += c;
        } else if (const char* latin = LatinForm(v)) {
            out += wxString::FromAscii(latin);
        }
        // Anything else has no written form in the file and is left out.
    }
    return out;
}

wxString XMLString(const wxString& text, XmlCharset set) {
    const wxString plain = PaymentText(text, set);
    wxString out;
    out.reserve(plain.length());
    for (wxUniChar c : plain) {
        switch (c.GetValue()) {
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
            default:
                out += c;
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

bool Crypt(const wxString& text, wxString& output, wxString key) {
    if (key.empty()) return false;
    wxString out;
    out.reserve(text.length() * 4);
    size_t k = 0;
    auto put = [&](unsigned unit) {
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
    if (high) return false;
    output += out;
    return true;
}

wxString RecordNumberText(long number) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%06lX", static_cast<unsigned long>(number));
    return wxString::FromAscii(buf);
}

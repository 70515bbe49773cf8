// The one definition of a line break, for pastes, grid cells, lists, exports and printouts: what
// breaks a line, a text on one line, and the lines of a text stored with line ends. A header of the
// widget library's strings alone, so that the table control (which links nothing of core) draws
// and takes its cells by it too.
#pragma once

#include <wx/string.h>

#include <vector>

// CR, LF, VT, FF, NEL (U+0085), the line and the paragraph separator (U+2028, U+2029).
inline bool IsLineEnd(unsigned c) {
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// A line end or a tab: what a one-line value, an export field or a list cell cannot hold.
inline bool IsLineBreak(unsigned c) { return c == '\t' || IsLineEnd(c); }

// True when text holds a line break (IsLineBreak).
inline bool HasLineBreak(const wxString& text) {
    for (wxUniChar c : text)
        if (IsLineBreak(c.GetValue())) return true;
    return false;
}

// A text on one line, as the lists and grids draw a value stored with line ends and a one-line
// field takes a paste: each tab and line break (IsLineBreak; a CR LF pair as one) becomes a blank.
inline wxString OneLineText(const wxString& text) {
    if (!HasLineBreak(text)) return text;
    wxString out;
    out.reserve(text.length());
    for (size_t i = 0; i < text.length(); ++i) {
        const wxUniChar c = text[i];
        if (c == '\r' && i + 1 < text.length() && text[i + 1] == '\n') continue;
        out += IsLineBreak(c.GetValue()) ? wxUniChar(' ') : c;
    }
    return out;
}

// The lines of a text stored with line ends, as a printout draws them one under the other: split at
// every line end (IsLineEnd; a CR LF pair is one), tabs as blanks. One line for a text without a
// line end, none for an empty text.
inline std::vector<wxString> TextLines(const wxString& text) {
    std::vector<wxString> lines;
    if (text.empty()) return lines;
    wxString line;
    for (size_t i = 0; i < text.length(); ++i) {
        const unsigned c = text[i].GetValue();
        if (c == '\r' && i + 1 < text.length() && text[i + 1] == '\n') continue;
        if (IsLineEnd(c)) {
            lines.push_back(line);
            line.clear();
        } else {
            line += c == '\t' ? wxUniChar(' ') : text[i];
        }
    }
    lines.push_back(line);
    return lines;
}

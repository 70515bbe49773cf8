// The document body CONTENUTO: the line items of a document as text.
//
// One field per text line, each ended by a line feed. For every line, top to bottom: the line
// parameter (the article's Magazzino.RIF, 0 for a free line) as upper-case hexadecimal, the
// line extra (1 once the line's stock was unloaded) the same way, then for every column of the
// document's layout its font style in decimal (bit 1 underlined, 2 italic, 4 bold) and its text.
// There is no header, no count and no escaping: the number of columns comes from the layout of
// the document's type (DocLayoutColumns), never from the text. Other programs and the product
// statistics read the same format, so it must not change.
#pragma once

#include <wx/string.h>

#include <vector>

struct DocBodyCell {
    char style = 0;  // font style byte
    wxString text;
};

struct DocBodyLine {
    long param = 0;  // line parameter
    long extra = 0;  // line extra
    std::vector<DocBodyCell> cells;
};

// Writes the lines with exactly `columns` cells each: missing cells are written as style 0 and
// an empty text, surplus cells are left out. A line break inside a cell text (CR, LF or CR LF)
// becomes one blank, so no text can add fields. A negative parameter or extra is written as its
// 64-bit two's complement (-1 as FFFFFFFFFFFFFFFF). No lines, or no columns, give "".
wxString EncodeDocBody(const std::vector<DocBodyLine>& lines, int columns);

// Reads a body written for `columns` columns. A field is the text up to the next line feed, or
// the rest when none follows. Every line gets exactly `columns` cells; fields missing at the end
// read as empty (style 0, empty text). A parameter or extra that does not begin with a
// hexadecimal number reads as 0, a style that is not a decimal number as 0. Surplus fields start
// the next line. Nothing is refused and nothing throws. An empty body, or no columns, gives no
// lines.
std::vector<DocBodyLine> DecodeDocBody(const wxString& body, int columns);

// Whether two lines have the same parameter, extra, cell styles and cell texts.
bool SameDocBodyLine(const DocBodyLine& a, const DocBodyLine& b);

// The body to keep for lines that a view showed from body (written for `columns` columns): the
// view reformats numbers and fills in the amounts it computes, which is no change of the user's.
// shown holds the lines as the view showed them, one for each line of body in order. A line that
// is still as shown (SameDocBodyLine with the shown line of its position) is written as it stands
// in body; any other line as it is now. When every line is still as shown, body itself comes
// back, byte for byte. Without shown lines the lines are simply encoded.
wxString KeepUnchangedBodyLines(const std::vector<DocBodyLine>& lines,
                                const std::vector<DocBodyLine>& shown, const wxString& body,
                                int columns);

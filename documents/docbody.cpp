/*
 * Turns a document's line items into the body text and back. EncodeDocBody writes each line as its
 * parameter and extra in hexadecimal, then a style and a text for every column. DecodeDocBody
 * reads the same fields back through FieldReader, one line feed at a time. KeepUnchangedBodyLines
 * decodes the stored body and pairs each current line with the line the view showed at its
 * position. It returns the stored body untouched, or re-encodes it so that unchanged lines keep
 * their stored form.
 */
#include "docbody.h"

#include <algorithm>
#include <cstdlib>

#include "linebreak.h"

namespace {

// Cell texts are single-line: a line end (IsLineEnd, a CR LF pair as one) would shift every later
// field of the body, or print as a line of its own. A tab stays as it is.
wxString OneLine(const wxString& text) {
    // A first pass only looks for line ends, so a text without any comes back as it is and no copy
    // is built.
    bool breaks = false;
    for (wxUniChar c : text) breaks = breaks || IsLineEnd(c.GetValue());
    if (!breaks) return text;
    wxString out;
    out.reserve(text.length());
    for (size_t i = 0; i < text.length(); ++i) {
        const wxUniChar c = text[i];
        // The CR of a CR LF pair is dropped, and the LF alone becomes the blank: "a\r\nb" gives "a
        // b", not "a  b".
        if (c == '\r' && i + 1 < text.length() && text[i + 1] == '\n') continue;
        out += IsLineEnd(c.GetValue()) ? wxUniChar(' ') : c;
    }
    return out;
}

// Takes fields off the front of a body.
class FieldReader {
public:
    explicit FieldReader(const wxString& body) : m_body(body) {}
    bool AtEnd() const { return m_pos >= m_body.length(); }
    wxString Next() {
        if (AtEnd()) return wxString();
        // A field runs up to the next line feed, which is consumed. The last field, with no line
        // feed after it, takes the rest of the body.
        const size_t end = m_body.find('\n', m_pos);
        wxString field;
        if (end == wxString::npos) {
            field = m_body.substr(m_pos);
            m_pos = m_body.length();
        } else {
            field = m_body.substr(m_pos, end - m_pos);
            m_pos = end + 1;
        }
        return field;
    }

private:
    // Holds a reference, so the body must outlive the reader.
    const wxString& m_body;
    size_t m_pos = 0;
};

// strtoull stops at the first character that is not hexadecimal, so an empty or non-hex field
// reads as 0.
long ReadHex(const wxString& field) {
    const wxScopedCharBuffer utf8 = field.utf8_str();
    return static_cast<long>(std::strtoull(utf8.data(), nullptr, 16));
}

char ReadStyle(const wxString& field) {
    const wxScopedCharBuffer utf8 = field.utf8_str();
    return static_cast<char>(std::strtol(utf8.data(), nullptr, 10));
}

}  // namespace

wxString EncodeDocBody(const std::vector<DocBodyLine>& lines, int columns) {
    wxString body;
    // Without columns the body is empty, even when there are lines.
    if (columns <= 0) return body;
    for (const DocBodyLine& line : lines) {
        // For example, parameter 26 with extra 1 writes "1A\n1\n".
        body += wxString::Format(wxS("%lX\n%lX\n"), static_cast<unsigned long>(line.param),
                                 static_cast<unsigned long>(line.extra));
        for (int c = 0; c < columns; ++c) {
            if (static_cast<size_t>(c) < line.cells.size()) {
                const DocBodyCell& cell = line.cells[c];
                body += wxString::Format(wxS("%d\n"), static_cast<int>(cell.style));
                body += OneLine(cell.text);
            } else {
                // A cell the line lacks is written as style 0; the line feed below then ends its
                // empty text.
                body += wxS("0\n");
            }
            body += '\n';
        }
    }
    return body;
}

std::vector<DocBodyLine> DecodeDocBody(const wxString& body, int columns) {
    std::vector<DocBodyLine> lines;
    if (columns <= 0) return lines;
    FieldReader reader(body);
    while (!reader.AtEnd()) {
        DocBodyLine line;
        line.param = ReadHex(reader.Next());
        line.extra = ReadHex(reader.Next());
        // The cells are sized before the loop, so every line has exactly `columns` cells. When the
        // body runs out, Next gives empty fields, which read as style 0 and an empty text.
        line.cells.resize(columns);
        for (DocBodyCell& cell : line.cells) {
            cell.style = ReadStyle(reader.Next());
            cell.text = reader.Next();
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

bool SameDocBodyLine(const DocBodyLine& a, const DocBodyLine& b) {
    if (a.param != b.param || a.extra != b.extra || a.cells.size() != b.cells.size()) return false;
    for (size_t c = 0; c < a.cells.size(); ++c) {
        if (a.cells[c].style != b.cells[c].style || a.cells[c].text != b.cells[c].text) {
            return false;
        }
    }
    return true;
}

wxString KeepUnchangedBodyLines(const std::vector<DocBodyLine>& lines,
                                const std::vector<DocBodyLine>& shown, const wxString& body,
                                int columns) {
    if (shown.empty()) return EncodeDocBody(lines, columns);
    const std::vector<DocBodyLine> source = DecodeDocBody(body, columns);
    const size_t paired = std::min(shown.size(), source.size());
    std::vector<DocBodyLine> kept = lines;
    // A line added or removed changes the count against the stored body, and that alone forces
    // re-encoding.
    bool allKept = lines.size() == source.size();
    for (size_t i = 0; i < kept.size(); ++i) {
        if (i < paired && SameDocBodyLine(lines[i], shown[i])) {
            // The stored line replaces the shown one, so the view's reformatted numbers never
            // reach the body.
            kept[i] = source[i];
        } else {
            allKept = false;
        }
    }
    // For example, with three stored lines and only the second edited, the result encodes the
    // stored first, the edited second and the stored third.
    return allKept ? body : EncodeDocBody(kept, columns);
}

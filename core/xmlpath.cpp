#include "xmlpath.h"

#include <wx/xml/xml.h>

#include <climits>

namespace {

// Takes the next line (up to "\n" or the end) off the front of path.
wxString TakeLine(wxString* path) {
    wxString rest;
    const wxString line = path->BeforeFirst('\n', &rest);
    *path = rest;
    return line;
}

// Reads a count line the way "%d" does: leading blanks, an optional sign, then digits; what
// follows the digits is ignored. False when no digit follows.
bool ParseCount(const wxString& line, long* count) {
    size_t i = 0;
    while (i < line.length() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    bool negative = false;
    if (i < line.length() && (line[i] == '+' || line[i] == '-')) {
        negative = line[i] == '-';
        ++i;
    }
    const size_t first = i;
    long value = 0;
    while (i < line.length() && line[i] >= '0' && line[i] <= '9') {
        if (value < INT_MAX) value = value * 10 + static_cast<long>(line[i].GetValue() - '0');
        ++i;
    }
    if (i == first) return false;
    *count = negative ? -value : value;
    return true;
}

// Walks the path from start. With descendLast the walk also goes down to the first child of
// the element named last (for its text); otherwise it stops on that element. Null on any
// failure, including an empty or malformed path.
wxXmlNode* Walk(wxXmlNode* start, wxString path, bool descendLast) {
    if (path.empty()) return nullptr;
    wxXmlNode* current = start;
    while (!path.empty()) {
        const wxString name = TakeLine(&path);
        long count = 0;
        if (!ParseCount(TakeLine(&path), &count)) return nullptr;
        for (long i = 0; i < count; ++i) {
            current = static_cast<wxXmlNode*>(GetXmlNodeName(current, name));
            if (!current) return nullptr;
            if (i + 1 < count) current = current->GetNext();
        }
        if (path.empty() && !descendLast) break;
        if (!current) return nullptr;
        current = current->GetChildren();
        if (!current) return nullptr;
    }
    return current;
}

}  // namespace

void* GetXmlNodeName(void* node, wxString name) {
    for (wxXmlNode* n = static_cast<wxXmlNode*>(node); n; n = n->GetNext()) {
        // Only elements have names that a path can mean; text and comment nodes are passed over.
        if (n->GetType() == wxXML_ELEMENT_NODE && n->GetName().IsSameAs(name, false)) return n;
    }
    return nullptr;
}

int GetNodeString(void* node, wxString* output, wxString path) {
    if (!output) return -1;
    output->clear();
    wxXmlNode* start = static_cast<wxXmlNode*>(node);
    wxXmlNode* found = Walk(start, path, true);
    if (!found || found == start) return -1;
    *output = found->GetContent();
    return static_cast<int>(output->length());
}

int GetNodeAttribute(void* node, wxString* output, wxString attribute, wxString path) {
    if (!output) return -1;
    output->clear();
    wxXmlNode* start = static_cast<wxXmlNode*>(node);
    wxXmlNode* found = Walk(start, path, false);
    if (!found || found == start) return -1;
    *output = found->GetAttribute(attribute, wxString());
    return static_cast<int>(output->length());
}

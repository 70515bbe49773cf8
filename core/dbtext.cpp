/*
 * Converts between wxString and the UTF-8 that statements use, and builds SQL literals:
 * escape-string text through SQLString, booleans and dates.
 */
#include "dbtext.h"

#include "sqlvox.h"
#include "utils.h"

std::string Utf8(const wxString& text) { return std::string(text.utf8_str()); }

wxString Text(const CSqlVox& q, int column) { return wxString::FromUTF8(q.GetRow(column)); }

wxString Literal(const wxString& text) { return wxS("E'") + SQLString(text) + wxS("'"); }

std::string Utf8Literal(const wxString& text) { return "E'" + Utf8(SQLString(text)) + "'"; }

const char* Bool(bool value) { return value ? "true" : "false"; }

// The time of day is dropped; only the date part is formatted.
wxString DateOrNull(const wxDateTime& date) {
    if (!date.IsValid()) return wxS("NULL");
    return wxS("'") + date.Format(wxS("%Y-%m-%d")) + wxS("'");
}

// The texts that go between the program and the database: wxString to the UTF-8 the connection
// speaks and back, user text as an escape-string literal, and booleans as the server reads them.
//
// No window code here.
#pragma once

#include <wx/datetime.h>
#include <wx/string.h>

#include <string>

class CSqlVox;

// The text in UTF-8, as the statements are sent (up to a first NUL character, if any).
std::string Utf8(const wxString& text);

// A result column of the current row as text (the server sends UTF-8).
wxString Text(const CSqlVox& q, int column);

// The text as an escape-string literal: "E'" + SQLString(text) + "'".
wxString Literal(const wxString& text);

// Literal in UTF-8, for statements built as std::string.
std::string Utf8Literal(const wxString& text);

// "true" or "false".
const char* Bool(bool value);

// The day of a date as the literal 'YYYY-MM-DD', or NULL for a date that is not valid.
wxString DateOrNull(const wxDateTime& date);

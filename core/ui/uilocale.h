// The interface language of both programs.
#pragma once

#include <wx/string.h>

class wxLocale;

// True when the desktop names a language of the user's own: the first of LC_ALL, LC_MESSAGES
// and LANG that is set is neither empty nor "C" or "POSIX" (with or without an encoding such as
// ".UTF-8").
bool UserHasLanguage();

// The "Info" texts shown when the language the user set cannot be used.
extern const wxString KOB_LANGUAGE_UNSUPPORTED;  // the system does not know or provide it
extern const wxString KOB_LANGUAGE_WRONG;        // the system provides it but it failed to load

// Creates the locale of the interface for the language wanted (wxLANGUAGE_DEFAULT: the
// system's) and loads the widget library's own translations with it. A desktop without a
// language of the user's own (see UserHasLanguage) gets Italian as used in Switzerland without
// a word. When a language that was asked for is unknown or cannot be loaded, an "Info" message
// says so and the Italian (Swiss) locale is made instead, without a further test. used receives
// the language of the locale returned. The caller owns the locale.
wxLocale* CreateInterfaceLocale(int wanted, int& used);

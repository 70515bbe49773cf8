// The interface language of both programs.
#pragma once

class wxLocale;

// Creates the locale of the interface for the language wanted (wxLANGUAGE_DEFAULT: the
// system's). When the library does not know that language, or cannot load it, an "Info" message
// says so and the locale of Italian as used in Switzerland is made instead, without a further
// test. used receives the language of the locale returned. The caller owns the locale.
wxLocale* CreateInterfaceLocale(int wanted, int& used);

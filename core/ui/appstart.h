// The start both programs make before they open their database.
#pragma once

class wxAppConsole;
class wxLocale;

// The interface language in use (wxLANGUAGE_DEFAULT or wxLANGUAGE_ITALIAN_SWISS) and its locale,
// alive until the process ends.
extern long language;
extern wxLocale* locale;

// Chooses the interface language (the system's, else Italian as used in Switzerland), into
// language and locale.
void InitLanguageSupport();

// Ignores SIGXFSZ (IgnoreFileSizeSignal), keeps freed memory for reuse (KeepFreedMemoryForReuse),
// InitLanguageSupport, then numbers written and read with a decimal point whatever the language,
// every image handler, the vendor and application names of app (KOB_VENDOR, KOB_APPLICATION) and
// the configuration store both programs share as the process's store. False when the numeric
// format cannot be set: the program then ends without a window.
bool StartKobApplication(wxAppConsole& app);

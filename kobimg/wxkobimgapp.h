// wxKobImgApp: start-up and shutdown of KobImg.
#pragma once

#include <wx/app.h>

class wxConfigBase;
class wxLocale;
class CSecretStore;
class wxKobImgFrame;

class wxKobImgApp : public wxApp {
public:
    // Locale, numeric "C" format, image handlers, configuration store, then StartKobImg. False
    // ends the program without a window.
    bool OnInit() override;
    // Closes the database connection.
    int OnExit() override;
    // Chooses the interface language (the system's, else Italian as used in Switzerland).
    void InitLanguageSupport();
};

wxDECLARE_APP(wxKobImgApp);

// The interface language in use (wxLANGUAGE_DEFAULT or wxLANGUAGE_ITALIAN_SWISS) and its locale,
// alive until the process ends.
extern long language;
extern wxLocale* locale;

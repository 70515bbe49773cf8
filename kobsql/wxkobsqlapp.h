// wxKobSQLApp: start-up and shutdown of KobSQL.
#pragma once

#include <wx/app.h>

class wxLocale;

class wxKobSQLApp : public wxApp {
public:
    // Locale, numeric "C" format, image handlers, configuration store, database connection
    // (asking with the connection dialog until it is made or the user gives up), schema set-up,
    // then the main window. False ends the program without a window.
    bool OnInit() override;
    // Closes the database connection.
    int OnExit() override;
    // Chooses the interface language (the system's, else Italian as used in Switzerland).
    void InitLanguageSupport();
};

wxDECLARE_APP(wxKobSQLApp);

// The interface language in use (wxLANGUAGE_DEFAULT or wxLANGUAGE_ITALIAN_SWISS) and its locale,
// alive until the process ends.
extern long language;
extern wxLocale* locale;

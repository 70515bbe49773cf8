// wxKobSQLApp: start-up and shutdown of KobSQL.
#pragma once

#include <wx/app.h>

class wxKobSQLApp : public wxApp {
public:
    // StartKobApplication (locale, numeric "C" format, image handlers, configuration store),
    // database connection (asking with the connection dialog until it is made or the user gives
    // up), schema set-up, then the main window. False ends the program without a window.
    bool OnInit() override;
    // Closes the database connection.
    int OnExit() override;
};

wxDECLARE_APP(wxKobSQLApp);

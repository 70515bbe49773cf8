// wxKobImgApp: start-up and shutdown of KobImg.
#pragma once

#include <wx/app.h>

class wxConfigBase;
class CSecretStore;
class wxKobImgFrame;

class wxKobImgApp : public wxApp {
public:
    // StartKobApplication (locale, numeric "C" format, image handlers, configuration store),
    // then StartKobImg. False ends the program without a window.
    bool OnInit() override;
    // Closes the database connection.
    int OnExit() override;
};

wxDECLARE_APP(wxKobImgApp);

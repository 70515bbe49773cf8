// wxKobSQLFrame: the main window of KobSQL, titled "Brenvik".
#pragma once

#include <wx/frame.h>

class wxKobSQLFrame : public wxFrame {
public:
    wxKobSQLFrame(wxFrame* parent, const wxString& title);
    ~wxKobSQLFrame() override;
};

#include "uilocale.h"

#include <wx/intl.h>
#include <wx/log.h>
#include <wx/msgdlg.h>

wxLocale* CreateInterfaceLocale(int wanted, int& used) {
    // The messages below say what went wrong; the library's own log lines would only repeat it
    // in a second window.
    wxLogNull quiet;
    used = wanted;
    if (wxLocale::IsAvailable(wanted)) {
        auto* locale = new wxLocale(wanted, wxLOCALE_LOAD_DEFAULT);
        if (locale->IsOk()) return locale;
        wxMessageBox("selected language is wrong", "Info", wxOK | wxICON_INFORMATION);
        delete locale;
    } else {
        wxMessageBox(
            "The selected language is not supported by your system.\n"
            "Try installing support for this language.",
            "Info", wxOK | wxICON_INFORMATION);
    }
    used = wxLANGUAGE_ITALIAN_SWISS;
    return new wxLocale(wxLANGUAGE_ITALIAN_SWISS, wxLOCALE_LOAD_DEFAULT);
}

#include "uilocale.h"

#include <wx/intl.h>
#include <wx/log.h>
#include <wx/msgdlg.h>

#include <cstdlib>
#include <cstring>

const wxString KOB_LANGUAGE_UNSUPPORTED =
    L"La lingua selezionata non \u00e8 supportata dal sistema.\n"
    L"Provate a installare il supporto per questa lingua.";
const wxString KOB_LANGUAGE_WRONG = L"La lingua selezionata non \u00e8 utilizzabile.";

namespace {

// The same lookup order as the C library's: LC_ALL overrides LC_MESSAGES, which overrides LANG.
wxString MessagesLocaleName() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return wxString::FromUTF8(value);
    }
    return wxString();
}

wxLocale* NewLocale(int language) {
    auto* locale = new wxLocale(language, wxLOCALE_LOAD_DEFAULT);
    // The library's own texts (preview, file choosers, standard buttons); wxLOCALE_LOAD_DEFAULT
    // asks for the same catalogue, adding it again is harmless when it is already there.
    if (locale->IsOk() && !locale->IsLoaded("wxstd-3.2")) locale->AddCatalog("wxstd-3.2");
    return locale;
}

}  // namespace

bool UserHasLanguage() {
    wxString name = MessagesLocaleName().BeforeFirst('.').BeforeFirst('@');
    return !(name.empty() || name == "C" || name == "POSIX");
}

wxLocale* CreateInterfaceLocale(int wanted, int& used) {
    // The messages below say what went wrong; the library's own log lines would only repeat it
    // in a second window.
    wxLogNull quiet;
    if (wanted == wxLANGUAGE_DEFAULT) {
        if (!UserHasLanguage()) {
            wanted = wxLANGUAGE_ITALIAN_SWISS;
        } else if (!wxLocale::IsAvailable(wanted)) {
            // The library reads the language from the whole locale; the user may have set only
            // the one of the messages (LC_MESSAGES), which is the one that counts here.
            const wxString name = MessagesLocaleName().BeforeFirst('.').BeforeFirst('@');
            if (const wxLanguageInfo* info = wxLocale::FindLanguageInfo(name))
                wanted = info->Language;
        }
    }
    used = wanted;
    wxString problem;
    if (wxLocale::IsAvailable(wanted)) {
        wxLocale* locale = NewLocale(wanted);
        if (locale->IsOk()) return locale;
        delete locale;
        problem = KOB_LANGUAGE_WRONG;
    } else {
        problem = KOB_LANGUAGE_UNSUPPORTED;
    }
    used = wxLANGUAGE_ITALIAN_SWISS;
    // The box comes after the fallback, so that its buttons speak the interface's language.
    wxLocale* fallback = NewLocale(wxLANGUAGE_ITALIAN_SWISS);
    wxMessageBox(problem, "Info", wxOK | wxICON_INFORMATION);
    return fallback;
}

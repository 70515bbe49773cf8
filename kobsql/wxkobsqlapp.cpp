#include "wxkobsqlapp.h"

#include <locale.h>
#include <wx/config.h>
#include <wx/image.h>
#include <wx/intl.h>

#include "dbconnect.h"
#include "kobconfig.h"
#include "secretstore.h"
#include "sqlvox.h"
#include "uilocale.h"
#include "wxkobsqlmain.h"

long language = wxLANGUAGE_DEFAULT;
wxLocale* locale = nullptr;

wxIMPLEMENT_APP(wxKobSQLApp);

void wxKobSQLApp::InitLanguageSupport() {
    int used = wxLANGUAGE_DEFAULT;
    locale = CreateInterfaceLocale(wxLANGUAGE_DEFAULT, used);
    language = used;
}

bool wxKobSQLApp::OnInit() {
    InitLanguageSupport();
    // Every number the program writes or reads uses a decimal point, whatever the language.
    if (!setlocale(LC_NUMERIC, "C")) return false;
    wxInitAllImageHandlers();

    SetVendorName(KOB_VENDOR);
    SetAppName(KOB_APPLICATION);
    delete wxConfigBase::Set(
        CreateConfig(KOB_VENDOR, KOB_APPLICATION, ConfigFilePath(KOB_APPLICATION)));

    if (!OpenProcessDatabase(wxConfigBase::Get(), &KobSecrets())) {
        wxAppBase::OnExit();
        return false;
    }

    auto* frame = new wxKobSQLFrame(nullptr, L"Brenvik");
    frame->Show(true);
    return true;
}

int wxKobSQLApp::OnExit() {
    CSqlVox::Close(m_pSQL);
    m_pSQL = nullptr;
    return wxAppBase::OnExit();
}

#include "wxkobimgapp.h"

#include <locale.h>
#include <wx/config.h>
#include <wx/image.h>
#include <wx/intl.h>

#include "kobconfig.h"
#include "kobimgstart.h"
#include "secretstore.h"
#include "sqlvox.h"
#include "uilocale.h"

long language = wxLANGUAGE_DEFAULT;
wxLocale* locale = nullptr;

wxIMPLEMENT_APP(wxKobImgApp);

void wxKobImgApp::InitLanguageSupport() {
    int used = wxLANGUAGE_DEFAULT;
    locale = CreateInterfaceLocale(wxLANGUAGE_DEFAULT, used);
    language = used;
}

bool wxKobImgApp::OnInit() {
    InitLanguageSupport();
    // Every number the program writes or reads uses a decimal point, whatever the language.
    if (!setlocale(LC_NUMERIC, "C")) return false;
    wxInitAllImageHandlers();

    SetVendorName(KOB_VENDOR);
    SetAppName(KOB_APPLICATION);
    delete wxConfigBase::Set(
        CreateConfig(KOB_VENDOR, KOB_APPLICATION, ConfigFilePath(KOB_APPLICATION)));

    if (!StartKobImg(wxConfigBase::Get(), &KobSecrets())) {
        wxAppBase::OnExit();
        return false;
    }
    return true;
}

int wxKobImgApp::OnExit() {
    CSqlVox::Close(m_pSQL);
    m_pSQL = nullptr;
    return wxAppBase::OnExit();
}

#include "appstart.h"

#include <locale.h>
#include <wx/app.h>
#include <wx/config.h>
#include <wx/image.h>
#include <wx/intl.h>

#include "filereplace.h"
#include "kobconfig.h"
#include "memreuse.h"
#include "uilocale.h"

long language = wxLANGUAGE_DEFAULT;
wxLocale* locale = nullptr;

void InitLanguageSupport() {
    int used = wxLANGUAGE_DEFAULT;
    locale = CreateInterfaceLocale(wxLANGUAGE_DEFAULT, used);
    language = used;
}

bool StartKobApplication(wxAppConsole& app) {
    // A backup, bank file or export that reaches the file-size limit fails with a message.
    IgnoreFileSizeSignal();
    KeepFreedMemoryForReuse();
    InitLanguageSupport();
    // Every number the program writes or reads uses a decimal point, whatever the language.
    if (!setlocale(LC_NUMERIC, "C")) return false;
    wxInitAllImageHandlers();

    app.SetVendorName(KOB_VENDOR);
    app.SetAppName(KOB_APPLICATION);
    delete wxConfigBase::Set(
        CreateConfig(KOB_VENDOR, KOB_APPLICATION, ConfigFilePath(KOB_APPLICATION)));
    return true;
}

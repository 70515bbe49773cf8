/*
 * Opens the process database connection and, only when that succeeds, creates and shows KobImg's
 * main window.
 */
#include "kobimgstart.h"

#include "dbconnect.h"
#include "wxkobimgmain.h"

wxKobImgFrame* StartKobImg(wxConfigBase* config, CSecretStore* secrets) {
    if (!OpenProcessDatabase(config, secrets)) return nullptr;
    auto* frame = new wxKobImgFrame(nullptr, L"Brenvik - Documenti da immagini");
    frame->Show(true);
    return frame;
}

/*
 * Starts KobImg after the shared application start-up. If KobImg's own start fails, it runs the
 * base OnExit before returning false. OnExit closes the database connection and clears the
 * pointer.
 */
#include "wxkobimgapp.h"

#include <wx/config.h>

#include "appstart.h"
#include "kobimgstart.h"
#include "secretstore.h"
#include "sqlvox.h"

wxIMPLEMENT_APP(wxKobImgApp);

bool wxKobImgApp::OnInit() {
    if (!StartKobApplication(*this)) return false;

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

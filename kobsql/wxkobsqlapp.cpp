/*
 * Runs shared start-up, then opens the process database from the configuration store and stored
 * secrets; only when both succeed is the main frame created and shown.
 */
#include "wxkobsqlapp.h"

#include <wx/config.h>

#include "appstart.h"
#include "dbconnect.h"
#include "secretstore.h"
#include "sqlvox.h"
#include "wxkobsqlmain.h"

wxIMPLEMENT_APP(wxKobSQLApp);

bool wxKobSQLApp::OnInit() {
    if (!StartKobApplication(*this)) return false;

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

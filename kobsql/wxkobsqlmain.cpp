#include "wxkobsqlmain.h"

#include <wx/config.h>
#include <wx/panel.h>

#include "dblogin.h"

wxKobSQLFrame::wxKobSQLFrame(wxFrame* parent, const wxString& title)
    : wxFrame(parent, wxID_ANY, title, wxDefaultPosition, wxSize(1000, 700)) {
    new wxPanel(this);
    CreateStatusBar(1);
    // Which database the program works on, as the store names it.
    const CDBLogin login = ReadDBLogin(wxConfigBase::Get());
    SetStatusText(wxString::Format(L"Database %s (%s@%s)", login.database, login.user,
                                   login.host.empty() ? wxString(L"localhost") : login.host));
}

wxKobSQLFrame::~wxKobSQLFrame() = default;

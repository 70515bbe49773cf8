// The main window's help command: the program's about box.
#include <wx/aboutdlg.h>
#include <wx/icon.h>

#include "art/kob.xpm"
#include "wxkobsqlmain.h"

void wxKobSQLFrame::Informazioni(wxCommandEvent&) {
    wxAboutDialogInfo info;
    info.SetIcon(wxIcon(xpm_kob));
    info.SetName(L"Brenvik");
    info.SetVersion(L"12.2.1");
    info.SetDescription(L"Programma per la gestione fatture");
    info.SetCopyright(L"(C) Velnora");
    info.AddDeveloper(L"Velnora");
    wxAboutBox(info, nullptr);
}

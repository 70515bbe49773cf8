/*
 * Lets the user pick a .txt file, then runs the writer on that path and turns the writer's outcome
 * into a message box. ExportTxtTo can also be called with a path already chosen, as the tests do.
 */
#include "txtexport.h"

#include <wx/filedlg.h>
#include <wx/filename.h>

#include "doclist.h"
#include "msgbox.h"

void ExportTxt(wxWindow* parent, const TxtWriter& write) {
    wxFileDialog dlg(parent, L"Salva file", wxEmptyString, wxEmptyString, "*.txt",
                     wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dlg.ShowModal() != wxID_OK) return;
    ExportTxtTo(parent, dlg.GetPath(), write);
}

bool ExportTxtTo(wxWindow* parent, const wxString& chosen, const TxtWriter& write) {
    const wxString path = ListTxtPath(chosen);
    // ListTxtPath may change the chosen name; only then has the dialog's overwrite prompt not
    // covered the file, so the question is asked here.
    if (path != chosen && wxFileName::FileExists(path) &&
        !KobAsk(wxString::Format(L"Il file %s esiste già!\nVolete sostituirlo?", path), parent))
        return false;
    switch (write(path)) {
        case TxtWrite::Ok:
            return true;
        case TxtWrite::FileFailed:
            KobError(wxString::Format(L"Impossibile scrivere il file %s!", path), parent);
            return false;
        case TxtWrite::DbFailed:
            KobDbError();
            return false;
    }
    // Reached only by an outcome outside the three cases.
    return false;
}

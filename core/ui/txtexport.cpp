#include "txtexport.h"

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/log.h>

#include "filereplace.h"
#include "listtext.h"
#include "msgbox.h"

void ExportTxt(wxWindow* parent, const TxtWriter& write) {
    wxFileDialog dlg(parent, L"Salva file", wxEmptyString, wxEmptyString, "*.txt",
                     wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dlg.ShowModal() != wxID_OK) return;
    ExportTxtTo(parent, dlg.GetPath(), write);
}

bool ExportTxtTo(wxWindow* parent, const wxString& chosen, const TxtWriter& write) {
    const wxString path = ListTxtPath(chosen);
    if (path != chosen && wxFileName::FileExists(path) &&
        !KobAsk(wxString::Format(L"Il file %s esiste già!\nVolete sostituirlo?", path), parent))
        return false;
    // The list is written beside the file and replaces it only when complete: a failed export
    // leaves no partial file and an older file of that name as it was.
    TxtWrite outcome = TxtWrite::FileFailed;
    wxString reason;
    bool written;
    {
        // The failure is told below, with its reason, in one box of its own.
        wxLogNull quiet;
        written = ReplaceFileWith(
            path,
            [&](int fd) {
                outcome = write(fd);
                return outcome == TxtWrite::Ok;
            },
            &reason);
    }
    if (written) return true;
    if (outcome == TxtWrite::DbFailed) {
        KobDbError();
    } else {
        KobError(FileWriteFailedText(path, reason), parent);
    }
    return false;
}

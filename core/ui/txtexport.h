// The tab-separated text exports of the lists (customers, documents, accounts, warehouse,
// statistics, payments summary): the "Salva file" chooser for "*.txt", ".txt" added to a name
// without it, a second question when that longer name already exists (the chooser only asked
// about the name as typed), and the usual error, with its reason, when the file cannot be written.
#pragma once

#include <wx/string.h>

#include <functional>

class wxWindow;

// What writing an export file came to.
enum class TxtWrite { Ok, FileFailed, DbFailed };
// Writes the list into the open file fd (see ReplaceFileWith).
using TxtWriter = std::function<TxtWrite(int fd)>;

// Asks for the file, then as ExportTxtTo; nothing happens when the chooser is cancelled.
void ExportTxt(wxWindow* parent, const TxtWriter& write);

// The export after the file choice: `chosen` is the path as the chooser gave it. The writer
// writes a temporary file beside the target, created with the permissions of the file it
// replaces, which replaces the target only when the writer succeeded (ReplaceFileWith): a failed
// export leaves no partial file, and a file of that name that was there stays as it was. True when
// the file was written; false when the user declined to replace it or writing failed (shown).
bool ExportTxtTo(wxWindow* parent, const wxString& chosen, const TxtWriter& write);

// Shorthand for writers that only report success or failure of the file.
inline TxtWrite TxtWriteResult(bool written) {
    return written ? TxtWrite::Ok : TxtWrite::FileFailed;
}

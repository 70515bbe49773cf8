/*
 * Closes an edit dialog only when its confirmation hook allows, and turns a write's outcome into
 * keeping the dialog open or closing it.
 */
#include "confirmwrite.h"

#include <wx/dialog.h>

#include "msgbox.h"

void ConfirmedWrite::EndConfirmed(wxDialog* dialog, int code) {
    if (!OnConfirmed || OnConfirmed()) dialog->EndModal(code);
}

bool ConfirmedWriteEnds(DbWrite result, const std::vector<std::string>& clashes, wxWindow* dialog,
                        wxWindow* parent, bool* written) {
    *written = false;
    // A clash is told over the dialog itself, and *written stays false.
    if (result == DbWrite::Clashed) return KobWriteDone(result, clashes, dialog);
    *written = KobWriteDone(result, parent);
    return true;
}

// The open-document dialog for the first-open benchmark, in a file of its own beside the pages'
// headers.
#include <wx/checkbox.h>

#include "dlgapri.h"
#include "docfind.h"

size_t OpenDialogListAll(wxWindow* parent) {
    CDlgApri dlg(parent);
    dlg.ShowModal();  // prepares the dialog as the user opens it (this month listed)
    static_cast<wxCheckBox*>(dlg.FindWindow(ID_APRI_CHKDATA))->SetValue(false);
    dlg.UpdateList();
    return dlg.Rows().size();
}

// The open-document dialog for the first-open benchmark, in a file of its own: its header and
// the documents page's list header each declare their own row type.
#include <wx/checkbox.h>

#include "dlgapri.h"

size_t OpenDialogListAll(wxWindow* parent) {
    CDlgApri dlg(parent);
    dlg.ShowModal();  // prepares the dialog as the user opens it (this month listed)
    static_cast<wxCheckBox*>(dlg.FindWindow(ID_APRI_CHKDATA))->SetValue(false);
    dlg.UpdateList();
    return dlg.Rows().size();
}

// CDlgApriFog: the dialog "Apri foglio intestato", built once by the main window and kept for
// every open command on the letterhead-sheet page.
#pragma once

#include <wx/dialog.h>

class CDlgApriFog : public wxDialog {
public:
    explicit CDlgApriFog(wxWindow* parent);
    ~CDlgApriFog() override;

    long NKOB = 0;  // the picked sheet
};

// CDlgMagGrp: the small dialog "Gruppo articoli" that asks for the name of an article group.
// It checks nothing; its caller decides whether the name may be stored.
#pragma once

#include <wx/dialog.h>

#include "confirmwrite.h"

class CDlgMagGrp : public wxDialog, public ConfirmedWrite {
public:
    explicit CDlgMagGrp(wxWindow* parent);
    ~CDlgMagGrp() override;

    int ShowModal() override;
    // false: CATEGORIA into the field; true: the field, untrimmed, into CATEGORIA.
    void UpdateData(bool toMembers);

    wxString CATEGORIA;  // the group name

private:
    void OnOK(wxCommandEvent& event);

    wxDECLARE_EVENT_TABLE();
};

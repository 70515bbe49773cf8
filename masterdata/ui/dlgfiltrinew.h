// CDlgFiltriNew "Prorietà Filtro documenti": the name of one filter and the grid of the active
// document types, where the user marks the members (column "#") and the default type (column
// "*", at most one line). The caller sets the members, runs ShowModal and, after 5100, checks
// the name and writes the filter itself.
#pragma once

#include <wx/dialog.h>
#include <wx/dynarray.h>

#include "confirmwrite.h"

class OVGrid;
class OVGridEvent;

class CDlgFiltriNew : public wxDialog, public ConfirmedWrite {
public:
    explicit CDlgFiltriNew(wxWindow* parent);
    // Stores the grid's column widths under /GridFiltriNew/.
    ~CDlgFiltriNew() override;

    // Fills the name and the grid from the members and runs the dialog: 5100 after "Conferma",
    // 5101 when cancelled.
    int ShowModal() override;
    // The statement that puts the types of RIFDOC into the filter rif (see
    // DocFilterMembershipSQL).
    wxString UpdateSQL(long rif) const;

    short LINEDEF = 0;        // grid line carrying the default mark, -1 none
    long RIFDEF = -1;         // in: stored default type (-1 or 0 none); out: marked type, 0 none
    long RIF = -1;            // in: the filter being changed, -1 for a new one
    wxArrayLong RIFDOC;       // out: the types marked as members, in grid order
    wxArrayLong RIFDOCLETTI;  // out: the types the grid showed as members when it was filled
    wxArrayLong FILTRILETTI;  // out: for each type of RIFDOC, its filter when the grid was filled
    wxString NOME;            // in and out: the filter's name

private:
    void OnOK(wxCommandEvent& event);
    void OnGridChange(OVGridEvent& event);

    OVGrid* m_pGrid = nullptr;

    wxDECLARE_EVENT_TABLE();
};

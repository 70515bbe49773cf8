// CDlgCedole: the dialog "Gestione cedole" that lists the slip layouts (rows of Cedole) by
// name, creates, changes and deletes them through CDlgCedoleNew, and marks one as the default
// layout ("/Settings/DF_CED", the one the slip page selects first; its row is bold).
// Double click or Enter on a row makes it the default, or clears the default when it was.
#pragma once

#include <wx/dialog.h>

class wxListEvent;

class CDlgCedole : public wxDialog {
public:
    // Builds the dialog and fills the list (a failed read is told and leaves it empty).
    explicit CDlgCedole(wxWindow* parent);

    // Runs the dialog with "Nuovo" as default button and the focus on "Esci"; 5101 on "Esci".
    int ShowModal() override;

private:
    void OnNuovo(wxCommandEvent& event);
    void OnModifica(wxCommandEvent& event);
    void OnCancella(wxCommandEvent& event);
    void OnActivated(wxListEvent& event);
    void OnExit(wxCommandEvent& event);

    wxDECLARE_EVENT_TABLE();
};

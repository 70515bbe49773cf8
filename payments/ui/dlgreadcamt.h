// "Registra elaborazioni file Camt54": reads a camt.054 notification of the bank, shows one line
// per transaction with the document it pays, and books the bookable lines as payment
// registrations ("Elabora"). Lines that cannot be booked are grey; a line whose booking fails
// stays in the grid and the user is told why.
#pragma once

#include <wx/dialog.h>

#include <vector>

#include "camt054.h"

class CTextLabel;
class OVGrid;

class CDlgReadCamt : public wxDialog {
public:
    explicit CDlgReadCamt(wxWindow* parent);
    ~CDlgReadCamt() override;

    int ShowModal() override;

    OVGrid* Grid() const { return m_grid; }
    // The transactions shown, one per grid line in the same order.
    const std::vector<CamtLine>& Lines() const { return m_lines; }
    // Reads, matches and shows a notification file (what "Leggi file" does after its file
    // choice); a refused file shows its message and leaves the grid as it was. Work that takes
    // more than a moment shows its progress; stopped there, it leaves the dialog empty. A failed
    // read of the documents the lines may pay leaves it empty too and shows the database message
    // with the server's reason. True when the file was read and matched.
    bool ReadFile(const wxString& path);

private:
    void OnReadFile(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);

    // Shows m_lines in the grid and their totals in the summary label.
    void ShowLines();

    OVGrid* m_grid = nullptr;
    CTextLabel* m_path = nullptr;
    CTextLabel* m_summary = nullptr;
    std::vector<CamtLine> m_lines;

    wxDECLARE_EVENT_TABLE();
};

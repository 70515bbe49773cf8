/*
 * Builds a one-column OVGrid above the confirm and cancel row, and converts between the grid and
 * m_strList, in which every item ends with "|". UpdateData(false) appends one grid line per item,
 * or a single empty line when the list is shorter than two characters. UpdateData(true) commits an
 * edit still in progress, then rebuilds the string from the non-empty lines, so blank lines are
 * dropped.
 */
#include "dlgdefinizioni.h"
#include "dlgparts.h"

#include <wx/button.h>
#include <wx/config.h>
#include <wx/sizer.h>

#include "ovgrid.h"

namespace {
enum { ID_GRID = 5999 };
constexpr long kTextColumn = 33;  // left-aligned text
}  // namespace

CDlgDefinizioni::CDlgDefinizioni(wxWindow* parent, wxString title, wxString caption, int width)
    : wxDialog(parent, wxID_ANY, title) {
    // Narrower requests are raised to 100 pixels.
    if (width < 100) width = 100;
    auto* top = new wxBoxSizer(wxVERTICAL);
    m_pGrid = new OVGrid(this, ID_GRID, wxBORDER_SIMPLE, wxDefaultPosition, wxSize(width, 200));
    top->Add(m_pGrid, 1, wxEXPAND | wxALL, 4);
    auto* buttons = ButtonRow(this);
    top->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL);
    SetSizerAndFit(top);

    m_pGrid->SetLineAuto(true);
    m_pGrid->SetLineStyle(true);
    // The width is only read: the dialog keeps no column widths of its own.
    long columnWidth = wxConfigBase::Get()->ReadLong("/" + caption + "/Column_0", width - 30);
    m_pGrid->InsertColumn(-1, caption, kTextColumn, static_cast<short>(columnWidth));
}

int CDlgDefinizioni::ShowModal() {
    static_cast<wxButton*>(FindWindow(wxID_OK))->SetDefault();
    UpdateData(false);
    SetFocus();
    return wxDialog::ShowModal();
}

void CDlgDefinizioni::UpdateData(bool toMember) {
    if (toMember) {
        // Without this, a cell still being typed into would be missing from the rebuilt list.
        m_pGrid->CommitEdit();
        m_strList.clear();
        for (int line = 0; line < m_pGrid->GetLine(); ++line) {
            wxString item = m_pGrid->GetValue(0, line);
            if (!item.empty()) m_strList += item + "|";
        }
        return;
    }
    // An empty list, or one of a single character such as a lone "|", gives one empty line to type
    // into.
    if (m_strList.length() < 2) {
        m_pGrid->InsertLine(-1);
        return;
    }
    wxString rest = m_strList;
    // "a|b|" gives lines "a" and "b", and the loop stops once AfterFirst leaves nothing; "a||b|"
    // also gives an empty line between them.
    while (!rest.empty()) {
        int line = m_pGrid->InsertLine(-1);
        m_pGrid->SetValue(0, line, rest.BeforeFirst('|'));
        rest = rest.AfterFirst('|');
    }
}

void CDlgDefinizioni::OnOK(wxCommandEvent&) {
    UpdateData(true);
    EndModal(wxID_OK);
}

// clang-format off
wxBEGIN_EVENT_TABLE(CDlgDefinizioni, wxDialog)
    EVT_BUTTON(wxID_OK, CDlgDefinizioni::OnOK)
wxEND_EVENT_TABLE()
// clang-format on

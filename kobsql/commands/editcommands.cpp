// The main window's editing commands on the grids: the font style (bold, italic, underline) of
// the editor grid's cell being edited, from the toolbar and the keys, with its enable rules; and
// the barcode reader's key (Alt+B), which readies the editor's or the warehouse's grid for a code.
#include <wx/menu.h>
#include <wx/textctrl.h>

#include "framehelpers.h"
#include "kobids.h"
#include "kobpanel.h"
#include "magpanel.h"
#include "ovgrid.h"
#include "wxkobsqlmain.h"

using kobframe::FindChild;

// --- font style -----------------------------------------------------------------------------

bool wxKobSQLFrame::EditedStyleCell(wxPoint& cell) const {
    OVGrid* grid = m_pKobPanel ? m_pKobPanel->Grid() : nullptr;
    const wxWindow* editor = grid ? grid->GetCurrentColWindow() : nullptr;
    return grid && grid->GetActiveCell(cell) && cell.y >= 0 && editor && editor->IsShown();
}

void wxKobSQLFrame::UpdateStyleTool(wxUpdateUIEvent& event, char bit) {
    wxPoint cell;
    if (!EditedStyleCell(cell)) {
        event.Enable(false);
        return;
    }
    event.Enable(true);
    event.Check((m_pKobPanel->Grid()->GetFontStyle(static_cast<short>(cell.x), cell.y) & bit) != 0);
}

void wxKobSQLFrame::OnUpdateTG(wxUpdateUIEvent& event) { UpdateStyleTool(event, 4); }

void wxKobSQLFrame::OnUpdateTC(wxUpdateUIEvent& event) { UpdateStyleTool(event, 2); }

void wxKobSQLFrame::OnUpdateTS(wxUpdateUIEvent& event) { UpdateStyleTool(event, 1); }

// --- font-style commands --------------------------------------------------------------------

void wxKobSQLFrame::ToggleCellStyle(char bit) {
    // The keys act under the same rule that enables the tools: only on a cell being edited.
    wxPoint cell;
    if (!EditedStyleCell(cell)) return;
    OVGrid* grid = m_pKobPanel->Grid();
    const short col = static_cast<short>(cell.x);
    const char style = grid->GetFontStyle(col, cell.y);
    if (grid->SetFontStyle(col, cell.y, static_cast<char>(style ^ bit))) {
        m_pKobPanel->m_bModified = true;
    }
}

void wxKobSQLFrame::OnTG(wxCommandEvent&) { ToggleCellStyle(4); }

void wxKobSQLFrame::OnTC(wxCommandEvent&) { ToggleCellStyle(2); }

void wxKobSQLFrame::OnTS(wxCommandEvent&) { ToggleCellStyle(1); }

// --- barcode reader -------------------------------------------------------------------------

void wxKobSQLFrame::OnCodeBar(wxCommandEvent&) {
    const wxMenuBar* bar = GetMenuBar();
    const bool barcodeMode = bar && bar->IsChecked(ID_CODEBAR_ACTIVE);
    switch (CurrentPageId()) {
        case PAGE_EDITOR: {
            OVGrid* grid = m_pKobPanel->Grid();
            if (!barcodeMode || !grid) return;
            int line = grid->GetLine() - 1;
            bool used = line < 0;
            for (short col = 0; !used && col < grid->GetColumn(); ++col) {
                used = !grid->GetValue(col, line).empty();
            }
            if (used) line = grid->InsertLine(-1);
            // The reader's characters go into the code cell; the editor fills the line from the
            // article when the code is committed.
            grid->SetActiveCell(1, line);
            m_pKobPanel->m_bCodeBar = true;
            break;
        }
        case PAGE_MAGAZZINO: {
            auto* search = FindChild<wxTextCtrl>(m_pMagPanel, 6000);
            if (search && wxWindow::FindFocus() == search) {
                search->SetValue(wxEmptyString);
                return;
            }
            auto* grid = FindChild<OVGrid>(m_pMagPanel, 5999);
            if (!grid) return;
            wxPoint cell;
            const bool active = grid->GetActiveCell(cell) && cell.y >= 0;
            if (!barcodeMode && active) {
                grid->SetValue(1, cell.y, wxEmptyString);
                return;
            }
            grid->InsertLine(0);
            grid->SetColorLine(0, wxColour(128, 128, 128));
            grid->SetValue(0, 0, L"*");
            grid->SetActiveCell(1, 0);
            break;
        }
        default:
            break;
    }
}

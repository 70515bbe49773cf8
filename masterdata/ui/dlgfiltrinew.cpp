/*
 * Edits one document filter. The caller fills NOME, RIF and RIFDEF, and ShowModal builds the grid
 * from the stored types. The user ticks members in column "#" and at most one default in column
 * "*", and OnGridChange keeps LINEDEF on that one default line. OnOK turns the grid back into
 * RIFDOC, FILTRILETTI, RIFDEF and NOME before handing the close to EndConfirmed. The destructor
 * writes the column widths back to the keys the constructor read them from.
 */
#include "dlgfiltrinew.h"

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/config.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

#include <vector>

#include "dlgparts.h"
#include "docfilters.h"
#include "ovgrid.h"
#include "pastedtext.h"
#include "radiobox.xpm"

namespace {

enum {
    ID_NOME = 5999,
    ID_GRID = 6000,
};

enum { COL_DEFAULT = 0, COL_MEMBER = 1, COL_NAME = 2 };

const long kImageCell = 0x1002;   // centred image cell
const long kReadOnlyText = 0x61;  // left text, read-only
const short kDefaultWidths[] = {20, 20, 220};

// Both the constructor and the destructor use this key per column index, so widths persist between
// runs. For example, column 2 maps to "/GridFiltriNew/Column_2".
wxString WidthKey(int column) { return wxString::Format(wxT("/GridFiltriNew/Column_%d"), column); }

}  // namespace

CDlgFiltriNew::CDlgFiltriNew(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, L"Prorietà Filtro documenti") {
    auto* nameBox = new wxStaticBoxSizer(wxVERTICAL, this, L" Nome ");
    auto* name = new wxTextCtrl(nameBox->GetStaticBox(), ID_NOME, "");
    name->SetMaxLength(20);  // as long as the column NOME of Filtri
    nameBox->Add(name, 0, wxEXPAND | wxALL, 10);

    m_pGrid = new OVGrid(this, ID_GRID, wxBORDER_SIMPLE, wxDefaultPosition, wxSize(300, 200));
    wxConfigBase* config = wxConfigBase::Get();
    const wchar_t* const titles[] = {L"*", L"#", L"Descrizione"};
    const long styles[] = {kImageCell, kImageCell, kReadOnlyText};
    // A width not yet stored falls back to kDefaultWidths, so the first run shows 20, 20 and 220.
    for (int i = 0; i < 3; ++i)
        m_pGrid->InsertColumn(-1, titles[i], styles[i],
                              static_cast<short>(config->ReadLong(WidthKey(i), kDefaultWidths[i])));
    m_pGrid->SetImageList(COL_DEFAULT, 13, 13, wxBitmap(xpm_radiobox));

    auto* buttons = ButtonRow(this);

    auto* inner = new wxBoxSizer(wxVERTICAL);
    inner->Add(nameBox, 0, wxEXPAND | wxALL, 4);
    inner->Add(m_pGrid, 1, wxEXPAND | wxALL, 4);
    inner->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 4);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(inner, 1, wxEXPAND | wxALL, 10);
    SetSizerAndFit(top);
    PasteOnOneLine(this);
}

CDlgFiltriNew::~CDlgFiltriNew() {
    wxConfigBase* config = wxConfigBase::Get();
    for (short i = 0; i < m_pGrid->GetColumn(); ++i)
        config->Write(WidthKey(i), static_cast<long>(m_pGrid->GetColumnSize(i)));
}

int CDlgFiltriNew::ShowModal() {
    static_cast<wxTextCtrl*>(FindWindow(ID_NOME))->ChangeValue(NOME);
    std::vector<DocFilterType> types;
    // RIFDOCLETTI is rebuilt here on every run, so it holds only the members seen at this fill.
    RIFDOCLETTI.clear();
    if (LoadDocFilterTypes(types)) {
        for (const DocFilterType& t : types) {
            int line = m_pGrid->InsertLine(-1);
            m_pGrid->SetValue(COL_NAME, line, t.DICITURA);
            m_pGrid->SetLineParam(line, t.RIF);
            // The type's current filter is kept as line extra so OnOK can report, for each marked
            // member, which filter it belonged to when read.
            m_pGrid->SetLineExtra(line, t.FILTRO);
            if (t.FILTRO == RIF) {
                m_pGrid->SetValue(COL_MEMBER, line, wxT("1"));
                RIFDOCLETTI.push_back(t.RIF);
            }
            // Types that match the stored default get the "1" mark here. LINEDEF is then set from
            // the first marked line below.
            if (RIFDEF != -1 && t.RIF == RIFDEF) m_pGrid->SetValue(COL_DEFAULT, line, wxT("1"));
        }
        // Starts at -1 so a RIFDEF of -1, or one matching no listed type, leaves the grid with no
        // default line.
        LINEDEF = -1;
        for (int line = 0; line < m_pGrid->GetLine(); ++line) {
            if (m_pGrid->GetValue(COL_DEFAULT, line) == wxT("1")) {
                LINEDEF = static_cast<short>(line);
                break;
            }
        }
    }
    static_cast<wxButton*>(FindWindow(wxID_OK))->SetDefault();
    SetFocus();
    return wxDialog::ShowModal();
}

wxString CDlgFiltriNew::UpdateSQL(long rif) const { return DocFilterMembershipSQL(rif, RIFDOC); }

void CDlgFiltriNew::OnGridChange(OVGridEvent& event) {
    if (event.column != COL_DEFAULT) return;
    // The event comes before the switch: the cell still shows its old state.
    if (m_pGrid->GetValue(COL_DEFAULT, event.line).empty()) {
        // Clearing the previous mark first keeps at most one line marked in column "*".
        if (LINEDEF != -1) m_pGrid->SetValue(COL_DEFAULT, LINEDEF, wxString());
        m_pGrid->SetValue(COL_DEFAULT, event.line, wxT("1"));
        LINEDEF = static_cast<short>(event.line);
    } else {
        LINEDEF = -1;
    }
}

void CDlgFiltriNew::OnOK(wxCommandEvent&) {
    RIFDOC.clear();
    FILTRILETTI.clear();
    for (int line = 0; line < m_pGrid->GetLine(); ++line) {
        if (m_pGrid->GetValue(COL_MEMBER, line).empty()) continue;
        RIFDOC.push_back(m_pGrid->GetLineParam(line));
        FILTRILETTI.push_back(m_pGrid->GetLineExtra(line));
    }
    // When no line carries the mark, RIFDEF is 0 rather than -1. RIFDOC and FILTRILETTI stay
    // index-aligned because both are pushed in the same loop.
    RIFDEF = LINEDEF != -1 ? m_pGrid->GetLineParam(LINEDEF) : 0;
    NOME = static_cast<wxTextCtrl*>(FindWindow(ID_NOME))->GetValue();
    EndConfirmed(this, wxID_OK);
}

// clang-format off
wxBEGIN_EVENT_TABLE(CDlgFiltriNew, wxDialog)
    EVT_BUTTON(wxID_OK, CDlgFiltriNew::OnOK)
    EVT_OVGRID_CHANGE(ID_GRID, CDlgFiltriNew::OnGridChange)
wxEND_EVENT_TABLE()
// clang-format on

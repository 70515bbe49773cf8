/*
 * Manages the list of stored slip layouts. The constructor fills a single-selection list with each
 * layout's name and keeps its row key (rif) as item data. Each handler reads that key back from
 * the selected row to read, update or delete the row through the store. New and changed layouts
 * are edited in CDlgCedoleNew, and the list changes only after the store accepts the write; a QR
 * layout that cannot print a bill is then reported by WarnQrLayout. Activating a row toggles the
 * default layout kept under the setting in kDefaultKey.
 */
#include "dlgcedole.h"

#include <wx/button.h>
#include <wx/config.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include <vector>

#include "cedpanelprint.h"
#include "cedstore.h"
#include "dlgcedolenew.h"
#include "dlgparts.h"
#include "masterlist.h"
#include "msgbox.h"
#include "sqlvox.h"

namespace {

// ID_ESCI is also the dialog's return code, 5101, so callers compare ShowModal's result with it.
enum { ID_LIST = 5999, ID_NUOVO = 6000, ID_MODIFICA = 6001, ID_CANCELLA = 6002, ID_ESCI = 5101 };

const wchar_t* const kDefaultKey = L"/Settings/DF_CED";
const wchar_t* const kNameRefused = L"Il campo descrizione non puó essere vuoto o dupplicato!";

// Handlers look the list up by its id instead of keeping a pointer to it.
wxListCtrl* List(wxWindow* dialog) { return static_cast<wxListCtrl*>(dialog->FindWindow(ID_LIST)); }

// Index of the selected row, or -1 when no row is selected; every handler that needs a row returns
// early on -1.
long Selected(wxListCtrl* list) {
    return list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
}

// A QR layout that cannot print a bill is stored as the user made it, and the user is told why
// the print will refuse it.
void WarnQrLayout(const CedPanelData& layout, wxWindow* parent) {
    // PVR layouts are never checked here.
    if (layout.TIPO != CED_KIND_QR) return;
    // An empty text from QrLayoutProblem means the layout can print a bill on its paper, so
    // nothing is shown.
    const wxString why = QrLayoutProblem(QrSlipLayoutOf(layout), SlipPaperSize(layout.FORMATO));
    if (why.empty()) return;
    KobWarning(
        L"La cedola \u00e8 stata memorizzata, ma non pu\u00f2 stampare QR-fatture:\n\n" + why,
        parent);
}

}  // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(CDlgCedole, wxDialog)
    EVT_BUTTON(ID_NUOVO, CDlgCedole::OnNuovo)
    EVT_BUTTON(ID_MODIFICA, CDlgCedole::OnModifica)
    EVT_BUTTON(ID_CANCELLA, CDlgCedole::OnCancella)
    EVT_LIST_ITEM_ACTIVATED(ID_LIST, CDlgCedole::OnActivated)
    EVT_BUTTON(ID_ESCI, CDlgCedole::OnExit)
wxEND_EVENT_TABLE()
// clang-format on

CDlgCedole::CDlgCedole(wxWindow* parent) : wxDialog(parent, wxID_ANY, L"Gestione cedole") {
    auto* heading = new wxStaticText(this, wxID_ANY, L"Lista tipo di cedole");
    wxFont bold = heading->GetFont();
    bold.SetWeight(wxFONTWEIGHT_BOLD);
    heading->SetFont(bold);

    // Single selection means Selected always names at most one row for change and delete.
    auto* list = new wxListCtrl(this, ID_LIST, wxDefaultPosition, wxSize(320, 160),
                                wxLC_REPORT | wxLC_SINGLE_SEL | wxBORDER_SUNKEN);
    list->InsertColumn(0, L"Cedola", wxLIST_FORMAT_LEFT, 280);

    wxSizer* buttons = EditButtonColumn(this, {ID_NUOVO, ID_MODIFICA, ID_CANCELLA}, true, false);

    auto* grid = new wxFlexGridSizer(1, 2, 4, 4);
    grid->Add(list, 0, wxALL, 4);
    grid->Add(buttons, 0, wxALL, 4);

    auto* exitRow = new wxBoxSizer(wxHORIZONTAL);
    exitRow->AddStretchSpacer();
    exitRow->Add(new wxButton(this, ID_ESCI, L"Esci"));

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->AddSpacer(10);
    column->Add(heading);
    column->AddSpacer(1);
    column->Add(new wxStaticLine(this), 0, wxEXPAND);
    column->Add(grid);
    column->Add(new wxStaticLine(this), 0, wxEXPAND);
    column->Add(exitRow, 0, wxEXPAND | wxTOP, 4);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(column, 1, wxEXPAND | wxALL, 10);
    SetSizerAndFit(top);

    // Row key of the default layout, 0 when the setting is absent; its row is drawn bold below.
    const long def = wxConfigBase::Get()->ReadLong(kDefaultKey, 0L);
    std::vector<CedolaItem> rows;
    // A failed read is reported, and the dialog still opens.
    if (!ListCedole(m_pSQL, &rows)) KobDbError();
    for (const CedolaItem& row : rows) {
        // Each row is inserted at index 0, so the list shows the rows in the reverse of the order
        // read, and OnNuovo's new layouts also appear at the top.
        const long item = list->InsertItem(0, row.name);
        // The row key travels as item data; OnModifica and OnCancella read it back with
        // GetItemData.
        list->SetItemPtrData(item, static_cast<wxUIntPtr>(row.rif));
        if (row.rif == def) SetListItemBold(list, item, true);
    }
}

int CDlgCedole::ShowModal() {
    // The cast relies on EditButtonColumn having created a wxButton with the id ID_NUOVO.
    static_cast<wxButton*>(FindWindow(ID_NUOVO))->SetDefault();
    FindWindow(ID_ESCI)->SetFocus();
    return wxDialog::ShowModal();
}

void CDlgCedole::OnNuovo(wxCommandEvent&) {
    wxListCtrl* list = List(this);
    CDlgCedoleNew dlg(this);
    dlg.CenterOnParent();
    if (dlg.ShowModal() != wxID_OK) return;
    // The name is checked against the list before anything is stored; a refusal drops what was
    // entered in the dialog.
    if (!ListTextAccepted(list, dlg.CEDOLA)) {
        KobError(kNameRefused, this);
        return;
    }
    CedPanelData layout;
    dlg.ToLayout(&layout);
    // The store returns the new row's key, or 0 on failure, and the list gains the row only when
    // the key is nonzero.
    const long rif = InsertCedola(m_pSQL, dlg.CEDOLA, layout);
    if (rif == 0) {
        KobError(KobDbErrorText(), this);
        return;
    }
    const long item = list->InsertItem(0, dlg.CEDOLA);
    list->SetItemPtrData(item, static_cast<wxUIntPtr>(rif));
    WarnQrLayout(layout, this);
}

void CDlgCedole::OnModifica(wxCommandEvent&) {
    wxListCtrl* list = List(this);
    const long item = Selected(list);
    if (item < 0) return;
    const long rif = static_cast<long>(list->GetItemData(item));
    wxString name;
    CedPanelData layout;
    // After a failed read the edit dialog is never opened.
    if (!ListedRowRead(ReadCedola(m_pSQL, rif, &name, &layout), list, item, this)) return;

    CDlgCedoleNew dlg(this);
    dlg.FromLayout(name, layout);
    dlg.CenterOnParent();
    // The write runs on "Conferma": a refused name closes the dialog, a clash with another
    // workstation's changes keeps it open.
    const CedPanelData read = layout;
    bool written = false;
    // read is copied before the lambda because ToLayout overwrites layout, and UpdateCedola
    // compares the store against these read values. Because layout is captured by reference, it
    // holds the values that were written once ShowModal returns, and WarnQrLayout checks those.
    dlg.OnConfirmed = [&] {
        if (!ListTextAccepted(list, dlg.CEDOLA, item)) {
            KobError(kNameRefused, this);
            return true;
        }
        dlg.ToLayout(&layout);
        std::vector<std::string> clashes;
        return ListedWriteEnds(UpdateCedola(m_pSQL, rif, name, read, dlg.CEDOLA, layout, &clashes),
                               clashes, &dlg, list, item, this, &written);
    };
    // A dialog closed with OK but without a successful write leaves the list row unchanged.
    if (dlg.ShowModal() != wxID_OK || !written) return;
    list->SetItemText(item, dlg.CEDOLA);
    WarnQrLayout(layout, this);
}

void CDlgCedole::OnCancella(wxCommandEvent&) {
    wxListCtrl* list = List(this);
    const long item = Selected(list);
    if (item < 0) return;
    // The store is touched only after the user confirms.
    if (!KobAsk(L"Siete sicuri di voler cancellare questa cedola di pagamento?", this)) return;
    // The key of the row to delete comes from its item data; ListedDeleteDone receives the store's
    // result together with the row.
    ListedDeleteDone(DeleteCedola(m_pSQL, static_cast<long>(list->GetItemData(item))), list, item,
                     this);
}

void CDlgCedole::OnActivated(wxListEvent& event) {
    ToggleListDefault(List(this), event.GetIndex(), kDefaultKey);
}

void CDlgCedole::OnExit(wxCommandEvent&) { EndModal(ID_ESCI); }

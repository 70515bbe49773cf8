/*
 * Shows the own accounts in a one-column report list with icons: one row per Conti record, with
 * its RIF as the item data and the default account in bold. New, change and delete go through
 * CDlgCntNew and the Conti functions, and each then patches its row in place instead of reloading
 * the list. Activating a row toggles the default stored under kDefaultContoKey. The dialog owns
 * the image list and detaches it from the list in the destructor.
 */
#include "dlgcnt.h"

#include <wx/button.h>
#include <wx/config.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>

#include <vector>

#include "conti.h"
#include "conticons.h"
#include "dlgcntnew.h"
#include "dlgparts.h"
#include "masterlist.h"
#include "msgbox.h"

// Outside the unnamed namespace because the header declares it extern, so other code can read the
// default account.
const wchar_t* const kDefaultContoKey = L"/Settings/DF_CNT";

namespace {

// The button ids are handed to EditButtonColumn and matched again by the event table; ID_NUOVO is
// also looked up after layout to become the default button.
enum { ID_LIST = 5999, ID_NUOVO = 6000, ID_MODIFICA = 6001, ID_CANCELLA = 6002 };

const wchar_t* const kNameRefused = L"Il campo descrizione non puó essere vuoto o dupplicato!";

}  // namespace

CDlgConti::CDlgConti(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, L"Tipo conti"), m_images(NewContiImageList()) {
    m_list = new wxListCtrl(this, ID_LIST, wxDefaultPosition, wxSize(310, 200),
                            wxLC_REPORT | wxLC_SINGLE_SEL | wxBORDER_SUNKEN);
    // SetImageList does not pass ownership to the list; m_images keeps the images alive for as
    // long as the list uses them.
    m_list->SetImageList(m_images.get(), wxIMAGE_LIST_SMALL);
    m_list->InsertColumn(0, L"Conto", wxLIST_FORMAT_LEFT, 280);

    wxSizer* buttons = EditButtonColumn(this, {ID_NUOVO, ID_MODIFICA, ID_CANCELLA}, false, true);
    auto* grid = new wxFlexGridSizer(1, 2, 4, 4);
    grid->Add(m_list, 1, wxEXPAND | wxALL, 4);
    grid->Add(buttons, 1, wxEXPAND | wxALL, 4);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(grid, 1, wxEXPAND | wxALL, 10);
    SetSizerAndFit(top);

    // Read before the rows are added, so the matching row can be made bold as it is inserted; with
    // no stored key the value is 0.
    long def = wxConfigBase::Get()->ReadLong(kDefaultContoKey, 0);
    std::vector<ContoItem> items;
    // A failed read shows the database error, and the loop then lists whatever items holds.
    if (!ListConti(ContiScelta::Tutti, items)) KobDbError();
    for (const ContoItem& c : items) {
        // Appended at the end, so the rows keep the order ListConti returned; NBMP is the icon
        // index in m_images.
        long i = m_list->InsertItem(m_list->GetItemCount(), c.CONTO, static_cast<int>(c.NBMP));
        m_list->SetItemData(i, c.RIF);
        if (c.RIF == def) SetListItemBold(m_list, i, true);
    }
    static_cast<wxButton*>(FindWindow(ID_NUOVO))->SetDefault();
    SetFocus();
}

// Child windows are destroyed by the wxDialog base destructor, after m_images has already freed
// the images, so the list must stop referring to them here.
CDlgConti::~CDlgConti() { m_list->SetImageList(nullptr, wxIMAGE_LIST_SMALL); }

void CDlgConti::OnNuovo(wxCommandEvent&) {
    CDlgCntNew dlg(this);
    PlaceBelowList(this, &dlg);
    if (dlg.ShowModal() == wxID_OK) {
        // A refused name leaves the database untouched and only shows the message that the
        // description may be neither empty nor duplicated.
        if (ListTextAccepted(m_list, dlg.CONTO)) {
            // Only a positive RIF counts as success; the new row then goes to the top of the list,
            // not bold.
            long rif = InsertConto(dlg);
            if (rif > 0) {
                long i = m_list->InsertItem(0, dlg.CONTO, static_cast<int>(dlg.NBMP));
                m_list->SetItemData(i, rif);
            } else {
                KobDbError();
            }
        } else {
            KobError(kNameRefused, this);
        }
    }
    CentreOnParent();
}

void CDlgConti::OnModifica(wxCommandEvent&) {
    long item = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (item < 0) return;
    long rif = static_cast<long>(m_list->GetItemData(item));
    CDlgCntNew dlg(this);
    if (!ListedRowRead(ReadConto(rif, dlg), m_list, item, this)) return;
    // Keeps the values as read, before any edit; UpdateConto compares them with the record to find
    // changes made by another workstation.
    const ContoData read = dlg;
    PlaceBelowList(this, &dlg);
    // The write runs on "Conferma": a refused name closes the dialog, a clash with another
    // workstation's changes keeps it open.
    bool written = false;
    // Captures by reference. This is only valid because the lambda runs inside dlg.ShowModal,
    // while item, rif, read and written still exist.
    dlg.OnConfirmed = [&] {
        if (!ListTextAccepted(m_list, dlg.CONTO, item)) {
            KobError(kNameRefused, this);
            return true;
        }
        std::vector<std::string> clashes;
        return ListedWriteEnds(UpdateConto(rif, read, dlg, &clashes), clashes, &dlg, m_list, item,
                               this, &written);
    };
    // The row is rewritten only when the dialog ended with OK and the write actually happened.
    if (dlg.ShowModal() == wxID_OK && written) {
        m_list->SetItemText(item, dlg.CONTO);
        m_list->SetItemImage(item, static_cast<int>(dlg.NBMP));
    }
    CentreOnParent();
}

void CDlgConti::OnCancella(wxCommandEvent&) {
    long item = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (item < 0) return;
    if (!KobAsk(L"Siete sicuri di voler cancellare questo tipo di conto?", this)) return;
    // Only Libero removes the row here. Usato and Ignoto leave the row, and Sparito hands the row
    // to DropGoneItem.
    switch (DeleteConto(static_cast<long>(m_list->GetItemData(item)))) {
        case ContoUso::Libero:
            m_list->DeleteItem(item);
            break;
        case ContoUso::Usato:
            KobError(L"Impossibile cancellare un conto collegato a dei documenti!", this);
            break;
        case ContoUso::Ignoto:
            KobDbError();
            break;
        case ContoUso::Sparito:
            DropGoneItem(m_list, item, this);
            break;
    }
}

void CDlgConti::OnActivated(wxListEvent& event) {
    // Activation toggles the default. The row's bold state and the stored key are both updated
    // through ToggleListDefault.
    ToggleListDefault(m_list, event.GetIndex(), kDefaultContoKey);
}

// clang-format off
wxBEGIN_EVENT_TABLE(CDlgConti, wxDialog)
    EVT_BUTTON(ID_NUOVO, CDlgConti::OnNuovo)
    EVT_BUTTON(ID_MODIFICA, CDlgConti::OnModifica)
    EVT_BUTTON(ID_CANCELLA, CDlgConti::OnCancella)
    EVT_LIST_ITEM_ACTIVATED(ID_LIST, CDlgConti::OnActivated)
wxEND_EVENT_TABLE()
// clang-format on

/*
 * Lists the payment types with their description and term, and lets the user create, change and
 * delete them. Double-clicking a row toggles it as the default type, whose reference is kept under
 * /Settings/DF_PAG and shown bold. The list is rebuilt on each ShowModal. The edit dialog's
 * "Conferma" runs the update and can stay open when another workstation's changes clash.
 */
#include "dlgpag.h"

#include <wx/button.h>
#include <wx/config.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>

#include <vector>

#include "dlgpagnew.h"
#include "dlgparts.h"
#include "docstore.h"
#include "masterlist.h"
#include "msgbox.h"
#include "tipopag.h"

const wchar_t* const kDefaultPagKey = L"/Settings/DF_PAG";

namespace {

enum { ID_LIST = 5999, ID_NUOVO = 6000, ID_MODIFICA = 6001, ID_CANCELLA = 6002 };

const wchar_t* const kNameRefused = L"Il campo descrizione non puó essere vuoto o dupplicato!";

}  // namespace

CDlgPag::CDlgPag(wxWindow* parent) : wxDialog(parent, wxID_ANY, L"Tipo Pagamenti") {
    m_list = new wxListCtrl(this, ID_LIST, wxDefaultPosition, wxSize(400, 200),
                            wxLC_REPORT | wxLC_SINGLE_SEL | wxBORDER_SUNKEN);
    wxSizer* buttons = EditButtonColumn(this, {ID_NUOVO, ID_MODIFICA, ID_CANCELLA}, false, true);
    auto* grid = new wxFlexGridSizer(1, 2, 4, 4);
    grid->Add(m_list, 1, wxEXPAND | wxALL, 4);
    grid->Add(buttons, 1, wxEXPAND | wxALL, 4);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(grid, 1, wxEXPAND | wxALL, 10);
    SetSizerAndFit(top);
}

int CDlgPag::ShowModal() {
    // ClearAll also removes the columns, so both columns are inserted again each time the dialog
    // is shown.
    m_list->ClearAll();
    m_list->InsertColumn(0, L"Descrizione", wxLIST_FORMAT_LEFT, 260);
    m_list->InsertColumn(1, L"Termine", wxLIST_FORMAT_CENTRE, 90);
    // When the key is absent the default is 0, which bolds only a row whose reference is 0.
    long def = wxConfigBase::Get()->ReadLong(kDefaultPagKey, 0);
    std::vector<PaymentTermRow> rows;
    // On a failed read the error is shown and the loop still runs over whatever rows were filled.
    if (!ListPaymentTerms(m_pSQL, &rows)) KobDbError();
    for (const PaymentTermRow& t : rows) {
        long i = m_list->InsertItem(m_list->GetItemCount(), t.dicitura);
        m_list->SetItem(i, 1, wxString::Format("%ld", t.termine));
        m_list->SetItemData(i, t.rif);
        if (t.rif == def) SetListItemBold(m_list, i, true);
    }
    static_cast<wxButton*>(FindWindow(ID_NUOVO))->SetDefault();
    SetFocus();
    return wxDialog::ShowModal();
}

void CDlgPag::OnNuovo(wxCommandEvent&) {
    CDlgPagNew dlg(this);
    dlg.CentreOnParent(wxBOTH);
    if (dlg.ShowModal() != wxID_OK) return;
    // Here the description is checked only after the dialog has closed, so a refused text stores
    // nothing and the user must start again.
    if (!ListTextAccepted(m_list, dlg.DICITURA)) {
        KobError(kNameRefused, this);
        return;
    }
    long rif = InsertTipoPag(dlg.DICITURA, dlg.TERMINE);
    // A reference of 0 or below counts as a failed insert, and the list is left unchanged.
    if (rif <= 0) {
        KobDbError();
        return;
    }
    // New rows go to the top and are never bold, because a new type cannot yet be the default.
    long i = m_list->InsertItem(0, dlg.DICITURA);
    m_list->SetItem(i, 1, wxString::Format("%ld", dlg.TERMINE));
    m_list->SetItemData(i, rif);
}

void CDlgPag::OnModifica(wxCommandEvent&) {
    long item = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (item < 0) return;
    long rif = static_cast<long>(m_list->GetItemData(item));
    CDlgPagNew dlg(this);
    if (!ListedRowRead(ReadTipoPag(rif, dlg.DICITURA, dlg.TERMINE), m_list, item, this)) return;
    // The values as read are passed to UpdateTipoPag so it can detect changes made meanwhile by
    // another workstation.
    const TipoPagData read{dlg.DICITURA, dlg.TERMINE};
    dlg.CentreOnParent(wxBOTH);
    // The write runs on "Conferma": a refused text closes the dialog, a clash with another
    // workstation's changes keeps it open.
    bool written = false;
    dlg.OnConfirmed = [&] {
        if (!ListTextAccepted(m_list, dlg.DICITURA, item)) {
            KobError(kNameRefused, this);
            return true;
        }
        std::vector<std::string> clashes;
        const DbWrite result = UpdateTipoPag(rif, read, {dlg.DICITURA, dlg.TERMINE}, &clashes);
        // ListedWriteEnds reports the outcome. It sets written, and its return value decides
        // whether the dialog closes.
        return ListedWriteEnds(result, clashes, &dlg, m_list, item, this, &written);
    };
    // The row is updated only after a write that ran, not after cancelling or a refused text.
    if (dlg.ShowModal() != wxID_OK || !written) return;
    m_list->SetItemText(item, dlg.DICITURA);
    m_list->SetItem(item, 1, wxString::Format("%ld", dlg.TERMINE));
}

void CDlgPag::OnCancella(wxCommandEvent&) {
    long item = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (item < 0) return;
    if (!KobAsk(L"Siete sicuri di voler cancellare questo tipo di pagamento?", this)) return;
    // ListedDeleteDone takes the delete result and updates or reports on the selected row.
    ListedDeleteDone(DeleteTipoPag(static_cast<long>(m_list->GetItemData(item))), m_list, item,
                     this);
}

void CDlgPag::OnActivated(wxListEvent& event) {
    // The activated row's reference is written to or cleared from kDefaultPagKey, and its bold
    // mark follows.
    ToggleListDefault(m_list, event.GetIndex(), kDefaultPagKey);
}

// clang-format off
wxBEGIN_EVENT_TABLE(CDlgPag, wxDialog)
    EVT_BUTTON(ID_NUOVO, CDlgPag::OnNuovo)
    EVT_BUTTON(ID_MODIFICA, CDlgPag::OnModifica)
    EVT_BUTTON(ID_CANCELLA, CDlgPag::OnCancella)
    EVT_LIST_ITEM_ACTIVATED(ID_LIST, CDlgPag::OnActivated)
wxEND_EVENT_TABLE()
// clang-format on

#include "dlgfiltri.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>

#include <string>
#include <vector>

#include "dlgfiltrinew.h"
#include "dlgparts.h"
#include "docfilters.h"
#include "masterlist.h"
#include "msgbox.h"

namespace {

enum {
    ID_LIST = 5999,
    ID_NUOVO = 6000,
    ID_MODIFICA = 6001,
    ID_CANCELLA = 6002,
};

const wxString kNameTaken = L"Impossibile creare un filtro con un nome già esistente!";
const wxString kNameRefused = L"Il nome del filtro non puó essere vuoto o dupplicato!";
const wxString kFirstPhase = L"Errore database! Prima fase elaborazione filtri non riuscita.";
const wxString kSecondPhase = L"Errore database! Seconda fase elaborazione filtri non riuscita.";
const wxString kClearFailed = L"Errore database! Elaborazione filtri non riuscita.";
const wxString kDeleteQuestion = L"Siete sicuri di voler cancellare questo filtro?";

long Selected(wxListCtrl* list) {
    return list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
}

}  // namespace

CDlgFiltri::CDlgFiltri(wxWindow* parent) : wxDialog(parent, wxID_ANY, L"Filtri documenti") {
    m_pList = new wxListCtrl(this, ID_LIST, wxDefaultPosition, wxSize(280, 180),
                             wxLC_REPORT | wxLC_SINGLE_SEL | wxSUNKEN_BORDER);
    wxSizer* buttons = EditButtonColumn(this, {ID_NUOVO, ID_MODIFICA, ID_CANCELLA}, true, true);

    auto* grid = new wxFlexGridSizer(1, 2, 4, 4);
    grid->Add(m_pList, 0, wxALL, 4);
    grid->Add(buttons, 0, wxEXPAND | wxALL, 4);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(grid, 1, wxEXPAND | wxALL, 10);
    SetSizerAndFit(top);

    m_pList->InsertColumn(0, L"Filtri", wxLIST_FORMAT_LEFT, 250);
    std::vector<DocFilterRow> rows;
    if (LoadDocFilters(rows)) {
        for (const DocFilterRow& r : rows) {
            long item = m_pList->InsertItem(0, r.NOME);
            m_pList->SetItemData(item, r.RIF);
        }
    } else {
        KobDbError();
    }
    static_cast<wxButton*>(FindWindow(ID_NUOVO))->SetDefault();
    SetFocus();
}

void CDlgFiltri::OnNuovo(wxCommandEvent&) {
    CDlgFiltriNew dlg(this);
    dlg.CentreOnParent(wxBOTH);
    // The write runs on "Conferma": a refused name closes the dialog, a type another workstation
    // put into another filter meanwhile keeps it open; a failure is told once it is closed.
    bool ran = false;
    long rif = 0;
    dlg.OnConfirmed = [&] {
        if (!ListTextAccepted(m_pList, dlg.NOME)) {
            KobError(kNameTaken);
            return true;
        }
        // The filter and its members are stored together or not at all.
        std::vector<std::string> clashes;
        const DbWrite written =
            CreateDocFilter(dlg.NOME, dlg.RIFDEF, dlg.RIFDOC, dlg.FILTRILETTI, &rif, &clashes);
        if (written == DbWrite::Clashed) return KobWriteDone(written, clashes, &dlg);
        ran = true;
        return true;
    };
    if (dlg.ShowModal() != wxID_OK || !ran) return;
    if (rif < 1) {
        KobDbError();
        return;
    }
    long item = m_pList->InsertItem(0, dlg.NOME);
    m_pList->SetItemData(item, rif);
}

void CDlgFiltri::OnModifica(wxCommandEvent&) {
    long item = Selected(m_pList);
    if (item < 0) return;
    long rif = static_cast<long>(m_pList->GetItemData(item));
    CDlgFiltriNew dlg(this);
    if (!ListedRowRead(ReadDocFilter(rif, dlg.NOME, dlg.RIFDEF), m_pList, item, this)) return;
    const DocFilterData read{dlg.NOME, dlg.RIFDEF};
    dlg.RIF = rif;
    dlg.CentreOnParent(wxBOTH);
    // The write runs on "Conferma": a refused name closes the dialog, a clash with another
    // workstation's changes keeps it open; the other ends are told once it is closed.
    bool ran = false;
    DocFilterStep step = DocFilterStep::None;
    dlg.OnConfirmed = [&] {
        // The filter's own row may keep its name, letter case included.
        if (!ListTextAccepted(m_pList, dlg.NOME, item)) {
            KobError(kNameRefused);
            return true;
        }
        // Name, default and membership change together; a failed step leaves the filter as it
        // was.
        std::vector<std::string> clashes;
        step = ChangeDocFilter(rif, read, {dlg.NOME, dlg.RIFDEF}, dlg.RIFDOCLETTI, dlg.RIFDOC,
                               dlg.FILTRILETTI, &clashes);
        if (step == DocFilterStep::Clashed) return KobWriteDone(DbWrite::Clashed, clashes, &dlg);
        ran = true;
        return true;
    };
    if (dlg.ShowModal() != wxID_OK || !ran) return;
    switch (step) {
        case DocFilterStep::None:
            m_pList->SetItemText(item, dlg.NOME);
            break;
        case DocFilterStep::Row:
            KobDbError();
            break;
        case DocFilterStep::Clear:
            KobError(kFirstPhase);
            break;
        case DocFilterStep::Set:
            KobError(kSecondPhase);
            break;
        case DocFilterStep::Gone:
            DropGoneItem(m_pList, item, this);
            break;
        case DocFilterStep::Clashed:
            break;  // told while the dialog was open
    }
}

void CDlgFiltri::OnCancella(wxCommandEvent&) {
    long item = Selected(m_pList);
    if (item < 0) return;
    if (!KobAsk(kDeleteQuestion, this)) return;
    long rif = static_cast<long>(m_pList->GetItemData(item));
    switch (RemoveDocFilter(rif)) {
        case DocFilterStep::None:
            m_pList->DeleteItem(item);
            break;
        case DocFilterStep::Clear:
            KobError(kClearFailed);
            break;
        case DocFilterStep::Gone:
            DropGoneItem(m_pList, item, this);
            break;
        default:
            KobDbError();
            break;
    }
}

// clang-format off
wxBEGIN_EVENT_TABLE(CDlgFiltri, wxDialog)
    EVT_BUTTON(ID_NUOVO, CDlgFiltri::OnNuovo)
    EVT_BUTTON(ID_MODIFICA, CDlgFiltri::OnModifica)
    EVT_BUTTON(ID_CANCELLA, CDlgFiltri::OnCancella)
wxEND_EVENT_TABLE()
// clang-format on

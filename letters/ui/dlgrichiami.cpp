/*
 * Manages the reminder texts: each list row shows one level's label and term and holds the text's
 * row key as item data. ShowModal reloads every row from the table. Nuovo, Modifica and Cancella
 * each go through CDlgRichiamiNew or a confirmation, then patch only the affected row instead of
 * reloading. The one-text-per-level rule is checked through FindLine against the labels already in
 * the list, before anything is written.
 */
#include "dlgrichiami.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>

#include <vector>

#include "dbconfig.h"
#include "dlgparts.h"
#include "dlgrichiaminew.h"
#include "masterlist.h"
#include "msgbox.h"
#include "reminders.h"

namespace {

// The three button ids go to EditButtonColumn, which builds the buttons that the event table
// binds; ID_LIST has no handler.
enum { ID_LIST = 5999, ID_NUOVO = 6000, ID_MODIFICA = 6001, ID_CANCELLA = 6002 };

const wchar_t kTwoTexts[] = L"Impossibile avere due testi per lo stesso numero di richiamo";

// Index of the selected row, or -1 when none is selected; the list allows one selection at most.
long Selected(wxListCtrl* list) {
    return list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
}

}  // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(CDlgRichiami, wxDialog)
    EVT_BUTTON(ID_NUOVO, CDlgRichiami::OnNuovo)
    EVT_BUTTON(ID_MODIFICA, CDlgRichiami::OnModifica)
    EVT_BUTTON(ID_CANCELLA, CDlgRichiami::OnCancella)
wxEND_EVENT_TABLE()
// clang-format on

CDlgRichiami::CDlgRichiami(wxWindow* parent) : wxDialog(parent, wxID_ANY, L"Testo richiami") {
    m_pList = new wxListCtrl(this, ID_LIST, wxDefaultPosition, wxSize(310, 160),
                             wxLC_REPORT | wxLC_SINGLE_SEL | wxSUNKEN_BORDER);
    m_pList->InsertColumn(0, L"Descrizione", wxLIST_FORMAT_LEFT, 200);
    m_pList->InsertColumn(1, L"Scadenza", wxLIST_FORMAT_CENTRE, 80);
    wxSizer* buttons = EditButtonColumn(this, {ID_NUOVO, ID_MODIFICA, ID_CANCELLA}, true, true);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(m_pList, 1, wxEXPAND | wxALL, 4);
    row->Add(buttons, 0, wxEXPAND | wxALL, 4);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(row, 1, wxEXPAND | wxALL, 10);
    SetSizerAndFit(top);
}

// Each row goes in at index 0, so the list shows the texts in the reverse of the order
// ListReminderTexts returns them. After a failed read, the list stays empty once the message is
// shown.
int CDlgRichiami::ShowModal() {
    m_pList->DeleteAllItems();
    std::vector<ReminderText> texts;
    if (ListReminderTexts(m_pSQL, &texts)) {
        for (const ReminderText& t : texts) {
            const long item = m_pList->InsertItem(0, ReminderTextLine(t.NRIC));
            m_pList->SetItem(item, 1, wxString::Format(L"%ld", t.TERMINE));
            m_pList->SetItemData(item, t.RIF);
        }
    } else {
        KobDbError();
    }
    if (auto* nuovo = dynamic_cast<wxButton*>(FindWindow(ID_NUOVO))) nuovo->SetDefault();
    return wxDialog::ShowModal();
}

// Linear, case-insensitive scan of the first column. Callers pass a ReminderTextLine label, so a
// hit means that level already has a text.
long CDlgRichiami::FindLine(const wxString& text) const {
    for (long i = 0; i < m_pList->GetItemCount(); ++i) {
        if (m_pList->GetItemText(i).IsSameAs(text, false)) return i;
    }
    return -1;
}

void CDlgRichiami::OnNuovo(wxCommandEvent&) {
    CDlgRichiamiNew dlg(this);
    dlg.CentreOnParent(wxBOTH);
    if (dlg.ShowModal() != 5100) return;
    const wxString line = ReminderTextLine(dlg.NRIC);
    // The level is checked against the list before the insert, so a duplicate level never reaches
    // the table.
    if (FindLine(line) != -1) {
        KobError(kTwoTexts);
        return;
    }
    ReminderText t;
    t.NRIC = dlg.NRIC;
    t.TERMINE = dlg.TERMINE;
    t.TESTO = dlg.TESTO;
    const long rif = InsertReminderText(m_pSQL, t);
    // InsertReminderText returns the new row key, or 0 on failure; the list gains a row only on
    // success.
    if (rif == 0) {
        KobDbError();
        return;
    }
    const long item = m_pList->InsertItem(0, line);
    m_pList->SetItem(item, 1, wxString::Format(L"%ld", t.TERMINE));
    m_pList->SetItemData(item, rif);
}

void CDlgRichiami::OnModifica(wxCommandEvent&) {
    const long item = Selected(m_pList);
    if (item == -1) return;
    ReminderText t;
    if (!ListedRowRead(
            ReadReminderTextByRif(m_pSQL, static_cast<long>(m_pList->GetItemData(item)), &t),
            m_pList, item, this))
        return;
    CDlgRichiamiNew dlg(this);
    dlg.NRIC = t.NRIC;
    dlg.TERMINE = t.TERMINE;
    dlg.TESTO = t.TESTO;
    dlg.CentreOnParent(wxBOTH);
    // The write runs on "Conferma": a level that has a text already closes the dialog, a clash
    // with another workstation's changes keeps it open.
    const ReminderText read = t;
    bool written = false;
    dlg.OnConfirmed = [&] {
        const long other = FindLine(ReminderTextLine(dlg.NRIC));
        // A hit on the edited row itself is allowed, so saving without changing the level passes
        // the check.
        if (other != -1 && other != item) {
            KobError(kTwoTexts);
            return true;
        }
        t.NRIC = dlg.NRIC;
        t.TERMINE = dlg.TERMINE;
        t.TESTO = dlg.TESTO;
        std::vector<std::string> clashes;
        return ListedWriteEnds(UpdateReminderText(m_pSQL, read, t, &clashes), clashes, &dlg,
                               m_pList, item, this, &written);
    };
    // written is set through ListedWriteEnds only when the update went through; otherwise the row
    // keeps its old label and term.
    if (dlg.ShowModal() != 5100 || !written) return;
    const wxString line = ReminderTextLine(t.NRIC);
    m_pList->SetItemText(item, line);
    m_pList->SetItem(item, 1, wxString::Format(L"%ld", t.TERMINE));
}

void CDlgRichiami::OnCancella(wxCommandEvent&) {
    const long item = Selected(m_pList);
    if (item == -1) return;
    // No is the default button, so pressing Enter alone never deletes.
    if (wxMessageBox(L"Siete sicuri di voler cancellare questo testo di richiamo?", L"Brenvik",
                     wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION, this) != wxYES)
        return;
    ListedDeleteDone(DeleteReminderText(m_pSQL, static_cast<long>(m_pList->GetItemData(item))),
                     m_pList, item, this);
}

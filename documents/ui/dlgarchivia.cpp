/*
 * Moves the paid documents of one type, dated within a period, into a new archive or into an
 * existing archive of that type. Prepare fills the type choice, and choosing a type (OnChoiceDoc)
 * loads that type's archives. UpdateStart enables Avvia only when the chosen target is complete.
 * OnOK runs ArchivePaidDocuments in a CDbJob on a connection of its own, while this thread polls
 * the job, drives the progress dialog and the gauge, and passes a cancel on. m_nRifDoc and
 * m_nRifArc carry the choices between the handlers.
 */
#include "dlgarchivia.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/datectrl.h>
#include <wx/gauge.h>
#include <wx/progdlg.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <vector>

#include "archive.h"
#include "datefield.h"
#include "dbjob.h"
#include "dlgparts.h"
#include "msgbox.h"
#include "sqlvox.h"

namespace {
// OnOK ends the dialog with ID_AVVIA, and SetEscapeId ties Escape and the close box to ID_ANNULLA.
enum {
    ID_DOC = 5999,
    ID_ARC = 6000,
    ID_FROM = 6001,
    ID_TO = 6002,
    ID_NEW = 6003,
    ID_EXISTING = 6004,
    ID_PROGRESS = 6005,
    ID_AVVIA = 5100,
    ID_ANNULLA = 5101,
};

// Returns the key that Fill stored as client data, or 0 with no selection; the key travels as an
// integer inside the void* and is never used as a pointer.
long ItemRif(wxChoice* choice) {
    const int sel = choice->GetSelection();
    if (sel == wxNOT_FOUND) return 0;
    return long(reinterpret_cast<wxIntPtr>(choice->GetClientData(unsigned(sel))));
}

// Replaces every entry, so any earlier selection is lost; each entry carries its rif as client
// data.
void Fill(wxChoice* choice, const std::vector<CArchiveChoice>& items) {
    choice->Clear();
    for (const CArchiveChoice& c : items)
        choice->Append(c.dicitura, reinterpret_cast<void*>(wxIntPtr(c.rif)));
}
}  // namespace

CDlgArchivia::CDlgArchivia(wxWindow* parent) : wxDialog(parent, wxID_ANY, L"Archivia documenti") {
    SetEscapeId(ID_ANNULLA);
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this);
    auto* grid1 = new wxFlexGridSizer(2, 4, 4);
    grid1->Add(new wxStaticText(this, wxID_ANY, L"Archivia tutti i documenti del tipo"), 0,
               wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
    m_pDoc = new wxChoice(this, ID_DOC, wxDefaultPosition, wxSize(260, -1));
    grid1->Add(m_pDoc);
    grid1->Add(new wxStaticText(this, wxID_ANY, L"Compresi nel periodo da"), 0,
               wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
    auto* period = new wxBoxSizer(wxHORIZONTAL);
    // The period defaults to the first of the current month through today.
    wxDateTime first = wxDateTime::Today();
    first.SetDay(1);
    m_pFrom =
        FitDateField(new wxDatePickerCtrl(this, ID_FROM, first, wxDefaultPosition, wxDefaultSize));
    m_pTo = FitDateField(
        new wxDatePickerCtrl(this, ID_TO, wxDateTime::Today(), wxDefaultPosition, wxDefaultSize));
    period->Add(m_pFrom);
    period->Add(new wxStaticText(this, wxID_ANY, L"a"), 0,
                wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 4);
    period->Add(m_pTo);
    grid1->Add(period);
    box->Add(grid1, 0, wxALL, 4);

    auto* grid2 = new wxFlexGridSizer(2, 4, 4);
    m_pNew = new wxRadioButton(this, ID_NEW, L"Crea un nuovo archivio", wxDefaultPosition,
                               wxDefaultSize, wxRB_GROUP);
    grid2->Add(m_pNew);
    grid2->AddSpacer(0);
    m_pExisting = new wxRadioButton(this, ID_EXISTING, L"Aggiungi ad un archivio esistente");
    grid2->Add(m_pExisting, 0, wxALIGN_CENTER_VERTICAL);
    m_pArc = new wxChoice(this, ID_ARC, wxDefaultPosition, wxSize(220, -1));
    grid2->Add(m_pArc);
    box->Add(grid2, 0, wxALL, 4);

    m_pProgress = new wxGauge(this, ID_PROGRESS, 100);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, ID_AVVIA, L"Avvia"), 0, wxALL, 4);
    auto* cancel = new wxButton(this, ID_ANNULLA, L"Annulla");
    buttons->Add(cancel, 0, wxALL, 4);
    buttons->AddStretchSpacer();

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(box, 0, wxEXPAND | wxALL, 6);
    top->Add(m_pProgress, 0, wxEXPAND | wxLEFT | wxRIGHT, 6);
    top->Add(buttons, 0, wxEXPAND | wxALL, 2);
    SetSizerAndFit(top);
    // New archive starts chosen; the existing option is enabled by OnChoiceDoc only when the
    // chosen type has archives.
    m_pNew->SetValue(true);
}

CDlgArchivia::~CDlgArchivia() = default;

// Starts with Avvia disabled, since no type is chosen yet, and with Annulla as the default item,
// so Enter does not start the archiving.
void CDlgArchivia::Prepare() {
    m_pExisting->Disable();
    m_pArc->Disable();
    FindWindow(ID_AVVIA)->Disable();
    SetDefaultItem(FindWindow(ID_ANNULLA));
    std::vector<CArchiveChoice> types;
    if (!ListArchivableTypes(m_pSQL, types)) KobError(KobDbErrorText(), this);
    Fill(m_pDoc, types);
}

int CDlgArchivia::ShowModal() {
    Prepare();
    SetFocus();
    return wxDialog::ShowModal();
}

void CDlgArchivia::UpdateStart() {
    // A new archive needs only a type; an existing one needs an archive selection, and m_pArc has
    // entries only after a type was chosen.
    const bool ready = m_pNew->GetValue() ? m_pDoc->GetSelection() != wxNOT_FOUND
                                          : m_pArc->GetSelection() != wxNOT_FOUND;
    FindWindow(ID_AVVIA)->Enable(ready);
}

void CDlgArchivia::OnChoiceDoc(wxCommandEvent&) {
    if (m_pDoc->GetSelection() == wxNOT_FOUND) return;
    m_nRifDoc = ItemRif(m_pDoc);
    // The archive key is cleared because the archive list now belongs to the new type; OnOK
    // refuses an existing-archive run until OnChoiceArc sets the key again.
    m_nRifArc = 0;
    std::vector<CArchiveChoice> archives;
    if (!ListArchivesOf(m_pSQL, m_nRifDoc, archives)) KobError(KobDbErrorText(), this);
    Fill(m_pArc, archives);
    const bool any = !archives.empty();
    m_pArc->Enable(any);
    m_pExisting->Enable(any);
    // With no archives the existing option is disabled, so the new option is checked in its place.
    if (!any) m_pNew->SetValue(true);
    UpdateStart();
}

void CDlgArchivia::OnChoiceArc(wxCommandEvent&) {
    if (m_pArc->GetSelection() == wxNOT_FOUND) return;
    m_nRifArc = ItemRif(m_pArc);
    UpdateStart();
}

void CDlgArchivia::OnRadio(wxCommandEvent&) { UpdateStart(); }

void CDlgArchivia::OnOK(wxCommandEvent&) {
    // Silent returns for the states in which UpdateStart keeps Avvia disabled: no type, or
    // existing mode without an archive; a target of 0 asks for a new archive.
    if (m_nRifDoc <= 0) return;
    const long target = m_pNew->GetValue() ? 0 : m_nRifArc;
    if (!m_pNew->GetValue() && target <= 0) return;
    if (!DateFieldTaken(m_pFrom, L"Compresi nel periodo da") ||
        !DateFieldTaken(m_pTo, L"Compresi nel periodo a"))
        return;
    // Lets pending events run, such as the repaint after a date check, before the long work
    // starts.
    wxSafeYield(this);

    // The work runs on a connection of its own, away from this thread, so that the progress
    // dialog stays alive and its cancel button stops the running statement on the server; the
    // archiving's transaction is then rolled back.
    const long rif = m_nRifDoc;
    // The dates and keys are copied out of the controls here and captured by value, so the worker
    // thread reads no window.
    const wxDateTime from = m_pFrom->GetValue(), to = m_pTo->GetValue();
    CArchiveResult r;
    // The worker writes done and total through the progress callback while the wait loop reads
    // them, hence the atomics; r is written by the worker and read only after Join.
    std::atomic<long> done{0}, total{0};
    bool connectFailed = false;
    {
        // When no connector was set, the job opens a connection like m_pSQL; m_beforeArchive runs
        // on that same handle before the archiving.
        CDbJob job(
            m_connector ? m_connector : [] { return CDbJob::ConnectLike(m_pSQL); },
            [&, rif, target, from, to](void* handle, const std::atomic<bool>& cancel) {
                if (m_beforeArchive) m_beforeArchive(handle);
                r = ArchivePaidDocuments(
                    handle, rif, target, from, to,
                    [&](long d, long t) {
                        total = t;
                        done = d;
                    },
                    &cancel);
            });
        // When the job cannot start, the error is shown and the dialog still ends with ID_AVVIA.
        if (!job.Start()) {
            KobError(L"Impossibile avviare l'elaborazione!", this);
            EndModal(ID_AVVIA);
            return;
        }
        wxProgressDialog progress(L"Brenvik", L"Archiviazione in corso...", 100, this,
                                  wxPD_CAN_ABORT | wxPD_APP_MODAL | wxPD_SMOOTH);
        // Each wait of 80 ms that times out refreshes the progress from the latest counts; a total
        // of 0 means no count yet and is shown as a pulse.
        while (!job.WaitFor(std::chrono::milliseconds(80))) {
            const long t = total, d = done;
            // Below the maximum: a progress dialog at its end would wait to be closed.
            const bool goOn =
                t > 0 ? progress.Update(int(std::min(99L, d * 100 / t))) : progress.Pulse();
            if (t > 0) {
                m_pProgress->SetRange(int(t));
                m_pProgress->SetValue(int(d));
            }
            // Update and Pulse return false after the user aborts; the job is cancelled only once,
            // and the loop keeps waiting until the worker stops.
            if (!goOn && !job.CancelRequested()) job.Cancel();
        }
        job.Join();
        connectFailed = job.ConnectFailed();
    }
    // Only a completed run fills the gauge, with the document count as both range and value.
    if (r.outcome == ArchiveOutcome::Done) {
        m_pProgress->SetRange(int(r.documents));
        m_pProgress->SetValue(int(r.documents));
        m_pProgress->Update();
    }
    // A connection failure is checked first; after it, only Nothing and Failed are told, and a
    // Done run ends with no message.
    if (connectFailed)
        KobError(KobDbErrorText(), this);
    else if (r.outcome == ArchiveOutcome::Nothing)
        KobError(L"Nulla da archiviare!", this);
    else if (r.outcome == ArchiveOutcome::Failed)
        KobError(KobDbErrorText(), this);
    EndModal(ID_AVVIA);
}

// clang-format off
wxBEGIN_EVENT_TABLE(CDlgArchivia, wxDialog)
    EVT_CHOICE(ID_DOC, CDlgArchivia::OnChoiceDoc)
    EVT_CHOICE(ID_ARC, CDlgArchivia::OnChoiceArc)
    EVT_RADIOBUTTON(ID_NEW, CDlgArchivia::OnRadio)
    EVT_RADIOBUTTON(ID_EXISTING, CDlgArchivia::OnRadio)
    EVT_BUTTON(ID_AVVIA, CDlgArchivia::OnOK)
wxEND_EVENT_TABLE()
// clang-format on

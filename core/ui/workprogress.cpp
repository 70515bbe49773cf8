/*
 * Keeps the busy cursor from construction until the first Update or Pulse that comes after m_delay
 * milliseconds, when Shows swaps it for a modal progress dialog. Update and Pulse share m_stopped:
 * after a cancel every call returns false without touching the dialog. The destructor ends the
 * busy cursor only when Shows has not.
 */
#include "workprogress.h"

#include <wx/progdlg.h>
#include <wx/utils.h>

#include <algorithm>
#include <climits>

CWorkProgress::CWorkProgress(wxWindow* parent, const wxString& title, const wxString& message,
                             long delayMs)
    : m_parent(parent), m_title(title), m_message(message), m_delay(delayMs) {
    wxBeginBusyCursor();
}

CWorkProgress::~CWorkProgress() {
    m_dialog.reset();
    if (m_busy) wxEndBusyCursor();
}

bool CWorkProgress::Shows(long now, int range, int style) {
    if (m_dialog) return true;
    if (now < m_delay) return false;
    wxEndBusyCursor();  // the cancel button must look clickable
    m_busy = false;
    m_dialog = std::make_unique<wxProgressDialog>(m_title, m_message, range, m_parent, style);
    return true;
}

bool CWorkProgress::Update(size_t done, size_t todo) {
    if (m_stopped) return false;
    const long now = m_watch.Time();
    // Work that finishes before any dialog shows never makes one.
    if (!m_dialog && done >= todo) return true;
    if (!Shows(now, static_cast<int>(std::min<size_t>(todo, INT_MAX)),
               wxPD_APP_MODAL | wxPD_CAN_ABORT | wxPD_AUTO_HIDE | wxPD_ELAPSED_TIME |
                   wxPD_REMAINING_TIME))
        return true;
    // The dialog is brought up to date ten times a second, and at the end; a press of its
    // "Annulla" counts at once.
    if (done < todo && m_shown >= 0 && now - m_shown < 100) {
        // Within 100 ms of the last redraw, and before the end, only the cancel is read; m_shown
        // of -1 means no redraw yet.
        m_stopped = m_dialog->WasCancelled();
        return !m_stopped;
    }
    m_shown = now;
    // Counts beyond INT_MAX are clamped to the int range the dialog takes.
    m_stopped = !m_dialog->Update(static_cast<int>(std::min<size_t>({done, todo, INT_MAX})),
                                  wxString::Format(L"%s %zu / %zu", m_message, done, todo));
    return !m_stopped;
}

ProgressFunc CWorkProgress::Callback() {
    return [this](size_t done, size_t todo) { return Update(done, todo); };
}

bool CWorkProgress::Pulse() {
    if (m_stopped) return false;
    if (!Shows(m_watch.Time(), 100, wxPD_APP_MODAL | wxPD_CAN_ABORT | wxPD_ELAPSED_TIME))
        return true;
    m_stopped = !m_dialog->Pulse();
    return !m_stopped;
}

// While an outside program runs on the window's thread: the busy cursor, and after a short
// moment a progress window whose "Annulla" stops the program. Callback() is handed to the
// command runner (RunExternalProgram's keepGoing), which calls it often.
#pragma once

#include <wx/progdlg.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include <functional>
#include <memory>

class CProgramWait {
public:
    CProgramWait(wxWindow* parent, const wxString& message) : m_parent(parent), m_message(message) {
        wxBeginBusyCursor();
    }
    ~CProgramWait() {
        m_dialog.reset();
        if (m_busy) wxEndBusyCursor();
    }
    CProgramWait(const CProgramWait&) = delete;
    CProgramWait& operator=(const CProgramWait&) = delete;

    // False once the user pressed "Annulla".
    bool KeepGoing() {
        if (!m_dialog) {
            if (m_watch.Time() < 400) return true;
            wxEndBusyCursor();  // the cancel button must look clickable
            m_busy = false;
            m_dialog = std::make_unique<wxProgressDialog>(
                L"Brenvik", m_message, 100, m_parent,
                wxPD_APP_MODAL | wxPD_CAN_ABORT | wxPD_ELAPSED_TIME);
        }
        return m_dialog->Pulse();
    }
    std::function<bool()> Callback() {
        return [this] { return KeepGoing(); };
    }

private:
    wxWindow* m_parent;
    wxString m_message;
    wxStopWatch m_watch;
    bool m_busy = true;
    std::unique_ptr<wxProgressDialog> m_dialog;
};

// Long work on the window's thread: the busy cursor at once and, once the work has taken its
// moment (half a second unless told), the progress dialog whose "Annulla" stops it. Work that
// knows how far it is calls Update (or the Callback() it is handed) often with what it has done
// of how much, and the dialog shows it; work that does not (an outside program) calls Pulse, and
// the dialog only shows that it goes on.
#pragma once

#include <wx/stopwatch.h>
#include <wx/string.h>

#include <cstddef>
#include <memory>

#include "utils.h"

class wxProgressDialog;
class wxWindow;

class CWorkProgress {
public:
    // title and message of the dialog; counting work shows "message done / todo". delayMs: how
    // long the work runs before the dialog shows.
    CWorkProgress(wxWindow* parent, const wxString& title, const wxString& message,
                  long delayMs = 500);
    ~CWorkProgress();
    CWorkProgress(const CWorkProgress&) = delete;
    CWorkProgress& operator=(const CWorkProgress&) = delete;

    // Reports done of todo; false once the user pressed "Annulla" (and from then on).
    bool Update(size_t done, size_t todo);
    ProgressFunc Callback();
    // Reports that work of unknown length goes on: its dialog pulses, with the elapsed time only.
    // False once the user pressed "Annulla" (and from then on).
    bool Pulse();
    // Whether the user stopped the work.
    bool Stopped() const { return m_stopped; }
    // The dialog, once it shows; null before.
    wxProgressDialog* Dialog() const { return m_dialog.get(); }

private:
    // Whether the dialog shows at now (ms since the start): made with range and style once the
    // work has taken its moment.
    bool Shows(long now, int range, int style);

    wxWindow* m_parent;
    wxString m_title, m_message;
    long m_delay;
    long m_shown = -1;
    wxStopWatch m_watch;
    bool m_busy = true;
    bool m_stopped = false;
    std::unique_ptr<wxProgressDialog> m_dialog;
};

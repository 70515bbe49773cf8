// Long work on the window's thread: the busy cursor at once and, once the work has taken half a
// second, the progress dialog that shows how far it is and stops it with "Annulla". The work is
// handed Callback() and calls it often with what it has done of how much.
#pragma once

#include <wx/stopwatch.h>
#include <wx/string.h>

#include <cstddef>
#include <functional>
#include <memory>

class wxProgressDialog;
class wxWindow;

class CWorkProgress {
public:
    // title and message of the dialog; the dialog shows "message done / todo". delayMs: how long
    // the work runs before the dialog shows.
    CWorkProgress(wxWindow* parent, const wxString& title, const wxString& message,
                  long delayMs = 500);
    ~CWorkProgress();
    CWorkProgress(const CWorkProgress&) = delete;
    CWorkProgress& operator=(const CWorkProgress&) = delete;

    // Reports done of todo; false once the user pressed "Annulla" (and from then on).
    bool Update(size_t done, size_t todo);
    std::function<bool(size_t, size_t)> Callback();
    // Whether the user stopped the work.
    bool Stopped() const { return m_stopped; }
    // The dialog, once it shows; null before.
    wxProgressDialog* Dialog() const { return m_dialog.get(); }

private:
    wxWindow* m_parent;
    wxString m_title, m_message;
    long m_delay;
    long m_shown = -1;
    wxStopWatch m_watch;
    bool m_busy = true;
    bool m_stopped = false;
    std::unique_ptr<wxProgressDialog> m_dialog;
};

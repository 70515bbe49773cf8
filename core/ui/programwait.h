// While an outside program runs on the window's thread: the busy cursor, and after a short
// moment a pulsing progress window whose "Annulla" stops the program (a CWorkProgress that
// pulses). Callback() is handed to the command runner (RunExternalProgram's keepGoing), which
// calls it often.
#pragma once

#include <functional>

#include "workprogress.h"

class CProgramWait {
public:
    CProgramWait(wxWindow* parent, const wxString& message)
        : m_work(parent, L"Brenvik", message, 400) {}

    // False once the user pressed "Annulla".
    bool KeepGoing() { return m_work.Pulse(); }
    std::function<bool()> Callback() {
        return [this] { return KeepGoing(); };
    }

private:
    CWorkProgress m_work;
};

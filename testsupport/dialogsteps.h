// Steps run inside a dialog's real modal loop, one after the other: each step is queued only
// once the one before has returned, so a step that yields (a search under the busy cursor) or
// runs a nested dialog never lets a later step overtake it.
#pragma once

#include <wx/dialog.h>
#include <wx/event.h>

#include <functional>
#include <vector>

namespace kobtest {

using Step = std::function<void()>;

inline void Steps(wxDialog* d, std::vector<Step> steps, size_t from = 0) {
    if (from >= steps.size()) return;
    d->CallAfter([d, steps, from] {
        steps[from]();
        Steps(d, steps, from + 1);
    });
}

// A click on the button id of the dialog.
inline Step Press(wxDialog* d, int id) {
    return [d, id] {
        wxWindow* w = d->FindWindow(id);
        wxCommandEvent ev(wxEVT_BUTTON, id);
        ev.SetEventObject(w ? w : d);
        (w ? w : d)->GetEventHandler()->ProcessEvent(ev);
    };
}

}  // namespace kobtest

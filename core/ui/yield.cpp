#include "yield.h"

#include <wx/evtloop.h>

void YieldPendingEvents() {
    const long events = wxEVT_CATEGORY_ALL & ~wxEVT_CATEGORY_USER_INPUT;
    if (wxEventLoopBase* active = wxEventLoopBase::GetActive()) {
        active->YieldFor(events);
    } else {
        wxGUIEventLoop loop;  // before the main loop runs (start-up, tests)
        loop.YieldFor(events);
    }
}

// Letting pending events run before long work on the GUI thread.
#pragma once

// Handles the pending events of the windowing system once (repaints, size changes, due timers);
// the user's input and the events the program posted to itself wait until the work is done and
// then arrive in their order. Unlike wxSafeYield no window is disabled, so the windows are not
// greyed and repainted twice around the work.
void YieldPendingEvents();

// The number of requests this process has made to the X server so far (0 without X11).
// Kept apart because the X headers' macros clash with the test framework's.
#pragma once

namespace gridtest {
unsigned long XRequests();
}

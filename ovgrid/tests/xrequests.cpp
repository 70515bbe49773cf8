/*
 * Returns Xlib's next request serial on the display wxWidgets uses, or 0 without an X11 display.
 */
#include "xrequests.h"

#include <X11/Xlib.h>
#include <wx/utils.h>

namespace gridtest {

unsigned long XRequests() {
    wxDisplayInfo info = wxGetDisplayInfo();
    if (info.type != wxDisplayX11 || !info.dpy) return 0;
    return NextRequest(static_cast<Display*>(info.dpy));
}

}  // namespace gridtest

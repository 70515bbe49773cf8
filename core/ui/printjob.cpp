#include "printjob.h"

#include <wx/cmndata.h>

#ifdef __WXGTK__
#include <dlfcn.h>
#include <wx/gtk/print.h>
#endif

bool CancelPrintJob(const wxPrintData& job) {
#ifdef __WXGTK__
    // The toolkit's print operation of the running job; the function is looked up at run time,
    // as the program links the toolkit, not its headers.
    auto* native = dynamic_cast<wxGtkPrintNativeData*>(job.GetNativeData());
    GtkPrintOperation* operation = native ? native->GetPrintJob() : nullptr;
    if (!operation) return false;
    using CancelFunc = void (*)(GtkPrintOperation*);
    static const auto cancel =
        reinterpret_cast<CancelFunc>(dlsym(RTLD_DEFAULT, "gtk_print_operation_cancel"));
    if (!cancel) return false;
    cancel(operation);
    return true;
#else
    (void)job;
    return false;
#endif
}

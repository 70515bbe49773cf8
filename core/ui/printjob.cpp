#include "printjob.h"

#include <wx/cmndata.h>

#ifdef __WXGTK__
#include <glib-object.h>
#include <wx/gtk/print.h>

#include "toolkitfunc.h"
#endif

bool CancelPrintJob(const wxPrintData& job) {
#ifdef __WXGTK__
    // The toolkit's print operation of the running job; the function is looked up at run time,
    // as the program links the toolkit, not its headers.
    auto* native = dynamic_cast<wxGtkPrintNativeData*>(job.GetNativeData());
    GtkPrintOperation* operation = native ? native->GetPrintJob() : nullptr;
    if (!operation) return false;
    using CancelFunc = void (*)(GtkPrintOperation*);
    static const auto cancel = ToolkitFunction<CancelFunc>("gtk_print_operation_cancel");
    if (!cancel) return false;
    cancel(operation);
    return true;
#else
    (void)job;
    return false;
#endif
}

#ifdef __WXGTK__

namespace {

// The signal `name` of the toolkit's print jobs; 0 when there is none.
unsigned PrintJobSignal(const char* name) {
    static const GType type = []() -> GType {
        const auto get = ToolkitFunction<GType (*)()>("gtk_print_operation_get_type");
        if (!get) return 0;
        // The class holds its signals from its first use on; it stays for the program's life.
        g_type_class_ref(get());
        return get();
    }();
    return type ? g_signal_lookup(name, type) : 0;
}

// The signal a GTK print job sends before each page with the page set-up it is about to use.
unsigned PageSetupSignal() {
    static const unsigned signal = PrintJobSignal("request-page-setup");
    return signal;
}

// The signal a GTK print job sends when its printer dialog's preview button was pressed, before
// it draws the pages for the previewer instead of the printer.
unsigned PreviewSignal() {
    static const unsigned signal = PrintJobSignal("preview");
    return signal;
}

gboolean NotePreview(GSignalInvocationHint*, guint, const GValue*, gpointer previewed) {
    *static_cast<bool*>(previewed) = true;
    return TRUE;
}

// Takes the margins from the page set-up of the page about to be drawn (the signal's last value).
gboolean NoMargins(GSignalInvocationHint*, guint count, const GValue* values, gpointer) {
    using SetMargin = void (*)(GObject*, double, int);
    static const SetMargin setters[] = {
        ToolkitFunction<SetMargin>("gtk_page_setup_set_top_margin"),
        ToolkitFunction<SetMargin>("gtk_page_setup_set_bottom_margin"),
        ToolkitFunction<SetMargin>("gtk_page_setup_set_left_margin"),
        ToolkitFunction<SetMargin>("gtk_page_setup_set_right_margin"),
    };
    constexpr int kPoints = 1;  // GTK_UNIT_POINTS
    if (count >= 4 && G_VALUE_HOLDS_OBJECT(&values[3])) {
        if (GObject* setup = G_OBJECT(g_value_get_object(&values[3])))
            for (SetMargin set : setters)
                if (set) set(setup, 0.0, kPoints);
    }
    return TRUE;  // stays for the next page
}

}  // namespace

PaperCornerOrigin::PaperCornerOrigin() : m_signal(PageSetupSignal()) {
    if (m_signal) m_hook = g_signal_add_emission_hook(m_signal, 0, &NoMargins, nullptr, nullptr);
}

PaperCornerOrigin::~PaperCornerOrigin() {
    if (m_hook) g_signal_remove_emission_hook(m_signal, m_hook);
}

PrintDialogPreview::PrintDialogPreview() : m_signal(PreviewSignal()) {
    if (m_signal)
        m_hook = g_signal_add_emission_hook(m_signal, 0, &NotePreview, &m_previewed, nullptr);
}

PrintDialogPreview::~PrintDialogPreview() {
    if (m_hook) g_signal_remove_emission_hook(m_signal, m_hook);
}

#else

PaperCornerOrigin::PaperCornerOrigin() = default;
PaperCornerOrigin::~PaperCornerOrigin() = default;
PrintDialogPreview::PrintDialogPreview() = default;
PrintDialogPreview::~PrintDialogPreview() = default;

#endif

#include "printjob.h"

#include <wx/cmndata.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#ifdef __WXGTK__
#include <glib-object.h>
#include <wx/gtk/print.h>

#include "toolkitdialog.h"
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

std::string OrderedPageRanges(const std::string& typed) {
    if (typed.empty()) return typed;
    // Each range as GTK reads it, 1-based; an end of INT_MAX is the last page.
    auto separator = [](char c) { return c == ',' || c == ';' || c == ':'; };
    auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    std::vector<std::pair<int, int>> ranges;
    const char* p = typed.c_str();
    while (*p) {
        while (space(*p)) ++p;
        int start = 1;
        if (*p != '-') {
            char* next = nullptr;
            start = static_cast<int>(std::strtol(p, &next, 10));
            if (start < 1) start = 1;
            p = next;
        }
        int end = start;
        while (space(*p)) ++p;
        if (*p == '-') {
            ++p;
            char* next = nullptr;
            end = static_cast<int>(std::strtol(p, &next, 10));
            if (next == p)
                end = INT_MAX;
            else if (end < start)
                end = start;
        }
        ranges.emplace_back(start, end);
        while (*p && !separator(*p)) ++p;
        if (*p) ++p;
    }
    std::sort(ranges.begin(), ranges.end());
    std::vector<std::pair<int, int>> joined;
    for (const auto& r : ranges) {
        if (!joined.empty() &&
            (joined.back().second == INT_MAX || r.first <= joined.back().second + 1))
            joined.back().second = std::max(joined.back().second, r.second);
        else
            joined.push_back(r);
    }
    std::string text;
    for (const auto& [start, end] : joined) {
        if (!text.empty()) text += ',';
        text += std::to_string(start);
        if (end == INT_MAX)
            text += '-';
        else if (end > start)
            text += '-' + std::to_string(end);
    }
    return text;
}

namespace {

// What the printer of the job now running cannot print on, while a JobPrinterMargins notes it.
std::optional<PrinterMargins> g_jobMargins;

}  // namespace

bool PrinterMarginsOfRunningJob(PrinterMargins* margins) {
    if (!g_jobMargins) return false;
    *margins = *g_jobMargins;
    return true;
}

#ifdef __WXGTK__

namespace {

// The signal `name` of the toolkit's class whose type the function `typeFunction` gives; 0 when
// there is none. The class holds its signals from its first use on; it stays for the program's
// life.
unsigned ToolkitSignal(const char* typeFunction, const char* name) {
    const auto get = ToolkitFunction<GType (*)()>(typeFunction);
    if (!get) return 0;
    const GType type = get();
    g_type_class_ref(type);
    return g_signal_lookup(name, type);
}

// The signal `name` of the toolkit's print jobs; 0 when there is none.
unsigned PrintJobSignal(const char* name) {
    return ToolkitSignal("gtk_print_operation_get_type", name);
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

// The signal a GTK print job sends once it has begun, before it takes the pages to print from its
// page count: the toolkit has prepared the printout and counted the job's pages by then.
unsigned PaginateSignal() {
    static const unsigned signal = PrintJobSignal("paginate");
    return signal;
}

// Gives a job whose printer dialog chose page ranges the printout's own page count, as the toolkit
// counts all pages (the signal's first value is the job). A job the toolkit gave no page count
// (it could not prepare the printout) keeps none.
gboolean CountAllPages(GSignalInvocationHint*, guint count, const GValue* values,
                       gpointer printout) {
    using SettingsFunc = GObject* (*)(GObject*);
    using PrintPagesFunc = int (*)(GObject*);
    static const auto settingsOf =
        ToolkitFunction<SettingsFunc>("gtk_print_operation_get_print_settings");
    static const auto printPages =
        ToolkitFunction<PrintPagesFunc>("gtk_print_settings_get_print_pages");
    constexpr int kRanges = 2;  // GTK_PRINT_PAGES_RANGES
    if (count < 1 || !G_VALUE_HOLDS_OBJECT(&values[0]) || !settingsOf || !printPages) return TRUE;
    GObject* job = G_OBJECT(g_value_get_object(&values[0]));
    GObject* settings = job ? settingsOf(job) : nullptr;
    if (!settings || printPages(settings) != kRanges) return TRUE;
    int counted = -1;
    g_object_get(job, "n-pages", &counted, nullptr);
    int minPage = 0, maxPage = 0, from = 0, to = 0;
    static_cast<wxPrintout*>(printout)->GetPageInfo(&minPage, &maxPage, &from, &to);
    if (counted > 0 && maxPage >= minPage && maxPage > 0)
        g_object_set(job, "n-pages", maxPage - minPage + 1, nullptr);
    return TRUE;  // stays for the job's next pagination
}

// The signal a dialog sends when it is answered, before the dialog's own handlers read it.
unsigned DialogResponseSignal() {
    static const unsigned signal = ToolkitSignal("gtk_dialog_get_type", "response");
    return signal;
}

// Writes the page range of a printer dialog being answered in order (OrderedPageRanges), before
// GTK reads it into the job's settings (the signal's first value is the dialog).
gboolean OrderDialogRanges(GSignalInvocationHint*, guint count, const GValue* values, gpointer) {
    static const auto dialogType = ToolkitFunction<GType (*)()>("gtk_print_unix_dialog_get_type");
    static const auto getText = ToolkitFunction<const char* (*)(void*)>("gtk_entry_get_text");
    static const auto setText = ToolkitFunction<void (*)(void*, const char*)>("gtk_entry_set_text");
    if (count < 1 || !G_VALUE_HOLDS_OBJECT(&values[0]) || !dialogType || !getText || !setText)
        return TRUE;
    auto* dialog = static_cast<GTypeInstance*>(g_value_get_object(&values[0]));
    if (!dialog || !g_type_check_instance_is_a(dialog, dialogType())) return TRUE;
    void* entry = ToolkitDialogPart(dialog, "page_range_entry");
    const char* typed = entry ? getText(entry) : nullptr;
    if (!typed) return TRUE;
    const std::string ordered = OrderedPageRanges(typed);
    if (ordered != typed) setText(entry, ordered.c_str());
    return TRUE;  // stays for the next dialog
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

// The signals a GTK print job sends when it begins, with its print context (its printer chosen and
// its drawing surface made), and when it ends.
unsigned BeginPrintSignal() {
    static const unsigned signal = PrintJobSignal("begin-print");
    return signal;
}

unsigned EndPrintSignal() {
    static const unsigned signal = PrintJobSignal("end-print");
    return signal;
}

// Millimetres per unit of what a job's print context measures: the unit the job draws in (its
// property "unit"), pixels of the context's surface (GTK's own unit, the toolkit's) at its
// resolution. 0 when it cannot be told.
double MillimetresPerUnit(GObject* job, GObject* context) {
    int unit = 0;
    g_object_get(job, "unit", &unit, nullptr);
    switch (unit) {
        case 1:  // GTK_UNIT_POINTS
            return 25.4 / 72.0;
        case 2:  // GTK_UNIT_INCH
            return 25.4;
        case 3:  // GTK_UNIT_MM
            return 1.0;
        default: {  // GTK_UNIT_NONE: pixels
            static const auto dpi =
                ToolkitFunction<double (*)(GObject*)>("gtk_print_context_get_dpi_x");
            const double perInch = dpi ? dpi(context) : 0;
            return perInch > 0 ? 25.4 / perInch : 0;
        }
    }
}

// Notes the margins the printer of the job that begins cannot print on (the signal's instance
// and its print context), or that it has none.
gboolean NoteJobMargins(GSignalInvocationHint*, guint count, const GValue* values, gpointer) {
    g_jobMargins.reset();
    if (count < 2 || !G_VALUE_HOLDS_OBJECT(&values[0]) || !G_VALUE_HOLDS_OBJECT(&values[1]))
        return TRUE;
    GObject* job = G_OBJECT(g_value_get_object(&values[0]));
    GObject* context = G_OBJECT(g_value_get_object(&values[1]));
    using HardMargins = gboolean (*)(GObject*, double*, double*, double*, double*);
    static const auto hard = ToolkitFunction<HardMargins>("gtk_print_context_get_hard_margins");
    PrinterMargins m;
    if (!job || !context || !hard || !hard(context, &m.top, &m.bottom, &m.left, &m.right))
        return TRUE;
    const double mm = MillimetresPerUnit(job, context);
    if (mm <= 0) return TRUE;
    g_jobMargins = PrinterMargins{m.top * mm, m.bottom * mm, m.left * mm, m.right * mm};
    return TRUE;  // stays for the next job
}

gboolean ForgetJobMargins(GSignalInvocationHint*, guint, const GValue*, gpointer) {
    g_jobMargins.reset();
    return TRUE;
}

}  // namespace

PaperCornerOrigin::PaperCornerOrigin() : m_signal(PageSetupSignal()) {
    if (m_signal) m_hook = g_signal_add_emission_hook(m_signal, 0, &NoMargins, nullptr, nullptr);
}

PaperCornerOrigin::~PaperCornerOrigin() {
    if (m_hook) g_signal_remove_emission_hook(m_signal, m_hook);
}

PrintedPageRanges::PrintedPageRanges(wxPrintout* printout)
    : m_signal(PaginateSignal()), m_response(DialogResponseSignal()) {
    if (m_signal && printout)
        m_hook = g_signal_add_emission_hook(m_signal, 0, &CountAllPages, printout, nullptr);
    if (m_response)
        m_responseHook =
            g_signal_add_emission_hook(m_response, 0, &OrderDialogRanges, nullptr, nullptr);
}

PrintedPageRanges::~PrintedPageRanges() {
    if (m_hook) g_signal_remove_emission_hook(m_signal, m_hook);
    if (m_responseHook) g_signal_remove_emission_hook(m_response, m_responseHook);
}

PrintDialogPreview::PrintDialogPreview() : m_signal(PreviewSignal()) {
    if (m_signal)
        m_hook = g_signal_add_emission_hook(m_signal, 0, &NotePreview, &m_previewed, nullptr);
}

PrintDialogPreview::~PrintDialogPreview() {
    if (m_hook) g_signal_remove_emission_hook(m_signal, m_hook);
}

JobPrinterMargins::JobPrinterMargins() : m_begin(BeginPrintSignal()), m_end(EndPrintSignal()) {
    if (m_begin)
        m_beginHook = g_signal_add_emission_hook(m_begin, 0, &NoteJobMargins, nullptr, nullptr);
    if (m_end)
        m_endHook = g_signal_add_emission_hook(m_end, 0, &ForgetJobMargins, nullptr, nullptr);
}

JobPrinterMargins::~JobPrinterMargins() {
    if (m_beginHook) g_signal_remove_emission_hook(m_begin, m_beginHook);
    if (m_endHook) g_signal_remove_emission_hook(m_end, m_endHook);
    g_jobMargins.reset();
}

#else

JobPrinterMargins::JobPrinterMargins() = default;
JobPrinterMargins::~JobPrinterMargins() = default;
PaperCornerOrigin::PaperCornerOrigin() = default;
PaperCornerOrigin::~PaperCornerOrigin() = default;
PrintDialogPreview::PrintDialogPreview() = default;
PrintDialogPreview::~PrintDialogPreview() = default;
PrintedPageRanges::PrintedPageRanges(wxPrintout*) {}
PrintedPageRanges::~PrintedPageRanges() = default;

#endif

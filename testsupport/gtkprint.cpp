/*
 * Prints a wxPrintout into a PDF file through GTK's print operation in export mode, and reads PDF
 * files back with poppler's command-line tools. GTK functions are looked up in the running toolkit
 * rather than linked. PrintThroughGtk fills a Job and connects BeginPrint, DrawPage and EndPrint
 * to the operation's signals; they share that Job through their user pointer and drive the
 * printout as the toolkit's printer would. PrinterWithMargins sets g_printerMargins, which the
 * exported gtk_print_context_get_hard_margins reads. PdfWords turns pdftotext boxes into
 * millimetres, PdfPhrases joins them into phrases, and the Expect functions check those.
 * PrintDialogPresser polls the toplevel windows on a timer and answers GTK printer dialogs.
 */
#include "gtkprint.h"

#include <dlfcn.h>
#include <glib-object.h>
#include <gtest/gtest.h>
#include <wx/dcprint.h>
#include <wx/gtk/print.h>
#include <wx/log.h>
#include <wx/print.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <regex>

#include "tempfolder.h"
#include "testrun.h"
#include "toolkitdialog.h"
#include "toolkitfunc.h"

namespace kobtest {

namespace {

// The margins a PrinterWithMargins has the printers tell: top, bottom, left, right in millimetres.
std::optional<std::array<double, 4>> g_printerMargins;

}  // namespace

}  // namespace kobtest

// The toolkit's own function, which the test program puts in place of GTK's (the program exports
// it, so that it is the one a lookup in the running program finds): the margins of a
// PrinterWithMargins, else what GTK tells.
extern "C" gboolean gtk_print_context_get_hard_margins(void* context, double* top, double* bottom,
                                                       double* left, double* right) {
    using HardMargins = gboolean (*)(void*, double*, double*, double*, double*);
    // With no PrinterWithMargins alive, the call goes to the next definition after this one in
    // lookup order (RTLD_NEXT), which is GTK's own; it is looked up once and kept, and FALSE is
    // returned when it is not found.
    if (!kobtest::g_printerMargins) {
        static const auto gtk =
            reinterpret_cast<HardMargins>(dlsym(RTLD_NEXT, "gtk_print_context_get_hard_margins"));
        return gtk ? gtk(context, top, bottom, left, right) : FALSE;
    }
    using Dpi = double (*)(void*);
    // Without both resolution functions the millimetres cannot become pixels, so the call reports
    // no margins.
    static const auto dpiX = ToolkitFunction<Dpi>("gtk_print_context_get_dpi_x");
    static const auto dpiY = ToolkitFunction<Dpi>("gtk_print_context_get_dpi_y");
    if (!dpiX || !dpiY) return FALSE;
    // Millimetres become pixels as mm * dpi / 25.4, with the y resolution for top and bottom and
    // the x resolution for left and right; for example, 10 mm at 300 dpi gives about 118.1 pixels.
    const std::array<double, 4>& mm = *kobtest::g_printerMargins;
    *top = mm[0] * dpiY(context) / 25.4;
    *bottom = mm[1] * dpiY(context) / 25.4;
    *left = mm[2] * dpiX(context) / 25.4;
    *right = mm[3] * dpiX(context) / 25.4;
    return TRUE;
}

namespace kobtest {

namespace {

// The few GTK functions the export needs, looked up in the running toolkit (see
// ToolkitFunction).
struct Gtk {
    void* (*newOperation)() = nullptr;
    void (*setSettings)(void*, void*) = nullptr;
    void* (*getSettings)(void*) = nullptr;
    void (*setDefaultPageSetup)(void*, void*) = nullptr;
    void (*setExportFilename)(void*, const char*) = nullptr;
    void (*setPages)(void*, int) = nullptr;
    int (*run)(void*, int, void*, GError**) = nullptr;
    void* (*newPageSetup)() = nullptr;
    void (*setOrientation)(void*, int) = nullptr;
    void (*setPaper)(void*, void*) = nullptr;
    int (*settingsOrientation)(void*) = nullptr;
    void* (*settingsPaper)(void*) = nullptr;
    void (*freePaper)(void*) = nullptr;

    // True only when every lookup found its function; PrintThroughGtk refuses to start otherwise,
    // because it calls them all unchecked.
    bool Ok() const {
        return newOperation && setSettings && getSettings && setDefaultPageSetup &&
               setExportFilename && setPages && run && newPageSetup && setOrientation && setPaper &&
               settingsOrientation && settingsPaper && freePaper;
    }
};

const Gtk& Functions() {
    // The lookups run once, on the first call; a function the toolkit lacks stays null.
    static const Gtk gtk = [] {
        Gtk g;
        ToolkitFunction(&g.newOperation, "gtk_print_operation_new");
        ToolkitFunction(&g.setSettings, "gtk_print_operation_set_print_settings");
        ToolkitFunction(&g.getSettings, "gtk_print_operation_get_print_settings");
        ToolkitFunction(&g.setDefaultPageSetup, "gtk_print_operation_set_default_page_setup");
        ToolkitFunction(&g.setExportFilename, "gtk_print_operation_set_export_filename");
        ToolkitFunction(&g.setPages, "gtk_print_operation_set_n_pages");
        ToolkitFunction(&g.run, "gtk_print_operation_run");
        ToolkitFunction(&g.newPageSetup, "gtk_page_setup_new");
        ToolkitFunction(&g.setOrientation, "gtk_page_setup_set_orientation");
        ToolkitFunction(&g.setPaper, "gtk_page_setup_set_paper_size_and_default_margins");
        ToolkitFunction(&g.settingsOrientation, "gtk_print_settings_get_orientation");
        ToolkitFunction(&g.settingsPaper, "gtk_print_settings_get_paper_size");
        ToolkitFunction(&g.freePaper, "gtk_paper_size_free");
        return g;
    }();
    return gtk;
}

// These must equal the GTK enum values named: run is started with the first and its result
// compared with the second.
constexpr int kActionExport = 3;  // GTK_PRINT_OPERATION_ACTION_EXPORT
constexpr int kResultApply = 1;   // GTK_PRINT_OPERATION_RESULT_APPLY

// One job: what the toolkit's printer keeps while GTK calls it back.
struct Job {
    // The printout is not owned here. The device context is created in BeginPrint and kept until
    // PrintThroughGtk resets it after run. A later failure message replaces an earlier one, and
    // empty means none.
    wxPrintout* printout = nullptr;
    wxPrintData data;
    std::unique_ptr<wxPrinterDC> dc;
    int minPage = 0, maxPage = 0;
    std::string error;
};

void BeginPrint(void* operation, void* context, void* user) {
    Job& job = *static_cast<Job*>(user);
    const Gtk& gtk = Functions();
    // As the toolkit's printer starts a job: the settings of the job, the context to draw on.
    wxPrintData data = job.data;
    auto* native = static_cast<wxGtkPrintNativeData*>(data.GetNativeData());
    native->SetPrintConfig(static_cast<GtkPrintSettings*>(gtk.getSettings(operation)));
    data.ConvertFromNative();
    // The print context must be set before the device context is built, since that context is what
    // wxPrinterDC draws on.
    native->SetPrintContext(static_cast<GtkPrintContext*>(context));
    job.dc = std::make_unique<wxPrinterDC>(data);
    if (!job.dc->IsOk()) {
        job.error = "the printer device context cannot be used";
        // With zero pages GTK asks for no page to be drawn, so DrawPage never uses the unusable
        // device context.
        gtk.setPages(operation, 0);
        return;
    }
    wxPrintout& p = *job.printout;
    p.SetPPIScreen(wxGetDisplayPPI());
    // The printer resolution is taken from the device context and used for both axes.
    p.SetPPIPrinter(job.dc->GetResolution(), job.dc->GetResolution());
    p.SetDC(job.dc.get());
    int w = 0, h = 0;
    job.dc->GetSize(&w, &h);
    p.SetPageSizePixels(w, h);
    p.SetPaperRectPixels(wxRect(0, 0, w, h));
    int mw = 0, mh = 0;
    job.dc->GetSizeMM(&mw, &mh);
    p.SetPageSizeMM(mw, mh);
    p.OnPreparePrinting();
    int from = 0, to = 0;
    p.GetPageInfo(&job.minPage, &job.maxPage, &from, &to);
    // A printout that reports a last page before its first has nothing to print, so the job is
    // failed the same way.
    if (job.maxPage < job.minPage) {
        job.error = "the printout has no pages";
        gtk.setPages(operation, 0);
        return;
    }
    p.OnBeginPrinting();
    // For example, pages 1 to 3 give 3 pages, which GTK draws with indices 0 to 2.
    gtk.setPages(operation, job.maxPage - job.minPage + 1);
}

void DrawPage(void*, void*, int index, void* user) {
    Job& job = *static_cast<Job*>(user);
    wxPrintout& p = *job.printout;
    // GTK counts pages from 0, so the page number is the first page plus the index.
    const int page = job.minPage + index;
    // The document begins on the first page drawn and ends on the last; a failed OnBeginDocument
    // is recorded, but drawing still goes on.
    if (page == job.minPage && !p.OnBeginDocument(job.minPage, job.maxPage))
        job.error = "OnBeginDocument failed";
    // A page the printout says it lacks gets no StartPage or EndPage and stays blank.
    if (p.HasPage(page)) {
        job.dc->StartPage();
        if (!p.OnPrintPage(page)) job.error = "OnPrintPage failed on page " + std::to_string(page);
        job.dc->EndPage();
    }
    if (page == job.maxPage) p.OnEndDocument();
}

void EndPrint(void*, void*, void* user) { static_cast<Job*>(user)->printout->OnEndPrinting(); }

// Turns XML entities in pdftotext output back into characters. &amp; is replaced last, so
// "&amp;lt;" becomes "&lt;" and not "<".
wxString XmlText(std::string s) {
    static const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
    for (const auto& [from, to] : entities)
        for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + 1))
            s.replace(at, strlen(from), to);
    return wxString::FromUTF8(s.c_str());
}

}  // namespace

std::string PrintThroughGtk(wxPrintout& printout, const wxPrintData& data,
                            const std::string& pdfPath) {
    const Gtk& gtk = Functions();
    if (!gtk.Ok()) return "the toolkit's GTK printing is not there";
    Job job;
    job.printout = &printout;
    job.data = data;
    // The job's settings and page set-up from the print data, as the printer dialog sets them.
    wxPrintData settingsData = data;
    settingsData.ConvertToNative();
    void* settings =
        static_cast<wxGtkPrintNativeData*>(settingsData.GetNativeData())->GetPrintConfig();
    void* operation = gtk.newOperation();
    gtk.setSettings(operation, settings);
    void* setup = gtk.newPageSetup();
    // Export uses the operation's default page setup, so the orientation and paper are copied into
    // it from the settings.
    gtk.setOrientation(setup, gtk.settingsOrientation(settings));
    if (void* paper = gtk.settingsPaper(settings)) {
        gtk.setPaper(setup, paper);
        // The paper size returned by the settings is this function's to free.
        gtk.freePaper(paper);
    }
    gtk.setDefaultPageSetup(operation, setup);
    g_object_unref(setup);
    gtk.setExportFilename(operation, pdfPath.c_str());
    g_signal_connect(operation, "begin-print", G_CALLBACK(&BeginPrint), &job);
    g_signal_connect(operation, "draw-page", G_CALLBACK(&DrawPage), &job);
    g_signal_connect(operation, "end-print", G_CALLBACK(&EndPrint), &job);
    GError* gerror = nullptr;
    // Blocks until the export ends; the three callbacks run inside this call, which is why job can
    // live on the stack.
    const int result = gtk.run(operation, kActionExport, nullptr, &gerror);
    g_object_unref(operation);
    // The printout is detached before the device context is destroyed, so it never keeps a pointer
    // to a freed context.
    printout.SetDC(nullptr);
    job.dc.reset();
    // An error set by a callback is kept over the general message; GTK's own message is appended
    // only when there is no such error.
    if (result != kResultApply && job.error.empty()) {
        job.error = "the print operation failed";
        if (gerror) job.error += std::string(": ") + gerror->message;
    }
    return job.error;
}

wxImage PdfPageImage(const std::string& pdfPath, int page, int dpi) {
    TempFolder scratch;
    // pdftoppm with -singlefile writes exactly prefix + ".png"; the scratch folder goes away with
    // the function.
    const std::string prefix = scratch.Path("page");
    const RunResult r =
        RunProgram({"pdftoppm", "-r", std::to_string(dpi), "-f", std::to_string(page), "-l",
                    std::to_string(page), "-singlefile", "-png", pdfPath, prefix});
    if (!r.started || r.status != 0) return wxImage();
    // A missing or unreadable image gives an invalid wxImage without a log message.
    wxLogNull quiet;
    wxImage image;
    image.LoadFile(prefix + ".png", wxBITMAP_TYPE_PNG);
    return image;
}

std::vector<PdfWord> PdfWords(const std::string& pdfPath) {
    std::vector<PdfWord> words;
    const RunResult r = RunProgram({"pdftotext", "-bbox", pdfPath, "-"});
    if (!r.started || r.status != 0) return words;
    static const std::regex pageTag("<page ");
    static const std::regex wordTag(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">"
        "([^<]*)</word>");
    // PDF points become millimetres: 72 points are 25.4 mm, so an xMin of 72 becomes 25.4.
    const double mm = 25.4 / 72.0;
    int page = 0;
    size_t start = 0;
    while (start < r.out.size()) {
        size_t end = r.out.find('\n', start);
        if (end == std::string::npos) end = r.out.size();
        const std::string line = r.out.substr(start, end - start);
        start = end + 1;
        std::smatch m;
        // Each page tag line raises the count, so words after the first tag get page 1; only the
        // first word tag on a line is matched.
        if (std::regex_search(line, pageTag)) ++page;
        if (!std::regex_search(line, m, wordTag)) continue;
        PdfWord w;
        w.page = page;
        w.left = std::stod(m[1]) * mm;
        w.top = std::stod(m[2]) * mm;
        w.right = std::stod(m[3]) * mm;
        w.bottom = std::stod(m[4]) * mm;
        w.text = XmlText(m[5]);
        words.push_back(w);
    }
    return words;
}

std::vector<PdfWord> PdfPhrases(const std::vector<PdfWord>& words, const wxString& phrase) {
    std::vector<PdfWord> found;
    // Blanks are dropped from the phrase, and words are joined without any, so "Totale fattura" is
    // matched by the words "Totale" and "fattura" as "Totalefattura".
    wxString wanted = phrase;
    wanted.Replace(" ", "");
    // Every word is tried as a start, and the run stops at the first word that leaves the phrase's
    // beginning; the result can hold runs that overlap.
    for (size_t i = 0; i < words.size(); ++i) {
        wxString spelt;
        PdfWord box = words[i];
        for (size_t j = i; j < words.size(); ++j) {
            const PdfWord& w = words[j];
            // The same line: the same page, and boxes that share most of their height.
            if (w.page != box.page || std::abs(w.top - words[i].top) > 0.5 * words[i].Height())
                break;
            spelt += w.text;
            if (!wanted.StartsWith(spelt)) break;
            box.left = std::min(box.left, w.left);
            box.right = std::max(box.right, w.right);
            box.top = std::min(box.top, w.top);
            box.bottom = std::max(box.bottom, w.bottom);
            if (spelt == wanted) {
                box.text = phrase;
                found.push_back(box);
                break;
            }
        }
    }
    return found;
}

double PdfTextEms(const std::vector<PdfWord>& words, const wxString& text, double points,
                  double mmPerUnit) {
    const std::vector<PdfWord> found = PdfPhrases(words, text);
    if (found.empty() || points <= 0) return 0;
    // An em is points * 96 / 72 units. For example, 10 points at 0.1 mm per unit is 13.33 units,
    // or 1.333 mm, so a box 1.5 mm high measures 1.125 em.
    return found[0].Height() / (points * 96 / 72.0 * mmPerUnit);
}

void ExpectPrintedAtSize(const std::vector<PdfWord>& words,
                         const std::vector<std::pair<wxString, int>>& textsAndPoints) {
    for (const auto& [text, points] : textsAndPoints) {
        SCOPED_TRACE(text.utf8_string());
        const double ems = PdfTextEms(words, text, points);
        EXPECT_GT(ems, 1.05);
        EXPECT_LT(ems, 1.3);
    }
}

void ExpectPrintedWholeWithin(const std::vector<PdfWord>& words, const std::vector<wxString>& texts,
                              double rightMm, double bottomMm, double minShare) {
    constexpr double kRounding = 0.05;
    for (const wxString& text : texts) {
        SCOPED_TRACE(text.utf8_string());
        std::vector<PdfWord> found;
        for (const PdfWord& w : PdfPhrases(words, text))
            if (w.page == 1) found.push_back(w);
        // ASSERT returns from this whole function, so the texts after a missing or repeated one
        // are not checked.
        ASSERT_EQ(1u, found.size()) << "printed whole once on page 1";
        const PdfWord& box = found.front();
        EXPECT_GE(box.left, -kRounding);
        EXPECT_GE(box.top, -kRounding);
        EXPECT_LE(box.right, rightMm + kRounding);
        EXPECT_LE(box.bottom, bottomMm + kRounding);
        // For example, with left at 20 mm, rightMm at 200 and minShare at 0.5, the box must be at
        // least 90 mm wide.
        EXPECT_GE(box.Width(), minShare * (rightMm - box.left));
    }
}

void ExpectLinesOneUnderTheOther(const std::vector<PdfWord>& words,
                                 const std::vector<wxString>& lines) {
    constexpr double kRounding = 0.05;
    const PdfWord* above = nullptr;
    std::vector<PdfWord> boxes;
    // The reserve keeps the pointer `above` valid: boxes never grows past lines.size(), so
    // push_back never moves its elements.
    boxes.reserve(lines.size());
    for (const wxString& line : lines) {
        SCOPED_TRACE(line.utf8_string());
        std::vector<PdfWord> found;
        for (const PdfWord& w : PdfPhrases(words, line))
            if (w.page == 1) found.push_back(w);
        EXPECT_EQ(1u, found.size()) << "printed once on one line of page 1";
        // A line that is not found is skipped, and the next line is compared with the last line
        // that was found.
        if (found.empty()) continue;
        boxes.push_back(found.front());
        const PdfWord& box = boxes.back();
        if (above)
            EXPECT_GE(box.top, above->bottom - kRounding)
                << "over the line above it, " << above->text.utf8_string();
        above = &box;
    }
}

PrinterWithMargins::PrinterWithMargins(double top, double bottom, double left, double right) {
    // There is a single global, so two live instances would share it and the first destructor
    // would clear it for both.
    g_printerMargins = std::array<double, 4>{top, bottom, left, right};
}

PrinterWithMargins::~PrinterWithMargins() { g_printerMargins.reset(); }

bool OfferOnlyTheFilePrinter() {
    const auto settings = ToolkitFunction<void* (*)()>("gtk_settings_get_default");
    if (!settings || !settings()) return false;
    // Setting the toolkit's print backends to "file" stops the dialogs from looking for other
    // printers.
    g_object_set(settings(), "gtk-print-backends", "file", nullptr);
    return true;
}

bool SendToPdfFile(wxPrintData* data, const std::string& folder, const std::string& name) {
    // The cast gives null unless the data's native part is GTK's, and then nothing is changed.
    auto* native = dynamic_cast<wxGtkPrintNativeData*>(data->GetNativeData());
    const auto set = ToolkitFunction<void (*)(GtkPrintSettings*, const char*, const char*)>(
        "gtk_print_settings_set");
    if (!native || !set) return false;
    data->SetPrinterName("Print to File");
    GtkPrintSettings* settings = native->GetPrintConfig();
    set(settings, "output-uri", ("file://" + folder + "/" + name + ".pdf").c_str());
    set(settings, "output-dir", ("file://" + folder).c_str());
    set(settings, "output-basename", name.c_str());
    set(settings, "output-file-format", "pdf");
    return true;
}

PreviewCommand::PreviewCommand(const std::string& command) {
    const auto settings = ToolkitFunction<void* (*)()>("gtk_settings_get_default");
    if (!settings || !settings()) return;
    // g_object_get hands over its own copy of the old command, which the destructor frees; when
    // the settings cannot be reached, nothing is changed or kept.
    g_object_get(settings(), "gtk-print-preview-command", &m_previous, nullptr);
    g_object_set(settings(), "gtk-print-preview-command", command.c_str(), nullptr);
}

PreviewCommand::~PreviewCommand() {
    const auto settings = ToolkitFunction<void* (*)()>("gtk_settings_get_default");
    // The old command is put back only if one was read; g_free accepts null.
    if (settings && settings() && m_previous)
        g_object_set(settings(), "gtk-print-preview-command", m_previous, nullptr);
    g_free(m_previous);
}

std::vector<int> PdfPageNumbers(const std::string& pdfPath, const std::string& pattern) {
    std::vector<int> numbers;
    const RunResult r = RunProgram({"pdftotext", "-layout", pdfPath, "-"});
    if (!r.started || r.status != 0) return numbers;
    const std::regex number(pattern);
    // Each page ends with a form feed.
    size_t start = 0;
    for (size_t end = r.out.find('\f'); end != std::string::npos;
         start = end + 1, end = r.out.find('\f', start)) {
        const std::string page = r.out.substr(start, end - start);
        std::smatch m;
        numbers.push_back(std::regex_search(page, m, number) ? std::stoi(m[1]) : 0);
    }
    return numbers;
}

void PrintDialogPresser::Choose(void* dialog) {
    static const auto setActive =
        ToolkitFunction<void (*)(void*, int)>("gtk_toggle_button_set_active");
    static const auto setText = ToolkitFunction<void (*)(void*, const char*)>("gtk_entry_set_text");
    static const auto setValue =
        ToolkitFunction<void (*)(void*, double)>("gtk_spin_button_set_value");
    // A missing function ends only Choose, failing the test, and the response is still given by
    // Notify.
    ASSERT_TRUE(setActive && setText && setValue);
    auto part = [dialog](const char* name) {
        void* found = ToolkitDialogPart(dialog, name);
        EXPECT_NE(found, nullptr) << "the printer dialog has no " << name;
        return found;
    };
    if (!m_choices.pages.empty()) {
        void* radio = part("page_range_radio");
        void* entry = part("page_range_entry");
        if (radio) setActive(radio, 1);
        if (entry) setText(entry, m_choices.pages.c_str());
    }
    if (m_choices.currentPage)
        if (void* radio = part("current_page_radio")) setActive(radio, 1);
    // Collation is set only when a number of copies is chosen.
    if (m_choices.copies > 0) {
        if (void* spin = part("copies_spin")) setValue(spin, m_choices.copies);
        if (void* collate = part("collate_check")) setActive(collate, m_choices.collate);
    }
}

void PrintDialogPresser::Notify() {
    static const auto toplevels = ToolkitFunction<GList* (*)()>("gtk_window_list_toplevels");
    static const auto dialogType = ToolkitFunction<GType (*)()>("gtk_print_unix_dialog_get_type");
    static const auto visible = ToolkitFunction<int (*)(void*)>("gtk_widget_get_visible");
    static const auto respond = ToolkitFunction<void (*)(void*, int)>("gtk_dialog_response");
    if (!toplevels || !dialogType || !visible || !respond) return;
    GList* all = toplevels();
    // This runs on each timer tick, every 100 ms. Every visible GTK printer dialog gets the
    // choices, unless it is being cancelled, and then the response. A dialog that stays open is
    // answered again on the next tick, and each answer counts as a press.
    for (GList* l = all; l; l = l->next) {
        if (g_type_check_instance_is_a(static_cast<GTypeInstance*>(l->data), dialogType()) &&
            visible(l->data)) {
            ++m_presses;
            if (m_response != kCancel) Choose(l->data);
            respond(l->data, m_response);
        }
    }
    // Only the list is freed; the windows in it are left alone.
    g_list_free(all);
}

}  // namespace kobtest

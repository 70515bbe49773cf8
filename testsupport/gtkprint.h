// Test support: the platform's own print path (the toolkit's print dialog and print job) run
// into a PDF file. Only the toolkit's file printer is offered, so no printer is searched for; the
// print settings send the job to a file as PDF; and while a DialogPresser lives, every print
// dialog that shows is answered "Stampa" as soon as it can be. The toolkit's functions are looked
// up at run time, as the programs link the toolkit, not its headers.
#pragma once

#include <dlfcn.h>
#include <wx/cmndata.h>
#include <wx/gtk/print.h>
#include <wx/timer.h>

#include <string>

namespace gtkprint {

template <class Func>
Func Toolkit(const char* name) {
    return reinterpret_cast<Func>(dlsym(RTLD_DEFAULT, name));
}

// Offers only the file printer in the print dialogs from now on. False when the toolkit's
// settings cannot be reached.
inline bool UseFilePrinterOnly() {
    const auto settings = Toolkit<void* (*)()>("gtk_settings_get_default");
    const auto set = Toolkit<void (*)(void*, const char*, ...)>("g_object_set");
    if (!settings || !set || !settings()) return false;
    set(settings(), "gtk-print-backends", "file", nullptr);
    return true;
}

// Print settings that send the job to the file printer, as PDF into folder/name.pdf.
inline bool PrintToPdf(wxPrintData* data, const std::string& folder, const std::string& name) {
    auto* native = dynamic_cast<wxGtkPrintNativeData*>(data->GetNativeData());
    const auto set =
        Toolkit<void (*)(GtkPrintSettings*, const char*, const char*)>("gtk_print_settings_set");
    if (!native || !set) return false;
    data->SetPrinterName("Print to File");
    GtkPrintSettings* settings = native->GetPrintConfig();
    set(settings, "output-uri", ("file://" + folder + "/" + name + ".pdf").c_str());
    set(settings, "output-dir", ("file://" + folder).c_str());
    set(settings, "output-basename", name.c_str());
    set(settings, "output-file-format", "pdf");
    return true;
}

// Presses the print button of every print dialog of the toolkit that shows while it lives (the
// dialog keeps the press back until it has its printer, so it is pressed again until it goes).
class DialogPresser : public wxTimer {
public:
    DialogPresser() { Start(100); }
    ~DialogPresser() override { Stop(); }
    int Presses() const { return m_presses; }

    void Notify() override {
        struct List {
            void* data;
            List* next;
            List* prev;
        };
        static const auto toplevels = Toolkit<List* (*)()>("gtk_window_list_toplevels");
        static const auto dialogType =
            Toolkit<unsigned long (*)()>("gtk_print_unix_dialog_get_type");
        static const auto isA =
            Toolkit<int (*)(void*, unsigned long)>("g_type_check_instance_is_a");
        static const auto visible = Toolkit<int (*)(void*)>("gtk_widget_get_visible");
        static const auto respond = Toolkit<void (*)(void*, int)>("gtk_dialog_response");
        static const auto free = Toolkit<void (*)(List*)>("g_list_free");
        if (!toplevels || !dialogType || !isA || !visible || !respond || !free) return;
        constexpr int kResponseOk = -5;  // GTK_RESPONSE_OK
        List* all = toplevels();
        for (List* l = all; l; l = l->next) {
            if (isA(l->data, dialogType()) && visible(l->data)) {
                ++m_presses;
                respond(l->data, kResponseOk);
            }
        }
        free(all);
    }

private:
    int m_presses = 0;
};

}  // namespace gtkprint

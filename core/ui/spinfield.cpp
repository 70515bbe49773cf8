#include "spinfield.h"

#include <glib-object.h>
#include <wx/bookctrl.h>
#include <wx/spinctrl.h>

#include "money.h"
#include "msgbox.h"
#include "numberbound.h"
#include "numberctrl.h"
#include "toolkitfunc.h"

namespace {

// What a spin field made by KeepTypedSpin knows between the toolkit's reading of its text and the
// writing of its value that follows.
struct KeptSpin {
    wxSpinCtrl* spin;
    bool keepText = false;  // the last reading found no whole number within the range
};

double AdjustmentValue(GtkWidget* widget) {
    using GetAdjustment = void* (*)(GtkWidget*);
    using GetValue = double (*)(void*);
    static const auto getAdjustment =
        ToolkitFunction<GetAdjustment>("gtk_spin_button_get_adjustment");
    static const auto getValue = ToolkitFunction<GetValue>("gtk_adjustment_get_value");
    void* adjustment = getAdjustment ? getAdjustment(widget) : nullptr;
    return adjustment && getValue ? getValue(adjustment) : 0;
}

// The toolkit reads the text (focus leaving, Return, the arrows, the value asked for): a whole
// number within the range is the value; any other text leaves the value as it is and is kept by
// the writing of the value that always follows (OnOutput).
gint OnInput(GtkWidget* widget, double* value, gpointer data) {
    auto* kept = static_cast<KeptSpin*>(data);
    long read = 0;
    if (ReadSpinText(kept->spin, &read)) {
        kept->keepText = false;
        *value = static_cast<double>(read);
    } else {
        kept->keepText = true;
        *value = AdjustmentValue(widget);
    }
    return TRUE;
}

// The toolkit writes the value as the text: not over a text its reading kept.
gboolean OnOutput(GtkWidget*, gpointer data) {
    auto* kept = static_cast<KeptSpin*>(data);
    const bool keep = kept->keepText;
    kept->keepText = false;
    long read = 0;
    return keep && !ReadSpinText(kept->spin, &read) ? TRUE : FALSE;
}

void ForgetKeptSpin(gpointer data, GClosure*) { delete static_cast<KeptSpin*>(data); }

void ShowRefusedSpin(wxSpinCtrl* spin) {
    for (wxWindow* w = spin; w && !w->IsTopLevel(); w = w->GetParent()) {
        if (auto* book = dynamic_cast<wxBookCtrlBase*>(w->GetParent())) {
            const int page = book->FindPage(w);
            if (page != wxNOT_FOUND && page != book->GetSelection()) book->SetSelection(page);
        }
    }
    spin->SetFocus();
}

}  // namespace

wxSpinCtrl* KeepTypedSpin(wxSpinCtrl* spin) {
    auto* widget = static_cast<GtkWidget*>(spin->GetHandle());
    if (!widget) return spin;
    // A numeric spin button drops the comma and the apostrophe as they are typed.
    using SetNumeric = void (*)(GtkWidget*, gboolean);
    static const auto setNumeric = ToolkitFunction<SetNumeric>("gtk_spin_button_set_numeric");
    if (setNumeric) setNumeric(widget, FALSE);
    // Connected after the widget library's own handlers, which leave a base-10 field to the
    // toolkit's reading and writing.
    auto* kept = new KeptSpin{spin};
    g_signal_connect_data(widget, "input", G_CALLBACK(OnInput), kept, ForgetKeptSpin,
                          GConnectFlags(0));
    g_signal_connect(widget, "output", G_CALLBACK(OnOutput), kept);
    return spin;
}

bool ReadSpinText(const wxSpinCtrl* spin, long* value) {
    long long read = 0;
    if (!money::ReadWrittenWhole(spin->GetTextValue().utf8_string(), &read)) return false;
    if (read < spin->GetMin() || read > spin->GetMax()) return false;
    *value = static_cast<long>(read);
    return true;
}

wxString TakeTypedSpin(wxSpinCtrl* spin, const wxString& label) {
    long value = 0;
    if (ReadSpinText(spin, &value)) {
        if (spin->GetValue() != value) spin->SetValue(static_cast<int>(value));
        return wxString();
    }
    const wxString typed = spin->GetTextValue();
    long long read = 0;
    const wxString refusal =
        money::ReadWrittenWhole(typed.utf8_string(), &read)
            ? NumberBeyondBoundText(label, NumberBound{spin->GetMin(), spin->GetMax(), 0})
            : NumberNotReadText(typed, label, false);
    ShowRefusedSpin(spin);
    return refusal;
}

bool SpinFieldTaken(wxSpinCtrl* spin, const wxString& label) {
    const wxString refusal = TakeTypedSpin(spin, label);
    if (refusal.empty()) return true;
    KobError(refusal, wxGetTopLevelParent(spin));
    return false;
}

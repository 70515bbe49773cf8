#include "pastedtext.h"

#include <glib-object.h>
#include <wx/bookctrl.h>
#include <wx/clntdata.h>
#include <wx/combobox.h>
#include <wx/srchctrl.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <typeinfo>

#include "checkdigits.h"
#include "listtext.h"
#include "msgbox.h"
#include "ovgridedit.h"
#include "toolkitfunc.h"

namespace {

// The text without the white space a copy brings around what was copied: blanks, tabs, line
// breaks and the spaces of a PDF or a web page (IsPayNumberSpace).
wxString WithoutEndSpace(const wxString& text) {
    size_t from = 0, to = text.length();
    while (from < to && IsPayNumberSpace(text[from])) ++from;
    while (to > from && IsPayNumberSpace(text[to - 1])) --to;
    return text.substr(from, to - from);
}

}  // namespace

wxString PastedOnOneLine(const wxString& text) { return OneLineText(WithoutEndSpace(text)); }

wxString PastedKeyRefusedText(const wxString& label) {
    return wxString::Format(
        L"Attenzione! Il testo incollato nel campo \"%s\" contiene un a capo o "
        L"una tabulazione, che il campo non ammette.",
        label);
}

wxString WhiteSpaceAsBlanks(const wxString& text) {
    wxString out = OneLineText(text);
    for (size_t i = 0; i < out.length(); ++i) {
        const wxUniChar c = out[i];
        if (IsPayNumberSpace(c)) out[i] = ' ';
    }
    return out;
}

namespace {

using PastedForm = wxString (*)(const wxString&);

// The form a field gives what is pasted into it, and for a field that holds a key the label its
// refusal names; the field owns it.
class PasteRule : public wxClientData {
public:
    PasteRule(PastedForm form, const wxString& keyLabel) : form(form), keyLabel(keyLabel) {}
    PastedForm form;
    wxString keyLabel;  // empty: a field of text or a payment number
};

PasteRule* RuleOf(wxWindow* field) {
    wxEvtHandler* handler = field;
    return dynamic_cast<PasteRule*>(handler->GetClientObject());
}

// The toolkit's entry of a field: the field's own widget, or the entry inside a combo box.
GTypeInstance* EntryOf(wxWindow* field) {
    using TypeOf = GType (*)();
    using Child = void* (*)(void*);
    static const auto entryType = ToolkitFunction<TypeOf>("gtk_entry_get_type");
    static const auto binType = ToolkitFunction<TypeOf>("gtk_bin_get_type");
    static const auto binChild = ToolkitFunction<Child>("gtk_bin_get_child");
    if (!entryType || !binType || !binChild) return nullptr;
    auto* widget = reinterpret_cast<GTypeInstance*>(field->GetHandle());
    if (widget && g_type_check_instance_is_a(widget, binType()))
        widget = reinterpret_cast<GTypeInstance*>(binChild(widget));
    return widget && g_type_check_instance_is_a(widget, entryType()) ? widget : nullptr;
}

// The number of characters the field takes (its toolkit entry's limit); 0 for none.
long FieldLimit(wxWindow* field) {
    using MaxLength = int (*)(void*);
    static const auto maxLength = ToolkitFunction<MaxLength>("gtk_entry_get_max_length");
    GTypeInstance* entry = EntryOf(field);
    return entry && maxLength ? maxLength(entry) : 0;
}

// Puts the pasted text, in the field's form, in place of the selection or at `at` (>= 0), when
// the field takes it whole.
void Insert(wxWindow* field, wxTextEntry* entry, const wxString& pasted, long at) {
    const PasteRule* rule = RuleOf(field);
    wxString text = rule ? rule->form(pasted) : pasted;
    // A blank in place of a line break would change the password, name or path unseen.
    if (rule && !rule->keyLabel.empty() && HasLineBreak(text)) {
        KobError(PastedKeyRefusedText(rule->keyLabel), wxGetTopLevelParent(field));
        return;
    }
    long from = at, to = at;
    if (at < 0) entry->GetSelection(&from, &to);
    const long limit = FieldLimit(field);
    const long kept = static_cast<long>(entry->GetValue().length()) - (to - from);
    auto fits = [&] { return limit <= 0 || kept + static_cast<long>(text.length()) <= limit; };
    // The blanks around what was copied (the line end copied with it) are no part of it: a paste
    // that fits without them goes in without them.
    if (!fits()) text.Trim(true).Trim(false);
    if (!fits()) {
        wxBell();
        return;
    }
    entry->Replace(from, to, text);
    entry->SetInsertionPoint(from + static_cast<long>(text.length()));
}

// Where a click of the middle button pastes: the character clicked in a text field, the caret
// elsewhere.
long ClickedAt(wxWindow* field, wxTextEntry* entry, const wxPoint& point) {
    if (auto* text = dynamic_cast<wxTextCtrl*>(field)) return OVGridClickedPosition(text, point);
    return entry->GetInsertionPoint();
}

// Gives the field the form of its pastes (and, for a key, its label); the paste handling is bound
// once, the form it applies is the last one given.
void TakePastes(wxWindow* field, PastedForm form, const wxString& keyLabel = wxString()) {
    if (PasteRule* rule = RuleOf(field)) {
        rule->form = form;
        rule->keyLabel = keyLabel;
        return;
    }
    wxEvtHandler* handler = field;
    handler->SetClientObject(new PasteRule(form, keyLabel));
    auto* entry = dynamic_cast<wxTextEntry*>(field);
    field->Bind(wxEVT_TEXT_PASTE, [field, entry](wxClipboardTextEvent& event) {
        wxString pasted;
        if (!entry->IsEditable() || !OVGridReadPasted(false, &pasted)) {
            event.Skip();
            return;
        }
        Insert(field, entry, pasted, -1);
    });
    field->Bind(wxEVT_MIDDLE_DOWN, [field, entry](wxMouseEvent& event) {
        wxString pasted;
        if (!entry->IsEditable() || !OVGridReadPasted(true, &pasted)) {
            event.Skip();
            return;
        }
        field->SetFocus();
        Insert(field, entry, pasted, ClickedAt(field, entry, event.GetPosition()));
    });
}

// A plain one-line text field: a text field that is not multi-line, an editable combo box or a
// search field, of exactly those classes (a number field or a grid cell is a text field of a class
// of its own, with its own reading of a paste).
bool PlainOneLineField(wxWindow* window) {
    const std::type_info& type = typeid(*window);
    if (type == typeid(wxTextCtrl)) return !window->HasFlag(wxTE_MULTILINE);
    if (type == typeid(wxComboBox)) return !window->HasFlag(wxCB_READONLY);
    return type == typeid(wxSearchCtrl);
}

// Whether the fields inside window are the dialog's own: windows and panels, notebooks and boxes
// hold fields; another control is one field (a date field's text, a grid's cell editor).
bool HoldsFields(wxWindow* window) {
    return !window->IsKindOf(wxCLASSINFO(wxControl)) ||
           window->IsKindOf(wxCLASSINFO(wxBookCtrlBase)) ||
           window->IsKindOf(wxCLASSINFO(wxStaticBox));
}

}  // namespace

void PasteAsTyped(wxTextCtrl* field) { TakePastes(field, WhiteSpaceAsBlanks); }

void PasteAsKey(wxTextCtrl* field, const wxString& label) {
    TakePastes(field, WithoutEndSpace, label);
}

void PasteOnOneLine(wxWindow* window) {
    for (wxWindow* child : window->GetChildren()) {
        if (PlainOneLineField(child)) {
            if (!RuleOf(child)) TakePastes(child, PastedOnOneLine);
        } else if (HoldsFields(child)) {
            PasteOnOneLine(child);
        }
    }
}

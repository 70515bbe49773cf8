#include "pastedtext.h"

#include <glib-object.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "checkdigits.h"
#include "ovgridedit.h"
#include "toolkitfunc.h"

wxString WhiteSpaceAsBlanks(const wxString& text) {
    wxString out;
    out.reserve(text.length());
    for (size_t i = 0; i < text.length(); ++i) {
        const wxUniChar c = text[i];
        if (c == '\r' && i + 1 < text.length() && text[i + 1] == '\n') continue;
        out += IsPayNumberSpace(c) ? wxUniChar(' ') : c;
    }
    return out;
}

namespace {

// The number of characters the field takes (its toolkit entry's limit); 0 for none.
long FieldLimit(wxTextCtrl* field) {
    using IsEntry = GType (*)();
    using MaxLength = int (*)(void*);
    static const auto entryType = ToolkitFunction<IsEntry>("gtk_entry_get_type");
    static const auto maxLength = ToolkitFunction<MaxLength>("gtk_entry_get_max_length");
    auto* widget = reinterpret_cast<GTypeInstance*>(field->GetHandle());
    if (!entryType || !maxLength || !widget || !g_type_check_instance_is_a(widget, entryType()))
        return 0;
    return maxLength(widget);
}

// Puts the pasted text, its white space as blanks, in place of the selection or at `at` (>= 0),
// when the field takes it whole.
void Insert(wxTextCtrl* field, const wxString& pasted, long at) {
    wxString text = WhiteSpaceAsBlanks(pasted);
    long from = at, to = at;
    if (at < 0) field->GetSelection(&from, &to);
    const long limit = FieldLimit(field);
    const long kept = static_cast<long>(field->GetValue().length()) - (to - from);
    auto fits = [&] { return limit <= 0 || kept + static_cast<long>(text.length()) <= limit; };
    // The blanks around what was copied (the line end copied with it) are no part of it: a paste
    // that fits without them goes in without them.
    if (!fits()) text.Trim(true).Trim(false);
    if (!fits()) {
        wxBell();
        return;
    }
    field->Replace(from, to, text);
    field->SetInsertionPoint(from + static_cast<long>(text.length()));
}

}  // namespace

void PasteAsTyped(wxTextCtrl* field) {
    field->Bind(wxEVT_TEXT_PASTE, [field](wxClipboardTextEvent& event) {
        wxString pasted;
        if (!field->IsEditable() || !OVGridReadPasted(false, &pasted)) {
            event.Skip();
            return;
        }
        Insert(field, pasted, -1);
    });
    field->Bind(wxEVT_MIDDLE_DOWN, [field](wxMouseEvent& event) {
        wxString pasted;
        if (!field->IsEditable() || !OVGridReadPasted(true, &pasted)) {
            event.Skip();
            return;
        }
        field->SetFocus();
        Insert(field, pasted, OVGridClickedPosition(field, event.GetPosition()));
    });
}

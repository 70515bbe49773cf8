#include "untouchedfields.h"

#include <wx/checkbox.h>
#include <wx/ctrlsub.h>
#include <wx/datectrl.h>
#include <wx/debug.h>
#include <wx/fontpicker.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/textentry.h>

#include <algorithm>

void UntouchedFields::Track(bool stored) {
    m_tracking = stored;
    m_fields.clear();
}

bool UntouchedFields::Changed(const wxWindow* field) const {
    const auto it = m_fields.find(field);
    return it == m_fields.end() || FieldShows(field) != it->second.shows;
}

wxString UntouchedFields::FieldShows(const wxWindow* field) {
    // The font picker and the date field first: neither is a text field, and a spin control is
    // one as well on this toolkit.
    if (const auto* picker = dynamic_cast<const wxFontPickerCtrl*>(field)) {
        const wxFont font = picker->GetSelectedFont();
        return font.IsOk() ? font.GetNativeFontInfoDesc() : wxString();
    }
    if (const auto* date = dynamic_cast<const wxDatePickerCtrl*>(field)) {
        const wxDateTime day = date->GetValue();
        return day.IsValid() ? day.FormatISODate() : wxString();
    }
    if (const auto* spin = dynamic_cast<const wxSpinCtrl*>(field))
        return wxString::Format("%d", spin->GetValue());
    if (const auto* box = dynamic_cast<const wxCheckBox*>(field))
        return box->GetValue() ? "1" : "0";
    wxString shows;
    if (const auto* text = dynamic_cast<const wxTextEntryBase*>(field)) shows = text->GetValue();
    // Two entries of a list may have the same text.
    if (const auto* items = dynamic_cast<const wxItemContainerImmutable*>(field))
        shows << "\n" << items->GetSelection();
    return shows;
}

void UntouchedFields::WrongType() {
    wxFAIL_MSG("a field read as another type than it was shown with");
}

void UntouchedFields::SetText(wxWindow* field, const wxString& text) {
    if (auto* entry = dynamic_cast<wxTextEntryBase*>(field)) entry->ChangeValue(text);
}

void UntouchedFields::Fill(wxWindow* field, size_t limit, const std::function<void()>& fill) {
    // A limited field of this toolkit takes nothing of a longer text, and cuts its text when it
    // is given a shorter limit: the limit is lifted while the field is filled.
    auto* entry = dynamic_cast<wxTextEntryBase*>(field);
    const auto* text = dynamic_cast<const wxTextCtrl*>(field);
    if (!entry || (text && text->IsMultiLine())) {
        fill();
        return;
    }
    entry->SetMaxLength(0);
    fill();
    if (limit > 0) entry->SetMaxLength(std::max<unsigned long>(limit, entry->GetValue().length()));
}

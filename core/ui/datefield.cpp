#include "datefield.h"

#include <wx/bookctrl.h>
#include <wx/calctrl.h>
#include <wx/combo.h>
#include <wx/datectrl.h>
#include <wx/dateevt.h>
#include <wx/textctrl.h>
#include <wx/uilocale.h>

#include "msgbox.h"
#include "typeddate.h"

namespace {

wxComboCtrl* DateCombo(const wxDatePickerCtrl* field) {
    for (wxWindow* child : field->GetChildren()) {
        if (auto* combo = dynamic_cast<wxComboCtrl*>(child)) return combo;
    }
    return nullptr;
}

// The form the field shows its date in: the short date of the language the program runs in, as
// the toolkit takes it when it makes the field, with the year in four digits where the field's
// style asks for the century. Empty when the field shows its date otherwise (a language changed
// after the field was made).
wxString DateFormat(const wxDatePickerCtrl* field) {
    wxString format = wxUILocale::GetCurrent().GetInfo(wxLOCALE_SHORT_DATE_FMT);
    if (field->HasFlag(wxDP_SHOWCENTURY)) format.Replace("%y", "%Y");
    wxComboCtrl* combo = DateCombo(field);
    wxComboPopup* calendar = combo ? combo->GetPopupControl() : nullptr;
    if (calendar && calendar->GetStringValue() != field->GetValue().Format(format)) return {};
    return format;
}

enum class TypedDate { Taken, NotADate, OutOfRange };

// The text read as the field shows dates; date is the day it names. A field whose form is not
// known keeps its own date.
TypedDate ReadTypedDate(const wxDatePickerCtrl* field, const wxString& text, wxDateTime* date) {
    const wxString format = DateFormat(field);
    // The field's own date as it shows it is its date, also where a year shown in two digits
    // would read back in another century.
    if (format.empty() || text == field->GetValue().Format(format)) {
        *date = field->GetValue();
        return TypedDate::Taken;
    }
    if (!ReadDateAsTyped(text, format, wxDateTime::Today(), date)) return TypedDate::NotADate;
    wxDateTime first, last;
    field->GetRange(&first, &last);
    if ((first.IsValid() && date->GetDateOnly() < first.GetDateOnly()) ||
        (last.IsValid() && date->GetDateOnly() > last.GetDateOnly()))
        return TypedDate::OutOfRange;
    return TypedDate::Taken;
}

wxString Trimmed(const wxString& text) { return wxString(text).Trim(true).Trim(false); }

// Runs before the toolkit's own handler when the focus leaves the text of a date field, whatever
// takes it. While the text is not a date the field may take, that handler, which would put the
// last date back over it, does not run. A date typed otherwise than the field shows it (a year
// of two digits) is first written as the field shows it, so that the toolkit takes that date
// and tells the window, as for any date typed.
void KeepTypedText(wxFocusEvent& event) {
    auto* text = dynamic_cast<wxTextCtrl*>(event.GetEventObject());
    wxWindow* combo = text ? text->GetParent() : nullptr;
    auto* field = combo ? dynamic_cast<wxDatePickerCtrl*>(combo->GetParent()) : nullptr;
    if (field) {
        wxDateTime date;
        if (ReadTypedDate(field, Trimmed(text->GetValue()), &date) != TypedDate::Taken) return;
        const wxString format = DateFormat(field);
        if (!format.empty() && text->GetValue() != date.Format(format))
            text->ChangeValue(date.Format(format));
    }
    event.Skip();
}

// Runs before the toolkit's own handler of what is typed into a date field, which passes the
// text on to the window and tells it the date that the toolkit reads in the text, as it stands
// while typing ("15.03.2" as the year 2, "15.03.26" as the year 26). The window is told only the
// dates the user means: none while the text is not one, the year nearest today for two digits.
void TellTypedDate(wxCommandEvent& event) {
    // The text comes from the field's combo box, on its way up to the field.
    wxDatePickerCtrl* field = nullptr;
    for (auto* w = dynamic_cast<wxWindow*>(event.GetEventObject()); w && !field; w = w->GetParent())
        field = dynamic_cast<wxDatePickerCtrl*>(w);
    wxTextCtrl* text = field ? DateFieldText(field) : nullptr;
    const wxString format = field ? DateFormat(field) : wxString();
    if (!text || format.empty()) {
        event.Skip();
        return;
    }
    wxDateTime date;
    const bool taken = ReadTypedDate(field, Trimmed(text->GetValue()), &date) == TypedDate::Taken;
    wxDateTime toolkits;
    toolkits.ParseFormat(text->GetValue(), format);
    if (taken && toolkits.IsValid() && toolkits.IsSameDate(date)) {
        event.Skip();
        return;
    }
    event.SetEventObject(field);
    event.SetId(field->GetId());
    if (wxWindow* parent = field->GetParent()) parent->GetEventHandler()->ProcessEvent(event);
    if (!taken) return;
    wxDateEvent changed(field, date, wxEVT_DATE_CHANGED);
    field->GetEventHandler()->ProcessEvent(changed);
}

// The field made visible (the notebook page holding it chosen) and given the focus once the
// events queued now are done.
void ShowRefusedField(wxWindow* field, wxTextCtrl* text) {
    for (wxWindow* w = field; w && !w->IsTopLevel(); w = w->GetParent()) {
        if (auto* book = dynamic_cast<wxBookCtrlBase*>(w->GetParent())) {
            const int page = book->FindPage(w);
            if (page != wxNOT_FOUND && page != book->GetSelection()) book->SetSelection(page);
        }
    }
    text->CallAfter([text] { text->SetFocus(); });
}

}  // namespace

wxTextCtrl* DateFieldText(const wxDatePickerCtrl* field) {
    wxComboCtrl* combo = DateCombo(field);
    return combo ? combo->GetTextCtrl() : nullptr;
}

wxDatePickerCtrl* KeepTypedDate(wxDatePickerCtrl* field) {
    if (wxTextCtrl* text = DateFieldText(field)) {
        // Bound after the toolkit's own handler, so that it runs first.
        text->Unbind(wxEVT_KILL_FOCUS, &KeepTypedText);
        text->Bind(wxEVT_KILL_FOCUS, &KeepTypedText);
        field->Unbind(wxEVT_TEXT, &TellTypedDate);
        field->Bind(wxEVT_TEXT, &TellTypedDate);
    }
    return field;
}

wxString TakeTypedDate(wxDatePickerCtrl* field, const wxString& label) {
    wxTextCtrl* text = DateFieldText(field);
    if (!text) return wxString();
    const wxString typed = Trimmed(text->GetValue());
    wxDateTime date;
    TypedDate read = ReadTypedDate(field, typed, &date);
    if (read == TypedDate::Taken && !field->GetValue().IsSameDate(date)) {
        // The field's own calendar takes the date, so that the text is left as the user types
        // it (a list that follows the field reads it at every date typed); it is shown as the
        // field shows dates when the focus leaves.
        wxComboCtrl* combo = DateCombo(field);
        auto* calendar = combo ? dynamic_cast<wxCalendarCtrl*>(combo->GetPopupControl()) : nullptr;
        if (calendar)
            calendar->SetDate(date);
        else
            field->SetValue(date);
        // The field's calendar may still refuse the day (a bound of its range with a time).
        if (!field->GetValue().IsSameDate(date)) read = TypedDate::OutOfRange;
    }
    if (read == TypedDate::Taken) return wxString();

    KeepTypedDate(field);
    ShowRefusedField(field, text);
    const wxString format = DateFormat(field);
    if (read == TypedDate::NotADate) {
        const wxString what =
            typed.empty()
                ? wxString::Format(L"Attenzione! Il campo \"%s\" non contiene una data.", label)
                : wxString::Format(
                      L"Attenzione! \"%s\" nel campo \"%s\" non \u00e9 una data valida.", typed,
                      label);
        return what + L"\n" +
               wxString::Format(L"Scrivere la data come %s.", wxDateTime::Today().Format(format));
    }
    wxDateTime first, last;
    field->GetRange(&first, &last);
    wxString allowed;
    if (first.IsValid() && last.IsValid())
        allowed = wxString::Format(L": sono ammesse le date dal %s al %s", first.Format(format),
                                   last.Format(format));
    else if (first.IsValid())
        allowed = wxString::Format(L": sono ammesse le date dal %s", first.Format(format));
    else if (last.IsValid())
        allowed = wxString::Format(L": sono ammesse le date fino al %s", last.Format(format));
    return wxString::Format(L"Attenzione! La data \"%s\" nel campo \"%s\" non \u00e9 ammessa%s.",
                            typed, label, allowed);
}

bool DateFieldTaken(wxDatePickerCtrl* field, const wxString& label) {
    const wxString refusal = TakeTypedDate(field, label);
    if (refusal.empty()) return true;
    KobWarning(refusal, wxGetTopLevelParent(field));
    return false;
}

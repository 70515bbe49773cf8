// Pieces the dialogs share: a heading in the dialog's font made bold followed by a
// horizontal line, the row of the buttons "Conferma" (5100) and "Annulla" (5101), and the
// warning balloon that points at a refused field.
#pragma once

#include <wx/string.h>
#include <wx/window.h>

class wxSizer;
class wxStaticText;

// The window id below parent (a dialog or page), as the control type it is known to be.
template <class T>
T* Ctrl(wxWindow* parent, int id) {
    return static_cast<T*>(parent->FindWindow(id));
}

// The date of the date field id below parent as dd.mm.yyyy; empty when there is no such field.
wxString PickerDateText(const wxWindow* parent, int id);

// A label in the bold form of the window font, as the headings of the document dialogs.
wxStaticText* BoldLabel(wxWindow* parent, const wxString& text);

// Adds the heading and its line to sizer, with parent as their window.
void AddHeading(wxWindow* parent, wxSizer* sizer, const wxString& text);

// "Conferma" and "Annulla" between stretch spacers, 10 pixels apart.
wxSizer* ButtonRow(wxWindow* parent);
// The same row with the standard ids: "Conferma" wxID_OK, "Annulla" wxID_CANCEL.
wxSizer* OkCancelRow(wxWindow* parent);

// The column of buttons beside a list of settings: "Nuovo", "Modifica", "Cancella" 4 pixels apart
// (as wide as the column with expand) and, with exit, "Esci" (wxID_CANCEL) at the foot.
struct EditButtonIds {
    int nuovo, modifica, cancella;
};
wxSizer* EditButtonColumn(wxWindow* parent, const EditButtonIds& ids, bool expand, bool exit);

class wxDatePickerCtrl;

// Makes a date field as the windows show it, and returns it: sized to show its widest date in
// full (every digit its widest, in the format the field shows; the field's own width comes from
// that text, not from a fixed number, so no font or theme cuts off the year), and keeping what is
// typed when the focus leaves it (KeepTypedDate in datefield.h).
wxDatePickerCtrl* FitDateField(wxDatePickerCtrl* picker);

// A balloon with the warning icon, title in bold and text, pointing at field (a refusal of what
// was typed there). Its background is the theme's tooltip colour when the theme's label text
// reads on it, else one it reads on: some themes pair a dark tooltip background with dark label
// text, and the balloon's labels take the label colour.
void ShowFieldWarning(wxWindow* field, const wxString& title, const wxString& text);

// UntouchedFields: the fields of a dialog filled from a stored row, each with the value it was
// filled from. Showing a value and reading it back is not always the same value: a text longer
// than the field's limit, a number shown rounded, a business number or an IBAN not in the form
// the field shows, a font the workstation lacks (its picker shows a substitute), a choice or a
// spin control that has no place for the value. A field the user left as it was shown gives back
// the value it was filled from, as it was stored: not read from the control, not cut, not
// normalised and not checked again. A field the user changed is read and checked as the dialog
// reads and checks typed values.
//
// A dialog holds one, tracks the fields of a stored row (Track) and fills them through it; for a
// new row nothing is stored, so every field counts as changed and is read and checked. GUI thread
// only.
#pragma once

#include <wx/string.h>

#include <any>
#include <functional>
#include <map>

class wxWindow;

class UntouchedFields {
public:
    // Whether the fields shown from now on hold a stored row (true) or the values of a new one
    // (false: nothing is remembered, every field counts as changed). Forgets what was shown.
    void Track(bool stored);

    // Fills the text field (a text control, a combo box or a search field) with text, whole, and
    // remembers stored as the value it shows. limit is the number of characters the field takes
    // (0: no limit): a text longer than that raises it to the text's length, so that nothing
    // shown is cut, and what the user types into the field stays within what it showed.
    template <class T>
    void ShowText(wxWindow* field, const wxString& text, const T& stored, size_t limit = 0) {
        Fill(field, limit, [&] { SetText(field, text); });
        Remember(field, stored);
    }

    // As ShowText, for a field that fill fills itself (a number field's SetDouble).
    template <class T>
    void Show(wxWindow* field, const T& stored, size_t limit, const std::function<void()>& fill) {
        Fill(field, limit, fill);
        Remember(field, stored);
    }

    // Remembers stored as the value the field shows now, once the caller filled it (a choice, a
    // spin control, a check box, a font picker, a date field).
    template <class T>
    void Shown(const wxWindow* field, const T& stored) {
        Remember(field, stored);
    }

    // True when the user changed the field since it was shown: it shows something else now, or
    // it was never shown as a stored value.
    bool Changed(const wxWindow* field) const;

    // member = the stored value while the field shows what it was filled with; otherwise read,
    // what the dialog reads from the field.
    template <class T, class R>
    void Read(const wxWindow* field, T& member, const R& read) const {
        if (const T* stored = Stored<T>(field)) {
            member = *stored;
            return;
        }
        member = static_cast<T>(read);
    }

    // What a field shows, as compared to tell whether the user changed it: the text of a text
    // field, the selection of a choice (with its text for a combo box), the value of a spin
    // control or a check box, the font of a font picker, the day of a date field.
    static wxString FieldShows(const wxWindow* field);

private:
    struct Entry {
        wxString shows;  // FieldShows when it was filled
        std::any stored;
    };

    template <class T>
    void Remember(const wxWindow* field, const T& stored) {
        if (m_tracking) m_fields[field] = Entry{FieldShows(field), stored};
    }
    // The stored value of an unchanged field; null for a changed one.
    template <class T>
    const T* Stored(const wxWindow* field) const {
        if (Changed(field)) return nullptr;
        return StoredAs<T>(m_fields.at(field).stored);
    }
    template <class T>
    static const T* StoredAs(const std::any& stored) {
        const T* value = std::any_cast<T>(&stored);
        if (!value) WrongType();
        return value;
    }
    static void WrongType();
    static void SetText(wxWindow* field, const wxString& text);
    // Lifts the field's limit, fills it and gives it the limit, raised to what it shows.
    static void Fill(wxWindow* field, size_t limit, const std::function<void()>& fill);

    bool m_tracking = true;
    std::map<const wxWindow*, Entry> m_fields;
};

// What a field shows of a stored value: its display form, or the value as it is stored where it
// has none (a postal account or a business number that is not one), so that no stored value is
// shown as an empty field.
inline wxString DisplayOrStored(const wxString& display, const wxString& stored) {
    return display.empty() ? stored : display;
}

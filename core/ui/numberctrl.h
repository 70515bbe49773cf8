// CNumberCtrl: the one-line entry field for numbers.
//
// Of the characters typed, with Shift or AltGr or without, only those a number as a person writes
// it holds reach the field: digits, the point, a decimal comma, the thousands separators and, with
// m_bNegative, a leading minus. Shortcuts (Ctrl, Alt or Meta held) and the keys that type no
// character go on as in any text field, so the menus get their shortcuts. Zero is shown as an
// empty field, and the text is re-formatted when the field loses the focus. Numbers are always
// written with a decimal point, whatever the interface locale, and what is typed or pasted is read
// as a person writes it (money::ReadWritten: "12,50" and "1'234.50" are 12.50 and 1234.50). A text
// that is no number (HoldsNumber), a decimal in a whole-number field included, stays in the field
// as typed or pasted, never emptied, and its window refuses it naming the field. A field written
// to a number column carries that column's range (SetBound): its dialog refuses a value beyond it
// when it confirms (RefuseNumberBeyondBound). GUI thread only.
#pragma once

#include <wx/textctrl.h>

#include "numberbound.h"

class CNumberCtrl : public wxTextCtrl {
public:
    CNumberCtrl(wxWindow* parent, wxWindowID id, const wxString& value = wxEmptyString,
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                long style = 0, const wxValidator& validator = wxDefaultValidator,
                const wxString& name = wxTextCtrlNameStr);
    ~CNumberCtrl() override;

    // Sets the printf format of SetDouble to n decimals ("%.<n>lf"); the text is not touched.
    void SetFloatPrecision(short n);
    // Shows the value; 0 (and a value that is not finite) gives an empty field. SetDouble rounds
    // the value as typed half away from zero to the decimals of a format made by SetFloatPrecision
    // (2.675 shows as 2.68). The text is replaced (with the usual text-changed event) only when it
    // differs. The text shown so is left as it is when the focus leaves the field untouched or
    // with that very text typed back ("0.00" of a value under half a cent stays "0.00"): only a
    // text typed otherwise is formatted anew.
    void SetLong(long value);
    void SetDouble(double value);
    // The whole text read as a number as a person writes it; 0 when it is empty or not a number
    // of that kind (GetLong: a whole number within a long).
    long GetLong() const;
    double GetDouble() const;
    // True when the text is empty (blanks alone) or a number of the field's kind (m_bFloat) that
    // GetLong or GetDouble reads; false for a text they would read as 0 without being one. A whole
    // number beyond a long is one in a field with a bound (beyond it), none in a field without.
    bool HoldsNumber() const;

    // The value with n decimals, rounded as SetDouble rounds, zero included ("0.00" for n = 2).
    static wxString DoubleToStr(double value, short n);
    // The whole text read as a decimal number as a person writes it (money::ReadWritten); 0.0 for
    // any other text, "nan", "inf", "1e5", "0x1A" and "1,234.50" included.
    static double StrToDouble(wxString text);

    // The range of the column the field is written to, and the field's label as the refusal of a
    // value beyond it names the field. A text beyond it stays as typed when the field loses the
    // focus, so that the refusal shows what was typed.
    void SetBound(const NumberBound& bound, const wxString& label);
    // The field's label as a refusal names the field, for a field without a bound (SetBound
    // gives it too).
    void SetFieldLabel(const wxString& label) { m_strBoundLabel = label; }
    // The field's text limit (0: none), measured on the number the field holds without its
    // marks (money::WrittenLength: "1'234,50" takes 7), the same for keys and pastes: a key that
    // would take the text beyond it is refused with a bell, every digit typed within it is kept.
    // A number pasted as it is written (with Ctrl+V, Shift+Insert or the middle mouse button)
    // goes in as the plain number it is, and a paste beyond the limit, or a negative number in a
    // field without m_bNegative, is refused, the text left as it was (OVGridPasteNumber).
    void SetMaxLength(unsigned long length) override;
    // Text written in at the caret, over the selection, is held to the same limit as a key: text
    // that would take the number beyond it is refused whole with a bell. A value given to the field
    // (SetValue, ChangeValue) is shown whole, whatever its length.
    void WriteText(const wxString& text) override;
    // Whether the text, read as the field reads it (GetLong, GetDouble), is within the field's
    // bound; always true for a field without one.
    bool WithinBound() const;
    const NumberBound& Bound() const { return m_bound; }
    const wxString& BoundLabel() const { return m_strBoundLabel; }

    wxString m_strFormat;  // printf format of SetDouble, "%.2lf" after construction
    bool m_bFloat;         // decimal mode: focus loss formats a double; off, a decimal is no number
    bool m_bNegative;      // "-" may be typed as the first character

protected:
    void DoSetValue(const wxString& value, int flags) override;

private:
    void OnChar(wxKeyEvent& event);
    // Passes a key on to the field unless the text with it, typed at caret, is beyond the limit.
    void TakeKey(wxKeyEvent& event, const wxString& text, long caret);
    void OnKillFocus(wxFocusEvent& event);
    void OnPaste(wxClipboardTextEvent& event);
    void OnMiddleDown(wxMouseEvent& event);
    void ReplaceText(const wxString& text);

    unsigned long m_maxLength = 0;
    bool m_settingValue = false;  // DoSetValue writes the value given
    wxString m_shownText;  // the text the field was last given (SetLong, SetDouble)
    bool m_bBounded = false;
    NumberBound m_bound;
    wxString m_strBoundLabel;

    wxDECLARE_EVENT_TABLE();
};

// The refusal of a number beyond the range of its column, naming the field by its label.
wxString NumberBeyondBoundText(const wxString& label, const NumberBound& bound);

// The refusal of a text that is not a number, as typed or pasted, naming the field (or, with
// column, the column of a line grid) by its label; without a label the text alone. decimal: the
// field takes decimals, and the refusal shows how to write one.
wxString NumberNotReadText(const wxString& typed, const wxString& label, bool decimal,
                           bool column = false);

// The refusal of a number typed longer than its field or column can hold (limit: the characters
// of the number without its thousands separators), naming the field (or, with column, the column
// of a line grid) by its label.
wxString NumberTooLongText(const wxString& typed, const wxString& label, unsigned long limit,
                           bool column = false);

// The check a dialog runs when it confirms, before its other checks: the first number field
// below dialog (in the order the fields were made) whose text is not a number (HoldsNumber,
// refused with NumberNotReadText) or is beyond its bound (NumberBeyondBoundText) is refused with
// an error box over dialog, its notebook page shown and the focus put on it; true then, and the
// dialog stays open with what was typed. False, silently, when every field holds a number within
// its bound.
bool RefuseNumberBeyondBound(wxWindow* dialog);

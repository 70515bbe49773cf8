// CNumberCtrl: the one-line entry field for numbers.
//
// Of the characters typed, with Shift or AltGr or without, only those that can form a number of
// the chosen kind reach the field; shortcuts (Ctrl, Alt or Meta held) and the keys that type no
// character go on as in any text field, so the menus get their shortcuts. Zero is shown as an
// empty field, and the text is re-formatted when the field loses the focus. Numbers are always
// written and read with a decimal point, whatever the interface locale. GUI thread only.
#pragma once

#include <wx/textctrl.h>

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
    // differs.
    void SetLong(long value);
    void SetDouble(double value);
    // The whole text read as a number; 0 when it is empty or not a number of that kind.
    long GetLong() const;
    double GetDouble() const;

    // The value with n decimals, rounded as SetDouble rounds, zero included ("0.00" for n = 2).
    static wxString DoubleToStr(double value, short n);
    // The whole text read as a plain decimal number (money::ReadDecimal: digits, at most one
    // point, a leading minus); 0.0 for any other text, "nan", "inf", "1e5" and "0x1A" included.
    static double StrToDouble(wxString text);

    wxString m_strFormat;  // printf format of SetDouble, "%.2lf" after construction
    bool m_bFloat;         // decimal mode: "." may be typed once; focus loss formats a double
    bool m_bNegative;      // "-" may be typed as the first character

private:
    void OnChar(wxKeyEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    void ReplaceText(const wxString& text);

    wxDECLARE_EVENT_TABLE();
};

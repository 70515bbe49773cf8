#include "numberctrl.h"

#include <locale.h>
#include <wx/bookctrl.h>

#include <cmath>
#include <limits>
#include <string>

#include "listtext.h"
#include "money.h"
#include "msgbox.h"
#include "ovgridedit.h"

// clang-format off
wxBEGIN_EVENT_TABLE(CNumberCtrl, wxTextCtrl)
    EVT_CHAR(CNumberCtrl::OnChar)
    EVT_KILL_FOCUS(CNumberCtrl::OnKillFocus)
    EVT_TEXT_PASTE(wxID_ANY, CNumberCtrl::OnPaste)
    EVT_MIDDLE_DOWN(CNumberCtrl::OnMiddleDown)
wxEND_EVENT_TABLE()
// clang-format on

namespace {
// Switches this thread's numeric format to "C" for its lifetime; the rest of the locale (and
// every other thread) keeps what it had.
class CNumericC {
public:
    CNumericC() {
        locale_t base = duplocale(LC_GLOBAL_LOCALE);
        m_locale = base ? newlocale(LC_NUMERIC_MASK, "C", base) : nullptr;
        if (!m_locale && base) freelocale(base);
        if (m_locale) m_previous = uselocale(m_locale);
    }
    ~CNumericC() {
        if (m_locale) {
            uselocale(m_previous);
            freelocale(m_locale);
        }
    }
    CNumericC(const CNumericC&) = delete;
    CNumericC& operator=(const CNumericC&) = delete;

private:
    locale_t m_locale = nullptr;
    locale_t m_previous = nullptr;
};

wxString PrecisionFormat(short n) { return wxString::Format("%s.%dlf", "%", n); }

// The decimals of a format made by PrecisionFormat (0 to 9), or -1 for any other format.
int FormatDecimals(const wxString& format) {
    for (short n = 0; n <= 9; ++n)
        if (format == PrecisionFormat(n)) return n;
    return -1;
}

wxString FormatDouble(const wxString& format, double value) {
    // The value is rounded half away from zero on its decimal digits as typed, as every typed
    // amount is, and shown as it is written: printf alone would round 2.675, held as 2.67499...,
    // down to 2.67.
    const int decimals = FormatDecimals(format);
    if (decimals >= 0) return TypedAmountText(value, decimals);
    CNumericC numeric;
    return wxString::Format(format, value);
}

}  // namespace

CNumberCtrl::CNumberCtrl(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos,
                         const wxSize& size, long style, const wxValidator& validator,
                         const wxString& name)
    : wxTextCtrl(parent, id, value, pos, size, style, validator, name),
      m_strFormat("%.2lf"),
      m_bFloat(false),
      m_bNegative(false) {}

CNumberCtrl::~CNumberCtrl() = default;

void CNumberCtrl::SetFloatPrecision(short n) { m_strFormat = PrecisionFormat(n); }

void CNumberCtrl::ReplaceText(const wxString& text) {
    m_shownText = text;
    if (text != GetValue()) SetValue(text);
}

void CNumberCtrl::SetLong(long value) {
    ReplaceText(value == 0 ? wxString() : wxString::Format("%ld", value));
}

void CNumberCtrl::SetDouble(double value) {
    // A value that is not finite is no number: shown as 0 is, never as a word.
    const bool empty = value == 0.0 || !std::isfinite(value);
    ReplaceText(empty ? wxString() : FormatDouble(m_strFormat, value));
}

namespace {

// The whole number the text holds as a person writes it ("1'234"), within a long; the library's
// reading would also take "+" and stop at a comma.
bool ReadLong(const wxString& text, long* value) {
    long long read = 0;
    if (!money::ReadWrittenWhole(text.utf8_string(), &read) ||
        read < std::numeric_limits<long>::min() || read > std::numeric_limits<long>::max())
        return false;
    *value = static_cast<long>(read);
    return true;
}

}  // namespace

long CNumberCtrl::GetLong() const {
    long value = 0;
    return ReadLong(GetValue(), &value) ? value : 0;
}

double CNumberCtrl::GetDouble() const { return StrToDouble(GetValue()); }

bool CNumberCtrl::HoldsNumber() const {
    const wxString text = GetValue();
    if (wxString(text).Trim(true).Trim(false).empty()) return true;
    if (!m_bFloat) {
        std::string plain;
        if (!money::PlainWritten(text.utf8_string(), &plain) ||
            plain.find('.') != std::string::npos)
            return false;
        // Beyond a long: a field with a bound refuses it as beyond that bound; without one it is
        // no number the field can take (GetLong would give 0).
        long value = 0;
        return m_bBounded || ReadLong(text, &value);
    }
    double value = 0.0;
    return money::ReadWritten(text.utf8_string(), &value);
}

wxString CNumberCtrl::DoubleToStr(double value, short n) {
    return FormatDouble(PrecisionFormat(n), value);
}

double CNumberCtrl::StrToDouble(wxString text) {
    double value = 0.0;
    if (!money::ReadWritten(text.utf8_string(), &value)) return 0.0;
    return value;
}

void CNumberCtrl::OnChar(wxKeyEvent& event) {
    // Shortcuts and the keys that type no character go on as in any text field: the menus get
    // their shortcuts, Ctrl+A selects the text, navigation and editing keys work, with Shift too.
    const wxChar key = event.GetUnicodeKey();
    if (OVGridIsShortcut(event) || key == WXK_NONE || key < WXK_SPACE || key == WXK_DELETE) {
        event.Skip();
        return;
    }

    // A typed character replaces the selection: the key is judged on the text without it, so
    // that "-5" typed over a selected "12" is -5 and ".75" typed over a selected ".50" is .75.
    wxString text = GetValue();
    long caret = GetInsertionPoint();
    long from = 0, to = 0;
    GetSelection(&from, &to);
    if (from < to) {
        text.erase(static_cast<size_t>(from), static_cast<size_t>(to - from));
        caret = from;
    }

    if (key == '-' && m_bNegative) {
        if (caret != 0) {
            // The sign belongs in front: move there; pressing "-" again types it.
            SetInsertionPoint(0);
            return;
        }
        if (!text.StartsWith("-")) TakeKey(event, text, caret);
        return;
    }
    // The point, the decimal comma and the thousands separators reach a whole-number field too:
    // "12,5" or "12.5" typed there stays as typed, for its window to refuse, rather than
    // becoming 125.
    if (key == '.') {
        if (text.Find('.') == wxNOT_FOUND) TakeKey(event, text, caret);
        return;
    }
    if ((key >= '0' && key <= '9') || OVGridIsWrittenMark(key)) TakeKey(event, text, caret);
}

void CNumberCtrl::TakeKey(wxKeyEvent& event, const wxString& text, long caret) {
    // The limit measures the number the field would hold, as a paste's does: the thousands
    // separators typed take no digit's room.
    wxString after = text;
    after.insert(static_cast<size_t>(caret), wxString(wxUniChar(event.GetUnicodeKey())));
    if (m_maxLength > 0 && money::WrittenLength(after.utf8_string()) > m_maxLength) {
        wxBell();
        return;
    }
    event.Skip();
}

void CNumberCtrl::DoSetValue(const wxString& value, int flags) {
    m_settingValue = true;
    wxTextCtrl::DoSetValue(value, flags);
    m_settingValue = false;
}

void CNumberCtrl::WriteText(const wxString& text) {
    if (m_maxLength > 0 && !m_settingValue) {
        wxString after = GetValue();
        long caret = GetInsertionPoint();
        long from = 0, to = 0;
        GetSelection(&from, &to);
        if (from < to) {
            after.erase(static_cast<size_t>(from), static_cast<size_t>(to - from));
            caret = from;
        }
        after.insert(static_cast<size_t>(caret), text);
        if (money::WrittenLength(after.utf8_string()) > m_maxLength) {
            wxBell();
            return;
        }
    }
    wxTextCtrl::WriteText(text);
}

void CNumberCtrl::OnKillFocus(wxFocusEvent& event) {
    // A text beyond the bound stays as typed: read back, 20 digits would become an empty field
    // and a huge amount another number. So does a text that is no number, for the window to
    // refuse: read back, it would become an empty field. The text the field was given stays too:
    // read back, a value shown rounded to "0.00" would become an empty field, which a dialog
    // takes for a value the user changed.
    if (GetValue() != m_shownText && HoldsNumber() && WithinBound()) {
        // Formatted, the typed text is still not the one the field was given.
        const wxString given = m_shownText;
        if (m_bFloat)
            SetDouble(GetDouble());
        else
            SetLong(GetLong());
        m_shownText = given;
    }
    event.Skip();
}

void CNumberCtrl::SetMaxLength(unsigned long length) {
    // The toolkit's limit would count the thousands separators too: the field measures its own.
    m_maxLength = length;
    wxTextCtrl::SetMaxLength(0);
}

void CNumberCtrl::OnPaste(wxClipboardTextEvent& event) {
    if (!OVGridPasteNumber(this, m_maxLength, m_bNegative)) event.Skip();
}

void CNumberCtrl::OnMiddleDown(wxMouseEvent& event) {
    // The primary selection passes the check of a paste with the keyboard.
    wxString pasted;
    if (!IsEditable() || !OVGridReadPasted(true, &pasted)) {
        event.Skip();
        return;
    }
    SetFocus();
    OVGridPasteNumberText(this, m_maxLength, m_bNegative, pasted,
                          OVGridClickedPosition(this, event.GetPosition()));
}

void CNumberCtrl::SetBound(const NumberBound& bound, const wxString& label) {
    m_bBounded = true;
    m_bound = bound;
    m_strBoundLabel = label;
}

bool CNumberCtrl::WithinBound() const {
    if (!m_bBounded) return true;
    const std::string text = GetValue().utf8_string();
    return m_bFloat ? DecimalTextWithinBound(text, m_bound) : WholeTextWithinBound(text, m_bound);
}

wxString NumberBeyondBoundText(const wxString& label, const NumberBound& bound) {
    return wxString::Format(L"Il campo \"%s\" deve essere compreso tra %s e %s!", label,
                            BoundLimitText(bound.min, bound.decimals),
                            BoundLimitText(bound.max, bound.decimals));
}

wxString NumberNotReadText(const wxString& typed, const wxString& label, bool decimal,
                           bool column) {
    wxString what;
    if (label.empty())
        what = wxString::Format(L"Attenzione! \"%s\" non \u00e9 un numero valido.", typed);
    else if (column)
        what = wxString::Format(
            L"Attenzione! \"%s\" nella colonna \"%s\" non \u00e9 un numero valido.", typed, label);
    else
        what = wxString::Format(L"Attenzione! \"%s\" nel campo \"%s\" non \u00e9 un numero valido.",
                                typed, label);
    return what + L"\n" +
           (decimal ? L"Scrivere il numero come 1234.50 oppure 1'234,50."
                    : L"Scrivere il numero come 1234 oppure 1'234.");
}

wxString NumberTooLongText(const wxString& typed, const wxString& label, unsigned long limit,
                           bool column) {
    const wxString where =
        wxString::Format(column ? L"nella colonna \"%s\"" : L"nel campo \"%s\"", label);
    return wxString::Format(
        L"Attenzione! \"%s\" %s \u00e8 troppo lungo.\n"
        L"Scrivere al massimo %lu cifre, contando anche il punto decimale e "
        L"il segno meno.",
        typed, where, limit);
}

namespace {

CNumberCtrl* FirstRefused(wxWindow* window) {
    for (wxWindow* child : window->GetChildren()) {
        auto* field = dynamic_cast<CNumberCtrl*>(child);
        if (field && (!field->HoldsNumber() || !field->WithinBound())) return field;
        if (CNumberCtrl* inside = FirstRefused(child)) return inside;
    }
    return nullptr;
}

}  // namespace

bool RefuseNumberBeyondBound(wxWindow* dialog) {
    CNumberCtrl* field = FirstRefused(dialog);
    if (!field) return false;
    for (wxWindow* w = field; w != dialog && w->GetParent(); w = w->GetParent()) {
        auto* book = wxDynamicCast(w->GetParent(), wxBookCtrlBase);
        const int page = book ? book->FindPage(w) : wxNOT_FOUND;
        if (page != wxNOT_FOUND) book->SetSelection(page);
    }
    KobError(field->HoldsNumber()
                 ? NumberBeyondBoundText(field->BoundLabel(), field->Bound())
                 : NumberNotReadText(field->GetValue(), field->BoundLabel(), field->m_bFloat),
             dialog);
    field->SetFocus();
    return true;
}

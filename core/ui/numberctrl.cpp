#include "numberctrl.h"

#include <locale.h>

// clang-format off
wxBEGIN_EVENT_TABLE(CNumberCtrl, wxTextCtrl)
    EVT_CHAR(CNumberCtrl::OnChar)
    EVT_KILL_FOCUS(CNumberCtrl::OnKillFocus)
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

wxString FormatDouble(const wxString& format, double value) {
    CNumericC numeric;
    return wxString::Format(format, value);
}

wxString PrecisionFormat(short n) { return wxString::Format("%s.%dlf", "%", n); }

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
    if (text != GetValue()) SetValue(text);
}

void CNumberCtrl::SetLong(long value) {
    ReplaceText(value == 0 ? wxString() : wxString::Format("%ld", value));
}

void CNumberCtrl::SetDouble(double value) {
    ReplaceText(value == 0.0 ? wxString() : FormatDouble(m_strFormat, value));
}

long CNumberCtrl::GetLong() const {
    long value = 0;
    if (!GetValue().ToLong(&value, 10)) return 0;
    return value;
}

double CNumberCtrl::GetDouble() const { return StrToDouble(GetValue()); }

wxString CNumberCtrl::DoubleToStr(double value, short n) {
    return FormatDouble(PrecisionFormat(n), value);
}

double CNumberCtrl::StrToDouble(wxString text) {
    double value = 0.0;
    if (!text.ToCDouble(&value)) return 0.0;
    return value;
}

void CNumberCtrl::OnChar(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    switch (key) {
        case WXK_BACK:
        case WXK_TAB:
        case WXK_DELETE:
        case WXK_LEFT:
        case WXK_RIGHT:
        case WXK_HOME:
        case WXK_END:
        case WXK_RETURN:
            event.Skip();
            return;
        default:
            break;
    }
    // Control and Alt combinations never type a character into a number.
    if (event.HasAnyModifiers()) return;

    if (key == '-' && m_bNegative) {
        if (GetInsertionPoint() != 0) {
            // The sign belongs in front: move there; pressing "-" again types it.
            SetInsertionPoint(0);
            return;
        }
        if (!GetValue().StartsWith("-")) event.Skip();
        return;
    }
    if (key == '.' && m_bFloat) {
        if (GetValue().Find('.') == wxNOT_FOUND) event.Skip();
        return;
    }
    if (key >= '0' && key <= '9') event.Skip();
}

void CNumberCtrl::OnKillFocus(wxFocusEvent& event) {
    if (m_bFloat)
        SetDouble(GetDouble());
    else
        SetLong(GetLong());
    event.Skip();
}

/*
 * Builds a document's payment reference from its type's template. For modes 0 and 2, the number is
 * zero-filled decimal with a PVRNumCheck digit appended. For mode 3, it is hexadecimal under "RF"
 * and two MOD 97 check digits. MakeDocReference first refuses documents that want no reference,
 * then picks the maker by PAGMOD; each maker writes *reference only on success.
 */
#include "docref.h"

#include "checkdigits.h"

namespace {

const wxString kPlaceholder = wxS("#N#");

bool AllDigits(const wxString& text) {
    for (wxUniChar c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

wxString ZeroFilled(const wxString& format, long a, long b) {
    wxString text = wxString::Format(format, a, b);
    // The widths pad with blanks, which become zeros: riflink 5 and nkob 42 give "  5     42",
    // then "0050000042".
    text.Replace(wxS(" "), wxS("0"));
    return text;
}

}  // namespace

wxString DocRefNumber(long riflink, long nkob) {
    return ZeroFilled(wxS("%3ld%7ld"), riflink, nkob);
}

wxString DocRefHexNumber(long riflink, long nkob) {
    return ZeroFilled(wxS("%2lX%6lX"), riflink, nkob);
}

bool MakeNumericReference(const wxString& codifica, long riflink, long nkob, wxString* reference) {
    const wxString number = DocRefNumber(riflink, nkob);
    // The length of the completed template when it holds "#N#" once.
    const long length = static_cast<long>(number.length() + codifica.length()) - 3;
    size_t zeros = 0;
    if (length >= 16 && length <= 25) {
        zeros = static_cast<size_t>(26 - length);
    } else if (length < 15) {
        zeros = static_cast<size_t>(15 - length);
    }
    wxString body = codifica;
    body.Replace(kPlaceholder, wxString(wxS('0'), zeros) + number);
    const wxString result = body + wxString::Format(wxS("%d"), PVRNumCheck(body));
    if ((result.length() != 27 && result.length() != 16) || !AllDigits(result)) return false;
    *reference = result;
    return true;
}

bool MakeCreditorReference(const wxString& codifica, long riflink, long nkob, void* handle,
                           wxString* reference) {
    (void)handle;  // the check digits are computed here, by the same rule the check applies
    wxString body = codifica;
    body.Replace(kPlaceholder, DocRefHexNumber(riflink, nkob));
    // Capping the body at 21 keeps "RF", the two check digits and the body within 25 characters.
    if (body.empty() || body.length() > 21) return false;
    // Digits and capitals only: Mod97Remainder refuses anything else.
    const int rest = Mod97Remainder(body + wxS("RF00"));
    if (rest < 0) return false;
    const wxString result = wxString::Format(wxS("RF%02d"), 98 - rest) + body;
    if (!CreditorReferenceCheck(result)) return false;
    *reference = result;
    return true;
}

DocRefResult MakeDocReference(const KobPanelData& data, const wxString& codifica, bool rifgen,
                              void* handle, wxString* reference) {
    if (data.VALUTA >= 2 || !rifgen || data.TMOV || !data.PAGRIF.empty()) return DocRefResult::None;
    switch (data.PAGMOD) {
        case 0:
        case 2:
            return MakeNumericReference(codifica, data.RIFLINK, data.NKOB, reference)
                       ? DocRefResult::Made
                       : DocRefResult::PvrFailed;
        case 3:
            return MakeCreditorReference(codifica, data.RIFLINK, data.NKOB, handle, reference)
                       ? DocRefResult::Made
                       : DocRefResult::ScorFailed;
        default:
            return DocRefResult::None;
    }
}

/*
 * Turns the two kinds of scanned payment input into plain values and writes accepted ones into the
 * document. ParseQrBill splits a QR-bill payload into lines and checks it element by element in a
 * fixed order. It fills a local CQrReading that reaches the caller only when every check has
 * passed. ApplyQrBill and ApplyCodingLine copy an accepted reading into KobPanelData, and each of
 * them also sets BILL.
 */
#include "scanread.h"

#include <wx/arrstr.h>

#include "checkdigits.h"
#include "kobpaneldata.h"
#include "qrbill.h"
#include "utils.h"

namespace {

bool IsDigit(wxUniChar c) { return c >= '0' && c <= '9'; }

// Removes spaces and upper-cases the rest, so 'ch93 0076 2011' becomes 'CH9300762011'.
wxString Compact(const wxString& text) {
    wxString out;
    for (wxUniChar c : text)
        if (c != ' ') out += c;
    return out.Upper();
}

// An amount as the QR-bill writes it: digits, optionally a point and one or two decimals.
bool ParseQrAmount(const wxString& text, double& amount) {
    // Set to 0 up front, so a bill without an amount (an empty element) is accepted with amount 0.
    amount = 0.0;
    if (text.empty()) return true;
    const int point = text.Find('.');
    const wxString whole = point == wxNOT_FOUND ? text : text.Left(point);
    const wxString cents = point == wxNOT_FOUND ? wxString() : text.Mid(point + 1);
    // Allows at most 9 integer digits and 2 decimals: '1234.5' passes, while '12.', '.5' and '1,5'
    // fail, the last because a comma is not a digit.
    if (whole.empty() || whole.length() > 9 || cents.length() > 2) return false;
    if (point != wxNOT_FOUND && cents.empty()) return false;
    for (wxUniChar c : whole + cents)
        if (!IsDigit(c)) return false;
    // ToCDouble uses the C locale, so the point is read as the decimal separator whatever the
    // user's locale is.
    return text.ToCDouble(&amount);
}

const wchar_t* const kUnknownCode = L"ERRORE! Codice QR sconosciuto.";

}  // namespace

void ApplyCodingLine(const CodingLineParts& parts, KobPanelData& data) {
    if (parts.hasAmount) data.TOTALE = parts.Amount();
    data.VALUTA = parts.currency;
    // PAGMOD 0 marks a PVR slip. BIC is cleared here, whereas ApplyQrBill leaves it as it was.
    data.PAGMOD = 0;
    data.PAGCNT = parts.account;
    data.PAGRIF = parts.reference;
    data.BIC.clear();
    data.BILL = DocBill{0, parts.account, parts.reference};
}

bool ParseQrBill(const wxString& payload, CQrReading& reading, wxString& error) {
    error.clear();
    // One separator for all three line-end conventions.
    wxString text = payload;
    // CR LF is replaced before a lone CR; in the other order each CR LF would turn into two line
    // ends and add an empty element.
    text.Replace(L"\r\n", L"\n");
    text.Replace(L"\r", L"\n");
    wxArrayString lines;
    StrArrayFromStr(text, &lines, '\n');

    if (lines.size() < 2 || lines[0] != L"SPC") {
        error = kUnknownCode;
        return false;
    }
    // The version first: a bill of another version has another layout altogether.
    const wxString& version = lines[1];
    if (version.length() != 4 || !version.StartsWith(L"02") || !IsDigit(version[2]) ||
        !IsDigit(version[3])) {
        error = L"Attualmente \u00e9 supportata solo la versione 2!";
        return false;
    }
    // The indices below are fixed element positions. 29 elements reach index 28, the reference,
    // and element 30 is checked only when it is present.
    if (lines.size() < 29 || lines[2] != L"1" || (lines.size() > 30 && lines[30] != L"EPD")) {
        error = kUnknownCode;
        return false;
    }
    CQrReading r;
    r.account = Compact(lines[3]);
    if (!QrBillIbanCheck(r.account, nullptr)) {
        error = L"Numero IBAN errato!";
        return false;
    }
    const wxString& type = lines[27];
    if (type == L"NON")
        r.paymentMode = 1;
    else if (type == L"QRR")
        r.paymentMode = 2;
    else if (type == L"SCOR")
        r.paymentMode = 3;
    else {
        error = L"Modalit\u00e0 di riferimento non conosciuta!";
        return false;
    }
    const wxString reference = Compact(lines[28]);
    // A QRR reference that fails its check stays empty, but the bill is still accepted; only an
    // empty SCOR reference is refused, further down.
    if ((r.paymentMode == 2 && QrReferenceCheck(reference)) ||
        (r.paymentMode == 3 && CreditorReferenceCheck(reference)))
        r.reference = reference;
    if (lines[19] == L"CHF")
        r.currency = 0;
    else if (lines[19] == L"EUR")
        r.currency = 1;
    else {
        error = L"Valuta non supportata!";
        return false;
    }
    // This check comes after the currency check, so a bill with both a bad currency and a bad SCOR
    // reference reports the currency.
    if (r.paymentMode == 3 && r.reference.empty()) {
        error = L"Numero di riferimento errato!";
        return false;
    }
    if (!ParseQrAmount(lines[18], r.amount)) {
        error = kUnknownCode;
        return false;
    }
    r.country = NazioneNB(lines[10]);
    // reading is assigned only here, so a refused payload leaves the caller's reading untouched.
    reading = r;
    return true;
}

void ApplyQrBill(const CQrReading& reading, KobPanelData& data) {
    data.PAGMOD = reading.paymentMode;
    data.PAGCNT = reading.account;
    data.PAGRIF = reading.reference;
    data.VALUTA = reading.currency;
    data.NAZIONE = reading.country;
    data.TOTALE = reading.amount;
    data.BILL = DocBill{reading.paymentMode, reading.account, reading.reference};
}

int NazioneNB(const wxString& code) { return NazioneFromISO(code); }

wxString InfoFromReference(const wxString& reference, long start, long length) {
    // On a 27-character reference, start 5 with length 10 gives characters 5 to 14, and start 25
    // gives the last two. Start 27 or more, a negative start, or a length of 0 gives an empty
    // string.
    if (start < 0 || length <= 0 || static_cast<size_t>(start) >= reference.length())
        return wxString();
    return reference.Mid(static_cast<size_t>(start), static_cast<size_t>(length));
}

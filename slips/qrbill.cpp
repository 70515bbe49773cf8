/*
 * Builds the Swiss QR-bill of one document. MakeQrBill checks the account, currency, amount,
 * reference and both addresses, keeps only the first reason to refuse, and only when there is none
 * writes the payload, each field followed by CR LF. Address texts are cleaned by QrBillCleanText
 * before their lengths and characters are checked with QrBillCharsetOk. The creditor's country is
 * taken from the IBAN's first two letters, the debtor's from the country index. The QrBill*Text
 * functions then format the fields of a checked bill for printing.
 */
#include "qrbill.h"

#include "checkdigits.h"
#include "listtext.h"

namespace {

// Longest texts the payload allows.
constexpr size_t kMaxName = 70;
constexpr size_t kMaxStreet = 70;
constexpr size_t kMaxPostcode = 16;
constexpr size_t kMaxTown = 35;
constexpr size_t kMaxMessage = 140;

// Every field, empty or not, is followed by this separator; only the closing "EPD" has none after
// it.
const wchar_t* const kSep = L"\r\n";

bool IsDigit(wxUniChar c) { return c >= '0' && c <= '9'; }
// ASCII letters only: a lowercase letter in the IBAN's account part refuses it.
bool IsUpperAlnum(wxUniChar c) { return IsDigit(c) || (c >= 'A' && c <= 'Z'); }

// ISO code of a country index; empty for the indexes that have none ("EU").
wxString CountryCode(int nation) {
    const wxString code = NazioneISO(nation);
    // An empty code later leaves the debtor out of the bill, since bill.debtor needs a country.
    return code == L"EU" ? wxString() : code;
}

// "6900 Lugano" gives "6900" and "Lugano"; a place without blank is all postcode.
void SplitPlace(const wxString& place, wxString* postcode, wxString* town) {
    // The place arrives cleaned and trimmed, so the first blank ends the postcode: "6900 Lugano
    // Centro" gives "6900" and "Lugano Centro".
    const int blank = place.Find(' ');
    if (blank == wxNOT_FOUND) {
        *postcode = place;
        town->clear();
    } else {
        *postcode = place.Left(blank);
        *town = place.Mid(blank + 1).Strip(wxString::both);
    }
}

// One party's cleaned fields; country is a two-letter code or empty.
struct Address {
    wxString name, street, postcode, town, country;
};

Address MakeAddress(const wxString& name, const wxString& street, const wxString& place,
                    const wxString& country) {
    Address a;
    a.name = QrBillCleanText(name);
    a.street = QrBillCleanText(street);
    // The place is cleaned before it is split, so a line break inside it becomes a blank and can
    // act as the separator.
    SplitPlace(QrBillCleanText(place), &a.postcode, &a.town);
    // The country is kept as given, without cleaning.
    a.country = country;
    return a;
}

// The reason a text of the bill holds a character outside the character set; empty when none.
wxString BadCharacter(const wxString& text, const wchar_t* what) {
    wxUniChar bad;
    if (QrBillCharsetOk(text, &bad)) return wxString();
    // The reason names the first offending character and its code point.
    return wxString::Format(
        L"%s contiene un carattere che la QR-fattura non ammette: "
        L"\u00ab%s\u00bb (U+%04X).",
        what, wxString(bad), unsigned(bad.GetValue()));
}

wxString AddressBadCharacter(const Address& a, const wxString& whose) {
    // The reasons are composed only for an address that needs one.
    if (QrBillCharsetOk(a.name, nullptr) && QrBillCharsetOk(a.street, nullptr) &&
        QrBillCharsetOk(a.postcode, nullptr) && QrBillCharsetOk(a.town, nullptr))
        return wxString();
    // The order name, street, place decides which reason is given; postcode and town are checked
    // joined, so the reason names the place as a whole.
    wxString why = BadCharacter(a.name, wxString(L"Il nome ") + whose);
    if (why.empty()) why = BadCharacter(a.street, wxString(L"La via ") + whose);
    if (why.empty())
        why = BadCharacter(a.postcode + " " + a.town, wxString(L"La località ") + whose);
    return why;
}

// The first text of an address that is too long, as a reason; empty when all fit.
wxString AddressTooLong(const Address& a, const wxString& whose) {
    auto check = [&](const wxString& text, size_t max, const wchar_t* what) {
        return text.length() > max
                   ? wxString::Format(L"%s %s supera %d caratteri.", what, whose, int(max))
                   : wxString();
    };
    // Only the first too-long text is reported, in the order name, street, postcode, town.
    wxString why = check(a.name, kMaxName, L"Il nome");
    if (why.empty()) why = check(a.street, kMaxStreet, L"La via");
    if (why.empty()) why = check(a.postcode, kMaxPostcode, L"Il numero postale");
    if (why.empty()) why = check(a.town, kMaxTown, L"La località");
    return why;
}

void AppendAddress(wxString* out, const Address* a) {
    if (a == nullptr) {
        // An absent party still takes its seven fields: address type, name, street, building
        // number, postcode, town and country, all empty.
        for (int i = 0; i < 7; ++i) *out += kSep;
        return;
    }
    // Structured address; the street keeps its house number, so the building number is empty.
    *out += wxString(L"S") + kSep + a->name + kSep + a->street + kSep + kSep + a->postcode + kSep +
            a->town + kSep + a->country + kSep;
}

// Reads "1234", "1234.5" or "1234.50" into centimes; false for anything else.
bool ParseAmount(const wxString& text, long long* cents) {
    // No sign, blank or thousands separator is read; the caller cleans the text first. At most 12
    // whole digits keep whole * 100 far inside long long.
    size_t i = 0, n = text.length();
    long long whole = 0;
    size_t digits = 0;
    while (i < n && IsDigit(text[i])) {
        if (++digits > 12) return false;
        whole = whole * 10 + (text[i].GetValue() - '0');
        ++i;
    }
    if (digits == 0) return false;
    long long frac = 0;
    if (i < n && text[i] == '.') {
        ++i;
        size_t fd = 0;
        // At most two decimals are read; a third digit is left unread and fails the end check, so
        // "1.234" is refused.
        while (i < n && IsDigit(text[i]) && fd < 2) {
            frac = frac * 10 + (text[i].GetValue() - '0');
            ++i;
            ++fd;
        }
        // A point with no digits after it, as in "1234.", is refused.
        if (fd == 0) return false;
        // One decimal means tenths: "1234.5" gives 1234 * 100 + 50 = 123450.
        if (fd == 1) frac *= 10;
    }
    if (i != n) return false;
    *cents = whole * 100 + frac;
    return true;
}

}  // namespace

wxString QrBillCleanText(const wxString& text) {
    wxString out;
    out.reserve(text.length());
    for (wxUniChar c : text) {
        const auto v = c.GetValue();
        // Control characters become blanks, so a value stored over several lines stays one field.
        if (v < 0x20 || (v >= 0x7f && v <= 0x9f))
            out += ' ';
        else if ((v >= 0x2018 && v <= 0x201b) || v == 0x2032)  // single quotes, prime
            out += '\'';
        else if ((v >= 0x201c && v <= 0x201f) || v == 0x2033)  // double quotes, double prime
            out += '"';
        else if ((v >= 0x2010 && v <= 0x2015) || v == 0x2212)  // hyphens, dashes, minus sign
            out += '-';
        else
            out += c;
    }
    // Trimming after the replacement also removes blanks that came from leading or trailing
    // control characters.
    return out.Strip(wxString::both);
}

bool QrBillCharsetOk(const wxString& text, wxUniChar* bad) {
    for (wxUniChar c : text) {
        const auto v = c.GetValue();
        // Accepted: printable ASCII, U+00A0 to U+017F, U+0218 to U+021B and the euro sign; an
        // empty text passes.
        const bool ok = (v >= 0x20 && v <= 0x7e) || (v >= 0xa0 && v <= 0x17f) ||
                        (v >= 0x218 && v <= 0x21b) || v == 0x20ac;
        if (!ok) {
            // *bad is written only on failure and only when a pointer is given.
            if (bad) *bad = c;
            return false;
        }
    }
    return true;
}

bool QrBillIbanCheck(const wxString& iban, bool* qrIban) {
    // Cleared first, so every refusal reports qrIban as false.
    if (qrIban) *qrIban = false;
    const wxString s = ReadPayNumber(PayNumberKind::Iban, iban).compact;
    // The compact IBAN must be 21 characters starting with CH or LI.
    if (s.length() != 21 || !(s.StartsWith(L"CH") || s.StartsWith(L"LI"))) return false;
    for (size_t i = 2; i < 9; ++i)
        if (!IsDigit(s[i])) return false;  // check digits and institution id
    for (size_t i = 9; i < s.length(); ++i)
        if (!IsUpperAlnum(s[i])) return false;
    // Mod97Valid checks the whole compact text, after the form checks above.
    if (!Mod97Valid(s)) return false;
    if (qrIban) {
        long iid = 0;
        // The institution id is the five digits after the check digits; 30000 to 31999 marks a
        // QR-IBAN, so "31999" is one and "00762" is not.
        s.Mid(4, 5).ToLong(&iid);
        *qrIban = iid >= 30000 && iid <= 31999;
    }
    return true;
}

QrBill MakeQrBill(const QrBillData& data) {
    QrBill bill;
    wxString why;
    // Only the first reason is kept, so the order of the checks below decides what the user reads.
    // An empty reason changes nothing, which lets helper results be passed straight in. Every
    // check still runs after a refusal.
    auto refuse = [&why](const wxString& reason) {
        if (why.empty()) why = reason;
    };

    // The stored account and reference are read as the fields read them, whatever form they were
    // stored in.
    bill.account = ReadPayNumber(PayNumberKind::Iban, data.account).compact;
    if (!QrBillIbanCheck(bill.account, &bill.qrIban))
        refuse(L"Il conto del documento non è un IBAN svizzero o del Liechtenstein valido.");

    if (data.currency == 0) {
        bill.currency = L"CHF";
    } else if (data.currency == 1) {
        bill.currency = L"EUR";
    } else {
        refuse(L"La QR-fattura ammette solo importi in franchi (CHF) o euro (EUR).");
    }

    const wxString amount = QrBillCleanText(data.amount);
    // Without withAmount, or with a blank amount, the bill's amount stays empty.
    if (data.withAmount && !amount.empty()) {
        long long cents = 0;
        // 1 to 99999999999 centimes is 0.01 to 999999999.99.
        if (ParseAmount(amount, &cents) && cents >= 1 && cents <= 99999999999LL) {
            bill.amount = TextOfCents(cents);
        } else {
            refuse(L"L'importo della QR-fattura deve essere compreso tra 0.01 e 999999999.99.");
        }
    }

    // A QR-IBAN takes a QR reference only: say so before any other reason about the reference,
    // which would send the user looking at the wrong field.
    const wxString given =
        ReadPayNumber(data.paymentMode == 2 ? PayNumberKind::QrReference
                                            : PayNumberKind::CreditorReference,
                      data.reference)
            .compact;
    // given was read as a QR reference for payment mode 2, else as a creditor reference, before
    // the reference type is decided below.
    if (bill.qrIban && given.empty())
        refuse(L"Manca il riferimento QR: un conto QR-IBAN richiede un riferimento QR.");
    else if (bill.qrIban && data.paymentMode != 2 && given.StartsWith(L"RF"))
        refuse(L"Un conto QR-IBAN richiede un riferimento QR, non un riferimento creditore (RF).");
    else if (bill.qrIban && data.paymentMode != 2)
        refuse(L"Un conto QR-IBAN richiede un riferimento QR.");

    // Reference: a QR reference for payment mode 2, otherwise a creditor reference when the
    // document is described by its reference, else none (with the document as message).
    if (data.paymentMode == 2) {
        bill.referenceType = L"QRR";
        bill.reference = given;
        if (given.empty()) refuse(L"Manca il riferimento QR del documento.");
        // Pad with false adds the zeros on the left: "12345" gets 22 zeros before it, and then the
        // check digit is tested.
        if (bill.reference.length() < 27)
            bill.reference.Pad(27 - bill.reference.length(), '0', false);
        if (!QrReferenceCheck(bill.reference))
            refuse(L"Il riferimento QR non è valido (27 cifre con cifra di controllo).");
        else if (!bill.qrIban)
            refuse(L"Il riferimento QR si può usare solo con un conto QR-IBAN.");
    } else if (data.description >= 2 && !(given.empty() && !bill.qrIban)) {
        // A document described by its reference (description 2 or more) takes SCOR unless the
        // reference is empty on an ordinary IBAN; on a QR-IBAN an empty one was already refused
        // above.
        bill.referenceType = L"SCOR";
        bill.reference = given;
        if (!CreditorReferenceCheck(bill.reference))
            refuse(L"Il riferimento creditore (RF) non è valido.");
    } else {
        // Also a document described by its reference that has none: on an ordinary IBAN the bill
        // may go without reference, and the document number tells the payment apart.
        bill.referenceType = L"NON";
        bill.message = QrBillCleanText(data.documentNumber);
        // Description 1 adds the document date after a slash.
        if (data.description == 1) bill.message += L"/" + QrBillCleanText(data.documentDate);
        if (bill.message.length() > kMaxMessage)
            refuse(wxString::Format(L"Le informazioni supplementari superano %d caratteri.",
                                    int(kMaxMessage)));
        refuse(BadCharacter(bill.message, L"Il messaggio"));
    }
    if (bill.referenceType != L"QRR" && bill.qrIban)
        refuse(L"Un conto QR-IBAN richiede un riferimento QR.");

    // The creditor's country is the account's first two letters, CH or LI for a valid account.
    const Address creditor = MakeAddress(data.creditorName, data.creditorStreet, data.creditorPlace,
                                         bill.account.Left(2));
    if (creditor.name.empty()) refuse(L"Manca il nome del beneficiario.");
    if (creditor.postcode.empty() || creditor.town.empty())
        refuse(L"Mancano il numero postale o la località del beneficiario.");
    refuse(AddressTooLong(creditor, L"del beneficiario"));
    refuse(AddressBadCharacter(creditor, L"del beneficiario"));
    bill.creditorName = creditor.name;
    bill.creditorStreet = creditor.street;
    // Trimmed so a missing postcode or town leaves no stray blank in a refused bill's fields.
    bill.creditorPlace = (creditor.postcode + L" " + creditor.town).Strip(wxString::both);

    const Address debtor = MakeAddress(data.debtorName, data.debtorStreet, data.debtorPlace,
                                       CountryCode(data.debtorCountry));
    // An incomplete debtor is not a refusal: the debtor is left out and its seven fields go out
    // empty.
    bill.debtor = !debtor.name.empty() && !debtor.postcode.empty() && !debtor.town.empty() &&
                  !debtor.country.empty();
    if (bill.debtor) {
        refuse(AddressTooLong(debtor, L"del pagatore"));
        refuse(AddressBadCharacter(debtor, L"del pagatore"));
        bill.debtorName = debtor.name;
        bill.debtorStreet = debtor.street;
        bill.debtorPlace = debtor.postcode + L" " + debtor.town;
    }

    // A refused bill keeps its checked fields and the reason, but has no payload and stays not
    // valid.
    if (!why.empty()) {
        bill.error = why;
        return bill;
    }

    wxString& p = bill.payload;
    p << L"SPC" << kSep << L"0200" << kSep << L"1" << kSep << bill.account << kSep;
    AppendAddress(&p, &creditor);
    // The ultimate creditor takes seven empty fields.
    AppendAddress(&p, nullptr);  // ultimate creditor: not used
    p << bill.amount << kSep << bill.currency << kSep;
    AppendAddress(&p, bill.debtor ? &debtor : nullptr);
    // For QRR and SCOR the message is empty; for NON the reference is empty.
    p << bill.referenceType << kSep << bill.reference << kSep << bill.message << kSep << L"EPD";
    bill.valid = true;
    return bill;
}

wxString QrBillAccountText(const QrBill& bill) { return SetIBANNumber(bill.account); }

wxString QrBillReferenceText(const QrBill& bill) {
    // A QR reference is grouped as a PVR reference and a creditor reference as an IBAN; without a
    // reference the message takes its place.
    if (bill.referenceType == L"QRR") return FormatPVRNumber(bill.reference);
    if (bill.referenceType == L"SCOR") return SetIBANNumber(bill.reference);
    return bill.message;
}

wxString QrBillReferenceHeading(const QrBill& bill) {
    return bill.referenceType == L"NON" ? wxString(L"Informazioni supplementari")
                                        : wxString(L"Riferimento");
}

wxString QrBillAmountText(const QrBill& bill) {
    const int point = bill.amount.Find('.');
    wxString whole = point == wxNOT_FOUND ? bill.amount : bill.amount.Left(point);
    const wxString rest = point == wxNOT_FOUND ? wxString() : bill.amount.Mid(point);
    wxString out;
    // Groups the whole part in threes from the right: "1234567.50" gives "1 234 567.50", since (7
    // - 1) % 3 and (7 - 4) % 3 are 0 before "2" and "5". An empty amount gives an empty text.
    for (size_t i = 0; i < whole.length(); ++i) {
        if (i > 0 && (whole.length() - i) % 3 == 0) out += ' ';
        out += whole[i];
    }
    return out + rest;
}

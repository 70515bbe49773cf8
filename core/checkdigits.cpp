/*
 * Implements the payment-number functions declared in checkdigits.h. It provides the modulo 10
 * recursive check digit from a carry table, a MOD 97-10 remainder computed one character at a
 * time, and the conversions between compact and display forms. ReadPayNumber first drops every
 * IsPayNumberSpace character, then sends the text to the test of its kind. PayNumberShown and
 * SamePayNumber both start from ReadPayNumber, so what is shown and what is compared follow the
 * same reading as validation. Country indexes map to a fixed table of ISO codes, with index 6 as
 * the fallback both ways.
 */
#include "checkdigits.h"

#include <string>

#include "listtext.h"
#include "utils.h"

namespace {

bool IsAsciiDigit(wxUniChar c) { return c >= '0' && c <= '9'; }

bool IsAsciiUpper(wxUniChar c) { return c >= 'A' && c <= 'Z'; }

// Up to count characters from position first; empty when the text is shorter than first.
wxString Sub(const wxString& text, size_t first, size_t count) {
    if (first >= text.length()) return wxString();
    return text.substr(first, count);
}

wxString DigitsOnly(const wxString& text) {
    wxString out;
    for (wxUniChar c : text) {
        if (IsAsciiDigit(c)) out += c;
    }
    return out;
}

// A compact IBAN or creditor reference the MOD 97-10 functions take: at least 6 characters, all
// "0".."9" or "A".."Z".
bool Mod97Shape(const wxString& text) {
    if (text.length() < 6) return false;
    for (wxUniChar c : text) {
        if (!IsAsciiDigit(c) && !IsAsciiUpper(c)) return false;
    }
    return true;
}

// Upper case, then only "A".."Z" and "0".."9", in order.
wxString IdiCharacters(const wxString& text) {
    wxString out;
    for (wxUniChar c : text.Upper()) {
        if (IsAsciiDigit(c) || IsAsciiUpper(c)) out += c;
    }
    return out;
}

}  // namespace

int PVRNumCheck(wxString digits) {
    // Each digit moves the carry to kTable[(carry + digit) % 10]; the check digit is the
    // complement of the final carry. Example: "1" gives carry kTable[1] = 9, so the check digit is
    // (10 - 9) % 10 = 1.
    static const int kTable[10] = {0, 9, 4, 6, 8, 2, 7, 1, 3, 5};
    int carry = 0;
    for (wxUniChar c : digits) {
        const int digit = IsAsciiDigit(c) ? static_cast<int>(c.GetValue() - '0') : 0;
        // Row r of the published carry table is row 0 rotated left by r places.
        carry = kTable[(carry + digit) % 10];
    }
    // The outer % 10 turns a final carry of 0 into check digit 0, not 10.
    return (10 - carry) % 10;
}

wxString SetPostNumber(wxString compact) {
    // The third to eighth characters hold the account. Example: "010001234" gives the middle
    // "000123", then account 123, then "01-123-4". A text of fewer than three characters has no
    // middle and gives "".
    const wxString middle = Sub(compact, 2, 6);
    if (middle.empty()) return wxString();
    for (wxUniChar c : middle) {
        if (!IsAsciiDigit(c)) return wxString();
    }
    long account = 0;
    if (!middle.ToLong(&account)) return wxString();
    return compact.Left(2) + "-" + wxString::Format("%ld", account) + "-" + Sub(compact, 8, 1);
}

wxString GetPostNumber(wxString number) {
    if (number.Freq('-') == 2) {
        wxArrayString fields;
        if (StrArrayFromStr(number, &fields, '-') == 3) {
            wxString padded;
            // Fields shorter than 2 and 6 characters are padded with blanks, which become zeros at
            // the Replace below. Longer fields are not cut, so the 9-digit test rejects them.
            // Example: "1-123-4" becomes " 1" + "   123" + "4", then "010001234".
            padded << wxString(' ', fields[0].length() < 2 ? 2 - fields[0].length() : 0)
                   << fields[0]
                   << wxString(' ', fields[1].length() < 6 ? 6 - fields[1].length() : 0)
                   << fields[1] << fields[2];
            padded.Replace(" ", "0");
            number = padded;
        }
    }
    const wxString digits = DigitsOnly(number);
    return digits.length() == 9 ? digits : wxString();
}

bool CheckPostNum(wxString number) {
    const wxString compact = number.Freq('-') == 2 ? GetPostNumber(number) : DigitsOnly(number);
    if (compact.length() != 9) return false;
    // The ninth character must equal the character of the check digit computed from the first
    // eight.
    return compact[8] == wxUniChar('0' + PVRNumCheck(compact.Left(8)));
}

wxString FormatPVRNumber(wxString reference) {
    wxString out;
    const size_t n = reference.length();
    for (size_t i = 0; i < n; ++i) {
        // A blank before every character that starts a group of five counted from the right.
        if (i > 0 && (n - i) % 5 == 0) out += ' ';
        out += reference[i];
    }
    return out;
}

bool QrReferenceCheck(const wxString& reference) {
    wxString s;
    for (wxUniChar c : reference)
        if (c != ' ' && c != '\t') s += c;
    if (s.length() != 27) return false;
    bool allZero = true;
    for (wxUniChar c : s) {
        if (!IsAsciiDigit(c)) return false;
        if (c != '0') allZero = false;
    }
    // All 27 characters must be digits and not all "0". The 27th is compared with the check digit
    // of the first 26.
    return !allZero && PVRNumCheck(s.Left(26)) == int(s[26].GetValue() - '0');
}

wxString QrReferenceFilled(const wxString& reference) {
    // Leading zeros keep the check digit: with carry 0, the digit 0 gives kTable[0] = 0, so the
    // carry stays 0. Example: "123" is filled with 24 zeros in front.
    if (reference.empty() || reference.length() >= 27) return reference;
    for (wxUniChar c : reference)
        if (!IsAsciiDigit(c)) return reference;
    return wxString(wxS('0'), 27 - reference.length()) + reference;
}

wxString SetIBANNumber(wxString iban) {
    wxString out;
    const size_t n = iban.length();
    for (size_t i = 0; i < n; ++i) {
        out += iban[i];
        // Example: "ABCDEFGH" becomes "ABCD EFGH". No blank follows the eighth character because
        // it is the last.
        if ((i + 1) % 4 == 0 && i + 1 < n) out += ' ';
    }
    return out;
}

wxString GetIBANNumber(wxString iban) {
    wxString out;
    for (wxUniChar c : iban) {
        if (c != ' ') out += c;
    }
    return out;
}

bool IBANNumCheck(wxString iban) { return Mod97Shape(iban) && Mod97Valid(iban); }

wxString IBANNumGen(wxString iban) {
    if (!Mod97Shape(iban)) return wxString();
    // The first four characters, with "00" in the check places, are moved to the end. The check
    // digits are then 98 minus the remainder, written into the third and fourth places.
    const int check = 98 - Mod97Remainder(iban.Mid(4) + iban.Left(4));
    iban[2] = wxUniChar('0' + check / 10);
    iban[3] = wxUniChar('0' + check % 10);
    return iban;
}

int Mod97Remainder(const wxString& text) {
    if (text.empty()) return -1;
    int rest = 0;
    for (wxUniChar c : text) {
        int v = 0;
        if (IsAsciiDigit(c)) {
            v = int(c.GetValue() - '0');
        } else if (IsAsciiUpper(c)) {
            v = int(c.GetValue() - 'A' + 10);
        } else {
            return -1;
        }
        // A letter (10..35) adds two decimal digits, hence rest * 100. Reducing mod 97 at each
        // step keeps rest below 97, so rest * 100 + 35 stays under 9735 for a text of any length.
        rest = (v >= 10 ? rest * 100 + v : rest * 10 + v) % 97;
    }
    return rest;
}

bool Mod97Valid(const wxString& compact) {
    return Mod97Remainder(compact.Mid(4) + compact.Left(4)) == 1;
}

bool CreditorReferenceCheck(const wxString& reference, wxString* compact) {
    if (compact) compact->clear();
    wxString s;
    for (wxUniChar c : reference)
        if (c != ' ' && c != '\t') s += c;
    s.MakeUpper();
    // "RF" plus two check digits and 1 to 21 further characters gives the 5 to 25 characters.
    if (s.length() < 5 || s.length() > 25 || !s.StartsWith("RF")) return false;
    if (!IsAsciiDigit(s[2]) || !IsAsciiDigit(s[3])) return false;
    const int check = (s[2].GetValue() - '0') * 10 + (s[3].GetValue() - '0');
    if (check < 2 || check > 98) return false;
    if (!Mod97Valid(s)) return false;
    if (compact) *compact = s;
    return true;
}

bool IsPayNumberSpace(wxUniChar c) {
    return c == ' ' || IsLineBreak(c.GetValue()) || c == 0x00A0 || c == 0x202F || c == 0x2009 ||
           c == 0x2007;
}

namespace {

bool AllAsciiDigits(const wxString& text) {
    for (wxUniChar c : text)
        if (!IsAsciiDigit(c)) return false;
    return true;
}

// 1 to 27 digits whose last is the check digit of the others.
bool PvrReferenceOk(const wxString& digits) {
    if (digits.empty() || digits.length() > 27 || !AllAsciiDigits(digits)) return false;
    // The last digit must be the check digit of the digits before it. A lone "0" is therefore
    // valid, since the check digit of the empty text is 0.
    return PVRNumCheck(digits.Left(digits.length() - 1)) ==
           static_cast<int>(digits.Last().GetValue() - '0');
}

}  // namespace

PayNumberRead ReadPayNumber(PayNumberKind kind, const wxString& typed) {
    PayNumberRead read;
    for (wxUniChar c : typed)
        if (!IsPayNumberSpace(c)) read.compact += c;
    const wxString text = read.compact;
    switch (kind) {
        case PayNumberKind::PostalAccount: {
            // Only digits and dashes may appear in a postal account; a letter makes it invalid
            // rather than being dropped.
            for (wxUniChar c : text)
                if (!IsAsciiDigit(c) && c != '-') return read;
            const wxString digits = GetPostNumber(text);
            if (digits.empty() || !CheckPostNum(digits)) return read;
            read.compact = digits;
            read.valid = true;
            break;
        }
        case PayNumberKind::Iban: {
            // Upper-casing first lets lower-case letters typed in an IBAN pass IBANNumCheck, which
            // refuses lower case.
            read.compact.MakeUpper();
            read.valid = read.compact.length() <= kIbanMaxLength && IBANNumCheck(read.compact);
            break;
        }
        case PayNumberKind::PvrReference:
            read.valid = PvrReferenceOk(text);
            break;
        case PayNumberKind::QrReference: {
            if (!PvrReferenceOk(text)) return read;
            // One typed shorter is the same number filled with zeros; one of nothing but zeros
            // is none, whatever its check digit says.
            const wxString filled = QrReferenceFilled(text);
            if (!QrReferenceCheck(filled)) return read;
            read.compact = filled;
            read.valid = true;
            break;
        }
        case PayNumberKind::CreditorReference: {
            wxString compact;
            read.valid = CreditorReferenceCheck(text, &compact);
            // A creditor reference that fails the test is still stored in capitals, without its
            // white space.
            read.compact = read.valid ? compact : text.Upper();
            break;
        }
    }
    return read;
}

wxString PayNumberShown(PayNumberKind kind, const wxString& stored) {
    const PayNumberRead read = ReadPayNumber(kind, stored);
    switch (kind) {
        case PayNumberKind::PostalAccount:
            // Only a valid postal account is regrouped; any other is shown exactly as stored.
            return read.valid ? SetPostNumber(read.compact) : stored;
        case PayNumberKind::Iban:
        case PayNumberKind::CreditorReference:
            return SetIBANNumber(read.compact);
        case PayNumberKind::PvrReference:
        case PayNumberKind::QrReference:
            // Digits are grouped whatever their check digit or their number says.
            return AllAsciiDigits(read.compact) ? FormatPVRNumber(read.compact) : stored;
    }
    return stored;
}

bool SamePayNumber(PayNumberKind kind, const wxString& a, const wxString& b) {
    const PayNumberRead first = ReadPayNumber(kind, a);
    // Two identical texts that are both invalid are not the same number: an invalid first text
    // always gives false.
    if (!first.valid) return false;
    const PayNumberRead second = ReadPayNumber(kind, b);
    return second.valid && second.compact == first.compact;
}

PayNumberKind PayAccountKind(long pagmod) {
    return pagmod == 0 ? PayNumberKind::PostalAccount : PayNumberKind::Iban;
}

PayNumberKind PayReferenceKind(long pagmod) {
    if (pagmod == 2) return PayNumberKind::QrReference;
    if (pagmod == 3) return PayNumberKind::CreditorReference;
    return PayNumberKind::PvrReference;
}

wxString setIDINumber(wxString number) {
    const wxString c = IdiCharacters(number);
    // Example: "che 123.456.789" keeps "CHE123456789", which is shown as "CHE-123.456.789".
    if (c.length() != 12) return wxString();
    return c.substr(0, 3) + "-" + c.substr(3, 3) + "." + c.substr(6, 3) + "." + c.substr(9, 3);
}

wxString getIDINumber(wxString number) {
    const wxString c = IdiCharacters(number);
    return c.length() == 12 ? c : wxString();
}

namespace {
const char* const kNazioni[] = {"CH", "AT", "FR", "IT", "DE", "LI"};
constexpr int kNazioneEuropa = 6;
}  // namespace

wxString NazioneISO(int index) {
    // Negative indexes and indexes of 6 or more give "EU".
    if (index < 0 || index >= kNazioneEuropa) return "EU";
    return kNazioni[index];
}

int NazioneFromISO(wxString code) {
    // Blanks at both ends are removed and the comparison ignores case, so " it " gives 3.
    code.Trim(true).Trim(false);
    for (int i = 0; i < kNazioneEuropa; ++i) {
        if (code.IsSameAs(kNazioni[i], false)) return i;
    }
    return kNazioneEuropa;
}

namespace {
// The characters of a text of n characters with one blank between groups of `group`.
size_t GroupedLength(size_t n, size_t group) { return n == 0 ? 0 : n + (n - 1) / group; }
}  // namespace

// One blank follows each full group except a group that ends the text, hence n + (n - 1) / group.
size_t IBANDisplayLength(size_t compact) { return GroupedLength(compact, 4); }

size_t PVRDisplayLength(size_t compact) { return GroupedLength(compact, 5); }

wxString IBANTooLongText(const wxString& name) {
    return wxString::Format(L"Il numero %s può contenere al massimo %zu caratteri", name,
                            kIbanColumnLength);
}

// Numbers of Swiss payments: check digits and written forms of payment-slip references, postal
// account numbers, IBANs, creditor references (RF) and business identification numbers, and the
// two-letter code of a customer's country index.
//
// Every function takes its text by value and returns a new value; none throws. Text that cannot
// be converted gives the empty text or false, never a partial result.
#pragma once

#include <wx/string.h>

#include "sqlvox.h"

// --- Orange payment slip (PVR/ESR) ---------------------------------------------------------

// The modulo 10 recursive check digit (0..9) of a reference number or coding-line part. Every
// character that is not "0".."9" counts as the digit 0; an empty text gives 0.
int PVRNumCheck(wxString digits);

// Compact postal account number (9 digits, as stored) to its display form "01-123-4": prefix,
// account number without leading zeros, check digit. The length is not checked: a missing ninth
// character leaves the piece after the second "-" empty. "" when the third to eighth characters
// are not all digits (or there are none).
wxString SetPostNumber(wxString compact);

// A postal account number in display or compact form to the 9-digit compact form. A text with
// exactly two "-" is padded field by field ("1-123-4" -> "010001234"); otherwise only its digits
// are kept. "" unless exactly 9 digits result.
wxString GetPostNumber(wxString number);

// True when the number (display form with two "-", or anything else judged on its digits alone)
// has exactly 9 digits and the last is the check digit of the first 8.
bool CheckPostNum(wxString number);

// The display form of a reference number: groups of five counted from the right, separated by
// one blank ("21 00000 00003 13947 14300 09017"). Every character counts; nothing is validated.
wxString FormatPVRNumber(wxString reference);

// --- QR reference ------------------------------------------------------------------------------

// A QR reference: 27 digits, valid modulo 10 recursive check digit, not all zeros. Blanks and tabs
// are ignored.
bool QrReferenceCheck(const wxString& reference);
// A reference of 1 to 26 digits filled with leading zeros to the 27 digits of a QR reference (the
// same number, with the same check digit); any other text as it is.
wxString QrReferenceFilled(const wxString& reference);

// --- IBAN and creditor reference -------------------------------------------------------------

// The display form of an IBAN: a blank after every fourth character except the last. Blanks
// already present are copied and counted like any other character.
wxString SetIBANNumber(wxString iban);

// The text without its blanks (U+0020); other white space stays.
wxString GetIBANNumber(wxString iban);

// ISO 7064 MOD 97-10 test of a compact IBAN or RF creditor reference. The text must have at
// least 6 characters, all "0".."9" or "A".."Z" (lower case and blanks make it false). Computed
// here, with no database: the answer never depends on a connection.
bool IBANNumCheck(wxString iban);

// Fills in the two MOD 97-10 check digits of a compact IBAN or creditor reference whose third
// and fourth characters are "00" ("RF00539007547034" -> "RF18539007547034"). The digits are
// computed from the text as it stands, so other digits in those places give wrong check digits.
// "" for a text that IBANNumCheck would refuse for its characters or length. Computed here, with
// no database.
wxString IBANNumGen(wxString iban);

// ISO 7064 MOD 97-10 remainder of a text of digits and upper-case letters (A = 10 ... Z = 35),
// computed here without the server; -1 when the text holds anything else or is empty.
int Mod97Remainder(const wxString& text);
// The client-side ISO 7064 MOD 97-10 test of a compact IBAN or creditor reference: the first four
// characters moved to the end leave a remainder of 1 (Mod97Remainder).
bool Mod97Valid(const wxString& compact);

// The one test of an ISO 11649 creditor reference, used wherever one is typed, read or printed:
// "RF", two check digits 02-98 and 1 to 21 letters or digits, 5 to 25 characters in all, with a
// MOD 97-10 remainder of 1. Blanks and tabs are ignored and letters may be in either case; an
// IBAN is not a creditor reference. When compact is given it receives the reference without
// blanks in upper case (empty when the test fails).
bool CreditorReferenceCheck(const wxString& reference, wxString* compact = nullptr);

// --- Payment numbers as typed -------------------------------------------------------------------

// True for the white space found between the printed groups of an account or a reference, or
// around it, as it is typed, pasted or copied from a PDF or a web page: blank, tab and line break
// (IsLineBreak), no-break, narrow no-break, thin and figure space (U+00A0, U+202F, U+2009, U+2007).
bool IsPayNumberSpace(wxUniChar c);

// The kinds of payment number a field holds.
enum class PayNumberKind {
    PostalAccount,      // 9 digits ending in their check digit ("01-123-4" or "010001234")
    Iban,               // an IBAN or a QR-IBAN
    PvrReference,       // 1 to 27 digits ending in their check digit
    QrReference,        // 1 to 27 digits ending in their check digit, filled to 27, not all zeros
    CreditorReference,  // "RF", two check digits, 1 to 21 letters or digits
                        // (CreditorReferenceCheck)
};

// A payment number read from what was typed or pasted into its field.
struct PayNumberRead {
    // The number in the form it is stored and compared in: a postal account's 9 digits, an IBAN
    // or a creditor reference in capitals without blanks, a PVR reference's digits, a QR
    // reference's 27 digits. When the text is no valid number of its kind: the text without its
    // white space, so that a text typed never reads as nothing. Empty only when nothing but white
    // space was typed.
    wxString compact;
    // The number is one of its kind, its check digits right.
    bool valid = false;
};

// The one reading of an account, IBAN or reference as typed, used by every place that checks,
// limits or stores one. White space at its ends and between its groups is no part of it; any
// other character that its kind does not hold (a letter in a postal account or in a PVR or QR
// reference, a dash in a reference) makes it invalid, never dropped. Reading the compact form
// again gives the same. An IBAN longer than any country's (kIbanMaxLength) is none. Computed
// here, with no database.
PayNumberRead ReadPayNumber(PayNumberKind kind, const wxString& typed);

// The display form of a stored account or reference, grouped from what ReadPayNumber reads in it
// (whatever form it was stored in: blanks, small letters, a dashed postal account): a postal
// account as "01-162-8", an IBAN or a creditor reference in groups of four, a slip or QR
// reference in groups of five from the right. A postal account that reads as none, and a slip or
// QR reference that is not all digits, show as they are stored, so nothing is hidden; an IBAN or
// a creditor reference that reads as none is still grouped from its compact form.
wxString PayNumberShown(PayNumberKind kind, const wxString& stored);

// True when a and b read (ReadPayNumber) as the same valid number of the kind, whatever form each
// was typed or stored in ("01-162-8" and "010001628", "ch44 3199 …" and "CH443199…").
bool SamePayNumber(PayNumberKind kind, const wxString& a, const wxString& b);

// The kind of the account of a payment mode (PAGMOD): the postal account for 0, an IBAN for the
// others.
PayNumberKind PayAccountKind(long pagmod);
// The kind of the reference of a payment mode: PVR for 0, QR for 2, creditor reference for 3;
// mode 1 takes no reference (PvrReference is given for it, and for any other mode).
PayNumberKind PayReferenceKind(long pagmod);

// --- Swiss business identification number -------------------------------------------------------

// The display form "CHE-123.456.789" of a number typed in any form (case, blanks and punctuation
// do not matter). "" unless exactly 12 letters and digits remain; neither the prefix nor a check
// digit is tested.
wxString setIDINumber(wxString number);

// The 12-character compact form "CHE123456789", under the same rule as setIDINumber.
wxString getIDINumber(wxString number);

// --- Country ------------------------------------------------------------------------------------

// The ISO code of a country index (NAZIONE): 0 "CH", 1 "AT", 2 "FR", 3 "IT", 4 "DE",
// 5 "LI"; any other index (6 "Europa" among them) gives "EU".
wxString NazioneISO(int index);

// The country index of an ISO code, the reverse of NazioneISO (case does not matter, blanks
// around the code are ignored); any code outside the list gives 6 ("Europa").
int NazioneFromISO(wxString code);

// --- Fields that show these numbers --------------------------------------------------------------

// The characters the IBAN columns hold (IBAN and QRIBAN of a customer, IBAN of an account), in
// the compact form.
constexpr size_t kIbanColumnLength = 27;

// The characters of the longest IBAN any country gives (compact form).
constexpr size_t kIbanMaxLength = 34;

// The length of SetIBANNumber's display form of a text of `compact` characters: what a field
// must take to show any IBAN or creditor reference of a column that wide, and to let it be typed
// with its blanks (33 for 27).
size_t IBANDisplayLength(size_t compact);

// The same for FormatPVRNumber's groups of five (32 for a reference of 27 digits).
size_t PVRDisplayLength(size_t compact);

// The refusal of an IBAN whose compact form is longer than kIbanColumnLength, naming the number
// ("IBAN", "QR-IBAN") and the limit.
wxString IBANTooLongText(const wxString& name);

// QR-bill: the payload text of the Swiss QR code and the checks a bill must pass before its QR
// code is drawn. Plain logic: no window headers, no database.
//
// The payload has 31 elements separated by CR LF, with nothing after the closing "EPD":
// header "SPC" / "0200" / "1", the account, the creditor, seven empty ultimate-creditor elements,
// amount and currency, the debtor, the reference type, reference and message, "EPD". Addresses
// are always structured (type "S"): the street as one text (building number empty), postcode and
// town split at the first blank of the place ("6900 Lugano"). Control characters in any text
// become blanks, so no value can add or shift a line. Typographic quotes and dashes become their
// plain forms; any other character outside the QR-bill character set refuses the bill.
#pragma once

#include <wx/string.h>

#include "checkdigits.h"

// The values one QR-bill is made of, as the slip printout gathers them from the document, the
// account of its document type and the slip layout.
struct QrBillData {
    wxString account;         // the document's account (PAGCNT): IBAN or QR-IBAN, blanks allowed
    wxString creditorName;    // account holder (TITOLARE)
    wxString creditorStreet;  // street and house number (VIA); may be empty
    wxString creditorPlace;   // postcode and town (LOCALITA), "6900 Lugano"
    wxString debtorName;      // the customer (CLIENTE); empty: no debtor
    wxString debtorStreet;    // the customer's VIA; may be empty
    wxString debtorPlace;     // the customer's LOCALITA
    int debtorCountry = 0;    // the customer's NAZIONE (0 CH, 1 AT, 2 FR, 3 IT, 4 DE, 5 LI)
    wxString amount;          // the amount due as printed ("1234.50"); empty: no amount
    bool withAmount = true;   // the layout prints the amount (IMP); otherwise none is encoded
    int currency = 0;         // VALUTA: 0 CHF, 1 EUR; other currencies have no QR-bill
    int paymentMode = 2;      // PAGMOD: 2 QR reference, otherwise creditor reference or none
    int description = 2;      // MOT_PRN: 0 document number, 1 number and date, 2 reference
    wxString reference;       // PAGRIF; blanks allowed
    wxString documentNumber;  // "01.00001A"
    wxString documentDate;    // "31.01.2024"
};

// A QR-bill made from QrBillData. The fields other than valid, error and payload are filled also
// for a bill that is not valid, so that its printed parts can still be drawn.
struct QrBill {
    bool valid = false;
    wxString error;          // why the bill cannot have a QR code (Italian); empty when valid
    wxString payload;        // the QR code's text; empty when not valid
    wxString account;        // the account without blanks, upper case
    bool qrIban = false;     // the account is a QR-IBAN
    wxString referenceType;  // "QRR", "SCOR" or "NON"
    wxString reference;      // as encoded: QRR padded to 27 digits, SCOR without blanks, NON empty
    wxString message;        // the unstructured message: the document number (and date) for NON
    wxString amount;         // as encoded ("1234.50"); empty for none
    wxString currency;       // "CHF" or "EUR"; empty for a currency a QR-bill cannot carry
    bool debtor = false;     // the debtor is encoded (name, postcode, town and a known country)
    // The addresses as encoded (cleaned and mapped), for the printed bill: name, street, and the
    // place as "postcode town". The debtor's lines are empty when the debtor is not encoded.
    wxString creditorName, creditorStreet, creditorPlace;
    wxString debtorName, debtorStreet, debtorPlace;
};

// Builds the bill and checks it. The bill is refused (valid false, error set, no payload) when:
// the account is not a valid CH or LI IBAN; a QR reference (payment mode 2) is not 27 digits with
// a valid check digit and not all zeros, or the account is no QR-IBAN; a creditor reference is not
// a valid ISO 11649 reference, or any non-QR reference goes with a QR-IBAN (a QR-IBAN is told
// first that it needs a QR reference, also when there is none); the amount is neither
// empty nor 0.01 to 999999999.99; the currency is not francs or euro; the creditor's name,
// postcode or town is missing; a text exceeds its length in the payload; a text holds a
// character outside the QR-bill character set. A debtor without name, postcode or town, or with
// a country that has no ISO code, is left out of the payload. A document described by its
// reference that has none, on an ordinary IBAN, gets reference type NON with the document number
// as its message.
QrBill MakeQrBill(const QrBillData& data);

// What the printed bill shows.
wxString QrBillAccountText(const QrBill& bill);  // the account in groups of four
// QRR: groups of five digits from the right; SCOR: groups of four; NON: the message.
wxString QrBillReferenceText(const QrBill& bill);
// "Riferimento" for a QR or creditor reference, "Informazioni supplementari" for a message.
wxString QrBillReferenceHeading(const QrBill& bill);
// The encoded amount with a blank between groups of three digits ("123 949.75"); empty for none.
wxString QrBillAmountText(const QrBill& bill);

// Control characters (C0, DEL, C1) become blanks; typographic quotes become ' and ", dashes and
// the minus sign become -; leading and trailing blanks are removed.
wxString QrBillCleanText(const wxString& text);
// True when every character of text belongs to the QR-bill character set (Basic Latin, Latin-1
// Supplement, Latin Extended-A, the letters with comma below of Romanian and the euro sign);
// otherwise *bad (may be null) gets the first one that does not.
bool QrBillCharsetOk(const wxString& text, wxUniChar* bad);

// Blanks are ignored by the check below (as by QrReferenceCheck and CreditorReferenceCheck of
// checkdigits.h); letters may be in either case. A Swiss or Liechtenstein IBAN: 21 characters,
// valid check digits. *qrIban (may be null) tells whether its institution id lies in 30000-31999.
bool QrBillIbanCheck(const wxString& iban, bool* qrIban);

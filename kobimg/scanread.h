// Reading a scanned payment slip: the coding line of an orange payment slip (PVR/ESR), as an
// OCR program or an optical reader gives it, and the payload of a Swiss QR-bill, as a QR-code
// decoder gives it. Both are parsed into values of their own; the caller writes them into the
// document (Apply...) only when the reading was accepted. Plain logic: no windows, no database.
#pragma once

#include <wx/string.h>

#include "pvrscan.h"

class KobPanelData;

// --- Coding line ------------------------------------------------------------------------------

// Coding lines are read with ParseCodingLine of pvrscan.h, the parser KobSQL uses too.

// Writes an accepted coding line into the document: TOTALE (only for a type with an amount),
// VALUTA, PAGMOD 0 (PVR), PAGCNT the account part, PAGRIF the reference part, BIC empty; and the
// slip as BILL, by which the save looks for it whatever payment data the document is given since.
void ApplyCodingLine(const CodingLineParts& parts, KobPanelData& data);

// --- QR-bill ----------------------------------------------------------------------------------

// An accepted QR-bill payload.
struct CQrReading {
    long paymentMode = 0;  // 1 "NON" (IBAN), 2 "QRR" (QR reference), 3 "SCOR" (creditor ref.)
    wxString account;      // the creditor's IBAN or QR-IBAN, compact
    wxString reference;    // QRR or SCOR reference when it passed its check, compact; else empty
    long currency = 0;     // 0 "CHF", 1 "EUR"
    long country = 0;      // the creditor's country index (NazioneNB)
    double amount = 0.0;   // the amount; 0 when the bill has none
};

// Parses a decoded QR-bill payload (elements separated by CR LF, LF or CR; a final line end
// adds no element). Accepted (true) when: there are at least 29 elements, the first is "SPC",
// the version is "02" with any two-digit minor version, the coding type is "1", the account is a
// valid Swiss or Liechtenstein IBAN, the amount is empty or a plain decimal number, the currency
// is "CHF" or "EUR", the reference type is "NON", "QRR" or "SCOR", a "SCOR" reference is a valid
// creditor reference and, where the payload has one, the trailer is "EPD". A "QRR" reference
// that fails its check (27 digits, check digit, not all zeros) is accepted with an empty
// reference. Creditor addresses of type "S" and the older combined type "K" are both read (only
// the country of the address is used). Refused (false) with error set to the message for the
// user.
bool ParseQrBill(const wxString& payload, CQrReading& reading, wxString& error);

// Writes an accepted QR-bill into the document: PAGMOD, PAGCNT, PAGRIF, VALUTA, NAZIONE, TOTALE,
// and the bill as BILL (a bill without reference is none). BIC keeps its value.
void ApplyQrBill(const CQrReading& reading, KobPanelData& data);

// The country index of a two-letter code, as the documents store it (NazioneFromISO): 0 "CH",
// 1 "AT", 2 "FR", 3 "IT", 4 "DE", 5 "LI", any other code 6.
int NazioneNB(const wxString& code);

// --- Both -----------------------------------------------------------------------------------

// The document's info text taken from a reference, as a supplier asks for it: length characters
// from the 0-based position start; what lies beyond the reference is left out.
wxString InfoFromReference(const wxString& reference, long start, long length);

// Payment references of debtor documents.
//
// A reference is generated once, at a document's first save, from the reference template of its
// document type (Documenti.CODIFICA), in which "#N#" stands for the document's number. Its form
// follows the document's payment mode PAGMOD:
// - 0 (PVR slip) and 2 (QR-bill with QR reference): 27 digits, or 16 for a short template, the
//   last being the modulo 10 recursive check digit; the number is "%3ld%7ld" of RIFLINK and NKOB
//   and zeros fill the body up to 26 (or 15) characters where "#N#" stands;
// - 3 (QR-bill with creditor reference): "RF", the two ISO 7064 MOD 97-10 check digits and the
//   completed template, at most 25 characters; the number is "%2lX%6lX" of RIFLINK and NKOB;
// - 1 (IBAN transfer): none.
// Plain logic: nothing here shows a window.
#pragma once

#include <wx/string.h>

#include "kobpaneldata.h"

// The warnings the editor shows when a wanted reference cannot be made.
inline constexpr const wchar_t kDocRefPvrWarning[] =
    L"Attenzione non é stato possibile creare il numero di riferimento PVR!";
inline constexpr const wchar_t kDocRefScorWarning[] =
    L"Attenzione non é stato possibile creare il numero di riferimento SCOR!";

enum class DocRefResult {
    None,        // no reference wanted: currency, generation off, creditor type, one present, IBAN
    Made,        // the reference was made
    PvrFailed,   // a PVR or QR reference was wanted but cannot be made (kDocRefPvrWarning)
    ScorFailed,  // a creditor reference was wanted but cannot be made (kDocRefScorWarning)
};

// "%3ld%7ld" of the two numbers with every blank turned into "0": 10 digits for RIFLINK below
// 1000 and NKOB below 10 000 000.
wxString DocRefNumber(long riflink, long nkob);
// "%2lX%6lX" of the two numbers with every blank turned into "0": the document number without
// its point, 8 upper-case hexadecimal digits.
wxString DocRefHexNumber(long riflink, long nkob);

// The numeric reference (PVR or QR reference) of the template for the document number. Every
// "#N#" becomes the number, preceded by the zeros that bring the body to 26 characters (when the
// completed template has 16 to 25) or to 15 (when it has fewer than 15); the check digit is
// appended. False, and *reference untouched, unless the result has exactly 27 or 16 characters
// and all of them are digits (a template with letters gives no reference).
bool MakeNumericReference(const wxString& codifica, long riflink, long nkob, wxString* reference);

// The creditor reference of the template: "RF" + check digits + the template with every "#N#"
// replaced by the hexadecimal number; a body of a single character ("7") is as good as a long
// one. The check digits are computed here (handle is not used) and the result always passes
// CreditorReferenceCheck. False, and *reference untouched, when the body is empty or longer than
// 21 characters, or holds anything but "0".."9" and "A".."Z".
bool MakeCreditorReference(const wxString& codifica, long riflink, long nkob, void* handle,
                           wxString* reference);

// The reference a newly inserted document gets, from its record (VALUTA, TMOV, PAGRIF, PAGMOD,
// RIFLINK, NKOB) and its type's CODIFICA and RIFGEN. None unless the currency is francs or euro,
// generation is on, the type is a debtor type, the document has no reference yet and PAGMOD is
// 0, 2 or 3 (tested in this order). Made with *reference set, or the warning of the form.
DocRefResult MakeDocReference(const KobPanelData& data, const wxString& codifica, bool rifgen,
                              void* handle, wxString* reference);

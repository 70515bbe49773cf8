// The payment data of a creditor document judged before it is saved: the account, reference and
// BIC must fit the payment mode. Plain logic on a connection (the IBAN test asks the server for
// its remainder): no windows; the page shows the message and puts the focus on the field.
#pragma once

#include <wx/string.h>

#include "sqlvox.h"

struct CPaymentCheck {
    enum Field { None, Account, Reference, Bic };
    bool ok = true;
    wxString message;    // the message for the user when refused
    Field field = None;  // the field the user has to correct
    bool error = false;  // true: shown as an error, else as a warning
};

// Judges account, reference and bic for the payment mode (PAGMOD): 0 postal account with an
// optional PVR reference, 1 IBAN with a required BIC and no reference, 2 IBAN with an optional
// QR reference (one of fewer digits counts filled with zeros), 3 IBAN with an optional creditor
// reference (RF; an IBAN is no reference). Each is judged as ReadPayNumber reads it: the account
// in the form it is stored in (a text that could not be read as one is refused, never dropped),
// a reference without its blanks, a letter in a PVR or QR reference refused. Data that is wholly
// empty for its mode passes; a mode outside 0..3 passes. The first failing test is returned.
CPaymentCheck CheckPaymentData(long mode, const wxString& account, const wxString& reference,
                               const wxString& bic);

// The cash payment offered after a document is saved, the same in both programs: the entry
// dialog "Dati pagamento" (CDlgPagRegNew) prefilled from the document (PrepareCashPayment of
// cashpay.h), the question whether a partial payment counts as paid, and the booking
// (InsertPayRegistration: registration, ACCONTO and PAGATO in one transaction).
#pragma once

#include <wx/string.h>

#include "kobpaneldata.h"

class wxWindow;

enum class CashResult {
    NotOffered,  // not a cash document, or one whose data could not be read (the database error
                 // was shown)
    Cancelled,   // the user closed the dialog: nothing booked, the next save offers it again
    Booked,      // one registration booked; the record holds the stored ACCONTO and PAGATO
    Failed,      // a statement failed: the database error (with the server's message) was shown,
                 // nothing was booked and the document stays saved and unpaid
};

// Offers the payment of the document data, which has just been saved, with parent as the
// dialogs' parent: the entry dialog is centred on parent, proposes the total in the document's
// currency and direction, the type's description template, the document's VAT number (the
// company's, "/Settings/GN_IVA", for a debtor type) and accepts no date before the document's;
// presets are the descriptions it offers ('|'-separated, placeholders filled in). An amount
// below the total asks "Considerare questo documento come pagato?"; only Yes books it as paid.
// A registration in the other direction pays nothing: it is booked, the document is not marked
// paid and nothing is asked (CashPaymentPaid).
// handle is the connection.
CashResult OfferCashPayment(wxWindow* parent, void* handle, KobPanelData* data,
                            const wxString& presets);
